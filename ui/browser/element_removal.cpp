#include "ui/browser/element_removal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/framework_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "model/document.h"
#include "model/data_holder.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "ui/platform/dialogs.h"

using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::equalsIgnoreCase;

namespace vorn {

bool standsInProject(const ElementPtr& element)
{
    if (!element) return false;
    const std::shared_ptr<Document> document = element->mainDocument();
    if (!document) return false;
    ElementPtr child = element;
    for (ElementPtr up = element->parentElement(); up; child = up, up = up->parentElement()) {
        if (!up->childElements()->hasObject(Variant(child))) return false;
        if (std::dynamic_pointer_cast<Document>(up)) return up == document;
    }
    return false;
}

ElementPtr nearestInProject(ElementPtr element)
{
    while (element && !standsInProject(element)) element = element->parentElement();
    return element;
}

bool isFrameworkElement(const ElementPtr& element)
{
    const std::shared_ptr<Document> document = element ? element->mainDocument() : nullptr;
    return document && VornDocCore::frameworks && VornDocCore::frameworks->hasObject(Variant(document));
}

bool removableElement(const ElementPtr& element)
{
    if (!element) return false;
    const ElementPtr parent = element->parentElement();
    // The project root stays: without it the next save would write an empty project.
    if (!parent || std::dynamic_pointer_cast<Document>(parent)) return false;
    const std::shared_ptr<Document> document = element->mainDocument();
    if (!document) return false;
    if (isFrameworkElement(element)) return false;
    // An element already taken out (or inside a subtree taken out) keeps its parent link;
    // removing it again would leave an undo step that puts it back twice.
    return standsInProject(element);
}

namespace {

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether text names name as a whole word.
bool namesWord(std::string_view text, const std::string& name)
{
    if (name.empty()) return false;
    for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || !isNameByte(text[at - 1])) && (end >= text.size() || !isNameByte(text[end]))) return true;
    }
    return false;
}

bool isA(const ElementPtr& e, const char* type) { return equalsIgnoreCase(e->type(), type); }

// The member a text value belongs to: its nearest holder that is not a plain value (a
// method's "code", "paramaters" or "returnType", a property's "value").
ElementPtr memberOf(ElementPtr e)
{
    for (ElementPtr up = e->parentElement(); up; e = up, up = up->parentElement())
        if (!isA(up, "") && !isA(up, "argument")) return up;
    return e;
}

std::string ownerPart(const ElementPtr& member)
{
    const ElementPtr owner = member->parentElement();
    if (!owner || std::dynamic_pointer_cast<Document>(owner) || !owner->parentElement() ||
        std::dynamic_pointer_cast<Document>(owner->parentElement()))
        return {};
    return " in '" + owner->name() + "'";
}

// Whether one of e's superclass links names cls, resolved or by its name.
bool hasSuperclass(const ElementPtr& e, const ElementPtr& cls)
{
    auto links = e->listForReading("supers");
    std::vector<std::shared_ptr<VornDocCore::superClassAssociation>> all;
    for (std::int32_t i = 0; i < links->count(); ++i)
        if (auto link = links->item(i).as<VornDocCore::superClassAssociation>()) all.push_back(link);
    if (auto base = e->superClassBaseNode()) all.push_back(base);
    for (const auto& link : all) {
        if (link->resolve() == cls) return true;
        if (link->value.isText() && equalsIgnoreCase(link->value.text(), cls->name())) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> usersOfClass(const ElementPtr& cls)
{
    std::vector<std::string> users;
    if (!cls || !isA(cls, "class")) return users;
    const std::shared_ptr<Document> document = cls->mainDocument();
    const ElementPtr root = document ? document->root() : nullptr;
    if (!root) return users;
    const std::string name = cls->name();
    auto add = [&](std::string text) {
        if (std::find(users.begin(), users.end(), text) == users.end()) users.push_back(std::move(text));
    };
    // A work-list: a project's tree may be as deep as its user made it.
    std::vector<ElementPtr> work{root};
    while (!work.empty()) {
        const ElementPtr e = work.back();
        work.pop_back();
        // What the class holds goes with it.
        if (!e || e == cls) continue;
        if (isA(e, "class") || isA(e, "object") || isA(e, "property") || isA(e, "classProperty")) {
            if (hasSuperclass(e, cls)) {
                if (isA(e, "class")) add("the subclass '" + e->name() + "'");
                else if (isA(e, "object")) add("the object '" + e->name() + "'" + ownerPart(e));
                else add("the property '" + e->name() + "'" + ownerPart(e) + ", typed with it");
            }
        } else if (const Variant value = e->value()->data(); value.isText() && namesWord(value.text(), name)) {
            const ElementPtr member = memberOf(e);
            add("the code of '" + member->name() + "'" + ownerPart(member));
        }
        // Counted first: children still in the store are read then, as a listing reads them.
        for (std::int32_t i = 0, n = e->childElementCount(); i < n; ++i)
            if (ElementPtr child = e->childElement(i)) work.push_back(child);
    }
    return users;
}

bool askAndRemoveElement(QWidget* window, const ElementPtr& element)
{
    if (!removableElement(element)) return false;
    Dialogs::Question question;
    question.message = "Are you sure you want to delete the Element '" + element->name() + "'?";
    question.detail = "It is taken out of the project with everything it holds. Edit > Undo puts it back.";
    if (const std::vector<std::string> users = usersOfClass(element); !users.empty()) {
        // Named before the user answers: these break at the next Run once it is gone.
        constexpr std::size_t shown = 8;
        std::string list;
        for (std::size_t i = 0; i < users.size() && i < shown; ++i) list += "\n- " + users[i];
        if (users.size() > shown) list += "\n- and " + std::to_string(users.size() - shown) + " more";
        question.message = "The class '" + element->name() + "' is used elsewhere in the project. Delete it anyway?";
        question.detail = "It is used by:" + list +
                          "\nThese no longer build once it is gone. Edit > Undo puts it back.";
    }
    question.buttons = {"Delete", "Cancel"};
    question.defaultButton = 1;
    question.cancelButton = 1;
    if (dialogs().ask(window, question) != 0) return false;
    // The dialog ran the event loop: the element may have left meanwhile.
    if (!removableElement(element)) return false;
    element->parentElement()->removeChildElement(element, true);
    return true;
}

}  // namespace vorn
