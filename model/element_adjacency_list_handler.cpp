// The statements on an element's table that the SQLite store writes and reads with.

#include "model/element_tables.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace VornDocCore {

namespace VornElementAdjacencyListHandler {

namespace {

// The "id" column is declared "String", which SQLite gives numeric affinity: a row
// key bound as text that looks like a number ("0012", "1e3") would be kept as that
// number and come back changed. Keys are therefore bound as blobs, which are kept
// byte for byte. A key is found either way, so rows of earlier saves, written as
// text, are still matched.
constexpr const char* kRowKeyMatches = "(id=?1 or id=cast(?1 as text))";

// Binding a pointer with a size stores a blob, which is what keeps the key's bytes unchanged. The
// key goes to parameter 1, so each statement that uses this helper must have its row key as ?1 or
// as its first plain question mark.
void bindRowKey(SQLite::Statement& s, const std::string& key) { s.bind(1, key.data(), static_cast<int>(key.size())); }

// Guards each public write before its id becomes part of SQL text. SQLite stops reading SQL at a
// NUL, so an id containing one would cut the statement short. An unusable id also marks the
// database as failed, while an earlier failure just returns false.
bool usable(ProjectDatabase& db, const std::string& elementId)
{
    if (db.failed()) return false;
    if (elementId.empty() || elementId.find('\0') != std::string::npos) {
        db.fail("the element id \"" + elementId + "\" cannot name a table");
        return false;
    }
    return true;
}

// Usable, and checked as a save checks a table before it writes into it.
bool writable(ProjectDatabase& db, const std::string& elementId)
{
    return usable(db, elementId) && db.checkBeforeWriting(elementId);
}

// The return value tells whether the lookup worked, and exists carries the answer. exists is
// assigned only on success, so callers must test the return value first.
bool referenceExists(ProjectDatabase& db, const std::string& elementId, const std::string& parentId, bool& exists)
{
    SQLite::Statement* s = db.prepare("select 1 from " + ProjectDatabase::quotedTableName(parentId) +
                                      " where type='elementRef' and " + kRowKeyMatches + " limit 1");
    if (!s) return false;
    bindRowKey(*s, elementId);
    // The step reports a code instead of throwing. SQLITE_ROW means a reference was found and
    // SQLITE_DONE that there is none; any other code is a failure.
    const int rc = s->tryExecuteStep();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        db.failWithConnectionError();
        s->tryReset();
        return false;
    }
    exists = rc == SQLITE_ROW;
    // Stopping at a row leaves the select open, so it is reset before anything writes to the same
    // table.
    s->tryReset();
    return true;
}

// Appends a row without looking for an equal one, so avoiding duplicates is left to the caller.
bool insertRow(ProjectDatabase& db, const std::string& elementId, const std::string& rowId, const std::string& rowType,
               const std::string& style, const std::string& dataType, const std::string& data, bool blobData)
{
    if (!writable(db, elementId)) return false;
    SQLite::Statement* s = db.prepare("insert into " + ProjectDatabase::quotedTableName(elementId) +
                                      " (id, type, style, dataType, data) values (?, ?, ?, ?, ?)");
    if (!s) return false;
    bindRowKey(*s, rowId);
    s->bind(2, rowType);
    s->bind(3, style);
    s->bind(4, dataType);
    // The data column is declared Blob and so converts nothing: the kind bound here is the kind
    // stored. Reference rows get a zero-length blob, attribute rows get text.
    if (blobData) s->bind(5, data.data(), static_cast<int>(data.size()));
    else s->bind(5, data);
    db.forgetRows(elementId);
    return db.run(*s);
}

}  // namespace

// Can be called repeatedly: an existing table counts as success and its columns are not compared.
bool createElementTable(ProjectDatabase& db, const std::string& elementId)
{
    if (!usable(db, elementId)) return false;
    if (db.hasTable(ProjectDatabase::tableName(elementId))) return true;
    if (!db.checkBeforeWriting({}, true)) return false;
    if (!db.exec("create table " + ProjectDatabase::quotedTableName(elementId) +
                 " (id String , type String , style String, dataType String, data Blob)"))
        return false;
    // Noted only once the create has succeeded, so a failed create is not recorded as a table.
    db.noteTableCreated(elementId);
    return true;
}

// The element's own table comes first, then the reference in the parent. If the second step fails,
// this function does not remove the table again. An empty parentId gives an element that no parent
// refers to.
bool addElementToElement(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!createElementTable(db, elementId)) return false;
    if (parentId.empty()) return true;
    return addElementReferenceToElement(db, elementId, parentId);
}

// Does no lookup: calling it twice with the same pair leaves two reference rows.
bool addNewElementReference(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!usable(db, elementId) || !usable(db, parentId)) return false;
    return insertRow(db, parentId, elementId, "elementRef", "", "", "", true);
}

// Looks before inserting: adding "a" to "p" twice leaves one row, and the existing row keeps its
// place.
bool addElementReferenceToElement(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!usable(db, elementId) || !usable(db, parentId)) return false;
    bool exists = false;
    if (!referenceExists(db, elementId, parentId, exists)) return false;
    if (exists) return true;
    return insertRow(db, parentId, elementId, "elementRef", "", "", "", true);
}

// Deletes every reference to the element, duplicates included. A missing parent table or no
// matching row also counts as success.
bool removeElementReferenceFromParent(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!usable(db, elementId) || !usable(db, parentId)) return false;
    if (!db.hasTable(ProjectDatabase::tableName(parentId))) return true;
    if (!db.checkBeforeWriting(parentId)) return false;
    SQLite::Statement* s =
        db.prepare("delete from " + ProjectDatabase::quotedTableName(parentId) + " where " + kRowKeyMatches +
                   " and type='elementRef'");
    if (!s) return false;
    bindRowKey(*s, elementId);
    db.forgetRows(parentId);
    return db.run(*s);
}

// Drops only this element's table; tables of its children stay. The parent's reference is removed
// even if the element had no table, but it is kept when the drop fails.
bool removeElementFromParent(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!usable(db, elementId)) return false;
    if (db.hasTable(ProjectDatabase::tableName(elementId))) {
        if (!db.checkBeforeWriting(elementId) || !db.checkBeforeWriting({}, true)) return false;
        // Cached statements on the table would keep it busy.
        db.noteTableDropped(elementId);
        if (!db.exec("drop table " + ProjectDatabase::quotedTableName(elementId))) return false;
    }
    if (parentId.empty()) return true;
    return removeElementReferenceFromParent(db, elementId, parentId);
}

// nullopt means the rows could not be obtained, while an empty vector means there are no children.
std::optional<std::vector<std::string>> getElementChildElements(ProjectDatabase& db, const std::string& elementId)
{
    const ElementRows* rows = db.rowsOf(elementId);
    if (!rows) return std::nullopt;
    return rows->childIds;
}

// Lists the ids of attribute rows only; the value row is held separately and does not appear here.
std::optional<std::vector<std::string>> getElementChildAttributes(ProjectDatabase& db, const std::string& elementId)
{
    const ElementRows* rows = db.rowsOf(elementId);
    if (!rows) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(rows->attributes.size());
    for (const auto& row : rows->attributes) names.emplace_back(row.id);
    return names;
}

// The result points into rows held by db and is not a copy, so it should not be kept across a
// write to that table. Null covers unavailable rows, an unmatched id and any type other than
// "value" or "attribute".
const StoredRow* getElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                                     const std::string& rowType)
{
    const ElementRows* rows = db.rowsOf(elementId);
    if (!rows) return nullptr;
    if (rowType == "value") return rows->value && rows->value->id == rowId ? &*rows->value : nullptr;
    if (rowType == "attribute") return rows->attribute(rowId);
    return nullptr;
}

// With doSelect an existing row is updated first, and an insert follows only if none matched.
// Without doSelect the insert happens unchecked and can add a duplicate. skipInsert overrides
// insertIfMissing, and true is returned even when nothing was written.
bool setElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                         const std::string& rowType, const std::string& style, const std::string& dataType,
                         const std::string& data, bool insertIfMissing, bool doSelect, bool skipInsert)
{
    if (!writable(db, elementId)) return false;
    if (doSelect) {
        // Overwrites the first row of that type and id, as editing the first row of
        // a selection would.
        const std::string table = ProjectDatabase::quotedTableName(elementId);
        // ?1 is both the key searched for and the new id, so a row found by its text key is
        // rewritten with a blob key. If rowids 3 and 7 match, only 3 changes.
        SQLite::Statement* s = db.prepare("update " + table +
                                          " set id=?1, type=?2, style=?3, dataType=?4, data=?5 where rowid=(select "
                                          "rowid from " +
                                          table + " where type=?2 and " + kRowKeyMatches + " order by rowid limit 1)");
        if (!s) return false;
        bindRowKey(*s, rowId);
        s->bind(2, rowType);
        s->bind(3, style);
        s->bind(4, dataType);
        s->bind(5, data);
        db.forgetRows(elementId);
        if (!db.run(*s)) return false;
        // The count belongs to the latest completed write, so it must be read straight after the
        // update. SQLite counts matched rows even if their values stay the same, so zero means no
        // such row.
        if (db.connection().getChanges() > 0) return true;
    }
    if (!insertIfMissing || skipInsert) return true;
    return insertRow(db, elementId, rowId, rowType, style, dataType, data, false);
}

// Removes all rows with this type and id, whereas setElementAttribute updates just the first.
bool deleteElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                            const std::string& rowType)
{
    if (!usable(db, elementId)) return false;
    if (!db.hasTable(ProjectDatabase::tableName(elementId))) return true;
    if (!db.checkBeforeWriting(elementId)) return false;
    // ?2 appears before ?1 in the text, but the explicit numbers keep the key at parameter 1 for
    // bindRowKey.
    SQLite::Statement* s =
        db.prepare("delete from " + ProjectDatabase::quotedTableName(elementId) + " where type=?2 and " + kRowKeyMatches);
    if (!s) return false;
    bindRowKey(*s, rowId);
    s->bind(2, rowType);
    db.forgetRows(elementId);
    return db.run(*s);
}

}  // namespace VornElementAdjacencyListHandler

namespace VornHierDatabase {
// Takes a finished table name, not an element id, so callers must apply ProjectDatabase::tableName
// themselves.
bool hasTable(ProjectDatabase& db, const std::string& tableName) { return db.hasTable(tableName); }
}  // namespace VornHierDatabase

}  // namespace VornDocCore
