#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Writes the laid-out text as a PDF of one page, as wide as asked and as tall
// as the whole text, the way the text view shows it. Text stays real text
// (selectable, searchable) in embedded fonts; pictures and colours are kept.
// Needs a QGuiApplication (fonts).
class PdfExporter
{
public:
    // The text is laid out as on a 96-dpi screen: the page width in points
    // becomes pageWidthPoints * 96 / 72 pixels of layout width, so font sizes
    // in points and picture sizes in pixels keep their physical size.
    // The file is replaced only once the whole PDF is ready.
    static bool write(const QTextDocument* doc, qreal pageWidthPoints, const QString& path,
                      QString* error = nullptr);

    // The same PDF as bytes.
    static bool render(const QTextDocument* doc, qreal pageWidthPoints, QByteArray* pdf,
                       QString* error = nullptr);

    // Qt names each glyph in a PDF font after the lowest code point that uses
    // it, so a CJK font that draws 日 (U+65E5) and the Kangxi radical ⽇
    // (U+2F47) with one glyph makes the text extract and search as ⽇. This
    // rewrites the fonts' ToUnicode tables to the ordinary characters.
    static QByteArray fixTextMapping(const QByteArray& pdf);
};
