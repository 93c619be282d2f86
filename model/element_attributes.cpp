// The element's attributes: the slots that hold them, the nodes made of them when asked,
// the values read and set through them, and what a change of one tells the rest.

#include "model/element.h"

#include <cassert>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/ci_text.h"
#include "model/attribute.h"
#include "model/collection_grid.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element_parts.h"
#include "model/element_store.h"
#include "model/inheritance.h"
#include "model/super_tree.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;
using vorn::NilObjectException;

namespace {

AttributePtr sharedNode(const AttributeSlot& slot) { return std::static_pointer_cast<Attribute>(slot.value.object()); }

// The name of a slot as the stores write it: a node's own tag once it exists.
const std::string& slotName(const AttributeSlot& slot)
{
    return slot.made() ? element_parts::madeNode(slot)->tag : slot.name()->spelling;
}

}  // namespace

template <class... Value>
AttributeSlot& Element::appendSlot(const AttributeName* name, Value&&... value)
{
    // Elements hold about ten attributes: the list grows a few places at a time
    // rather than doubling, so that little of it stands empty.
    // A new attribute comes after those read through the shared records.
    unshareSlots();
    if (attributes_.size() == attributes_.capacity())
        attributes_.reserve(attributes_.size() < 16 ? attributes_.size() + 4 : attributes_.size() * 3 / 2);
    return attributes_.emplace_back(name, std::forward<Value>(value)...);
}

AttributeSlot* Element::findAttributeSlot(std::string_view attributeName)
{
    // A slot asked for to be changed is one of the element's own.
    unshareSlots();
    if (attributes_.empty()) return nullptr;
    return slotNamed(internAttributeName(attributeName)->folded);
}

const AttributeSlot* Element::findAttributeSlot(std::string_view attributeName) const
{
    // Names compare by their interned lower-case entries.
    if (attributes_.empty() && !sharedSlots_) return nullptr;
    return slotForReading(internAttributeName(attributeName)->folded);
}

AttributeSlot& Element::appendAttributeSlot(std::string_view attributeName)
{
    return appendSlot(internAttributeName(attributeName));
}

AttributeSlot& Element::addNewAttributeSlot(std::string_view attributeName, bool byReading)
{
    auto doc = mainDocument();
    if (!doc) throw NilObjectException("Element.attributeValue (the element belongs to no document)");
    AttributeSlot& slot = appendAttributeSlot(attributeName);
    slot.setDirty(true);
    auto self = std::static_pointer_cast<Atom>(selfAsWeakRef().lock());
    if (byReading) doc->markDirtyByReading(self);
    else doc->markDirty(self, true);
    return slot;
}

Attribute* Element::attributeNode(AttributeSlot& slot)
{
    if (slot.made()) {
        Attribute* node = element_parts::madeNode(slot);
        if (!node->parentLinkLeadsTo(this)) node->setParentLink(selfAsWeakRef(), this);
        return node;
    }
    auto node = makeInArena<Attribute>(arena());
    if (isDocument_) node->setMainDocument(mainDocument());
    else node->setMainDocumentLink(mainDocumentLink());
    node->tag = slot.name()->spelling;
    node->dirty = slot.dirty();
    node->setParentLink(selfAsWeakRef(), this);
    if (slot.hasValue()) node->keepValue(std::move(slot.value));
    Attribute* raw = node.get();
    slot.value = Variant(std::move(node));
    slot.setMade(true);
    return raw;
}

Variant Element::readAttributeSlot(const AttributeSlot& slot)
{
    if (!slot.made()) return slot.value;
    Attribute* attribute = element_parts::madeNode(slot);
    if (const Variant* kept = attribute->keptValue()) return *kept;
    if (!attribute->parentLinkLeadsTo(this)) attribute->setParentLink(selfAsWeakRef(), this);
    return attribute->value()->data();
}

AttributePtr Element::createAttribute(const std::string& attributeName)
{
    AttributeSlot& slot = addNewAttributeSlot(attributeName);
    attributeNode(slot);
    return sharedNode(slot);
}

void Element::noteQuietChange()
{
    // Only a stored element has rows that can fall behind it.
    if (!isInDatabase) return;
    if (auto doc = mainDocument(); doc && doc->masterDatabase) doc->masterDatabase->noteQuietChange(*this);
}

void Element::addAttribute(const AttributePtr& attribute)
{
    if (!attribute) throw NilObjectException("Element.addAttribute");
    addAttributePrimitive(attribute);
    auto doc = mainDocument();
    if (!doc) throw NilObjectException("Element.addAttribute (the element belongs to no document)");
    doc->markDirty(std::static_pointer_cast<Atom>(selfAsWeakRef().lock()), true);
}

void Element::addAttributePrimitive(const AttributePtr& attribute)
{
    if (!attribute) throw NilObjectException("Element.addAttribute");
    // A second node for a name takes the first one's place.
    noteNameChange(attribute->tag);
    AttributeSlot* slot = findAttributeSlot(attribute->tag);
    if (!slot) slot = &appendAttributeSlot(attribute->tag);
    slot->value = Variant(attribute);
    slot->setMade(true);
    slot->setHasValue(false);
    noteQuietChange();
}

void Element::addStoredAttribute(std::string attributeName, Variant value)
{
    addStoredAttribute(internAttributeName(attributeName), std::move(value));
}

void Element::addStoredAttribute(std::string attributeName) { addStoredAttribute(internAttributeName(attributeName)); }

void Element::addStoredAttribute(const AttributeName* name, Variant value, bool isNew)
{
    unshareSlots();
    assert(!isNew || !slotNamed(name->folded));
    if (name->folded == element_parts::accessorNames().name->folded) noteNameChange(name->spelling);
    AttributeSlot* slot = isNew ? nullptr : slotNamed(name->folded);
    if (!slot) {
        // Most stored values are new to the element: the slot is made holding the value.
        appendSlot(name, std::move(value)).setHasValue(true);
        return;
    }
    if (slot->made()) {
        element_parts::madeNode(*slot)->keepValue(std::move(value));
        return;
    }
    slot->value = std::move(value);
    slot->setHasValue(true);
}

void Element::addStoredText(const AttributeName* name, std::string_view text, bool isNew)
{
    assert(!isNew || !slotNamed(name->folded));
    if (!isNew) {
        addStoredAttribute(name, Variant::textIn(arena(), text));
        return;
    }
    if (name->folded == element_parts::accessorNames().name->folded) noteNameChange(name->spelling);
    appendSlot(name, static_cast<std::pmr::memory_resource*>(arena()), text).setHasValue(true);
}

void Element::addStoredAttribute(const AttributeName* name)
{
    unshareSlots();
    if (name->folded == element_parts::accessorNames().name->folded) noteNameChange(name->spelling);
    AttributeSlot* slot = slotNamed(name->folded);
    if (!slot) {
        appendSlot(name);
        return;
    }
    if (slot->made()) {
        element_parts::madeNode(*slot)->keepValue(Variant());
        return;
    }
    slot->value = Variant();
    slot->setHasValue(false);
}

bool Element::removeAttributePrimitive(const std::string& attributeName)
{
    noteNameChange(attributeName);
    AttributeSlot* slot = findAttributeSlot(attributeName);
    if (!slot) return false;
    attributes_.erase(attributes_.begin() + (slot - attributes_.data()));
    if (rare_) rare_->slotIndex.forget();
    noteQuietChange();
    return true;
}

AttributePtr Element::lookUpAttribute(std::string_view attributeName)
{
    AttributeSlot* slot = findAttributeSlot(attributeName);
    if (!slot) return nullptr;
    attributeNode(*slot);
    return sharedNode(*slot);
}

bool Element::attributeHas(std::string_view attributeName) const
{
    return findAttributeSlot(attributeName) != nullptr;
}

Variant Element::attributeValueIfAny(const std::string& attributeName)
{
    loadAttributes();
    const AttributeSlot* slot = std::as_const(*this).findAttributeSlot(attributeName);
    return slot ? readAttributeSlot(*slot) : Variant();
}

const Variant* Element::attributeValueInMemory(const std::string& attributeName) const
{
    const AttributeSlot* slot = findAttributeSlot(attributeName);
    return slot ? &element_parts::slotValueInMemory(*slot) : nullptr;
}

const Variant* Element::attributeValueInMemory(const AttributeName* name) const
{
    const AttributeSlot* slot = slotOfName(name);
    return slot ? &element_parts::slotValueInMemory(*slot) : nullptr;
}

std::size_t Element::attributeCount() const { return attributes_.size() + sharedCount(); }

void Element::forEachAttribute(const std::function<void(const std::string&, const Variant&)>& f) const
{
    for (std::size_t i = 0, n = attributeCount(); i < n; ++i) {
        const AttributeSlot& slot = slotAt(i);
        f(slotName(slot), element_parts::slotValueInMemory(slot));
    }
}

void Element::forEachAttributeNode(const std::function<void(const AttributePtr&)>& f)
{
    unshareSlots();
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        attributeNode(attributes_[i]);
        f(sharedNode(attributes_[i]));
    }
}

void Element::forEachAttributeNodeToSave(const std::function<bool(const AttributeSlot&)>& needsNode,
                                         const std::function<void(const AttributePtr&, const AttributeName*)>& f)
{
    for (std::size_t i = 0; i < attributeCount(); ++i) {
        if (!slotAt(i).made() && !needsNode(slotAt(i))) continue;
        // A node is made only for a slot of the element's own.
        if (i >= attributes_.size()) unshareSlots();
        attributeNode(attributes_[i]);
        f(sharedNode(attributes_[i]), attributes_[i].name());
    }
}

void Element::forEachMadeAttributeNode(const std::function<void(const AttributePtr&)>& f) const
{
    for (const AttributeSlot& slot : attributes_)
        if (slot.made()) f(sharedNode(slot));
}

Variant Element::attributeValue(const std::string& attributeName)
{
    loadAttributes();
    if (const AttributeSlot* slot = std::as_const(*this).findAttributeSlot(attributeName))
        return readAttributeSlot(*slot);
    // Reading a missing attribute makes it, empty.
    AttributeSlot& slot = addNewAttributeSlot(attributeName, true);
    slot.setHasValue(true);
    return Variant();
}

void Element::setAttributeValue(const std::string& attributeName, const Variant& value)
{
    loadAttributes();
    AttributeSlot* slot = findAttributeSlot(attributeName);
    if (equalsIgnoreCase(attributeName, "id")) tag = value.toString();
    noteNameChange(attributeName);
    // The change is recorded and told with the node: it is made now.
    AttributePtr attribute;
    if (slot) {
        attributeNode(*slot);
        attribute = sharedNode(*slot);
    } else {
        attribute = createAttribute(attributeName);
    }
    attribute->value()->setData(value);
    indicateNewSyncNeeded();
}

void Element::setAttributeValuePrimitive(const std::string& attributeName, const Variant& value)
{
    loadAttributes();
    AttributeSlot* slot = findAttributeSlot(attributeName);
    if (equalsIgnoreCase(attributeName, "id")) tag = value.toString();
    noteNameChange(attributeName);
    if (!slot) slot = &addNewAttributeSlot(attributeName);
    if (slot->made()) {
        element_parts::madeNode(*slot)->keepValue(value);
    } else {
        slot->value = value;
        slot->setHasValue(true);
    }
    noteQuietChange();
    indicateNewSyncNeeded();
}

AttributePtr Element::attributeByName(const std::string& attributeName)
{
    loadAttributes();
    AttributeSlot* slot = findAttributeSlot(attributeName);
    if (!slot) return createAttribute(attributeName);
    attributeNode(*slot);
    return sharedNode(*slot);
}

void Element::attributeChanged(const std::string& attributeName, const Variant& oldValue, const Variant& newValue)
{
    auto self = std::static_pointer_cast<Element>(selfAsWeakRef().lock());
    // A member still waiting for its module's index is entered under the key it has
    // when the index is first used; there is no entry to move yet.
    auto parentEl = unindexedMember_ ? nullptr : parentElement();
    if (equalsIgnoreCase(attributeName, "name")) {
        noteNameChange(attributeName);
        // Handlers follow their definition's name.
        renameHandlers(newValue.toString());
        renameWeakHandlersOf(*this, oldValue.toString(), newValue.toString());
        if (CollectionGrid* grid = parentEl ? parentEl->moduleNode()->moduleGridIfMade() : nullptr) {
            grid->removeFromCategoryANameWithValue(type(), oldValue.toString(), Variant(self));
            grid->addToCategoryANameWithValue(type(), name(), Variant(self));
        }
        // Links name a class by name: under its new name they must still find it.
        renameLinksToClass(*this, oldValue.toString(), newValue.toString());
        // Weak handlers find their member by name.
        if (parentEl && isInheritableRole(attributeValueIfAny("role").toString()))
            noteInheritedMembersChanged(*parentEl->moduleNode());
    } else if (equalsIgnoreCase(attributeName, "role")) {
        if (parentEl && (isInheritableRole(oldValue.toString()) || isInheritableRole(newValue.toString())))
            noteInheritedMembersChanged(*parentEl->moduleNode());
    } else if (equalsIgnoreCase(attributeName, "type")) {
        if (CollectionGrid* grid = parentEl ? parentEl->moduleNode()->moduleGridIfMade() : nullptr) {
            grid->removeFromCategoryANameWithValue(oldValue.toString(), name(), Variant(self));
            grid->addToCategoryANameWithValue(type(), name(), Variant(self));
        }
    }
    auto attribute = attributeByName(attributeName);
    informEditorsOfChange("attributeValueChanged", Variant(attribute), oldValue, newValue);
}

void Element::noteNameChange(std::string_view attributeName)
{
    // Any attribute may decide what a lookup finds (a type, a role, the platforms).
    noteTreeChanged();
    // Names and links decide where the links of super trees lead.
    if (equalsIgnoreCase(attributeName, "superBase") || equalsIgnoreCase(attributeName, "supers")) superTreesChanged();
    if (!equalsIgnoreCase(attributeName, "name")) return;
    superTreesChanged();
    const auto doc = mainDocument();
    // An index not made (a store being read) has nothing to forget.
    if (!doc || doc.get() == this || !doc->topLevelNames.current()) return;
    const AtomPtr p = parent();
    if (p && p == doc->root()) doc->topLevelNames.forget();
}

}  // namespace VornDocCore
