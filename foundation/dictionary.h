#pragma once

// The keyed collection of Vorn: keys are Variants compared with Variant equality
// (texts ignore ASCII case), and entries keep the order in which keys were first
// added, so everything written from a dictionary comes out the same every time.

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <utility>
#include <vector>

#include "foundation/variant.h"

namespace vorn {

class Dictionary : public Object {
public:
    using Entry = std::pair<Variant, Variant>;

    Dictionary() = default;
    // A dictionary whose entries are kept in memory (a document's arena, for its
    // registry of elements).
    // nullptr: the heap.
    explicit Dictionary(std::pmr::memory_resource* memory)
        : slots_(memory ? memory : std::pmr::get_default_resource()), index_(slots_.get_allocator())
    {
    }

    std::size_t count() const { return live_; }
    bool empty() const { return live_ == 0; }
    bool hasKey(const Variant& key) const { return find(key) != nullptr; }

    // The value of key; nil when the key is absent.
    Variant value(const Variant& key) const;
    Variant lookup(const Variant& key, const Variant& fallback) const;
    // Pointer to the stored value, or nullptr; valid until the next change.
    const Variant* find(const Variant& key) const;
    Variant* find(const Variant& key);

    // Sets the value; a new key goes last, an existing key keeps its place and
    // keeps the spelling it was first added with.
    void setValue(Variant key, Variant value);
    // The value of key; an absent key is entered last with the value make() answers.
    // The key is hashed and searched for once for both.
    template <class Make>
    const Variant& valueOrAdd(Variant key, Make&& make)
    {
        const std::size_t hash = slotHash(key);
        if (const std::size_t i = position(key, hash); i != kAbsent) {
            recent_ = i;
            return slots_[i].entry.second;
        }
        return add(hash, std::move(key), make());
    }
    bool remove(const Variant& key);
    void clear();

    std::vector<Variant> keys() const;
    std::vector<Variant> values() const;

    // Iteration in insertion order.
    template <class F>
    void forEach(F&& f) const
    {
        for (const auto& slot : slots_)
            if (slot.live()) f(slot.entry.first, slot.entry.second);
    }

private:
    // Most dictionaries (an element's attributes, its transient values) hold a
    // handful of keys: they are searched in place, comparing hashes first, and get
    // the index only when they grow past this size.
    static constexpr std::size_t kLinearLimit = 16;

    // An entry in insertion order with its key's hash; a removed entry leaves an
    // empty slot (hash 0, nil key and value) until the next compaction. Stored
    // hashes are never 0 (slotHash).
    struct Slot {
        Slot(std::size_t keyHash, Variant&& key, Variant&& value)
            : hash(keyHash), entry(std::move(key), std::move(value))
        {
        }
        bool live() const { return hash != 0; }
        std::size_t hash = 0;
        Entry entry;
    };
    static std::size_t slotHash(const Variant& key);
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    // The slot of key, or kAbsent.
    std::size_t position(const Variant& key, std::size_t hash) const;
    // Enters a key that is not there yet; answers its value.
    Variant& add(std::size_t hash, Variant key, Variant value);
    void buildIndex(std::size_t capacity);
    void indexSlot(std::size_t slot);
    void compact();

    std::pmr::vector<Slot> slots_;
    // The index of a large dictionary: an open-addressed table of slot numbers plus
    // one (0: free, kRemoved: a removed entry's place) in the low half of each place,
    // with the high half of the key's hash in the high half, probed by the stored
    // hashes, so that keys are neither copied nor hashed again as it grows, and a
    // probe passes over other keys without reading their slots (in a registry of a
    // million elements each such read would be a miss of the processor's caches).
    std::pmr::vector<std::uint64_t> index_;
    std::size_t indexUsed_ = 0;  // places of index_ that are not free
    std::size_t live_ = 0;
    // The slot last found or added through a changing call: a key set several times
    // in a row (an element marked changed for each attribute it is given) is found
    // there without probing the index of a large dictionary. Only changing calls set
    // it, so that reading stays free of writes; kAbsent when unknown.
    std::size_t recent_ = kAbsent;
    bool indexed_ = false;
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

}  // namespace vorn
