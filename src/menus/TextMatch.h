#pragma once
// The program's text equality: ASCII letters compare without case, everything else exactly
// (so "ａ" and "Ａ" stay different, as they do for the rest of the program).
#include <QString>

class TextMatch {
public:
    static bool equalIgnoringAsciiCase(const QString& a, const QString& b);
};
