#include "model/attribute_name.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include <xxhash.h>

#include "foundation/ci_text.h"

namespace VornDocCore {

namespace {

std::uint64_t spellingHash(std::string_view spelling) { return XXH3_64bits(spelling.data(), spelling.size()); }

// Entries by their bytes: open addressing over a table of places kept at most half
// full, each the high half of an entry's hash and its position in the list of the
// table's entries, so that a look-up reads one place of the table and the entry's
// bytes, and a name added allocates nothing of its own. A project of many distinct
// names (a generated one) looks its names up in a table that outgrows the
// processor's caches, so a place is eight bytes rather than a whole hash and address.
class SpellingTable {
public:
    const AttributeName* find(std::string_view spelling, std::uint64_t hash) const
    {
        if (places_.empty()) return nullptr;
        const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Place place = places_[i];
            if (place.entry == 0) return nullptr;
            if (place.tag != tag) continue;
            const AttributeName* entry = entries_[place.entry - 1];
            if (entry->spelling.size() == spelling.size() &&
                sameNameBytes(entry->spelling.data(), spelling.data(), spelling.size()))
                return entry;
        }
    }

    void add(const AttributeName* entry, std::uint64_t hash)
    {
        entries_.push_back(entry);
        if (entries_.size() * 2 > places_.size()) grow();
        else put(hash, static_cast<std::uint32_t>(entries_.size()));
    }

private:
    struct Place {
        std::uint32_t tag = 0;
        // The entry's position in entries_, from 1; 0 marks a free place.
        std::uint32_t entry = 0;
    };

    // Twice the places, and every entry placed again by its hash.
    void grow()
    {
        places_.assign(std::max<std::size_t>(64, places_.size() * 2), Place{});
        mask_ = places_.size() - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            put(spellingHash(entries_[i]->spelling), static_cast<std::uint32_t>(i + 1));
    }

    void put(std::uint64_t hash, std::uint32_t entry)
    {
        std::size_t i = hash & mask_;
        while (places_[i].entry != 0) i = (i + 1) & mask_;
        places_[i] = Place{static_cast<std::uint32_t>(hash >> 32), entry};
    }

    std::vector<Place> places_;
    std::vector<const AttributeName*> entries_;
    std::size_t mask_ = 0;
};

struct NameTable {
    std::mutex lock;
    // Entries never move or go: elements point to them.
    std::deque<AttributeName> entries;
    SpellingTable bySpelling;

    const AttributeName* add(std::string_view spelling, std::uint64_t hash)
    {
        if (const AttributeName* known = bySpelling.find(spelling, hash)) return known;
        AttributeName& entry = entries.emplace_back();
        entry.number = static_cast<std::uint32_t>(entries.size() - 1);
        entry.spelling = std::string(spelling);
        bySpelling.add(&entry, hash);
        bool lower = true;
        for (char c : spelling)
            if (vorn::foldAscii(c) != c) lower = false;
        if (lower) {
            entry.folded = &entry;
        } else {
            const std::string folded = vorn::lowerAscii(spelling);
            entry.folded = add(folded, spellingHash(folded));
        }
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
    thread_local SpellingTable seen;
    const std::uint64_t hash = spellingHash(spelling);
    if (const AttributeName* known = seen.find(spelling, hash)) return known;
    const AttributeName* entry;
    {
        NameTable& names = table();
        std::lock_guard<std::mutex> hold(names.lock);
        entry = names.add(spelling, hash);
    }
    seen.add(entry, hash);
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
