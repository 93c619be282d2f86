#include "foundation/dictionary.h"

namespace vorn {

namespace {

constexpr std::uint64_t kRemoved = static_cast<std::uint64_t>(-1);

// An index place: the slot number plus one, under the high half of the key's hash.
std::uint64_t indexPlace(std::size_t slot, std::size_t hash)
{
    return (static_cast<std::uint64_t>(hash) & 0xffffffff00000000ull) | static_cast<std::uint64_t>(slot + 1);
}

// Whether an index place may be that of a key of the given hash.
bool mayHold(std::uint64_t place, std::size_t hash)
{
    return ((place ^ static_cast<std::uint64_t>(hash)) & 0xffffffff00000000ull) == 0;
}

std::size_t slotOf(std::uint64_t place) { return static_cast<std::size_t>(place & 0xffffffffull) - 1; }

// Spreads a hash over every bit: pointers and small integers hash to themselves.
std::size_t spread(std::size_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// The smallest power of two that keeps the index at most half full for count keys.
std::size_t indexCapacityFor(std::size_t count)
{
    std::size_t capacity = 32;
    while (capacity < count * 2) capacity *= 2;
    return capacity;
}

}  // namespace

std::size_t Dictionary::slotHash(const Variant& key)
{
    // 0 marks a removed slot; a key that hashes to it is stored under 1.
    const std::size_t h = key.hash();
    return h == 0 ? 1 : h;
}

std::size_t Dictionary::position(const Variant& key, std::size_t hash) const
{
    // A removed slot holds hash 0, which no key has, so a stale recent slot never matches.
    if (recent_ < slots_.size()) {
        const Slot& slot = slots_[recent_];
        if (slot.hash == hash && slot.entry.first == key) return recent_;
    }
    if (indexed_) {
        const std::size_t mask = index_.size() - 1;
        for (std::size_t i = spread(hash) & mask;; i = (i + 1) & mask) {
            const std::uint64_t place = index_[i];
            if (place == 0) return kAbsent;
            if (place == kRemoved || !mayHold(place, hash)) continue;
            const Slot& slot = slots_[slotOf(place)];
            if (slot.hash == hash && slot.entry.first == key) return slotOf(place);
        }
    }
    if (live_ == 0) return kAbsent;
    // Removed slots hold hash 0, which no key has.
    for (const Slot& slot : slots_)
        if (slot.hash == hash && slot.entry.first == key) return static_cast<std::size_t>(&slot - slots_.data());
    return kAbsent;
}

Variant Dictionary::value(const Variant& key) const
{
    const Variant* v = find(key);
    return v ? *v : Variant();
}

Variant Dictionary::lookup(const Variant& key, const Variant& fallback) const
{
    const Variant* v = find(key);
    return v ? *v : fallback;
}

const Variant* Dictionary::find(const Variant& key) const
{
    const std::size_t i = position(key, slotHash(key));
    return i == kAbsent ? nullptr : &slots_[i].entry.second;
}

Variant* Dictionary::find(const Variant& key)
{
    const std::size_t i = position(key, slotHash(key));
    if (i == kAbsent) return nullptr;
    recent_ = i;
    return &slots_[i].entry.second;
}

void Dictionary::setValue(Variant key, Variant value)
{
    const std::size_t hash = slotHash(key);
    if (const std::size_t i = position(key, hash); i != kAbsent) {
        recent_ = i;
        slots_[i].entry.second = std::move(value);
        return;
    }
    add(hash, std::move(key), std::move(value));
}

Variant& Dictionary::add(std::size_t hash, Variant key, Variant value)
{
    // Many dictionaries hold one or two keys (an element's transient values): room
    // for a few is made at first, and the list grows as any other.
    if (slots_.capacity() == 0) slots_.reserve(4);
    // Built in place: an entry's two Variants are moved once, not through a temporary.
    Variant& added = slots_.emplace_back(hash, std::move(key), std::move(value)).entry.second;
    ++live_;
    recent_ = slots_.size() - 1;
    if (indexed_) {
        if ((indexUsed_ + 1) * 2 > index_.size()) buildIndex(indexCapacityFor(live_));
        else indexSlot(slots_.size() - 1);
    } else if (live_ > kLinearLimit) {
        buildIndex(indexCapacityFor(live_));
    }
    return added;
}

bool Dictionary::remove(const Variant& key)
{
    const std::size_t hash = slotHash(key);
    const std::size_t i = position(key, hash);
    if (i == kAbsent) return false;
    if (indexed_) {
        const std::size_t mask = index_.size() - 1;
        for (std::size_t p = spread(hash) & mask;; p = (p + 1) & mask)
            if (index_[p] != kRemoved && index_[p] != 0 && slotOf(index_[p]) == i) {
                index_[p] = kRemoved;
                break;
            }
    }
    slots_[i].hash = 0;
    slots_[i].entry = Entry();
    --live_;
    // Keep removal O(1) amortised: compact once half the slots are empty.
    if (slots_.size() > 16 && live_ * 2 < slots_.size()) compact();
    return true;
}

void Dictionary::clear()
{
    slots_.clear();
    index_.clear();
    indexUsed_ = 0;
    live_ = 0;
    recent_ = kAbsent;
    indexed_ = false;
}

std::vector<Variant> Dictionary::keys() const
{
    std::vector<Variant> out;
    out.reserve(count());
    forEach([&](const Variant& k, const Variant&) { out.push_back(k); });
    return out;
}

std::vector<Variant> Dictionary::values() const
{
    std::vector<Variant> out;
    out.reserve(count());
    forEach([&](const Variant&, const Variant& v) { out.push_back(v); });
    return out;
}

void Dictionary::indexSlot(std::size_t slot)
{
    const std::size_t mask = index_.size() - 1;
    std::size_t i = spread(slots_[slot].hash) & mask;
    while (index_[i] != 0 && index_[i] != kRemoved) i = (i + 1) & mask;
    if (index_[i] == 0) ++indexUsed_;
    index_[i] = indexPlace(slot, slots_[slot].hash);
}

void Dictionary::buildIndex(std::size_t capacity)
{
    index_.assign(capacity, 0);
    indexUsed_ = 0;
    indexed_ = true;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live()) indexSlot(i);
}

void Dictionary::compact()
{
    std::pmr::vector<Slot> kept(slots_.get_allocator());
    kept.reserve(live_);
    for (auto& slot : slots_)
        if (slot.live()) kept.push_back(std::move(slot));
    slots_ = std::move(kept);
    recent_ = kAbsent;
    if (indexed_) buildIndex(indexCapacityFor(live_));
}

}  // namespace vorn
