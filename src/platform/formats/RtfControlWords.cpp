#include "RtfControlWords.h"

#include <array>
#include <cstring>

namespace {

constexpr RtfControlWords::Entry kEntries[] = {
#define RTF_WORD(name, id, kind, value) { #name, RtfWord::id, RtfControlWords::kind, value },
#include "RtfControlWordList.inc"
#undef RTF_WORD
};
constexpr std::size_t kCount = sizeof(kEntries) / sizeof(kEntries[0]);

// Open addressing on an FNV-1a hash: one probe for nearly every word.
constexpr std::size_t kSlots = 2048;
static_assert(kSlots > kCount * 3, "keep the table sparse");

inline std::uint32_t hashName(const char *p, std::size_t n)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 16777619u;
    }
    return h;
}

struct HashTable {
    std::array<const RtfControlWords::Entry *, kSlots> slots{};
    HashTable()
    {
        for (std::size_t i = 0; i < kCount; ++i) {
            std::size_t s = hashName(kEntries[i].name.data(), kEntries[i].name.size()) & (kSlots - 1);
            while (slots[s])
                s = (s + 1) & (kSlots - 1);
            slots[s] = &kEntries[i];
        }
    }
};

const HashTable &table()
{
    static const HashTable t;
    return t;
}

} // namespace

const RtfControlWords::Entry *RtfControlWords::find(const char *name, int length)
{
    if (length <= 0)
        return nullptr;
    const auto &slots = table().slots;
    std::size_t s = hashName(name, std::size_t(length)) & (kSlots - 1);
    while (const Entry *e = slots[s]) {
        if (e->name.size() == std::size_t(length) && std::memcmp(e->name.data(), name, std::size_t(length)) == 0)
            return e;
        s = (s + 1) & (kSlots - 1);
    }
    return nullptr;
}
