#include "model/element_tables.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "foundation/atomic_file.h"
#include "foundation/ci_text.h"
#include "foundation/file_identity.h"
#include "foundation/held_files.h"
#include "model/element_tables_parts.h"
#include "model/store_file_identity.h"

namespace VornDocCore {

namespace {

constexpr std::size_t kStatementCacheSize = 512;
constexpr const char* kRootTable = "E_vornProjectRoot_";
// The header's application id of every store Vorn makes ("Vorn" in ASCII).
constexpr int kVornStoreMark = 0x566f726e;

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
        auto column = [&](int i) { return table_parts::columnText(select, first + i); };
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
            if (seenChildren.insert(table_parts::folded(id)).second) rows.childIds.emplace_back(id);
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

}  // namespace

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

// The connection's cache, in the form PRAGMA cache_size gives it (pages, or KiB when
// negative), after widening it to hold as much as the file; nullopt when it was left as
// it was. Asking for it reads the catalogue, as preparing any first statement does.
std::optional<int> widenCacheToTheFile(sqlite3* connection, const std::filesystem::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    sqlite3_stmt* asked = nullptr;
    std::optional<int> was;
    if (sqlite3_prepare_v2(connection, "PRAGMA cache_size", -1, &asked, nullptr) == SQLITE_OK &&
        sqlite3_step(asked) == SQLITE_ROW)
        was = sqlite3_column_int(asked, 0);
    sqlite3_finalize(asked);
    const std::uintmax_t kib = std::min<std::uintmax_t>(size / 1024 + 1, std::numeric_limits<int>::max());
    if (!was || (*was < 0 && static_cast<std::uintmax_t>(-static_cast<std::int64_t>(*was)) >= kib)) return std::nullopt;
    if (sqlite3_exec(connection, ("PRAGMA cache_size=-" + std::to_string(kib)).c_str(), nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        return std::nullopt;
    return was;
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
        int flags = (readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE | (create ? SQLite::OPEN_CREATE : 0)) |
                    table_parts::kOneThread;
        std::string name = file.string();
        // An item where SQLite's own files go would fail the first read: the file alone
        // is read then, as SQLite reads a file that cannot change, with no journal, log
        // or lock beside it.
        if (readOnly && !itemInTheWayOf(file).empty()) {
            name = "file:";
            for (const unsigned char c : file.string()) {
                if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
                    name += static_cast<char>(c);
                } else {
                    static const char hex[] = "0123456789ABCDEF";
                    name += '%';
                    name += hex[c >> 4];
                    name += hex[c & 15];
                }
            }
            name += "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
        db->db_ = std::make_unique<SQLite::Database>(name, flags);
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
    // Preparing the first statement reads the whole catalogue (an entry for each
    // element's table), and the checks below scan it twice more. While the file is
    // opened, the connection's cache may grow to the file's size, so that those scans
    // find the catalogue's pages there rather than read them from the file again; the
    // cache goes back to its size once the file is open.
    const std::optional<int> cacheBefore = widenCacheToTheFile(db->db_->getHandle(), file);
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
    if (cacheBefore)
        sqlite3_exec(db->db_->getHandle(), ("PRAGMA cache_size=" + std::to_string(*cacheBefore)).c_str(), nullptr,
                     nullptr, nullptr);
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

std::filesystem::path ProjectDatabase::itemInTheWayOf(const std::filesystem::path& file)
{
    // The log's index is used only by a store kept with a log, which its header says
    // (bytes 18 and 19); any other store is saved with its rollback journal when the
    // index cannot be made.
    // A file a connection of this process holds is not opened again (closing that
    // handle would drop the connection's locks): its index is taken to count.
    bool keptWithLog = static_cast<bool>(vorn::heldFileCopier(file));
    // Only a regular file is read: a pipe would block the read, a device never end it.
    struct stat store {};
    const bool regular = ::lstat(file.c_str(), &store) == 0 && S_ISREG(store.st_mode);
    if (std::ifstream in; !keptWithLog && regular && (in.open(file, std::ios::binary), in)) {
        char header[20] = {};
        keptWithLog = in.read(header, sizeof header) && (header[18] == 2 || header[19] == 2);
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (std::string_view(suffix) == "-shm" && !keptWithLog) continue;
        std::filesystem::path beside = file;
        beside += suffix;
        struct stat info {};
        if (::lstat(beside.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return beside;
    }
    return {};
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
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | table_parts::kOneThread);
        harden(db.getHandle());
        if (db.execAndGet("select count(*) from sqlite_master").getInt() != 0) return false;
        return db.execAndGet("PRAGMA page_count").getInt() == 0 ||
               db.execAndGet("PRAGMA application_id").getInt() == kVornStoreMark;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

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
        sqlite3_result_int(context, table_parts::kWholeReferenceRow);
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
    sqlite3_result_int(context, stray ? table_parts::kStrayRow : table_parts::kOrdinaryRow);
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
    while ((rc = list->tryExecuteStep()) == SQLITE_ROW) tableNames_.insert(table_parts::folded(list->getColumn(0).getString()));
    if (rc != SQLITE_DONE) failWithConnectionError();
    ++statementsRun_;
    list->tryReset();
    // Checked again once read: another program's write that landed between the check
    // and the read must not get into the project.
    if (!failed_ && !mayReadFile()) {
        tableNames_.clear();
        fail(kFileWrittenByAnother);
    }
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
    const std::string key = table_parts::folded(elementId);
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
    if (!mayReadFile()) {
        fail(kFileWrittenByAnother);
        return nullptr;
    }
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
    const int most = std::min(table_parts::kTablesReadAhead, sqlite3_limit(db_->getHandle(), SQLITE_LIMIT_COMPOUND_SELECT, -1));
    std::vector<std::pair<std::string, const std::string*>> pending;  // folded id, id
    std::unordered_set<std::string> listed;
    for (const std::string& id : elementIds) {
        if (id.find('\0') != std::string::npos || rows_.count(foldedForLookUp({}, id)) ||
            !tableNames_.count(foldedForLookUp(kTablePrefix, id)))
            continue;
        std::string key = table_parts::folded(id);
        if (!listed.insert(key).second) continue;
        pending.emplace_back(std::move(key), &id);
    }
    // A file another program wrote into is left to rowsOf, which says so.
    if (pending.size() < 2 || most < 2 || !mayReadFile()) return;
    std::vector<std::pair<std::string, ElementRows>> got;
    for (std::size_t from = 0; from < pending.size(); from += static_cast<std::size_t>(most)) {
        const std::size_t n = std::min(pending.size() - from, static_cast<std::size_t>(most));
        if (n < 2) break;  // one table alone is read when it is needed, as any other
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
        for (std::size_t i = 0; i < n; ++i) got.emplace_back(std::move(pending[from + i].first), std::move(read[i]));
    }
    // What was read is kept only when the file is still the one read: otherwise rowsOf
    // finds it so and says so.
    if (got.empty() || !mayReadFile()) return;
    for (auto& [key, rows] : got) rows_.emplace(std::move(key), std::move(rows));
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

bool ProjectDatabase::cannotBeListedUnder(std::string_view elementId, std::string_view parentId,
                                          std::string_view projectId)
{
    constexpr std::string_view document = "vornProjectRoot_";
    return vorn::equalsIgnoreCase(elementId, document) || vorn::equalsIgnoreCase(elementId, parentId) ||
           (!projectId.empty() && vorn::equalsIgnoreCase(elementId, projectId) &&
            !vorn::equalsIgnoreCase(parentId, document));
}

std::string ProjectDatabase::unreadableRowProblem(std::string_view elementId)
{
    return "the table of the element \"" + std::string(elementId) + "\" holds a row that is not an element's row";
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
    // A save that checks each table as it comes to it keeps the rollback journal: the
    // switch to the log writes the file's header, and a table found damaged later in
    // the save must leave the file as it was. The next save makes the switch.
    if (!writingSettingsUsed_ && !readOnly_ && !checksWhatIsWritten_) {
        writingInLog_ = useWritingSettings(*db_, this);
        // The switch to the log is this connection's own write into the file: it
        // changes the header alone.
        pagesWritten_ = {1};
        pagesWrittenKnown_ = writingInLog_;
        noteCommitLeft();
        writingSettingsUsed_ = true;
    }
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
    if (!inTransaction_) {
        endSaveChecks(true);
        return true;
    }
    ++statementsRun_;
    if (db_->tryExec("commit") != SQLITE_OK) {
        failWithConnectionError();
        return false;
    }
    inTransaction_ = false;
    // A save that kept the rollback journal puts the log in place once its commit is
    // in, so that a program reading the project later does not hold up the next save.
    // The record of the pages is taken anew after either write.
    if (!writingSettingsUsed_ && !readOnly_) {
        writingInLog_ = useWritingSettings(*db_, this);
        writingSettingsUsed_ = true;
        pagesWrittenKnown_ = false;
    }
    // The commit, copied into the file, is what the file now is.
    noteCommitLeft();
    endSaveChecks(true);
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
    endSaveChecks(false);
}

void ProjectDatabase::noteTableCreated(std::string_view elementId)
{
    if (tableNamesLoaded_) tableNames_.insert(table_parts::folded(tableName(elementId)));
    forgetRows(elementId);
}

void ProjectDatabase::noteTableDropped(std::string_view elementId)
{
    if (checksWhatIsWritten_) droppedThisSave_.insert(table_parts::folded(elementId));
    tableNames_.erase(table_parts::folded(tableName(elementId)));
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

}  // namespace VornDocCore
