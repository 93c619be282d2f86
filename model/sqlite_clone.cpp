// Copies of elements, attribute nodes and value holders: what the library palette
// hands to the layout designer, and what a copy of a stored project holds.

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

Variant Element::cloneObjectEvent(bool newIdentity, const DocumentPtr& document)
{
    ElementPtr copy;
    if (newIdentity) {
        if (!document) throw vorn::NilObjectException("Element.cloneObject (no document for the new identity)");
        copy = document->newElement();
    } else {
        copy = std::make_shared<Element>();
        copy->setMainDocument(mainDocument());
        copy->tag = tag;
        copy->dirty = true;
    }
    copy->loadedFromFile = true;
    copy->attributesLoaded = true;
    copy->elementsLoaded = true;

    // Values still waiting in the store are read first, so the copy lacks nothing.
    loadAttributes();
    if (auto holder = value()->cloneObject(false, document).as<DataHolder>()) {
        copy->loadedDataHolder = true;
        copy->setValue(holder);
    }
    // The copy's attributes are values kept in place, as a store read makes them:
    // copying a node copies only its name and value.
    for (std::size_t i = 0; i < attributeCount(); ++i) {
        const AttributeSlot& slot = slotAt(i);
        const std::string name =
            slot.made() ? static_cast<const Attribute*>(slot.value.object().get())->tag : slot.name()->spelling;
        if (newIdentity && vorn::equalsIgnoreCase(name, "id")) continue;
        copy->addStoredAttribute(name, VornAppCore::cloneIfCloneable(readAttributeSlot(slot)));
    }
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i) {
        auto child = childElement(i);
        if (!child) continue;
        if (auto childCopy = child->cloneObject(newIdentity, document).as<Element>())
            copy->addChildElementPrimitive(childCopy);
    }
    return Variant(copy);
}

Variant Attribute::cloneObjectEvent(bool /*newIdentity*/, const DocumentPtr& document)
{
    auto copy = std::make_shared<Attribute>();
    copy->loadedDataHolder = true;
    copy->tag = tag;
    copy->setMainDocument(document);
    auto holder = value()->cloneObject(false, document).as<DataHolder>();
    if (!holder) holder = std::make_shared<DataHolder>();
    copy->setValue(holder);
    copy->dirty = false;
    return Variant(copy);
}

Variant DataHolder::cloneObjectEvent(bool /*newIdentity*/, const DocumentPtr& document)
{
    auto copy = std::make_shared<DataHolder>();
    copy->setMainDocument(document);
    // Read through data(): a value still in its row or file is copied too.
    copy->changeValuePrimitive(VornAppCore::cloneIfCloneable(data()));
    return Variant(copy);
}

}  // namespace VornDocCore
