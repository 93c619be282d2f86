#pragma once

// The list of the element tree's list-valued attributes ("supers",
// "superPrototypeNodes", "platforms"). It is a plain list under a class of its own,
// so the value text writer can tell it apart ("eleArray"), and its copy is again an
// element list.

#include "foundation/vorn_array.h"

namespace VornDocCore {

class ElementArray : public VornAppCore::VornArray {
protected:
    vorn::Variant cloneObjectEvent(bool deep) override;
};

using ElementArrayPtr = std::shared_ptr<ElementArray>;

}  // namespace VornDocCore
