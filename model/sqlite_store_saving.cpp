// How the SQLite store writes a save: the tables of new elements, each element's rows,
// its children's reference rows in order, the values, and the frame of the whole save.

#include "model/sqlite_store.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <unordered_map>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "foundation/string_operations.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/sqlite_store_parts.h"
#include "model/store_nesting.h"
#include "model/value_text_writer.h"
#include "model/xml_store.h"

namespace VornDocCore {

namespace {

namespace Tables = VornElementAdjacencyListHandler;

}  // namespace

namespace { namespace VORN_UNITY_ID {

bool isDatabaseStore(const Document& document)
{
    return document.projectSaveType.empty() || vorn::equalsIgnoreCase(document.projectSaveType, "database");
}

// Whether the element hangs, through its parents, below the document.
bool isAttachedTo(const Element& element, const Document& document)
{
    ElementPtr hold;
    const Element* e = &element;
    for (int steps = 0; e && steps < 100000; ++steps) {
        if (e == &document) return true;
        hold = e->parentElement();
        // A removed element keeps its parent link; only the parent's list tells.
        if (hold && !hold->childElements()->hasObject(Variant(e->selfAsWeakRef().lock()))) return false;
        e = hold.get();
    }
    return false;
}

}  // namespace VORN_UNITY_ID
}  // namespace

// ---------------------------------------------------------------- saving

void SqliteStore::journal(std::function<void()> undo)
{
    if (saving_) journal_.push_back(std::move(undo));
}

void SqliteStore::createTablesOfNewElements(std::vector<Element*> pending)
{
    // Every change of the schema makes SQLite look over all its tables again; made
    // apart from the rows, all the tables of the new parts below one element come
    // first, and the statements on them are prepared once the schema stands.
    while (!pending.empty() && !db_->failed()) {
        Element* element = pending.back();
        pending.pop_back();
        if (db_->hasTable(ProjectDatabase::tableName(element->tag))) continue;
        if (!Tables::createElementTable(*db_, element->tag)) return;
        madeThisSave_.insert(element);
        if (auto children = element->childElements())
            for (const Variant& item : *children) {
                auto* child = dynamic_cast<Element*>(item.object().get());
                // As writeElement passes them over or hands them elsewhere.
                if (!child || child->isInFileStore || child->isInDatabase || isEmptyWeakLeaf(*child)) continue;
                pending.push_back(child);
            }
    }
}

void SqliteStore::writeElement(Element& top, const std::function<void(Element&)>& enter,
                               const std::function<void(Element&)>& leave)
{
    // Each element whose rows are being written, with its children in memory as they
    // stood when it was entered and the place of the next one. Its attributes and
    // fingerprints follow its children.
    struct Frame {
        ElementPtr held;  // none for the top, which its caller holds
        Element* element = nullptr;
        std::shared_ptr<Element> self;
        bool storedBefore = false;
        // The same children in the same order as at its last save, which left the
        // reference rows in that order: they need not be read and compared again.
        bool childrenAsSaved = false;
        bool hasChildren = false;
        // A table this save made gets its children's rows in their order, unless a
        // child stored before (moved here) comes in later.
        bool onlyNewChildren = false;
        // A child stored here for the first time, or moved here, gets its row last.
        bool rowAdded = false;
        std::vector<Variant> list;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    const std::size_t topLevel = storeLevelOf(top);
    const auto begin = [&](Element& element, ElementPtr held) {
        if (db_->failed()) return false;
        ++elementsVisited_;
        Frame frame;
        frame.held = std::move(held);
        frame.element = &element;
        frame.storedBefore = element.isInDatabase;
        frame.childrenAsSaved = frame.storedBefore && !referencesMoved_.count(&element) &&
                                matches(childOrderPrints_, element, childOrderFingerprint(element));
        if (!element.isInDatabase && !placeElementTable(element)) return false;
        createTablesOfNewChildren(element);
        // Only what is in memory is written; children never read stay in their rows.
        if (auto children = element.childElements()) {
            frame.self = store_parts::selfOf(element);
            frame.hasChildren = true;
            frame.list.assign(children->begin(), children->end());
            frame.onlyNewChildren = madeThisSave_.count(&element) > 0;
        }
        stack.push_back(std::move(frame));
        return true;
    };
    if (!begin(top, nullptr)) return;
    while (!stack.empty()) {
        // A failed save stops here; the journal takes back what was done.
        if (db_->failed()) return;
        Frame& at = stack.back();
        if (at.next < at.list.size()) {
            auto child = at.list[at.next++].as<Element>();
            if (!child) continue;
            // It stands in the list now, whether a store read put it there or it was
            // made in memory: reading the element's rows later must not add it twice.
            child->addedToParent = true;
            if (child->isInFileStore) {
                child->saveToFile();
                continue;
            }
            // An empty weak leaf (a weak handler with nothing of its own) that was
            // never stored is not worth a table.
            if (!child->isInDatabase && isEmptyWeakLeaf(*child)) continue;
            if (child->isInDatabase && !madeThisSave_.count(child.get())) at.onlyNewChildren = false;
            // A stored child with nothing changed in or below it is passed over.
            if (child->isInDatabase && !needsSave(*child)) continue;
            AtomPtr formerSaved = child->savedParent();
            if (!child->isInDatabase || formerSaved.get() != at.element) at.rowAdded = true;
            // No reader would take it back: the save is refused rather than cut.
            if (stack.size() + topLevel > static_cast<std::size_t>(maxStoreNesting)) {
                db_->fail(storeNestingProblem(at.element->tag));
                return;
            }
            const bool wasDirty = child->dirty;
            journal([child, formerSaved, wasDirty, self = at.self] {
                child->setSavedParent(formerSaved);
                child->dirty = wasDirty;
                if (wasDirty)
                    if (auto doc = self->mainDocument()) doc->markDirty(child, true);
            });
            Element& next = *child;
            if (auto parent = next.parent()) next.setSavedParent(parent);
            enter(next);
            if (!begin(next, std::move(child)) && !db_->failed()) leave(next);
            continue;
        }
        Frame done = std::move(stack.back());
        stack.pop_back();
        Element& element = *done.element;
        if (done.hasChildren && !done.onlyNewChildren && (!done.childrenAsSaved || done.rowAdded))
            keepChildOrder(element, done.list);
        writeAttributes(element, done.storedBefore);
        if (db_->failed()) return;
        rememberFingerprintsOf(element);
        if (done.held) leave(element);
    }
}

bool SqliteStore::placeElementTable(Element& element)
{
    if (!madeThisSave_.count(&element) && !db_->hasTable(ProjectDatabase::tableName(element.tag)))
        createTablesOfNewElements({&element});
    auto parent = element.parentElement();
    // A table made by this save is new to its parent: there is no reference row to
    // look for.
    const bool ok = !parent ? Tables::createElementTable(*db_, element.tag)
                    : madeThisSave_.count(&element)
                        ? Tables::addNewElementReference(*db_, element.tag, parent->tag)
                        : Tables::addElementToElement(*db_, element.tag, parent->tag);
    if (!ok) return false;
    journal([this, &element] {
        element.isInDatabase = false;
        writtenWhole_.erase(&element);
    });
    element.isInDatabase = true;
    // Written from memory: its table holds nothing that memory lacks.
    writtenWhole_[&element] = element.selfAsWeakRef();
    return true;
}

void SqliteStore::createTablesOfNewChildren(Element& element)
{
    if (auto children = element.childElements()) {
        std::vector<Element*> newParts;
        for (const Variant& item : *children) {
            auto* child = dynamic_cast<Element*>(item.object().get());
            if (child && !child->isInFileStore && !child->isInDatabase && !madeThisSave_.count(child) &&
                !isEmptyWeakLeaf(*child))
                newParts.push_back(child);
        }
        if (!newParts.empty()) createTablesOfNewElements(std::move(newParts));
    }
}

void SqliteStore::writeAttributes(Element& element, bool storedBefore)
{
    auto self = store_parts::selfOf(element);
    // Each attribute is written through its node. A value still held in the
    // element's records is as its row unless it differs from what the row held: it
    // gets a node only to be written. A node made for a value read into the records
    // has a holder that does not know its row: it is told here (adoptStoredRow).
    struct ToWrite {
        AttributePtr node;
        // The place of its row among the rows known, when it was looked for and found.
        std::optional<std::size_t> row;
    };
    std::vector<ToWrite> list;
    RowsRead* rows = nullptr;
    bool rowsAsked = false;
    // What the store knows of the element's rows, asked for once, when needed.
    const auto rowsNow = [&]() -> RowsRead* {
        if (!rowsAsked) {
            rowsAsked = true;
            rows = storedBefore ? knownRowsOf(element) : nullptr;
        }
        return rows;
    };
    element.forEachAttributeNodeToSave(
        [&](const AttributeSlot& slot) {
            if (slot.dirty()) return true;
            if (!slot.hasValue() || slot.value.isNil()) return false;
            RowsRead* known = rowsNow();
            return !known || !sameAsRow(slot.value, known->find(slot.name()->folded));
        },
        [&](const AttributePtr& attribute, const AttributeName* name) {
            ToWrite entry{attribute, std::nullopt};
            const DataHolderPtr& holder = attribute->valueIfAny();
            const bool unknownRow = holder && !holder->isInDatabase && holder->file.empty();
            if (!storedBefore || (!unknownRow && !rows)) {
                list.push_back(std::move(entry));
                return;
            }
            if (RowsRead* known = unknownRow ? rowsNow() : rows) {
                const AttributeName* folded =
                    attribute->tag == name->spelling ? name->folded : internAttributeName(attribute->tag)->folded;
                if (const RowRead* found = known->find(folded)) {
                    entry.row = static_cast<std::size_t>(found - known->rows.data());
                    if (unknownRow) adoptStoredRow(element, holder, *found);
                }
            }
            list.push_back(std::move(entry));
        });
    for (const ToWrite& entry : list) {
        if (db_->failed()) return;
        const AttributePtr& attribute = entry.node;
        if (!attribute->dirty && (!attribute->valueIfAny() || !holderNeedsWrite(*attribute->valueIfAny()))) continue;
        const bool wasDirty = attribute->dirty;
        journal([attribute, wasDirty, self] {
            attribute->dirty = wasDirty;
            if (wasDirty)
                if (auto doc = self->mainDocument()) doc->markDirty(attribute, true);
        });
        // Its row is found where it was found before.
        if (entry.row) rows->next = *entry.row;
        attribute->saveToDatabase();
    }
}

void SqliteStore::rememberFingerprintsOf(Element& element)
{
    // The node's save goes on with its value holder, made now if it has none yet; the
    // fingerprint is taken with it.
    element.value();
    remember(elementPrints_, element, elementFingerprint(element));
    if (element.childElements() && element.childElements()->count() > 0)
        remember(childOrderPrints_, element, childOrderFingerprint(element));
    else
        forget(childOrderPrints_, element);
}

void SqliteStore::adoptStoredRow(Element& element, const DataHolderPtr& holder, const RowRead& found)
{
    journal([holder] { holder->isInDatabase = false; });
    holder->isInDatabase = true;
    rememberForThisSave(rowPrints_, *holder, found.asRead);
    if (!found.coded) return;
    rememberForThisSave(codedPrints_, *holder, found.coded);
    // The holder watches the object from now on.
    auto [from, to] = storedObjects_.equal_range(&element);
    for (auto it = from; it != to; ++it)
        if (it->second.name == found.name) {
            journal([this, key = &element, object = it->second] { storedObjects_.emplace(key, object); });
            storedObjects_.erase(it);
            break;
        }
}

SqliteStore::RowsRead& SqliteStore::rowsReadOf(Element& element)
{
    // What was read of elements gone since is let go of whenever the entries have
    // doubled, as they grow: with the reads, not at every save.
    if (rowsRead_.size() > 2 * rowsReadAtLastSweep_ + 1024) {
        for (auto it = rowsRead_.begin(); it != rowsRead_.end();)
            it = it->second.element.expired() ? rowsRead_.erase(it) : std::next(it);
        rowsReadAtLastSweep_ = rowsRead_.size();
    }
    RowsRead& entry = rowsRead_[&element];
    entry.element = element.selfAsWeakRef();
    return entry;
}

SqliteStore::RowsRead* SqliteStore::keptRowsOf(Element& element)
{
    const auto entry = rowsRead_.find(&element);
    return entry != rowsRead_.end() && sameAtom(entry->second.element, element.selfAsWeakRef()) ? &entry->second
                                                                                                : nullptr;
}

SqliteStore::RowsRead* SqliteStore::knownRowsOf(Element& element)
{
    if (RowsRead* kept = keptRowsOf(element)) return kept;
    const ElementRows* rows = db_->rowsOf(element.tag);
    if (!rows) return nullptr;
    // One row of a name, the first, as when the rows are read into the element.
    std::vector<RowRead> known;
    known.reserve(rows->attributes.size());
    for (std::size_t i = 0; i < rows->attributes.size(); ++i) {
        const StoredRow& row = rows->attributes[i];
        known.push_back(rowReadOf(rows->attributeNames[i]->folded, row, vorn::equalsIgnoreCase(row.style, "coded")));
    }
    RowsRead& made = rowsReadOf(element);
    made.take(std::move(known));
    journal([this, key = &element] { rowsRead_.erase(key); });
    return &made;
}

void SqliteStore::noteAttributeRow(DataHolder& holder, const std::optional<RowRead>& now)
{
    if (rowsRead_.empty()) return;
    const AtomPtr node = holder.parent();
    const auto* attribute = dynamic_cast<const Attribute*>(node.get());
    const AtomPtr owner = attribute ? attribute->parent() : nullptr;
    const auto* element = dynamic_cast<const Element*>(owner.get());
    if (!element) return;
    const auto entry = rowsRead_.find(element);
    if (entry == rowsRead_.end() || !sameAtom(entry->second.element, owner->selfAsWeakRef())) return;
    const AttributeName* folded = internAttributeName(attribute->tag)->folded;
    auto update = [folded](RowsRead& rows, const std::optional<RowRead>& row) {
        RowRead* at = rows.find(folded);
        if (!row) {
            if (at) rows.erase(*at);
        } else if (at) {
            *at = *row;
        } else {
            rows.add(*row);
        }
    };
    RowsRead& rows = entry->second;
    const RowRead* at = rows.find(folded);
    const std::optional<RowRead> before = at ? std::optional<RowRead>(*at) : std::nullopt;
    std::optional<RowRead> row = now;
    if (row) row->name = folded;
    update(rows, row);
    journal([this, element, weak = entry->second.element, before, update] {
        const auto back = rowsRead_.find(element);
        if (back != rowsRead_.end() && sameAtom(back->second.element, weak)) update(back->second, before);
    });
}

SqliteStore::RowRead* SqliteStore::RowsRead::find(const AttributeName* folded)
{
    // A save asks for the rows in the order the element holds its attributes, which is
    // the order they were read in: the row after the last one found is asked first.
    if (next < rows.size() && rows[next].name == folded) return &rows[next++];
    const auto at = byName.find(folded, rows.begin(), rows.end(), [](const RowRead& row) { return row.name; });
    if (at == rows.end()) return nullptr;
    next = static_cast<std::size_t>(at - rows.begin()) + 1;
    return &*at;
}

void SqliteStore::RowsRead::take(std::vector<RowRead> read)
{
    rows = std::move(read);
    byName.forget();
    next = 0;
}

void SqliteStore::RowsRead::erase(RowRead& row)
{
    // The last row takes its place: the rows have one name each, in no order that counts.
    row = rows.back();
    rows.pop_back();
    byName.forget();
}

void SqliteStore::rememberForThisSave(Fingerprints& in, const Atom& atom, std::uint64_t hash)
{
    // What the file held before this save: the save compares against it at once, and
    // a failed save forgets it.
    in[&atom] = Fingerprint{atom.selfAsWeakRef(), hash};
    journal([&in, key = &atom] { in.erase(key); });
}

void SqliteStore::keepChildOrder(Element& element, const std::vector<Variant>& children)
{
    // The stored children, in the order of their reference rows, must be the
    // children in memory in their order: an undo, a move to a place or a reorder
    // puts a child between others, and a new row always goes last.
    std::vector<std::string> wanted;
    std::unordered_set<std::string> wantedSet;
    for (const Variant& item : children) {
        auto child = item.as<Element>();
        if (!child || child->isInFileStore || !child->isInDatabase) continue;
        if (wantedSet.insert(child->tag).second) wanted.push_back(child->tag);
    }
    // Rows of children no longer in the list are not put in order.
    if (wanted.empty()) return;
    const ElementRows* rows = db_->rowsOf(element.tag);
    if (!rows) return;
    std::vector<std::string> stored;
    for (const std::string& id : rows->childIds)
        if (wantedSet.count(id)) stored.push_back(id);
    if (stored == wanted) return;
    for (const std::string& id : stored)
        if (!Tables::removeElementReferenceFromParent(*db_, id, element.tag)) return;
    for (const std::string& id : wanted)
        if (!Tables::addElementReferenceToElement(*db_, id, element.tag)) return;
}

void SqliteStore::writeValue(DataHolder& holder)
{
    if (db_->failed() || !holder.file.empty()) return;
    auto doc = holder.mainDocument();
    if (!doc || !VORN_UNITY_ID::isDatabaseStore(*doc)) return;
    const Variant& value = holder.storedValue();
    const std::string table = holder.tableID();
    if (table.empty()) return;
    // Once the row is as the holder is, the holder is no longer changed; a failed
    // save puts the mark back.
    auto settled = [&] {
        if (db_->failed()) return;
        const bool wasDirty = holder.dirty;
        auto self = std::static_pointer_cast<DataHolder>(holder.selfAsWeakRef().lock());
        journal([&holder, self, doc, wasDirty] {
            holder.dirty = wasDirty;
            if (wasDirty) doc->markDirty(self, true);
        });
        holder.dirty = false;
        // Only an entry already there is cleared: a holder never marked needs none.
        doc->dirtyAtoms->settle(holder);
    };
    if (value.isNil()) {
        // A stored value that was set to nil (an undone first assignment, a
        // cleared setting) leaves its row, so that it does not come back.
        if (holder.dataLoaded && holder.isInDatabase && holder.dirty &&
            Tables::deleteElementAttribute(*db_, table, holder.rowID(), holder.typeID()))
            noteAttributeRow(holder, std::nullopt);
        forget(rowPrints_, holder);
        forget(codedPrints_, holder);
        settled();
        return;
    }
    bool ok;
    std::uint64_t written = 0;
    if (value.isText()) {
        ok = Tables::setElementAttribute(*db_, table, holder.rowID(), holder.typeID(), "", "String", std::string(value.text()), true,
                                         holder.isInDatabase, holder.isLeftOutOfStores());
        written = store_parts::rowHash(value.text(), false);
    } else {
        FileBuilderUnit writer;
        writer.writeVariant(value);
        // A value the text cannot hold whole is not saved in part: the save stops.
        if (!writer.problem().empty()) {
            db_->fail("the value \"" + holder.rowID() + "\" of the element \"" + table + "\" cannot be stored (" +
                      std::string(StringOperations::withoutFinalFullStops(writer.problem())) + ")");
            return;
        }
        ok = Tables::setElementAttribute(*db_, table, holder.rowID(), holder.typeID(), "coded", "",
                                         writer.stringStream, true, holder.isInDatabase, holder.isLeftOutOfStores());
        written = store_parts::rowHash(writer.stringStream, true);
    }
    if (!ok) return;
    // An empty value inserts no row where there was none, and the file reads back as
    // that empty value all the same: it is remembered as written, so that the next
    // save passes it over and a list that grows in place is found changed.
    if (holder.isInDatabase || !holder.isLeftOutOfStores())
        noteAttributeRow(holder, RowRead{nullptr, written, value.isText() ? 0 : written});
    remember(rowPrints_, holder, written);
    if (value.isText()) forget(codedPrints_, holder);
    else remember(codedPrints_, holder, written);
    settled();
    if (holder.isInDatabase) return;
    journal([&holder] { holder.isInDatabase = false; });
    holder.isInDatabase = true;
}

void SqliteStore::removeElementFromTableAndItsChildren(Element& top)
{
    // Children before their parent, on a work-list: each element with the place of
    // its next child.
    struct Open {
        ElementPtr held;
        Element* element;
        std::int32_t next = 0;
    };
    std::vector<Open> stack{{nullptr, &top}};
    while (!stack.empty()) {
        if (db_->failed()) return;
        Open& at = stack.back();
        if (at.next < at.element->childElementCount()) {
            auto child = at.element->childElement(at.next++);
            if (!child || child->isInFileStore) continue;
            const bool wasDirty = child->dirty;
            journal([child, wasDirty] { child->dirty = wasDirty; });
            child->dirty = true;
            Element* next = child.get();
            stack.push_back({std::move(child), next});
            continue;
        }
        const Open done = std::move(stack.back());
        stack.pop_back();
        removeElementRows(*done.element);
    }
}

void SqliteStore::removeElementRows(Element& element)
{
    auto savedParent = std::dynamic_pointer_cast<Element>(element.savedParent());
    if (!element.isInDatabase || !savedParent) return;
    // Everything still waiting in the rows comes into memory before they go.
    element.loadAttributes();
    std::vector<DataHolderPtr> holders{element.value()};
    element.forEachAttributeNode([&](const AttributePtr& a) { holders.push_back(a->value()); });
    for (auto& h : holders) {
        h->loadValue();
        if (!h->isInDatabase) continue;
        journal([h] { h->isInDatabase = true; });
        h->isInDatabase = false;
    }
    if (db_->failed()) return;
    if (!Tables::removeElementFromParent(*db_, element.tag, savedParent->tag)) return;
    referencesMoved_.insert(savedParent.get());
    // Its rows are gone: what was known of them no longer holds.
    if (auto known = rowsRead_.find(&element); known != rowsRead_.end()) {
        journal([this, key = &element, entry = known->second] { rowsRead_[key] = entry; });
        rowsRead_.erase(known);
    }
    const bool attrsLoaded = element.attributesLoaded;
    journal([&element, attrsLoaded] {
        element.isInDatabase = true;
        element.attributesLoaded = attrsLoaded;
    });
    // Attached again later (an undo), it is written anew, table and all.
    element.isInDatabase = false;
    element.attributesLoaded = true;
}

void SqliteStore::settleRelocations(Document& document, std::vector<ElementPtr>& pending)
{
    auto moved = document.relocatedElements;
    if (!moved) return;
    const std::int32_t n = moved->count();
    for (std::int32_t i = 0; i < n && !db_->failed(); ++i) {
        auto element = moved->item(i).as<Element>();
        // A moved element that was removed afterwards leaves with its rows, from the
        // parent that holds its reference row.
        if (!element || !VORN_UNITY_ID::isAttachedTo(*element, document)) continue;
        if (element->isInDatabase) {
            if (auto saved = std::dynamic_pointer_cast<Element>(element->savedParent())) {
                if (!Tables::removeElementReferenceFromParent(*db_, element->tag, saved->tag)) return;
                referencesMoved_.insert(saved.get());
                journal([element, saved] { element->setSavedParent(saved); });
                element->setSavedParent(element->parent());
            }
        }
        auto parent = element->parentElement();
        if (element->isInDatabase && parent && parent->isInDatabase) {
            if (!Tables::addElementReferenceToElement(*db_, element->tag, parent->tag)) return;
            referencesMoved_.insert(parent.get());
        } else if (element->isInDatabase && parent) {
            // The new parent gets its table during this save; the row follows then.
            pending.push_back(element);
        }
    }
}

bool SqliteStore::saveDocument(Document& document)
{
    db_->clearFailure();
    // Damage known already refuses the save. While the whole file has not been judged,
    // the save judges the tables it writes into as it comes to them (every reference row
    // of the file is read by the check of the whole file, for a later save); otherwise
    // the rows of the whole file are judged now.
    if (!damage_.empty() || !db_->checkWhatTheSaveWrites()) {
        if (refuseSaveOfDamage()) return false;
    }
    journal_.clear();
    saving_ = true;
    elementsVisited_ = 0;
    std::vector<ElementPtr> pendingMoves;

    db_->exec("PRAGMA memory_temp_store=2;");
    db_->exec("PRAGMA cache_size=20000;");
    if (db_->begin()) {
        settleRelocations(document, pendingMoves);
        auto formerMoved = document.relocatedElements;
        journal([&document, formerMoved] { document.relocatedElements = formerMoved; });
        document.relocatedElements = std::make_shared<VornAppCore::VornArray>();

        auto formerDeleted = document.deletedElements;
        journal([&document, formerDeleted] { document.deletedElements = formerDeleted; });
        document.deletedElements = std::make_shared<VornAppCore::VornArray>();
        if (formerDeleted) {
            const std::vector<Variant> list(formerDeleted->begin(), formerDeleted->end());
            for (const Variant& item : list) {
                auto element = item.as<Element>();
                // An element that is back in the tree keeps its tables.
                if (!element || VORN_UNITY_ID::isAttachedTo(*element, document)) continue;
                removeElementFromTableAndItsChildren(*element);
            }
        }

        const bool wasDirty = document.dirty;
        journal([&document, wasDirty] { document.dirty = wasDirty; });
        noteChangedElements(document);
        if (!db_->failed()) document.saveToDatabase();

        for (const auto& element : pendingMoves) {
            auto parent = element->parentElement();
            if (element->isInDatabase && parent && parent->isInDatabase && !db_->failed() &&
                VORN_UNITY_ID::isAttachedTo(*element, document))
                Tables::addElementReferenceToElement(*db_, element->tag, parent->tag);
        }
    }
    if (!db_->failed()) db_->commit();

    const bool ok = !db_->failed();
    store_parts::emptyForNextSave(madeThisSave_);
    store_parts::emptyForNextSave(referencesMoved_);
    settleFingerprints(ok);
    store_parts::emptyForNextSave(changed_);
    store_parts::emptyForNextSave(onPath_);
    checkEveryValue_ = false;
    if (ok) {
        // Everything marked has been written: the next save starts from what changes
        // after this one.
        if (document.dirtyAtoms) document.dirtyAtoms->clear();
    } else {
        for (const AtomPtr& atom : quietAtSave_)
            if (auto element = std::dynamic_pointer_cast<Element>(atom)) noteQuietChange(*element);
    }
    quietAtSave_.clear();
    if (!ok) {
        const std::string message = db_->lastError();
        db_->rollback();
        for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) (*it)();
        db_->clearFailure();
        // Damaged pages make the store read-only from now on, as damage found in reading.
        if (db_->pagesDamaged() && damage_.empty()) {
            noteDamage("SQLite's check of its pages found faults");
        } else if (!db_->rowDamage().empty() && damage_.empty()) {
            noteDamage(db_->rowDamage());
            refuseSaveOfDamage();
        } else {
            vorn::userNotifier().showMessage("Could not save the project store \"" + db_->file().string() + "\": " +
                                             message + ". The project on disk is as it was at the last save.");
        }
    }
    journal_.clear();
    saving_ = false;
    return ok;
}

// ---------------------------------------------------------------- the store events of the model

void Element::nodeSaveToDatabaseEvent()
{
    elementSaveToDatabaseEvent();
    auto doc = mainDocument();
    SqliteStore* store = doc ? SqliteStore::of(*doc) : nullptr;
    if (!store) throw vorn::NilObjectException("Element.saveToDatabase (the document has no open database)");
    // Each child in turn gets what its own save event would give it: its saved
    // parent, these events and its value's row, at the places of a walk that takes the
    // subtree on a work-list rather than through the call stack.
    store->writeElement(
        *this,
        [](Element& child) { child.elementSaveToDatabaseEvent(); },
        [](Element& child) {
            child.savePostEvent();
            child.finishDatabaseSave();
        });
    savePostEvent();
}

void DataHolder::saveToDatabaseEvent()
{
    auto doc = mainDocument();
    if (SqliteStore* store = doc ? SqliteStore::of(*doc) : nullptr) store->writeValue(*this);
}

}  // namespace VornDocCore
