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
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The place of the first of the list's count entries whose folded name is folded,
    // or npos; nameAt(i) answers the folded entry of the i-th.
    template <class NameAt>
    std::size_t find(const AttributeName* folded, std::size_t count, const NameAt& nameAt)
    {
        if (count <= kSearchedInOrder) return searchInOrder(folded, count, nameAt);
        // A list shorter than what was indexed was changed otherwise than at its end.
        if (count < indexed_) forget();
        takeIn(count, nameAt);
        auto found = places_.find(folded);
        if (found != places_.end() && (found->second >= count || nameAt(found->second) != folded)) {
            // The list was changed in place with no word: indexed anew.
            forget();
            takeIn(count, nameAt);
            found = places_.find(folded);
        }
        return found == places_.end() ? npos : found->second;
    }

    // The same for a list that never needs an index (or has none yet).
    template <class NameAt>
    static std::size_t searchInOrder(const AttributeName* folded, std::size_t count, const NameAt& nameAt)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (nameAt(i) == folded) return i;
        return npos;
    }

    void forget()
    {
        places_.clear();
        indexed_ = 0;
    }

private:
    template <class NameAt>
    void takeIn(std::size_t count, const NameAt& nameAt)
    {
        if (places_.empty()) places_.reserve(count);
        for (; indexed_ < count; ++indexed_) places_.try_emplace(nameAt(indexed_), indexed_);
    }

    // Folded name -> the place of its first entry.
    std::unordered_map<const AttributeName*, std::uint32_t> places_;
    // The entries at the front of the list that places_ has taken in.
    std::uint32_t indexed_ = 0;
};

}  // namespace VornDocCore
