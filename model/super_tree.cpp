#include "model/super_tree.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/inheritance.h"
#include "model/element_array.h"
#include "model/super_link_names.h"
#include "model/target_acceptance.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;

namespace {

// Other sources of the model have helpers named as selfOf and holds: these two stay in a
// namespace of this source's own, where a batch of the unity build cannot meet them.
namespace VORN_UNITY_ID {
ElementPtr selfOf(const Element& e) { return std::static_pointer_cast<Element>(e.selfAsWeakRef().lock()); }
}  // namespace VORN_UNITY_ID

superClassAssociationPtr linkFor(const Variant& value)
{
    if (auto link = value.as<superClassAssociation>()) return link;
    auto link = std::make_shared<superClassAssociation>();
    link->powerManner = "strong";
    link->value = value;
    return link;
}

// Whether the element holds the attribute, its stored attributes read first. The
// walks ask this before reading a link list, so that walking a class does not
// leave empty link lists behind in it.
namespace VORN_UNITY_ID {
bool holds(Element& e, const AttributeName* key)
{
    e.loadAttributes();
    return e.attributeValueInMemory(key) != nullptr;
}
}  // namespace VORN_UNITY_ID

// The names of the link attributes, asked of every class a walk meets: interned once.
const AttributeName* superBaseKey()
{
    static const AttributeName* const key = internAttributeName("superBase");
    return key;
}

const AttributeName* supersKey()
{
    static const AttributeName* const key = internAttributeName("supers");
    return key;
}

bool qualifies(const superClassAssociation& link, const std::string& strength)
{
    return strength.empty() || equalsIgnoreCase(link.powerManner, strength);
}

// The links of an element in walk order: the base link, then "supers".
std::vector<superClassAssociationPtr> ownLinks(Element& e)
{
    std::vector<superClassAssociationPtr> links;
    if (VORN_UNITY_ID::holds(e, superBaseKey()))
        if (auto base = e.superClassBaseNode()) links.push_back(base);
    if (VORN_UNITY_ID::holds(e, supersKey())) {
        auto list = e.listForReading("supers");
        const std::int32_t n = list->count();
        for (std::int32_t i = 0; i < n; ++i)
            if (auto link = list->item(i).as<superClassAssociation>()) links.push_back(link);
    }
    return links;
}

// Whether target lies anywhere above from, through links of every manner.
bool reaches(const ElementPtr& from, const Element* target)
{
    std::unordered_set<const Element*> seen{from.get()};
    std::vector<ElementPtr> pending{from};
    while (!pending.empty()) {
        ElementPtr e = std::move(pending.back());
        pending.pop_back();
        for (const auto& link : ownLinks(*e)) {
            ElementPtr s = link->resolve();
            if (!s) continue;
            if (s.get() == target) return true;
            if (seen.insert(s.get()).second) pending.push_back(s);
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- links

void Element::addSuperClass(const Variant& value, bool asBase)
{
    auto self = VORN_UNITY_ID::selfOf(*this);
    auto link = linkFor(value);
    link->controllingClass = self;
    ElementPtr super = link->resolve();
    // A class is never its own superclass, directly or through a chain.
    if (super && (super == self || reaches(super, this))) return;

    const bool deep = inheritsClass(super, link->powerManner, false);
    const bool direct = inheritsClass(super, link->powerManner, true);
    if (!direct) {
        if (asBase) {
            setAttributeValue("superBase", Variant(link));
        } else {
            // The list changes in place: an edit without an undo step.
            supersForEditing()->append(Variant(link));
            superTreesChanged();
            if (auto doc = mainDocument()) doc->noteEditWithoutUndoStep();
        }
    }
    if (equalsIgnoreCase(link->powerManner, "strong") && !deep && super) {
        super->addSubClassNode(self);
        super->propagateMembersToElement(self, link->powerManner);
    }
}

void Element::setSuperClassBaseNode(const Variant& value) { addSuperClass(value, true); }

void Element::removeSuperClass(const Variant& value)
{
    // Links compare by manner, value and architecture, so an equal link made anew
    // takes out the stored one.
    auto list = storedList("supers");
    if (!list) return;
    const std::int32_t before = list->count();
    list->removeObject(Variant(linkFor(value)));
    superTreesChanged();
    if (list->count() != before)
        if (auto doc = mainDocument()) doc->noteEditWithoutUndoStep();
}

std::string Element::superClassBaseNodeID()
{
    if (auto base = superClassBaseNode())
        if (auto s = base->resolve()) return s->id();
    return {};
}

namespace {

// Whether a value in memory is a superclass link by name, or a list holding one.
bool namesALink(const Variant* v)
{
    if (!v) return false;
    if (auto link = v->as<superClassAssociation>()) return link->value.isText();
    if (auto list = v->as<VornArray>())
        for (const Variant& item : *list)
            if (auto link = item.as<superClassAssociation>(); link && link->value.isText()) return true;
    return false;
}

bool holdsALinkByName(const Element& e)
{
    // Asked of every element after a read: the two names are interned once.
    static const AttributeName* const superBase = internAttributeName("superBase");
    static const AttributeName* const supers = internAttributeName("supers");
    return namesALink(e.attributeValueInMemory(superBase)) || namesALink(e.attributeValueInMemory(supers));
}

}  // namespace

namespace {

// The links by name an element holds in memory (its base link first), each told
// which class owns it.
std::vector<superClassAssociationPtr> linksByName(Element& e)
{
    std::vector<superClassAssociationPtr> links;
    auto self = VORN_UNITY_ID::selfOf(e);
    auto take = [&](const Variant& v) {
        if (auto link = v.as<superClassAssociation>(); link && link->value.isText()) {
            link->controllingClass = self;
            links.push_back(std::move(link));
        }
    };
    if (VORN_UNITY_ID::holds(e, superBaseKey()))
        if (const Variant* base = e.attributeValueInMemory("superBase")) take(*base);
    if (VORN_UNITY_ID::holds(e, supersKey()))
        if (const Variant* list = e.attributeValueInMemory("supers"))
            if (auto items = list->as<VornArray>())
                for (const Variant& item : *items) take(item);
    return links;
}

std::string linkPart(const superClassAssociation& link, const Element& owner)
{
    return "the superclass link \"" + std::string(link.value.text()) + "\" of the element " + owner.tag;
}

// Takes the links of cut out of e, as maintenance: the base link is emptied, so that
// every store writes it so, and "supers" keeps the others in their order.
void takeOut(Element& e, const std::unordered_set<const superClassAssociation*>& cut)
{
    Document::Quiet quiet(e.mainDocument());
    if (const Variant* base = e.attributeValueInMemory("superBase"))
        if (cut.count(base->as<superClassAssociation>().get())) e.setAttributeValuePrimitive("superBase", Variant(""));
    if (const Variant* list = e.attributeValueInMemory("supers"))
        if (auto links = list->as<VornArray>()) {
            auto kept = std::make_shared<ElementArray>();
            for (const Variant& item : *links)
                if (!cut.count(item.as<superClassAssociation>().get())) kept->append(item);
            if (kept->count() != links->count()) e.setAttributeValuePrimitive("supers", Variant(kept));
        }
}

}  // namespace

namespace {
// A link by a member path that finds nothing, though the project holds what it names
// out of its lookup's reach (left out by the active target, or held only by a
// subclass), names something missing where it looks: it is named, and kept as it is,
// whether or not its lookup met itself on the way. True when it was named.
bool nameIfOutOfReach(LinksOutOfReach* reach, const superClassAssociation& link, const Element& owner,
                      std::vector<std::string>& named)
{
    if (!reach || !link.value.isText() || link.value.text().find('.') == std::string_view::npos ||
        !reach->namesSomethingLeftOut(link))
        return false;
    named.push_back(linkPart(link, owner) +
                    " finds nothing: what it names is left out by the active target or held only by a subclass; it "
                    "was kept as it is");
    return true;
}

// A link by name to judge, and the class that holds it.
struct Judged {
    Element* owner;
    superClassAssociationPtr link;
};

// The one verdict on loops, whatever their shape or length and in whatever order the
// links come: every link whose lookup leads back through itself and comes first on its
// loop is taken out and named as damage; the links that led back without being first are
// judged again once those are out, round after round, until none leads back. A link
// kept is no damage: it is named only when what it names lies out of its lookup's reach.
// With onePass, the links of a round share one resolution pass; otherwise each is begun
// with none under way.
std::vector<std::string> judgeLinks(std::vector<Judged> pending, LinksOutOfReach* reach, bool onePass,
                                    std::vector<std::string>& keptButNamed)
{
    std::vector<std::string> problems;
    while (!pending.empty()) {
        std::unordered_map<Element*, std::unordered_set<const superClassAssociation*>> out;
        std::vector<Judged> doubtful;
        {
            std::optional<SuperClassResolutionPass> pass;
            if (onePass) pass.emplace();
            for (Judged& j : pending) {
                const bool found = j.link->resolve() != nullptr;
                if (j.link->firstOnItsLoop()) {
                    // What the project holds out of the lookup's reach is not a loop.
                    if (nameIfOutOfReach(reach, *j.link, *j.owner, keptButNamed)) continue;
                    out[j.owner].insert(j.link.get());
                    problems.push_back(linkPart(*j.link, *j.owner) + " leads back to itself");
                } else if (j.link->leadsBackToItself()) {
                    doubtful.push_back(std::move(j));
                } else if (!found) {
                    nameIfOutOfReach(reach, *j.link, *j.owner, keptButNamed);
                }
            }
        }
        // A round that takes nothing out leaves the loops it met as they are: the links
        // still leading back lie on loops whose first link is not among those judged.
        if (out.empty()) break;
        for (auto& [owner, links] : out) takeOut(*owner, links);
        pending = std::move(doubtful);
    }
    return problems;
}

}  // namespace

std::vector<std::string> Element::cutSuperclassLoops(std::vector<std::string>* keptButNamed)
{
    // Only links by name are resolved through member paths.
    if (!holdsALinkByName(*this)) return {};
    // Each link is judged by a resolution of its own, begun with none under way, and
    // all before any is taken out: the verdict is the project's, not the order's.
    std::vector<Judged> pending;
    for (superClassAssociationPtr& link : linksByName(*this)) pending.push_back({this, std::move(link)});
    std::vector<std::string> named;
    const DocumentPtr document = mainDocument();
    std::optional<LinksOutOfReach> reach;
    if (document) reach.emplace(*document);
    std::vector<std::string> cut = judgeLinks(std::move(pending), reach ? &*reach : nullptr, false, named);
    if (keptButNamed)
        for (std::string& what : named) keptButNamed->push_back(std::move(what));
    return cut;
}

namespace {

// Cuts the loops of the links by name that the elements given hold, in their order.
std::vector<std::string> cutLoopsOf(Document& document, const std::vector<ElementPtr>& linked,
                                    std::vector<std::string>& keptButNamed)
{
    std::vector<Judged> pending;
    for (const ElementPtr& e : linked)
        for (superClassAssociationPtr& link : linksByName(*e)) pending.push_back({e.get(), std::move(link)});
    LinksOutOfReach reach(document);
    // One pass for all: an answer that met no loop is found once and shared, so a link
    // that many others lead through is resolved once.
    return judgeLinks(std::move(pending), &reach, true, keptButNamed);
}

}  // namespace

std::vector<std::string> cutSuperclassLoopsAfterReading(Document& document, std::vector<std::string>& keptButNamed)
{
    // The elements holding a link by name are found without loading or making anything.
    std::vector<ElementPtr> linked;
    // Most elements hold no link: each is looked at where the registry keeps it, and
    // only one that holds a link is shared.
    document.elementsByID->forEach([&](std::string_view, const ElementPtr& e) {
        if (holdsALinkByName(*e) && e->mainDocument()) linked.push_back(e);
    });
    return cutLoopsOf(document, linked, keptButNamed);
}

std::vector<std::string> cutSuperclassLoopsAfterReading(Document& document, const std::vector<ElementPtr>& mayHoldLinks,
                                                        std::vector<std::string>& keptButNamed)
{
    // Each is taken where the registry holds it under its id, and in the registry's
    // order (that of its places), so that the damage is named as a look at the whole
    // registry names it.
    std::vector<std::pair<const ElementPtr*, ElementPtr>> linked;
    for (const ElementPtr& e : mayHoldLinks) {
        const ElementPtr* entry = e ? document.elementsByID->find(e->tag) : nullptr;
        if (entry && entry->get() == e.get() && holdsALinkByName(*e) && e->mainDocument())
            linked.emplace_back(entry, e);
    }
    std::sort(linked.begin(), linked.end(), [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    linked.erase(std::unique(linked.begin(), linked.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 linked.end());
    std::vector<ElementPtr> inOrder;
    inOrder.reserve(linked.size());
    for (auto& [entry, e] : linked) inOrder.push_back(std::move(e));
    return cutLoopsOf(document, inOrder, keptButNamed);
}

void Element::addSuperPrototype(const ElementPtr& prototype, bool skipListing)
{
    if (!prototype) throw vorn::NilObjectException("Element.addSuperPrototype");
    // Prototype chains that close on themselves: copies are made level by level, so
    // a prototype that lies above this element (or is the element) would copy
    // itself into its own copies without end; such a prototype is refused.
    auto self = VORN_UNITY_ID::selfOf(*this);
    if (isSelfOrAncestor(prototype.get())) return;
    // So is a prototype that an element above this one already takes: this element
    // is then a copy that the prototype's own chain would copy again.
    const AttributeName* const prototypesKey = internAttributeName("superPrototypeNodes");
    for (ElementPtr e = parentElement(); e; e = e->parentElement())
        if (VORN_UNITY_ID::holds(*e, prototypesKey) &&
            e->listForReading("superPrototypeNodes")->hasObject(Variant(prototype)))
            return;
    auto list = superPrototypeNodesForEditing();
    if (list->hasObject(Variant(prototype))) return;
    if (!skipListing) {
        list->append(Variant(prototype));
        prototype->subPrototypeNodes()->append(Variant(self));
    }
    auto doc = mainDocument();
    if (!doc) throw vorn::NilObjectException("Element.addSuperPrototype (the element belongs to no document)");
    const std::int32_t n = prototype->childElementCount();
    auto wanted = std::make_shared<vorn::Dictionary>();
    for (std::int32_t i = 0; i < n; ++i) {
        auto c = prototype->childElement(i);
        if (!c) throw vorn::NilObjectException("Element.addSuperPrototype (a prototype child is missing)");
        if (!equalsIgnoreCase(c->prototypeRole(), "inheritable-copy") || c->prototypeEcho()) continue;
        wanted->setValue(Variant("name"), Variant(c->name()));
        wanted->setValue(Variant("prototypeEcho"), Variant(true));
        ElementPtr copy = childByAttributes(wanted);
        if (!copy) {
            copy = doc->newElement();
            copy->setPrototypeEcho(true);
            copy->setName(c->name());
            addChildElement(copy, true);
        }
        auto prototypesOfChild = c->listForReading("superPrototypeNodes");
        const std::int32_t m = prototypesOfChild->count();
        for (std::int32_t j = 0; j < m; ++j)
            if (auto p = prototypesOfChild->item(j).as<Element>()) copy->addSuperPrototype(p, false);
    }
}

void Element::removeSuperPrototype(const ElementPtr& prototype)
{
    if (!prototype) return;
    auto list = storedList("superPrototypeNodes");
    if (!list || !list->hasObject(Variant(prototype))) return;
    list->removeObject(Variant(prototype));
    if (prototype->hasSubPrototypeNodes()) prototype->subPrototypeNodes()->removeObject(Variant(VORN_UNITY_ID::selfOf(*this)));
}

// ---------------------------------------------------------------- queries

// The links already in a super tree, found by what makes two links equal (manner,
// value and architecture, letter case aside), so that a link met again is one look-up
// however long the tree is. Named outside this source's anonymous namespace: the
// summaries' memo keeps a table of them.
struct SameLink {
    std::size_t operator()(const superClassAssociation* link) const
    {
        // A value that is itself a link compares by its contents: such values share a hash.
        const std::size_t value = link->value.as<superClassAssociation>() ? 0 : link->value.hash();
        return vorn::hashIgnoreCase(link->powerManner) ^ (value * 31) ^ (vorn::hashIgnoreCase(link->arch) * 131);
    }
    bool operator()(const superClassAssociation* a, const superClassAssociation* b) const { return a->equals(*b); }
};

namespace {

class LinksInTree {
public:
    explicit LinksInTree(VornArray& list) : list_(list)
    {
        for (const Variant& item : list)
            if (auto link = item.as<superClassAssociation>()) held_.insert(link.get());
    }
    // Appends the link unless an equal one is in the tree; true when one was.
    bool holdsOrAdds(const superClassAssociationPtr& link)
    {
        if (!held_.insert(link.get()).second) return true;
        list_.append(Variant(link));
        return false;
    }

private:
    VornArray& list_;
    std::unordered_set<const superClassAssociation*, SameLink, SameLink> held_;
};

}  // namespace

void Element::superTreeBuild(VornArray& list, const std::string& strength, const ElementPtr& /*target*/)
{
    // Depth first, without recursion: each frame is a class and how far its links
    // have been walked (-1: the base link is next).
    struct Frame {
        ElementPtr element;
        std::int32_t next;
        VornArrayPtr supers;
        std::int32_t count;
    };
    LinksInTree tree(list);
    std::vector<Frame> stack;
    stack.push_back({VORN_UNITY_ID::selfOf(*this), -1, nullptr, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        Element& e = *f.element;
        if (f.next == -1) {
            f.next = 0;
            if (VORN_UNITY_ID::holds(e, supersKey())) {
                f.supers = e.listForReading("supers");
                f.count = f.supers->count();
            }
            if (VORN_UNITY_ID::holds(e, superBaseKey()))
                if (auto base = e.superClassBaseNode(); base && qualifies(*base, strength))
                    if (!tree.holdsOrAdds(base)) {
                        base->controllingClass = f.element;
                        if (auto s = base->resolve()) {
                            stack.push_back({s, -1, nullptr, 0});
                            continue;
                        }
                    }
            continue;
        }
        if (f.next >= f.count) {
            stack.pop_back();
            continue;
        }
        auto link = f.supers->item(f.next++).as<superClassAssociation>();
        if (!link) continue;
        link->controllingClass = f.element;
        if (!qualifies(*link, strength)) continue;
        auto s = link->resolve();
        if (s && !tree.holdsOrAdds(link)) stack.push_back({s, -1, nullptr, 0});
    }
}

// ---------------------------------------------------------------- summaries

namespace {

thread_local std::shared_ptr<SuperTreeMemo> standingMemo;

bool isWeakLink(const superClassAssociation& link) { return equalsIgnoreCase(link.powerManner, "weak"); }

// A link met by a summary was followed now; a strong one by name enters its class
// among the subclasses of the class it finds, as reading does for the names it finds.
void noteFollowed(superClassAssociation& link, const ElementPtr& super)
{
    link.lastSync = std::chrono::system_clock::now();
    if (super && link.value.isText()) registerAsSubclassOf(link, super);
}

}  // namespace

namespace {

// The first of a class's links as superTreeBuild takes them (the base link, then those
// in "supers"), and how many it holds, counted up to two.
struct FirstLink {
    superClassAssociationPtr link;
    std::int32_t count = 0;
    // The one link is the base link.
    bool baseOnly = false;
};

FirstLink firstLinkOf(Element& e)
{
    FirstLink first;
    if (VORN_UNITY_ID::holds(e, superBaseKey()))
        if (auto base = e.superClassBaseNode()) {
            first.link = std::move(base);
            first.count = 1;
            first.baseOnly = true;
        }
    if (VORN_UNITY_ID::holds(e, supersKey())) {
        auto list = e.listForReading("supers");
        for (std::int32_t i = 0, n = list->count(); i < n && first.count < 2; ++i)
            if (auto item = list->item(i).as<superClassAssociation>()) {
                if (!first.link) first.link = std::move(item);
                ++first.count;
                first.baseOnly = false;
            }
    }
    return first;
}

}  // namespace

struct SuperTreeMemo::LinkCount {
    // Each link met, with the count of the links equal to it: comparing links is dear,
    // so a link met again finds its count by its address.
    std::unordered_map<const superClassAssociation*, const std::int32_t*> met;
    std::unordered_map<const superClassAssociation*, std::int32_t, SameLink, SameLink> alike;
    std::vector<superClassAssociationPtr> kept;
};

bool SuperTreeMemo::onlyOneLike(const superClassAssociationPtr& link)
{
    if (!counts_) counts_ = std::make_shared<LinkCount>();
    auto [at, first] = counts_->met.try_emplace(link.get(), nullptr);
    if (first) {
        counts_->kept.push_back(link);
        std::int32_t& count = counts_->alike[link.get()];
        ++count;
        at->second = &count;
    }
    return *at->second == 1;
}

bool SuperTreeMemo::handsOn(Element& super)
{
    if (auto known = handsOn_.find(&super); known != handsOn_.end()) return known->second;
    // Asked first, then kept: asking reads the class's members, and making its inherited
    // ones may ask for summaries again.
    const bool any = handsOnAnyMember(super);
    handsOn_.emplace(&super, any);
    return any;
}

std::int32_t SuperTreeMemo::supplierBefore(const superClassAssociationPtr& link, const ElementPtr& super,
                                           std::int32_t next)
{
    if (!handsOn(*super)) return next;
    suppliers_.push_back({{link, super}, next});
    return static_cast<std::int32_t>(suppliers_.size()) - 1;
}

SuperTreeSummary SuperTreeMemo::walked(Element& e)
{
    VornArray list;
    e.superTreeBuild(list, "", nullptr);
    SuperTreeSummary summary;
    summary.keep_ = VORN_UNITY_ID::selfOf(e);
    summary.links = list.count();
    std::vector<SuperTreeSummary::Supplier> found;
    for (const Variant& v : list) {
        auto link = v.as<superClassAssociation>();
        if (!link) continue;
        summary.anyWeak = summary.anyWeak || isWeakLink(*link);
        ElementPtr s = link->resolve();
        noteFollowed(*link, s);
        if (!s) continue;
        if (!summary.haveLatest || s->dateChangedForNewSync > summary.latest) summary.latest = s->dateChangedForNewSync;
        summary.haveLatest = true;
        found.push_back({link, s});
    }
    auto classes = std::make_shared<std::vector<ElementPtr>>();
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        summary.firstSupplier_ = supplierBefore(it->link, it->super, summary.firstSupplier_);
        classes->push_back(it->super);
    }
    std::reverse(classes->begin(), classes->end());
    summary.walkedClasses_ = std::move(classes);
    return summary;
}

const SuperTreeSummary& SuperTreeMemo::of(Element& start)
{
    if (auto found = summaries_.find(&start); found != summaries_.end()) return found->second;
    // A class whose one link leads to a class summed up takes that class's summary with
    // its own link before it. That is the walk's own answer while no other link met is
    // equal to its link (the walk would take an equal one as met already) and the class
    // above does not lead back to it; anything else is walked whole. The classes above
    // are summed up first, with a list of their own: a chain as long as a store can hold
    // never exhausts the stack.
    struct Frame {
        ElementPtr element;
        superClassAssociationPtr link;
        ElementPtr super;
    };
    std::vector<Frame> pending{{VORN_UNITY_ID::selfOf(start), nullptr, nullptr}};
    std::unordered_set<const Element*> waiting;
    auto compose = [&](const ElementPtr& e, const superClassAssociationPtr& link, const ElementPtr& super) {
        // Held by reference: the map keeps its entries in place when it grows.
        const SuperTreeSummary& above = summaries_.at(super.get());
        if (!above.composable_ || !onlyOneLike(link)) {
            summaries_[e.get()] = walked(*e);
            return;
        }
        SuperTreeSummary& summary = summaries_[e.get()];
        summary = above;
        summary.keep_ = e;
        summary.links = above.links + 1;
        summary.anyWeak = above.anyWeak || isWeakLink(*link);
        if (!above.haveLatest || super->dateChangedForNewSync > above.latest)
            summary.latest = super->dateChangedForNewSync;
        summary.haveLatest = true;
        summary.firstSupplier_ = supplierBefore(link, super, above.firstSupplier_);
        summary.above_ = super;
        summary.walkedClasses_.reset();
    };
    while (!pending.empty()) {
        if (pending.back().link) {
            const Frame f = std::move(pending.back());
            pending.pop_back();
            waiting.erase(f.element.get());
            compose(f.element, f.link, f.super);
            continue;
        }
        // Read in place: the frame is replaced only once its element is summed up.
        const ElementPtr& element = pending.back().element;
        Element& e = *element;
        if (summaries_.count(&e)) {
            pending.pop_back();
            continue;
        }
        // A class with more than one link is walked.
        auto [link, linkCount, baseOnly] = firstLinkOf(e);
        if (linkCount > 1) {
            summaries_[&e] = walked(e);
            pending.pop_back();
            continue;
        }
        if (linkCount == 0) {
            summaries_[&e] = SuperTreeSummary::endingAt(element);
            pending.pop_back();
            continue;
        }
        link->controllingClass = element;
        onlyOneLike(link);
        ElementPtr super = link->resolve();
        noteFollowed(*link, super);
        if (!super) {
            summaries_[&e] = SuperTreeSummary::endingAt(element, link.get(), baseOnly);
            pending.pop_back();
            continue;
        }
        if (super.get() == &e || waiting.count(super.get())) {
            summaries_[&e] = walked(e);
            pending.pop_back();
            continue;
        }
        if (summaries_.count(super.get())) {
            compose(element, link, super);
            pending.pop_back();
            continue;
        }
        pending.back().link = std::move(link);
        pending.back().super = super;
        waiting.insert(&e);
        pending.push_back({std::move(super), nullptr, nullptr});
    }
    return summaries_.at(&start);
}

void SuperTreeMemo::loadClasses(const Element& e)
{
    // The classes of the tree, down the chain of summaries made from the one above,
    // to one whose tree is known made or one made from a walk.
    std::vector<ElementPtr> classes;
    std::size_t chained = 0;
    for (const Element* at = &e; at && !treesLoaded_.count(at);) {
        const auto found = summaries_.find(at);
        if (found == summaries_.end()) break;
        const SuperTreeSummary& s = found->second;
        if (s.walkedClasses_) {
            classes.insert(classes.end(), s.walkedClasses_->begin(), s.walkedClasses_->end());
            break;
        }
        if (!s.above_) break;
        classes.push_back(s.above_);
        chained = classes.size();
        at = s.above_.get();
    }
    // From the top down: each finds the classes above it made already, so that making
    // its members asks for no deeper ones. A class is known made with everything above.
    for (std::size_t i = classes.size(); i-- > 0;) {
        // The last class of the chain is known made with what is above it only once that is.
        if (i + 1 < chained) treesLoaded_.insert(classes[i].get());
        classes[i]->moduleChildCount();
    }
    treesLoaded_.insert(&e);
}

SuperTreeSummary SuperTreeSummary::endingAt(const ElementPtr& e, const superClassAssociation* unfound, bool baseOnly)
{
    SuperTreeSummary summary;
    summary.keep_ = e;
    summary.composable_ = true;
    // A base link that finds nothing stays in the tree; one in "supers" does not.
    if (unfound && baseOnly) {
        summary.links = 1;
        summary.anyWeak = isWeakLink(*unfound);
    }
    return summary;
}

void SuperTreeSummary::loadClasses() const
{
    if (memo_ && keep_) std::const_pointer_cast<SuperTreeMemo>(memo_)->loadClasses(*keep_);
    // One made without a memo is of one step, to a class with no tree above it.
    else if (above_) above_->moduleChildCount();
}

SuperTreeMemoScope::SuperTreeMemoScope() : outer_(standingMemo)
{
    if (!outer_) standingMemo = std::make_shared<SuperTreeMemo>();
}

SuperTreeMemoScope::~SuperTreeMemoScope()
{
    if (!outer_) standingMemo.reset();
}

void superTreesChanged()
{
    noteTreeChanged();
    if (standingMemo) standingMemo = std::make_shared<SuperTreeMemo>();
}

SuperTreeSummary superTreeSummary(Element& e)
{
    // A class without superclass links (a project's root, asked at every lookup of a
    // member path) has an empty tree, and one whose one link finds nothing, or a class
    // without links that hands nothing on, a tree of that one step: neither needs a memo.
    // The summary is the one the memo would make.
    if (!standingMemo) {
        const auto [link, count, baseOnly] = firstLinkOf(e);
        const ElementPtr self = VORN_UNITY_ID::selfOf(e);
        if (count == 0) return SuperTreeSummary::endingAt(self);
        if (count == 1) {
            link->controllingClass = self;
            const ElementPtr super = link->resolve();
            noteFollowed(*link, super);
            if (!super) return SuperTreeSummary::endingAt(self, link.get(), baseOnly);
            // Otherwise the memo follows the link again, and finds the same.
            if (super.get() != &e && !VORN_UNITY_ID::holds(*super, superBaseKey()) &&
                !VORN_UNITY_ID::holds(*super, supersKey()) && !handsOnAnyMember(*super)) {
                SuperTreeSummary summary = SuperTreeSummary::endingAt(self);
                summary.links = 1;
                summary.anyWeak = isWeakLink(*link);
                summary.latest = super->dateChangedForNewSync;
                summary.haveLatest = true;
                summary.above_ = super;
                return summary;
            }
        }
    }
    // Held here: a link changed while the summary is made replaces the standing memo.
    std::shared_ptr<SuperTreeMemo> memo = standingMemo ? standingMemo : std::make_shared<SuperTreeMemo>();
    SuperTreeSummary summary = memo->of(e);
    summary.memo_ = memo;
    return summary;
}

bool Element::inheritsClass(const ElementPtr& cls, const std::string& strength, bool shallow)
{
    // Each class of the tree is asked once, so links in a circle end the search.
    std::unordered_set<const Element*> asked{this};
    std::vector<ElementPtr> pending{VORN_UNITY_ID::selfOf(*this)};
    while (!pending.empty()) {
        ElementPtr e = std::move(pending.back());
        pending.pop_back();
        std::vector<ElementPtr> above;
        for (const auto& link : ownLinks(*e)) {
            if (!equalsIgnoreCase(link->powerManner, strength)) continue;
            ElementPtr r = link->resolve();
            if (r == cls) return true;
            if (!shallow && r && asked.insert(r.get()).second) above.push_back(r);
        }
        // Keep the order of the links: the first link's tree is searched first.
        for (auto it = above.rbegin(); it != above.rend(); ++it) pending.push_back(*it);
    }
    return false;
}

namespace {

bool treeHoldsClass(Element& e, bool byId, const std::string& wanted)
{
    auto doc = e.mainDocument();
    if (!doc) throw vorn::NilObjectException("Element.inheritsClass (the element belongs to no document)");
    VornArray list;
    e.superTreeBuild(list, "", doc->activeTarget());
    for (const Variant& v : list)
        if (auto link = v.as<superClassAssociation>())
            if (auto r = link->resolve())
                if (equalsIgnoreCase(byId ? r->id() : r->name(), wanted)) return true;
    return false;
}

std::int32_t weightOf(Element& e, const std::string& strength, std::unordered_set<const Element*>& path)
{
    std::int32_t sum = 0;
    if (!VORN_UNITY_ID::holds(e, supersKey())) return 0;
    auto links = e.listForReading("supers");
    const std::int32_t n = links->count();
    for (std::int32_t i = 0; i < n; ++i) {
        auto link = links->item(i).as<superClassAssociation>();
        if (!link || !qualifies(*link, strength)) continue;
        auto r = link->resolve();
        // A link back to a class on the present path is not followed or counted.
        if (!r || path.count(r.get())) continue;
        path.insert(r.get());
        sum += weightOf(*r, strength, path) + 1;
        path.erase(r.get());
    }
    return sum;
}

}  // namespace

bool Element::inheritsClassWithID(const std::string& classId) { return treeHoldsClass(*this, true, classId); }

bool Element::inheritsClassWithName(const std::string& className) { return treeHoldsClass(*this, false, className); }

std::int32_t Element::superTreeWeight(const std::string& strength, const ElementPtr& /*target*/)
{
    std::unordered_set<const Element*> path{this};
    return weightOf(*this, strength, path);
}

ElementPtr Element::getSuperOfType(const std::string& platformName)
{
    auto links = listForReading("supers");
    const std::int32_t n = links->count();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto link = links->item(i).as<superClassAssociation>())
            if (auto r = link->resolve(); r && r->platformHas(platformName)) return r;
    auto base = superClassBaseNode();
    if (!base) return nullptr;
    if (auto r = base->resolve(); r && r->platformHas(platformName)) return r;
    return nullptr;
}

}  // namespace VornDocCore
