/*
 * Measures an element's depth by climbing its parents.
 */
#include "model/store_nesting.h"

#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

std::size_t storeLevelOf(const Element& element)
{
    std::size_t level = 0;
    if (dynamic_cast<const Document*>(&element)) return level;
    for (ElementPtr up = element.parentElement(); up; up = up->parentElement()) {
        // Counted before the test below, so a root directly under the document gets 1.
        ++level;
        if (dynamic_cast<const Document*>(up.get())) break;
    }
    return level;
}

}  // namespace VornDocCore
