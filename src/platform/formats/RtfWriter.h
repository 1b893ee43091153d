#pragma once
// Writes a QTextDocument as RTF 1.9: font table with charsets, colour table,
// character and paragraph formats, lists, tables, pictures, links.
// Non-ASCII text is written as \uN with a \'hh fallback in the document's code page.

#include <QByteArray>
#include <QString>
#include <functional>

class QTextDocument;

class RtfWriter
{
public:
    static QByteArray write(const QTextDocument *doc);                      // whole document
    static QByteArray writeRange(const QTextDocument *doc, int from, int to); // character range

    struct Options {
        int from = 0;
        int to = -1; // -1: to the end
        // When set, pictures are written as RTFD attachments: the callback gets the
        // picture's bytes and a suggested name and returns the file name it stored
        // (empty: write the picture inline instead).
        std::function<QString(const QByteArray &data, const QString &suggestedName)> attachment;
    };
    static QByteArray write(const QTextDocument *doc, const Options &options);
};
