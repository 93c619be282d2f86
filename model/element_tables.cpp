#include "model/element_tables.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/atomic_file.h"
#include "foundation/ci_text.h"
#include "foundation/file_identity.h"
#include "foundation/held_files.h"
#include "model/store_file_identity.h"

namespace VornDocCore {

namespace {

constexpr std::size_t kStatementCacheSize = 512;
constexpr const char* kRootTable = "E_vornProjectRoot_";

std::string folded(std::string_view s) { return vorn::lowerAscii(s); }

std::string describe(const std::filesystem::path& file, const std::string& problem)
{
    return "The project store \"" + file.string() + "\" cannot be used: " + problem;
}

// What SQLite's code for a failure means for the store, in Vorn's words: SQLite's own
// texts ("integer overflow", "no such collation sequence") name its insides, not what
// the user can do about the file.
std::string sqliteProblemInWords(int code)
{
    switch (code & 0xff) {
    case SQLITE_CORRUPT: return "the database is damaged";
    case SQLITE_NOTADB: return "the file is not a database";
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_IOERR: return "the file could not be read or written (an input or output error)";
    case SQLITE_CANTOPEN: return "the file could not be opened";
    case SQLITE_READONLY: return "the file may not be written";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "the system does not let Vorn use the file";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program is using the file";
    case SQLITE_NOMEM: return "there is not enough memory";
    case SQLITE_TOOBIG: return "a value is too large for the store";
    case SQLITE_INTERRUPT: return "the work was stopped";
    case SQLITE_CONSTRAINT:
        return "a rule kept in the file refuses what Vorn writes (no Vorn project has such rules; the file "
               "was made or changed by another program)";
    case SQLITE_RANGE:
    case SQLITE_MISUSE: return "Vorn asked the store for something it cannot do";
    default:
        return "the file holds something no Vorn project has (its tables were made or changed by another "
               "program)";
    }
}

// A store's connection is used by one thread only (the background check opens one of
// its own): SQLite need not lock the connection around every call, a reading of a
// column among them.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;
// The header's application id of every store Vorn makes ("Vorn" in ASCII).
constexpr int kVornStoreMark = 0x566f726e;

// A column of the current row, as the bytes SQLite holds.
std::string_view columnText(sqlite3_stmt* statement, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
    return std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
}

// A hash of each page of the file open on connection, read through the connection's own
// handle a piece at a time; false (and no pages) when it cannot be read or stop is set.
bool hashPagesOf(sqlite3* connection, unsigned pageSize, std::vector<std::uint64_t>& pages,
                 const std::atomic<bool>* stop = nullptr)
{
    pages.clear();
    sqlite3_file* handle = nullptr;
    sqlite3_int64 size = 0;
    if (pageSize == 0 || sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK ||
        !handle || !handle->pMethods || handle->pMethods->xFileSize(handle, &size) != SQLITE_OK || size < 0)
        return false;
    const sqlite3_int64 pieceSize = std::max<sqlite3_int64>(pageSize, 1 << 20) / pageSize * pageSize;
    std::vector<char> piece(static_cast<std::size_t>(std::min(pieceSize, std::max<sqlite3_int64>(size, 1))));
    pages.reserve(static_cast<std::size_t>((size + pageSize - 1) / pageSize));
    for (sqlite3_int64 at = 0; at < size; at += pieceSize) {
        const int n = static_cast<int>(std::min(pieceSize, size - at));
        if ((stop && stop->load()) || handle->pMethods->xRead(handle, piece.data(), n, at) != SQLITE_OK) {
            pages.clear();
            return false;
        }
        for (int from = 0; from < n; from += static_cast<int>(pageSize))
            pages.push_back(StoreFileIdentity::hashOf(
                std::string_view(piece.data() + from, std::min<std::size_t>(pageSize, static_cast<std::size_t>(n - from)))));
    }
    return true;
}

// The record of the pages of file, read on a connection of the background's own: it is
// the record of the file as its status was noted (as) only when that status has not
// moved once every page is read.
std::optional<std::vector<std::uint64_t>> recordPagesOf(sqlite3* connection, const std::filesystem::path& file,
                                                        const vorn::FileIdentity& as, unsigned pageSize,
                                                        const std::atomic<bool>& stop)
{
    std::vector<std::uint64_t> pages;
    if (!hashPagesOf(connection, pageSize, pages, &stop) || !vorn::FileIdentity::at(file).sameStatus(as))
        return std::nullopt;
    return pages;
}

// What PRAGMA data_version answers on the connection: it moves whenever another
// connection committed into the file. Asked of SQLite itself, not counted among the
// statements of the store.
std::optional<std::int64_t> dataVersionOf(sqlite3* connection)
{
    sqlite3_stmt* version = nullptr;
    std::optional<std::int64_t> answer;
    if (sqlite3_prepare_v2(connection, "PRAGMA data_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW)
        answer = sqlite3_column_int64(version, 0);
    sqlite3_finalize(version);
    return answer;
}

std::int64_t clockNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return vorn::nanoseconds(now);
}

// How long after a write its file's times may still fail to show a second write: the
// coarsest clock of the file systems a package may lie on.
constexpr std::int64_t kTimesSettleAfter = 2'000'000'000;

// An element holds about ten attributes: room for them is made at the first.
constexpr std::size_t kAttributesExpected = 12;

// Puts the rows of one element's table, in row order, into what is kept of them.
struct RowsBeingRead {
    RowsBeingRead(ElementRows& rows, AttributeNameCache& names, AttributeNameMarks& namesMet)
        : rows(rows), names(names), namesMet(namesMet)
    {
        namesMet.clear();
    }

    ElementRows& rows;
    AttributeNameCache& names;
    // The attribute names of the table's rows so far.
    AttributeNameMarks& namesMet;
    std::unordered_set<std::string> seenChildren;

    // The row whose five columns start at column first.
    void add(sqlite3_stmt* select, int first)
    {
        // Every column holds texts or bytes: a number in any of them was written by
        // another program, and read as text it would be saved as another value.
        for (int i = 0; i < 5; ++i)
            if (const int kind = sqlite3_column_type(select, first + i); kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
                ++rows.unreadableRows;
                return;
            }
        auto column = [&](int i) { return columnText(select, first + i); };
        const std::string_view type = column(1);
        const std::string_view id = column(0);
        // No element or attribute has a name with a NUL byte: such a row is no element's.
        if (id.find('\0') != std::string_view::npos) {
            ++rows.unreadableRows;
            return;
        }
        // A text value is kept as text: bytes holding a NUL byte are no text of Vorn's
        // (a coded value writes such bytes escaped).
        if (type != "elementRef" && sqlite3_column_type(select, first + 4) == SQLITE_BLOB &&
            !vorn::equalsIgnoreCase(column(2), "coded") && !vorn::equalsIgnoreCase(column(2), "URL") &&
            column(4).find('\0') != std::string_view::npos) {
            ++rows.unreadableRows;
            return;
        }
        if (type == "elementRef") {
            if (seenChildren.insert(folded(id)).second) rows.childIds.emplace_back(id);
        } else if (type == "attribute") {
            const AttributeName* name = names.intern(id);
            if (!namesMet.mark(name->folded)) return;
            if (rows.attributes.empty()) {
                rows.attributes.reserve(kAttributesExpected);
                rows.attributeNames.reserve(kAttributesExpected);
            }
            rows.attributes.push_back(StoredRow{rows.keep(id), rows.keep(column(2)), rows.keep(column(4))});
            rows.attributeNames.push_back(name);
        } else if (type == "value" && id == ".value") {
            if (!rows.value)
                rows.value = StoredRow{rows.keep(id), rows.keep(column(2)), rows.keep(column(4))};
        } else {
            ++rows.unreadableRows;
        }
    }
};

// The most tables read ahead in one select. Each costs a part of the statement's
// program; a hundred at a time leave the cost of a statement, its parsing, planning
// and locking, spread thin.
constexpr int kTablesReadAhead = 100;

}  // namespace

struct ProjectDatabase::CachedStatement {
    std::unique_ptr<SQLite::Statement> statement;
    std::list<std::string>::iterator order;
};

const StoredRow* ElementRows::attribute(std::string_view name) const
{
    return attribute(internAttributeName(name)->folded);
}

const StoredRow* ElementRows::attribute(const AttributeName* folded) const
{
    // Rows are only ever added: the index takes in those added since it last looked.
    const auto at = byName_.find(folded, attributeNames.begin(), attributeNames.end(),
                                 [](const AttributeName* name) { return name->folded; });
    return at == attributeNames.end() ? nullptr : &attributes[static_cast<std::size_t>(at - attributeNames.begin())];
}

std::string_view ElementRows::keep(std::string_view bytes)
{
    if (bytes.empty()) return {};
    if (!texts_) texts_ = std::make_unique<std::pmr::monotonic_buffer_resource>(512);
    char* kept = static_cast<char*>(texts_->allocate(bytes.size(), 1));
    std::memcpy(kept, bytes.data(), bytes.size());
    return {kept, bytes.size()};
}

ProjectDatabase::ProjectDatabase(std::filesystem::path file) : file_(std::move(file)) {}

ProjectDatabase::~ProjectDatabase()
{
    vorn::letGoOfFile(holdToken_);
    // The check's connection must be gone before this one returns the file to its
    // plain form, which needs the file to itself.
    stopWholeFileCheck();
    stopPageRecord();
    // Statements must go before their connection.
    statements_.clear();
    if (db_ && inTransaction_) db_->tryExec("rollback");
    if (db_ && !leaveFileAlone_) returnToSelfContainedFile();
    // The file at the store's place is not the one this connection knew: nothing of the
    // connection is written into it.
    if (db_ && leaveFileAlone_) closeLeavingFileAlone(true);
}

void ProjectDatabase::closeLeavingFileAlone(bool removeLog)
{
    // No checkpoint and no return to the plain form: the file is not touched. The log
    // and its index, wholly in the file this connection had (or in its copy), are taken
    // away when asked, lest the next program to open the file at that place read them
    // into it.
    stopPageRecord();
    sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    statements_.clear();
    statementOrder_.clear();
    db_.reset();
    if (removeLog)
        for (const char* suffix : {"-wal", "-shm"}) ::unlink((file_.string() + suffix).c_str());
}

namespace {

constexpr int kLongLog = 1000;  // pages, about 4 MB

// Runs after every commit in the log's form, with the number of pages the log holds:
// the commit is copied into the file and the file synced, so that a save reported
// done is in the file itself. A long log is emptied too, so the next save does not
// pay for cutting it short. A reader still in the log (another program reading the
// project at that moment) leaves the rest to a later commit.
int copyCommitIntoTheFile(void* owner, sqlite3* connection, const char* database, int frames)
{
    auto* store = static_cast<ProjectDatabase*>(owner);
    if (store) store->notePagesInLog(frames);
    int inLog = -1;
    int copied = -1;
    const int rc = sqlite3_wal_checkpoint_v2(connection, database,
                                             frames >= kLongLog ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                             &inLog, &copied);
    if (store) store->noteLogCopied(rc == SQLITE_OK && inLog >= 0 && copied == inLog);
    return SQLITE_OK;
}

}  // namespace

bool ProjectDatabase::useWritingSettings(SQLite::Database& connection, ProjectDatabase* owner)
{
    // Something other than a file where the log or its index goes (a folder of that name)
    // leaves the store its rollback journal: the log could not be made, and what is there
    // is not Vorn's to take away.
    bool logPlaceFree = true;
    if (const char* file = sqlite3_db_filename(connection.getHandle(), "main"); file && *file)
        for (const char* suffix : {"-wal", "-shm"}) {
            struct stat info {};
            if (::lstat((std::string(file) + suffix).c_str(), &info) == 0 && !S_ISREG(info.st_mode)) logPlaceFree = false;
        }
    // The log is opened by the first read after the switch: one row of the catalogue is
    // read for it (a file system without shared memory fails there), not the whole
    // catalogue, which holds a row for every element.
    if (logPlaceFree &&
        connection.tryExec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=4194304;") ==
            SQLITE_OK &&
        connection.tryExec("select 1 from sqlite_master limit 1") == SQLITE_OK) {
        sqlite3_wal_hook(connection.getHandle(), copyCommitIntoTheFile, owner);
        return true;
    }
    connection.tryExec("PRAGMA journal_mode=DELETE");
    connection.tryExec("PRAGMA synchronous=FULL");
    return false;
}

void ProjectDatabase::returnToSelfContainedFile()
{
    if (readOnly_) return;
    // A file left with a log (by this connection's saves, or by a crash before this
    // project was opened) gets the log copied into it and goes back to the rollback
    // journal; the log and its index are removed. Another connection still open on
    // the file keeps the log; the last one to close empties it.
    std::string mode;
    try {
        mode = db_->execAndGet("PRAGMA journal_mode").getString();
    } catch (const std::exception&) {
        return;
    }
    if (vorn::equalsIgnoreCase(mode, "wal")) db_->tryExec("PRAGMA journal_mode=DELETE");
}

std::unique_ptr<ProjectDatabase> ProjectDatabase::open(const std::filesystem::path& file, bool create,
                                                       std::string& error, bool readOnly)
{
    std::error_code ec;
    if (!create && !std::filesystem::exists(file, ec)) {
        error = describe(file, "the file does not exist.");
        return nullptr;
    }
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        error = describe(file, "it is not a file.");
        return nullptr;
    }
    std::unique_ptr<ProjectDatabase> db(new ProjectDatabase(file));
    db->readOnly_ = readOnly;
    try {
        const int flags = (readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE | (create ? SQLite::OPEN_CREATE : 0)) |
                          kOneThread;
        db->db_ = std::make_unique<SQLite::Database>(file.string(), flags);
    } catch (const SQLite::Exception& e) {
        error = describe(file, sqliteProblemInWords(e.getErrorCode()) + ".");
        return nullptr;
    } catch (const std::exception& e) {
        error = describe(file, e.what());
        return nullptr;
    }
    harden(db->db_->getHandle());
    // Pages are checked as they are read, so that damage in a table read later is
    // found there rather than taken for rows.
    db->exec("PRAGMA cell_size_check=ON");
    // A file that is not a database, or whose catalogue is damaged, fails here.
    db->loadTableNames();
    if (db->failed()) {
        error = describe(file, db->lastError());
        return nullptr;
    }
    // Vorn keeps ids and values as bytes, which SQLite would take for UTF-16 text in a
    // database kept in UTF-16: such a store is not read, and not taken for a damaged one.
    if (!db->tableNames_.empty())
        if (SQLite::Statement* encoding = db->prepare("PRAGMA encoding")) {
            std::string kept = encoding->tryExecuteStep() == SQLITE_ROW ? encoding->getColumn(0).getString() : "";
            encoding->tryReset();
            if (!kept.empty() && !vorn::equalsIgnoreCase(kept, "UTF-8")) {
                error = describe(file, "it keeps its texts in " + kept +
                                           ", and Vorn reads only SQLite stores that keep them in UTF-8.");
                return nullptr;
            }
        }
    // A store is data: code kept in it is damage, never run.
    db->damageOnOpening_ = db->schemaDamage();
    if (db->failed()) {
        error = describe(file, db->lastError());
        return nullptr;
    }
    // Only a store being made may be empty: an existing one that holds nothing (an
    // empty file among them, which SQLite takes for a new database) is no project.
    if (!create && db->tableNames_.empty()) {
        const auto size = std::filesystem::file_size(file, ec);
        error = describe(file, !ec && size == 0 ? "the file is empty." : "it holds no Vorn project.");
        return nullptr;
    }
    // A store being made is marked before anything else is written, so that one whose
    // first save was cut short before its first table is told from another program's
    // empty database.
    if (create && !readOnly && db->tableNames_.empty() &&
        db->db_->execAndGet("PRAGMA application_id").getInt() == 0 &&
        !db->exec("PRAGMA application_id=" + std::to_string(kVornStoreMark))) {
        error = describe(file, db->lastError());
        return nullptr;
    }
    if (!db->tableNames_.empty()) {
        if (!db->hasTable(kRootTable)) {
            error = describe(file, "it holds no Vorn project.");
            return nullptr;
        }
        // The project's own table must have the layout every element table has.
        static const char* const expected[] = {"id", "type", "style", "dataType", "data"};
        SQLite::Statement* info = db->prepare("PRAGMA table_info(" + quotedTableName("vornProjectRoot_") + ")");
        std::size_t n = 0;
        bool layoutOk = info != nullptr;
        while (info && info->tryExecuteStep() == SQLITE_ROW) {
            if (n >= 5 || !vorn::equalsIgnoreCase(info->getColumn(1).getString(), expected[n])) layoutOk = false;
            ++n;
        }
        if (info) info->tryReset();
        if (!layoutOk || n != 5) {
            error = describe(file, "its tables do not have the layout of a Vorn project.");
            return nullptr;
        }
        // The project's own table is checked page by page now; the other tables are
        // checked as they are read, and the whole file in the background, which the
        // first save waits for (checkWholeFile): opening does not wait for every page
        // of a big project to be read twice.
        if (!db->quickCheck("PRAGMA quick_check(" + quotedTableName("vornProjectRoot_") + ")")) {
            error = describe(file, db->lastError());
            return nullptr;
        }
        db->wholeFileUnchecked_ = true;
    }
    // The check of the whole file takes the record of the pages as it reads them; without
    // it a task of its own does. Opening reads only the file's header.
    db->noteFileState();
    if (db->wholeFileUnchecked_ && !readOnly)
        db->startWholeFileCheck();
    else
        db->startPageRecord();
    db->noteHeld();
    db->statementsRun_ = 0;
    return db;
}

bool ProjectDatabase::isUnfinishedFirstSave(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return false;
    if (size == 0) return true;
    try {
        // Opened for writing, as any opening is: a transaction a crash cut short (the
        // mark's own, when it came that early) is rolled back before anything is read.
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | kOneThread);
        harden(db.getHandle());
        if (db.execAndGet("select count(*) from sqlite_master").getInt() != 0) return false;
        return db.execAndGet("PRAGMA page_count").getInt() == 0 ||
               db.execAndGet("PRAGMA application_id").getInt() == kVornStoreMark;
    } catch (const std::exception&) {
        return false;
    }
}

void ProjectDatabase::noteHeld()
{
    vorn::letGoOfFile(holdToken_);
    holdToken_ = vorn::holdFile(file_, [this](const std::filesystem::path& target, std::string& problem) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            problem = std::strerror(errno);
            return false;
        }
        ::close(fd);
        if (copyInto(target, problem)) return true;
        ::unlink(target.c_str());
        return false;
    }, {"-wal", "-shm", "-journal"});
}

bool ProjectDatabase::copyInto(const std::filesystem::path& target, std::string& problem)
{
    // Page by page, as this connection reads the file: everything it has, whether the
    // file it has is still at its place or not.
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | kOneThread, nullptr);
    if (rc == SQLITE_OK) {
        harden(copy);
        // The copy is new, and a copy cut short is thrown away whole: its journal is kept
        // in memory, never in a file that a crash would leave beside it.
        sqlite3_exec(copy, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_->getHandle(), "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_extended_errcode(copy);
        if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && rc == SQLITE_DONE) rc = sqlite3_extended_errcode(copy);
        if (rc != SQLITE_DONE) problem = sqliteProblemInWords(rc);
    } else {
        problem = sqliteProblemInWords(rc);
    }
    sqlite3_close(copy);
    return rc == SQLITE_DONE;
}

namespace {

// What a row of an element's table is, as RowsBeingRead tells it: 0 an attribute row or
// the element's value row; 1 a reference row that is whole; 2 any other row: one of
// another type, one whose id holds a NUL byte (no element or attribute name has one),
// one holding a number, or one whose text value is kept as bytes holding a NUL byte.
// Told by a function of the connection rather than by an expression in the statement:
// the statement that reads a hundred tables then costs a call for each, not a hundred
// copies of a long expression to parse and plan.
enum RowKind { kOrdinaryRow = 0, kWholeReferenceRow = 1, kStrayRow = 2 };

std::string_view valueBytes(sqlite3_value* value)
{
    // A blob's bytes and a text's bytes alike, as cast(... as text) gives them.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

void rowKind(sqlite3_context* context, int, sqlite3_value** columns)
{
    // Columns: id, type, style, dataType, data.
    bool number = false;
    for (int i = 0; i < 5; ++i)
        if (const int kind = sqlite3_value_type(columns[i]); kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) number = true;
    const bool typeKnown = sqlite3_value_type(columns[1]) != SQLITE_NULL;
    const std::string_view type = typeKnown ? valueBytes(columns[1]) : std::string_view();
    const bool reference = typeKnown && type == "elementRef";
    if (reference && !number) {
        sqlite3_result_int(context, kWholeReferenceRow);
        return;
    }
    const bool idKnown = sqlite3_value_type(columns[0]) != SQLITE_NULL;
    const std::string_view id = idKnown ? valueBytes(columns[0]) : std::string_view();
    bool stray = number || reference || !typeKnown;
    if (!stray) stray = !(type == "attribute" || (type == "value" && idKnown && id == ".value"));
    if (!stray && idKnown) stray = id.find('\0') != std::string_view::npos;
    if (!stray && sqlite3_value_type(columns[4]) == SQLITE_BLOB) {
        const bool styleKnown = sqlite3_value_type(columns[2]) != SQLITE_NULL;
        const std::string_view style = styleKnown ? valueBytes(columns[2]) : std::string_view();
        const auto* data = static_cast<const char*>(sqlite3_value_blob(columns[4]));
        const std::string_view bytes(data ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(columns[4])));
        stray = !vorn::equalsIgnoreCase(style, "coded") && !vorn::equalsIgnoreCase(style, "url") &&
                bytes.find('\0') != std::string_view::npos;
    }
    sqlite3_result_int(context, stray ? kStrayRow : kOrdinaryRow);
}

// Gives connection the function rowKind as vornRowKind(id, type, style, dataType, data),
// for Vorn's own statements only (never for one kept in the file). Without it (no memory
// for it) those statements fail, and say so.
void addRowKindFunction(sqlite3* connection)
{
    sqlite3_create_function_v2(connection, "vornRowKind", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                               nullptr, rowKind, nullptr, nullptr, nullptr);
}

}  // namespace

void ProjectDatabase::harden(sqlite3* connection)
{
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    addRowKindFunction(connection);
}

namespace {

// How an element's table is laid out, as every Vorn writes it: the text of its create
// statement after the table's name, with letter case and blanks left out.
constexpr std::string_view kElementTableColumns = "(idstring,typestring,stylestring,datatypestring,datablob)";

// The column list of a table's create statement, folded as kElementTableColumns is;
// empty when the statement is not a plain "create table" of a name.
std::string foldedColumnsOf(std::string_view sql)
{
    auto skipBlanks = [&] {
        while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front()))) sql.remove_prefix(1);
    };
    for (std::string_view word : {"create", "table"}) {
        skipBlanks();
        if (sql.size() < word.size() || !vorn::equalsIgnoreCase(sql.substr(0, word.size()), word)) return {};
        sql.remove_prefix(word.size());
    }
    skipBlanks();
    if (sql.empty()) return {};
    // The name: quoted ("…", […], `…`, with a doubled quote inside) or a bare word.
    const char open = sql.front();
    const char close = open == '[' ? ']' : open;
    if (open == '"' || open == '[' || open == '`') {
        std::size_t at = 1;
        for (;; ++at) {
            if (at >= sql.size()) return {};
            if (sql[at] != close) continue;
            if (close != ']' && at + 1 < sql.size() && sql[at + 1] == close) {
                ++at;
                continue;
            }
            break;
        }
        sql.remove_prefix(at + 1);
    } else {
        while (!sql.empty() && sql.front() != '(' && !std::isspace(static_cast<unsigned char>(sql.front())))
            sql.remove_prefix(1);
    }
    std::string columns;
    for (char c : sql)
        if (!std::isspace(static_cast<unsigned char>(c))) columns += vorn::foldAscii(c);
    return columns;
}

// Whether an element id may name a table: a NUL byte, or a line break or another
// control character that no id Vorn makes holds, names no element.
bool holdsControlCharacter(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::uint32_t bigEndian32(const unsigned char* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

}  // namespace

std::string ProjectDatabase::schemaDamage()
{
    // Everything the catalogue holds besides plain element tables is code or a shape no
    // Vorn makes: a trigger, a view, an index (which may call functions or collations),
    // a virtual table, a table without row ids or with checks, generated columns,
    // collations or other column types, a table whose name no element id can have.
    SQLite::Statement* entries = prepare("select type, name, sql from sqlite_master");
    if (!entries) return {};
    std::string damage;
    int rc = SQLITE_DONE;
    while (damage.empty() && (rc = entries->tryExecuteStep()) == SQLITE_ROW) {
        const std::string type = entries->getColumn(0).getString();
        const std::string name = entries->getColumn(1).getString();
        const std::string sql = entries->getColumn(2).getString();
        if (vorn::equalsIgnoreCase(type, "trigger") || vorn::equalsIgnoreCase(type, "view")) {
            damage = "it holds the " + type + " \"" + name + "\", which no Vorn project has";
            continue;
        }
        if (vorn::equalsIgnoreCase(type, "index")) {
            // The indexes SQLite makes for itself have no statement.
            if (!sql.empty()) damage = "it holds the index \"" + name + "\", which no Vorn project has";
            continue;
        }
        if (name.size() < kTablePrefix.size() || !vorn::equalsIgnoreCase(name.substr(0, kTablePrefix.size()), kTablePrefix))
            continue;
        const std::string id = name.substr(kTablePrefix.size());
        if (holdsControlCharacter(name))
            damage = "it holds a table whose name (\"" + name + "\") holds a control character, which no element id has";
        else if (foldedColumnsOf(sql) != kElementTableColumns)
            damage = "the table of the element \"" + id + "\" is not laid out as an element's table (" +
                     "it was made or changed by another program)";
    }
    if (damage.empty() && rc != SQLITE_DONE) failWithConnectionError();
    entries->tryReset();
    return damage;
}

bool ProjectDatabase::readFileState(FileLeft& state, unsigned expectedPageSize)
{
    state = {};
    struct stat info {};
    if (::lstat(file_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    state.file = vorn::FileIdentity::of(info);
    // The header and the catalogue's first page are read through the connection's own
    // handle of the file: opening and closing another handle would drop every lock the
    // process holds on the file, SQLite's own included. A page size known from before is
    // read at once; the header says whether it still holds.
    sqlite3_file* handle = nullptr;
    if (sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK || !handle ||
        !handle->pMethods)
        return false;
    unsigned char page[65536];
    auto readStart = [&](unsigned bytes) {
        const int rc = handle->pMethods->xRead(handle, page, static_cast<int>(bytes), 0);
        // A file shorter than what is read (one being made) reads as zeros.
        return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
    };
    unsigned haveRead = expectedPageSize >= 512 && expectedPageSize <= sizeof page ? expectedPageSize : 100;
    if (!readStart(haveRead)) return false;
    const unsigned pageSize = page[16] == 0 && page[17] == 1 ? 65536u : (unsigned{page[16]} << 8 | page[17]);
    state.changeCounter = bigEndian32(page + 24);
    state.schemaCookie = bigEndian32(page + 40);
    if (pageSize >= 512 && pageSize <= sizeof page) {
        if (pageSize != haveRead && !readStart(pageSize)) return false;
        state.firstPage = StoreFileIdentity::hashOf(std::string_view(reinterpret_cast<const char*>(page), pageSize));
        state.pageSize = pageSize;
    }
    const std::optional<std::int64_t> version = dataVersionOf(db_->getHandle());
    state.dataVersion = version.value_or(0);
    state.recordedAt = clockNow();
    state.known = version.has_value();
    return state.known;
}

void ProjectDatabase::noteFileState()
{
    stopPageRecord();
    pagesWritten_.clear();
    pagesInLog_.clear();
    pagesWrittenKnown_ = false;
    if (!readFileState(fileLeft_)) {
        fileLeft_ = {};
        return;
    }
    // Pages are hashed in the file's own page size; a file with no header yet is hashed
    // in pieces of the largest one.
    if (!fileLeft_.pageSize) fileLeft_.pageSize = 65536;
}

void ProjectDatabase::noteFileLeft()
{
    noteFileState();
    startPageRecord();
}

void ProjectDatabase::startPageRecord()
{
    stopPageRecord();
    if (!fileLeft_.known) return;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stopPageRecord_ = stop;
    pagesBeingRecorded_ = std::async(std::launch::async, [file = file_, as = fileLeft_.file,
                                                          pageSize = fileLeft_.pageSize, stop]() -> PageRecord {
#ifdef __linux__
        setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
        // A connection of its own, which SQLite keeps from dropping the locks of the
        // store's: only its handle of the file is used, to read the pages.
        sqlite3* connection = nullptr;
        PageRecord record;
        if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY | kOneThread, nullptr) == SQLITE_OK)
            record = recordPagesOf(connection, file, as, pageSize, *stop);
        sqlite3_close_v2(connection);
        return record;
    }).share();
}

void ProjectDatabase::stopPageRecord()
{
    if (!pagesBeingRecorded_.valid()) return;
    stopPageRecord_->store(true);
    pagesBeingRecorded_.wait();
    pagesBeingRecorded_ = {};
}

bool ProjectDatabase::pagesRecorded()
{
    if (pagesBeingRecorded_.valid()) {
        if (const PageRecord& record = pagesBeingRecorded_.get(); record && fileLeft_.pages.empty())
            fileLeft_.pages = *record;
        pagesBeingRecorded_ = {};
    }
    return fileLeft_.known && !fileLeft_.pages.empty();
}

void ProjectDatabase::notePagesInLog(int frames)
{
    // After the log's own header of 32 bytes, each frame is a header of 24 bytes (the
    // page's number first) and the page, which is what the copy puts into the file: each
    // is hashed as it is read, once. The log's pages are the file's size; its header,
    // read with the first frame, says so.
    if (frames <= 0) return;
    const unsigned pageSize = fileLeft_.pageSize;
    sqlite3_file* log = nullptr;
    if (pageSize < 512 ||
        sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods) {
        pagesWrittenKnown_ = false;
        return;
    }
    constexpr int kLogHeader = 32;
    constexpr int kFrameHeader = 24;
    const sqlite3_int64 frameSize = kFrameHeader + pageSize;
    std::vector<unsigned char> bytes(kLogHeader + frameSize);
    auto noteFrame = [&](const unsigned char* frame) {
        const auto* page = reinterpret_cast<const char*>(frame + kFrameHeader);
        pagesInLog_.push_back({bigEndian32(frame), StoreFileIdentity::hashOf(std::string_view(page, pageSize))});
    };
    if (log->pMethods->xRead(log, bytes.data(), static_cast<int>(bytes.size()), 0) != SQLITE_OK ||
        bigEndian32(bytes.data() + 8) != pageSize) {
        pagesWrittenKnown_ = false;
        return;
    }
    noteFrame(bytes.data() + kLogHeader);
    for (int at = 1; at < frames; ++at) {
        const sqlite3_int64 offset = kLogHeader + at * frameSize;
        if (log->pMethods->xRead(log, bytes.data(), static_cast<int>(frameSize), offset) != SQLITE_OK) {
            pagesWrittenKnown_ = false;
            return;
        }
        noteFrame(bytes.data());
    }
}

void ProjectDatabase::noteLogCopied(bool wholly)
{
    // A copy that a reader of the log held back leaves some of the log's pages out of
    // the file for now: those are read from the file itself.
    if (wholly) return;
    for (const LogPage& page : pagesInLog_) pagesWritten_.push_back(page.number);
    pagesInLog_.clear();
}

void ProjectDatabase::noteCommitLeft()
{
    pagesRecorded();
    FileLeft before = std::move(fileLeft_);
    const bool fromPages = writingInLog_ && pagesWrittenKnown_ && before.known && !before.pages.empty();
    std::vector<std::uint32_t> written = std::move(pagesWritten_);
    std::vector<LogPage> fromLog = std::move(pagesInLog_);
    pagesWritten_.clear();
    pagesInLog_.clear();
    if (!fromPages || !readFileState(fileLeft_, before.pageSize) || fileLeft_.pageSize != before.pageSize) {
        noteFileLeft();
        return;
    }
    fileLeft_.pages = std::move(before.pages);
    sqlite3_file* handle = nullptr;
    if (fileLeft_.file.size % fileLeft_.pageSize != 0 ||
        sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK || !handle ||
        !handle->pMethods) {
        noteFileLeft();
        return;
    }
    // The file holds as many pages as the commit left it. Those copied from the log are
    // as the log held them, the later frame of a page last; those written otherwise are
    // read again; the others are as they were.
    fileLeft_.pages.resize(fileLeft_.file.size / fileLeft_.pageSize);
    for (const LogPage& page : fromLog)
        if (page.number > 0 && page.number <= fileLeft_.pages.size()) fileLeft_.pages[page.number - 1] = page.hash;
    std::sort(written.begin(), written.end());
    written.erase(std::unique(written.begin(), written.end()), written.end());
    std::vector<char> page(fileLeft_.pageSize);
    for (const std::uint32_t number : written) {
        if (number == 0 || number > fileLeft_.pages.size()) continue;
        const sqlite3_int64 at = sqlite3_int64{number - 1} * fileLeft_.pageSize;
        if (handle->pMethods->xRead(handle, page.data(), static_cast<int>(page.size()), at) != SQLITE_OK) {
            noteFileLeft();
            return;
        }
        fileLeft_.pages[number - 1] = StoreFileIdentity::hashOf(std::string_view(page.data(), page.size()));
    }
}

const char* const ProjectDatabase::kFileWrittenByAnother = "another program wrote into the file since it was opened";

bool ProjectDatabase::mayReadFile()
{
    if (readsRefused_) return false;
    if (inTransaction_ || fileOnDisk() != FileOnDisk::ChangedInPlace) return true;
    readsRefused_ = true;
    return false;
}

ProjectDatabase::FileOnDisk ProjectDatabase::fileOnDisk()
{
    if (readsRefused_) return FileOnDisk::ChangedInPlace;
    if (!fileLeft_.known) return FileOnDisk::AsLeft;
    // The sign that nothing was written: the same file with the same size and times,
    // noted long enough after its last write that a later one would show in them, and no
    // commit of another connection since. Nothing of the file is read then.
    if (vorn::FileIdentity::at(file_).sameStatus(fileLeft_.file) &&
        fileLeft_.recordedAt - std::max(fileLeft_.file.modified, fileLeft_.file.changed) > kTimesSettleAfter &&
        dataVersionOf(db_->getHandle()) == fileLeft_.dataVersion)
        return FileOnDisk::AsLeft;
    // What is no longer the file this connection knew is left alone when it closes.
    auto leftAlone = [this](FileOnDisk verdict) {
        leaveFileAlone_ = true;
        return verdict;
    };
    struct stat info {};
    if (::lstat(file_.c_str(), &info) != 0)
        return leftAlone(errno == ENOENT ? FileOnDisk::Gone : FileOnDisk::ChangedInPlace);
    int moved = 0;
    sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    if (!S_ISREG(info.st_mode) || moved || !vorn::FileIdentity::of(info).sameFile(fileLeft_.file))
        return leftAlone(FileOnDisk::Replaced);
    // What the file holds decides, never its times, mode, links or attributes: a touch,
    // a backup's hard link or an indexer's attribute is no change. Times or a size that
    // moved are the sign to read every page: an older copy written into the file changes
    // only the pages of values, which neither its header nor its first page show.
    FileLeft now;
    if (!readFileState(now, fileLeft_.pageSize) || now.file.size != fileLeft_.file.size ||
        now.changeCounter != fileLeft_.changeCounter || now.schemaCookie != fileLeft_.schemaCookie ||
        now.firstPage != fileLeft_.firstPage)
        return leftAlone(FileOnDisk::ChangedInPlace);
    if (now.file.modified != fileLeft_.file.modified || now.file.changed != fileLeft_.file.changed) {
        if (!pagesRecorded() || !hashPagesOf(db_->getHandle(), fileLeft_.pageSize, now.pages) ||
            now.pages != fileLeft_.pages)
            return leftAlone(FileOnDisk::ChangedInPlace);
        // The same pages: its times are the ones to compare from now on.
        fileLeft_.file = now.file;
        fileLeft_.recordedAt = now.recordedAt;
    }
    // Another connection committed, into the log this one shares: the file is whole,
    // and closing copies that commit into it as usual.
    if (now.dataVersion != fileLeft_.dataVersion) return FileOnDisk::ChangedInPlace;
    return FileOnDisk::AsLeft;
}

bool ProjectDatabase::readWholeFile(std::string& bytes, std::string& problem)
{
    sqlite3_file* handle = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK || !handle ||
        !handle->pMethods || handle->pMethods->xFileSize(handle, &size) != SQLITE_OK || size < 0) {
        problem = "the file could not be read through its connection";
        return false;
    }
    try {
        bytes.assign(static_cast<std::size_t>(size), '\0');
    } catch (const std::bad_alloc&) {
        problem = "there is not enough memory to copy it";
        return false;
    }
    constexpr sqlite3_int64 kPiece = 1 << 20;
    for (sqlite3_int64 at = 0; at < size; at += kPiece) {
        const int n = static_cast<int>(std::min(kPiece, size - at));
        const int rc = handle->pMethods->xRead(handle, bytes.data() + at, n, at);
        if (rc != SQLITE_OK) {
            problem = sqliteProblemInWords(rc);
            return false;
        }
    }
    return true;
}

bool ProjectDatabase::ownFileBeforeWriting()
{
    const vorn::FileIdentity now = vorn::FileIdentity::at(file_);
    if (!now.known || now.links < 2) return true;
    // A store with other names (a hard link made by hand, by a backup or by another
    // package) is given a file of its own first: the other names keep what they hold.
    std::string problem;
    if (continueAsCopyAt(file_, problem)) return true;
    fail("the file has other names (hard links), and no file of its own could be made for it (" + problem + ")");
    return false;
}

bool ProjectDatabase::writeCopyAt(const std::filesystem::path& target, std::string& problem)
{
    std::string temporary = (target.parent_path() / ".database.db.XXXXXX.tmp").string();
    const int fd = ::mkstemps(temporary.data(), 4);
    if (fd < 0) {
        problem = std::string("no file could be made beside it (") + std::strerror(errno) + ")";
        return false;
    }
    // Made for its owner alone, the copy is given what the store had that its owner
    // can give: its group (a shared store stays the group's), the permissions, the
    // extended attributes (access lists among them). It is written from now on,
    // whatever the store opened read-only allowed. The store is looked at by name: a
    // handle of it opened and closed here would drop the connection's locks.
    struct stat was {};
    const bool known = ::stat(file_.c_str(), &was) == 0;
    if (known) (void)::fchown(fd, static_cast<uid_t>(-1), was.st_gid);
    ::fchmod(fd, known ? ((was.st_mode & 0666) | S_IWUSR) : 0644);
    if (known) vorn::copyExtendedAttributes(file_, fd);
    ::close(fd);
    if (!copyInto(temporary, problem)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        problem = std::string("the copy could not take its place (") + std::strerror(errno) + ")";
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name is made lasting with the folder that holds it.
    if (const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool ProjectDatabase::openForWriting(const std::filesystem::path& file, std::string& problem)
{
    file_ = file;
    writingSettingsUsed_ = false;
    leaveFileAlone_ = false;
    try {
        db_ = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | kOneThread);
    } catch (const SQLite::Exception& e) {
        problem = "the file could not be opened (" + sqliteProblemInWords(e.getErrorCode()) + ")";
        db_ = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE);
        readOnly_ = true;
        unusable_ = problem;
        vorn::letGoOfFile(std::exchange(holdToken_, 0));
        return false;
    }
    harden(db_->getHandle());
    exec("PRAGMA cell_size_check=ON");
    readOnly_ = false;
    noteFileLeft();
    noteHeld();
    return true;
}

bool ProjectDatabase::continueAsCopyAt(const std::filesystem::path& target, std::string& problem)
{
    if (inTransaction_) {
        problem = "the store is in use";
        return false;
    }
    // The check of the file as it was opened holds for the copy: its verdict is kept.
    takeWholeFileVerdict();
    if (!writeCopyAt(target, problem)) return false;
    // The connection on the file it had goes without touching that file. Its log and
    // index, wholly in the copy, are taken away from beside whatever file is at its old
    // place now.
    const bool samePlace = file_.lexically_normal() == target.lexically_normal();
    closeLeavingFileAlone(samePlace || leaveFileAlone_);
    // The copy is whole at its place; a connection that cannot open it can only be given up.
    if (openForWriting(target, problem)) return true;
    problem = "the copy could not be opened (" + problem.substr(problem.find('(') + 1);
    return false;
}

std::unique_ptr<ProjectDatabase> ProjectDatabase::copyAsNewConnection(const std::filesystem::path& target,
                                                                     std::string& problem)
{
    if (inTransaction_) {
        problem = "the store is in use";
        return nullptr;
    }
    takeWholeFileVerdict();
    if (!writeCopyAt(target, problem)) return nullptr;
    std::unique_ptr<ProjectDatabase> copy(new ProjectDatabase(target));
    // What was found of the file as it was opened holds for the copy.
    copy->wholeFileUnchecked_ = wholeFileUnchecked_;
    copy->wholeFileVerdict_ = wholeFileVerdict_;
    copy->pagesDamaged_ = pagesDamaged_;
    copy->damageOnOpening_ = damageOnOpening_;
    if (!copy->openForWriting(target, problem)) {
        problem = "the copy could not be opened (" + problem.substr(problem.find('(') + 1);
        copy.reset();
        ::unlink(target.c_str());
        return nullptr;
    }
    return copy;
}

void ProjectDatabase::closeAfterCopy()
{
    vorn::letGoOfFile(std::exchange(holdToken_, 0));
    stopWholeFileCheck();
    if (db_ && inTransaction_) db_->tryExec("rollback");
    inTransaction_ = false;
    // Its log and index belong to the file it had; the file itself is left as it is.
    if (db_) closeLeavingFileAlone(leaveFileAlone_);
}

bool ProjectDatabase::moveWithFolder(const std::filesystem::path& target,
                                     const std::function<bool(std::string&)>& move, std::string& problem)
{
    if (inTransaction_) {
        problem = "the store is in use";
        return false;
    }
    // The file is closed whole, with nothing beside it, so that it moves alone; the
    // connection then opens it again at its new place (or at its old one, should the
    // move fail).
    vorn::letGoOfFile(std::exchange(holdToken_, 0));
    stopWholeFileCheck();
    statements_.clear();
    statementOrder_.clear();
    returnToSelfContainedFile();
    db_.reset();
    const bool moved = move(problem);
    std::string reopening;
    if (!openForWriting(moved ? target : file_, reopening) && moved) problem = reopening;
    return moved && unusable_.empty();
}

std::string ProjectDatabase::quotedTableName(std::string_view elementId)
{
    std::string out = "\"";
    out += kTablePrefix;
    for (char c : elementId) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void ProjectDatabase::loadTableNames()
{
    tableNamesLoaded_ = true;
    tableNames_.clear();
    if (!mayReadFile()) {
        fail(kFileWrittenByAnother);
        return;
    }
    SQLite::Statement* list = prepare("select name from sqlite_master where type='table'");
    if (!list) return;
    int rc;
    while ((rc = list->tryExecuteStep()) == SQLITE_ROW) tableNames_.insert(folded(list->getColumn(0).getString()));
    if (rc != SQLITE_DONE) failWithConnectionError();
    ++statementsRun_;
    list->tryReset();
}

const std::string& ProjectDatabase::foldedForLookUp(std::string_view prefix, std::string_view name)
{
    lookUpKey_.assign(prefix);
    lookUpKey_.append(name);
    for (char& c : lookUpKey_) c = vorn::foldAscii(c);
    return lookUpKey_;
}

bool ProjectDatabase::hasTable(std::string_view tableName)
{
    if (!tableNamesLoaded_) loadTableNames();
    return tableNames_.count(foldedForLookUp({}, tableName)) > 0;
}

const ElementRows* ProjectDatabase::rowsOf(const std::string& elementId)
{
    if (auto it = rows_.find(foldedForLookUp({}, elementId)); it != rows_.end()) return &it->second;
    const std::string key = folded(elementId);
    if (elementId.find('\0') != std::string::npos || !hasTable(tableName(elementId))) return nullptr;
    if (!mayReadFile()) {
        fail(kFileWrittenByAnother);
        return nullptr;
    }
    // A table's rows are read whole once and kept until they have been taken, so its
    // select is made for the read and not kept among the statements: a walk through a
    // big project would only push every other statement out.
    const std::string sql = "select id, type, style, dataType, data from " + quotedTableName(elementId) + " order by rowid";
    sqlite3_stmt* select = nullptr;
    ++statementsRun_;
    if (sqlite3_prepare_v2(db_->getHandle(), sql.data(), static_cast<int>(sql.size()), &select, nullptr) != SQLITE_OK) {
        failWithConnectionError();
        sqlite3_finalize(select);
        return nullptr;
    }
    ElementRows rows;
    RowsBeingRead reading(rows, attributeNames_, attributeNamesMet_);
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) reading.add(select, 0);
    if (rc != SQLITE_DONE) {
        failWithConnectionError();
        sqlite3_finalize(select);
        return nullptr;
    }
    sqlite3_finalize(select);
    return &rows_.emplace(key, std::move(rows)).first->second;
}

const ElementRows* ProjectDatabase::keptRowsOf(std::string_view elementId)
{
    const auto it = rows_.find(foldedForLookUp({}, elementId));
    return it == rows_.end() ? nullptr : &it->second;
}

void ProjectDatabase::readRowsAhead(const std::vector<std::string>& elementIds)
{
    if (failed_) return;
    if (!tableNamesLoaded_) loadTableNames();
    const int most = std::min(kTablesReadAhead, sqlite3_limit(db_->getHandle(), SQLITE_LIMIT_COMPOUND_SELECT, -1));
    std::vector<std::pair<std::string, const std::string*>> pending;  // folded id, id
    std::unordered_set<std::string> listed;
    for (const std::string& id : elementIds) {
        if (id.find('\0') != std::string::npos || rows_.count(foldedForLookUp({}, id)) ||
            !tableNames_.count(foldedForLookUp(kTablePrefix, id)))
            continue;
        std::string key = folded(id);
        if (!listed.insert(key).second) continue;
        pending.emplace_back(std::move(key), &id);
    }
    // A file another program wrote into is left to rowsOf, which says so.
    if (pending.size() < 2 || most < 2 || !mayReadFile()) return;
    for (std::size_t from = 0; from < pending.size(); from += static_cast<std::size_t>(most)) {
        const std::size_t n = std::min(pending.size() - from, static_cast<std::size_t>(most));
        if (n < 2) return;  // one table alone is read when it is needed, as any other
        // Each table's rows in row order, one table after the other, marked with the
        // table's place in the list. The order is checked as the rows come: rows out of
        // it, or any failure, leave the tables of this select to be read one by one.
        std::string sql;
        for (std::size_t i = 0; i < n; ++i) {
            if (i) sql += " union all ";
            sql += "select " + std::to_string(i) + ", rowid, id, type, style, dataType, data from " +
                   quotedTableName(*pending[from + i].second);
        }
        sqlite3_stmt* select = nullptr;
        ++statementsRun_;
        if (sqlite3_prepare_v2(db_->getHandle(), sql.data(), static_cast<int>(sql.size()), &select, nullptr) != SQLITE_OK) {
            sqlite3_finalize(select);
            continue;
        }
        std::vector<ElementRows> read(n);
        std::optional<RowsBeingRead> reading;
        sqlite3_int64 table = -1;
        sqlite3_int64 lastRow = 0;
        bool inOrder = true;
        int rc;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const sqlite3_int64 at = sqlite3_column_int64(select, 0);
            const sqlite3_int64 row = sqlite3_column_int64(select, 1);
            if (at != table) {
                if (at < table || at >= static_cast<sqlite3_int64>(n)) {
                    inOrder = false;
                    break;
                }
                table = at;
                reading.emplace(read[static_cast<std::size_t>(at)], attributeNames_, attributeNamesMet_);
            } else if (row <= lastRow) {
                inOrder = false;
                break;
            }
            lastRow = row;
            reading->add(select, 2);
        }
        sqlite3_finalize(select);
        if (!inOrder || rc != SQLITE_DONE) continue;
        for (std::size_t i = 0; i < n; ++i) rows_.emplace(std::move(pending[from + i].first), std::move(read[i]));
    }
}

bool ProjectDatabase::lastFailureWasLock() const
{
    const int code = sqlite3_errcode(db_->getHandle());
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

std::string ProjectDatabase::missingTableProblem(std::string_view elementId, std::string_view parentId)
{
    return "the element \"" + std::string(elementId) + "\" listed under \"" + std::string(parentId) + "\" has no table";
}

std::string ProjectDatabase::unreadableRowProblem(std::string_view elementId)
{
    return "the table of the element \"" + std::string(elementId) + "\" holds a row that is not an element's row";
}

namespace {

// The first reference row of the file open on connection that names an element
// without a readable table, told as damage; empty when every one has its table. Reads
// the reference rows of every table, many tables in one select, as readRowsAhead reads
// them. Sets unfinished (and answers nothing) when the tables could not be listed or a
// select was stopped; in the background also when a select found the file held by
// another program, which the save's own connection tells as a table it cannot read.
std::string danglingChildRowOn(sqlite3* connection, bool background, std::uint64_t& statementsRun, bool& unfinished)
{
    unfinished = false;
    // The ids of the elements that have tables, as the file spells them.
    std::vector<std::string> ids;
    std::unordered_set<std::string> tables;  // folded to lower case
    {
        sqlite3_stmt* list = nullptr;
        const std::string sql = "select name from sqlite_master where type='table'";
        ++statementsRun;
        int rc = sqlite3_prepare_v2(connection, sql.c_str(), -1, &list, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
                const std::string_view name = columnText(list, 0);
                tables.insert(folded(name));
                if (name.size() > ProjectDatabase::kTablePrefix.size() &&
                    vorn::equalsIgnoreCase(name.substr(0, ProjectDatabase::kTablePrefix.size()), ProjectDatabase::kTablePrefix))
                    ids.emplace_back(name.substr(ProjectDatabase::kTablePrefix.size()));
            }
        sqlite3_finalize(list);
        if (rc != SQLITE_DONE) {
            unfinished = true;
            return {};
        }
    }
    auto stoppedOrHeld = [connection, background] {
        const int code = sqlite3_errcode(connection);
        return code == SQLITE_INTERRUPT || (background && (code == SQLITE_BUSY || code == SQLITE_LOCKED));
    };
    std::string error;
    // The reference rows of the tables from..from+n, each marked with its table's place
    // among them. Answers the problem met, or nullopt when the select itself failed.
    auto scan = [&](std::size_t from, std::size_t n) -> std::optional<std::string> {
        std::string sql;
        for (std::size_t i = 0; i < n; ++i) {
            if (i) sql += " union all ";
            // The reference rows, and every row that is none of those a writer gives.
            sql += "select " + std::to_string(i) + ", id, vornRowKind(id, type, style, dataType, data) from " +
                   ProjectDatabase::quotedTableName(ids[from + i]) +
                   " where vornRowKind(id, type, style, dataType, data)";
        }
        sqlite3_stmt* select = nullptr;
        ++statementsRun;
        int rc = sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &select, nullptr);
        std::string problem;
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
                const std::string_view id = columnText(select, 1);
                const auto at = static_cast<std::size_t>(sqlite3_column_int64(select, 0));
                const std::string& table = at < n ? ids[from + at] : ids[from];
                if (sqlite3_column_int(select, 2) != kWholeReferenceRow) {
                    problem = ProjectDatabase::unreadableRowProblem(table);
                    break;
                }
                if (id.find('\0') == std::string_view::npos && tables.contains(folded(ProjectDatabase::tableName(id))))
                    continue;
                problem = ProjectDatabase::missingTableProblem(id, table);
                break;
            }
        if (problem.empty() && rc != SQLITE_DONE) {
            error = sqliteProblemInWords(sqlite3_extended_errcode(connection));
            if (stoppedOrHeld()) unfinished = true;
        }
        sqlite3_finalize(select);
        if (problem.empty() && rc != SQLITE_DONE) return std::nullopt;
        return problem;
    };
    for (std::size_t from = 0; from < ids.size(); from += static_cast<std::size_t>(kTablesReadAhead)) {
        const std::size_t n = std::min(ids.size() - from, static_cast<std::size_t>(kTablesReadAhead));
        if (auto problem = scan(from, n)) {
            if (!problem->empty()) return *problem;
            continue;
        }
        if (unfinished) return {};
        // A table among them cannot be read: each is read alone to name it.
        for (std::size_t i = from; i < from + n; ++i) {
            const auto problem = scan(i, 1);
            if (unfinished) return {};
            if (!problem) return "the table of the element \"" + ids[i] + "\" cannot be read (" + error + ")";
            if (!problem->empty()) return *problem;
        }
    }
    return {};
}

}  // namespace

std::string ProjectDatabase::danglingChildRow()
{
    // The background check read the reference rows after it found every page sound:
    // its answer is taken once, for the file as it was opened.
    takeWholeFileVerdict();
    if (wholeFileVerdict_ && wholeFileVerdict_->danglingChildRow) {
        std::string problem = std::move(*wholeFileVerdict_->danglingChildRow);
        wholeFileVerdict_->danglingChildRow.reset();
        return problem;
    }
    if (!mayReadFile()) {
        fail(kFileWrittenByAnother);
        return {};
    }
    bool unfinished = false;
    std::string problem = danglingChildRowOn(db_->getHandle(), false, statementsRun_, unfinished);
    if (unfinished) failWithConnectionError();
    return problem;
}

bool ProjectDatabase::exec(const std::string& sql)
{
    ++statementsRun_;
    if (db_->tryExec(sql) != SQLITE_OK) {
        failWithConnectionError();
        return false;
    }
    return true;
}

SQLite::Statement* ProjectDatabase::prepare(const std::string& sql)
{
    if (auto it = statements_.find(sql); it != statements_.end()) {
        statementOrder_.splice(statementOrder_.begin(), statementOrder_, it->second->order);
        SQLite::Statement& s = *it->second->statement;
        s.tryReset();
        s.clearBindings();
        return &s;
    }
    std::unique_ptr<SQLite::Statement> statement;
    try {
        statement = std::make_unique<SQLite::Statement>(*db_, sql);
    } catch (const SQLite::Exception& e) {
        fail(sqliteProblemInWords(e.getErrorCode()));
        return nullptr;
    }
    if (statements_.size() >= kStatementCacheSize) {
        statements_.erase(statementOrder_.back());
        statementOrder_.pop_back();
    }
    statementOrder_.push_front(sql);
    auto cached = std::make_unique<CachedStatement>();
    cached->statement = std::move(statement);
    cached->order = statementOrder_.begin();
    SQLite::Statement* result = cached->statement.get();
    statements_.emplace(sql, std::move(cached));
    return result;
}

bool ProjectDatabase::run(SQLite::Statement& statement)
{
    ++statementsRun_;
    int rc;
    while ((rc = statement.tryExecuteStep()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        failWithConnectionError();
        statement.tryReset();
        return false;
    }
    statement.tryReset();
    return true;
}

void ProjectDatabase::clearFailure()
{
    failed_ = false;
    lastError_.clear();
}

void ProjectDatabase::failWithConnectionError()
{
    fail(sqliteProblemInWords(sqlite3_extended_errcode(db_->getHandle())));
}

std::string ProjectDatabase::problemInWords(int code) { return sqliteProblemInWords(code); }

void ProjectDatabase::fail(const std::string& message)
{
    if (failed_) return;
    failed_ = true;
    lastError_ = message.empty() ? std::string("unknown database error") : message;
}

bool ProjectDatabase::quickCheck(const std::string& pragma)
{
    SQLite::Statement* check = prepare(pragma);
    std::string verdict;
    if (check && check->tryExecuteStep() == SQLITE_ROW) verdict = check->getColumn(0).getString();
    else if (!failed()) failWithConnectionError();
    if (check) check->tryReset();
    ++statementsRun_;
    if (failed()) return false;
    if (verdict == "ok") return true;
    fail("the database is damaged (SQLite's check of its pages found faults).");
    return false;
}

void ProjectDatabase::startWholeFileCheck()
{
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stopWholeFileCheck_ = stop;
    // The record of the pages comes first, as close to the opening as can be, and a save
    // does not stop it: it is what tells a touch from a write once the file's times move.
    stopPageRecord();
    auto stopPages = std::make_shared<std::atomic<bool>>(false);
    stopPageRecord_ = stopPages;
    auto pages = std::make_shared<std::promise<PageRecord>>();
    pagesBeingRecorded_ = pages->get_future().share();
    wholeFileCheck_ = std::async(std::launch::async, [file = file_, stop, stopPages, pages, as = fileLeft_.file,
                                                      pageSize = fileLeft_.pageSize]() -> WholeFileVerdict {
        bool pagesTold = false;
        auto tellPages = [&](PageRecord record) {
            if (!std::exchange(pagesTold, true)) pages->set_value(std::move(record));
        };
        struct TellNoneOnLeaving {
            std::function<void()> tell;
            ~TellNoneOnLeaving() { tell(); }
        } tellNone{[&] { tellPages(std::nullopt); }};
        // The check is background work: it gives way to the user's own, the reading of
        // the project just opened first of all, by running at a low priority. Not the
        // lowest: closing the project waits for a stopped check to let go of the file,
        // and at the lowest priority a busy machine can keep it from noticing the stop
        // for seconds. A save that needs the verdict before the check is done does not
        // wait for it: it checks the file itself.
#ifdef __linux__
        setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
        try {
            // The file was found a regular file a moment ago; one that is no longer
            // one is left to the save's own check.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return {};
            WholeFileVerdict verdict;
            SQLite::Database connection(file.string(), SQLite::OPEN_READONLY | kOneThread);
            harden(connection.getHandle());
            // Asked every hundred steps whether to give up, from the first statement on:
            // reading the names of a big project's tables is a good part of the check,
            // and closing the project should not wait for it.
            sqlite3_progress_handler(
                connection.getHandle(), 100,
                [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; }, stop.get());
            tellPages(as.known ? recordPagesOf(connection.getHandle(), file, as, pageSize, *stopPages) : std::nullopt);
            // Each page is looked at once: the check keeps next to nothing in memory.
            connection.exec("PRAGMA cache_size=8");
            {
                SQLite::Statement check(connection, "PRAGMA quick_check(1)");
                if (!check.executeStep()) return {};
                verdict.pages = check.getColumn(0).getString();
            }
            if (verdict.pages != "ok") return verdict;
            // Every page is sound: the reference rows are read next, so that the save
            // need not read them all to find one whose element has no table.
            std::uint64_t statements = 0;
            bool unfinished = false;
            std::string problem = danglingChildRowOn(connection.getHandle(), true, statements, unfinished);
            if (!unfinished && !stop->load()) verdict.danglingChildRow = std::move(problem);
            return verdict;
        } catch (const std::exception&) {
            // Stopped, or the file could not be read on a second connection: the save
            // then checks on its own.
            return {};
        }
    });
}

void ProjectDatabase::stopWholeFileCheck()
{
    if (!wholeFileCheck_.valid()) return;
    stopWholeFileCheck_->store(true);
    if (stopPageRecord_) stopPageRecord_->store(true);
    wholeFileCheck_.wait();
    wholeFileCheck_ = {};
}

void ProjectDatabase::takeWholeFileVerdict()
{
    // A check still running in the background is stopped: the save checks on its own
    // connection, at its own priority, what the check had not finished. A check stopped
    // while it read the reference rows had already judged every page: that verdict is
    // kept, and the pages are not read a second time.
    if (!wholeFileCheck_.valid()) return;
    if (wholeFileCheck_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) stopWholeFileCheck_->store(true);
    wholeFileVerdict_ = wholeFileCheck_.get();
}

bool ProjectDatabase::checkWholeFile()
{
    if (!wholeFileUnchecked_) return true;
    takeWholeFileVerdict();
    // The verdict is taken once; a later save checks the file itself.
    std::string verdict;
    if (wholeFileVerdict_) verdict = std::exchange(wholeFileVerdict_->pages, {});
    if (verdict.empty()) {
        if (!quickCheck("PRAGMA quick_check(1)")) {
            // A file another program only held is not damaged.
            pagesDamaged_ = !lastFailureWasLock();
            return false;
        }
    } else if (verdict != "ok") {
        fail("the database is damaged (SQLite's check of its pages found faults).");
        pagesDamaged_ = true;
        return false;
    }
    wholeFileUnchecked_ = false;
    return true;
}

bool ProjectDatabase::begin()
{
    if (!unusable_.empty()) {
        fail(unusable_);
        return false;
    }
    // Nothing is written into a file that is damaged anywhere, nor through a name of
    // a file that others share.
    if (!checkWholeFile()) return false;
    // A record of the pages still being taken is let finish: the save's writes would
    // make it worthless.
    pagesRecorded();
    if (!readOnly_ && !ownFileBeforeWriting()) return false;
    if (!writingSettingsUsed_ && !readOnly_) {
        writingInLog_ = useWritingSettings(*db_, this);
        // The switch to the log is this connection's own write into the file: it
        // changes the header alone.
        pagesWritten_ = {1};
        pagesWrittenKnown_ = writingInLog_;
        noteCommitLeft();
    }
    writingSettingsUsed_ = true;
    // The log's pages of this transaction's commit are noted as it goes into the file.
    pagesWritten_.clear();
    pagesInLog_.clear();
    pagesWrittenKnown_ = true;
    if (!exec("begin transaction")) return false;
    inTransaction_ = true;
    return true;
}

bool ProjectDatabase::commit()
{
    if (!inTransaction_) return true;
    ++statementsRun_;
    if (db_->tryExec("commit") != SQLITE_OK) {
        failWithConnectionError();
        return false;
    }
    inTransaction_ = false;
    // The commit, copied into the file, is what the file now is.
    noteCommitLeft();
    return true;
}

void ProjectDatabase::rollback()
{
    if (inTransaction_ || !sqlite3_get_autocommit(db_->getHandle())) db_->tryExec("rollback");
    inTransaction_ = false;
    // A rollback journal's rollback writes the file back as it was.
    noteFileLeft();
    statements_.clear();
    statementOrder_.clear();
    rows_.clear();
    tableNames_.clear();
    tableNamesLoaded_ = false;
}

void ProjectDatabase::noteTableCreated(std::string_view elementId)
{
    if (tableNamesLoaded_) tableNames_.insert(folded(tableName(elementId)));
    forgetRows(elementId);
}

void ProjectDatabase::noteTableDropped(std::string_view elementId)
{
    tableNames_.erase(folded(tableName(elementId)));
    forgetRows(elementId);
    dropStatementsOf(elementId);
}

void ProjectDatabase::forgetRows(std::string_view elementId)
{
    if (!rows_.empty()) rows_.erase(foldedForLookUp({}, elementId));
}

void ProjectDatabase::dropStatementsOf(std::string_view elementId)
{
    const std::string quoted = quotedTableName(elementId);
    for (auto it = statementOrder_.begin(); it != statementOrder_.end();) {
        if (it->find(quoted) != std::string::npos) {
            statements_.erase(*it);
            it = statementOrder_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace VornElementAdjacencyListHandler {

namespace {

// The "id" column is declared "String", which SQLite gives numeric affinity: a row
// key bound as text that looks like a number ("0012", "1e3") would be kept as that
// number and come back changed. Keys are therefore bound as blobs, which are kept
// byte for byte. A key is found either way, so rows of earlier saves, written as
// text, are still matched.
constexpr const char* kRowKeyMatches = "(id=?1 or id=cast(?1 as text))";

void bindRowKey(SQLite::Statement& s, const std::string& key) { s.bind(1, key.data(), static_cast<int>(key.size())); }

bool usable(ProjectDatabase& db, const std::string& elementId)
{
    if (db.failed()) return false;
    if (elementId.empty() || elementId.find('\0') != std::string::npos) {
        db.fail("the element id \"" + elementId + "\" cannot name a table");
        return false;
    }
    return true;
}

bool referenceExists(ProjectDatabase& db, const std::string& elementId, const std::string& parentId, bool& exists)
{
    SQLite::Statement* s = db.prepare("select 1 from " + ProjectDatabase::quotedTableName(parentId) +
                                      " where type='elementRef' and " + kRowKeyMatches + " limit 1");
    if (!s) return false;
    bindRowKey(*s, elementId);
    const int rc = s->tryExecuteStep();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        db.failWithConnectionError();
        s->tryReset();
        return false;
    }
    exists = rc == SQLITE_ROW;
    s->tryReset();
    return true;
}

bool insertRow(ProjectDatabase& db, const std::string& elementId, const std::string& rowId, const std::string& rowType,
               const std::string& style, const std::string& dataType, const std::string& data, bool blobData)
{
    SQLite::Statement* s = db.prepare("insert into " + ProjectDatabase::quotedTableName(elementId) +
                                      " (id, type, style, dataType, data) values (?, ?, ?, ?, ?)");
    if (!s) return false;
    bindRowKey(*s, rowId);
    s->bind(2, rowType);
    s->bind(3, style);
    s->bind(4, dataType);
    if (blobData) s->bind(5, data.data(), static_cast<int>(data.size()));
    else s->bind(5, data);
    db.forgetRows(elementId);
    return db.run(*s);
}

}  // namespace

bool createElementTable(ProjectDatabase& db, const std::string& elementId)
{
    if (!usable(db, elementId)) return false;
    if (db.hasTable(ProjectDatabase::tableName(elementId))) return true;
    if (!db.exec("create table " + ProjectDatabase::quotedTableName(elementId) +
                 " (id String , type String , style String, dataType String, data Blob)"))
        return false;
    db.noteTableCreated(elementId);
    return true;
}

bool addElementToElement(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!createElementTable(db, elementId)) return false;
    if (parentId.empty()) return true;
    return addElementReferenceToElement(db, elementId, parentId);
}

bool addNewElementReference(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!usable(db, elementId) || !usable(db, parentId)) return false;
    return insertRow(db, parentId, elementId, "elementRef", "", "", "", true);
}

bool addElementReferenceToElement(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!usable(db, elementId) || !usable(db, parentId)) return false;
    bool exists = false;
    if (!referenceExists(db, elementId, parentId, exists)) return false;
    if (exists) return true;
    return insertRow(db, parentId, elementId, "elementRef", "", "", "", true);
}

bool removeElementReferenceFromParent(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!usable(db, elementId) || !usable(db, parentId)) return false;
    if (!db.hasTable(ProjectDatabase::tableName(parentId))) return true;
    SQLite::Statement* s =
        db.prepare("delete from " + ProjectDatabase::quotedTableName(parentId) + " where " + kRowKeyMatches +
                   " and type='elementRef'");
    if (!s) return false;
    bindRowKey(*s, elementId);
    db.forgetRows(parentId);
    return db.run(*s);
}

bool removeElementFromParent(ProjectDatabase& db, const std::string& elementId, const std::string& parentId)
{
    if (!usable(db, elementId)) return false;
    if (db.hasTable(ProjectDatabase::tableName(elementId))) {
        // Cached statements on the table would keep it busy.
        db.noteTableDropped(elementId);
        if (!db.exec("drop table " + ProjectDatabase::quotedTableName(elementId))) return false;
    }
    if (parentId.empty()) return true;
    return removeElementReferenceFromParent(db, elementId, parentId);
}

std::optional<std::vector<std::string>> getElementChildElements(ProjectDatabase& db, const std::string& elementId)
{
    const ElementRows* rows = db.rowsOf(elementId);
    if (!rows) return std::nullopt;
    return rows->childIds;
}

std::optional<std::vector<std::string>> getElementChildAttributes(ProjectDatabase& db, const std::string& elementId)
{
    const ElementRows* rows = db.rowsOf(elementId);
    if (!rows) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(rows->attributes.size());
    for (const auto& row : rows->attributes) names.emplace_back(row.id);
    return names;
}

const StoredRow* getElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                                     const std::string& rowType)
{
    const ElementRows* rows = db.rowsOf(elementId);
    if (!rows) return nullptr;
    if (rowType == "value") return rows->value && rows->value->id == rowId ? &*rows->value : nullptr;
    if (rowType == "attribute") return rows->attribute(rowId);
    return nullptr;
}

bool setElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                         const std::string& rowType, const std::string& style, const std::string& dataType,
                         const std::string& data, bool insertIfMissing, bool doSelect, bool skipInsert)
{
    if (!usable(db, elementId)) return false;
    if (doSelect) {
        // Overwrites the first row of that type and id, as editing the first row of
        // a selection would.
        const std::string table = ProjectDatabase::quotedTableName(elementId);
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
        if (db.connection().getChanges() > 0) return true;
    }
    if (!insertIfMissing || skipInsert) return true;
    return insertRow(db, elementId, rowId, rowType, style, dataType, data, false);
}

bool deleteElementAttribute(ProjectDatabase& db, const std::string& elementId, const std::string& rowId,
                            const std::string& rowType)
{
    if (!usable(db, elementId)) return false;
    if (!db.hasTable(ProjectDatabase::tableName(elementId))) return true;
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
bool hasTable(ProjectDatabase& db, const std::string& tableName) { return db.hasTable(tableName); }
}  // namespace VornHierDatabase

}  // namespace VornDocCore
