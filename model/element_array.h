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
// platforms of every inherited copy of one class's members). It is made whole and never
// changed after: its changers are out of reach through its own type, and a change
// through a plain list throws at once. An element about to change its own takes a copy
// first (platformsForEditing). Its copy is a plain element list.
class SharedElementArray final : public ElementArray {
public:
    // A list of copies of the items given.
    explicit SharedElementArray(const VornAppCore::VornArray& items);
    SharedElementArray() : SharedElementArray(ElementArray()) {}

private:
    using ElementArray::addUniqueObject;
    using ElementArray::append;
    using ElementArray::hasObjectAddUnique;
    using ElementArray::insertAtIndex;
    using ElementArray::remove;
    using ElementArray::removeAll;
    using ElementArray::removeLast;
    using ElementArray::removeObject;
    using ElementArray::replaceItemAtIndex;
    using ElementArray::sort;
    using ElementArray::sortUsing;
};

}  // namespace VornDocCore
