#include "model/attribute_name.h"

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
    std::size_t hash = spelling.size() * 131u;
    if (!spelling.empty())
        hash += static_cast<unsigned char>(spelling.front()) * 31u + static_cast<unsigned char>(spelling.back()) +
                static_cast<unsigned char>(spelling[spelling.size() / 2]) * 7u;
    const AttributeName*& cached = names_[hash % names_.size()];
    if (cached && cached->spelling.size() == spelling.size()) {
        // Names are short: compared here rather than through a call.
        const char* a = cached->spelling.data();
        std::size_t i = 0;
        while (i < spelling.size() && a[i] == spelling[i]) ++i;
        if (i == spelling.size()) return cached;
    }
    cached = internAttributeName(spelling);
    return cached;
}

}  // namespace VornDocCore
