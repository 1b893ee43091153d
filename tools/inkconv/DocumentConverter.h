#pragma once

#include <QString>

class QTextDocument;

// Reads and writes documents by the ending of their file names, on the
// format engine: RTF, RTFD packages and plain text in; RTF, RTFD, plain
// text, HTML and PDF out.
class DocumentConverter
{
public:
    enum class Format { Unknown, Rtf, Rtfd, Text, Html, Pdf };

    static Format inputFormat(const QString& path);
    static Format outputFormat(const QString& path);
    // PDF needs fonts and so a QGuiApplication; the others do not.
    static bool needsGui(Format output) { return output == Format::Pdf; }

    static bool load(const QString& path, QTextDocument* doc, QString* error);
    // Every file is replaced only once it is completely written.
    static bool save(const QTextDocument* doc, const QString& path, qreal pdfWidthPoints,
                     QString* error);

    // The document's text for a .txt file: paragraphs and line breaks as
    // "\n", pictures (which plain text cannot hold) left out.
    static QString plainText(const QTextDocument* doc);
};
