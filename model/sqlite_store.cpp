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
#include "model/value_text_evaluator.h"
#include "model/value_text_writer.h"
#include "model/xml_store.h"

namespace VornDocCore {

namespace {

// The folded names of the attributes an element held before its rows were read, each
// with whether its node was made.
class HeldNames {
public:
    struct Held {
        const AttributeName* folded;
        bool nodeMade;
    };
    Held* find(const AttributeName* folded)
    {
        const auto at = index_.find(folded, list_.begin(), list_.end(), [](const Held& h) { return h.folded; });
        return at == list_.end() ? nullptr : &*at;
    }
    void add(const AttributeName* folded) { list_.push_back({folded, false}); }

private:
    std::vector<Held> list_;
    FoldedNameIndex index_;
};

using vorn::equalsIgnoreCase;
namespace Tables = VornElementAdjacencyListHandler;

// Empties a set or map that a save fills and the next one starts from empty. clear()
// keeps every bucket and sweeps them all: after a save that visited every element of a
// large project, each later save of one value would sweep tens of thousands of empty
// buckets, several times over, for a handful of entries. Many buckets are given back
// instead: a save that fills the table again grows it as it goes.
template <typename Table>
void emptyForNextSave(Table& table)
{
    constexpr std::size_t kBucketsKept = 256;
    if (table.bucket_count() > kBucketsKept) Table().swap(table);
    else table.clear();
}

// Its own namespace: another source of the layer has a selfOf of its own, which this one
// would overload where the two compile in one batch.
namespace VORN_UNITY_ID {
ElementPtr selfOf(Element& element) { return std::static_pointer_cast<Element>(element.selfAsWeakRef().lock()); }
}  // namespace VORN_UNITY_ID

bool isDatabaseStore(const Document& document)
{
    return document.projectSaveType.empty() || equalsIgnoreCase(document.projectSaveType, "database");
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

// Fingerprints of what a row holds: its data text, and whether it is a coded value
// or a plain text.
constexpr std::uint64_t kCodedRow = 0x9e3779b97f4a7c15ull;

std::uint64_t rowHash(std::string_view data, bool coded)
{
    return std::hash<std::string_view>{}(data) ^ (coded ? kCodedRow : 0);
}

// The fingerprint of the row a value is written as; nullopt when it cannot be
// written whole (the save then stops on it as before).
std::optional<std::uint64_t> rowHashOf(const Variant& value)
{
    if (value.isText()) return rowHash(value.text(), false);
    FileBuilderUnit writer;
    writer.writeVariant(value);
    if (!writer.problem().empty()) return std::nullopt;
    return rowHash(writer.stringStream, true);
}

// Marks the fingerprint of a row of style "URL": no value a holder writes reads as
// one.
constexpr std::uint64_t kURLRow = 0x6a09e667f3bcc909ull;

}  // namespace

bool SqliteStore::sameAsRow(const Variant& value, const RowRead* row)
{
    if (!row) return false;
    // As a holder of the value compares it (holderNeedsWrite).
    if (value.isText()) return rowHash(value.text(), false) == row->asRead;
    const auto hash = rowHashOf(value);
    return hash && *hash == row->asRead;
}

SqliteStore::RowRead SqliteStore::rowReadOf(const AttributeName* folded, const StoredRow& row, bool coded)
{
    if (equalsIgnoreCase(row.style, "URL")) return {folded, rowHash(row.data, false) ^ kURLRow, 0};
    return {folded, rowHash(row.data, coded), coded ? rowHash(row.data, true) : 0};
}

std::shared_ptr<SqliteStore> SqliteStore::open(const std::filesystem::path& file, bool create, std::string& error,
                                               bool readOnly)
{
    auto db = ProjectDatabase::open(file, create, error, readOnly);
    if (!db) return nullptr;
    return std::shared_ptr<SqliteStore>(new SqliteStore(std::move(db)));
}

SqliteStore* SqliteStore::of(const Document& document)
{
    return dynamic_cast<SqliteStore*>(document.masterDatabase.get());
}

bool SqliteStore::hasTable(const std::string& tableName) { return db_->hasTable(tableName); }

void SqliteStore::reportReadFailure(const std::string& what)
{
    const std::string message = db_->lastError();
    const bool lock = db_->lastFailureWasLock();
    db_->clearFailure();
    // Not damage: what the file holds now is another program's, and none of it is read.
    if (db_->fileWrittenByAnother()) {
        tellFileWrittenByAnother();
        return;
    }
    // One message per table, not one per value of a damaged table.
    if (!reportedReads_.insert(vorn::lowerAscii(what)).second) return;
    // A table that cannot be read is damage, unless another program only held the file.
    if (!lock) {
        noteDamage("could not read " + what + ": " + std::string(StringOperations::withoutFinalFullStops(message)));
        return;
    }
    vorn::userNotifier().showMessage("Could not read " + what + " from the project store \"" + db_->file().string() +
                                     "\": " + message);
}

void SqliteStore::tellFileWrittenByAnother()
{
    if (std::exchange(toldWrittenByAnother_, true)) return;
    vorn::userNotifier().showMessage(
        "The project store \"" + db_->file().string() +
        "\" was written by another program since this project was opened: nothing more is read from it, and "
        "what was not opened yet can no longer be opened. Save Elsewhere keeps what was read before, in a new "
        "package marked as partial.");
}

void SqliteStore::noteDamage(const std::string& problem)
{
    if (!damage_.empty()) return;
    damage_ = problem;
    std::string message = "The project store \"" + db_->file().string() + "\" is damaged: " + problem +
                          ". What could be read has been opened; the damaged parts were left out.";
    if (keepDamagedFile) message += keepDamagedFile();
    message += " Saves into this store are refused, so that nothing is written over what could not be read: the "
               "project is open read-only, and Save Elsewhere keeps what could be read in a new package, marked as "
               "partial where something was left out.";
    vorn::userNotifier().showMessage(message);
}

bool SqliteStore::findDamage()
{
    if (damage_.empty() && !childRowsChecked_) {
        const std::string dangling = db_->danglingChildRow();
        if (!dangling.empty()) noteDamage(dangling);
        else if (!db_->failed()) childRowsChecked_ = true;
        db_->clearFailure();
    }
    return !damage_.empty();
}

bool SqliteStore::refuseSaveOfDamage()
{
    if (!findDamage()) return false;
    vorn::userNotifier().showMessage("Could not save the project store \"" + db_->file().string() +
                                     "\": the database is damaged (" + damage_ +
                                     "). The project on disk is as it was at the last save.");
    return true;
}

// ---------------------------------------------------------------- lazy loading

const ElementRows* SqliteStore::rowsToLoad(Element& element, const char* whatOf)
{
    if (saving_ && db_->failed()) return nullptr;
    const ElementRows* rows = db_->rowsOf(element.tag);
    if (!rows && db_->failed() && !saving_) {
        unreadElements_.insert(element.tag);
        reportReadFailure(whatOf + element.tag + "\"");
    }
    noteUnreadableRows(rows, element.tag);
    return rows;
}

void SqliteStore::noteUnreadableRows(const ElementRows* rows, const std::string& elementId)
{
    // What such a row held is lost to the element: the save must not make that final.
    if (rows && rows->unreadableRows > 0 && !saving_) noteDamage(ProjectDatabase::unreadableRowProblem(elementId));
}

void SqliteStore::tellDamageFoundOnOpening()
{
    if (!db_->damageFoundOnOpening().empty()) noteDamage(db_->damageFoundOnOpening());
}

void SqliteStore::loadAttributes(Element& element)
{
    const ElementRows* rows = rowsToLoad(element, "the element \"");
    if (!rows) return;
    auto doc = element.mainDocument();
    const bool wasReading = reading_;
    reading_ = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{reading_, wasReading};
    // The values go into the element's records as the other readers put them there,
    // decoded, with no attribute node or value holder: those are made when asked for,
    // and a save finds the rows they stand for by looking (adoptStoredRow).
    // What the element held before: its id, entered when it was made, or values set
    // before its rows were read. Those keep their values; a node already made is
    // marked as stored.
    HeldNames heldBefore;
    element.forEachAttribute(
        [&](const std::string& name, const Variant&) { heldBefore.add(internAttributeName(name)->folded); });
    element.forEachMadeAttributeNode([&](const AttributePtr& attribute) {
        if (HeldNames::Held* held = heldBefore.find(internAttributeName(attribute->tag)->folded)) held->nodeMade = true;
    });
    std::vector<RowRead> read;
    read.reserve(rows->attributes.size());
    element.reserveAttributes(element.attributeCount() + rows->attributes.size());
    // The rows have one name each (the first row of a name counts: rows differing only
    // in letter case name one attribute), and none held before is among those entered
    // here: the element need not look for them.
    for (std::size_t i = 0; i < rows->attributes.size(); ++i) {
        const StoredRow& row = rows->attributes[i];
        const AttributeName* name = rows->attributeNames[i];
        const bool coded = equalsIgnoreCase(row.style, "coded");
        if (const HeldNames::Held* held = heldBefore.find(name->folded)) {
            if (held->nodeMade) loadAttributeIntoNode(element, row, doc);
            read.push_back(rowReadOf(name->folded, row, coded));
            continue;
        }
        // A file's address waits in a holder of its own.
        if (equalsIgnoreCase(row.style, "URL")) {
            loadAttributeIntoNode(element, row, doc);
            read.push_back(rowReadOf(name->folded, row, false));
            continue;
        }
        if (!coded) {
            read.push_back({name->folded, rowHash(row.data, false), 0});
            element.addStoredText(name, row.data, true);
            continue;
        }
        ValueTextReading reading = readValueText(row.data, doc);
        if (!reading.ok)
            vorn::userNotifier().showMessage("The value \"" + std::string(row.id) + "\" of the element \"" +
                                             element.tag + "\" in the project store \"" + db_->file().string() +
                                             "\" is damaged: " + reading.message);
        // An object can change in place, with no mark: it is watched from now on.
        else if (reading.value.isObject())
            storedObjects_.emplace(&element, StoredObject{element.selfAsWeakRef(), name->folded, rowHash(row.data, true)});
        // A coded row that reads as a text (an index written as "0") is as its row
        // while the text stays: a save after only reading writes it in no other form.
        read.push_back({name->folded,
                        reading.value.isText() ? rowHash(reading.value.text(), false) : rowHash(row.data, true),
                        rowHash(row.data, true)});
        element.addStoredAttribute(name, std::move(reading.value), true);
    }
    // Every attribute row is noted, also those that went into nodes: a save then
    // looks for a row among them rather than in the table.
    rowsReadOf(element).take(std::move(read));
    if (const DataHolderPtr& own = element.valueIfAny(); own && !own->dataLoaded) {
        if (!rows->value) own->isInDatabase = false;  // nothing to read, nothing to update
        else if (equalsIgnoreCase(rows->value->style, "coded"))
            remember(codedPrints_, *own, rowHash(rows->value->data, true));
    }
    forgetRowsOnceRead(element);
}

void SqliteStore::loadAttributeIntoNode(Element& element, const StoredRow& row, const DocumentPtr& doc)
{
    if (auto present = element.lookUpAttribute(row.id)) {
        // Its row is there: a save updates it rather than adding a second one.
        present->isInDatabase = true;
        present->value()->isInDatabase = true;
        if (!present->value()->dataLoaded && equalsIgnoreCase(row.style, "coded"))
            remember(codedPrints_, *present->value(), rowHash(row.data, true));
        return;
    }
    auto attribute = std::make_shared<Attribute>();
    attribute->isInDatabase = true;
    attribute->setMainDocument(doc);
    attribute->setParentLink(element.selfAsWeakRef());
    attribute->tag = row.id;
    attribute->value()->isInDatabase = true;
    if (equalsIgnoreCase(row.style, "coded")) remember(codedPrints_, *attribute->value(), rowHash(row.data, true));
    element.addAttributePrimitive(attribute);
}

void SqliteStore::forgetRowsOnceRead(Element& element)
{
    // The rows are kept until the element has taken all of them: its attributes, its
    // children and its own value.
    if (!element.attributesLoaded || !element.elementsLoaded) return;
    if (const DataHolderPtr& own = element.valueIfAny(); own && own->isInDatabase && !own->dataLoaded) return;
    bool waiting = false;
    element.forEachMadeAttributeNode([&](const AttributePtr& attribute) {
        const DataHolderPtr& holder = attribute->valueIfAny();
        if (holder && holder->isInDatabase && !holder->dataLoaded) waiting = true;
    });
    if (!waiting) db_->forgetRows(element.tag);
}

void SqliteStore::loadElements(Element& element)
{
    const ElementRows* rows = rowsToLoad(element, "the children of \"");
    if (!rows) return;
    auto doc = element.mainDocument();
    if (!doc) throw vorn::NilObjectException("Element.loadElements (the element belongs to no document)");
    auto self = VORN_UNITY_ID::selfOf(element);
    // The ids are copied: making children may read other tables.
    const std::vector<std::string> ids = rows->childIds;
    std::vector<ElementPtr> children(ids.size());
    std::vector<std::string> toRead;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (equalsIgnoreCase(ids[i], doc->tag)) continue;
        // Every stored element has a table: a reference row that names none is
        // damage (a table dropped, an id rewritten), and what was below it is lost.
        if (!saving_ && !db_->hasTable(ProjectDatabase::tableName(ids[i]))) {
            if (db_->fileWrittenByAnother()) {
                db_->clearFailure();
                tellFileWrittenByAnother();
            } else {
                noteDamage(ProjectDatabase::missingTableProblem(ids[i], element.tag));
                leftOut_.insert(ids[i]);
            }
            continue;
        }
        children[i] = doc->getNewElementByID(ids[i]);
        // Entering a new child reads its attributes (its name and kind index it): the
        // rows of all of them are read together.
        if (children[i] && children[i]->isInDatabase && !children[i]->attributesLoaded) toRead.push_back(ids[i]);
    }
    if (!saving_) db_->readRowsAhead(toRead);
    ElementPtr module;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // A damaged store may name the document itself, an element under itself or one
        // under two parents.
        const std::string& childId = ids[i];
        const bool namesDocument = equalsIgnoreCase(childId, doc->tag);
        const ElementPtr& child = children[i];
        if (!namesDocument && !child) continue;
        if (namesDocument || element.isSelfOrAncestor(child.get()) ||
            (child->addedToParent && child->parentElement() && child->parentElement().get() != &element)) {
            vorn::userNotifier().showMessage("The project store \"" + db_->file().string() + "\" lists the element \"" +
                                             childId + "\" under \"" + element.tag +
                                             "\" where it cannot be; it is left out.");
            continue;
        }
        child->isInDatabase = true;
        child->setSavedParent(self);
        // The child's value is read from its table when it is first needed; a
        // table without a value row gives nil then.
        if (!child->valueIfAny() || !child->valueIfAny()->dataLoaded) child->value()->isInDatabase = true;
        child->setParent(self);
        if (!child->addedToParent) {
            element.childElements()->append(Variant(child));
            if (!module) module = element.moduleNode();
            if (module) module->addModuleChild(child, true);
            child->addedToParent = true;
        }
    }
    // Children that are those of the rows, in their order, are as the last save left
    // them: a save need not read and compare the reference rows again while they stay so.
    if (const auto list = element.childElements();
        !ids.empty() && list && static_cast<std::size_t>(list->count()) == ids.size()) {
        bool asRead = true;
        for (std::size_t i = 0; i < ids.size() && asRead; ++i)
            asRead = children[i] && list->item(static_cast<std::int32_t>(i)).object() == children[i];
        if (asRead) remember(childOrderPrints_, element, childOrderFingerprint(element));
    }
    forgetRowsOnceRead(element);
}

std::optional<std::size_t> SqliteStore::storedChildCount(Element& element)
{
    const ElementRows* rows = db_->keptRowsOf(element.tag);
    if (!rows) return std::nullopt;
    return rows->childIds.size();
}

bool SqliteStore::loadValue(DataHolder& holder)
{
    const std::string table = holder.tableID();
    const ElementRows* rows = db_->rowsOf(table);
    noteUnreadableRows(rows, table);
    if (!rows) {
        if (db_->failed()) {
            if (!saving_) reportReadFailure("the element \"" + table + "\"");
            return false;
        }
        return true;  // no table: the value is nil
    }
    const std::string rowType = holder.typeID();
    const std::string rowId = holder.rowID();
    const StoredRow* row = nullptr;
    if (rowType == "value") {
        if (rows->value && rows->value->id == rowId) row = &*rows->value;
    } else {
        row = rows->attribute(rowId);
    }
    if (!row) return true;
    if (equalsIgnoreCase(row->style, "coded")) {
        ValueTextReading reading = readValueText(row->data, holder.mainDocument());
        if (!reading.ok)
            vorn::userNotifier().showMessage("The value \"" + rowId + "\" of the element \"" + table +
                                             "\" in the project store \"" + db_->file().string() +
                                             "\" is damaged: " + reading.message);
        else {
            // A coded row that reads as a text (an index written as "0") is as its row
            // while the text stays: a save after only reading writes it in no other form.
            remember(rowPrints_, holder,
                     reading.value.isText() ? rowHash(reading.value.text(), false) : rowHash(row->data, true));
            remember(codedPrints_, holder, rowHash(row->data, true));
        }
        holder.changeValuePrimitive(std::move(reading.value));
    } else if (equalsIgnoreCase(row->style, "URL")) {
        holder.URL = row->data;
    } else {
        remember(rowPrints_, holder, rowHash(row->data, false));
        holder.changeValuePrimitive(Variant(row->data));
    }
    return true;
}

void SqliteStore::noteQuietChange(Element& element)
{
    if (reading_) return;
    quietChanges_[&element] = element.selfAsWeakRef();
}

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

void SqliteStore::writeElement(Element& element)
{
    if (db_->failed()) return;
    ++elementsVisited_;
    const bool storedBefore = element.isInDatabase;
    // The same children in the same order as at its last save, which left the
    // reference rows in that order: they need not be read and compared again.
    const bool childrenAsSaved = storedBefore && !referencesMoved_.count(&element) &&
                                 matches(childOrderPrints_, element, childOrderFingerprint(element));
    if (!element.isInDatabase) {
        if (!madeThisSave_.count(&element) && !db_->hasTable(ProjectDatabase::tableName(element.tag)))
            createTablesOfNewElements({&element});
        auto parent = element.parentElement();
        // A table made by this save is new to its parent: there is no reference row to
        // look for.
        const bool ok = !parent ? Tables::createElementTable(*db_, element.tag)
                        : madeThisSave_.count(&element)
                            ? Tables::addNewElementReference(*db_, element.tag, parent->tag)
                            : Tables::addElementToElement(*db_, element.tag, parent->tag);
        if (!ok) return;
        journal([this, &element] {
            element.isInDatabase = false;
            writtenWhole_.erase(&element);
        });
        element.isInDatabase = true;
        // Written from memory: its table holds nothing that memory lacks.
        writtenWhole_[&element] = element.selfAsWeakRef();
    }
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
    auto self = VORN_UNITY_ID::selfOf(element);
    // Only what is in memory is written; children never read stay in their rows.
    if (auto children = element.childElements()) {
        const std::vector<Variant> list(children->begin(), children->end());
        // A table this save made gets its children's rows in their order, unless a
        // child stored before (moved here) comes in later.
        bool onlyNewChildren = madeThisSave_.count(&element) > 0;
        // A child stored here for the first time, or moved here, gets its row last.
        bool rowAdded = false;
        for (const Variant& item : list) {
            if (db_->failed()) return;
            auto child = item.as<Element>();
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
            if (child->isInDatabase && !madeThisSave_.count(child.get())) onlyNewChildren = false;
            // A stored child with nothing changed in or below it is passed over.
            if (child->isInDatabase && !needsSave(*child)) continue;
            AtomPtr formerSaved = child->savedParent();
            if (!child->isInDatabase || formerSaved.get() != &element) rowAdded = true;
            const bool wasDirty = child->dirty;
            journal([child, formerSaved, wasDirty, self] {
                child->setSavedParent(formerSaved);
                child->dirty = wasDirty;
                if (wasDirty)
                    if (auto doc = self->mainDocument()) doc->markDirty(child, true);
            });
            child->saveToDatabase();
        }
        if (!db_->failed() && !onlyNewChildren && (!childrenAsSaved || rowAdded)) keepChildOrder(element, list);
    }
    {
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
    if (db_->failed()) return;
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
        known.push_back(rowReadOf(rows->attributeNames[i]->folded, row, equalsIgnoreCase(row.style, "coded")));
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
    if (!doc || !isDatabaseStore(*doc)) return;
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
        written = rowHash(value.text(), false);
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
        written = rowHash(writer.stringStream, true);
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

void SqliteStore::removeElementFromTableAndItsChildren(Element& element)
{
    if (db_->failed()) return;
    const std::int32_t n = element.childElementCount();
    for (std::int32_t i = 0; i < n; ++i) {
        auto child = element.childElement(i);
        if (!child || child->isInFileStore) continue;
        const bool wasDirty = child->dirty;
        journal([child, wasDirty] { child->dirty = wasDirty; });
        child->dirty = true;
        removeElementFromTableAndItsChildren(*child);
    }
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
        if (!element || !isAttachedTo(*element, document)) continue;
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
    if (refuseSaveOfDamage()) return false;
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
                if (!element || isAttachedTo(*element, document)) continue;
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
                isAttachedTo(*element, document))
                Tables::addElementReferenceToElement(*db_, element->tag, parent->tag);
        }
    }
    if (!db_->failed()) db_->commit();

    const bool ok = !db_->failed();
    emptyForNextSave(madeThisSave_);
    emptyForNextSave(referencesMoved_);
    settleFingerprints(ok);
    emptyForNextSave(changed_);
    emptyForNextSave(onPath_);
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
        if (db_->pagesDamaged() && damage_.empty())
            noteDamage("SQLite's check of its pages found faults");
        else
            vorn::userNotifier().showMessage("Could not save the project store \"" + db_->file().string() + "\": " +
                                             message + ". The project on disk is as it was at the last save.");
    }
    journal_.clear();
    saving_ = false;
    return ok;
}

// ---------------------------------------------------------------- what a save passes over

namespace {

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

}  // namespace

std::uint64_t SqliteStore::childOrderFingerprint(Element& element)
{
    Mix mix;
    if (auto children = element.childElements())
        for (const Variant& item : *children) mix.add(item.object().get());
    return mix.hash;
}

std::uint64_t SqliteStore::elementFingerprint(Element& element)
{
    // Only what the element holds is looked at, not the nodes themselves: a save
    // touches no more than the elements of a project that did not change.
    Mix mix;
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
    emptyForNextSave(changed_);
    emptyForNextSave(onPath_);
    checkEveryValue_ = false;
    auto note = [this](const AtomPtr& atom) {
        if (Element* element = elementOf(atom)) changed_.insert(element);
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
    emptyForNextSave(quietChanges_);
    // Stored objects that read differently now than their rows.
    for (const auto& [atom, print] : codedPrints_) {
        auto holder = std::static_pointer_cast<DataHolder>(print.of.lock());
        if (!holder || !holder->dataLoaded) continue;
        const Variant& value = holder->storedValue();
        const std::optional<std::uint64_t> now =
            value.isNil() ? std::optional<std::uint64_t>(0) : value.isText() ? rowHash(value.text(), false) : rowHashOf(value);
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
        if (value->isText() || rowHashOf(*value) != entry.rowHash) note(element);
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
    if (value.isText()) return !matches(rowPrints_, holder, rowHash(value.text(), false));
    const auto hash = rowHashOf(value);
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

// ---------------------------------------------------------------- the store events of the model

void Element::nodeSaveToDatabaseEvent()
{
    elementSaveToDatabaseEvent();
    auto doc = mainDocument();
    SqliteStore* store = doc ? SqliteStore::of(*doc) : nullptr;
    if (!store) throw vorn::NilObjectException("Element.saveToDatabase (the document has no open database)");
    store->writeElement(*this);
    savePostEvent();
}

void DataHolder::saveToDatabaseEvent()
{
    auto doc = mainDocument();
    if (SqliteStore* store = doc ? SqliteStore::of(*doc) : nullptr) store->writeValue(*this);
}

// ---------------------------------------------------------------- letting go

namespace {

// Every element in memory below top (top included), parents before their children,
// without reading anything from a store.
void forEachElementInMemory(Element& top, const std::function<void(Element&)>& f)
{
    std::vector<Element*> pending{&top};
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        f(*element);
        const VornArrayPtr list = element->childElements();
        for (auto it = list->end(); it != list->begin();) {
            --it;
            if (auto* child = dynamic_cast<Element*>(it->object().get())) pending.push_back(child);
        }
    }
}

// The holders of an element's own value and of its attribute nodes made so far.
std::vector<DataHolderPtr> holdersInMemory(const Element& element)
{
    std::vector<DataHolderPtr> holders;
    if (const DataHolderPtr& own = element.valueIfAny()) holders.push_back(own);
    element.forEachMadeAttributeNode([&](const AttributePtr& attribute) {
        if (const DataHolderPtr& holder = attribute->valueIfAny()) holders.push_back(holder);
    });
    return holders;
}

bool waitsInStore(const DataHolder& holder) { return holder.isInDatabase && !holder.dataLoaded; }

}  // namespace

bool SqliteStore::savedWhole(const Element& element) const
{
    const auto made = writtenWhole_.find(&element);
    return made != writtenWhole_.end() && made->second.lock().get() == &element;
}

std::vector<std::string> SqliteStore::partsStillInStore(Document& document, bool readRest)
{
    if (readRest) document.loadAllDescendants();
    std::vector<std::string> names;
    forEachElementInMemory(document, [&](Element& element) {
        // Rows kept in memory are read from there: an element whose rows name no child
        // has nothing more to read.
        const ElementRows* kept = element.isInDatabase ? db_->keptRowsOf(element.tag) : nullptr;
        if (kept && !element.attributesLoaded) element.loadAttributes();
        kept = element.isInDatabase ? db_->keptRowsOf(element.tag) : nullptr;
        const bool whole = savedWhole(element);
        const bool childrenWaiting = !element.elementsLoaded && !(kept && kept->childIds.empty());
        // An element whose table is missing had nothing read, whatever its marks say.
        const bool tableMissing = element.isInDatabase && &element != &document && !db_->fileWrittenByAnother() &&
                                  !db_->hasTable(ProjectDatabase::tableName(element.tag));
        const bool readFailed = element.isInDatabase && unreadElements_.contains(element.tag);
        bool waiting =
            element.isInDatabase && !whole && (childrenWaiting || !element.attributesLoaded || tableMissing || readFailed);
        for (const DataHolderPtr& holder : holdersInMemory(element)) {
            if (!waitsInStore(*holder)) continue;
            if (readRest || db_->keptRowsOf(holder->tableID())) holder->loadValue();
            waiting = waiting || waitsInStore(*holder);
        }
        if (!waiting || &element == &document) return;
        std::string name;
        element.forEachAttribute([&](const std::string& attribute, const Variant& value) {
            if (name.empty() && equalsIgnoreCase(attribute, "name") && value.isText()) name = value.text();
        });
        names.push_back(name.empty() ? element.tag : name);
    });
    // Elements listed without a table of their own were never made: known by their ids.
    names.insert(names.end(), leftOut_.begin(), leftOut_.end());
    return names;
}

std::function<void()> SqliteStore::letGo(Document& document, bool leaveOutUnread)
{
    struct ElementMarks {
        std::weak_ptr<Atom> element;
        bool isInDatabase;
        bool attributesLoaded;
    };
    struct HolderMarks {
        DataHolderPtr holder;
        bool isInDatabase;
        bool dataLoaded;
    };
    struct TakenOut {
        ElementPtr parent;
        std::int32_t at;
        ElementPtr child;
    };
    struct Before {
        std::shared_ptr<ElementStore> store;
        std::vector<ElementMarks> elements;
        std::vector<HolderMarks> holders;
        std::vector<std::pair<AttributePtr, bool>> attributes;
        VornArrayPtr deleted;
        VornArrayPtr relocated;
        std::vector<TakenOut> takenOut;
    };
    auto before = std::make_shared<Before>();
    before->store = document.masterDatabase;
    before->deleted = document.deletedElements;
    before->relocated = document.relocatedElements;
    SqliteStore* store = of(document);
    // An element none of whose rows could be read (its table is missing or cannot be
    // read) is taken out with what is below it.
    auto unread = [&](Element& element) {
        // What a save stored from memory is whole in memory, read or not.
        return leaveOutUnread && store && element.isInDatabase && &element != &document && !store->savedWhole(element) &&
               (!element.attributesLoaded || store->unreadElements_.contains(element.tag) ||
                (!store->db_->fileWrittenByAnother() && !store->db_->hasTable(ProjectDatabase::tableName(element.tag))));
    };
    std::vector<ElementPtr> toTakeOut;
    forEachElementInMemory(document, [&](Element& element) {
        before->elements.push_back({element.selfAsWeakRef(), element.isInDatabase, element.attributesLoaded});
        if (unread(element))
            if (auto self = std::dynamic_pointer_cast<Element>(element.selfAsWeakRef().lock())) toTakeOut.push_back(self);
        element.isInDatabase = false;
        element.attributesLoaded = true;
        for (const DataHolderPtr& holder : holdersInMemory(element)) {
            before->holders.push_back({holder, holder->isInDatabase, holder->dataLoaded});
            // A value never read is gone with the store.
            if (waitsInStore(*holder)) holder->dataLoaded = true;
            holder->isInDatabase = false;
        }
        element.forEachMadeAttributeNode([&](const AttributePtr& attribute) {
            before->attributes.emplace_back(attribute, attribute->isInDatabase);
            attribute->isInDatabase = false;
        });
    });
    for (const ElementPtr& child : toTakeOut) {
        const ElementPtr parent = child->parentElement();
        if (!parent) continue;
        const VornArrayPtr list = parent->childElements();
        for (std::int32_t i = 0; i < list->count(); ++i)
            if (list->item(i).object().get() == child.get()) {
                before->takenOut.push_back({parent, i, child});
                list->remove(i);
                break;
            }
    }
    // Removed and moved elements have no rows to take away in a new store.
    if (document.deletedElements) {
        auto kept = std::make_shared<VornAppCore::VornArray>();
        for (const Variant& item : *document.deletedElements)
            if (auto element = item.as<Element>(); element && element->isInFileStore) kept->append(item);
        document.deletedElements = kept;
    }
    document.relocatedElements = std::make_shared<VornAppCore::VornArray>();
    document.masterDatabase.reset();
    return [&document, before] {
        document.masterDatabase = before->store;
        document.deletedElements = before->deleted;
        document.relocatedElements = before->relocated;
        for (auto it = before->takenOut.rbegin(); it != before->takenOut.rend(); ++it)
            it->parent->childElements()->insertAtIndex(Variant(it->child), it->at);
        for (const auto& marks : before->elements)
            if (auto atom = marks.element.lock()) {
                auto& element = static_cast<Element&>(*atom);
                element.isInDatabase = marks.isInDatabase;
                element.attributesLoaded = marks.attributesLoaded;
            }
        for (const auto& marks : before->holders) {
            marks.holder->isInDatabase = marks.isInDatabase;
            marks.holder->dataLoaded = marks.dataLoaded;
        }
        for (const auto& [attribute, isInDatabase] : before->attributes) attribute->isInDatabase = isInDatabase;
    };
}

}  // namespace VornDocCore
