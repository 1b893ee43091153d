#pragma once
// Reads RTF into a QTextDocument: text, character and paragraph formats,
// lists, tables, pictures, links. Never crashes on broken input.

#include <QByteArray>
#include <QString>

class QTextDocument;

class RtfReader
{
public:
    // Builds the whole styled document from RTF bytes. Returns false with a
    // clear reason in *error for input that is not RTF or cannot be read.
    // baseDir: folder for RTFD attachments (empty = none).
    static bool read(const QByteArray &rtf, QTextDocument *doc, QString *error = nullptr,
                     const QString &baseDir = QString());
    // Reads an RTF file from disk.
    static bool readFile(const QString &path, QTextDocument *doc, QString *error = nullptr);
    // True when the bytes look like RTF (they begin with "{\rtf").
    static bool looksLikeRtf(const QByteArray &data);
};
