#pragma once
// The RTF control words the reader understands, kept as a table of data:
// name, meaning (an id), kind, and for symbols the character they stand for.

#include <cstdint>
#include <string_view>

enum class RtfWord : std::uint16_t {
    Unknown = 0,
#define RTF_WORD(name, id, kind, value) id,
#include "RtfControlWordList.inc"
#undef RTF_WORD
    Count
};

class RtfControlWords
{
public:
    enum Kind : std::uint8_t {
        Flag,        // no parameter, or a parameter that is a value (\fs24)
        Toggle,      // on/off: no parameter or non-zero means on (\b, \b0)
        Destination, // opens a destination we read
        SkipDestination, // opens a destination we skip whole
        Symbol       // stands for one character (\tab, \emdash)
    };
    struct Entry {
        std::string_view name;
        RtfWord id;
        Kind kind;
        char32_t value; // the character of a Symbol
    };
    // Looks a control word up; nullptr when unknown.
    static const Entry *find(const char *name, int length);
};
