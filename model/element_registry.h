#pragma once

// A document's elements by id: every element the document makes or reads is entered
// under its id (compared ignoring ASCII case) and stays entered. A large project
// holds an entry for each of its elements, a million after a first synchronisation,
// so an entry is kept small: the element, its id's bytes in the document's memory
// and the id's hash, in the order of entering, with an index of entry numbers over
// them. Ids are copied in, not taken from the element: an element's id may change
// later, and the registry keeps the id it was entered under.

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_fwd.h"

namespace VornDocCore {

class ElementRegistry {
public:
    // nullptr: the heap.
    explicit ElementRegistry(std::pmr::memory_resource* memory = nullptr);
    ~ElementRegistry();
    ElementRegistry(const ElementRegistry&) = delete;
    ElementRegistry& operator=(const ElementRegistry&) = delete;

    std::size_t count() const { return live_; }
    bool hasKey(std::string_view id) const { return position(id, hashOf(id)) != npos; }
    // The element entered under id; nullptr when none is.
    ElementPtr value(std::string_view id) const;
    // Where the registry holds the element entered under id, or nullptr; valid until
    // the next change. Entries entered earlier stand at lower addresses.
    const ElementPtr* find(std::string_view id) const;

    // Enters element under id; an id already entered keeps its place and its first
    // spelling, and names element from now on.
    void setValue(std::string_view id, ElementPtr element);
    // The element entered under id; an absent id is entered with what make()
    // answers. The id is hashed and searched for once for both.
    template <class Make>
    const ElementPtr& valueOrAdd(std::string_view id, Make&& make)
    {
        const std::uint32_t hash = hashOf(id);
        if (const std::size_t i = position(id, hash); i != npos) return entries_[i].element;
        return add(id, hash, make());
    }
    // Every entry of other, entered here as setValue enters it, in other's order.
    void addValuesFrom(const ElementRegistry& other);
    bool remove(std::string_view id);
    void clear();

    std::vector<std::string> keys() const;
    // In the order of entering: f(std::string_view id, const ElementPtr& element).
    template <class F>
    void forEach(F&& f) const
    {
        for (const Entry& entry : entries_)
            if (entry.element) f(std::string_view(entry.id, entry.length), entry.element);
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    struct Entry {
        ElementPtr element;  // nullptr: removed
        const char* id = nullptr;
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
    };

    static std::uint32_t hashOf(std::string_view id);
    std::size_t position(std::string_view id, std::uint32_t hash) const;
    const ElementPtr& add(std::string_view id, std::uint32_t hash, ElementPtr element);
    void indexEntry(std::size_t entry);
    void growIndex();
    void letGoOfId(Entry& entry);

    std::pmr::memory_resource* memory_;
    std::pmr::vector<Entry> entries_;
    // Open addressing, kept at most half full: each place holds an entry's number plus
    // one (0: free) under its hash, so that a probe passes over other ids and the index
    // grows without reading the entries.
    std::pmr::vector<std::uint64_t> index_;
    std::size_t live_ = 0;
};

}  // namespace VornDocCore
