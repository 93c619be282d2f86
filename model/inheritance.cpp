#include "model/inheritance.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/name_lookup.h"
#include "model/store_nesting.h"
#include "model/super_class_association.h"
#include "model/super_tree.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;

namespace {

ElementPtr selfOf(const Element& e) { return std::static_pointer_cast<Element>(e.selfAsWeakRef().lock()); }

// Inheritance maintenance is no edit of the user's: it records no undo step and
// leaves the project unchanged for the Save question.
using QuietMaintenance = Document::Quiet;

// Holds an element's refresh lock for one refresh.
class RefreshLock {
public:
    explicit RefreshLock(Element& e) : e_(e) { e_.InheritanceRefreshLocked = true; }
    ~RefreshLock() { e_.InheritanceRefreshLocked = false; }
    RefreshLock(const RefreshLock&) = delete;
    RefreshLock& operator=(const RefreshLock&) = delete;

private:
    Element& e_;
};

}  // namespace

// Keeps an element's weak-handler index for one refresh.
class WeakHandlerIndexScope {
public:
    explicit WeakHandlerIndexScope(Element& e) : e_(e)
    {
        e_.rare().weakHandlerIndex = std::make_unique<Element::WeakHandlerIndex>(e_.arena());
    }
    ~WeakHandlerIndexScope()
    {
        if (Element::Rare* rare = e_.rareIfAny()) rare->weakHandlerIndex.reset();
    }
    WeakHandlerIndexScope(const WeakHandlerIndexScope&) = delete;
    WeakHandlerIndexScope& operator=(const WeakHandlerIndexScope&) = delete;

private:
    Element& e_;
};

namespace {

bool holds(Element& e, const Variant& key)
{
    e.loadAttributes();
    return e.attributeHasKey(key);
}

// The attribute names asked for after every element read, made keys once.
struct LinkKeys {
    Variant supers{"supers"};
    Variant superBase{"superBase"};
    Variant superPrototypeNodes{"superPrototypeNodes"};
    Variant definition{"definition"};
};

const LinkKeys& linkKeys()
{
    static const LinkKeys keys;
    return keys;
}

// The module that holds a member: its parent's module node.
ElementPtr moduleOfMember(const Element& member)
{
    auto parent = member.parentElement();
    return parent ? parent->moduleNode() : nullptr;
}

// A weak handler takes handlers of its member's own members, and each of them the
// handlers of that member's members in turn; a handler also takes the members of its
// member's superclass. A member met again on the way (one whose superclass holds it,
// or holds a member whose superclass does) would make handlers inside handlers without
// end. No handler is made inside another of the same member, nor inside a chain of
// handlers deeper than a store holds: it could never be saved.
constexpr std::size_t kMostNestedHandlers = static_cast<std::size_t>(maxStoreNesting);

bool isHandler(Element& e) { return equalsIgnoreCase(e.attributeValueIfAny("role").toString(), "handler"); }

// Whether holder is a handler of member or lies inside one (or inside handlers nested
// kMostNestedHandlers deep): the handler it would make would stand for the member
// inside the member's own handler, and refreshing that one would make another inside
// it, level after level.
// Handlers stand in classes and in other handlers: the walk goes up through the
// handlers around the holder and ends at the first element above it that is none, so
// that a member among methods nested deep in a class costs a step or two, not one
// per level above it.
bool insideHandlerOf(Element& holder, const Element& member)
{
    std::size_t handlers = 0;
    for (ElementPtr e = selfOf(holder); e; e = e->parentElement()) {
        if (!isHandler(*e)) {
            if (e.get() != &holder) break;
            continue;
        }
        if (++handlers >= kMostNestedHandlers) return true;
        if (e->attributeValueIfAny("definition").as<Element>().get() == &member) return true;
    }
    return false;
}

// Whether an element of role holderRole takes a handler for a member of role
// memberRole: definitions go to every inheriting element, the definitions of a
// definition's own members only to its handlers or only to other definitions.
bool takesHandlerFor(const std::string& holderRole, const std::string& memberRole)
{
    return equalsIgnoreCase(memberRole, "definition") ||
           (equalsIgnoreCase(memberRole, "definitionForHandler") && equalsIgnoreCase(holderRole, "handler")) ||
           (equalsIgnoreCase(memberRole, "definitionForDefinition") && equalsIgnoreCase(holderRole, "definition"));
}

}  // namespace

bool isInheritableRole(std::string_view role)
{
    return equalsIgnoreCase(role, "definition") || equalsIgnoreCase(role, "definitionForHandler") ||
           equalsIgnoreCase(role, "definitionForDefinition");
}

void registerAsSubclassOf(const superClassAssociation& link, const ElementPtr& super)
{
    const ElementPtr owner = link.controllingClass.lock();
    const DocumentPtr doc = owner ? owner->mainDocument() : nullptr;
    if (!doc || !equalsIgnoreCase(link.powerManner, "strong") || super->mainDocument() != doc || owner == super) return;
    QuietMaintenance quiet(doc);
    super->addSubClassNode(owner);
}

void noteInheritedMembersChanged(Element& module)
{
    const DocumentPtr doc = module.mainDocument();
    if (!doc) return;
    const auto now = Element::Clock::now();
    doc->significantChangeDate = now;
    ElementPtr hold;
    for (Element* e = &module; e && e != doc.get(); e = hold.get()) {
        e->dateChangedForNewSync = now;
        ElementPtr parent = e->parentElement();
        hold = parent ? parent->moduleNode() : nullptr;
        // The top of a tree is its own module.
        if (hold.get() == e) break;
    }
}

ElementPtr getElementTypeStructure(const std::string& type)
{
    if (type.empty()) return nullptr;
    auto primitive = cataloguePrimitiveFramework();
    if (!primitive) return nullptr;
    auto root = primitive->root();
    if (!root) return nullptr;
    return root->elementByNameByMemberType(type, "eleTypeStruct");
}

// ---------------------------------------------------------------- after loading

void Element::loadAttributesDignify()
{
    auto self = selfOf(*this);
    if (!self) return;
    QuietMaintenance quiet(mainDocument());
    // A bare class in "supers" becomes a link to it, in the list as stored; a value
    // that is not a list stays as it was read.
    if (auto list = holds(*this, linkKeys().supers) ? storedList("supers") : nullptr) {
        const std::int32_t n = list->count();
        for (std::int32_t i = 0; i < n; ++i)
            if (auto bare = list->item(i).as<Element>()) {
                auto link = std::make_shared<superClassAssociation>();
                link->powerManner = "strong";
                link->controllingClass = self;
                link->value = Variant(bare);
                list->replaceItemAtIndex(Variant(link), i);
            }
    }
    // A strong link enters the class among its superclass's subclasses. Read in the
    // middle of a resolution (a store that reads lazily), the class does so once that
    // resolution has ended: resolved inside it, the link would seem to lead back
    // through every link the resolution under way passes, and be judged a loop by the
    // order of reading rather than by the links themselves.
    auto registerWith = [&](const superClassAssociationPtr& link) {
        link->controllingClass = self;
        if (!equalsIgnoreCase(link->powerManner, "strong")) return;
        whenNoResolutionIsUnderWay([link] {
            auto subclass = link->controllingClass.lock();
            if (!subclass) return;
            QuietMaintenance quiet(subclass->mainDocument());
            if (auto s = link->resolve(); s && s != subclass) s->addSubClassNode(subclass);
        });
    };
    if (holds(*this, linkKeys().superBase))
        if (auto base = superClassBaseNode()) registerWith(base);
    if (holds(*this, linkKeys().supers)) {
        auto list = listForReading("supers");
        const std::int32_t n = list->count();
        for (std::int32_t i = 0; i < n; ++i)
            if (auto link = list->item(i).as<superClassAssociation>()) registerWith(link);
    }
    if (holds(*this, linkKeys().superPrototypeNodes)) {
        auto list = listForReading("superPrototypeNodes");
        const std::int32_t n = list->count();
        for (std::int32_t i = 0; i < n; ++i)
            if (auto p = list->item(i).as<Element>()) {
                p->addSubPrototypeNode(self);
            }
    }
    if (holds(*this, linkKeys().definition))
        if (auto d = definition(); d && !isWeak()) d->addHandlerNode(self);
}

void Element::indicateNewSyncNeeded()
{
    auto doc = mainDocument();
    if (!doc || !doc->disableSigChange) return;
    dateChangedForNewSync = Clock::now();
    if (auto parent = parentElement())
        if (equalsIgnoreCase(parent->moduleNode()->type(), "Class")) {
            dateChangedForNewSync = Clock::now();
            doc->significantChangeDate = Clock::now();
        }
}

// ---------------------------------------------------------------- refresh

void Element::InheritanceRefresh(bool onlyIfChanged)
{
    if (InheritanceRefreshLocked) return;
    auto doc = mainDocument();
    // An element outside a document has nothing to inherit into.
    if (!doc) return;
    if (onlyIfChanged && doc->disableSigChange) return;
    if (doc->saving) return;
    if (onlyIfChanged && !(doc->significantChangeDate > superClassLastSync)) return;

    RefreshLock lock(*this);
    QuietMaintenance quiet(doc);
    auto self = selfOf(*this);

    const std::string kind = type();
    ElementPtr typeStructure;
    if (!kind.empty()) {
        if (!equalsIgnoreCase(syncedType(), kind)) {
            setSyncedType(kind);
            typeStructure = getElementTypeStructure(syncedType());
            if (typeStructure) typeStructure->propagateMembersToElement(self, "weak");
        }
    }

    // An element without superclass links (a member, a handler) has no tree to build.
    // The whole tree, links of every manner: a class above a strong link that a weak
    // one leads to hands its members on through the weak one as well, so a change up
    // there is one to follow.
    SuperTreeSummary tree;
    if (holds(*this, linkKeys().supers) || holds(*this, linkKeys().superBase)) tree = superTreeSummary(*this);

    if (onlyIfChanged) {
        // Nothing to follow (a tree of strong links only hands every change on at once),
        // or no super changed since the last synchronisation:
        // the element stands as synchronised now, so that the next conditional refresh
        // returns at the dates again until something changes after this.
        if (!tree.anyWeak || (tree.haveLatest && !(tree.latest > superClassLastSync))) {
            superClassLastSync = Clock::now();
            return;
        }
    }

    superClassLastSync = Clock::now();
    // With no supers and no children there is nothing to hand on and nothing to
    // disconnect: the many handlers a synchronisation makes keep no index for it.
    const std::int32_t n = childElementCount();
    if (n == 0 && tree.links == 0) return;
    // Every weak handler goes disconnected; those whose definition a super still
    // supplies are connected again below. The handlers of the element kind's type
    // structure are spared: no super supplies them, and a disconnected handler
    // would take part in no target.
    if (!typeStructure && !kind.empty()) typeStructure = getElementTypeStructure(kind);
    // The marks are set once the supers have handed their members on, and only where
    // they change: a handler connected before and after is not touched.
    WeakHandlerIndexScope index(*this);
    std::vector<ElementPtr> marked;
    marked.reserve(static_cast<std::size_t>(n));
    rare().weakHandlerIndex->toDisconnect.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        auto c = childElement(i);
        if (!c || !c->isWeak() || !equalsIgnoreCase(c->role(), "handler")) continue;
        if (typeStructure)
            if (auto d = c->definition(); d && moduleOfMember(*d) == typeStructure) continue;
        if (rare().weakHandlerIndex->toDisconnect.insert(c.get()).second) marked.push_back(c);
    }
    // Every class of the tree has its own inherited members made first, as handing on
    // from it would make them; only those that hand members on are then asked.
    tree.loadClasses();
    tree.forEachSupplier([&](const SuperTreeSummary::Supplier& supplier) {
        supplier.super->propagateMembersToElement(self, supplier.link->powerManner);
        return false;
    });
    const auto& stillMarked = rare().weakHandlerIndex->toDisconnect;
    for (const auto& c : marked)
        if (stillMarked.count(c.get()) && !c->disconnectedFromDefinition()) c->setDisconnectedFromDefinition(true);
}

// ---------------------------------------------------------------- handing on

namespace {

// Calls f(member) for each of a module's members that it hands on to those inheriting
// it, in order, until f answers true: the definitions, and every member of a group.
template <class F>
void forEachMemberHandedOn(const VornArray& members, F f)
{
    // Members mostly share their parent: what it allows is read once for each run of
    // members under the same parent.
    const Element* lastParent = nullptr;
    bool onlyDefinitions = false;
    for (std::int32_t i = 0, n = members.count(); i < n; ++i) {
        auto m = members.item(i).as<Element>();
        if (!m) continue;
        if (auto p = m->parentElement()) {
            if (p.get() != lastParent) {
                lastParent = p.get();
                onlyDefinitions = equalsIgnoreCase(p->type(), "folder") || !p->isGroup();
            }
            if (onlyDefinitions && !isInheritableRole(m->role())) continue;
        }
        if (f(m)) return;
    }
}

}  // namespace

bool handsOnAnyMember(Element& module)
{
    // A group hands on every member, the handlers that inheriting makes in it too.
    if (!equalsIgnoreCase(module.type(), "folder") && module.isGroup()) return true;
    // Its members as read: what it inherits itself is made of handlers, which a class
    // does not hand on, so asking makes nothing.
    bool any = false;
    forEachMemberHandedOn(*module.moduleMembersAsRead(), [&](const ElementPtr&) { return any = true; });
    return any;
}

void Element::propagateMembersToElement(const ElementPtr& target, const std::string& strength)
{
    if (!target) throw vorn::NilObjectException("Element.propagateMembersToElement");
    if (moduleChildCount() == 0) return;
    forEachMemberHandedOn(*moduleChilds(), [&](const ElementPtr& m) {
        target->inheritanceHandle(m, strength);
        return false;
    });
}

void Element::propagateDefinitionAdd(const ElementPtr& member, const std::string& strength)
{
    if (!member) throw vorn::NilObjectException("Element.propagateDefinitionAdd");
    const std::string role = member->role();
    if (!equalsIgnoreCase(role, "definition") && !equalsIgnoreCase(role, "definitionForHandler")) return;
    auto subs = subClassNodes();
    const std::int32_t n = subs->count();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto x = subs->item(i).as<Element>()) x->inheritanceHandle(member, strength);
}

namespace {

// A step of a hand-on walk: a subclass's handler for a member still to be made by a
// walk down the subclasses, or (fill) a weak handler, in its place already, still to
// be given the handlers of its member's own members.
struct PendingHandOn {
    ElementPtr holder;
    ElementPtr member;
    std::string powerManner;
    bool fill = false;
};

struct HandOnWalk {
    std::vector<PendingHandOn> pending;  // taken from the back
    std::vector<PendingHandOn> entered;  // by hand-ons inside the step under way, in order
};

// The walk under way on this thread, if any.
thread_local HandOnWalk* handOnUnderWay = nullptr;

class HandOnUnderWay {
public:
    explicit HandOnUnderWay(HandOnWalk& walk) { handOnUnderWay = &walk; }
    ~HandOnUnderWay() { handOnUnderWay = nullptr; }
    HandOnUnderWay(const HandOnUnderWay&) = delete;
    HandOnUnderWay& operator=(const HandOnUnderWay&) = delete;
};

// Takes the walk's steps until none is left. What the hand-ons inside a step entered
// is taken first, as it was made inside the step before; then the step's own
// subclasses.
void walkHandOn(HandOnWalk& walk)
{
    std::vector<ElementPtr> subs;
    while (!walk.pending.empty()) {
        const PendingHandOn next = std::move(walk.pending.back());
        walk.pending.pop_back();
        subs.clear();
        if (next.fill) next.member->propagateMembersToElement(next.holder, "weak");
        else next.holder->handleInheritedMember(next.member, next.powerManner, subs);
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            walk.pending.push_back({std::move(*it), next.member, next.powerManner});
        for (auto it = walk.entered.rbegin(); it != walk.entered.rend(); ++it) walk.pending.push_back(std::move(*it));
        walk.entered.clear();
    }
}

// Gives a weak handler, in its place already, the handlers of its member's own
// members, and those theirs, level after level: on the walk under way, after the step
// that asks, or on a walk of its own, so that members nested as deep as a store holds
// never nest the calls that hand them on.
void fillWeakHandler(const ElementPtr& handler, const ElementPtr& member)
{
    PendingHandOn fill{handler, member, "weak", true};
    if (HandOnWalk* walk = handOnUnderWay) {
        walk->entered.push_back(std::move(fill));
        return;
    }
    HandOnWalk walk;
    const HandOnUnderWay underWay(walk);
    walk.pending.push_back(std::move(fill));
    walkHandOn(walk);
}

}  // namespace

void Element::inheritanceHandle(const ElementPtr& member, const std::string& powerManner)
{
    if (!member) throw vorn::NilObjectException("Element.inheritanceHandle");
    // Strong inheritance reaches the whole subtree of classes at once: the subclasses
    // of each class that makes a handler get theirs too, class by class in the order
    // a walk down the subclasses meets them. The walk keeps a list of its own, so a
    // chain of subclasses as long as a store can hold never exhausts the stack. A
    // subclass met for the first time is refreshed, and hands on again from inside
    // the walk: that hand-on makes this element's handler at once and leaves the
    // subclasses to the walk under way, which takes them next, in the order they were
    // entered. The refreshes down a long chain follow one another instead of nesting.
    std::vector<ElementPtr> subs;
    handleInheritedMember(member, powerManner, subs);
    if (HandOnWalk* walk = handOnUnderWay) {
        for (ElementPtr& sub : subs) walk->entered.push_back({std::move(sub), member, powerManner});
        return;
    }
    if (subs.empty()) return;
    HandOnWalk walk;
    const HandOnUnderWay underWay(walk);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) walk.pending.push_back({std::move(*it), member, powerManner});
    walkHandOn(walk);
}

void Element::handleInheritedMember(const ElementPtr& member, const std::string& powerManner,
                                    std::vector<ElementPtr>& subClassesNext)
{
    if (!takesHandlerFor(role(), member->role())) return;
    auto self = selfOf(*this);
    // A class never handles its own member: that only happens when its super links
    // lead back to it.
    if (moduleOfMember(*member) == self) return;
    if (insideHandlerOf(*this, *member)) return;

    auto doc = mainDocument();
    if (!doc) throw vorn::NilObjectException("Element.inheritanceHandle (the element belongs to no document)");
    QuietMaintenance quiet(doc);
    if (hasHandlerThatMatches(member, powerManner, true)) return;

    const bool strong = equalsIgnoreCase(powerManner, "strong");
    const bool weak = equalsIgnoreCase(powerManner, "weak");
    // The new handler is nobody's yet: its attributes are entered in place, with no
    // notice to anyone, and marked for the next save. All but its id are those of
    // every other handler of the member (of the same strength): it reads them through
    // one record that the member's module keeps, until something changes one of them.
    ElementPtr h = doc->newElement();
    h->setMainDocument(doc);
    // The id is all the handler holds of its own.
    h->attributes_.shrink_to_fit();
    const VornArrayPtr platforms = weak ? member->moduleNode()->platformsForHandlers() : nullptr;
    // The records are kept by the member's module, which keeps records of its own
    // already: the many members of a project each keep nothing more.
    ElementPtr keeper = moduleOfMember(*member);
    if (!keeper) keeper = member;
    SharedSlots* shared = keeper->handlerSlotsFor(member, weak, Variant(member->type()), member->memberIndex(),
                                                  Variant(member->name()), platforms);
    // A weak handler's platforms come last, the list the records were taken for.
    h->shareSlots(shared, weak ? kHandlerSlotsBeforePlatforms + 1 : kHandlerSlotsBeforePlatforms);
    h->indicateNewSyncNeeded();
    if (strong) member->addHandlerNode(h);
    if (holds(*member, linkKeys().superBase))
        if (auto base = member->superClassBaseNode()) h->setSuperClassBaseNode(Variant(base));
    addChildElementPrimitive(h);
    // In its place first: a member met again below it then finds the handler around.
    if (weak) fillWeakHandler(h, member);

    // The subclasses get their handlers for the member next. Each class makes at
    // most one handler per member, so the hand-on ends also where subclass links lead
    // in a circle.
    if (VornArrayPtr subClasses = strong && rare_ ? rare_->subClassNodes : nullptr)
        for (const Variant& v : *subClasses)
            if (auto x = v.as<Element>()) subClassesNext.push_back(std::move(x));
}

namespace {

// Whether two lists hold the same items, texts compared exactly.
bool sameItems(const VornArray& a, const VornArray& b)
{
    const std::int32_t n = a.count();
    if (b.count() != n) return false;
    for (std::int32_t i = 0; i < n; ++i) {
        const Variant x = a.item(i), y = b.item(i);
        if (x.isText() != y.isText() || (x.isText() ? x.text() != y.text() : !(x == y))) return false;
    }
    return true;
}

}  // namespace

VornArrayPtr Element::platformsForHandlers()
{
    const VornArrayPtr own = storedList("platforms");
    // A list of another kind than an element list is copied for each, as it is.
    if (own && !dynamic_cast<const ElementArray*>(own.get())) return own->cloneObject(false).as<VornArray>();
    // Most members have no platforms of their own: their handlers share one empty list.
    static const VornArrayPtr none = std::make_shared<SharedElementArray>();
    if (!own || own->count() == 0) return none;
    VornArrayPtr& shared = rare().handlerPlatforms;
    if (shared && sameItems(*shared, *own)) return shared;
    shared = std::make_shared<SharedElementArray>(*own);
    return shared;
}

bool Element::hasHandlerThatMatches(const ElementPtr& member, const std::string& strength, bool reconnect)
{
    if (!member) throw vorn::NilObjectException("Element.hasHandlerThatMatches");
    if (!isInheritableRole(member->role()))
        vorn::userNotifier().showMessage(
            "Error, tried to match a nod that is not a definition to a handler, this is invalid and probably impossible");
    const bool weak = equalsIgnoreCase(strength, "weak");
    const bool strong = equalsIgnoreCase(strength, "strong");
    if (!weak && !strong) return false;
    QuietMaintenance quiet(mainDocument());
    const std::string memberName = weak ? member->name() : std::string();
    const std::string memberId = strong ? member->id() : std::string();
    // Read without making: a value of the member's that is no list matches as none.
    VornArrayPtr memberPlatforms = weak ? member->listForReading("platforms") : nullptr;
    const std::int32_t n = childElementCount();
    // The weak handler found; asked to, it takes the member as its definition again.
    // Only what differs is set: a handler found as it was stays as it was (an index
    // read in another form than its definition's is the same index).
    auto matched = [&](const ElementPtr& handler) {
        if (reconnect) {
            if (rare_ && rare_->weakHandlerIndex) rare_->weakHandlerIndex->toDisconnect.erase(handler.get());
            if (handler->disconnectedFromDefinition()) handler->setDisconnectedFromDefinition(false);
            if (handler->definition() != member) handler->setDefinition(member);
            handler->setMemberIndex(member->memberIndex());
            fillWeakHandler(handler, member);
        }
        return true;
    };
    if (weak && rare_ && rare_->weakHandlerIndex) {
        // The first weak handler in child order with the member's name and
        // platforms, found among the handlers of that name. Children added since
        // the last call are taken in; any other change of the list starts anew.
        auto& index = *rare_->weakHandlerIndex;
        auto scan = [&](bool restart) {
            if (restart || index.list != childElements_.get() || n < index.scanned) {
                index.byName.clear();
                index.scanned = 0;
                index.list = childElements_.get();
            }
            for (; index.scanned < n; ++index.scanned) {
                auto c = childElement(index.scanned);
                if (!c || !equalsIgnoreCase(c->role(), "handler") || !c->isWeak()) continue;
                index.byName[vorn::lowerAscii(c->name())].push_back(index.scanned);
            }
        };
        scan(false);
        const std::string folded = vorn::lowerAscii(memberName);
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto found = index.byName.find(folded);
            if (found == index.byName.end()) return false;
            bool stale = false;
            for (const std::int32_t position : found->second) {
                auto c = childElement(position);
                if (!c || !equalsIgnoreCase(c->role(), "handler") || !c->isWeak() ||
                    !equalsIgnoreCase(c->name(), memberName)) {
                    // The list changed in place since it was indexed.
                    stale = true;
                    break;
                }
                if (!c->platformMatches(*memberPlatforms)) continue;
                return matched(c);
            }
            if (!stale) return false;
            scan(true);
        }
        return false;
    }
    if (strong && rare_ && rare_->weakHandlerIndex) {
        // Within a refresh the strong handlers are found by their definition's id: a
        // class at the foot of a long chain takes a handler for every member above
        // it, and asking the whole child list for each would cost the square of them.
        auto& index = *rare_->weakHandlerIndex;
        auto scan = [&](bool restart) {
            if (restart || index.strongList != childElements_.get() || n < index.strongScanned) {
                index.strongByDefinition.clear();
                index.strongScanned = 0;
                index.strongList = childElements_.get();
            }
            for (; index.strongScanned < n; ++index.strongScanned) {
                auto c = childElement(index.strongScanned);
                if (!c || !equalsIgnoreCase(c->role(), "handler") || c->isWeak()) continue;
                if (auto d = c->definition())
                    index.strongByDefinition[vorn::lowerAscii(d->id())].push_back(index.strongScanned);
            }
        };
        scan(false);
        const std::string folded = vorn::lowerAscii(memberId);
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto found = index.strongByDefinition.find(folded);
            if (found == index.strongByDefinition.end()) return false;
            for (const std::int32_t position : found->second) {
                auto c = childElement(position);
                auto d = c && equalsIgnoreCase(c->role(), "handler") && !c->isWeak() ? c->definition() : nullptr;
                if (d && equalsIgnoreCase(d->id(), memberId)) return true;
            }
            // The list changed in place since it was indexed.
            scan(true);
        }
        return false;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        auto c = childElement(i);
        if (!c || !equalsIgnoreCase(c->role(), "handler")) continue;
        if (weak) {
            if (!c->isWeak() || !equalsIgnoreCase(c->name(), memberName) || !c->platformMatches(*memberPlatforms))
                continue;
            return matched(c);
        }
        if (c->isWeak()) continue;
        if (auto d = c->definition(); d && equalsIgnoreCase(d->id(), memberId)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- looking up without making

ElementPtr Element::readChildNamed(const std::string& wanted, const std::function<bool(Element&)>& fits)
{
    if (!childElements_) return nullptr;
    for (const Variant& item : *childElements_) {
        auto c = item.as<Element>();
        if (!c) continue;
        // The name where it is kept: read often, and never copied for comparing.
        c->loadAttributes();
        const Variant* name = c->presentAttributeValue("name");
        if (name && (name->isText() ? equalsIgnoreCase(name->text(), wanted) : equalsIgnoreCase(name->toString(), wanted)) &&
            (!fits || fits(*c)))
            return c;
    }
    return nullptr;
}

NamedChild Element::childOrInheritedByName(const std::string& wanted)
{
    readChildren();
    // Once made, the inherited members are children like the others, kept up to date.
    if (!inheritanceDue_) return {elementByName(wanted), nullptr};
    if (auto c = readChildNamed(wanted, {})) return {c, nullptr};
    return {nullptr, inheritedMemberNamed(wanted)};
}

VornArrayPtr Element::childElementsFor(const std::string& wanted)
{
    readChildren();
    // The inherited members come after every child read: a child that answers already
    // needs no look at the supers, whose tree may be as long as the project. A lookup that
    // still awaits a link's answer is run again once it has it: the inherited members
    // are neither made nor refreshed from what it knows now.
    if ((!inheritanceDue_ || inheritedMemberNamed(wanted)) && !lookupAwaitsALink())
        childElementCount();
    return childElements();
}

VornArrayPtr Element::moduleMembersAsRead()
{
    // A module's members are its children and those of its transparent descendants.
    std::vector<ElementPtr> pending{selfOf(*this)};
    while (!pending.empty()) {
        ElementPtr e = std::move(pending.back());
        pending.pop_back();
        e->readChildren();
        if (e->childElements_)
            for (const Variant& item : *e->childElements_)
                if (auto c = item.as<Element>(); c && c->isTransparent()) pending.push_back(c);
    }
    return moduleChilds();
}

ElementPtr Element::inheritedMemberNamed(const std::string& wanted)
{
    // Mirrors the first refresh (InheritanceRefresh(false)) and the hand-on it runs:
    // the type structure's members first, then those of every super in the order of
    // the super tree; the first accepted member of the name would make the first
    // handler of that name, after every child there is now.
    auto doc = mainDocument();
    if (!doc || InheritanceRefreshLocked || doc->saving) return nullptr;
    auto self = selfOf(*this);
    const std::string holderRole = attributeValueIfAny("role").toString();
    // A strong handler already made for a member (under another name) makes none again.
    auto handledStrongly = [&](Element& member) {
        const std::string memberId = member.attributeValueIfAny("id").toString();
        if (!childElements_) return false;
        for (const Variant& item : *childElements_)
            if (auto c = item.as<Element>(); c && isHandler(*c) && !c->attributeValueIfAny("weak").toBool())
                if (auto d = c->attributeValueIfAny("definition").as<Element>();
                    d && equalsIgnoreCase(d->attributeValueIfAny("id").toString(), memberId))
                    return true;
        return false;
    };
    auto suppliedBy = [&](Element& supplier, bool strong) -> ElementPtr {
        VornArrayPtr members = supplier.moduleMembersAsRead();
        const std::int32_t n = members->count();
        for (std::int32_t i = 0; i < n; ++i) {
            auto m = members->item(i).as<Element>();
            if (!m || !equalsIgnoreCase(m->attributeValueIfAny("name").toString(), wanted)) continue;
            if (!takesHandlerFor(holderRole, m->attributeValueIfAny("role").toString())) continue;
            if (moduleOfMember(*m) == self) continue;
            if (strong && handledStrongly(*m)) continue;
            return m;
        }
        return nullptr;
    };
    const std::string kind = attributeValueIfAny("type").toString();
    if (!kind.empty() && !equalsIgnoreCase(syncedType(), kind))
        if (auto typeStructure = getElementTypeStructure(kind))
            if (auto m = suppliedBy(*typeStructure, false)) return m;
    // Only the classes of the tree that hand members on can supply one.
    ElementPtr found;
    superTreeSummary(*this).forEachSupplier([&](const SuperTreeSummary::Supplier& supplier) {
        found = suppliedBy(*supplier.super, equalsIgnoreCase(supplier.link->powerManner, "strong"));
        return found != nullptr;
    });
    return found;
}

// ---------------------------------------------------------------- renaming

void Element::renameHandlers(const std::string& newName)
{
    // A handler chain that leads back here is renamed once.
    const VornArrayPtr handlerList = rare_ ? rare_->handlerNodes : nullptr;
    if (!handlerList || renaming_) return;
    // The handlers, and through theirs their handlers, gathered first with a list of
    // their own: a chain as long as a store can hold never exhausts the stack.
    std::vector<ElementPtr> handlers;
    std::unordered_set<const Element*> seen{this};
    for (const Variant& v : *handlerList)
        if (auto handler = v.as<Element>(); handler && seen.insert(handler.get()).second) handlers.push_back(handler);
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const Element& h = *handlers[i];
        if (const VornArrayPtr further = h.rare_ ? h.rare_->handlerNodes : nullptr)
            for (const Variant& v : *further)
                if (auto handler = v.as<Element>(); handler && seen.insert(handler.get()).second)
                    handlers.push_back(handler);
    }
    QuietMaintenance quiet(mainDocument());
    struct Renaming {
        bool& flag;
        explicit Renaming(bool& f) : flag(f) { flag = true; }
        ~Renaming() { flag = false; }
    };
    Renaming self(renaming_);
    // Each is renamed with its flag up, so that its rename does not walk its handlers again.
    for (const auto& handler : handlers) {
        Renaming renaming(handler->renaming_);
        handler->setName(newName);
    }
}

void renameLinksToClass(Element& renamed, const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName.empty() || oldName == newName || !equalsIgnoreCase(renamed.type(), "class")) return;
    const ElementPtr self = selfOf(renamed);
    const DocumentPtr doc = renamed.mainDocument();
    const ElementPtr root = doc ? doc->root() : nullptr;
    if (!self || !root || !renamed.isSelfOrAncestor(root.get())) return;
    QuietMaintenance quiet(doc);
    // A link names the class by its last segment ("Folder.MainView" too). It takes the
    // new name when, so named, it finds this class: a link to another class of the old
    // name keeps it.
    auto following = [&](const ElementPtr& owner, const Variant& value) -> superClassAssociationPtr {
        auto link = value.as<superClassAssociation>();
        if (!link || !link->value.isText()) return nullptr;
        const std::string text(link->value.text());
        const std::size_t dot = text.rfind('.');
        const std::string prefix = dot == std::string::npos ? std::string() : text.substr(0, dot + 1);
        if (!equalsIgnoreCase(text.substr(prefix.size()), oldName)) return nullptr;
        auto copy = std::make_shared<superClassAssociation>(Variant(prefix + newName), link->powerManner);
        copy->arch = link->arch;
        copy->type = link->type;
        copy->controllingClass = owner;
        if (copy->resolve() != self) return nullptr;
        return copy;
    };
    root->loadAllMembers();
    std::vector<ElementPtr> pending{root};
    std::unordered_set<const Element*> seen;
    while (!pending.empty()) {
        const ElementPtr e = std::move(pending.back());
        pending.pop_back();
        if (!seen.insert(e.get()).second) continue;
        for (std::int32_t i = e->childElementCount() - 1; i >= 0; --i)
            if (auto child = e->childElement(i)) pending.push_back(child);
        if (e == self) continue;
        if (holds(*e, linkKeys().superBase))
            if (auto copy = following(e, e->attributeValue("superBase"))) e->setAttributeValue("superBase", Variant(copy));
        if (!holds(*e, linkKeys().supers)) continue;
        const auto list = e->storedList("supers");
        if (!list) continue;
        VornArrayPtr changed;
        for (std::int32_t i = 0, n = list->count(); i < n; ++i)
            if (auto copy = following(e, list->item(i))) {
                if (!changed) changed = list->cloneObject(false).as<VornArray>();
                if (changed) changed->replaceItemAtIndex(Variant(copy), i);
            }
        if (changed) e->setAttributeValue("supers", Variant(changed));
    }
}

// ---------------------------------------------------------------- undoing and renaming members

namespace {

// The handlers of the given members among the elements read so far, with the element
// that holds each; what is not read yet holds none (it makes its handlers when it is
// first shown). A handler's own handlers are inside it and go with it.
struct FoundHandler {
    ElementPtr holder;
    ElementPtr handler;
};

std::vector<FoundHandler> readHandlersOf(Document& doc, const std::unordered_set<const Element*>& members)
{
    std::vector<FoundHandler> found;
    std::vector<ElementPtr> pending{std::static_pointer_cast<Element>(doc.selfAsWeakRef().lock())};
    while (!pending.empty()) {
        const ElementPtr e = std::move(pending.back());
        pending.pop_back();
        const VornArrayPtr& children = e->childElementsAsRead();
        if (!children) continue;
        for (const Variant& item : *children) {
            auto c = item.as<Element>();
            if (!c) continue;
            if (isHandler(*c))
                if (auto d = c->attributeValueIfAny("definition").as<Element>(); d && members.count(d.get())) {
                    found.push_back({e, c});
                    continue;
                }
            pending.push_back(std::move(c));
        }
    }
    return found;
}

// Whether a handler holds anything of the user's: text in it or in what it holds
// (code, a value, an argument), or a child the user added rather than inherited.
bool holdsUsersWork(const ElementPtr& handler)
{
    std::vector<ElementPtr> pending{handler};
    while (!pending.empty()) {
        const ElementPtr e = std::move(pending.back());
        pending.pop_back();
        if (e != handler && !isHandler(*e)) return true;
        if (const auto& holder = e->valueIfAny()) {
            const std::string text = holder->data().toString();
            if (text.find_first_not_of(" \t\r\n") != std::string::npos) return true;
        }
        if (const VornArrayPtr& children = e->childElementsAsRead())
            for (const Variant& item : *children)
                if (auto c = item.as<Element>()) pending.push_back(std::move(c));
    }
    return false;
}

}  // namespace

std::shared_ptr<HandlersTakenBack> takeBackHandlersOf(const ElementPtr& added)
{
    auto taken = std::make_shared<HandlersTakenBack>();
    const DocumentPtr doc = added ? added->mainDocument() : nullptr;
    if (!doc) return taken;
    // The added member, or the members of an added folder or group.
    std::unordered_set<const Element*> members;
    std::vector<ElementPtr> pending{added};
    while (!pending.empty()) {
        const ElementPtr e = std::move(pending.back());
        pending.pop_back();
        if (isInheritableRole(e->attributeValueIfAny("role").toString())) members.insert(e.get());
        // A folder or group lends its members to the module above it.
        else if (e->moduleNode() != e)
            if (const VornArrayPtr& children = e->childElementsAsRead())
                for (const Variant& item : *children)
                    if (auto c = item.as<Element>()) pending.push_back(std::move(c));
    }
    if (members.empty()) return taken;
    QuietMaintenance quiet(doc);
    for (const FoundHandler& f : readHandlersOf(*doc, members)) {
        if (holdsUsersWork(f.handler)) {
            if (!f.handler->disconnectedFromDefinition()) {
                f.handler->setDisconnectedFromDefinition(true);
                taken->disconnected.push_back(f.handler);
            }
            continue;
        }
        HandlersTakenBack::Removed r{f.holder, f.handler, f.holder->childElements()->indexofObject(Variant(f.handler)),
                                     nullptr};
        if (!f.handler->isWeak())
            if (auto d = f.handler->definition(); d && d->handlerNodes()->hasObject(Variant(f.handler))) {
                d->handlerNodes()->removeObject(Variant(f.handler));
                r.strongDefinition = d;
            }
        f.holder->removeChildElement(f.handler, false);
        taken->removed.push_back(std::move(r));
    }
    return taken;
}

void putBackHandlers(const HandlersTakenBack& taken)
{
    for (auto it = taken.removed.rbegin(); it != taken.removed.rend(); ++it) {
        const DocumentPtr doc = it->holder->mainDocument();
        QuietMaintenance quiet(doc);
        // Put back in place without the holder reading its children anew: a refresh
        // now, before the member is back, would find the handler's member gone.
        if (!it->holder->addChildElementPrimitiveSorted(it->handler, it->index)) continue;
        if (it->strongDefinition) it->strongDefinition->addHandlerNode(it->handler);
        it->holder->informEditorsOfChange("addedElement", Variant(it->handler), Variant(), Variant());
        if (doc) {
            doc->markDirty(it->holder, true);
            doc->invoke_elementAddedChild(it->holder, it->handler);
        }
    }
    for (const ElementPtr& handler : taken.disconnected) {
        QuietMaintenance quiet(handler->mainDocument());
        handler->setDisconnectedFromDefinition(false);
    }
}

void connectStrongHandlersOf(const ElementPtr& subtree, bool connected)
{
    const DocumentPtr doc = subtree ? subtree->mainDocument() : nullptr;
    if (!doc) return;
    std::optional<QuietMaintenance> quiet;
    std::vector<ElementPtr> pending{subtree};
    while (!pending.empty()) {
        const ElementPtr e = std::move(pending.back());
        pending.pop_back();
        if (const VornArrayPtr handlers = e->handlerNodesAsMade();
            handlers && isInheritableRole(e->attributeValueIfAny("role").toString()))
            for (const Variant& item : *handlers) {
                auto handler = item.as<Element>();
                if (!handler || handler->disconnectedFromDefinition() != connected) continue;
                // A member put back where its handler's class no longer inherits it (cut
                // and pasted into another class) is followed by nothing there.
                if (connected) {
                    const ElementPtr holder = handler->parentElement();
                    const ElementPtr module = moduleOfMember(*e);
                    if (!holder || !module || !holder->moduleNode()->inheritsClass(module, "strong", false)) continue;
                }
                if (!quiet) quiet.emplace(doc);
                handler->setDisconnectedFromDefinition(!connected);
            }
        if (const VornArrayPtr& children = e->childElementsAsRead())
            for (const Variant& item : *children)
                if (auto c = item.as<Element>()) pending.push_back(std::move(c));
    }
}

void renameWeakHandlersOf(Element& member, const std::string& oldName, const std::string& newName)
{
    // A member named as it is made, or read, has no handler of an old name yet.
    if (oldName.empty() || oldName == newName || !member.parentElement() ||
        !isInheritableRole(member.attributeValueIfAny("role").toString()))
        return;
    const DocumentPtr doc = member.mainDocument();
    if (!doc || doc->disableSigChange) return;
    QuietMaintenance quiet(doc);
    for (const FoundHandler& f : readHandlersOf(*doc, {&member}))
        if (f.handler->isWeak() && !f.handler->disconnectedFromDefinition() &&
            equalsIgnoreCase(f.handler->name(), oldName))
            f.handler->setName(newName);
}

// ---------------------------------------------------------------- whole subtree

void Element::loadAllMembers()
{
    std::vector<ElementPtr> pending{selfOf(*this)};
    while (!pending.empty()) {
        ElementPtr e = std::move(pending.back());
        pending.pop_back();
        e->loadAttributes();
        e->loadElements();
        const std::int32_t n = e->childElementCount();
        for (std::int32_t i = n - 1; i >= 0; --i)
            if (auto c = e->childElement(i)) pending.push_back(c);
    }
}

void Element::loadAllDescendants()
{
    auto loadHolder = [](const DataHolderPtr& holder) {
        if (holder && holder->isInDatabase && !holder->dataLoaded) holder->loadValue();
    };
    std::vector<ElementPtr> pending{selfOf(*this)};
    std::unordered_set<const Element*> seen;
    while (!pending.empty()) {
        ElementPtr e = std::move(pending.back());
        pending.pop_back();
        if (!e || !seen.insert(e.get()).second) continue;
        e->loadAttributes();
        e->loadElements();
        loadHolder(e->value());
        // Values kept in place have nothing left to read; only nodes can wait in a row.
        e->forEachMadeAttributeNode([&](const AttributePtr& a) {
            a->setParentLink(e->selfAsWeakRef());
            loadHolder(a->value());
        });
        const std::int32_t n = e->childElementCount();
        for (std::int32_t i = n - 1; i >= 0; --i)
            if (auto c = e->childElement(i)) pending.push_back(c);
    }
}

}  // namespace VornDocCore
