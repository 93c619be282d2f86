// The module index: the members of a module (its children and those of its transparent
// children), entered as they are placed or swept in when first asked for, and the grid
// that finds them by type and name.

#include "model/element.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "model/collection_grid.h"
#include "model/document.h"
#include "model/element_parts.h"
#include "model/inheritance.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;
using vorn::NilObjectException;

CollectionGrid& Element::moduleElementGrid()
{
    indexStoredMembers();
    Rare& r = rare();
    if (!r.moduleElementGrid) {
        // Made now rather than kept from the start: the thousands of handlers a first
        // synchronisation gives a big project's classes are entered only in the grids
        // of modules whose members are looked up by name.
        r.moduleElementGrid = std::make_unique<CollectionGrid>(arena());
        if (const VornArrayPtr members = r.moduleChilds) {
            // A member that reading a key brings in enters the grid as it comes.
            const std::int32_t n = members->count();
            for (std::int32_t i = 0; i < n; ++i)
                if (auto member = members->item(i).as<Element>()) enterInModuleGrid(*r.moduleElementGrid, member);
        }
    }
    return *r.moduleElementGrid;
}

std::pair<std::string, std::string> Element::moduleGridKeysOf(Element& member)
{
    member.loadAttributes();
    auto keyText = [&member](const char* key) {
        const Variant* v = member.presentAttributeValue(key);
        return v ? v->toString() : std::string();
    };
    return {keyText("type"), keyText("name")};
}

void Element::enterInModuleGrid(CollectionGrid& grid, const ElementPtr& member)
{
    const auto [type, name] = moduleGridKeysOf(*member);
    grid.addToCategoryANameWithValue(type, name, Variant(member));
}

VornArrayPtr Element::moduleChilds()
{
    indexStoredMembers();
    Rare& r = rare();
    // In the document's memory, as the children are: a class holds one entry for each
    // member it inherits.
    if (!r.moduleChilds) r.moduleChilds = makeInArena<VornArray>(arena(), arena());
    return r.moduleChilds;
}

void Element::addModuleChild(const ElementPtr& member, bool quiet)
{
    if (!member) throw NilObjectException("Element.addModuleChild");
    if (!quiet) {
        // Subclasses and handlers get their handler elements before the member is indexed.
        if (VornArrayPtr subs = rare_ ? rare_->subClassNodes : nullptr) {
            const std::int32_t n = subs->count();
            for (std::int32_t i = 0; i < n; ++i)
                if (auto sub = subs->item(i).as<Element>()) sub->inheritanceHandle(member, "strong");
        }
        if (VornArrayPtr handlers = rare_ ? rare_->handlerNodes : nullptr) {
            const std::int32_t n = handlers->count();
            for (std::int32_t i = 0; i < n; ++i)
                if (auto handler = handlers->item(i).as<Element>()) handler->inheritanceHandle(member, "strong");
        }
    }
    const std::string role = member->role();
    if (role.empty() && !equalsIgnoreCase(member->type(), "class")) indicateNewSyncNeeded();
    else if (!quiet && isInheritableRole(role)) noteInheritedMembersChanged(*this);
    addModuleChildPrimitive(member);
}

void Element::addModuleChildPrimitive(const ElementPtr& member)
{
    if (!member) throw NilObjectException("Element.addModuleChildPrimitive");
    if (member->unindexedMember_) {
        // Registered now, so the sweep below must not enter it a second time.
        member->unindexedMember_ = false;
        if (auto doc = member->mainDocument()) --doc->unindexedMembers_;
    }
    // Indexing makes a member's "type" and "name" (empty until they are set), which
    // is why stores write those two first.
    if (member->mainDocument()) {
        member->type();
        member->name();
    }
    moduleChilds()->append(Variant(member));
    if (CollectionGrid* grid = moduleGridIfMade()) enterInModuleGrid(*grid, member);
}

void Element::removeModuleChild(const ElementPtr& member)
{
    if (!member) throw NilObjectException("Element.removeModuleChild");
    if (isInheritableRole(member->attributeValueIfAny("role").toString())) noteInheritedMembersChanged(*this);
    if (member->unindexedMember_) {
        // Never entered: leaving is only not being entered later.
        member->unindexedMember_ = false;
        if (auto doc = member->mainDocument()) --doc->unindexedMembers_;
        return;
    }
    moduleChilds()->removeObject(Variant(member));
    if (CollectionGrid* grid = moduleGridIfMade()) {
        const auto [type, name] = moduleGridKeysOf(*member);
        grid->removeFromCategoryANameWithValue(type, name, Variant(member));
    }
}

bool Element::mayHoldUnindexedMembers(const Document& document) const
{
    // A sweep in the present round saw every placement made so far.
    return document.unindexedMembers_ > 0 && (rare_ ? rare_->moduleSweepRound : 0) != document.placementRound_;
}

void Element::indexStoredMembers()
{
    const DocumentPtr doc = mainDocument();
    if (!doc || !mayHoldUnindexedMembers(*doc)) return;
    // Nothing waits in an element without children, nor in a transparent element
    // with a parent, which lends its children to the module above.
    const bool hasChildren = childElements_ && childElements_->count() > 0;
    if (hasChildren && (!isTransparent() || !parentElement())) {
        // The members of this module are its children and, at any depth, the children
        // of transparent children. A reader placed each child after everything below
        // it, so they are entered in that order: what lies inside a transparent child
        // comes before the child itself.
        std::vector<ElementPtr> waiting;
        struct Step {
            Element* element;
            std::int32_t next;
        };
        std::vector<Step> path{{this, 0}};
        std::vector<ElementPtr> hold;
        while (!path.empty() && path.size() < static_cast<std::size_t>(element_parts::kMaxDepth)) {
            Step& step = path.back();
            const VornArray* children = step.element->childElements_.get();
            if (!children || step.next >= children->count()) {
                if (path.size() > 1) {
                    Element* done = step.element;
                    path.pop_back();
                    if (done->unindexedMember_) waiting.push_back(hold.back());
                    hold.pop_back();
                } else {
                    path.pop_back();
                }
                continue;
            }
            const Variant& item = *(children->begin() + step.next++);
            if (!item.isObject()) continue;
            auto* raw = dynamic_cast<Element*>(item.object().get());
            if (!raw) continue;
            const bool inner = raw->childElements_ && raw->childElements_->count() > 0 && raw->isTransparent();
            if (!inner && !raw->unindexedMember_) continue;
            auto child = std::static_pointer_cast<Element>(item.object());
            if (inner) {
                hold.push_back(child);
                path.push_back({child.get(), 0});
            } else if (child->unindexedMember_) {
                waiting.push_back(std::move(child));
            }
        }
        if (!waiting.empty()) {
            Rare& r = rare();
            if (!r.moduleChilds) r.moduleChilds = makeInArena<VornArray>(arena(), arena());
            for (const auto& member : waiting) {
                if (!member->unindexedMember_) continue;
                member->unindexedMember_ = false;
                --doc->unindexedMembers_;
                member->loadAttributes();
                r.moduleChilds->append(Variant(member));
                if (r.moduleElementGrid) enterInModuleGrid(*r.moduleElementGrid, member);
            }
        }
    }
    rare().moduleSweepRound = doc->placementRound_;
    doc->sweptSincePlacement_ = true;
}

void Element::loadModuleChilds()
{
    loadElements();
    if (elementsModuleLoaded) return;
    // Down the subtree on a work-list rather than the call stack: each element loads
    // its children, as they are when it does, before any of theirs is asked, and is
    // marked once everything below it is loaded.
    struct Open {
        ElementPtr held;
        Element* element;
        std::int32_t count;
        std::int32_t next = 0;
    };
    std::vector<Open> stack{{nullptr, this, childElementCount()}};
    while (!stack.empty()) {
        Open& at = stack.back();
        if (at.next < at.count) {
            auto child = at.element->childElement(at.next++);
            if (!child) continue;
            child->loadElements();
            if (child->elementsModuleLoaded) continue;
            Element* next = child.get();
            const std::int32_t count = next->childElementCount();
            stack.push_back({std::move(child), next, count});
            continue;
        }
        at.element->elementsModuleLoaded = true;
        stack.pop_back();
    }
}

std::int32_t Element::moduleChildCount()
{
    loadModuleChilds();
    indexStoredMembers();
    // Counting makes no list: a member that has no members of its own is asked by
    // every handler made of it, and keeps nothing for being asked.
    const VornArray* members = rare_ ? rare_->moduleChilds.get() : nullptr;
    return members ? members->count() : 0;
}

ElementPtr Element::moduleChild(std::int32_t index)
{
    indexStoredMembers();
    if (!rare_ || !rare_->moduleChilds) return nullptr;
    return rare_->moduleChilds->item(index).as<Element>();
}

}  // namespace VornDocCore
