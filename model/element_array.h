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

// An element list that many elements hold alike as their value of one attribute (the
// platforms of every inherited copy of one class's members): it is never changed in
// place; an element about to change its own takes a copy first. Its copy is a plain
// element list.
class SharedElementArray final : public ElementArray {};

}  // namespace VornDocCore
