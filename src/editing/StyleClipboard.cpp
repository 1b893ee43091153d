#include "editing/StyleClipboard.h"

namespace {
std::optional<QTextCharFormat>& stored()
{
    static std::optional<QTextCharFormat> s;
    return s;
}
}

void StyleClipboard::set(const QTextCharFormat& style) { stored() = style; }
std::optional<QTextCharFormat> StyleClipboard::style() { return stored(); }
void StyleClipboard::clear() { stored().reset(); }
