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

// Marks the fingerprint of a row of style "URL": no value a holder writes reads as
// one.
constexpr std::uint64_t kURLRow = 0x6a09e667f3bcc909ull;

}  // namespace

bool SqliteStore::sameAsRow(const Variant& value, const RowRead* row)
{
    if (!row) return false;
    // As a holder of the value compares it (holderNeedsWrite).
    if (value.isText()) return store_parts::rowHash(value.text(), false) == row->asRead;
    const auto hash = store_parts::rowHashOf(value);
    return hash && *hash == row->asRead;
}

SqliteStore::RowRead SqliteStore::rowReadOf(const AttributeName* folded, const StoredRow& row, bool coded)
{
    if (vorn::equalsIgnoreCase(row.style, "URL")) return {folded, store_parts::rowHash(row.data, false) ^ kURLRow, 0};
    return {folded, store_parts::rowHash(row.data, coded), coded ? store_parts::rowHash(row.data, true) : 0};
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

void SqliteStore::tellMisplacedChild(const std::string& childId, const std::string& parentId)
{
    if (!misplacedTold_.insert(childId + '\n' + parentId).second) return;
    vorn::userNotifier().showMessage("The project store \"" + db_->file().string() + "\" lists the element \"" +
                                     childId + "\" under \"" + parentId + "\" where it cannot be; it is left out.");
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
    // A child that cannot be there (the document, the element itself, the project) is
    // named as the rows are read, as the other readers name it at the opening, before
    // anyone asks for the children.
    if (!saving_ && doc) {
        const ElementPtr project = doc->root();
        for (const std::string& id : rows->childIds)
            if (ProjectDatabase::cannotBeListedUnder(id, element.tag, project ? std::string_view(project->tag) : std::string_view()))
                tellMisplacedChild(id, element.tag);
    }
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
        const bool coded = vorn::equalsIgnoreCase(row.style, "coded");
        if (const HeldNames::Held* held = heldBefore.find(name->folded)) {
            if (held->nodeMade) loadAttributeIntoNode(element, row, doc);
            read.push_back(rowReadOf(name->folded, row, coded));
            continue;
        }
        // A file's address waits in a holder of its own.
        if (vorn::equalsIgnoreCase(row.style, "URL")) {
            loadAttributeIntoNode(element, row, doc);
            read.push_back(rowReadOf(name->folded, row, false));
            continue;
        }
        if (!coded) {
            read.push_back({name->folded, store_parts::rowHash(row.data, false), 0});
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
            storedObjects_.emplace(&element, StoredObject{element.selfAsWeakRef(), name->folded, store_parts::rowHash(row.data, true)});
        // A coded row that reads as a text (an index written as "0") is as its row
        // while the text stays: a save after only reading writes it in no other form.
        read.push_back({name->folded,
                        reading.value.isText() ? store_parts::rowHash(reading.value.text(), false) : store_parts::rowHash(row.data, true),
                        store_parts::rowHash(row.data, true)});
        element.addStoredAttribute(name, std::move(reading.value), true);
    }
    // Every attribute row is noted, also those that went into nodes: a save then
    // looks for a row among them rather than in the table.
    rowsReadOf(element).take(std::move(read));
    if (const DataHolderPtr& own = element.valueIfAny(); own && !own->dataLoaded) {
        if (!rows->value) own->isInDatabase = false;  // nothing to read, nothing to update
        else if (vorn::equalsIgnoreCase(rows->value->style, "coded"))
            remember(codedPrints_, *own, store_parts::rowHash(rows->value->data, true));
    }
    forgetRowsOnceRead(element);
}

void SqliteStore::loadAttributeIntoNode(Element& element, const StoredRow& row, const DocumentPtr& doc)
{
    if (auto present = element.lookUpAttribute(row.id)) {
        // Its row is there: a save updates it rather than adding a second one.
        present->isInDatabase = true;
        present->value()->isInDatabase = true;
        if (!present->value()->dataLoaded && vorn::equalsIgnoreCase(row.style, "coded"))
            remember(codedPrints_, *present->value(), store_parts::rowHash(row.data, true));
        return;
    }
    auto attribute = std::make_shared<Attribute>();
    attribute->isInDatabase = true;
    attribute->setMainDocument(doc);
    attribute->setParentLink(element.selfAsWeakRef());
    attribute->tag = row.id;
    attribute->value()->isInDatabase = true;
    if (vorn::equalsIgnoreCase(row.style, "coded")) remember(codedPrints_, *attribute->value(), store_parts::rowHash(row.data, true));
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
    auto self = store_parts::selfOf(element);
    // The ids are copied: making children may read other tables.
    const std::vector<std::string> ids = rows->childIds;
    // Nothing below the deepest level every store holds is read: those rows are damage.
    if (!ids.empty() && storeLevelOf(element) >= static_cast<std::size_t>(maxStoreNesting)) {
        noteDamage(storeNestingProblem(element.tag));
        leftOut_.insert(ids.begin(), ids.end());
        forgetRowsOnceRead(element);
        return;
    }
    std::vector<ElementPtr> children(ids.size());
    std::vector<std::string> toRead;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (vorn::equalsIgnoreCase(ids[i], doc->tag)) continue;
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
        const bool namesDocument = vorn::equalsIgnoreCase(childId, doc->tag);
        const ElementPtr& child = children[i];
        if (!namesDocument && !child) continue;
        if (namesDocument || element.isSelfOrAncestor(child.get()) ||
            (child->addedToParent && child->parentElement() && child->parentElement().get() != &element) ||
            (child == doc->root() && &element != doc.get())) {
            if (!saving_) tellMisplacedChild(childId, element.tag);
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
    if (vorn::equalsIgnoreCase(row->style, "coded")) {
        ValueTextReading reading = readValueText(row->data, holder.mainDocument());
        if (!reading.ok)
            vorn::userNotifier().showMessage("The value \"" + rowId + "\" of the element \"" + table +
                                             "\" in the project store \"" + db_->file().string() +
                                             "\" is damaged: " + reading.message);
        else {
            // A coded row that reads as a text (an index written as "0") is as its row
            // while the text stays: a save after only reading writes it in no other form.
            remember(rowPrints_, holder,
                     reading.value.isText() ? store_parts::rowHash(reading.value.text(), false) : store_parts::rowHash(row->data, true));
            remember(codedPrints_, holder, store_parts::rowHash(row->data, true));
        }
        holder.changeValuePrimitive(std::move(reading.value));
    } else if (vorn::equalsIgnoreCase(row->style, "URL")) {
        holder.URL = row->data;
    } else {
        remember(rowPrints_, holder, store_parts::rowHash(row->data, false));
        holder.changeValuePrimitive(Variant(row->data));
    }
    return true;
}

void SqliteStore::noteQuietChange(Element& element)
{
    if (reading_) return;
    quietChanges_[&element] = element.selfAsWeakRef();
}

}  // namespace VornDocCore
