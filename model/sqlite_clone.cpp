// Copies of elements, attribute nodes and value holders: what the library palette
// hands to the layout designer, and what a copy of a stored project holds.

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

#include <vector>

namespace VornDocCore {

Variant Element::cloneObjectEvent(bool newIdentity, const DocumentPtr& document)
{
    // The subtree is copied on a work-list rather than through the call stack. A copy
    // joins its parent's copy once its own children are in it, in their order.
    struct Open {
        ElementPtr source;
        ElementPtr copy;
        std::int32_t next = 0;
    };
    // The copy of one element without its children: its value and attributes.
    const auto copyAlone = [&](Element& element) -> ElementPtr {
        ElementPtr copy;
        if (newIdentity) {
            if (!document) throw vorn::NilObjectException("Element.cloneObject (no document for the new identity)");
            copy = document->newElement();
        } else {
            copy = std::make_shared<Element>();
            copy->setMainDocument(element.mainDocument());
            copy->tag = element.tag;
            copy->dirty = true;
        }
        copy->loadedFromFile = true;
        copy->attributesLoaded = true;
        copy->elementsLoaded = true;

        // Values still waiting in the store are read first, so the copy lacks nothing.
        element.loadAttributes();
        if (auto holder = element.value()->cloneObject(false, document).as<DataHolder>()) {
            copy->loadedDataHolder = true;
            copy->setValue(holder);
        }
        // The copy's attributes are values kept in place, as a store read makes them:
        // copying a node copies only its name and value.
        for (std::size_t i = 0; i < element.attributeCount(); ++i) {
            const AttributeSlot& slot = element.slotAt(i);
            const std::string name =
                slot.made() ? static_cast<const Attribute*>(slot.value.object().get())->tag : slot.name()->spelling;
            if (newIdentity && vorn::equalsIgnoreCase(name, "id")) continue;
            copy->addStoredAttribute(name, VornAppCore::cloneIfCloneable(element.readAttributeSlot(slot)));
        }
        return copy;
    };
    std::vector<Open> stack;
    stack.push_back({nullptr, copyAlone(*this)});
    Element* top = this;
    while (true) {
        Open& at = stack.back();
        Element& source = at.source ? *at.source : *top;
        if (at.next < source.childElementCount()) {
            auto child = source.childElement(at.next++);
            if (!child) continue;
            ElementPtr copy = copyAlone(*child);
            stack.push_back({std::move(child), std::move(copy)});
            continue;
        }
        if (stack.size() == 1) break;
        const ElementPtr done = std::move(at.copy);
        stack.pop_back();
        stack.back().copy->addChildElementPrimitive(done);
    }
    return Variant(stack.back().copy);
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
