#include "model/element.h"

#include <cassert>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element_store.h"
#include "model/file_store.h"
#include "model/inheritance.h"
#include "model/super_tree.h"
#include "model/undo_redo.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;
using vorn::NilObjectException;

namespace {

// Parent chains are never cyclic (adds under oneself are refused), but links set by
// hand could be; walks up the tree stop after this many steps.
constexpr int kMaxDepth = 1'000'000;

// The present moment with its calendar year lowered by ten (29 February becomes 28).
Element::Clock::time_point tenYearsBefore(Element::Clock::time_point t)
{
    using namespace std::chrono;
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    year_month_day earlier{ymd.year() - years{10}, ymd.month(), ymd.day()};
    if (!earlier.ok()) earlier = earlier.year() / earlier.month() / last;
    return sys_days{earlier} + (t - day);
}

// tenYearsBefore for the present moment. The shift is the same all through a
// calendar day, so it is worked out once a day rather than once an element.
Element::Clock::time_point tenYearsBeforeNow(Element::Clock::time_point now)
{
    using namespace std::chrono;
    thread_local sys_days cachedDay{};
    thread_local Element::Clock::duration cachedShift{};
    thread_local bool cached = false;
    const auto day = floor<days>(now);
    if (!cached || day != cachedDay) {
        cachedShift = now - tenYearsBefore(now);
        cachedDay = day;
        cached = true;
    }
    return now - cachedShift;
}

}  // namespace

Element::Element() : Element(nullptr) {}

Element::Element(DocumentArena* arena) : attributes_(ArenaAllocator<AttributeSlot>(arena))
{
    const auto now = Clock::now();
    dateChangedForNewSync = now;
    superClassLastSync = tenYearsBeforeNow(now);
}

namespace {

// The node of a slot whose node has been made.
Attribute* madeNode(const AttributeSlot& slot) { return static_cast<Attribute*>(slot.value.object().get()); }
AttributePtr sharedNode(const AttributeSlot& slot) { return std::static_pointer_cast<Attribute>(slot.value.object()); }

// The value of a slot as it is in memory: nothing is loaded or made.
const Variant& slotValueInMemory(const AttributeSlot& slot)
{
    static const Variant nil;
    if (!slot.made()) return slot.value;
    const Attribute* node = madeNode(slot);
    if (const Variant* kept = node->keptValue()) return *kept;
    const DataHolderPtr& holder = node->valueIfAny();
    return holder ? holder->storedValue() : nil;
}

// The name of a slot as the stores write it: a node's own tag once it exists.
const std::string& slotName(const AttributeSlot& slot)
{
    return slot.made() ? madeNode(slot)->tag : slot.name()->spelling;
}

}  // namespace

Element::~Element() { dropSharedSlots(); }

Element::KeptHandlerSlots::~KeptHandlerSlots()
{
    for (auto& [member, kept] : byMember)
        for (SharedSlots* shared : kept)
            if (shared) shared->keptBy = nullptr;
}

void Element::shareSlots(SharedSlots* shared, std::size_t count)
{
    assert(count <= kSharedCountBits && count <= shared->records.size());
    assert((reinterpret_cast<std::uintptr_t>(shared) & kSharedCountBits) == 0);
    // Taken before the records held so far are let go: they may be the same.
    ++shared->holders;
    dropSharedSlots();
    sharedSlots_ = reinterpret_cast<std::uintptr_t>(shared) | count;
}

void Element::dropSharedSlots()
{
    SharedSlots* shared = sharedSlots();
    sharedSlots_ = 0;
    if (!shared || --shared->holders > 0) return;
    // The module's record forgets it first: the records may hold the last owner of
    // the member, or of the module.
    if (Element* module = shared->keptBy; module && module->rare_ && module->rare_->handlerSlots) {
        auto& byMember = module->rare_->handlerSlots->byMember;
        if (auto found = byMember.find(shared->member); found != byMember.end()) {
            if (found->second[shared->keptAs] == shared) found->second[shared->keptAs] = nullptr;
            if (!found->second[0] && !found->second[1]) byMember.erase(found);
        }
    }
    DocumentArena* arena = shared->records.get_allocator().arena();
    shared->~SharedSlots();
    ArenaAllocator<SharedSlots>(arena).deallocate(shared, 1);
}

void Element::unshareSlots()
{
    SharedSlots* shared = sharedSlots();
    if (!shared) return;
    const std::size_t count = sharedCount();
    attributes_.reserve(attributes_.size() + count);
    // The copies keep the records' marks (a value given, changed since the last save).
    for (std::size_t i = 0; i < count; ++i) attributes_.push_back(shared->records[i]);
    dropSharedSlots();
}

const AttributeSlot* Element::slotForReading(const AttributeName* folded) const
{
    if (!attributes_.empty())
        if (const AttributeSlot* own = const_cast<Element*>(this)->slotNamed(folded)) return own;
    if (const SharedSlots* shared = sharedSlots())
        for (std::size_t i = 0, n = sharedCount(); i < n; ++i)
            if (shared->records[i].name()->folded == folded) return &shared->records[i];
    return nullptr;
}

AttributeSlot* Element::slotNamed(const AttributeName* folded)
{
    const auto nameOf = [](const AttributeSlot& slot) { return slot.name()->folded; };
    // Only an element of many attributes keeps an index (in its rare record).
    const auto at = attributes_.size() <= FoldedNameIndex::kSearchedInOrder
                        ? FoldedNameIndex::searchInOrder(folded, attributes_.begin(), attributes_.end(), nameOf)
                        : rare().slotIndex.find(folded, attributes_.begin(), attributes_.end(), nameOf);
    return at == attributes_.end() ? nullptr : &*at;
}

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

// ---------------------------------------------------------------- properties

namespace {

// The attribute names of the accessors below, interned once.
struct AccessorNames {
    const AttributeName* name = internAttributeName("name");
    const AttributeName* role = internAttributeName("role");
    const AttributeName* type = internAttributeName("type");
    const AttributeName* weak = internAttributeName("weak");
    const AttributeName* instance = internAttributeName("instance");
    const AttributeName* scope = internAttributeName("scope");
    const AttributeName* objCname = internAttributeName("objCname");
    const AttributeName* disconnected = internAttributeName("disconnectedFromDefinition");
    const AttributeName* id = internAttributeName("id");
    const AttributeName* prototypeRole = internAttributeName("prototypeRole");
    const AttributeName* prototypeEcho = internAttributeName("prototypeEcho");
    const AttributeName* isGroup = internAttributeName("isGroup");
    const AttributeName* platforms = internAttributeName("platforms");
    const AttributeName* midx = internAttributeName("midx");
    const AttributeName* definition = internAttributeName("definition");
};

const AccessorNames& accessorNames()
{
    static const AccessorNames names;
    return names;
}

}  // namespace

Element::SharedSlots* Element::handlerSlotsFor(const ElementPtr& member, bool weak, const Variant& type,
                                               const Variant& midx, const Variant& name, const VornArrayPtr& platforms)
{
    std::unique_ptr<KeptHandlerSlots>& keptSlots = rare().handlerSlots;
    if (!keptSlots) keptSlots = std::make_unique<KeptHandlerSlots>(arena() ? arena() : std::pmr::get_default_resource());
    SharedSlots*& kept = keptSlots->byMember[member.get()][weak ? 1 : 0];
    if (kept) {
        const AttributeSlotList& held = kept->records;
        if (held[0].value.sameAs(type) && held[1].value.sameAs(midx) && held[2].value.sameAs(name) &&
            (!weak || held[kHandlerSlotsBeforePlatforms].value.as<VornArray>() == platforms))
            return kept;
        // The member changed since: the handlers made before keep what they read.
        kept->keptBy = nullptr;
    }
    DocumentArena* memory = arena();
    auto* shared = new (ArenaAllocator<SharedSlots>(memory).allocate(1)) SharedSlots(memory);
    const AccessorNames& names = accessorNames();
    shared->records.reserve(weak ? kHandlerSlotsBeforePlatforms + 1 : kHandlerSlotsBeforePlatforms);
    // Each as an assignment in place leaves it: a value given, and new since the last save;
    // in the order a store writes them after a handler's id.
    auto add = [&](const AttributeName* slotName, Variant value) {
        AttributeSlot& slot = shared->records.emplace_back(slotName, std::move(value));
        slot.setHasValue(true);
        slot.setDirty(true);
    };
    add(names.type, type);
    add(names.midx, midx);
    add(names.name, name);
    add(names.weak, Variant(weak));
    add(names.disconnected, Variant(false));
    add(names.role, Variant("handler"));
    add(names.definition, Variant(member));
    if (weak) add(names.platforms, Variant(platforms));
    shared->keptBy = this;
    shared->member = member.get();
    shared->keptAs = weak ? 1 : 0;
    kept = shared;
    return shared;
}

const Variant& Element::storedAttributeValue(std::string_view key)
{
    return storedAttributeValue(internAttributeName(key));
}

const Variant& Element::storedAttributeValue(const AttributeName* name)
{
    // attributeValue without the copy: the value stays where it is stored.
    loadAttributes();
    const AttributeSlot* slot = slotOfName(name);
    if (!slot) slot = &addNewAttributeSlot(name->spelling, true);
    if (!slot->made()) return slot->value;
    Attribute* attribute = madeNode(*slot);
    if (const Variant* kept = attribute->keptValue()) return *kept;
    DataHolder& holder = *attribute->value();
    holder.loadValue();
    return holder.storedValue();
}

std::string Element::textAttribute(const AttributeName* name) { return storedAttributeValue(name).toString(); }

bool Element::booleanAttribute(const AttributeName* name) { return storedAttributeValue(name).toBool(); }

std::string Element::name() { return textAttribute(accessorNames().name); }
bool Element::nameIs(std::string_view text)
{
    const Variant& value = storedAttributeValue(accessorNames().name);
    return value.isText() ? value.text() == text : value.toString() == text;
}
void Element::setName(const std::string& v) { setAttributeValue("name", Variant(v)); }
std::string Element::role() { return textAttribute(accessorNames().role); }
void Element::setRole(const std::string& v) { setAttributeValue("role", Variant(v)); }
bool Element::instance() { return booleanAttribute(accessorNames().instance); }
void Element::setInstance(bool v) { setAttributeValue("instance", Variant(v)); }
std::string Element::type() { return textAttribute(accessorNames().type); }
void Element::setType(const std::string& v) { setAttributeValue("type", Variant(v)); }
std::string Element::scope() { return textAttribute(accessorNames().scope); }
void Element::setScope(const std::string& v) { setAttributeValue("scope", Variant(v)); }
bool Element::isWeak()
{
    // attributeValueIfAny("weak"): a missing attribute reads false and stays missing.
    loadAttributes();
    const AttributeSlot* slot = slotOfName(accessorNames().weak);
    return slot && readAttributeSlot(*slot).toBool();
}
void Element::setIsWeak(bool v) { setAttributeValue("weak", Variant(v)); }
std::string Element::objectiveCname() { return textAttribute(accessorNames().objCname); }
void Element::setObjectiveCname(const std::string& v) { setAttributeValue("objCname", Variant(v)); }
bool Element::disconnectedFromDefinition() { return booleanAttribute(accessorNames().disconnected); }
void Element::setDisconnectedFromDefinition(bool v) { setAttributeValue("disconnectedFromDefinition", Variant(v)); }
std::string Element::id() { return textAttribute(accessorNames().id); }
void Element::setId(const std::string& v) { setAttributeValue("id", Variant(v)); }
std::string Element::prototypeRole() { return textAttribute(accessorNames().prototypeRole); }
void Element::setPrototypeRole(const std::string& v) { setAttributeValue("prototypeRole", Variant(v)); }
bool Element::prototypeEcho() { return booleanAttribute(accessorNames().prototypeEcho); }
void Element::setPrototypeEcho(bool v) { setAttributeValue("prototypeEcho", Variant(v)); }
bool Element::isGroup() { return booleanAttribute(accessorNames().isGroup); }
void Element::setIsGroup(bool v) { setAttributeValue("isGroup", Variant(v)); }

ElementPtr Element::definition()
{
    loadAttributes();
    if (const AttributeSlot* slot = slotOfName(accessorNames().definition)) return readAttributeSlot(*slot).as<Element>();
    return attributeValue("definition").as<Element>();
}
void Element::setDefinition(const ElementPtr& v) { setAttributeValue("definition", Variant(v)); }

superClassAssociationPtr Element::superClassBaseNode()
{
    Variant v = attributeValue("superBase");
    if (auto bare = v.as<Element>()) {
        auto link = std::make_shared<superClassAssociation>(v, "strong");
        setAttributeValue("superBase", Variant(link));
        v = Variant(link);
    }
    return v.as<superClassAssociation>();
}

namespace {

VornArrayPtr makeList(bool elementList)
{
    if (elementList) return std::make_shared<ElementArray>();
    return std::make_shared<VornArray>();
}

}  // namespace

template <class List>
std::shared_ptr<List> Element::listAttribute(const char* key, bool acceptAnyList)
{
    loadAttributes();
    if (attributeHas(key)) {
        const Variant& v = storedAttributeValue(key);
        if (acceptAnyList) {
            if (auto list = v.as<VornArray>()) return std::static_pointer_cast<List>(list);
        } else if (auto list = v.as<List>()) {
            return list;
        }
    }
    auto list = std::make_shared<List>();
    setAttributeValuePrimitive(key, Variant(list));
    return list;
}

VornArrayPtr Element::storedList(const char* key)
{
    loadAttributes();
    if (!attributeHas(key)) return nullptr;
    return storedAttributeValue(key).as<VornArray>();
}

VornArrayPtr Element::listForReading(const char* key)
{
    if (VornArrayPtr list = storedList(key)) return list;
    static const VornArrayPtr none = std::make_shared<VornArray>();
    return none;
}

ElementArrayPtr Element::supersForEditing() { return listAttribute<ElementArray>("supers", false); }
ElementArrayPtr Element::superPrototypeNodesForEditing() { return listAttribute<ElementArray>("superPrototypeNodes", false); }

VornArrayPtr Element::platformsForEditing()
{
    // Accepts any list, but a new one is an element list.
    loadAttributes();
    if (slotOfName(accessorNames().platforms))
        if (auto list = storedAttributeValue(accessorNames().platforms).as<VornArray>()) {
            if (!dynamic_cast<const SharedElementArray*>(list.get())) return list;
            // Held alike by other elements: this one's edit goes into a copy of its own.
            VornArrayPtr own = list->cloneObject(false).as<VornArray>();
            setAttributeValuePrimitive("platforms", Variant(own));
            return own;
        }
    VornArrayPtr list = makeList(true);
    setAttributeValuePrimitive("platforms", Variant(list));
    return list;
}

VornArrayPtr Element::architecturesForEditing() { return listAttribute<VornArray>("architectures", true); }
VornArrayPtr Element::disabledClassesForEditing() { return listAttribute<VornArray>("disabledClasses", true); }
VornArrayPtr Element::copyIntoResourcesForEditing() { return listAttribute<VornArray>("copyIntoResources", true); }
VornArrayPtr Element::importedFrameworksForEditing() { return listAttribute<VornArray>("frameworks", true); }
VornArrayPtr Element::includedFrameworksForEditing() { return listAttribute<VornArray>("includedFrameworks", true); }
VornArrayPtr Element::copyInFrameworksForEditing() { return listAttribute<VornArray>("copyInFrameworks", true); }

Variant Element::memberIndex()
{
    // A missing index reads as 0 and stays missing: reading changes nothing to store.
    loadAttributes();
    const AttributeSlot* slot = slotOfName(accessorNames().midx);
    return slot ? readAttributeSlot(*slot) : Variant(0);
}

void Element::setMemberIndex(const Variant& v)
{
    // An index equal in its text form is left as it is: a stored "0" read back as a
    // text, or a missing index set to 0, is nothing to store anew.
    if (memberIndex().toString() == v.toString()) return;
    setAttributeValuePrimitive("midx", v);
}

VornArrayPtr Element::childElements()
{
    if (!childElements_) childElements_ = makeInArena<VornArray>(arena(), arena());
    return childElements_;
}

VornArrayPtr Element::subClassNodes()
{
    Rare& r = rare();
    if (!r.subClassNodes) r.subClassNodes = std::make_shared<VornArray>();
    return r.subClassNodes;
}

// Set on a long subclass list as its tracker: a change of the list made elsewhere than
// in addSubClassNode (a removal, a list set anew) has the index made again before the
// next question. Shared with the list, so a list that outlives its class calls into
// no freed index.
class Element::SubClassIndex : public VornAppCore::Tracker {
public:
    bool current = false;
    const VornArray* list = nullptr;
    std::unordered_set<const vorn::Object*> members;
    void trackableChanged() override { current = false; }
};

void Element::addSubClassNode(const ElementPtr& sub)
{
    const VornArrayPtr list = subClassNodes();
    Variant item(sub);
    // A short list is searched in order; so is one that something else tracks.
    constexpr std::int32_t kSearchedInOrder = 16;
    std::shared_ptr<SubClassIndex>& index = rare().subClassIndex;
    const bool tracked = list->getTracker() && list->getTracker() != index;
    if (!sub || list->count() < kSearchedInOrder || tracked) {
        list->addUniqueObject(item);
        return;
    }
    if (!index) index = std::make_shared<SubClassIndex>();
    if (!index->current || index->list != list.get() || list->getTracker() != index) {
        index->members.clear();
        for (const Variant& v : *list)
            if (v.isObject()) index->members.insert(v.object().get());
        index->list = list.get();
        list->setTracker(index);
        index->current = true;
    }
    // Elements are equal only to themselves: the identity decides.
    if (!index->members.insert(sub.get()).second) return;
    list->append(std::move(item));
    // The list told the index of this append, which it holds already.
    index->current = true;
}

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

vorn::DictionaryPtr Element::temporaryAtts()
{
    Rare& r = rare();
    if (!r.temporaryAtts) r.temporaryAtts = std::make_shared<vorn::Dictionary>();
    return r.temporaryAtts;
}

const Variant* Element::temporaryAttIfAny(const Variant& key) const
{
    return rare_ && rare_->temporaryAtts ? rare_->temporaryAtts->find(key) : nullptr;
}

VornArrayPtr Element::handlerNodes()
{
    Rare& r = rare();
    if (!r.handlerNodes) r.handlerNodes = std::make_shared<VornArray>();
    return r.handlerNodes;
}

VornArrayPtr Element::subPrototypeNodes()
{
    Rare& r = rare();
    if (!r.subPrototypeNodes) r.subPrototypeNodes = std::make_shared<VornArray>();
    return r.subPrototypeNodes;
}

bool Element::hasSubPrototypeNodes() const { return rare_ && rare_->subPrototypeNodes; }

const std::string& Element::actionOnSave() const
{
    static const std::string none;
    return rare_ ? rare_->actionOnSave : none;
}

void Element::setActionOnSave(std::string v)
{
    if (v.empty() && !rare_) return;
    rare().actionOnSave = std::move(v);
}

const std::string& Element::syncedType() const
{
    static const std::string none;
    return syncedType_ ? syncedType_->spelling : none;
}

void Element::setSyncedType(std::string_view v) { syncedType_ = v.empty() ? nullptr : internAttributeName(v); }

// ---------------------------------------------------------------- attributes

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
        Attribute* node = madeNode(slot);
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
    Attribute* attribute = madeNode(slot);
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
    if (name->folded == accessorNames().name->folded) noteNameChange(name->spelling);
    AttributeSlot* slot = isNew ? nullptr : slotNamed(name->folded);
    if (!slot) {
        // Most stored values are new to the element: the slot is made holding the value.
        appendSlot(name, std::move(value)).setHasValue(true);
        return;
    }
    if (slot->made()) {
        madeNode(*slot)->keepValue(std::move(value));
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
    if (name->folded == accessorNames().name->folded) noteNameChange(name->spelling);
    appendSlot(name, static_cast<std::pmr::memory_resource*>(arena()), text).setHasValue(true);
}

void Element::addStoredAttribute(const AttributeName* name)
{
    unshareSlots();
    if (name->folded == accessorNames().name->folded) noteNameChange(name->spelling);
    AttributeSlot* slot = slotNamed(name->folded);
    if (!slot) {
        appendSlot(name);
        return;
    }
    if (slot->made()) {
        madeNode(*slot)->keepValue(Variant());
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
    return slot ? &slotValueInMemory(*slot) : nullptr;
}

const Variant* Element::attributeValueInMemory(const AttributeName* name) const
{
    const AttributeSlot* slot = slotOfName(name);
    return slot ? &slotValueInMemory(*slot) : nullptr;
}

std::size_t Element::attributeCount() const { return attributes_.size() + sharedCount(); }

void Element::forEachAttribute(const std::function<void(const std::string&, const Variant&)>& f) const
{
    for (std::size_t i = 0, n = attributeCount(); i < n; ++i) {
        const AttributeSlot& slot = slotAt(i);
        f(slotName(slot), slotValueInMemory(slot));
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
        madeNode(*slot)->keepValue(value);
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

// ---------------------------------------------------------------- children

bool Element::isSelfOrAncestor(const Element* candidate) const
{
    if (!candidate) return false;
    const Element* e = this;
    ElementPtr hold;
    for (int steps = 0; e && steps < kMaxDepth; ++steps) {
        if (e == candidate) return true;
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
    if (!saved || saved.get() == newParent) return;
    if (!doc->relocatedElements->hasObject(Variant(child))) doc->relocatedElements->append(Variant(child));
}

std::string displayName(Element& e)
{
    std::string n = e.tag;
    if (e.mainDocument()) n = e.name();
    return n.empty() ? e.tag : n;
}

}  // namespace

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
    if (oldParent.get() == this && childElements()->hasObject(Variant(child))) return;

    auto doc = mainDocument();
    const std::int32_t count = childElements()->count();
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
                if (former) step->IndexStart = former->childElements()->indexofObject(Variant(child));
                step->IndexEnd = at;
                doc->addUndoRedo(step);
            }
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
    child->setMainDocument(doc);
    child->setParentLink(selfAsWeakRef(), this);
    if (at < childElements()->count()) childElements()->insertAtIndex(Variant(child), at);
    else childElements()->append(Variant(child));
    forgetDeletion(doc, child);
    noteRelocation(doc, child, this);
    informEditorsOfChange("addedElement", Variant(child), Variant(), Variant());
    if (doc) {
        doc->markDirty(self, true);
        doc->invoke_elementAddedChild(self, child);
    }
    moduleNode()->addModuleChild(child, false);
    connectStrongHandlersOf(child, true);
}

void Element::removeChildElement(const ElementPtr& child, bool recordUndo)
{
    if (!child) throw NilObjectException("Element.removeChildElement");
    auto self = std::static_pointer_cast<Element>(selfAsWeakRef().lock());
    moduleNode()->removeModuleChild(child);
    const std::int32_t index = childElements()->indexofObject(Variant(child));
    childElements()->removeObject(Variant(child));
    if (auto doc = mainDocument()) {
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

void Element::removeChildElementForRelocation(const ElementPtr& child)
{
    childElements()->removeObject(Variant(child));
    if (auto doc = mainDocument()) doc->markDirty(std::static_pointer_cast<Atom>(selfAsWeakRef().lock()), true);
    moduleNode()->removeModuleChild(child);
}

bool Element::addChildElementPrimitive(const ElementPtr& child)
{
    return addChildElementPrimitiveSorted(child, -1);
}

void Element::appendStoredChild(const ElementPtr& child, Document& document)
{
    if (!child) throw NilObjectException("Element.appendStoredChild");
    childElements()->append(Variant(child));
    if (document.deletedElements && document.deletedElements->count() > 0)
        forgetDeletion(std::static_pointer_cast<Document>(document.selfAsWeakRef().lock()), child);
    if (child->isInDatabase) noteRelocation(child->mainDocument(), child, this);
    if (!child->unindexedMember_) {
        child->unindexedMember_ = true;
        ++document.unindexedMembers_;
    }
    if (document.sweptSincePlacement_) {
        ++document.placementRound_;
        document.sweptSincePlacement_ = false;
    }
}

bool Element::addChildElementPrimitiveSorted(const ElementPtr& child, std::int32_t position)
{
    if (!child) throw NilObjectException("Element.addChildElementPrimitive");
    if (isSelfOrAncestor(child.get())) return false;
    child->setParentLink(selfAsWeakRef(), this);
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

void Element::moveElementAfterElement(const ElementPtr& child, const ElementPtr& anchor)
{
    if (!child || !childElements_ || child == anchor) return;
    const std::int32_t from = childElements_->indexofObject(Variant(child));
    if (from < 0) return;
    if (anchor && childElements_->indexofObject(Variant(anchor)) < 0) return;  // no such anchor: no change
    childElements_->remove(from);
    noteQuietChange();
    if (!anchor) {
        childElements_->insertAtIndex(Variant(child), 0);
        return;
    }
    const std::int32_t at = childElements_->indexofObject(Variant(anchor));
    if (at == childElements_->count() - 1) childElements_->append(Variant(child));
    else childElements_->insertAtIndex(Variant(child), at + 1);
}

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
                    keep.push_back(c);
                    pending.push_back(c.get());
                }
        for (const AttributeSlot& slot : e->attributes_)
            if (slot.made())
                if (Attribute* a = madeNode(slot); a->hasEditorList()) a->editors().removeObject(editor);
    }
}

std::int32_t Element::childElementCount()
{
    loadElements();
    return childElements_ ? childElements_->count() : 0;
}

ElementPtr Element::childElement(std::int32_t index)
{
    if (!childElements_) return nullptr;
    return childElements_->item(index).as<Element>();
}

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
        if (wanted.toString().empty()) continue;
        if (!(attributeValue(key.toString()) == wanted)) return false;
    }
    return true;
}

const Variant* Element::presentAttributeValue(const char* key)
{
    const AttributeSlot* slot = std::as_const(*this).findAttributeSlot(key);
    if (!slot) return nullptr;
    if (slot->made())
        if (const DataHolderPtr& holder = madeNode(*slot)->valueIfAny())
            holder->loadValue();  // a value still waiting in the SQLite store
    return &slotValueInMemory(*slot);
}

bool Element::isTransparent()
{
    // Only asks: a missing attribute reads as empty and stays missing.
    loadAttributes();
    if (const Variant* t = presentAttributeValue("type")) {
        const std::string converted = t->isText() ? std::string() : t->toString();
        const std::string_view text = t->isText() ? t->text() : std::string_view(converted);
        if (equalsIgnoreCase(text, "group") || equalsIgnoreCase(text, "folder")) return true;
    }
    const Variant* group = presentAttributeValue("isGroup");
    return group && group->toBool();
}

ElementPtr Element::moduleNode()
{
    auto e = std::static_pointer_cast<Element>(selfAsWeakRef().lock());
    if (!e) throw NilObjectException("Element.moduleNode (the element is not shared)");
    for (int steps = 0; steps < kMaxDepth; ++steps) {
        if (!e->isTransparent()) return e;
        auto p = e->parentElement();
        if (!p) return e;
        e = p;
    }
    return e;
}

ElementPtr Element::parentElement() const { return std::dynamic_pointer_cast<Element>(parent()); }

ElementPtr Element::childByDefinitionNode(const ElementPtr& definitionNode)
{
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = childElement(i); c && c->definition() == definitionNode) return c;
    return nullptr;
}

std::string NamedChild::name() const
{
    if (child) return child->name();
    return inheritedFrom ? inheritedFrom->attributeValueIfAny("name").toString() : std::string();
}

Variant NamedChild::data() const { return child ? child->value()->data() : Variant(); }

ElementPtr Element::elementByName(const std::string& wanted)
{
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = childElement(i); c && equalsIgnoreCase(c->name(), wanted)) return c;
    return nullptr;
}

// ---------------------------------------------------------------- module index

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
        while (!path.empty() && path.size() < static_cast<std::size_t>(kMaxDepth)) {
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
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = childElement(i)) c->loadModuleChilds();
    elementsModuleLoaded = true;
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

// ---------------------------------------------------------------- lazy loading

void Element::loadAttributes()
{
    if (!isInDatabase || attributesLoaded) return;
    attributesLoaded = true;
    auto doc = mainDocument();
    if (doc && doc->masterDatabase) doc->masterDatabase->loadAttributes(*this);
    loadAttributesDignify();
    // Read on demand, the element's links are resolved against the whole project,
    // which the store reads as the resolution asks for it: once no other resolution
    // is under way (this element may be read in the middle of one).
    if (doc && (attributeHas("superBase") || attributeHas("supers"))) {
        std::weak_ptr<Element> self = std::static_pointer_cast<Element>(selfAsWeakRef().lock());
        whenNoResolutionIsUnderWay([self] {
            auto e = self.lock();
            auto doc = e ? e->mainDocument() : nullptr;
            if (!doc) return;
            std::vector<std::string> kept;
            const std::string project = "The project \"" + doc->file.string() + "\" is damaged: ";
            for (const std::string& what : e->cutSuperclassLoops(&kept))
                vorn::userNotifier().showMessage(project + what +
                                                 ". The link was taken out; the next save stores the class without it.");
            for (const std::string& what : kept)
                vorn::userNotifier().showMessage("In the project \"" + doc->file.string() + "\", " + what + ".");
        });
    }
}

void Element::readChildren()
{
    if (elementsLoaded) return;
    // Set first: what the stores call back while reading finds the children read.
    elementsLoaded = true;
    if (isInDatabase) {
        auto doc = mainDocument();
        // The links of the children read are judged once all of them are there: a link
        // to a sibling not read yet would otherwise find nothing.
        SuperClassResolutionPass whileReading;
        if (doc && doc->masterDatabase) doc->masterDatabase->loadElements(*this);
    }
    attachFileStoreElements(*this);
    inheritanceDue_ = true;
}

void Element::loadElements()
{
    readChildren();
    if (inheritanceDue_) {
        inheritanceDue_ = false;
        InheritanceRefresh(false);
        return;
    }
    InheritanceRefresh(true);
}

// ---------------------------------------------------------------- teardown

void Element::releaseContents()
{
    for (const AttributeSlot& slot : attributes_)
        if (slot.made()) madeNode(slot)->releaseHolder();
    AttributeSlotList(attributes_.get_allocator()).swap(attributes_);
    dropSharedSlots();
    childElements_.reset();
    rare_.reset();
    releaseNodeContents();
}

}  // namespace VornDocCore
