#pragma once

// Finding an entry of a list by its name, letter case folded for ASCII: two names are
// the same when their folded entries are (attribute_name.h). An element's attributes,
// the attribute rows of its table and what a store's reading of them has met are all
// found so. The list is its owner's, in the owner's order; the index holds no copy of
// it. The usual handful of names is searched in order; past kSearchedInOrder the index
// keeps the place of each name, so that finding one costs the same however wide the
// list is (a generated or hostile project).
//
// The list may grow at its end between look-ups; after any other change (an entry
// removed, the list replaced) its owner calls forget().

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/attribute_name.h"

namespace VornDocCore {

class FoldedNameIndex {
public:
    static constexpr std::size_t kSearchedInOrder = 32;

    // The first entry of the list [first, last) whose folded name is folded, or last;
    // nameOf(entry) answers the folded entry of an entry's name.
    template <class It, class NameOf>
    It find(const AttributeName* folded, It first, It last, const NameOf& nameOf)
    {
        const auto count = static_cast<std::size_t>(last - first);
        if (count <= kSearchedInOrder) return searchInOrder(folded, first, last, nameOf);
        // A list shorter than what was indexed was changed otherwise than at its end.
        if (count < indexed_) forget();
        takeIn(first, count, nameOf);
        const Place* found = placeOf(folded);
        if (found && (found->at >= count || nameOf(first[found->at]) != folded)) {
            // The list was changed in place with no word: indexed anew.
            forget();
            takeIn(first, count, nameOf);
            found = placeOf(folded);
        }
        return found ? first + found->at : last;
    }

    // The same for a list that never needs an index (or has none yet).
    template <class It, class NameOf>
    static It searchInOrder(const AttributeName* folded, It first, It last, const NameOf& nameOf)
    {
        for (; first != last; ++first)
            if (nameOf(*first) == folded) return first;
        return last;
    }

    void forget()
    {
        places_.clear();
        indexed_ = 0;
    }

private:
    // Folded name -> the place of its first entry, by open addressing over a table kept
    // at most half full: one look at the table finds a name, and taking in a wide list
    // allocates the table alone, not a node per name.
    struct Place {
        const AttributeName* name = nullptr;
        std::uint32_t at = 0;
    };

    std::size_t home(const AttributeName* name) const
    {
        // Entries are aligned to eight bytes: the bits above spread by a multiplication.
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(name) >> 3) * 0x9e3779b97f4a7c15ull >>
                                        (64 - bits_));
    }

    const Place* placeOf(const AttributeName* name) const
    {
        if (places_.empty()) return nullptr;
        const std::size_t mask = places_.size() - 1;
        for (std::size_t i = home(name);; i = (i + 1) & mask) {
            if (places_[i].name == name) return &places_[i];
            if (!places_[i].name) return nullptr;
        }
    }

    // Keeps the first place of a name.
    void put(const AttributeName* name, std::uint32_t at)
    {
        const std::size_t mask = places_.size() - 1;
        std::size_t i = home(name);
        for (; places_[i].name; i = (i + 1) & mask)
            if (places_[i].name == name) return;
        places_[i] = Place{name, at};
    }

    template <class It, class NameOf>
    void takeIn(It first, std::size_t count, const NameOf& nameOf)
    {
        if (count * 2 > places_.size()) {
            // Made room for the whole list at once; the names taken in so far are put again.
            std::size_t size = 64;
            bits_ = 6;
            while (size < count * 2) {
                size *= 2;
                ++bits_;
            }
            places_.assign(size, Place{});
            for (std::uint32_t i = 0; i < indexed_; ++i) put(nameOf(first[i]), i);
        }
        for (; indexed_ < count; ++indexed_) put(nameOf(first[indexed_]), indexed_);
    }

    std::vector<Place> places_;
    unsigned bits_ = 6;
    // The entries at the front of the list that places_ has taken in.
    std::uint32_t indexed_ = 0;
};

}  // namespace VornDocCore
