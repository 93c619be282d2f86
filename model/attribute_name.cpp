#include "model/attribute_name.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "foundation/ci_text.h"

namespace VornDocCore {

namespace {

struct NameTable {
    std::mutex lock;
    // Entries never move or go: elements point to them.
    std::deque<AttributeName> entries;
    std::unordered_map<std::string_view, const AttributeName*> bySpelling;

    const AttributeName* find(std::string_view spelling) const
    {
        const auto found = bySpelling.find(spelling);
        return found == bySpelling.end() ? nullptr : found->second;
    }

    const AttributeName* add(std::string_view spelling)
    {
        if (const AttributeName* known = find(spelling)) return known;
        AttributeName& entry = entries.emplace_back();
        entry.number = static_cast<std::uint32_t>(entries.size() - 1);
        entry.spelling = std::string(spelling);
        bySpelling.emplace(entry.spelling, &entry);
        bool lower = true;
        for (char c : spelling)
            if (vorn::foldAscii(c) != c) lower = false;
        entry.folded = lower ? &entry : add(vorn::lowerAscii(spelling));
        return &entry;
    }
};

NameTable& table()
{
    // Never destroyed: elements freed at exit still point into it.
    static NameTable* names = new NameTable;
    return *names;
}

}  // namespace

const AttributeName* internAttributeName(std::string_view spelling)
{
    // Each thread remembers the entries it has seen, so that the shared table is
    // locked only for a spelling new to the thread.
    thread_local std::unordered_map<std::string_view, const AttributeName*> seen;
    if (const auto found = seen.find(spelling); found != seen.end()) return found->second;
    const AttributeName* entry;
    {
        NameTable& names = table();
        std::lock_guard<std::mutex> hold(names.lock);
        entry = names.add(spelling);
    }
    seen.emplace(entry->spelling, entry);
    return entry;
}

const AttributeName* AttributeNameCache::intern(std::string_view spelling)
{
    // A short hash of the length and three of the bytes, spread over the places by a
    // multiplication; a name whose place another holds takes one of the next places.
    std::uint64_t hash = spelling.size();
    if (!spelling.empty())
        hash = hash << 24 | std::uint64_t(static_cast<unsigned char>(spelling.front())) << 16 |
               std::uint64_t(static_cast<unsigned char>(spelling[spelling.size() / 2])) << 8 |
               static_cast<unsigned char>(spelling.back());
    hash = (hash * 0x9e3779b97f4a7c15ull) >> 58;  // 0 to 63
    static_assert(std::tuple_size_v<decltype(names_)> == 64);
    constexpr std::size_t kPlacesTried = 4;
    for (std::size_t i = 0; i < kPlacesTried; ++i) {
        const AttributeName*& cached = names_[(hash + i) % names_.size()];
        if (!cached) {
            cached = internAttributeName(spelling);
            return cached;
        }
        if (cached->spelling.size() == spelling.size() && sameNameBytes(cached->spelling.data(), spelling.data(), spelling.size()))
            return cached;
    }
    const AttributeName*& home = names_[hash % names_.size()];
    home = internAttributeName(spelling);
    return home;
}

}  // namespace VornDocCore
