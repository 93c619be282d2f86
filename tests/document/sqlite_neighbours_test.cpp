// An SQLite project beside the programs that look at its store: SQLite's own locks are
// kept, what only touches the file is no change, a file shared by hard links is never
// written through, and a store Vorn will not write opens read-only, told in Vorn's words.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <SQLiteCpp/SQLiteCpp.h>

#include "answering_notifier.h"
#include "document/project_package.h"
#include "document/save_guard.h"
#include "foundation/file_item.h"
#include "foundation/folder_item_extends.h"
#include "foundation/held_files.h"
#include "model/element_tables.h"
#include "model/sqlite_store.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;
using vorn_test::AnsweringNotifier;
using vorn_test::readFile;

namespace {

namespace fs = std::filesystem;

// The bytes of the file this process holds locked, as another process sees them: for
// each byte from first to last, whether this process holds it for reading, for writing
// or not at all, told as ranges ("read 1073741826-1073742335"). A child process asks
// the system about each byte (F_GETLK), so the answer is the same however the kernel
// happens to merge or split the ranges it keeps, and nothing in this process opens the
// file (closing a handle would drop every lock the process holds on it).
std::string lockedBytesOf(const fs::path& file, off_t first, off_t last)
{
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string told;
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        char held = 0;  // 0, 'r' or 'w'
        off_t from = first;
        auto tell = [&](off_t end) {
            if (held) told += std::string(held == 'r' ? "read " : "write ") + std::to_string(from) + "-" +
                              std::to_string(end - 1) + "\n";
        };
        for (off_t at = first; fd >= 0 && at <= last + 1; ++at) {
            char now = 0;
            if (at <= last) {
                struct flock probe {};
                probe.l_type = F_WRLCK;
                probe.l_whence = SEEK_SET;
                probe.l_start = at;
                probe.l_len = 1;
                if (::fcntl(fd, F_GETLK, &probe) != 0) {
                    told = "probe failed";
                    break;
                }
                if (probe.l_type != F_UNLCK && probe.l_pid == parent) now = probe.l_type == F_RDLCK ? 'r' : 'w';
            }
            if (now != held) {
                tell(at);
                held = now;
                from = at;
            }
        }
        if (fd < 0) told = "not opened";
        const ssize_t written = ::write(channel[1], told.data(), told.size());
        ::_exit(written == static_cast<ssize_t>(told.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string told;
    char piece[256];
    for (ssize_t n; (n = ::read(channel[0], piece, sizeof piece)) > 0;) told.append(piece, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the probe did not finish";
    return told;
}

// The bytes SQLite locks between transactions: in the database file the shared range
// (after the pending and reserved bytes, which only a transaction takes, and only for
// a moment); in the log's index its eight locks and the one that tells whether it is
// in use.
constexpr off_t kPendingByte = 0x40000000;
std::string lockedBytesOfStore(const fs::path& store)
{
    return lockedBytesOf(store, kPendingByte + 2, kPendingByte + 511);
}
std::string lockedBytesOfIndex(const fs::path& index) { return lockedBytesOf(index, 120, 128); }

// Another program reading the store, as the sqlite3 shell or a backup tool does: a
// process of its own opens the file, reads every table's name, and closes it. True when
// it read.
bool anotherProgramReads(const fs::path& store)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(rc == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string integrityOf(const fs::path& store)
{
    SQLite::Database db(store.string(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA integrity_check").getString();
}

}  // namespace

TEST(SqliteNeighbours, ASaveOrACopyOfThePackageKeepsTheConnectionsOwnLockOnTheStore)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    const fs::path store = package / "database.db";
    AnsweringNotifier notifier;
    // What a plain connection in the log's form holds between its transactions, on the
    // file and on the log's index beside it.
    const fs::path index = package / "database.db-shm";
    std::string plain;
    std::string plainIndex;
    {
        SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
        ProjectDatabase::useWritingSettings(db);
        db.exec("select count(*) from sqlite_master");
        plain = lockedBytesOfStore(store);
        plainIndex = lockedBytesOfIndex(index);
    }
    ASSERT_EQ(plain, "read " + std::to_string(kPendingByte + 2) + "-" + std::to_string(kPendingByte + 511) + "\n");
    ASSERT_FALSE(plainIndex.empty());
    auto doc = opened(package);
    // The check of the whole file reads it through a connection of its own while it
    // runs: counted once it has ended, the locks are the project's connection's alone.
    SqliteStore::of(*doc)->database().awaitWholeFileCheck();
    for (const char* name : {"One", "Two"}) {
        addChild(*doc, doc->root(), name, "class");
        ASSERT_TRUE(saveProject(*doc)) << name;
        EXPECT_EQ(lockedBytesOfStore(store), plain) << "after saving " << name;
        EXPECT_EQ(lockedBytesOfIndex(index), plainIndex) << "after saving " << name;
    }
    // A copy of the open package (a template made from it) reads the store through the
    // connection.
    std::string report;
    ASSERT_TRUE(FolderItemExtends::CopyFileorFolderWithName(vorn::FileItem(package), vorn::FileItem(dir.path),
                                                           "Copy.vornproject", &report))
        << report;
    EXPECT_EQ(lockedBytesOfStore(store), plain) << "after the copy";
    EXPECT_EQ(lockedBytesOfIndex(index), plainIndex) << "after the copy";
    EXPECT_FALSE(fs::exists(dir.path / "Copy.vornproject" / "database.db-shm"));
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    doc.reset();
    EXPECT_TRUE(holds(classesIn(dir.path / "Copy.vornproject"), "Two"));
}

TEST(SqliteNeighbours, AnotherProcessReadingBetweenSavesLeavesTheProjectSavingAndWhole)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    const fs::path store = package / "database.db";
    AnsweringNotifier notifier;
    {
        auto doc = opened(package);
        for (const char* name : {"One", "Two", "Three"}) {
            addChild(*doc, doc->root(), name, "class");
            ASSERT_TRUE(saveProject(*doc)) << name;
            ASSERT_TRUE(anotherProgramReads(store));
            // The log and its index stay while the project is open: the reader was not
            // the last user of the file.
            EXPECT_TRUE(fs::exists(package / "database.db-wal")) << name;
        }
        doc->root()->elementByName("Circle")->setAttributeValue("comment", Variant("last"));
        EXPECT_TRUE(saveProject(*doc));
    }
    EXPECT_TRUE(notifier.questions.empty());
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    EXPECT_EQ(integrityOf(store), "ok");
    const auto names = classesIn(package);
    for (const char* name : {"Circle", "One", "Two", "Three"}) EXPECT_TRUE(holds(names, name)) << name;
    auto again = opened(package);
    EXPECT_EQ(again->root()->elementByName("Circle")->attributeValue("comment").text(), "last");
}

// What changes only the file's times, mode, names or attributes is no change to what it
// holds: the save goes ahead without a question.
TEST(SqliteNeighbours, TouchingTheStoreFileIsNoChange)
{
    const struct {
        const char* name;
        std::function<bool(const fs::path& store, const fs::path& dir)> touch;  // false: not possible here
    } touches[] = {
        {"touch", [](const fs::path& store, const fs::path&) { return ::utimensat(AT_FDCWD, store.c_str(), nullptr, 0) == 0; }},
        {"chmod to the same mode",
         [](const fs::path& store, const fs::path&) {
             struct stat info {};
             return ::stat(store.c_str(), &info) == 0 && ::chmod(store.c_str(), info.st_mode & 07777) == 0;
         }},
        {"a user attribute",
         [](const fs::path& store, const fs::path&) {
             return ::setxattr(store.c_str(), "user.indexed", "1", 1, 0) == 0;
         }},
        {"a hard link made by a backup",
         [](const fs::path& store, const fs::path& dir) { return ::link(store.c_str(), (dir / "snapshot.db").c_str()) == 0; }},
    };
    for (const auto& t : touches) {
        SCOPED_TRACE(t.name);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        AnsweringNotifier notifier;
        auto doc = opened(package);
        // Several saves, each noted page by page as what the file holds.
        for (const char* name : {"Before", "Between"}) {
            addChild(*doc, doc->root(), name, "class");
            doc->root()->elementByName("Circle")->setAttributeValue("comment", Variant(std::string(3000, *name)));
            ASSERT_TRUE(saveProject(*doc));
        }
        if (!t.touch(store, dir.path)) {
            // A file system may refuse user attributes; nothing to try there.
            EXPECT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << std::strerror(errno);
            continue;
        }
        const bool linked = fs::exists(dir.path / "snapshot.db");
        const std::string snapshot = linked ? readFile(dir.path / "snapshot.db") : std::string();
        addChild(*doc, doc->root(), "After", "class");
        EXPECT_TRUE(saveProject(*doc));
        EXPECT_TRUE(notifier.questions.empty());
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
        EXPECT_FALSE(doc->hasUnsavedChanges());
        doc.reset();
        EXPECT_TRUE(holds(classesIn(package), "After"));
        if (linked) {
            EXPECT_EQ(readFile(dir.path / "snapshot.db"), snapshot) << "the backup was written through";
        }
    }
}

// Two packages sharing one store file (a hard link): saving one never changes the other.
TEST(SqliteNeighbours, AHardLinkedStoreIsGivenAFileOfItsOwnBeforeItIsWritten)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    const fs::path other = dir.path / "other.db";
    fs::rename(package / "database.db", other);
    ASSERT_EQ(::link(other.c_str(), (package / "database.db").c_str()), 0);
    const std::string bytes = readFile(other);

    AnsweringNotifier notifier;
    {
        auto doc = opened(package);
        addChild(*doc, doc->root(), "Mine", "class");
        ASSERT_TRUE(saveProject(*doc));
        addChild(*doc, doc->root(), "Mine too", "class");
        ASSERT_TRUE(saveProject(*doc));
    }
    EXPECT_TRUE(notifier.questions.empty());
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    EXPECT_EQ(readFile(other), bytes);
    EXPECT_EQ(fs::hard_link_count(package / "database.db"), 1u);
    EXPECT_EQ(fs::hard_link_count(other), 1u);
    const auto names = classesIn(package);
    EXPECT_TRUE(holds(names, "Mine"));
    EXPECT_TRUE(holds(names, "Mine too"));
    EXPECT_TRUE(holds(names, "Circle"));
    EXPECT_EQ(integrityOf(package / "database.db"), "ok");
}

// The file of its own that a hard-linked store is given keeps what the shared file's
// owner gave it: its group, its mode for the group and others, its extended
// attributes. A copy a crash left half made beside it is swept away at the next opening.
TEST(SqliteNeighbours, AHardLinkedStoresOwnFileKeepsItsGroupModeAndAttributesAndNoLeftoverStays)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    const fs::path store = package / "database.db";
    const fs::path other = dir.path / "other.db";
    fs::rename(store, other);
    ASSERT_EQ(::link(other.c_str(), store.c_str()), 0);
    // A group other than the saving user's own, where the system lets the file have one.
    gid_t group = ::getegid();
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (gid_t g : groups)
        if (g != group) group = g;
    if (::geteuid() == 0) group = ::getegid() == 1 ? 2 : 1;
    ASSERT_EQ(::chown(other.c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod(other.c_str(), 0664), 0);
    const bool attributes = ::setxattr(other.c_str(), "user.shared", "team", 4, 0) == 0;
    const fs::path leftover = package / ".database.db.a1B2c3.tmp";
    vorn_test::writeFile(leftover, "half a copy");
    const fs::path leftoverJournal = package / ".database.db.a1B2c3.tmp-journal";
    vorn_test::writeFile(leftoverJournal, "its journal");

    AnsweringNotifier notifier;
    {
        auto doc = opened(package);
        EXPECT_FALSE(fs::exists(leftover)) << "the leftover of a crash stayed";
        EXPECT_FALSE(fs::exists(leftoverJournal)) << "the journal of a crashed copy stayed";
        addChild(*doc, doc->root(), "Mine", "class");
        ASSERT_TRUE(saveProject(*doc));
    }
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    struct stat own {};
    ASSERT_EQ(::stat(store.c_str(), &own), 0);
    EXPECT_EQ(own.st_nlink, 1u);
    EXPECT_EQ(own.st_gid, group);
    EXPECT_EQ(own.st_mode & 07777, 0664u);
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(store.c_str(), "user.shared", value, sizeof value), 4);
        EXPECT_EQ(std::string(value), "team");
    }
    EXPECT_TRUE(holds(classesIn(package), "Mine"));
}

namespace {

const char* const kColumns = "(id String , type String , style String, dataType String, data Blob)";

// The table of the class "Circle" made again with another layout, its rows kept.
std::function<void(SQLite::Database&)> relaid(const std::string& layout)
{
    return [layout](SQLite::Database& db) {
        db.exec("alter table \"E_class_1\" rename to kept");
        db.exec("create table \"E_class_1\" " + layout);
        db.exec("insert into \"E_class_1\" (id, type, style, dataType, data) select * from kept");
        db.exec("drop table kept");
    };
}

// The create statement of the class "Circle"'s table given another layout whose rows
// are stored as before (a check, a collation, a default, a generated column), as another
// program rewriting the catalogue leaves it.
std::function<void(SQLite::Database&)> rewritten(const std::string& layout)
{
    return [layout](SQLite::Database& db) {
        db.exec("PRAGMA writable_schema = ON");
        SQLite::Statement update(db, "update sqlite_master set sql = ? where name = 'E_class_1'");
        update.bind(1, "CREATE TABLE \"E_class_1\" " + layout);
        update.exec();
    };
}

std::function<void(SQLite::Database&)> statement(const std::string& sql)
{
    return [sql](SQLite::Database& db) { db.exec(sql); };
}

struct Shape {
    const char* name;
    std::function<void(SQLite::Database&)> make;
    const char* named;  // what the message names
};

const std::vector<Shape>& damagedShapes()
{
    static const std::vector<Shape> shapes = {
        {"a trigger", statement("create trigger t after insert on \"E_root_1\" begin select 1; end"), "the trigger \"t\""},
        {"a view", statement("create view v as select 1"), "the view \"v\""},
        {"an index", statement("create index i on \"E_class_1\" (id collate nocase)"), "the index \"i\""},
        {"wrong types", relaid("(id integer, type integer, style String, dataType String, data Blob)"), "class_1"},
        {"a dropped table", statement("drop table \"E_class_base\""), "class_base"},
        {"a NUL byte in an attribute name",
         statement("insert into \"E_root_1\" values (cast(x'610062' as text), 'attribute', '', 'String', 'x')"),
         "root_1"},
        {"a NUL byte in an element id",
         statement("insert into \"E_root_1\" values (cast(x'630064' as text), 'elementRef', '', '', '')"), "root_1"},
        {"a bad collation", rewritten("(id String collate nosuch, type String , style String, dataType String, data Blob)"),
         "class_1"},
        {"a table name with a newline", statement(std::string("create table \"E_new\nline\" ") + kColumns), "control character"},
        {"a virtual table",
         statement("PRAGMA writable_schema = ON; insert into sqlite_master values ('table', 'E_virtual', 'E_virtual', 0, "
                   "'CREATE VIRTUAL TABLE \"E_virtual\" USING nosuchmodule(id, type, style, dataType, data)')"),
         "virtual"},
        {"a table without row ids",
         relaid("(id String primary key, type String , style String, dataType String, data Blob) without rowid"),
         "class_1"},
        {"a number where a text is kept",
         statement("update \"E_class_base\" set data = 1.5e300 where cast(id as text) = 'name'"), "class_base"},
        {"a number in a row's style", statement("update \"E_class_1\" set style = 7 where cast(id as text) = 'blank'"),
         "class_1"},
        {"a name kept as bytes holding a NUL byte",
         statement("update \"E_class_1\" set data = x'43690072636c65' where cast(id as text) = 'name'"), "class_1"},
        {"a type column holding other values",
         statement("insert into \"E_root_1\" values ('name', 42, '', 'String', 'x')"), "root_1"},
        {"a generated column",
         rewritten("(id String , type String , style String, dataType String, data Blob, g integer as "
                   "(9223372036854775807 + length(id)) stored)"),
         "class_1"},
        {"a column calling an unknown function",
         rewritten("(id String , type String , style String, dataType String, data Blob default (nosuchfunction()))"),
         "class_1"},
        {"a failing check", rewritten("(id String , type String , style String, dataType String, data Blob check (data is null))"),
         "class_1"},
    };
    return shapes;
}

// SQLite's own words for what these shapes make it refuse.
const char* const sqliteTexts[] = {"integer overflow", "unknown function", "constraint failed", "no such collation",
                                   "no such module", "malformed", "SQL logic error", "no such function"};

}  // namespace

// A copy of the store made through its connection (Save Elsewhere, a hard-linked store's
// own file, a copy of the package) is new and thrown away whole when cut short: it is
// written without a journal, which a crash would leave beside it.
TEST(SqliteNeighbours, ACopyOfTheStoreIsMadeWithoutAJournal)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    AnsweringNotifier notifier;
    auto doc = opened(package);
    const fs::path copies = dir.path / "copies";
    fs::create_directory(copies);
    // Every file made in the folder the copy goes to is watched for.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, copies.c_str(), IN_CREATE), 0);
    const vorn::HeldFileCopier copier = vorn::heldFileCopier(package / "database.db");
    ASSERT_TRUE(copier);
    std::string problem;
    EXPECT_TRUE(copier(copies / "copy.db", problem)) << problem;
    std::vector<std::string> made;
    alignas(inotify_event) char events[8192];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len) made.emplace_back(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_EQ(made, std::vector<std::string>{"copy.db"});
    EXPECT_EQ(integrityOf(copies / "copy.db"), "ok");
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
}

// A store Vorn will not write opens read-only, says so by name, and Save Elsewhere keeps
// what could be read in a new package; the store itself is never written.
TEST(SqliteNeighbours, AStoreNoVornWritesOpensReadOnlyAndSavesElsewhere)
{
    for (const auto& shape : damagedShapes()) {
        SCOPED_TRACE(shape.name);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        {
            SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
            db.exec("PRAGMA trusted_schema = ON");
            shape.make(db);
        }
        const std::string bytes = readFile(store);

        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        ASSERT_TRUE(doc->root());
        doc->root()->setAttributeValue("comment", Variant("kept"));
        // Damage in rows is found at the latest by the first save after the background
        // check of the whole file; a save before it checks only the tables it writes, and
        // goes ahead where the damage lies in none of them.
        const bool refusedAtOnce = !whySaveIsRefused(*doc).empty();
        const std::string rootId = doc->root()->tag;
        bool savedOnce = false;
        if (!refusedAtOnce && saveProject(*doc)) {
            EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
            savedOnce = true;
            doc->root()->setAttributeValue("note", Variant("kept too"));
            SqliteStore::of(*doc)->database().awaitWholeFileCheck();
            EXPECT_FALSE(saveProject(*doc));
        }
        const std::string why = whySaveIsRefused(*doc);
        EXPECT_TRUE(contains(why, "damaged")) << why;
        ASSERT_FALSE(notifier.messages.empty());
        const std::string& told = notifier.messages.front();
        EXPECT_TRUE(contains(told, store.string() + "\" is damaged")) << told;
        EXPECT_TRUE(contains(told, shape.named)) << told;
        EXPECT_TRUE(contains(told, "read-only")) << told;
        for (const auto& message : notifier.messages)
            for (const char* text : sqliteTexts) EXPECT_FALSE(contains(message, text)) << message;
        EXPECT_FALSE(saveProject(*doc));
        EXPECT_TRUE(doc->hasUnsavedChanges());

        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
        EXPECT_TRUE(whySaveIsRefused(*doc).empty()) << whySaveIsRefused(*doc);
        doc.reset();
        if (!savedOnce) {
            EXPECT_EQ(readFile(store), bytes);
        } else {
            // The save before the check's verdict went in; nothing after it did.
            SQLite::Database db(store.string(), SQLite::OPEN_READONLY);
            EXPECT_EQ(db.execAndGet("select count(*) from " + ProjectDatabase::quotedTableName(rootId) +
                                    " where cast(id as text) = 'note'")
                          .getInt(),
                      0);
        }
        auto saved = opened(elsewhere);
        ASSERT_TRUE(saved->root());
        EXPECT_EQ(saved->root()->attributeValue("comment").text(), "kept");
        EXPECT_EQ(saved->root()->name(), "Project");
    }
}

// Whatever SQLite refuses reaches the user in Vorn's words: the store's own connection,
// told to write into such tables, fails without SQLite's texts.
TEST(SqliteNeighbours, WhatSQLiteRefusesIsToldInVornsWords)
{
    const struct {
        const char* name;
        const char* layout;
        const char* vornWords;
    } cases[] = {
        {"a failing check", "(id String , type String , style String, dataType String, data Blob check (data is null))", "a rule kept in the file"},
        {"a generated column that overflows",
         "(id String , type String , style String, dataType String, data Blob, g integer as (abs(-9223372036854775807 - length(data))) "
         "stored)",
         "no Vorn project has"},
        {"a column calling an unknown function",
         "(id String , type String , style String, dataType String, data Blob, g as (nosuchfunction(id)) stored)",
         "no Vorn project has"},
        {"a bad collation", "(id String collate nosuch, type String , style String, dataType String, data Blob)",
         "no Vorn project has"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        {
            SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
            rewritten(c.layout)(db);
        }
        std::string error;
        auto db = ProjectDatabase::open(store, false, error);
        ASSERT_TRUE(db) << error;
        EXPECT_TRUE(contains(db->damageFoundOnOpening(), "class_1")) << db->damageFoundOnOpening();
        // Written outside a save (whose check of the file refuses such a store first).
        EXPECT_FALSE(VornElementAdjacencyListHandler::setElementAttribute(*db, "class_1", "name", "attribute", "",
                                                                          "String", "x", true, true, false));
        ASSERT_TRUE(db->failed());
        EXPECT_TRUE(contains(db->lastError(), c.vornWords)) << db->lastError();
        for (const char* text : sqliteTexts) EXPECT_FALSE(contains(db->lastError(), text)) << db->lastError();
    }
}
} }  // namespace
