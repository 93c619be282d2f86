/*
 * Decides when an attribute counts as empty and passes value changes to the parent element,
 * leaving out user-interface names.
 */
#include "model/attribute.h"

#include "foundation/ci_text.h"
#include "model/data_holder.h"
#include "model/element.h"

namespace VornDocCore {

bool isUserInterfaceAttributeName(const std::string& name)
{
    return vorn::equalsIgnoreCase(std::string_view(name).substr(0, 3), "un.");
}

bool Attribute::isEmpty() const
{
    // A kept value decides first; the holder is consulted only without one, and no holder means
    // empty.
    if (const Variant* kept = keptValue()) return DataHolder::isEmptyValue(*kept);
    const auto& holder = valueIfAny();
    return !holder || holder->isEmpty();
}

void Attribute::valueChangedEvent(const Variant& oldValue, const Variant& newValue)
{
    if (isUserInterfaceAttributeName(tag)) return;
    if (auto element = std::dynamic_pointer_cast<Element>(parent())) element->attributeChanged(tag, oldValue, newValue);
}

}  // namespace VornDocCore
