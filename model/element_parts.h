#pragma once

// What the sources of Element share: the node and the value a slot holds, the attribute
// names its accessors read, and how far a walk through the tree goes. Private to the
// model layer's element sources.

#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/element.h"

namespace VornDocCore::element_parts {

// Parent chains are never cyclic (adds under oneself are refused), but links set by
// hand could be; walks up the tree stop after this many steps.
inline constexpr int kMaxDepth = 1'000'000;

// The node of a slot whose node has been made.
inline Attribute* madeNode(const AttributeSlot& slot) { return static_cast<Attribute*>(slot.value.object().get()); }

// The value of a slot as it is in memory: nothing is loaded or made.
inline const Variant& slotValueInMemory(const AttributeSlot& slot)
{
    static const Variant nil;
    if (!slot.made()) return slot.value;
    const Attribute* node = madeNode(slot);
    if (const Variant* kept = node->keptValue()) return *kept;
    const DataHolderPtr& holder = node->valueIfAny();
    return holder ? holder->storedValue() : nil;
}

// The attribute names of the accessors below, interned once.
struct AccessorNames {
    const AttributeName* name = internAttributeName("name");
    const AttributeName* role = internAttributeName("role");
    const AttributeName* type = internAttributeName("type");
    const AttributeName* weak = internAttributeName("weak");
    const AttributeName* instance = internAttributeName("instance");
    const AttributeName* scope = internAttributeName("scope");
    const AttributeName* objCname = internAttributeName("objCname");
    const AttributeName* disconnected = internAttributeName("disconnectedFromDefinition");
    const AttributeName* id = internAttributeName("id");
    const AttributeName* prototypeRole = internAttributeName("prototypeRole");
    const AttributeName* prototypeEcho = internAttributeName("prototypeEcho");
    const AttributeName* isGroup = internAttributeName("isGroup");
    const AttributeName* platforms = internAttributeName("platforms");
    const AttributeName* midx = internAttributeName("midx");
    const AttributeName* definition = internAttributeName("definition");
};

inline const AccessorNames& accessorNames()
{
    static const AccessorNames names;
    return names;
}

}  // namespace VornDocCore::element_parts
