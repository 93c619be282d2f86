#pragma once

// The member index of a module: category (a member's type), then name, then the
// list of members under that key. Keys ignore letter case; lists are never taken
// out, so a list answered for a present key shows later changes.

#include <memory_resource>
#include <string>

#include "foundation/dictionary.h"
#include "foundation/vorn_array.h"

namespace VornDocCore {

class CollectionGrid {
public:
    // The grid's tables are kept in memory (a document's, for a module's grid);
    // nullptr: the heap.
    explicit CollectionGrid(std::pmr::memory_resource* memory = nullptr);

    // category -> (name -> the list of values; a value held alone until its list is
    // needed)
    vorn::DictionaryPtr ByCategory;

    // The list under (category, name), or a new empty list the grid does not hold.
    VornAppCore::VornArrayPtr getAllInCategoryWithName(const std::string& category, const std::string& name) const;
    void removeFromCategoryANameWithValue(const std::string& category, const std::string& name,
                                          const vorn::Variant& value);
    void addToCategoryANameWithValue(const std::string& category, const std::string& name,
                                     const vorn::Variant& value);

private:
    std::pmr::memory_resource* memory_;
};

}  // namespace VornDocCore
