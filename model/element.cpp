// An element of the project tree: its making, the attribute records it shares with
// the other handlers of one member, its reading on demand from the store, and its
// letting go.

#include "model/element.h"

#include <cassert>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element_parts.h"
#include "model/element_store.h"
#include "model/file_store.h"
#include "model/inheritance.h"
#include "model/super_class_association.h"

namespace VornDocCore {

namespace {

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

// What the elements being destroyed on this thread held of other elements (their
// children's list, their module's records), let go one after another by the outermost
// destructor: a tree as deep as edits can make it is freed without a destructor
// running inside each child's.
thread_local std::vector<std::shared_ptr<void>>* partsLettingGo = nullptr;

}  // namespace

Element::~Element()
{
    dropSharedSlots();
    if (!childElements_ && !rare_) return;
    std::vector<std::shared_ptr<void>> pending;
    std::vector<std::shared_ptr<void>>& into = partsLettingGo ? *partsLettingGo : pending;
    if (childElements_) into.push_back(std::move(childElements_));
    if (rare_) into.push_back(std::shared_ptr<Rare>(std::move(rare_)));
    if (partsLettingGo) return;
    partsLettingGo = &pending;
    while (!pending.empty()) {
        std::shared_ptr<void> part = std::move(pending.back());
        pending.pop_back();
        part.reset();
    }
    partsLettingGo = nullptr;
}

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

void Element::copySharedSlots()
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
    const element_parts::AccessorNames& names = element_parts::accessorNames();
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
        if (slot.made()) element_parts::madeNode(slot)->releaseHolder();
    AttributeSlotList(attributes_.get_allocator()).swap(attributes_);
    dropSharedSlots();
    childElements_.reset();
    rare_.reset();
    releaseNodeContents();
}

}  // namespace VornDocCore
