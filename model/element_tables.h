#pragma once

// The SQLite file of a project ("database.db"): one table per element, named "E_"
// followed by the element's id, holding the element's child references, its
// attribute values and its own value as rows of five columns (id, type, style,
// dataType, data).
//
// ProjectDatabase is the open connection with what makes it fast and safe to use:
// table names are quoted identifiers and every key and value a bound parameter, so
// no id or value can change a statement; prepared statements are kept per table;
// the names of the tables are read once; an element's rows are read in one select
// the first time any of them is needed, and the rows of an element's children
// together, many tables to a select. Every statement is checked: the first
// failure is kept (failed(), lastError()) until clearFailure(), and while it is
// kept the writing helpers do nothing, so a save can stop and roll back whole.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/file_identity.h"
#include "model/folded_name_index.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite
struct sqlite3;

namespace VornDocCore {

// One row of an element's table, as far as a reader needs it: its type is that of the
// list that holds it, and its dataType column says nothing its data does not. The texts
// are held by the element's rows (ElementRows) and last as long as those are kept.
struct StoredRow {
    std::string_view id;
    std::string_view style;
    std::string_view data;
};

// The rows of one element's table, read in one select, in row order.
struct ElementRows {
    // Ids of the "elementRef" rows; an id that appears twice is listed once.
    std::vector<std::string> childIds;
    // The "attribute" rows; of names that differ only in letter case (ASCII), only the
    // first row, which names the attribute.
    std::vector<StoredRow> attributes;
    // The interned name of each of those rows, as it is spelled there.
    std::vector<const AttributeName*> attributeNames;
    // The ".value" row of type "value", when there is one.
    std::optional<StoredRow> value;
    // Rows that are none of these (a type no writer gives, a value row of another id,
    // columns overwritten with bytes): damage, as their element lost what they held.
    std::size_t unreadableRows = 0;

    // The attribute row of that name, letter case ignored (ASCII), or nullptr.
    const StoredRow* attribute(std::string_view name) const;
    // The same for the folded entry of a name.
    const StoredRow* attribute(const AttributeName* folded) const;

    // Bytes of a row, copied where they stay while these rows are kept.
    std::string_view keep(std::string_view bytes);

private:
    mutable FoldedNameIndex byName_;
    // The rows' texts, side by side in blocks that never move and grow as they fill;
    // made with the first text.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> texts_;
};

class ProjectDatabase {
public:
    // Opens the project store at file. With create, a missing file is made;
    // without it a missing file is an error, and so is one that holds no tables (an
    // empty file among them). A file that is not an SQLite database, is damaged, or
    // holds tables of something other than a Vorn project is refused: nullptr, and
    // error names the file and the problem. Opening writes nothing (beyond SQLite
    // rolling back a save that a crash interrupted); with readOnly nothing at all,
    // and every later write fails. Damage in another element's table is found when
    // that table is read, and before the first save.
    static std::unique_ptr<ProjectDatabase> open(const std::filesystem::path& file, bool create, std::string& error,
                                                 bool readOnly = false);

    // Whether file is what a new store's first save leaves when it is cut short: an
    // empty file, or a store Vorn began (it carries the mark every store Vorn makes
    // gets before anything else is written) that holds no table yet. Another
    // program's database without tables is not one.
    static bool isUnfinishedFirstSave(const std::filesystem::path& file);
    // The item beside file, where SQLite keeps a file of its own (its rollback journal,
    // its log, or the log's index for a store kept with a log), that is neither a file
    // nor a link: SQLite can neither use nor make its file there. Empty when there is
    // none. A store with one is opened read-only, reading the file alone.
    static std::filesystem::path itemInTheWayOf(const std::filesystem::path& file);

    ~ProjectDatabase();
    ProjectDatabase(const ProjectDatabase&) = delete;
    ProjectDatabase& operator=(const ProjectDatabase&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // What a store may hold that no Vorn writes and that makes it more than data (a
    // trigger, a view, an index, a table laid out otherwise than an element's or named
    // as no element is): the problem, told as damage once the project is open; empty
    // when there is none. The connection never runs any of it (see harden).
    const std::string& damageFoundOnOpening() const { return damageOnOpening_; }

    // Every connection to a store: triggers never fire, the schema is not trusted to
    // call functions, and nothing can write into the file other than through rows. It
    // is given the functions Vorn's own statements call.
    static void harden(sqlite3* connection);

    // The file at file() now, beside the one this connection last read or wrote.
    enum class FileOnDisk {
        AsLeft,          // the same file, as the connection left it
        Gone,            // nothing there
        Replaced,        // another file there; this connection still has the one it had
        ChangedInPlace,  // the same file, written by another program meanwhile
    };
    // The one check that the store is still the one read, for a save before it writes
    // and for a read of rows not read yet: the file's status is the sign to look, its
    // header and (when its times or size moved) a hash of every page the judge. Once a
    // read found the file written in place, the answer stays ChangedInPlace.
    FileOnDisk fileOnDisk();
    // Whether rows not read yet may still be read from the file: not once another program
    // wrote into it in place (then never again, and the read fails with
    // fileWrittenByAnother()). A save's own transaction reads on: its save checked first.
    bool mayReadFile();
    bool fileWrittenByAnother() const { return readsRefused_; }
    // The problem a read refused for that reason fails with.
    static const char* const kFileWrittenByAnother;
    // Notes the file as it is now as the one this connection last left (after opening
    // and after each of its own saves), and has the record of its pages taken in the
    // background. Nothing of the file is read but through the connection's own handle:
    // closing any other handle of the file would drop every lock the process holds on
    // it, SQLite's own included.
    void noteFileLeft();
    // The bytes of the file as they are on disk, read through the connection's own
    // handle (for a copy of a damaged store). False with the problem when it cannot.
    bool readWholeFile(std::string& bytes, std::string& problem);
    // Copies the database as this connection reads it, whole, into a new file target
    // (replacing whatever is there, atomically) and goes on with the copy, for writing
    // also when this connection only read. False with
    // the problem when it cannot; the connection then stays on the file it had.
    bool continueAsCopyAt(const std::filesystem::path& target, std::string& problem);
    // The same copy, for a package being made: a second connection on it is answered
    // and this one stays as it is, so that the project can go back to it should the
    // making fail. nullptr with the problem when the copy cannot be made.
    std::unique_ptr<ProjectDatabase> copyAsNewConnection(const std::filesystem::path& target, std::string& problem);
    // Closes a connection whose copy the project went on with: nothing is written into
    // its file.
    void closeAfterCopy();
    // The file moves with its folder (a package made beside its place and renamed into
    // it): the connection closes, leaving the file whole with nothing beside it, move
    // renames, and the connection opens the file again at target, or at its old place
    // when move fails. False with the problem when the file is not open at target.
    bool moveWithFolder(const std::filesystem::path& target, const std::function<bool(std::string&)>& move,
                        std::string& problem);

    // An element's table is named "E_" followed by its id.
    static constexpr std::string_view kTablePrefix = "E_";
    // The table's name as a quoted identifier for statement text.
    static std::string quotedTableName(std::string_view elementId);
    static std::string tableName(std::string_view elementId) { return std::string(kTablePrefix).append(elementId); }

    // Whether the database has a table of that name (ignoring letter case, as
    // SQLite does). The names are read once and kept up to date by the helpers.
    bool hasTable(std::string_view tableName);

    // The rows of the element's table, read at the first call and kept until a
    // helper writes to that table; nullptr when the table is missing or the read
    // failed (the failure is reported through lastError()).
    const ElementRows* rowsOf(const std::string& elementId);
    // The rows of the element's table when they are kept already, else nullptr; reads
    // nothing.
    const ElementRows* keptRowsOf(std::string_view elementId);
    // Reads ahead, for rowsOf, the rows of those elements' tables that are not kept
    // yet, many tables in one select: the children of an element are read together as
    // they are made, since each child's attributes are needed at once. A table that
    // cannot be read so is left to rowsOf, which reads it alone and reports a failure.
    void readRowsAhead(const std::vector<std::string>& elementIds);

    // The first reference row of the file that names an element without a readable
    // table, or the first row that is no element's row at all, told as damage ("the
    // element ... listed under ..."); empty when every row is sound. The background check of the whole file reads the reference rows of
    // every table once it has found every page sound; its answer is given once, when
    // it is done. Otherwise the rows are read here.
    std::string danglingChildRow();
    static std::string missingTableProblem(std::string_view elementId, std::string_view parentId);
    static std::string unreadableRowProblem(std::string_view elementId);
    // Whether a reference row of parentId's table may not name elementId: the document,
    // the element itself, or the project's own element (projectId) under anything but
    // the document.
    static bool cannotBeListedUnder(std::string_view elementId, std::string_view parentId, std::string_view projectId);

    // Runs a statement that answers no rows; false (and failed()) when it fails.
    bool exec(const std::string& sql);
    // The prepared statement for sql, reset with its bindings cleared; nullptr
    // (and failed()) when it cannot be prepared.
    SQLite::Statement* prepare(const std::string& sql);
    // Steps a prepared statement that answers no rows to its end; checked.
    bool run(SQLite::Statement& statement);

    // The first failure since clearFailure(), with the database's message.
    bool failed() const { return failed_; }
    const std::string& lastError() const { return lastError_; }
    void clearFailure();
    // Whether the last statement failed only because another connection held the
    // file (busy or locked): a read that may work again, not damage.
    bool lastFailureWasLock() const;
    // Records a failure that happened outside the helpers (a commit, a check).
    void fail(const std::string& message);
    // Records the connection's last failure, told in Vorn's words.
    void failWithConnectionError();
    // What an SQLite result code means for the store, in Vorn's words (SQLite's own
    // texts never reach the user).
    static std::string problemInWords(int code);

    // Every statement run through the helpers, for tests that count reads.
    std::uint64_t statementsRun() const { return statementsRun_; }

    // How a connection that writes keeps the file: a save is committed to a
    // write-ahead log beside the file and, at once, copied into the file, which is
    // then synced. A save reported done is thus in the file itself, on the disk; a
    // crash at any moment (of the program or of the machine) leaves a whole save,
    // never a damaged file. A save waits for three syncs of data (the log's header as
    // the log starts again, the log, the file) and makes or removes no file, where a
    // rollback journal costs a journal made, synced twice and deleted, the folder
    // synced and the file synced.
    // The log and its index stay beside the file only while the project is open:
    // closing returns the file to the rollback-journal form that any SQLite 3 reads,
    // with nothing beside it. False when the log cannot be kept (a file system
    // without shared memory): the file then keeps its rollback journal, as safe and
    // only slower. Plain SQLite programs compared with the store use the same
    // settings.
    // With owner, the pages each commit puts into the file are noted for the owner's
    // record of what the file holds.
    static bool useWritingSettings(SQLite::Database& connection, ProjectDatabase* owner = nullptr);
    // Called as a commit of frames pages goes into the file, before the log is copied
    // into it: the pages of the log are the ones the copy writes. Then told whether the
    // copy took in the whole log.
    void notePagesInLog(int frames);
    void noteLogCopied(bool wholly);

    // The save's transaction. begin() first checks every page of a file opened from
    // disk, once: a damaged file is not written into. The first transaction of a
    // connection then puts the writing settings in place. rollback() also forgets
    // everything kept from the database (table names, rows, statements), since it
    // may no longer hold.
    bool begin();
    bool commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }
    // Whether the check of the whole file, before the first save, found its pages
    // damaged: no save will write into it.
    bool pagesDamaged() const { return pagesDamaged_; }
    // Called as a save starts. While the background check of the whole file has no
    // verdict, the save does not wait for it: the check is stopped, the save checks what
    // it writes into (checkBeforeWriting), and the check starts again once the save is
    // over, for a later save to take its verdict. True when the save checks so.
    bool checkWhatTheSaveWrites();
    // Before a save writes into the element's table (with catalogue: makes or drops a
    // table), in a save that checks what it writes: the table's pages and reference rows
    // (the catalogue's pages), once a save. False (and failed()) when they are damaged.
    bool checkBeforeWriting(std::string_view elementId, bool catalogue = false);
    // The damage that check found in the reference rows; empty when none.
    const std::string& rowDamage() const { return rowDamage_; }

    // While one lives, background checks of the whole file wait before they read the
    // pages, until they are stopped or it goes (for tests of saves made before the verdict).
    class WholeFileCheckHold {
    public:
        WholeFileCheckHold() { ++holds_; }
        ~WholeFileCheckHold() { --holds_; }
        WholeFileCheckHold(const WholeFileCheckHold&) = delete;
        WholeFileCheckHold& operator=(const WholeFileCheckHold&) = delete;
    };
    // Waits until the background check of the whole file has its verdict, which the
    // first save then takes (for measuring a save made after it).
    void awaitWholeFileCheck()
    {
        if (wholeFileCheck_.valid()) wholeFileCheck_.wait();
    }
    // Waits until the record of the file's pages taken in the background is done;
    // whether it could be taken (for tests).
    bool awaitPageRecord() { return pagesRecorded(); }

    // Kept-state upkeep for the helpers.
    void noteTableCreated(std::string_view elementId);
    void noteTableDropped(std::string_view elementId);
    void forgetRows(std::string_view elementId);

    SQLite::Database& connection() { return *db_; }

private:
    explicit ProjectDatabase(std::filesystem::path file);
    void loadTableNames();
    // The first thing in the catalogue that no Vorn store holds (see
    // damageFoundOnOpening); empty when there is none.
    std::string schemaDamage();
    // Closes the connection without a checkpoint or any other write into its file; with
    // removeLog the log and its index beside file() go too.
    void closeLeavingFileAlone(bool removeLog);
    // Before a save writes: a file with more than one name is first copied into a file
    // of its own at file(). False (and failed()) when no copy could be made.
    bool ownFileBeforeWriting();
    // Writes a whole copy of the database at target, beside it first and renamed into
    // place, keeping what the file had that its owner can give.
    bool writeCopyAt(const std::filesystem::path& target, std::string& problem);
    // Opens the connection for writing on file, from now on its file.
    bool openForWriting(const std::filesystem::path& file, std::string& problem);
    // Copies the database as this connection reads it, whole, into the file target.
    bool copyInto(const std::filesystem::path& target, std::string& problem);
    // Notes file() as held by this connection, so that a copy of it is made through
    // the connection (see held_files.h).
    void noteHeld();
    std::uint64_t holdToken_ = 0;
    void returnToSelfContainedFile();
    // Runs a quick_check pragma; false (and failed()) unless it answers "ok".
    bool quickCheck(const std::string& pragma);
    // The whole file's check runs on a connection of its own in the background from
    // the moment a project is opened for writing, at the lowest priority; the first
    // save takes its verdict, or, when it is not done yet, stops it, checks the tables it
    // writes into and starts it again (see checkWhatTheSaveWrites). Closing the project
    // stops a check still running.
    // Without recordPages the record of the pages already taken is left as it is.
    void startWholeFileCheck(bool recordPages = true);
    void stopWholeFileCheck();
    // Keeps what the background check found, stopping it first when it still runs.
    void takeWholeFileVerdict();
    bool checkWholeFile();
    // What a save that checks what it writes has checked: folded element ids, "" for the
    // catalogue; and the tables it dropped.
    bool checksWhatIsWritten_ = false;
    std::unordered_set<std::string> checkedThisSave_;
    std::unordered_set<std::string> droppedThisSave_;
    // Past this many tables a save checks the whole file instead.
    static constexpr std::size_t kTablesCheckedApart = 100;
    bool checkAgainAfterSave_ = false;
    bool rowsCheckedInSave_ = false;
    // What of the whole file a save that wrote into many tables judged within itself.
    enum class Judged { Nothing, Rows, PagesAndRows };
    Judged judgedInSave_ = Judged::Nothing;
    std::string rowDamage_;
    // After the save's commit or rollback: the background check made again if stopped.
    void endSaveChecks(bool committed);
    void dropStatementsOf(std::string_view elementId);

    struct CachedStatement;
    std::filesystem::path file_;
    std::unique_ptr<SQLite::Database> db_;
    bool tableNamesLoaded_ = false;
    std::unordered_set<std::string> tableNames_;  // folded to lower case
    // A name folded for a look-up, kept so that looking up allocates nothing.
    const std::string& foldedForLookUp(std::string_view prefix, std::string_view name);
    std::string lookUpKey_;
    // The attribute names met in rows read, asked before the process-wide table.
    AttributeNameCache attributeNames_;
    // The names met in the table being read.
    AttributeNameMarks attributeNamesMet_;
    std::unordered_map<std::string, ElementRows> rows_;  // by folded element id
    std::list<std::string> statementOrder_;  // most recently used first
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>> statements_;
    bool failed_ = false;
    std::string lastError_;
    std::uint64_t statementsRun_ = 0;
    bool inTransaction_ = false;
    bool readOnly_ = false;
    bool writingSettingsUsed_ = false;
    // Opened from disk: only the catalogue and the project's own table have been
    // checked so far.
    bool wholeFileUnchecked_ = false;
    bool pagesDamaged_ = false;
    std::string damageOnOpening_;
    // Why the connection cannot be used any more (its file could not be opened again).
    std::string unusable_;
    // The file as this connection last left it: which file it is and what it holds (its
    // size, the change counter and schema cookie of its header, a hash of its first page
    // and the connection's data version, which moves with the commits of others), and a
    // hash of each of its pages. Its times only say when the pages must be looked at.
    struct FileLeft {
        bool known = false;
        vorn::FileIdentity file;
        std::uint32_t changeCounter = 0;
        std::uint32_t schemaCookie = 0;
        std::uint64_t firstPage = 0;
        std::int64_t dataVersion = 0;
        unsigned pageSize = 0;
        std::vector<std::uint64_t> pages;  // empty: not known (yet)
        // When the status was taken (the system's clock, in nanoseconds).
        std::int64_t recordedAt = 0;
    };
    FileLeft fileLeft_;
    // Set once the file at file_ was found not to be the one this connection knew.
    bool leaveFileAlone_ = false;
    // Set once a read found the file written in place by another program.
    bool readsRefused_ = false;
    bool readFileState(FileLeft& state, unsigned expectedPageSize = 0);
    // The file's header and status as they are now, as the one this connection left;
    // the record of its pages is not taken.
    void noteFileState();
    // The hash of each page of the file as fileLeft_ notes it, taken in the background
    // (by the check of the whole file, or by a task of its own after a save) so that
    // neither opening nor a save reads the whole file: it is needed only once the file's
    // times or size moved. None when the file's status moved while it was read.
    using PageRecord = std::optional<std::vector<std::uint64_t>>;
    std::shared_future<PageRecord> pagesBeingRecorded_;
    std::shared_ptr<std::atomic<bool>> stopPageRecord_;
    void startPageRecord();
    void stopPageRecord();
    // Whether fileLeft_ has its pages, waiting for a record under way.
    bool pagesRecorded();
    // The record after a commit of this connection: only the pages it put into the file
    // are read again.
    void noteCommitLeft();
    // What the commit under way wrote: pages to read again from the file, and pages
    // known from the log, each with the hash of what the log held.
    std::vector<std::uint32_t> pagesWritten_;
    struct LogPage {
        std::uint32_t number;
        std::uint64_t hash;
    };
    std::vector<LogPage> pagesInLog_;
    bool pagesWrittenKnown_ = false;
    bool writingInLog_ = false;
    struct WholeFileVerdict {
        // "ok", what quick_check found, or "" when it could not run or was stopped.
        std::string pages;
        // After "ok": what danglingChildRow answers ("" when nothing dangles), unless
        // the rows could not all be read.
        std::optional<std::string> danglingChildRow;
    };
    std::future<WholeFileVerdict> wholeFileCheck_;
    static inline std::atomic<int> holds_{0};
    std::optional<WholeFileVerdict> wholeFileVerdict_;
    std::shared_ptr<std::atomic<bool>> stopWholeFileCheck_;
};

// The statements on element tables. Every function does nothing and answers false
// while the database holds a failure; otherwise it answers false when its
// statement failed (the failure is then held).
namespace VornElementAdjacencyListHandler {

// Creates the element's table unless it exists.
bool createElementTable(ProjectDatabase& db, const std::string& elementId);
// Creates the element's table unless it exists, then adds the element's reference
// row to its parent's table unless one is there (no parent id: no row).
bool addElementToElement(ProjectDatabase& db, const std::string& elementId, const std::string& parentId);
// Adds the element's reference row to the parent's table, for an element whose table
// was just made (the parent can hold no row for it yet).
bool addNewElementReference(ProjectDatabase& db, const std::string& elementId, const std::string& parentId);
// Adds the element's reference row to the parent's table unless one is there.
bool addElementReferenceToElement(ProjectDatabase& db, const std::string& elementId, const std::string& parentId);
// Deletes every reference row of the element from the parent's table.
bool removeElementReferenceFromParent(ProjectDatabase& db, const std::string& elementId, const std::string& parentId);
// Drops the element's table and deletes its reference rows from the parent's.
bool removeElementFromParent(ProjectDatabase& db, const std::string& elementId, const std::string& parentId);
// The child ids of the element in row order; nullopt when they cannot be read.
std::optional<std::vector<std::string>> getElementChildElements(ProjectDatabase& db, const std::string& elementId);
// The attribute names of the element in row order; nullopt when they cannot be read.
std::optional<std::vector<std::string>> getElementChildAttributes(ProjectDatabase& db, const std::string& elementId);
// The first row of that type and id, or nullptr; valid while the element's rows are
// kept (until the element has taken them, or its table changes).
const StoredRow* getElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                                     const std::string& rowType);
// Overwrites the first row of that type and id (when doSelect) or else inserts one
// (when insertIfMissing and not skipInsert).
bool setElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                         const std::string& rowType, const std::string& style, const std::string& dataType,
                         const std::string& data, bool insertIfMissing, bool doSelect, bool skipInsert);
// Deletes every row of that type and id (a value set to nil).
bool deleteElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                            const std::string& rowType);

}  // namespace VornElementAdjacencyListHandler

namespace VornHierDatabase {
bool hasTable(ProjectDatabase& db, const std::string& tableName);
}

}  // namespace VornDocCore
