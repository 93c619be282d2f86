#include "model/undo_redo.h"

#include <cctype>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/inheritance.h"
#include "model/undo_group.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;

Variant UndoRedo::nodeReference(const NodePtr& node)
{
    if (dynamic_cast<const Document*>(node.get())) return Variant(NodePtr(std::shared_ptr<void>(), node.get()));
    return Variant(node);
}

ElementPtr UndoRedo::elementReference(const ElementPtr& element)
{
    if (dynamic_cast<const Document*>(element.get())) return ElementPtr(std::shared_ptr<void>(), element.get());
    return element;
}

void UndoRedo::setValueOld(const Variant& v) { mValueOld = VornAppCore::cloneIfCloneable(v); }

void UndoRedo::setValueNew(const Variant& v) { mValueNew = VornAppCore::cloneIfCloneable(v); }

namespace { namespace VORN_UNITY_ID {

// Whether parent lists child among its children.
bool holds(const ElementPtr& parent, const ElementPtr& child)
{
    return parent && child && child->parentElement().get() == parent.get() &&
           parent->childElements()->hasObject(Variant(child));
}

// Whether child is out of the tree and may join parent without a cycle.
bool canJoin(const ElementPtr& parent, const ElementPtr& child)
{
    if (!parent || !child || parent->isSelfOrAncestor(child.get())) return false;
    auto current = child->parentElement();
    return !current || !current->childElements()->hasObject(Variant(child));
}

} }  // namespace

bool UndoRedo::canExecute() const
{
    const bool undo = equalsIgnoreCase(type, "Undo");
    auto child = Subject.as<Element>();
    if (equalsIgnoreCase(action, "move")) {
        const auto& from = undo ? LocationEnd : LocationStart;
        const auto& to = undo ? LocationStart : LocationEnd;
        return VORN_UNITY_ID::holds(from, child) && to && !to->isSelfOrAncestor(child.get());
    }
    if (equalsIgnoreCase(action, "remove")) return undo ? VORN_UNITY_ID::canJoin(LocationStart, child) : VORN_UNITY_ID::holds(LocationStart, child);
    if (equalsIgnoreCase(action, "add")) return undo ? VORN_UNITY_ID::holds(LocationEnd, child) : VORN_UNITY_ID::canJoin(LocationEnd, child);
    return true;
}

UndoRedoPtr UndoRedo::execute()
{
    const bool undo = equalsIgnoreCase(type, "Undo");
    if (!canExecute()) {
        // Replaying it would drop, duplicate or cycle an element: the step is refused whole.
        vorn::userNotifier().showMessage("Could not " + vorn::lowerAscii(type) + " \"" + action +
                                         "\": the elements it changed are no longer where it left them.");
        return nullptr;
    }
    auto child = Subject.as<Element>();
    if (equalsIgnoreCase(action, "Change Value")) {
        if (auto node = Subject.as<Node>()) {
            // The holder gets its own copy of a list: the step keeps the recorded one
            // unchanged for the next replay.
            node->value()->setData(VornAppCore::cloneIfCloneable(undo ? mValueOld : mValueNew));
        }
    } else if (equalsIgnoreCase(action, "move")) {
        auto from = undo ? LocationEnd : LocationStart;
        auto to = undo ? LocationStart : LocationEnd;
        from->removeChildElement(child, false);
        if (to->addChildElementPrimitiveSorted(child, undo ? IndexStart : IndexEnd)) {
            // Moved, not gone: what inherits it follows it still.
            connectStrongHandlersOf(child, true);
            if (isInheritableRole(child->attributeValueIfAny("role").toString()))
                noteInheritedMembersChanged(*to->moduleNode());
            // The editors of the new parent learn of the child as they do of any addition.
            to->informEditorsOfChange("addedElement", Variant(child), Variant(), Variant());
            if (auto doc = to->mainDocument()) {
                doc->markDirty(to, true);
                doc->invoke_elementAddedChild(to, child);
            }
        }
    } else if (equalsIgnoreCase(action, "remove")) {
        if (undo) LocationStart->addChildElement(child, false, IndexStart);
        else LocationStart->removeChildElement(child, false);
    } else if (equalsIgnoreCase(action, "add")) {
        if (undo) {
            handlersTakenBack = takeBackHandlersOf(child);
            LocationEnd->removeChildElement(child, false);
        } else {
            if (handlersTakenBack) putBackHandlers(*handlersTakenBack);
            handlersTakenBack.reset();
            LocationEnd->addChildElement(child, false, IndexEnd);
        }
    }

    if (equalsIgnoreCase(type, "Redo")) type = "Undo";
    else if (undo) type = "Redo";
    return std::static_pointer_cast<UndoRedo>(shared_from_this());
}

std::string nameInStepTitle(const ElementPtr& element)
{
    for (ElementPtr e = element; e; e = e->parentElement())
        if (std::string name = e->name(); !name.empty()) return name;
    return element ? element->type() : std::string();
}

std::string UndoRedo::title() const
{
    // Read as a sentence: "Undo Add greetTwice to AppDelegate", "Redo Move B from A to C",
    // "Undo Change Value of width". A part whose name is empty is left out.
    auto part = [](const char* word, const std::string& name) { return name.empty() ? "" : word + name; };
    std::string shownAction = action;
    if (!shownAction.empty()) shownAction[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shownAction[0])));
    std::string t = type + " " + shownAction;
    const bool childMoved = LocationStart || LocationEnd;
    if (auto attribute = Subject.as<Attribute>()) t += part(" of ", attribute->tag);
    else if (auto element = Subject.as<Element>()) t += part(childMoved ? " " : " of ", nameInStepTitle(element));
    t += part(" from ", nameInStepTitle(LocationStart));
    t += part(" to ", nameInStepTitle(LocationEnd));
    return t;
}

}  // namespace VornDocCore
