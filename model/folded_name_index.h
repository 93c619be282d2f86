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
#include <unordered_map>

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
        auto found = places_.find(folded);
        if (found != places_.end() && (found->second >= count || nameOf(first[found->second]) != folded)) {
            // The list was changed in place with no word: indexed anew.
            forget();
            takeIn(first, count, nameOf);
            found = places_.find(folded);
        }
        return found == places_.end() ? last : first + found->second;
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
    template <class It, class NameOf>
    void takeIn(It first, std::size_t count, const NameOf& nameOf)
    {
        if (places_.empty()) places_.reserve(count);
        for (; indexed_ < count; ++indexed_) places_.try_emplace(nameOf(first[indexed_]), indexed_);
    }

    // Folded name -> the place of its first entry.
    std::unordered_map<const AttributeName*, std::uint32_t> places_;
    // The entries at the front of the list that places_ has taken in.
    std::uint32_t indexed_ = 0;
};

}  // namespace VornDocCore
