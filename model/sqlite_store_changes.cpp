// What a save of the SQLite store passes over: the fingerprints of what each element
// and value was saved as, and the elements changed since.

#include "model/sqlite_store.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <unordered_map>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/sqlite_store_parts.h"

namespace VornDocCore {

// ---------------------------------------------------------------- what a save passes over

namespace { namespace VORN_UNITY_ID {

// Mixes pointers and marks into a fingerprint.
struct Mix {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    void add(std::uint64_t v) { hash = (hash ^ v) * 0x100000001b3ull; }
    void add(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
};

// The element a changed atom belongs to: itself, the element of an attribute, the
// node of a value holder.
Element* elementOf(AtomPtr atom)
{
    for (int steps = 0; atom && steps < 3; ++steps) {
        if (auto* element = dynamic_cast<Element*>(atom.get())) return element;
        atom = atom->parent();
    }
    return nullptr;
}

}  // namespace VORN_UNITY_ID
}  // namespace

std::uint64_t SqliteStore::childOrderFingerprint(Element& element)
{
    VORN_UNITY_ID::Mix mix;
    if (auto children = element.childElements())
        for (const Variant& item : *children) mix.add(item.object().get());
    return mix.hash;
}

std::uint64_t SqliteStore::elementFingerprint(Element& element)
{
    // Only what the element holds is looked at, not the nodes themselves: a save
    // touches no more than the elements of a project that did not change.
    VORN_UNITY_ID::Mix mix;
    mix.add(element.isInDatabase ? 1u : 2u);
    mix.add(element.valueIfAny().get());
    // An attribute added in memory marks its element changed; the nodes made so far
    // and the number of attributes tell a node replaced or an attribute taken away.
    element.forEachMadeAttributeNode([&](const AttributePtr& attribute) { mix.add(attribute.get()); });
    mix.add(static_cast<std::uint64_t>(element.attributeCount()));
    mix.add(3u);
    if (auto children = element.childElements())
        for (const Variant& item : *children) mix.add(item.object().get());
    return mix.hash;
}

void SqliteStore::noteChangedElements(Document& document)
{
    store_parts::emptyForNextSave(changed_);
    store_parts::emptyForNextSave(onPath_);
    checkEveryValue_ = false;
    auto note = [this](const AtomPtr& atom) {
        if (Element* element = VORN_UNITY_ID::elementOf(atom)) changed_.insert(element);
        else checkEveryValue_ = true;
    };
    // An element marked only for attributes that reading made, empty, has no row to
    // add for them: it is passed over, unless something else leads the save to it.
    if (document.dirtyAtoms)
        document.dirtyAtoms->forEach([&](const AtomPtr& atom, bool mark) {
            if (!mark) return;
            // Its entry stands: the flag tells how it came there.
            if (!atom->markedOnlyByReading) note(atom);
        });
    // Stored elements changed quietly.
    quietAtSave_.clear();
    for (const auto& [element, weak] : quietChanges_)
        if (AtomPtr atom = weak.lock()) {
            note(atom);
            quietAtSave_.push_back(std::move(atom));
        }
    store_parts::emptyForNextSave(quietChanges_);
    // Stored objects that read differently now than their rows.
    for (const auto& [atom, print] : codedPrints_) {
        auto holder = std::static_pointer_cast<DataHolder>(print.of.lock());
        if (!holder || !holder->dataLoaded) continue;
        const Variant& value = holder->storedValue();
        const std::optional<std::uint64_t> now =
            value.isNil() ? std::optional<std::uint64_t>(0) : value.isText() ? store_parts::rowHash(value.text(), false) : store_parts::rowHashOf(value);
        if (now && *now == print.hash) continue;
        note(holder->parent());
    }
    // Stored objects read into their elements' records and not yet handed to a holder.
    for (auto it = storedObjects_.begin(); it != storedObjects_.end();) {
        const StoredObject& entry = it->second;
        auto element = std::static_pointer_cast<Element>(entry.element.lock());
        const Variant* value = element ? element->attributeValueInMemory(entry.name->spelling) : nullptr;
        // Gone with its element or attribute.
        if (!value) {
            it = storedObjects_.erase(it);
            continue;
        }
        if (value->isText() || store_parts::rowHashOf(*value) != entry.rowHash) note(element);
        ++it;
    }
    // The way down to each: its ancestors.
    for (const Element* element : changed_) {
        ElementPtr hold;
        for (const Element* at = element; at && onPath_.insert(at).second; at = hold.get()) hold = at->parentElement();
    }
}

bool SqliteStore::sameAtom(const std::weak_ptr<Atom>& a, const std::weak_ptr<Atom>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

bool SqliteStore::matches(const Fingerprints& in, const Atom& atom, std::uint64_t hash)
{
    const auto found = in.find(&atom);
    if (found == in.end() || found->second.hash != hash) return false;
    // The same object, not a later one at its address: the weak links share an owner.
    return sameAtom(found->second.of, atom.selfAsWeakRef());
}

void SqliteStore::remember(Fingerprints& in, const Atom& atom, std::uint64_t hash)
{
    Fingerprint print{atom.selfAsWeakRef(), hash};
    if (saving_) pendingPrints_.push_back({&in, {&atom, std::move(print)}});
    else in[&atom] = std::move(print);
}

void SqliteStore::forget(Fingerprints& in, const Atom& atom)
{
    // An empty link stands for "forget" among the pending ones.
    if (saving_) pendingPrints_.push_back({&in, {&atom, Fingerprint{}}});
    else in.erase(&atom);
}

void SqliteStore::settleFingerprints(bool committed)
{
    if (committed) {
        for (auto& [in, entry] : pendingPrints_) {
            if (entry.second.of.expired()) in->erase(entry.first);
            else (*in)[entry.first] = std::move(entry.second);
        }
        // Objects gone since are let go of, whenever the entries have doubled.
        const auto entries = [this] {
            return rowPrints_.size() + codedPrints_.size() + elementPrints_.size() + childOrderPrints_.size();
        };
        if (entries() > 2 * printsAtLastSweep_ + 1024) {
            for (Fingerprints* in : {&rowPrints_, &codedPrints_, &elementPrints_, &childOrderPrints_})
                for (auto it = in->begin(); it != in->end();)
                    it = it->second.of.expired() ? in->erase(it) : std::next(it);
            printsAtLastSweep_ = entries();
        }
    }
    pendingPrints_.clear();
}

bool SqliteStore::holderNeedsWrite(DataHolder& holder)
{
    if (holder.dirty) return true;
    if (!holder.file.empty()) return false;
    const Variant& value = holder.storedValue();
    // Nil and unchanged: there is no row to add, and none to take away.
    if (value.isNil()) return false;
    if (!holder.isInDatabase) return true;
    // A stored text that is not marked changed is as its row (see Mix); an object
    // set without a mark, or changed in place (a list that grew), is compared.
    if (value.isText()) return !matches(rowPrints_, holder, store_parts::rowHash(value.text(), false));
    const auto hash = store_parts::rowHashOf(value);
    return !hash || !matches(rowPrints_, holder, *hash);
}

bool SqliteStore::needsSave(Element& element)
{
    if (element.dirty || !element.isInDatabase || !element.addedToParent) return true;
    if (element.savedParent() != element.parent()) return true;
    if (!checkEveryValue_) return onPath_.count(&element) > 0;
    if (changed_.count(&element)) return true;
    // Its value holder or attribute nodes replaced, children added, taken away or put
    // in another order.
    if (!matches(elementPrints_, element, elementFingerprint(element))) return true;
    if (checkEveryValue_) {
        if (const DataHolderPtr& holder = element.valueIfAny(); holder && holderNeedsWrite(*holder)) return true;
        // A value still held in the records is compared with its row, with no node made
        // for it; without the rows in memory the element is visited.
        bool changed = false;
        RowsRead* rows = keptRowsOf(element);
        element.forEachAttributeNodeToSave(
            [&](const AttributeSlot& slot) {
                if (changed || slot.dirty()) {
                    changed = true;
                    return false;
                }
                if (!slot.hasValue() || slot.value.isNil()) return false;
                changed = !rows || !sameAsRow(slot.value, rows->find(slot.name()->folded));
                return false;
            },
            [&](const AttributePtr& attribute, const AttributeName*) {
                if (changed) return;
                const DataHolderPtr& holder = attribute->valueIfAny();
                changed = attribute->dirty || (holder && holderNeedsWrite(*holder));
            });
        if (changed) return true;
    }
    if (auto list = element.childElements())
        for (const Variant& item : *list) {
            auto child = item.as<Element>();
            if (!child) continue;
            if (child->isInFileStore || needsSave(*child)) return true;
        }
    return false;
}

}  // namespace VornDocCore
