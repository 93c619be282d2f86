#pragma once

// The one depth rule of every project store (XML, binary, value text, SQLite): the
// project's root is level 1, and an element below level maxStoreNesting is damage
// to every reader, named by storeNestingProblem, and refused by every writer, so
// that what one store opens every store saves and opens again.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/model_fwd.h"

namespace VornDocCore {

// Element levels a store holds at most; real projects stay far below.
inline constexpr int maxStoreNesting = 200;

// The damage a reader names, or the refusal a writer gives, for the children of the
// element (its id) that stands at level maxStoreNesting.
inline std::string storeNestingProblem(std::string_view elementId)
{
    return "elements are nested deeper than " + std::to_string(maxStoreNesting) + " levels below the element \"" +
           std::string(elementId) + "\"";
}

// The level the element stands at: the document is 0, the project's root 1. An
// element outside a document counts its ancestors.
std::size_t storeLevelOf(const Element& element);

}  // namespace VornDocCore
