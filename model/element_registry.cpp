/*
 * Keeps elements in a list in the order of entering and finds them through a hash table of packed
 * 64-bit places, each joining an id's hash to an entry number. Lookups, replacements and removals
 * go through position(), which touches an entry only when the full hash matches. A new id is
 * appended to the list first and indexed after. Removal empties an entry without moving the
 * others, so entry numbers stay true until clear() drops everything.
 */
#include "model/element_registry.h"

#include <cstring>

#include "foundation/ci_text.h"
#include "model/element.h"

namespace VornDocCore {

namespace {

// Entry 4 with hash 0xAB becomes 0xAB00000005. Entry 0 with hash 0 still gives 1, so a used place
// is never 0. The number plus one must fit in 32 bits, or it would run into the hash.
std::uint64_t placeOfEntry(std::size_t entry, std::uint32_t hash)
{
    return (static_cast<std::uint64_t>(hash) << 32) | static_cast<std::uint64_t>(entry + 1);
}

std::uint32_t hashOfPlace(std::uint64_t place) { return static_cast<std::uint32_t>(place >> 32); }

std::size_t entryOfPlace(std::uint64_t place) { return static_cast<std::size_t>(place & 0xffffffffull) - 1; }

}  // namespace

ElementRegistry::ElementRegistry(std::pmr::memory_resource* memory)
    : memory_(memory ? memory : std::pmr::get_default_resource()), entries_(memory_), index_(memory_)
{
}

ElementRegistry::~ElementRegistry() { clear(); }

std::uint32_t ElementRegistry::hashOf(std::string_view id)
{
    // The text hash's low half already holds its high half mixed in; it also picks
    // where a probe starts.
    return static_cast<std::uint32_t>(vorn::hashIgnoreCase(id));
}

// The mask works because the index size is a power of two. The loop needs a free place to end on,
// which add() ensures by growing the index before it is over half full.
std::size_t ElementRegistry::position(std::string_view id, std::uint32_t hash) const
{
    if (index_.empty()) return npos;
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t place = index_[i];
        if (place == 0) return npos;
        if (hashOfPlace(place) != hash) continue;
        const std::size_t n = entryOfPlace(place);
        const Entry& entry = entries_[n];
        if (entry.element && vorn::equalsIgnoreCase(std::string_view(entry.id, entry.length), id)) return n;
    }
}

const ElementPtr* ElementRegistry::find(std::string_view id) const
{
    const std::size_t n = position(id, hashOf(id));
    return n == npos ? nullptr : &entries_[n].element;
}

ElementPtr ElementRegistry::value(std::string_view id) const
{
    const ElementPtr* element = find(id);
    return element ? *element : nullptr;
}

void ElementRegistry::setValue(std::string_view id, ElementPtr element)
{
    // A null element would read as a removed entry, so it is ignored, and an id already entered
    // keeps its element.
    if (!element) return;
    const std::uint32_t hash = hashOf(id);
    if (const std::size_t n = position(id, hash); n != npos) {
        entries_[n].element = std::move(element);
        return;
    }
    add(id, hash, std::move(element));
}

// The caller must have found id absent: nothing here looks for a duplicate.
const ElementPtr& ElementRegistry::add(std::string_view id, std::uint32_t hash, ElementPtr element)
{
    Entry entry;
    entry.element = std::move(element);
    if (!id.empty()) {
        char* bytes = static_cast<char*>(memory_->allocate(id.size(), 1));
        std::memcpy(bytes, id.data(), id.size());
        entry.id = bytes;
    }
    entry.length = static_cast<std::uint32_t>(id.size());
    entry.hash = hash;
    entries_.push_back(std::move(entry));
    ++live_;
    // Gaps left by removals count too, as their places stay taken. The 17th entry (34 > 32) takes
    // the index from 32 places to 128.
    if (entries_.size() * 2 > index_.size()) growIndex();
    indexEntry(entries_.size() - 1);
    return entries_.back().element;
}

void ElementRegistry::indexEntry(std::size_t n)
{
    const std::size_t mask = index_.size() - 1;
    const std::uint32_t hash = entries_[n].hash;
    std::size_t i = hash & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    index_[i] = placeOfEntry(n, hash);
}

void ElementRegistry::growIndex()
{
    std::size_t capacity = 32;
    while (capacity < (entries_.size() + 1) * 4) capacity *= 2;
    std::pmr::vector<std::uint64_t> old(capacity, 0, index_.get_allocator());
    // Now index_ is the larger, zeroed table and old holds the places to move. The entry just
    // appended is not among them; add() indexes it afterwards.
    old.swap(index_);
    // Each place holds its entry's hash: the places move without reading the entries.
    const std::size_t mask = capacity - 1;
    for (const std::uint64_t place : old) {
        if (place == 0) continue;
        std::size_t i = hashOfPlace(place) & mask;
        while (index_[i] != 0) i = (i + 1) & mask;
        index_[i] = place;
    }
}

void ElementRegistry::addValuesFrom(const ElementRegistry& other)
{
    if (&other == this) return;
    other.forEach([&](std::string_view id, const ElementPtr& element) { setValue(id, element); });
}

void ElementRegistry::letGoOfId(Entry& entry)
{
    if (entry.id) memory_->deallocate(const_cast<char*>(entry.id), entry.length, 1);
    entry.id = nullptr;
}

bool ElementRegistry::remove(std::string_view id)
{
    const std::size_t n = position(id, hashOf(id));
    if (n == npos) return false;
    // The entry stays as a gap (no element) so that the numbers in the index hold;
    // its place in the index is passed over by every search from now on.
    Entry& entry = entries_[n];
    entry.element.reset();
    // Must come before the length is zeroed, since deallocate needs the size that was allocated.
    letGoOfId(entry);
    entry.length = 0;
    --live_;
    return true;
}

void ElementRegistry::clear()
{
    for (Entry& entry : entries_) letGoOfId(entry);
    // Swapping with an empty vector gives the storage back, which clear() on the vector would not.
    // Both use the same allocator, as a pmr swap requires.
    std::pmr::vector<Entry>(entries_.get_allocator()).swap(entries_);
    std::pmr::vector<std::uint64_t>(index_.get_allocator()).swap(index_);
    live_ = 0;
}

std::vector<std::string> ElementRegistry::keys() const
{
    std::vector<std::string> out;
    out.reserve(live_);
    forEach([&](std::string_view id, const ElementPtr&) { out.emplace_back(id); });
    return out;
}

}  // namespace VornDocCore
