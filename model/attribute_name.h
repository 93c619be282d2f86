#pragma once

// Attribute names kept once for the whole process, and the compact record of one
// attribute of an element. A project of thousands of elements repeats the same
// dozen names over and over; each spelling is stored once and an element points to
// it. The element's record holds the value in place; the Attribute node is made
// only when someone asks for the attribute as an object.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/variant.h"

namespace VornDocCore {

struct AttributeName {
    // The name byte for byte, as the stores write it.
    std::string spelling;
    // The same name in lower case (ASCII); the entry itself when it is lower case.
    // Two spellings name the same attribute when their folded entries are the same.
    const AttributeName* folded = nullptr;
};

// The entry of a spelling: the same entry for the same bytes, for the whole life of
// the process. Safe to call from any thread.
const AttributeName* internAttributeName(std::string_view spelling);

// One attribute of an element.
struct AttributeSlot {
    const AttributeName* name = nullptr;
    // The value; once the attribute node is made (`made`), the node, which then
    // holds the value.
    vorn::Variant value;
    bool made = false;
    // A value was given; a node made for a slot without one starts without a holder.
    bool hasValue = false;
    // The node made for the slot starts marked as changed (an attribute added in
    // memory rather than read from a store).
    bool dirty = false;
};

}  // namespace VornDocCore
