#pragma once

#include <QByteArray>
#include <QString>

// Plain text files: written as UTF-8, read in whatever encoding they came in.
// Japanese files in the wild are often Shift-JIS (Windows' cp932), EUC-JP or
// ISO-2022-JP, so reading detects the encoding instead of assuming UTF-8.
class PlainTextCodec
{
public:
    // The text exactly as it is held, in UTF-8, without a byte-order mark.
    static QByteArray encode(const QString& text);

    // Detects the encoding and decodes. Order: byte-order marks (UTF-8,
    // UTF-16, UTF-32), valid UTF-8 (ISO-2022-JP escapes first, being 7-bit),
    // cp932 / EUC-JP (whichever reads as more plausible Japanese), UTF-16
    // without a mark, cp1252 last. Bytes that are not text (NULs outside
    // UTF-16/32, images, control characters) are refused with an error.
    // encodingName receives the name used, e.g. "UTF-8", "Shift_JIS (cp932)".
    static bool decode(const QByteArray& bytes, QString* text, QString* error = nullptr,
                       QString* encodingName = nullptr);
};
