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
    if (childAttributes_) {
        const std::vector<Variant> keys = childAttributes_->keys();
        for (const Variant& key : keys) {
            if (newIdentity && vorn::equalsIgnoreCase(key.toString(), "id")) continue;
            auto attribute = childAttributes_->value(key).as<Attribute>();
            if (!attribute) continue;
            attribute->setParentLink(selfAsWeakRef());
            if (auto attributeCopy = attribute->cloneObject(newIdentity, document).as<Attribute>()) {
                attributeCopy->setParentLink(copy->selfAsWeakRef());
                copy->childAttributes()->setValue(key, Variant(attributeCopy));
            }
        }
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
