#include "RtfControlWords.h"

#include <algorithm>
#include <array>

namespace {

constexpr RtfControlWords::Entry kEntries[] = {
#define RTF_WORD(name, id, kind, value) { #name, RtfWord::id, RtfControlWords::kind, value },
#include "RtfControlWordList.inc"
#undef RTF_WORD
};
constexpr std::size_t kCount = sizeof(kEntries) / sizeof(kEntries[0]);

struct SortedTable {
    std::array<const RtfControlWords::Entry *, kCount> byName;
    SortedTable()
    {
        for (std::size_t i = 0; i < kCount; ++i)
            byName[i] = &kEntries[i];
        std::sort(byName.begin(), byName.end(),
                  [](const auto *a, const auto *b) { return a->name < b->name; });
    }
};

const SortedTable &table()
{
    static const SortedTable t;
    return t;
}

} // namespace

const RtfControlWords::Entry *RtfControlWords::find(const char *name, int length)
{
    const std::string_view key(name, std::size_t(length));
    const auto &t = table().byName;
    auto it = std::lower_bound(t.begin(), t.end(), key,
                               [](const Entry *e, std::string_view k) { return e->name < k; });
    if (it != t.end() && (*it)->name == key)
        return *it;
    return nullptr;
}
