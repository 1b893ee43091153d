#pragma once
// Makes a large Japanese RTF document in the style LibreOffice writes: a
// stylesheet with inherited styles, \dbch runs with \uN\'3f text, mixed
// character formatting (bold, italic, colour, size) and paragraph formatting
// (headings, alignment, indents, line spacing, bullet and numbered lists).

#include <QByteArray>

class RtfBenchGenerator
{
public:
    // About 'characters' characters of text; deterministic for a given seed.
    static QByteArray generate(int characters, quint32 seed = 20240601);
};
