#pragma once
// Every bound the RTF engine puts on untrusted input, in one place.
// The tokenizer, the builder and the RTFD reader ask these and nothing else.

#include <QtGlobal>

class RtfLimits
{
public:
    // Nesting of { } groups that keep their own state. Deeper groups are still
    // matched (so the text after them is read), but their content is skipped.
    static constexpr int maxGroupDepth = 300;
    // Letters of one control word (RTF 1.9 allows 32).
    static constexpr int maxControlWordLength = 32;
    // Characters of a numeric parameter, sign included ("-2147483648" is 11).
    static constexpr int maxParameterLength = 11;
    // Bytes of one \binN run and of one picture's decoded data.
    static constexpr qint64 maxBinaryBytes = 64 * 1024 * 1024;
    static constexpr qint64 maxPictureBytes = 64 * 1024 * 1024;
    // Width and height of one picture in pixels, and its pixel count.
    static constexpr int maxImageDimension = 20000;
    static constexpr qint64 maxImagePixels = 100LL * 1000 * 1000;
    // A placeholder drawn for pictures we cannot show is never bigger than this.
    static constexpr int maxPlaceholderDimension = 2000;
    // Tables: nesting levels (\itap), columns of one row, cells of one table.
    static constexpr int maxTableNesting = 16;
    static constexpr int maxTableColumns = 256;
    static constexpr int maxTableCells = 200000;
    // Entries of the font, colour, style and list tables.
    static constexpr int maxTableEntries = 32768;
    // Length of a font name, a style name, a field instruction, a file name.
    static constexpr int maxNameLength = 4096;
    // \ucN: fallback characters after a \uN.
    static constexpr int maxUnicodeSkip = 16;
    // Attachment files inside an RTFD package.
    static constexpr qint64 maxAttachmentBytes = 256 * 1024 * 1024;
    static constexpr qint64 maxRtfFileBytes = 1024LL * 1024 * 1024;

    // Clamps a parameter to a sane range for measurements (twips, half-points...).
    static int clampMeasure(int v) { return qBound(-maxMeasure, v, maxMeasure); }
    static constexpr int maxMeasure = 31680 * 20; // 22 feet in twips: larger than any page

    static bool imageSizeAllowed(qint64 w, qint64 h)
    {
        return w > 0 && h > 0 && w <= maxImageDimension && h <= maxImageDimension
            && w * h <= maxImagePixels;
    }
};
