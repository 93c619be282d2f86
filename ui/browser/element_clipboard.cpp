#include "ui/browser/element_clipboard.h"

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/quiet_build.h"
#include "model/undo_group.h"
#include "ui/browser/element_removal.h"

using VornDocCore::Element;
using VornDocCore::ElementPtr;
using vorn::equalsIgnoreCase;

namespace vorn::elementClipboard {
namespace {

struct Held {
    // The element cut (out of its project), or the copy made when copied.
    ElementPtr element;
    // A cut element not pasted yet: the next paste moves it.
    bool waitingToMove = false;
};

Held& held()
{
    static Held clipboard;
    // What was copied from a project since closed went with it: nothing is left to paste.
    if (clipboard.element && !clipboard.element->mainDocument()) clipboard = {};
    return clipboard;
}

bool isAnyOf(const std::string& type, std::initializer_list<const char*> kinds)
{
    for (const char* kind : kinds)
        if (equalsIgnoreCase(type, kind)) return true;
    return false;
}

// Members live in classes and objects; classes and folders in the project, folders and
// classes.
bool isMember(const std::string& type)
{
    return isAnyOf(type, {"method", "classMethod", "event", "action", "property", "valueSetter", "methodCaller",
                          "object", "getter", "setter"});
}

}  // namespace

bool canHold(const ElementPtr& parent, const ElementPtr& child)
{
    if (!parent || !child || parent == child || parent->isSelfOrAncestor(child.get())) return false;
    if (isFrameworkElement(parent) || !standsInProject(parent) || parent->isInFileStore) return false;
    const std::string kind = child->type();
    const std::string into = parent->type();
    if (isMember(kind)) return isAnyOf(into, {"class", "object"});
    if (isAnyOf(kind, {"class", "folder"})) return isAnyOf(into, {"project", "folder", "class"});
    return false;
}

bool canCopy(const ElementPtr& element)
{
    if (!element || !removableElement(element) || !element->file.empty()) return false;
    const std::string kind = element->type();
    return isMember(kind) || isAnyOf(kind, {"class", "folder"});
}

bool canCut(const ElementPtr& element) { return canCopy(element); }

void copy(const ElementPtr& element)
{
    if (!canCopy(element)) return;
    const auto document = element->mainDocument();
    // The copy is made now, out of the tree and without undo steps: later edits of the
    // element change nothing of what was copied.
    VornDocCore::QuietBuild quiet(*document);
    held() = {element->cloneObject(true, document).as<Element>(), false};
}

bool cut(const ElementPtr& element)
{
    if (!canCut(element)) return false;
    held() = {element, true};
    element->parentElement()->removeChildElement(element, true);
    return true;
}

ElementPtr pasteTarget(const ElementPtr& picked)
{
    const ElementPtr element = held().element;
    if (!element || !picked) return nullptr;
    // An element of the copy's own kind picked takes the copy beside it, not inside it.
    const ElementPtr start = equalsIgnoreCase(picked->type(), element->type()) ? picked->parentElement() : picked;
    for (ElementPtr place = start; place; place = place->parentElement())
        if (canHold(place, element)) return place;
    return nullptr;
}

ElementPtr paste(const ElementPtr& picked)
{
    const ElementPtr target = pasteTarget(picked);
    if (!target) return nullptr;
    const auto document = target->mainDocument();
    if (!document) return nullptr;
    Held& clipboard = held();
    // A cut element moves once, into the same project; otherwise each paste is a copy.
    const bool moves = clipboard.waitingToMove && clipboard.element->mainDocument() == document &&
                       !standsInProject(clipboard.element);
    ElementPtr pasted = clipboard.element;
    if (!moves) {
        // The copy is made out of the tree: only its arrival is the user's edit.
        VornDocCore::QuietBuild quiet(*document);
        pasted = clipboard.element->cloneObject(true, document).as<Element>();
    }
    if (!pasted) return nullptr;
    clipboard.waitingToMove = false;
    return moveInto(target, pasted, "Paste");
}

ElementPtr moveInto(const ElementPtr& target, const ElementPtr& element, const std::string& action)
{
    const auto document = target ? target->mainDocument() : nullptr;
    if (!document || !element) return nullptr;
    const bool moduleWide = isAnyOf(element->type(), {"class", "folder"});
    {
        // The new name and the arrival are one step: Undo gives the element back where it
        // was under the name it had there.
        VornDocCore::UndoGroup step(document, action, element);
        const std::string name = target->getUnusedName(element->name(), moduleWide, 0);
        if (name != element->name()) element->setName(name);
        target->addChildElement(element, true);
    }
    // The element is picked where it landed; a member on the page of its new class, its
    // row picked there, so the title, the inspector and the page name the same member.
    document->invoke_selectElement(element, !moduleWide, -1);
    return element;
}

void clear() { held() = {}; }

}  // namespace vorn::elementClipboard
