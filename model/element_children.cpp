// The element's children: adding, removing and moving them (with their undo steps),
// reading them back by position, name or attributes, and the module they belong to.

#include "model/element.h"
#include "model/super_class_association.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element_parts.h"
#include "model/inheritance.h"
#include "model/undo_redo.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;
using vorn::NilObjectException;

// Climbs from this element through its parents. Callers pass the child about to be attached, so
// true means the attachment would close a ring. A null candidate gives false.
bool Element::isSelfOrAncestor(const Element* candidate) const
{
    if (!candidate) return false;
    const Element* e = this;
    ElementPtr hold;
    // The step limit ends the climb even if the parent links already run in a ring.
    for (int steps = 0; e && steps < element_parts::kMaxDepth; ++steps) {
        if (e == candidate) return true;
        // The shared pointer keeps the parent alive while the raw pointer looks at it.
        hold = e->parentElement();
        e = hold.get();
    }
    return false;
}

namespace {

void forgetDeletion(const DocumentPtr& doc, const ElementPtr& child)
{
    // An element attached again (undo of a removal, a move) is no longer deleted:
    // its stored tables must survive the next save.
    if (!doc || !doc->deletedElements) return;
    while (doc->deletedElements->hasObject(Variant(child))) doc->deletedElements->removeObject(Variant(child));
}

// A stored element attached under a parent other than the one whose table holds
// its reference row (the undo or redo of a move, which attaches through the
// primitive form) is listed as moved, so that the next SQLite save moves the row.
void noteRelocation(const DocumentPtr& doc, const ElementPtr& child, const Element* newParent)
{
    if (!doc || !doc->relocatedElements || !child->isInDatabase) return;
    const AtomPtr saved = child->savedParent();
    // Under its saved parent the reference row is already in the right table, so nothing is
    // listed. An entry made by an earlier move is left as it is.
    if (!saved || saved.get() == newParent) return;
    if (!doc->relocatedElements->hasObject(Variant(child))) doc->relocatedElements->append(Variant(child));
}

// The name is asked for only when the element has a document. Without one, or with an empty name,
// the tag stands in.
std::string displayName(Element& e)
{
    std::string n = e.tag;
    if (e.mainDocument()) n = e.name();
    return n.empty() ? e.tag : n;
}

}  // namespace

// The full form of attaching: it records undo, marks the document dirty, and tells editors, module
// and strong handlers. The primitive forms below leave out the undo step and the notices to
// editors.
void Element::addChildElement(const ElementPtr& child, bool recordUndo, std::int32_t position)
{
    if (!child) throw NilObjectException("Element.addChildElement");
    if (isSelfOrAncestor(child.get())) {
        vorn::userNotifier().showMessage("Cannot add the element \"" + displayName(*child) +
                                         "\" under itself or under one of its own descendants.");
        return;
    }
    loadElements();
    auto self = std::static_pointer_cast<Element>(selfAsWeakRef().lock());
    AtomPtr oldParent = child->parent();
    // A child already listed here is left where it stands, even if another position is asked for;
    // moveElementAfterElement changes the order. The parent link alone is no proof, since removal
    // leaves it in place.
    if (oldParent.get() == this && childElements()->hasObject(Variant(child))) return;

    auto doc = mainDocument();
    const std::int32_t count = childElements()->count();
    // With three children, position 1 inserts before the second, while -1, 3 or 7 all give 3,
    // which appends.
    const std::int32_t at = position >= 0 && position < count ? position : count;
    if (doc) {
        // A child that was removed keeps a link to its last parent; attaching it
        // again elsewhere is an addition, not a move out of a parent that no longer
        // lists it.
        auto former = std::dynamic_pointer_cast<Element>(oldParent);
        const bool moved = former && former.get() != this && former->childElements()->hasObject(Variant(child));
        const bool record = doc->recordUndoRedo && recordUndo;
        if (moved) {
            if (record) {
                auto step = std::make_shared<UndoRedo>();
                step->action = "move";
                step->type = "Undo";
                step->Subject = Variant(child);
                step->LocationStart = UndoRedo::elementReference(former);
                step->LocationEnd = UndoRedo::elementReference(self);
                // The index has to be read while the former parent still lists the child; undo
                // needs it to put the child back in its place.
                if (former) step->IndexStart = former->childElements()->indexofObject(Variant(child));
                step->IndexEnd = at;
                doc->addUndoRedo(step);
            }
            // The plain removal would list the child as deleted and could record a second step.
            // This form does neither, so one move stays one undo step.
            if (former) former->removeChildElementForRelocation(child);
            doc->relocatedElements->append(Variant(child));
        }
        if (!record) doc->noteEditWithoutUndoStep();
        if (!moved && record) {
            auto step = std::make_shared<UndoRedo>();
            step->action = "add";
            step->type = "Undo";
            step->Subject = Variant(child);
            step->LocationEnd = UndoRedo::elementReference(self);
            step->IndexEnd = at;
            doc->addUndoRedo(step);
        }
    }
    // Document and parent are set before anyone is told of the child, because reading a missing
    // attribute of an element without a document throws.
    child->setMainDocument(doc);
    child->setParentLink(selfAsWeakRef(), this);
    noteTreeChanged();
    if (at < childElements()->count()) childElements()->insertAtIndex(Variant(child), at);
    else childElements()->append(Variant(child));
    forgetDeletion(doc, child);
    // After a move the child is listed as relocated already; the check inside keeps it from being
    // entered twice.
    noteRelocation(doc, child, this);
    informEditorsOfChange("addedElement", Variant(child), Variant(), Variant());
    if (doc) {
        doc->markDirty(self, true);
        doc->invoke_elementAddedChild(self, child);
    }
    // moduleNode climbs past groups and folders, so a child added to a folder is entered with the
    // module around that folder.
    moduleNode()->addModuleChild(child, false);
    connectStrongHandlersOf(child, true);
}

void Element::removeChildElement(const ElementPtr& child, bool recordUndo)
{
    if (!child) throw NilObjectException("Element.removeChildElement");
    auto self = std::static_pointer_cast<Element>(selfAsWeakRef().lock());
    moduleNode()->removeModuleChild(child);
    // Taken before the removal, for the undo step; afterwards the position is lost.
    const std::int32_t index = childElements()->indexofObject(Variant(child));
    noteTreeChanged();
    childElements()->removeObject(Variant(child));
    if (auto doc = mainDocument()) {
        // The document keeps the removed child here until forgetDeletion takes it off again when
        // it is reattached.
        doc->deletedElements->append(Variant(child));
        doc->markDirty(self, true);
        if (!(doc->recordUndoRedo && recordUndo)) doc->noteEditWithoutUndoStep();
        if (doc->recordUndoRedo && recordUndo) {
            auto step = std::make_shared<UndoRedo>();
            step->action = "remove";
            step->type = "Undo";
            step->Subject = Variant(child);
            step->LocationStart = UndoRedo::elementReference(self);
            step->IndexStart = index;
            doc->addUndoRedo(step);
        }
    }
    informEditorsOfChange("deletedElement", Variant(child), Variant(), Variant());
    // What inherited the removed members strongly stays, marked as following nothing.
    connectStrongHandlersOf(child, false);
}

// The first half of a move. addChildElement records the step beforehand and attaches the child
// afterwards, so neither undo nor the list of deleted elements is touched here.
void Element::removeChildElementForRelocation(const ElementPtr& child)
{
    noteTreeChanged();
    childElements()->removeObject(Variant(child));
    if (auto doc = mainDocument()) doc->markDirty(std::static_pointer_cast<Atom>(selfAsWeakRef().lock()), true);
    moduleNode()->removeModuleChild(child);
    // The editors of the parent it leaves learn of it as of any removal: a designer or a
    // member list of this element shows what it holds now.
    informEditorsOfChange("deletedElement", Variant(child), Variant(), Variant());
}

bool Element::addChildElementPrimitive(const ElementPtr& child)
{
    return addChildElementPrimitiveSorted(child, -1);
}

// Attaches a child without entering it in the module's index, checking for rings, or setting its
// parent link or document.
void Element::appendStoredChild(const ElementPtr& child, Document& document)
{
    if (!child) throw NilObjectException("Element.appendStoredChild");
    noteTreeChanged();
    childElements()->append(Variant(child));
    // The count is tested first, so that with no deletions pending a long run of children costs no
    // search.
    if (document.deletedElements && document.deletedElements->count() > 0)
        forgetDeletion(std::static_pointer_cast<Document>(document.selfAsWeakRef().lock()), child);
    if (child->isInDatabase) noteRelocation(child->mainDocument(), child, this);
    // The flag guards the counter: a child that is already waiting is not counted again.
    if (!child->unindexedMember_) {
        child->unindexedMember_ = true;
        ++document.unindexedMembers_;
    }
    // The first child placed after a sweep opens a new round and later ones share it. From round
    // 4, three children placed after one sweep all fall in round 5.
    if (document.sweptSincePlacement_) {
        ++document.placementRound_;
        document.sweptSincePlacement_ = false;
    }
}

// Returns false, with nothing changed, when the child is this element or one of its ancestors. A
// position outside the list appends. The child is not taken out of a former parent's list here;
// that is up to the caller.
bool Element::addChildElementPrimitiveSorted(const ElementPtr& child, std::int32_t position)
{
    if (!child) throw NilObjectException("Element.addChildElementPrimitive");
    if (isSelfOrAncestor(child.get())) return false;
    child->setParentLink(selfAsWeakRef(), this);
    noteTreeChanged();
    auto list = childElements();
    if (position >= 0 && position < list->count()) list->insertAtIndex(Variant(child), position);
    else list->append(Variant(child));
    const auto doc = mainDocument();
    forgetDeletion(doc, child);
    noteRelocation(doc, child, this);
    moduleNode()->addModuleChildPrimitive(child);
    noteQuietChange();
    return true;
}

// Reorders within this element's own list and records no undo step. A null anchor moves the child
// to the front.
void Element::moveElementAfterElement(const ElementPtr& child, const ElementPtr& anchor)
{
    if (!child || !childElements_ || child == anchor) return;
    const std::int32_t from = childElements_->indexofObject(Variant(child));
    if (from < 0) return;
    // Tested before the child is taken out, so an unknown anchor cannot cost the list its child.
    if (anchor && childElements_->indexofObject(Variant(anchor)) < 0) return;  // no such anchor: no change
    noteTreeChanged();
    childElements_->remove(from);
    noteQuietChange();
    if (!anchor) {
        childElements_->insertAtIndex(Variant(child), 0);
        return;
    }
    // The anchor is looked up again because the removal may have shifted it. Moving A after C in A
    // B C D leaves B C D, finds C at 1 and inserts at 2, giving B C A D.
    const std::int32_t at = childElements_->indexofObject(Variant(anchor));
    if (at == childElements_->count() - 1) childElements_->append(Variant(child));
    else childElements_->insertAtIndex(Variant(child), at + 1);
}

// Walks this element and its descendants with a stack of its own instead of recursion. Only
// children already in memory are visited; nothing is loaded for it.
void Element::removeEditorFromAllDescendents(const NodeEditor* editor)
{
    std::vector<Element*> pending{this};
    std::vector<ElementPtr> keep;
    while (!pending.empty()) {
        Element* e = pending.back();
        pending.pop_back();
        if (e->hasEditorList()) e->editors().removeObject(editor);
        if (e->childElements_)
            for (const auto& item : *e->childElements_)
                if (auto c = item.as<Element>()) {
                    // Holds each child for the whole walk, since the stack carries only raw
                    // pointers.
                    keep.push_back(c);
                    pending.push_back(c.get());
                }
        for (const AttributeSlot& slot : e->attributes_)
            if (slot.made())
                if (Attribute* a = element_parts::madeNode(slot); a->hasEditorList()) a->editors().removeObject(editor);
    }
}

std::int32_t Element::childElementCount()
{
    loadElements();
    return childElements_ ? childElements_->count() : 0;
}

// Does not load the children itself. The searches here call childElementCount first, which does.
ElementPtr Element::childElement(std::int32_t index)
{
    if (!childElements_) return nullptr;
    return childElements_->item(index).as<Element>();
}

// The first match in list order wins. A null dictionary matches the first child.
ElementPtr Element::elementChildByAttributes(const vorn::DictionaryPtr& attributes)
{
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = childElement(i); c && c->attributesMatch(attributes)) return c;
    return nullptr;
}

bool Element::attributesMatch(const vorn::DictionaryPtr& attributes)
{
    if (!attributes) return true;
    for (const Variant& key : attributes->keys()) {
        Variant wanted = attributes->value(key);
        // An empty wanted value sets no condition: a name of "Run" with an empty type compares the
        // name alone.
        if (wanted.toString().empty()) continue;
        // This read makes a missing attribute, so comparing can leave the child with a new empty
        // one.
        if (!(attributeValue(key.toString()) == wanted)) return false;
    }
    return true;
}

// Gives null for a missing attribute instead of making it. The pointer leads to the value in
// place, so it must not be kept across a change of the attributes. Callers load the attributes
// first.
const Variant* Element::presentAttributeValue(const char* key)
{
    // The const lookup leaves shared slots shared; the other overload would give the element its
    // own copies.
    const AttributeSlot* slot = std::as_const(*this).findAttributeSlot(key);
    if (!slot) return nullptr;
    if (slot->made())
        if (const DataHolderPtr& holder = element_parts::madeNode(*slot)->valueIfAny())
            holder->loadValue();  // a value still waiting in the SQLite store
    return &element_parts::slotValueInMemory(*slot);
}

bool Element::isTransparent()
{
    // Only asks: a missing attribute reads as empty and stays missing.
    loadAttributes();
    if (const Variant* t = presentAttributeValue("type")) {
        // Text is viewed in place without a copy. Any other value is converted into a string that
        // has to outlive the view.
        const std::string converted = t->isText() ? std::string() : t->toString();
        const std::string_view text = t->isText() ? t->text() : std::string_view(converted);
        if (equalsIgnoreCase(text, "group") || equalsIgnoreCase(text, "folder")) return true;
    }
    const Variant* group = presentAttributeValue("isGroup");
    return group && group->toBool();
}

// Finds the nearest element, starting with this one, that is not transparent. For a folder inside
// a class that is the class, and for the class it is the class itself. A transparent element
// without a parent answers with itself.
ElementPtr Element::moduleNode()
{
    auto e = std::static_pointer_cast<Element>(selfAsWeakRef().lock());
    if (!e) throw NilObjectException("Element.moduleNode (the element is not shared)");
    for (int steps = 0; steps < element_parts::kMaxDepth; ++steps) {
        if (!e->isTransparent()) return e;
        auto p = e->parentElement();
        if (!p) return e;
        e = p;
    }
    return e;
}

// Null both when there is no parent and when the parent is not an Element.
ElementPtr Element::parentElement() const { return std::dynamic_pointer_cast<Element>(parent()); }

// Compares the nodes themselves, not their names. A null argument finds the first child without a
// definition.
ElementPtr Element::childByDefinitionNode(const ElementPtr& definitionNode)
{
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = childElement(i); c && c->definition() == definitionNode) return c;
    return nullptr;
}

// The element's own child goes before the inherited one. The inherited name is read without making
// a missing attribute, and with neither set the name is empty.
std::string NamedChild::name() const
{
    if (child) return child->name();
    return inheritedFrom ? inheritedFrom->attributeValueIfAny("name").toString() : std::string();
}

// An entry that is only inherited has no value of its own and reads as empty.
Variant NamedChild::data() const { return child ? child->value()->data() : Variant(); }

// Looks at direct children only, ignoring case, so a member inside a folder is not found from the
// module. Of two equal names the first in the list is returned.
ElementPtr Element::elementByName(const std::string& wanted)
{
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = childElement(i); c && equalsIgnoreCase(c->name(), wanted)) return c;
    return nullptr;
}

}  // namespace VornDocCore
