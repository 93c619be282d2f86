// Saves that never lie: a save writes only into the package the project was opened
// from, only over the store file it read or last wrote, and asks by name otherwise.

#include <gtest/gtest.h>
#include <pwd.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "answering_notifier.h"
#include "model/element_tables.h"
#include "document/package_lock.h"
#include "document/project_package.h"
#include "document/save_guard.h"
#include "foundation/atomic_file.h"
#include "model/file_store.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;
using vorn_test::AnsweringNotifier;
using vorn_test::namesIn;
using vorn_test::readFile;

namespace {

namespace fs = std::filesystem;

struct StoreKind {
    const char* saveType;
    const char* storeName;  // the store the package is made with
    const char* savedAs;    // the store a save of the opened project writes
};

const StoreKind fileStores[] = {
    {"xml", "database.xml", "database.xml"},
    {"VornBinaryFormat", "database.vbf", "database.xml"},
    {"vornDocumentFormat", "database.vdf", "database.vdf"},
};

const StoreKind everyStore[] = {
    fileStores[0],
    fileStores[1],
    fileStores[2],
    {"database", "database.db", "database.db"},
};

struct ChooserReset {
    ~ChooserReset() { setSaveLocationChooser(nullptr); }
};

// Writes the lock of a Vorn on another computer into the package: opened here, the
// project is read-only.
void holdInAnotherVorn(const fs::path& package)
{
    vorn_test::writeFile(package / packageLockFileName,
                         "Vorn package lock\nuser: someone\nhost: elsewhere.invalid\nprocess: 1\npackage: " +
                             package.string() + "\ntoken: theirs\n");
}

}  // namespace

// What an SQLite file holds, table by table, as text: the same whether a commit is
// still in the file's log or already copied into it.
std::string storeDump(const fs::path& file)
{
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    std::string out;
    SQLite::Statement tables(db, "select type, name, sql from sqlite_master order by name");
    while (tables.executeStep()) {
        const std::string name = tables.getColumn(1).getString();
        out += tables.getColumn(0).getString() + " " + name + ": " + tables.getColumn(2).getString() + "\n";
        if (tables.getColumn(0).getString() != "table") continue;
        std::string quoted = "\"";
        for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        SQLite::Statement rows(db, "select * from " + quoted + "\" order by rowid");
        while (rows.executeStep()) {
            for (int i = 0; i < rows.getColumnCount(); ++i) out += "|" + rows.getColumn(i).getString();
            out += "\n";
        }
    }
    return out;
}

// The code of the small tree's method, deepest in the tree: read lazily from an SQLite
// store, so a copy of only what was opened would lack it.
std::string methodCodeIn(const fs::path& package)
{
    auto doc = opened(package);
    auto circle = doc->root() ? doc->root()->elementByName("Circle") : nullptr;
    auto area = circle ? circle->elementByName("area") : nullptr;
    return area ? std::string(area->attributeValue("code").text()) : std::string();
}

const std::string methodCode = "r = 2\r\nReturn r * r\r";

TEST(SaveGuard, APackageDeletedOrMovedWhileOpenIsNeverReplacedByAStoreFile)
{
    for (const StoreKind& kind : everyStore)
        for (const bool moved : {false, true}) {
            SCOPED_TRACE(std::string(kind.saveType) + (moved ? ", moved" : ", deleted"));
            TempDir dir;
            const fs::path package = savedSmallTree(dir.path / "P.vornproject", kind.saveType);
            auto doc = opened(package);
            addChild(*doc, doc->root(), "Late", "class");
            const fs::path away = dir.path / "Away.vornproject";
            if (moved)
                fs::rename(package, away);
            else
                fs::remove_all(package);
            const std::string movedBytes = moved ? readFile(away / kind.storeName) : std::string();

            AnsweringNotifier notifier;
            EXPECT_FALSE(saveProject(*doc));
            EXPECT_FALSE(fs::exists(fs::symlink_status(package))) << "something was written in its place";
            ASSERT_EQ(notifier.questions.size(), 1u);
            EXPECT_TRUE(contains(notifier.questions[0].message, package.string())) << notifier.questions[0].message;
            EXPECT_TRUE(doc->hasUnsavedChanges());
            if (moved) {
                EXPECT_EQ(readFile(away / kind.storeName), movedBytes);
            }

            // Made again at its place, with the project in it.
            notifier.answers = {"Make Package Again"};
            EXPECT_TRUE(saveProject(*doc));
            EXPECT_TRUE(fs::is_directory(package));
            EXPECT_TRUE(holds(classesIn(package), "Late"));
            EXPECT_EQ(methodCodeIn(package), methodCode);

            // Or saved elsewhere through the save dialog, once it has gone again.
            fs::remove_all(package);
            ChooserReset reset;
            const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
            setSaveLocationChooser([&] { return elsewhere; });
            notifier.answers = {"Save Elsewhere\u2026"};
            EXPECT_TRUE(saveProject(*doc));
            EXPECT_EQ(doc->file, elsewhere);
            EXPECT_FALSE(fs::exists(fs::symlink_status(package)));
            EXPECT_TRUE(holds(classesIn(elsewhere), "Late"));
            EXPECT_EQ(methodCodeIn(elsewhere), methodCode);
            if (moved) {
                EXPECT_EQ(readFile(away / kind.storeName), movedBytes);
            }
            EXPECT_EQ(notifier.questions.size(), 3u);
        }
}

// Another program put another file at the place of "database.db" (a sync tool, a copy
// renamed into place), or removed it: the connection still has the store it read, and
// the save asks; whatever the answer, what is saved is the whole project.
TEST(SaveGuard, ASQLiteStoreReplacedOrRemovedWhileOpenAsksAndSavesTheWholeProject)
{
    enum class Answer { Cancel, Here, Elsewhere };
    for (const bool removed : {false, true})
        for (const Answer answer : {Answer::Cancel, Answer::Here, Answer::Elsewhere}) {
            SCOPED_TRACE(std::string(removed ? "removed" : "replaced") + ", answered " +
                         (answer == Answer::Cancel ? "Cancel" : answer == Answer::Here ? "here" : "elsewhere"));
            TempDir dir;
            const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
            const fs::path other = savedSmallTree(dir.path / "Other.vornproject", "database");
            {
                auto stranger = opened(other);
                stranger->root()->setAttributeValue("name", Variant("Stranger"));
                ASSERT_TRUE(saveProject(*stranger));
            }
            const fs::path store = package / "database.db";
            auto doc = opened(package);
            addChild(*doc, doc->root(), "Late", "class");
            ASSERT_TRUE(saveProject(*doc));
            addChild(*doc, doc->root(), "Later", "class");
            if (removed)
                fs::remove(store);
            else
                fs::rename(other / "database.db", store);
            const bool there = fs::exists(store);
            const std::string strangers = there ? readFile(store) : std::string();

            AnsweringNotifier notifier;
            ChooserReset reset;
            const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
            setSaveLocationChooser([&] { return elsewhere; });
            if (answer == Answer::Here) notifier.answers = {removed ? "Save Again" : "Save Anyway"};
            if (answer == Answer::Elsewhere) notifier.answers = {"Save Elsewhere\u2026"};
            EXPECT_EQ(saveProject(*doc), answer != Answer::Cancel);
            ASSERT_EQ(notifier.questions.size(), 1u);
            EXPECT_TRUE(contains(notifier.questions[0].message, store.string())) << notifier.questions[0].message;
            EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
            EXPECT_EQ(doc->hasUnsavedChanges(), answer == Answer::Cancel);
            const fs::path saved = answer == Answer::Elsewhere ? elsewhere : package;
            if (answer != Answer::Here) {
                EXPECT_EQ(fs::exists(store), there);
                if (there) {
                    EXPECT_EQ(readFile(store), strangers) << "the other file was written";
                }
            }
            if (answer == Answer::Cancel) continue;
            EXPECT_EQ(doc->file, saved);
            EXPECT_TRUE(holds(classesIn(saved), "Late"));
            EXPECT_TRUE(holds(classesIn(saved), "Later"));
            EXPECT_EQ(methodCodeIn(saved), methodCode);

            // The save goes on into the store it made, with no question.
            addChild(*doc, doc->root(), "Last", "class");
            EXPECT_TRUE(saveProject(*doc));
            EXPECT_EQ(notifier.questions.size(), 1u);
            EXPECT_TRUE(holds(classesIn(saved), "Last"));
        }
}

// Another program wrote into the very file the project has open (a backup tool
// copying a file over it, the sqlite3 shell): what the connection knew of the file no
// longer holds, and the parts of the project not read yet are gone from it. Nothing is
// written over it, then or later; the save offers to keep what is in memory in a new
// package: the whole project when all of it was read, otherwise what is open, marked
// as partial, naming what is lost.
TEST(SaveGuard, ASQLiteStoreWrittenInPlaceIsNeverSavedOverAndTheWorkIsKeptElsewhere)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& store, const fs::path& other)> write;
    } writers[] = {
        {"a file copied over it",
         [](const fs::path& store, const fs::path& other) {
             std::ofstream(store, std::ios::binary | std::ios::trunc) << readFile(other);
         }},
        {"a table dropped through SQLite",
         [](const fs::path& store, const fs::path&) {
             SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
             db.exec("drop table " + ProjectDatabase::quotedTableName("__0"));
         }},
        {"a row changed through SQLite",
         [](const fs::path& store, const fs::path&) {
             SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
             db.exec("update " + ProjectDatabase::quotedTableName("class_1") + " set data = 'x' where cast(id as text) = 'name'");
         }},
    };
    for (const auto& writer : writers)
        for (const bool wholeInMemory : {true, false}) {
            SCOPED_TRACE(std::string(writer.name) + (wholeInMemory ? ", all read" : ", partly read"));
            TempDir dir;
            const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
            const fs::path other = savedSmallTree(dir.path / "Other.vornproject", "database");
            const fs::path store = package / "database.db";
            auto doc = opened(package);
            if (wholeInMemory) doc->loadAllDescendants();
            addChild(*doc, doc->root(), "One", "class");
            AnsweringNotifier notifier;
            ASSERT_TRUE(saveProject(*doc));
            writer.write(store, other / "database.db");
            // A file copied over the store holds what the other file holds; the log
            // beside it is of the file it was.
            const bool copied = std::string(writer.name) == "a file copied over it";
            const std::string written = storeDump(copied ? other / "database.db" : store);
            addChild(*doc, doc->root(), "Two", "class");

            // Cancelled: nothing written, and the project can no longer be saved there.
            const std::string keep = wholeInMemory ? "Save Elsewhere\u2026" : "Export Partial\u2026";
            EXPECT_FALSE(saveProject(*doc));
            ASSERT_EQ(notifier.questions.size(), 1u);
            const auto& asked = notifier.questions[0];
            EXPECT_TRUE(contains(asked.message, "\"P.vornproject\"")) << asked.message;
            EXPECT_TRUE(contains(asked.message, store.string())) << asked.message;
            EXPECT_TRUE(contains(asked.message, "another program")) << asked.message;
            EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Cancel", keep}));
            EXPECT_EQ(contains(asked.detail, "\"Circle\""), !wholeInMemory) << asked.detail;
            EXPECT_FALSE(whySaveIsRefused(*doc).empty());
            EXPECT_FALSE(saveProject(*doc));
            ASSERT_EQ(notifier.messages.size(), 1u);
            EXPECT_TRUE(contains(notifier.messages[0], "another program wrote into its store")) << notifier.messages[0];
            EXPECT_TRUE(doc->hasUnsavedChanges());
            EXPECT_EQ(storeDump(store), written);

            // Kept in a new package, which holds what was in memory, in a store of its kind.
            const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
            ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
            EXPECT_FALSE(doc->hasUnsavedChanges());
            EXPECT_TRUE(fs::exists(elsewhere / "database.db"));
            notifier.messages.clear();
            const auto names = classesIn(elsewhere);
            EXPECT_TRUE(holds(names, "One") && holds(names, "Two") && holds(names, "Circle"));
            EXPECT_EQ(methodCodeIn(elsewhere), wholeInMemory ? methodCode : "");
            if (wholeInMemory) {
                EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
            } else {
                ASSERT_FALSE(notifier.messages.empty());
                EXPECT_TRUE(contains(notifier.messages[0], "only part of a project")) << notifier.messages[0];
                EXPECT_TRUE(contains(notifier.messages[0], "\"Circle\"")) << notifier.messages[0];
            }
            // The save goes on there as ever.
            addChild(*doc, doc->root(), "Three", "class");
            EXPECT_TRUE(saveProject(*doc));
            EXPECT_TRUE(holds(classesIn(elsewhere), "Three"));
            doc.reset();
            EXPECT_EQ(storeDump(store), written);
        }
}

// An older copy of the store written back into the very file (a backup restored in
// place): a commit in the log's form changes only the pages of the values, so neither
// the file's size nor its header nor its first page tell it. The save writes nothing
// into it, and the file reopens as the copy restored, not half that and half the project.
TEST(SaveGuard, AnOlderCopyRestoredIntoTheSQLiteStoreIsNeverSavedInto)
{
    const struct {
        const char* name;
        std::function<bool(const fs::path& store, const fs::path& older)> restore;
    } restores[] = {
        {"copied over it",
         [](const fs::path& store, const fs::path& older) {
             std::ofstream(store, std::ios::binary | std::ios::trunc) << readFile(older);
             return readFile(store) == readFile(older);
         }},
        {"restored by the sqlite3 shell",
         [](const fs::path& store, const fs::path& older) {
             const std::string command = "sqlite3 '" + store.string() + "' \".restore '" + older.string() + "'\"";
             return std::system(command.c_str()) == 0;
         }},
    };
    for (const auto& r : restores) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        const fs::path older = dir.path / "older.db";
        AnsweringNotifier notifier;
        auto doc = opened(package);
        doc->loadAllDescendants();
        auto circle = doc->root()->elementByName("Circle");
        auto shape = doc->root()->elementByName("Shape <&> \"quoted\"");
        ASSERT_TRUE(circle && shape);
        auto setBoth = [&](const char* text) {
            circle->setAttributeValue("comment", Variant(text));
            shape->setAttributeValue("comment", Variant(text));
            ASSERT_TRUE(saveProject(*doc)) << text;
        };
        setBoth("first");
        fs::copy_file(store, older);
        setBoth("second");
        // Restored a moment later, as any restore is: the file's times move.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(r.restore(store, older));
        const std::string restored = storeDump(store);
        circle->setAttributeValue("comment", Variant("third"));

        EXPECT_FALSE(saveProject(*doc));
        ASSERT_EQ(notifier.questions.size(), 1u);
        EXPECT_TRUE(contains(notifier.questions[0].message, "another program")) << notifier.questions[0].message;
        EXPECT_TRUE(doc->hasUnsavedChanges());
        EXPECT_EQ(storeDump(store), restored);
        doc.reset();
        auto again = opened(package);
        for (const char* name : {"Circle", "Shape <&> \"quoted\""})
            EXPECT_EQ(again->root()->elementByName(name)->attributeValue("comment").text(), "first") << name;
    }
}

// Answered at once, the save puts the project into the package chosen.
TEST(SaveGuard, ASQLiteStoreWrittenInPlaceIsSavedElsewhereWhenTheUserSaysSo)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    auto doc = opened(package);
    doc->loadAllDescendants();
    addChild(*doc, doc->root(), "One", "class");
    ASSERT_TRUE(saveProject(*doc));
    addChild(*doc, doc->root(), "Two", "class");
    {
        SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
        db.exec("update " + ProjectDatabase::quotedTableName("class_1") + " set data = 'x' where cast(id as text) = 'name'");
    }
    const std::string written = storeDump(package / "database.db");
    AnsweringNotifier notifier;
    ChooserReset reset;
    const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
    setSaveLocationChooser([&] { return elsewhere; });
    notifier.answers = {"Save Elsewhere\u2026"};
    EXPECT_TRUE(saveProject(*doc));
    EXPECT_EQ(doc->file, elsewhere);
    EXPECT_TRUE(holds(classesIn(elsewhere), "One") && holds(classesIn(elsewhere), "Two"));
    EXPECT_EQ(methodCodeIn(elsewhere), methodCode);
    doc.reset();
    EXPECT_EQ(storeDump(package / "database.db"), written);
}

// Another program copies over the store a version of it whose method differs, while the
// project is open and the method not read yet: expanding its class reads nothing from the
// file, says so once, and what is saved elsewhere (by Save Elsewhere, or by the save's own
// Export Partial) holds only what was read before, marked as partial, never the other
// program's method.
TEST(SaveGuard, ALazyReadFromAStoreAnotherProgramCopiedOverReadsNothingOfIt)
{
    for (const bool throughSave : {false, true}) {
        SCOPED_TRACE(throughSave ? "Export Partial offered by the save" : "Save Elsewhere");
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        const fs::path theirs = dir.path / "theirs.db";
        fs::copy_file(store, theirs);
        {
            SQLite::Database db(theirs.string(), SQLite::OPEN_READWRITE);
            db.exec("update " + ProjectDatabase::quotedTableName("__0") + " set data = 'stolen' where id = 'name'");
            db.exec("update " + ProjectDatabase::quotedTableName("__0") + " set data = 'stolen' where id = 'code'");
        }
        AnsweringNotifier notifier;
        auto doc = opened(package);
        addChild(*doc, doc->root(), "One", "class");
        ASSERT_TRUE(saveProject(*doc));
        // Copied a moment later, as any copy is.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ofstream(store, std::ios::binary | std::ios::trunc) << readFile(theirs);

        auto circle = doc->root()->elementByName("Circle");
        ASSERT_TRUE(circle);
        // Its method was listed when the class was read; nothing of the method is read now.
        ASSERT_EQ(circle->childElementCount(), 1);
        EXPECT_EQ(circle->childElement(0)->name(), "");
        doc->loadAllDescendants();
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_TRUE(contains(notifier.messages[0], "\"" + store.string() + "\" was written by another program"))
            << notifier.messages[0];
        EXPECT_TRUE(notifier.questions.empty());

        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        ChooserReset reset;
        setSaveLocationChooser([&] { return elsewhere; });
        notifier.answers = {"Export Partial\u2026"};
        ASSERT_TRUE(throughSave ? saveProject(*doc) : saveToNewPackage(*doc, elsewhere));
        EXPECT_EQ(notifier.questions.size(), throughSave ? 1u : 0u);
        EXPECT_EQ(doc->file, elsewhere);
        EXPECT_TRUE(contains(std::string(doc->attributeValue(partialProjectAttribute).text()), "what was not opened yet"))
            << doc->attributeValue(partialProjectAttribute).text();
        EXPECT_EQ(storeDump(elsewhere / "database.db").find("stolen"), std::string::npos);
        const auto names = classesIn(elsewhere);
        EXPECT_TRUE(holds(names, "One") && holds(names, "Circle")) << testing::PrintToString(names);
        EXPECT_EQ(methodCodeIn(elsewhere), "");
        doc.reset();
        EXPECT_EQ(readFile(store), readFile(theirs)) << "the other program's file was written";
    }
}

// A store whose method's table was dropped opens in part; Save Elsewhere does not claim
// to keep it whole, and the new package says that the method was left out.
TEST(SaveGuard, SaveElsewhereOfAStoreWithADroppedTableNamesWhatItLeftOut)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    {
        SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
        db.exec("drop table " + ProjectDatabase::quotedTableName("__0"));
    }
    AnsweringNotifier notifier;
    auto doc = opened(package);
    doc->loadAllDescendants();
    ASSERT_FALSE(notifier.messages.empty());
    EXPECT_TRUE(contains(notifier.messages[0], "is damaged")) << notifier.messages[0];
    EXPECT_FALSE(contains(notifier.messages[0], "whole")) << notifier.messages[0];
    notifier.messages.clear();
    const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
    ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_TRUE(contains(notifier.messages[0], "\"__0\"")) << notifier.messages[0];
    EXPECT_TRUE(contains(std::string(opened(elsewhere)->attributeValue(partialProjectAttribute).text()), "\"__0\""));
}

// A store whose project's own table cannot be read: Save Elsewhere makes no package that
// would open to nothing, says why, and the project stays where it was.
TEST(SaveGuard, SaveElsewhereMakesNothingWhereNothingOfTheProjectCouldBeRead)
{
    const struct {
        const char* what;
        const char* sql;  // %s: the project's table
    } cases[] = {
        {"dropped", "drop table %s"},
        {"made again with other columns", "drop table %s; create table %s (name text)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        std::string projectId;
        {
            auto doc = opened(package);
            ASSERT_TRUE(doc->root());
            projectId = doc->root()->tag;
        }
        {
            SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
            std::string sql = c.sql;
            for (std::size_t at; (at = sql.find("%s")) != std::string::npos;)
                sql.replace(at, 2, ProjectDatabase::quotedTableName(projectId));
            db.exec(sql);
        }
        AnsweringNotifier notifier;
        auto doc = opened(package);
        notifier.messages.clear();
        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        EXPECT_FALSE(saveToNewPackage(*doc, elsewhere));
        ASSERT_FALSE(notifier.messages.empty());
        EXPECT_TRUE(contains(notifier.messages.back(), "nothing of the project could be read"))
            << notifier.messages.back();
        EXPECT_FALSE(fs::exists(elsewhere));
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"P.vornproject"});
        EXPECT_EQ(doc->file, package);
    }
}

// A class whose table lists, besides its method, an element that cannot be its child
// (itself, the project, the document): named once as soon as the class's rows are read,
// before its children are asked for, as the other readers name it at the opening; it is
// left out, the class keeps its method, and saves go on.
TEST(SaveGuard, AnSQLiteElementListingItselfOrTheProjectIsNamedWhenItsRowsAreRead)
{
    for (const char* listed : {"itself", "the project", "the document"}) {
        SCOPED_TRACE(listed);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        std::string classId, projectId;
        {
            auto doc = opened(package);
            projectId = doc->root()->tag;
            classId = doc->root()->elementByName("Circle")->tag;
        }
        const std::string id = std::string(listed) == "itself"        ? classId
                               : std::string(listed) == "the project" ? projectId
                                                                      : std::string("vornProjectRoot_");
        {
            SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
            SQLite::Statement insert(db, "insert into " + ProjectDatabase::quotedTableName(classId) +
                                             " (id, type, style, dataType, data) values (?, 'elementRef', '', '', '')");
            insert.bind(1, id);
            insert.exec();
        }
        AnsweringNotifier notifier;
        auto doc = opened(package);
        ASSERT_TRUE(doc->root());
        auto circle = doc->root()->elementByName("Circle");
        ASSERT_TRUE(circle);
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_TRUE(contains(notifier.messages[0], "\"" + (package / "database.db").string() +
                                                       "\" lists the element \"" + id + "\" under \"" + classId +
                                                       "\" where it cannot be"))
            << notifier.messages[0];
        ASSERT_EQ(circle->childElementCount(), 1);
        EXPECT_EQ(circle->childElement(0)->name(), "area");
        ASSERT_TRUE(doc->root());
        EXPECT_EQ(doc->root()->tag, projectId);
        EXPECT_EQ(notifier.messages.size(), 1u);
        circle->setAttributeValue("comment", Variant("edited"));
        EXPECT_TRUE(saveProject(*doc));
        doc.reset();
        EXPECT_EQ(opened(package)->root()->elementByName("Circle")->attributeValue("comment").toString(), "edited");
    }
}

// A folder where SQLite keeps the index of its log ("database.db-shm") is no reason to
// refuse a save: the store is saved with its rollback journal, and the folder is left be.
TEST(SaveGuard, AFolderNamedAsTheLogsIndexDoesNotStopASave)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    fs::create_directory(package / "database.db-shm");
    AnsweringNotifier notifier;
    auto doc = opened(package);
    for (const char* name : {"One", "Two"}) {
        addChild(*doc, doc->root(), name, "class");
        EXPECT_TRUE(saveProject(*doc)) << name;
    }
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    EXPECT_TRUE(notifier.questions.empty());
    doc.reset();
    EXPECT_TRUE(fs::is_directory(package / "database.db-shm"));
    const auto names = classesIn(package);
    EXPECT_TRUE(holds(names, "One") && holds(names, "Two"));
}

// An item that is not a file where SQLite keeps its rollback journal, its log, or (for a
// store kept with a log) the log's index: the project opens read-only, the message names
// the item, and Save Elsewhere makes a package that opens whole.
TEST(SaveGuard, AnItemInTheWayOfSQLitesOwnFilesIsNamedAndTheProjectOpensReadOnly)
{
    for (const char* suffix : {"-shm", "-wal", "-journal"}) {
        SCOPED_TRACE(suffix);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        {
            SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
            db.exec("PRAGMA journal_mode=WAL");
        }
        const fs::path item = store.string() + suffix;
        fs::create_directory(item);
        const std::string before = readFile(store);
        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        lockPackageForEditing(*doc, package);
        ASSERT_TRUE(loadProject(*doc, package));
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_TRUE(contains(notifier.messages[0], "\"" + item.string() + "\" is in the way")) << notifier.messages[0];
        EXPECT_TRUE(contains(notifier.messages[0], "read-only")) << notifier.messages[0];
        EXPECT_FALSE(doc->saveable);
        doc->loadAllDescendants();
        ASSERT_TRUE(doc->root());
        auto circle = doc->root()->elementByName("Circle");
        ASSERT_TRUE(circle);
        ASSERT_EQ(circle->childElementCount(), 1);
        EXPECT_EQ(circle->childElement(0)->attributeValue("code").toString(), methodCode);
        addChild(*doc, doc->root(), "Late", "class");
        notifier.messages.clear();
        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
        doc.reset();
        EXPECT_TRUE(holds(classesIn(elsewhere), "Late"));
        EXPECT_EQ(methodCodeIn(elsewhere), methodCode);
        EXPECT_TRUE(fs::is_directory(item));
        EXPECT_EQ(readFile(store), before);
    }
}

// What the calling thread has read through the system so far (its "rchar"), in bytes.
std::uint64_t bytesReadByThisThread()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// Opening a big SQLite store reads its header and the tables the opening shows, not every
// page: the record of the pages, which tells a touch from a write, is taken in the
// background, and a touch afterwards is still no change.
TEST(SaveGuard, OpeningABigSQLiteStoreReadsASmallPartOfItOnTheOpeningThread)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    const fs::path store = package / "database.db";
    {
        // 50 MB of values in the method's table, which opening does not read.
        SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
        SQLite::Statement insert(db, "insert into " + ProjectDatabase::quotedTableName("__0") +
                                         " (id, type, style, dataType, data) values (?, 'attribute', '', 'string', ?)");
        const std::string value(1 << 20, 'v');
        SQLite::Transaction t(db);
        for (int i = 0; i < 50; ++i) {
            insert.bind(1, "big" + std::to_string(i));
            insert.bind(2, value);
            insert.exec();
            insert.reset();
        }
        t.commit();
    }
    ASSERT_GT(fs::file_size(store), 50u << 20);
    AnsweringNotifier notifier;
    const std::uint64_t before = bytesReadByThisThread();
    auto doc = opened(package);
    const std::uint64_t read = bytesReadByThisThread() - before;
    EXPECT_LT(read, 4u << 20) << "read on the opening thread: " << read << " bytes";
    ASSERT_TRUE(SqliteStore::of(*doc)->database().awaitPageRecord());
    ASSERT_EQ(::utimensat(AT_FDCWD, store.c_str(), nullptr, 0), 0) << std::strerror(errno);
    addChild(*doc, doc->root(), "One", "class");
    EXPECT_TRUE(saveProject(*doc));
    EXPECT_TRUE(notifier.questions.empty());
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    EXPECT_EQ(SqliteStore::of(*doc)->database().fileOnDisk(), ProjectDatabase::FileOnDisk::AsLeft);
}

// A store of many elements has a catalogue (an entry for each element's table) larger than
// the connection's usual cache. SQLite reads it whole as the opening prepares its first
// statement; the opening's own scans of it (the tables there, and what no Vorn store holds)
// must not read it from the file again each.
TEST(SaveGuard, OpeningAStoreOfManyTablesReadsItsCatalogueLittleMoreThanOnce)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    const fs::path store = package / "database.db";
    std::uint64_t catalogue = 0;
    {
        SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
        const std::string layout =
            db.execAndGet("select sql from sqlite_master where name = 'E_vornProjectRoot_'").getString();
        const std::string named = "\"E_vornProjectRoot_\"";
        ASSERT_NE(layout.find(named), std::string::npos) << layout;
        db.exec("PRAGMA synchronous=OFF");
        SQLite::Transaction t(db);
        // Long ids make a large catalogue of few tables.
        for (int i = 0; i < 1200; ++i) {
            const std::string id = std::to_string(i) + "_" + std::string(800, 'i');
            std::string sql = layout;
            sql.replace(sql.find(named), named.size(), ProjectDatabase::quotedTableName(id));
            db.exec(sql);
        }
        t.commit();
        catalogue = static_cast<std::uint64_t>(
                        db.execAndGet("select count(*) from dbstat where name in ('sqlite_master', 'sqlite_schema')")
                            .getInt64()) *
                    static_cast<std::uint64_t>(db.execAndGet("PRAGMA page_size").getInt64());
    }
    ASSERT_GT(catalogue, 4u << 20);
    AnsweringNotifier notifier;
    const std::uint64_t before = bytesReadByThisThread();
    auto doc = opened(package);
    const std::uint64_t read = bytesReadByThisThread() - before;
    ASSERT_TRUE(doc && doc->root());
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    EXPECT_LT(read, 2 * catalogue) << "read on the opening thread: " << read << " bytes; the catalogue: " << catalogue;
}

// An indexer's touch, a mode or an attribute set while the record of the pages is still
// being taken, right after the opening, is no write: the lazy reads go on, and a write in
// place afterwards is still found and keeps out of the project.
TEST(SaveGuard, ATouchWhileThePagesAreBeingRecordedIsNoWrite)
{
    const struct {
        const char* what;
        int (*change)(const char* file);
    } cases[] = {
        {"touch", [](const char* file) { return ::utimensat(AT_FDCWD, file, nullptr, 0); }},
        {"mode", [](const char* file) { return ::chmod(file, 0640); }},
        {"attribute", [](const char* file) { return ::setxattr(file, "user.vorn.seen", "1", 1, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        {
            // Pages enough in the method's table that their record takes a while.
            SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
            SQLite::Statement insert(db, "insert into " + ProjectDatabase::quotedTableName("__0") +
                                             " (id, type, style, dataType, data) values (?, 'attribute', '', 'string', ?)");
            const std::string value(1 << 20, 'v');
            for (int i = 0; i < 8; ++i) {
                insert.bind(1, "big" + std::to_string(i));
                insert.bind(2, value);
                insert.exec();
                insert.reset();
            }
        }
        const fs::path theirs = dir.path / "theirs.db";
        fs::copy_file(store, theirs);
        {
            SQLite::Database db(theirs.string(), SQLite::OPEN_READWRITE);
            db.exec("update " + ProjectDatabase::quotedTableName("__0") +
                    " set data = 'stolen' where cast(id as text) = 'name'");
            ASSERT_EQ(db.getChanges(), 1);
        }
        AnsweringNotifier notifier;
        auto doc = opened(package);
        const int changed = c.change(store.c_str());
        if (changed != 0 && errno == ENOTSUP) GTEST_SKIP() << "no extended attributes here";
        ASSERT_EQ(changed, 0) << std::strerror(errno);
        // The classes under the project read after the touch; the method not yet.
        ASSERT_TRUE(doc->root());
        auto circle = doc->root()->elementByName("Circle");
        ASSERT_TRUE(circle);
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
        EXPECT_EQ(SqliteStore::of(*doc)->database().fileOnDisk(), ProjectDatabase::FileOnDisk::AsLeft);

        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ofstream(store, std::ios::binary | std::ios::trunc) << readFile(theirs);
        doc->loadAllDescendants();
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_TRUE(contains(notifier.messages[0], "\"" + store.string() + "\" was written by another program"))
            << notifier.messages[0];
        ASSERT_EQ(circle->childElementCount(), 1);
        EXPECT_NE(circle->childElement(0)->name(), "stolen");
    }
}

// Saves of one's own, and programs that only read the store, are no change.
TEST(SaveGuard, ASQLiteStoreReadByAnotherProgramSavesWithoutAQuestion)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    AnsweringNotifier notifier;
    auto doc = opened(package);
    for (const char* name : {"One", "Two", "Three"}) {
        addChild(*doc, doc->root(), name, "class");
        {
            SQLite::Database reader((package / "database.db").string(), SQLite::OPEN_READONLY);
            EXPECT_GT(reader.execAndGet("select count(*) from sqlite_master").getInt(), 0);
        }
        EXPECT_TRUE(holds(classesIn(package), "Circle"));
        EXPECT_TRUE(saveProject(*doc)) << name;
    }
    EXPECT_TRUE(notifier.questions.empty());
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    EXPECT_TRUE(holds(classesIn(package), "Three"));
}

// A program reading the store through a save holds part of that save in the log, out of
// the file, until the next one: the file's times then move with what was Vorn's own.
TEST(SaveGuard, ASaveThatAReaderHeldInTheLogIsStillVornsOwn)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    const fs::path store = package / "database.db";
    AnsweringNotifier notifier;
    auto doc = opened(package);
    addChild(*doc, doc->root(), "Before", "class");
    ASSERT_TRUE(saveProject(*doc));
    {
        SQLite::Database reader(store.string(), SQLite::OPEN_READONLY);
        reader.exec("begin");
        EXPECT_GT(reader.execAndGet("select count(*) from sqlite_master").getInt(), 0);
        addChild(*doc, doc->root(), "Held", "class");
        doc->root()->elementByName("Circle")->setAttributeValue("comment", Variant(std::string(5000, 'h')));
        EXPECT_TRUE(saveProject(*doc));
        reader.exec("commit");
    }
    ASSERT_EQ(::utimensat(AT_FDCWD, store.c_str(), nullptr, 0), 0) << std::strerror(errno);
    addChild(*doc, doc->root(), "After", "class");
    EXPECT_TRUE(saveProject(*doc));
    EXPECT_TRUE(notifier.questions.empty());
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    doc.reset();
    const auto names = classesIn(package);
    for (const char* name : {"Before", "Held", "After"}) EXPECT_TRUE(holds(names, name)) << name;
}

// A file store another program wrote in place (a copy over it, rsync --inplace with the
// times put back) is never saved into unasked, and the question lets the user keep both:
// Save Elsewhere puts the whole project into a new package and leaves the other file be.
TEST(SaveGuard, AFileStoreWrittenInPlaceCanBeKeptBesideTheProjectSavedElsewhere)
{
    for (const StoreKind& kind : fileStores)
        for (const bool timesPutBack : {false, true}) {
            SCOPED_TRACE(std::string(kind.saveType) + (timesPutBack ? ", times put back" : ", copied over"));
            TempDir dir;
            const fs::path package = savedSmallTree(dir.path / "P.vornproject", kind.saveType);
            const fs::path store = package / kind.savedAs;
            AnsweringNotifier notifier;
            auto doc = opened(package);
            addChild(*doc, doc->root(), "Ours", "class");
            ASSERT_TRUE(saveProject(*doc));
            struct stat was {};
            ASSERT_EQ(::stat(store.c_str(), &was), 0);
            std::string theirs = readFile(store);
            theirs[theirs.find("Ours")] = 'H';
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            {
                std::FILE* file = std::fopen(store.c_str(), "r+b");
                ASSERT_NE(file, nullptr);
                std::fwrite(theirs.data(), 1, theirs.size(), file);
                std::fclose(file);
            }
            if (timesPutBack) {
                const struct timespec times[2] = {was.st_atim, was.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, store.c_str(), times, 0), 0);
            }
            addChild(*doc, doc->root(), "Later", "class");
            ChooserReset reset;
            const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
            setSaveLocationChooser([&] { return elsewhere; });
            notifier.answers = {"Save Elsewhere\u2026"};
            EXPECT_TRUE(saveProject(*doc));
            ASSERT_EQ(notifier.questions.size(), 1u);
            EXPECT_EQ(notifier.questions[0].buttons,
                      (std::vector<std::string>{"Cancel", "Save Elsewhere\u2026", "Save Anyway"}));
            EXPECT_EQ(doc->file, elsewhere);
            EXPECT_EQ(readFile(store), theirs) << "the other program's file was written";
            const auto names = classesIn(elsewhere);
            EXPECT_TRUE(holds(names, "Ours") && holds(names, "Later") && holds(names, "Circle"));
            EXPECT_EQ(methodCodeIn(elsewhere), methodCode);
            EXPECT_FALSE(doc->hasUnsavedChanges());
            // The project goes on in its new package, with no question.
            addChild(*doc, doc->root(), "Last", "class");
            EXPECT_TRUE(saveProject(*doc));
            EXPECT_EQ(notifier.questions.size(), 1u);
            EXPECT_TRUE(holds(classesIn(elsewhere), "Last"));
            EXPECT_EQ(readFile(store), theirs);
        }
}

TEST(SaveGuard, ASaveOverAStoreAnotherDocumentWroteAsksAndCancelWritesNothing)
{
    for (const StoreKind& kind : fileStores) {
        SCOPED_TRACE(kind.saveType);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", kind.saveType);
        const fs::path store = package / kind.savedAs;
        AnsweringNotifier notifier;
        auto a = opened(package);
        auto b = opened(package);

        addChild(*a, a->root(), "FromA", "class");
        EXPECT_TRUE(saveProject(*a));
        EXPECT_TRUE(notifier.questions.empty());
        const std::string written = readFile(store);

        addChild(*b, b->root(), "FromB", "class");
        EXPECT_FALSE(saveProject(*b));
        ASSERT_EQ(notifier.questions.size(), 1u);
        const auto& question = notifier.questions[0];
        EXPECT_TRUE(contains(question.message, store.string())) << question.message;
        EXPECT_TRUE(contains(question.detail, "lost")) << question.detail;
        EXPECT_EQ(readFile(store), written) << "cancel wrote";
        EXPECT_TRUE(b->hasUnsavedChanges());

        notifier.answers = {"Save Anyway"};
        EXPECT_TRUE(saveProject(*b));
        EXPECT_TRUE(holds(classesIn(package), "FromB"));
        EXPECT_FALSE(holds(classesIn(package), "FromA"));

        // A asks in turn, now that B wrote.
        addChild(*a, a->root(), "FromA2", "class");
        EXPECT_FALSE(saveProject(*a));
        EXPECT_EQ(notifier.questions.size(), 3u);
        EXPECT_TRUE(holds(classesIn(package), "FromB"));
    }
}

TEST(SaveGuard, AStoreRewrittenWithTheSameBytesIsNoOtherChange)
{
    for (const StoreKind& kind : fileStores) {
        SCOPED_TRACE(kind.saveType);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", kind.saveType);
        AnsweringNotifier notifier;
        auto doc = opened(package);
        addChild(*doc, doc->root(), "One", "class");
        EXPECT_TRUE(saveProject(*doc));
        // Another program writes the very same bytes anew: a new file, new times.
        const fs::path store = package / kind.savedAs;
        ASSERT_TRUE(vorn::writeFileAtomically(store, readFile(store)));
        addChild(*doc, doc->root(), "Two", "class");
        EXPECT_TRUE(saveProject(*doc));
        EXPECT_TRUE(notifier.questions.empty());
        EXPECT_TRUE(holds(classesIn(package), "Two"));
    }
}

// What a save records as the store it wrote is what its writer made, and the file it
// renamed into place: another program writing the store between that rename and the
// record is noticed at the next save, whether it wrote in place or put a new file there.
TEST(SaveGuard, AWriteBetweenTheRenameAndTheRecordIsNoticedAtTheNextSave)
{
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "written in place" : "replaced");
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
        const fs::path store = package / "database.xml";
        auto doc = opened(package);
        addChild(*doc, doc->root(), "Ours", "class");
        std::string theirs;
        {
            PackageStoreFormats& formats = packageStoreFormats();
            const PackageStoreFormats saved = formats;
            formats.writeXML = [&, write = saved.writeXML](auto&&... arguments) {
                const bool ok = write(arguments...);
                // The other program's bytes: as many as ours, one of them changed.
                theirs = readFile(store);
                theirs[theirs.find("Ours")] = 'H';
                if (inPlace) {
                    std::FILE* file = std::fopen(store.c_str(), "r+b");
                    std::fwrite(theirs.data(), 1, theirs.size(), file);
                    std::fclose(file);
                } else {
                    vorn_test::writeFile(dir.path / "theirs", theirs);
                    fs::rename(dir.path / "theirs", store);
                }
                return ok;
            };
            EXPECT_TRUE(saveProject(*doc));
            formats = saved;
        }
        ASSERT_EQ(readFile(store), theirs);
        AnsweringNotifier notifier;
        addChild(*doc, doc->root(), "Later", "class");
        EXPECT_FALSE(saveProject(*doc));
        ASSERT_EQ(notifier.questions.size(), 1u);
        EXPECT_TRUE(contains(notifier.questions[0].message, "changed by someone else")) << notifier.questions[0].message;
        EXPECT_EQ(readFile(store), theirs);
    }
}

// A store file that cannot be looked at (here: its folder may not be searched) is not
// taken for a missing one: the save is refused, saying why, and asks nothing.
TEST(SaveGuard, AStoreThatCannotBeLookedAtIsNotTakenForAMissingOne)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
    const fs::path store = package / "database.xml";
    // The superuser may look anywhere: the check runs as an ordinary user.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && !nobody) GTEST_SKIP() << "no unprivileged user to run as";
    if (::geteuid() == 0) {
        fs::permissions(dir.path, fs::perms::all);
        for (const auto& entry : fs::recursive_directory_iterator(dir.path))
            ASSERT_EQ(::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chown(dir.path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) std::_Exit(2);
            AnsweringNotifier notifier;
            auto doc = std::make_shared<Document>();
            if (!loadProject(*doc, package)) std::_Exit(3);
            addChild(*doc, doc->root(), "Late", "class");
            // Writable, but nothing in it can be looked up.
            fs::permissions(package, fs::perms::owner_write);
            const bool saved = saveProject(*doc);
            fs::permissions(package, fs::perms::owner_all);
            if (saved || !notifier.questions.empty() || notifier.messages.size() != 1) std::_Exit(4);
            const std::string& message = notifier.messages[0];
            if (!contains(message, store.string()) || !contains(message, std::strerror(EACCES))) {
                std::fprintf(stderr, "%s\n", message.c_str());
                std::_Exit(5);
            }
            if (!contains(message, "could not be looked at")) {
                std::fprintf(stderr, "%s\n", message.c_str());
                std::_Exit(6);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A folder on the way to the package that may not be searched hides the package
// without taking it away: opening and saving say it cannot be reached and why, and
// nothing is made in its place.
TEST(SaveGuard, APackageBehindAFolderThatCannotBeSearchedIsUnreachableNotGone)
{
    TempDir dir;
    const fs::path outer = dir.path / "Outer";
    const fs::path package = savedSmallTree(outer / "P.vornproject", "xml");
    // The superuser searches every folder: the check runs as an ordinary user.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && !nobody) GTEST_SKIP() << "no unprivileged user to run as";
    if (::geteuid() == 0) {
        fs::permissions(dir.path, fs::perms::all);
        for (const auto& entry : fs::recursive_directory_iterator(dir.path))
            ASSERT_EQ(::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chown(dir.path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const std::string why = "cannot be reached: the folder \"" + outer.string() + "\" cannot be searched (" +
                            std::strerror(EACCES) + ")";
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) std::_Exit(2);
            AnsweringNotifier notifier;
            auto doc = std::make_shared<Document>();
            if (!loadProject(*doc, package)) std::_Exit(3);
            addChild(*doc, doc->root(), "Late", "class");
            fs::permissions(outer, fs::perms::owner_read | fs::perms::owner_write);
            const bool saved = saveProject(*doc);
            auto again = std::make_shared<Document>();
            const bool reopened = loadProject(*again, package);
            fs::permissions(outer, fs::perms::owner_all);
            if (saved || reopened || again->saveable) std::_Exit(4);
            if (notifier.questions.size() != 1 || notifier.messages.size() != 1) std::_Exit(5);
            const auto& question = notifier.questions[0];
            for (const std::string& said : {question.message, notifier.messages[0]})
                if (!contains(said, "\"" + package.string() + "\" " + why) || contains(said, "no longer there")) {
                    std::fprintf(stderr, "%s\n", said.c_str());
                    std::_Exit(6);
                }
            if (question.buttons != std::vector<std::string>{"Cancel", "Save Elsewhere\u2026"}) std::_Exit(7);
            if (!holds(classesIn(package), "Circle") || holds(classesIn(package), "Late")) std::_Exit(8);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SaveGuard, ASaveIntoAReadOnlyFolderSaysSo)
{
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
    auto doc = opened(package);
    addChild(*doc, doc->root(), "Late", "class");
    fs::permissions(package, fs::perms::owner_read | fs::perms::owner_exec);
    AnsweringNotifier notifier;
    EXPECT_FALSE(saveProject(*doc));
    fs::permissions(package, fs::perms::owner_all);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_TRUE(contains(notifier.messages[0], "the folder is read-only")) << notifier.messages[0];
    EXPECT_TRUE(contains(notifier.messages[0], package.string())) << notifier.messages[0];
}

// Every write beyond a few bytes fails while it lives, as on a full disk.
struct FullDisk {
    struct rlimit before {};
    void (*handler)(int) = nullptr;
    FullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &before);
        handler = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = before;
        tiny.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, handler);
    }
};

// Save Elsewhere of an SQLite project that cannot be saved where it is keeps it an
// SQLite project: the new package holds "database.db", whole (a damaged store is not
// copied: what of it reads goes into a new one), and the project goes on there. A copy
// that fails leaves the project where it was: its package, its lock, its changes.
TEST(SaveGuard, SaveElsewhereOfAReadOnlySQLiteProjectKeepsItsStoreKind)
{
    const struct {
        const char* why;
        bool trigger;  // the store holds code, which no copy may carry
        bool link;     // the store is a link to a file outside the package
    } cases[] = {
        {"held by another Vorn", false, false},
        {"held by another Vorn, its store damaged", true, false},
        {"a store linked from outside", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        if (c.trigger) {
            SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
            db.exec("create trigger \"noted\" after insert on " + ProjectDatabase::quotedTableName("vornProjectRoot_") +
                    " begin select 1; end");
        }
        if (c.link) {
            fs::rename(store, dir.path / "outside.db");
            fs::create_symlink(dir.path / "outside.db", store);
        } else {
            holdInAnotherVorn(package);
        }
        std::map<fs::path, std::string> before;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path))
            if (entry.is_regular_file()) before[entry.path()] = readFile(entry.path());
        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        lockPackageForEditing(*doc, package);
        ASSERT_TRUE(loadProject(*doc, package));
        ASSERT_FALSE(whySaveIsRefused(*doc).empty());
        const std::string why = whySaveIsRefused(*doc);
        addChild(*doc, doc->root(), "Late", "class");
        notifier.messages.clear();

        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        // (What of a damaged store reads is written at the save itself.)
        if (!c.trigger) {
            {
                FullDisk full;
                EXPECT_FALSE(saveToNewPackage(*doc, elsewhere));
            }
            ASSERT_EQ(notifier.messages.size(), 1u);
            EXPECT_TRUE(contains(notifier.messages[0], elsewhere.string())) << notifier.messages[0];
            EXPECT_TRUE(contains(notifier.messages[0], "still where it was")) << notifier.messages[0];
            EXPECT_EQ(doc->file, package);
            EXPECT_EQ(whySaveIsRefused(*doc), why);
            EXPECT_TRUE(doc->hasUnsavedChanges());
            EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
        }

        ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
        EXPECT_TRUE(whySaveIsRefused(*doc).empty());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(elsewhere / "database.db")));
        EXPECT_FALSE(fs::exists(elsewhere / "database.xml"));
        ASSERT_TRUE(packageLockHolder(elsewhere));
        EXPECT_EQ(packageLockHolder(elsewhere)->process, ::getpid());
        addChild(*doc, doc->root(), "Later", "class");
        ASSERT_TRUE(saveProject(*doc));
        doc.reset();
        for (const auto& [file, bytes] : before) EXPECT_EQ(readFile(file), bytes) << file;
        const auto names = classesIn(elsewhere);
        EXPECT_TRUE(holds(names, "Late") && holds(names, "Later") && holds(names, "Circle"));
        EXPECT_EQ(methodCodeIn(elsewhere), methodCode);
        SQLite::Database copy((elsewhere / "database.db").string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(copy.execAndGet("select count(*) from sqlite_master where type = 'trigger'").getInt(), 0);
        EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok");
    }
}

// Save Elsewhere of an SQLite project whose store is damaged (the page of a table
// overwritten): what could not be read is left out of the new package rather than
// written as an empty element, named, and the new project is marked as partial. A save
// there that fails leaves the project where it was, reading its store as before, and
// takes the new package away.
TEST(SaveGuard, SaveElsewhereOfADamagedSQLiteStoreLeavesOutAndNamesWhatCouldNotBeRead)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    {
        int page = 0;
        int pageSize = 0;
        {
            SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READONLY);
            page = db.execAndGet("select rootpage from sqlite_master where name = 'E_class_base'").getInt();
            pageSize = db.execAndGet("PRAGMA page_size").getInt();
        }
        std::fstream file(package / "database.db", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        const std::string garbage(static_cast<std::size_t>(pageSize), '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    AnsweringNotifier notifier;
    auto doc = opened(package);
    addChild(*doc, doc->root(), "Late", "class");
    if (whySaveIsRefused(*doc).empty()) {
        EXPECT_FALSE(saveProject(*doc));
    }
    ASSERT_TRUE(contains(whySaveIsRefused(*doc), "damaged")) << whySaveIsRefused(*doc);
    const int children = doc->root()->childElementCount();
    const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
    notifier.messages.clear();
    {
        FullDisk full;
        EXPECT_FALSE(saveToNewPackage(*doc, elsewhere));
    }
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_TRUE(contains(notifier.messages[0], "Could not save")) << notifier.messages[0];
    EXPECT_EQ(doc->file, package);
    EXPECT_NE(SqliteStore::of(*doc), nullptr);
    EXPECT_TRUE(contains(whySaveIsRefused(*doc), "damaged")) << whySaveIsRefused(*doc);
    EXPECT_TRUE(doc->hasUnsavedChanges());
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
    EXPECT_EQ(doc->root()->childElementCount(), children);
    EXPECT_TRUE(doc->attributeValue(partialProjectAttribute).isNil());
    // The store is still read: the method below a class not opened yet comes from it.
    EXPECT_EQ(doc->root()->elementByName("Circle")->elementByName("area")->attributeValue("code").text(), methodCode);

    notifier.messages.clear();
    ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
    ASSERT_FALSE(notifier.messages.empty());
    EXPECT_TRUE(contains(notifier.messages[0], "\"class_base\"")) << notifier.messages[0];
    doc.reset();
    notifier.messages.clear();
    auto saved = opened(elsewhere);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_TRUE(contains(notifier.messages[0], "only part of a project")) << notifier.messages[0];
    EXPECT_TRUE(contains(notifier.messages[0], "\"class_base\"")) << notifier.messages[0];
    EXPECT_EQ(saved->getElementByID("class_base"), nullptr);
    EXPECT_EQ(classesIn(elsewhere), (std::vector<std::string>{"Circle", "Late"}));
    EXPECT_EQ(methodCodeIn(elsewhere), methodCode);
}

// A Save Elsewhere whose save fails (the XML store cannot keep a NUL byte) leaves a
// project of a file store where it was: its package, its lock, its unsaved changes; the
// new package is taken away.
TEST(SaveGuard, ASaveElsewhereThatFailsLeavesAFileStoreProjectWhereItWas)
{
    for (const bool heldElsewhere : {true, false}) {
        SCOPED_TRACE(heldElsewhere ? "held by another Vorn" : "its store file read-only");
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
        const fs::path lockFile = package / packageLockFileName;
        if (heldElsewhere)
            holdInAnotherVorn(package);
        else
            fs::permissions(package / "database.xml", fs::perms::owner_read | fs::perms::group_read);
        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        lockPackageForEditing(*doc, package);
        ASSERT_TRUE(loadProject(*doc, package));
        const std::string why = whySaveIsRefused(*doc);
        ASSERT_FALSE(why.empty());
        const std::string lock = readFile(lockFile);
        addChild(*doc, doc->root(), std::string("Bad\0Name", 8), "class");

        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        EXPECT_FALSE(saveToNewPackage(*doc, elsewhere));
        EXPECT_FALSE(notifier.messages.empty());
        EXPECT_EQ(doc->file, package);
        EXPECT_EQ(whySaveIsRefused(*doc), why);
        EXPECT_TRUE(doc->hasUnsavedChanges());
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
        EXPECT_EQ(readFile(lockFile), lock);
        // Mended, the edit is saved there.
        doc->root()->childElement(doc->root()->childElementCount() - 1)->setName("Good");
        EXPECT_TRUE(saveToNewPackage(*doc, elsewhere));
        EXPECT_TRUE(holds(classesIn(elsewhere), "Good"));
        doc.reset();
        EXPECT_EQ(fs::exists(lockFile), heldElsewhere) << "the lock of the package left stayed taken";
    }
}

// Save Elsewhere onto a disk that fills: nothing of the new package stays at the place
// chosen (no empty folder, no lock naming this Vorn), and the project is where it was.
TEST(SaveGuard, ASaveElsewhereOntoAFullDiskLeavesNothingAtThePlaceChosen)
{
    for (const StoreKind& kind : everyStore) {
        SCOPED_TRACE(kind.saveType);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", kind.saveType);
        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        lockPackageForEditing(*doc, package);
        ASSERT_TRUE(loadProject(*doc, package));
        addChild(*doc, doc->root(), "Late", "class");
        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        {
            FullDisk full;
            EXPECT_FALSE(saveToNewPackage(*doc, elsewhere));
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere))) << "something was left at the place chosen";
        EXPECT_EQ(doc->file, package);
        EXPECT_TRUE(doc->hasUnsavedChanges());
        EXPECT_TRUE(saveProject(*doc));
        EXPECT_TRUE(holds(classesIn(package), "Late"));
        // The same when the package went while the project was open and the save asks
        // where to put it (an SQLite project's connection still reads its store).
        fs::remove_all(package);
        addChild(*doc, doc->root(), "Later", "class");
        ChooserReset reset;
        setSaveLocationChooser([&] { return elsewhere; });
        for (const char* answer : {"Save Elsewhere\u2026", "Make Package Again"}) {
            SCOPED_TRACE(answer);
            notifier.answers = {answer};
            {
                FullDisk full;
                EXPECT_FALSE(saveProject(*doc));
            }
            EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere))) << "something was left at the place chosen";
            EXPECT_FALSE(fs::exists(fs::symlink_status(package))) << "something was left at the package's place";
            EXPECT_EQ(doc->file, package);
            EXPECT_TRUE(doc->hasUnsavedChanges());
        }
        EXPECT_EQ(namesIn(dir.path), (std::vector<std::string>{}));
        // With room on the disk again, the package is made again with all of the project.
        notifier.answers = {"Make Package Again"};
        ASSERT_TRUE(saveProject(*doc));
        const auto names = classesIn(package);
        EXPECT_TRUE(holds(names, "Circle") && holds(names, "Late") && holds(names, "Later"));
        EXPECT_EQ(methodCodeIn(package), methodCode);
    }
}

// A new project's first save onto a full disk, made by the New Project command or by
// the first save of a project never saved: nothing is left at the place chosen, nor
// beside it, and the project is still one never saved.
TEST(SaveGuard, ANewProjectsFirstSaveOntoAFullDiskLeavesNothingAtThePlaceChosen)
{
    for (const StoreKind& kind : everyStore) {
        for (const bool command : {true, false}) {
            SCOPED_TRACE(std::string(kind.saveType) + (command ? ", New Project" : ", first save"));
            TempDir dir;
            const fs::path place = dir.path / "New.vornproject";
            AnsweringNotifier notifier;
            ChooserReset reset;
            setSaveLocationChooser([&] { return place; });
            auto doc = std::make_shared<Document>();
            doc->projectSaveType = kind.saveType;
            if (!command) setupNewAsDocument(*doc);
            {
                FullDisk full;
                EXPECT_FALSE(command ? createNewDocumentAt(*doc, place) : saveProject(*doc));
            }
            EXPECT_FALSE(notifier.messages.empty());
            EXPECT_EQ(namesIn(dir.path), (std::vector<std::string>{})) << "something was left at the place chosen";
            EXPECT_TRUE(doc->file.empty());
            EXPECT_EQ(SqliteStore::of(*doc), nullptr);
            addChild(*doc, doc->root(), "Later", "class");
            ASSERT_TRUE(saveProject(*doc));
            EXPECT_EQ(doc->file, place);
            EXPECT_EQ(classesIn(place), std::vector<std::string>{"Later"});
            EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"New.vornproject"});
        }
    }
}

// What makings cut short left in a folder (a whole folder being made, one cut short
// before its marker had its name, minutes ago), whatever package they were making, is
// taken away by the next opening for editing of a package there or the next making
// there; a making still going on (its marker locked), a folder made a moment ago that
// holds no marker yet, and everything at an opening that only reads, are left alone.
TEST(SaveGuard, WhatAMakingCutShortLeftBesideAPackageIsTakenAwayAndOneGoingOnIsNot)
{
    enum Sweep { OpeningThePlace, OpeningAnother, MakingThePlace, OpeningToRead };
    for (const Sweep sweep : {OpeningThePlace, OpeningAnother, MakingThePlace, OpeningToRead}) {
        SCOPED_TRACE(sweep);
        TempDir dir;
        const fs::path place = dir.path / "P.vornproject";
        const fs::path source = savedSmallTree(dir.path / "Source.vornproject", "xml");
        if (sweep == OpeningThePlace) savedSmallTree(place, "xml");
        const fs::path ended = dir.path / ".P.vornproject.making-0123456789ab";
        const fs::path endedOther = dir.path / ".Gone.vornproject.making-ba9876543210";
        const fs::path early = dir.path / ".P.vornproject.making-aaaabbbbcccc";
        const fs::path going = dir.path / ".P.vornproject.making-ddddeeeeffff";
        // Not a making's: a hidden folder of the user's that looks alike.
        const fs::path users = dir.path / ".notes.making-list";
        for (const fs::path& folder : {ended, endedOther, going}) {
            fs::create_directories(folder / "Contents");
            vorn_test::writeFile(folder / ".vornmaking", "");
        }
        const fs::path beginning = dir.path / ".P.vornproject.making-999988887777";
        fs::create_directories(early);
        fs::create_directories(beginning);
        fs::create_directories(users);
        vorn_test::writeFile(early / ".vornmaking.tmp", "");
        // Made ten minutes ago.
        const struct timespec then[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, early.c_str(), then, AT_SYMLINK_NOFOLLOW), 0);
        const int held = ::open((going / ".vornmaking").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        if (sweep != OpeningToRead) lockPackageForEditing(*doc, sweep == OpeningThePlace ? place : source);
        ASSERT_TRUE(loadProject(*doc, sweep == OpeningThePlace ? place : source));
        if (sweep == MakingThePlace) {
            ASSERT_TRUE(saveToNewPackage(*doc, place));
        }
        const bool swept = sweep != OpeningToRead;
        EXPECT_EQ(fs::exists(ended), !swept);
        EXPECT_EQ(fs::exists(endedOther), !swept);
        EXPECT_EQ(fs::exists(early), !swept);
        EXPECT_TRUE(fs::exists(beginning));
        EXPECT_TRUE(fs::exists(going / "Contents"));
        EXPECT_TRUE(fs::exists(users));
        ::close(held);
    }
}

// A file store's save keeps the extended attributes (access lists, a backup's marks) the
// store file had, as the SQLite store's own file keeps them.
TEST(SaveGuard, AFileStoresSaveKeepsTheStoresExtendedAttributes)
{
    for (const StoreKind& kind : fileStores) {
        if (std::string(kind.storeName) != kind.savedAs) continue;
        SCOPED_TRACE(kind.storeName);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", kind.saveType);
        const fs::path store = package / kind.storeName;
        if (::setxattr(store.c_str(), "user.backup", "kept", 4, 0) != 0) GTEST_SKIP() << "no user attributes here";
        AnsweringNotifier notifier;
        auto doc = opened(package);
        addChild(*doc, doc->root(), "Mine", "class");
        ASSERT_TRUE(saveProject(*doc));
        char value[16] = {};
        EXPECT_EQ(::getxattr(store.c_str(), "user.backup", value, sizeof value), 4);
        EXPECT_EQ(std::string(value), "kept");
        EXPECT_TRUE(holds(classesIn(package), "Mine"));
    }
}

// The item a file element of a project stands for, in the file store of its parent.
fs::path storedItem(const fs::path& package, const std::string& parentId, const char* name)
{
    return package / "fileStores" / parentId / "elements" / name;
}

// A file dropped from outside onto a new class of the project, as the element browser
// drops one: the save copies it into the package.
ElementPtr dropFile(Document& doc, const char* className, const fs::path& file)
{
    auto parent = addChild(doc, doc.root(), className, "class");
    auto item = openFileAsElement(file, parent, std::static_pointer_cast<Document>(doc.selfAsWeakRef().lock()));
    item->setActionOnSave("copyIn");
    parent->addChildElement(item, true);
    return item;
}

// Save Elsewhere takes the files of the project's file store along into the new
// package, whether or not their elements were opened, and leaves them in the package
// left: another Vorn may have that one open. A Save Elsewhere that fails leaves them
// where they were, and the project reads them there. Once saved elsewhere, the project
// reads and writes them in the new package.
TEST(SaveGuard, SaveElsewhereTakesTheFileStoreAlongAndLeavesThePackageLeftAsItWas)
{
    for (const char* store : {"xml", "database"}) {
        for (const bool classOpened : {false, true}) {
            SCOPED_TRACE(std::string(store) + (classOpened ? ", the item's class opened" : ", nothing opened"));
            TempDir dir;
            const fs::path package = dir.path / "F.vornproject";
            vorn_test::writeFile(dir.path / "notes.txt", "hello");
            std::string classId;
            {
                AnsweringNotifier notifier;
                auto doc = std::make_shared<Document>();
                doc->projectSaveType = store;
                ASSERT_TRUE(createNewDocumentAt(*doc, package));
                classId = dropFile(*doc, "Notes", dir.path / "notes.txt")->parentElement()->tag;
                ASSERT_TRUE(saveProject(*doc));
                ASSERT_TRUE(notifier.messages.empty()) << notifier.messages[0];
            }
            const fs::path item = storedItem(package, classId, "notes.txt");
            ASSERT_EQ(readFile(item), "hello");
            holdInAnotherVorn(package);
            AnsweringNotifier notifier;
            auto doc = std::make_shared<Document>();
            lockPackageForEditing(*doc, package);
            ASSERT_TRUE(loadProject(*doc, package));
            ASSERT_FALSE(whySaveIsRefused(*doc).empty());
            auto notes = doc->root()->elementByName("Notes");
            ASSERT_TRUE(notes);
            if (classOpened) {
                ASSERT_EQ(notes->childElementCount(), 1);
            }
            addChild(*doc, doc->root(), "Late", "class");
            const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
            {
                FullDisk full;
                EXPECT_FALSE(saveToNewPackage(*doc, elsewhere));
            }
            EXPECT_EQ(readFile(item), "hello") << "the item of the package left is gone";
            EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
            if (classOpened) {
                EXPECT_EQ(notes->childElement(0)->value()->data().toString(), "hello");
            }

            notifier.messages.clear();
            ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
            EXPECT_EQ(readFile(item), "hello") << "the item of the package left is gone";
            const fs::path copied = storedItem(elsewhere, classId, "notes.txt");
            EXPECT_EQ(readFile(copied), "hello");
            // Edited there, the item is written in the new package alone.
            ASSERT_EQ(notes->childElementCount(), 1);
            auto file = notes->childElement(0);
            EXPECT_EQ(file->value()->data().toString(), "hello");
            file->value()->setData(Variant("edited"));
            EXPECT_TRUE(saveProject(*doc));
            EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
            EXPECT_EQ(readFile(copied), "edited");
            EXPECT_EQ(readFile(item), "hello");
            doc.reset();
            auto again = opened(elsewhere);
            auto back = again->root()->elementByName("Notes");
            ASSERT_TRUE(back);
            ASSERT_EQ(back->childElementCount(), 1);
            EXPECT_EQ(back->childElement(0)->value()->data().toString(), "edited");
        }
    }
}

// A save into a new package that fails before the project is saved there (no folder
// can be made beside the place chosen, the store or the file store cannot be copied
// into it) says which step failed and takes the same way back as any later failure:
// nothing is left at the place or beside it, and the project is where it was, reading
// the items of its file store there, its changes unsaved. The next try saves it all.
TEST(SaveGuard, ASaveIntoANewPackageThatFailsBeforeSavingLeavesTheProjectWhereItWas)
{
    const struct {
        const char* store;
        bool folderMissing;  // the place chosen is in a folder that is not there
        const char* told;
        const char* ending;
    } cases[] = {
        {"xml", true, "no folder could be made in", ". Nothing was written."},
        {"database", true, "no folder could be made in", ". Nothing was written."},
        {"database", false, "its store could not be copied there",
         ". The project is still where it was; nothing was written."},
        {"xml", false, "its file store could not be copied there",
         ". The project is still where it was; nothing was written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.store) + ": " + c.told);
        TempDir dir;
        const fs::path package = dir.path / "F.vornproject";
        // Longer than the disk that fills takes.
        const std::string text = "a file item of the project, longer than a full disk takes";
        vorn_test::writeFile(dir.path / "notes.txt", text);
        {
            AnsweringNotifier notifier;
            auto doc = std::make_shared<Document>();
            doc->projectSaveType = c.store;
            ASSERT_TRUE(createNewDocumentAt(*doc, package));
            dropFile(*doc, "Notes", dir.path / "notes.txt");
            ASSERT_TRUE(saveProject(*doc));
        }
        fs::remove(dir.path / "notes.txt");
        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        lockPackageForEditing(*doc, package);
        ASSERT_TRUE(loadProject(*doc, package));
        auto notes = doc->root()->elementByName("Notes");
        ASSERT_TRUE(notes);
        ASSERT_EQ(notes->childElementCount(), 1);
        addChild(*doc, doc->root(), "Late", "class");
        const std::string lock = readFile(package / packageLockFileName);
        const fs::path place = c.folderMissing ? dir.path / "missing" / "E.vornproject" : dir.path / "E.vornproject";
        notifier.messages.clear();
        {
            std::optional<FullDisk> full;
            if (!c.folderMissing) full.emplace();
            EXPECT_FALSE(saveToNewPackage(*doc, place));
        }
        ASSERT_EQ(notifier.messages.size(), 1u);
        const std::string& told = notifier.messages[0];
        EXPECT_TRUE(told.starts_with("Could not save the project as \"" + place.string() + "\": " + c.told)) << told;
        EXPECT_TRUE(told.ends_with(c.ending)) << told;
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"F.vornproject"});
        EXPECT_EQ(doc->file, package);
        EXPECT_EQ(readFile(package / packageLockFileName), lock);
        EXPECT_TRUE(doc->hasUnsavedChanges());
        EXPECT_EQ(notes->childElement(0)->value()->data().toString(), text);

        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        ASSERT_TRUE(saveToNewPackage(*doc, elsewhere)) << notifier.messages.back();
        doc.reset();
        EXPECT_TRUE(holds(classesIn(elsewhere), "Late"));
        auto again = opened(elsewhere);
        auto back = again->root()->elementByName("Notes");
        ASSERT_TRUE(back);
        ASSERT_EQ(back->childElementCount(), 1);
        EXPECT_EQ(back->childElement(0)->value()->data().toString(), text);
    }
}

// A file element removed before the project was saved elsewhere and brought back by
// Undo after: its item is copied into the new package, and stays where it was in the
// package left.
TEST(SaveGuard, AFileElementBroughtBackAfterSaveElsewhereLeavesThePackageLeftAsItWas)
{
    for (const char* store : {"xml", "database"}) {
        SCOPED_TRACE(store);
        TempDir dir;
        const fs::path package = dir.path / "F.vornproject";
        vorn_test::writeFile(dir.path / "notes.txt", "hello");
        AnsweringNotifier notifier;
        {
            auto made = std::make_shared<Document>();
            made->projectSaveType = store;
            ASSERT_TRUE(createNewDocumentAt(*made, package));
            dropFile(*made, "Notes", dir.path / "notes.txt");
            ASSERT_TRUE(saveProject(*made));
        }
        auto doc = opened(package);
        auto notes = doc->root()->elementByName("Notes");
        ASSERT_TRUE(notes && notes->childElementCount() == 1);
        notes->removeChildElement(notes->childElement(0), true);
        ASSERT_TRUE(saveProject(*doc));
        const fs::path removed = package / "fileStores" / notes->tag / "removed" / "notes.txt";
        ASSERT_EQ(readFile(removed), "hello");
        const char* storeFile = std::string(store) == "xml" ? "database.xml" : "database.db";
        fs::permissions(package / storeFile, fs::perms::owner_read);
        ASSERT_FALSE(whySaveIsRefused(*doc).empty());
        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
        doc->invoke_Undo();
        ASSERT_EQ(notes->childElementCount(), 1);
        EXPECT_TRUE(saveProject(*doc));
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
        EXPECT_EQ(readFile(removed), "hello") << "the item was taken out of the package left";
        EXPECT_EQ(readFile(storedItem(elsewhere, notes->tag, "notes.txt")), "hello");
    }
}

// A package saved elsewhere inside its own file store takes along the store as it was,
// not the package being made in it.
TEST(SaveGuard, SaveElsewhereIntoTheProjectsOwnFileStoreTakesAlongOnlyWhatWasThere)
{
    TempDir dir;
    const fs::path package = dir.path / "F.vornproject";
    vorn_test::writeFile(dir.path / "notes.txt", "hello");
    AnsweringNotifier notifier;
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    ASSERT_TRUE(createNewDocumentAt(*doc, package));
    const std::string classId = dropFile(*doc, "Notes", dir.path / "notes.txt")->parentElement()->tag;
    ASSERT_TRUE(saveProject(*doc));
    const fs::path inside = package / "fileStores" / classId / "Inside.vornproject";
    ASSERT_TRUE(saveToNewPackage(*doc, inside)) << (notifier.messages.empty() ? "" : notifier.messages.back());
    EXPECT_EQ(namesIn(inside / "fileStores" / classId), (std::vector<std::string>{"attributes", "elements", "value"}));
    EXPECT_EQ(readFile(storedItem(inside, classId, "notes.txt")), "hello");
}

// The first save of a project never saved, with a file dropped into it: the package is
// made beside its place and put there whole; the project then reads and writes the file
// in the package at its place. A first save that fails leaves the file where the user
// dropped it from, to be copied in by the next.
TEST(SaveGuard, AFileDroppedIntoAProjectNeverSavedIsFoundInItsPackageAfterTheFirstSave)
{
    for (const char* store : {"xml", "database"}) {
        SCOPED_TRACE(store);
        TempDir dir;
        vorn_test::writeFile(dir.path / "notes.txt", "hello");
        const fs::path place = dir.path / "N.vornproject";
        AnsweringNotifier notifier;
        ChooserReset reset;
        setSaveLocationChooser([&] { return place; });
        auto doc = std::make_shared<Document>();
        doc->projectSaveType = store;
        setupNewAsDocument(*doc);
        auto file = dropFile(*doc, "Notes", dir.path / "notes.txt");
        {
            FullDisk full;
            EXPECT_FALSE(saveProject(*doc));
        }
        EXPECT_EQ(file->file.get(), dir.path / "notes.txt");
        EXPECT_EQ(file->actionOnSave(), "copyIn");
        notifier.messages.clear();
        ASSERT_TRUE(saveProject(*doc));
        const fs::path item = storedItem(place, file->parentElement()->tag, "notes.txt");
        EXPECT_EQ(readFile(item), "hello");
        EXPECT_EQ(file->file.get(), item);
        file->value()->setData(Variant("edited"));
        EXPECT_TRUE(saveProject(*doc));
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
        EXPECT_EQ(readFile(item), "edited");
        EXPECT_EQ(readFile(dir.path / "notes.txt"), "hello");
    }
}

// A project at whose place another program puts something once the save into the
// package being made for it is done, before that package is put in place.
struct ProjectRacedToItsPlace : Document {
    fs::path place;
    void unsavedChangesMayHaveChanged() override
    {
        if (place.empty() || !file.filename().string().starts_with("." + place.filename().string() + ".making-"))
            return;
        fs::create_directories(place);
        vorn_test::writeFile(place / "theirs.txt", "theirs");
    }
};

// Something put at the place chosen while the package was being made: nothing at the
// place is touched. A project of a file store stays where it was; an SQLite project,
// whose new store alone holds the save, goes on in the package made, whole, which the
// user is told by its path and which no later sweep takes away.
TEST(SaveGuard, SomethingPutAtThePlaceWhileThePackageIsMadeIsLeftAloneAndNothingIsLost)
{
    for (const char* store : {"xml", "database"}) {
        for (const bool firstSave : {false, true}) {
            SCOPED_TRACE(std::string(store) + (firstSave ? ", a new project's first save" : ", Save Elsewhere"));
            TempDir dir;
            const fs::path package = savedSmallTree(dir.path / "P.vornproject", store);
            const fs::path place = dir.path / "Elsewhere.vornproject";
            AnsweringNotifier notifier;
            auto doc = std::make_shared<ProjectRacedToItsPlace>();
            if (firstSave) {
                doc->projectSaveType = store;
                setupNewAsDocument(*doc);
            } else {
                holdInAnotherVorn(package);
                lockPackageForEditing(*doc, package);
                ASSERT_TRUE(loadProject(*doc, package));
            }
            addChild(*doc, doc->root(), "Late", "class");
            const fs::path packageStore = package / (std::string(store) == "xml" ? "database.xml" : "database.db");
            const std::string packageBefore = readFile(packageStore);
            doc->place = place;
            notifier.messages.clear();
            const bool saved = firstSave ? saveAsNewPackage(*doc, place) : saveToNewPackage(*doc, place);
            doc->place.clear();
            EXPECT_EQ(namesIn(place), std::vector<std::string>{"theirs.txt"});
            EXPECT_EQ(readFile(place / "theirs.txt"), "theirs");
            EXPECT_EQ(readFile(packageStore), packageBefore);
            ASSERT_EQ(notifier.messages.size(), 1u);
            const std::string& told = notifier.messages[0];
            EXPECT_TRUE(contains(told, place.string())) << told;
            EXPECT_TRUE(contains(told, "something else was put there meanwhile")) << told;
            if (std::string(store) == "xml") {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(contains(told, "still where it was")) << told;
                EXPECT_EQ(doc->file, firstSave ? fs::path() : package);
                EXPECT_TRUE(doc->hasUnsavedChanges());
                EXPECT_EQ(namesIn(dir.path), (std::vector<std::string>{"Elsewhere.vornproject", "P.vornproject"}));
                continue;
            }
            // The package made stays, holding the whole project, and the project goes on there.
            EXPECT_TRUE(saved);
            const fs::path made = doc->file;
            EXPECT_TRUE(made.filename().string().starts_with(".Elsewhere.vornproject.making-")) << made;
            EXPECT_TRUE(contains(told, "\"" + made.string() + "\"")) << told;
            EXPECT_FALSE(doc->hasUnsavedChanges());
            EXPECT_FALSE(fs::exists(made / ".vornmaking"));
            if (!firstSave) {
                ASSERT_TRUE(packageLockHolder(made));
                EXPECT_EQ(packageLockHolder(made)->process, ::getpid());
                EXPECT_EQ(packageLockHolder(package)->token, "theirs");
            }
            removeLeftoverPackagesBeingMade(place);
            addChild(*doc, doc->root(), "Later", "class");
            EXPECT_TRUE(saveProject(*doc));
            doc.reset();
            const auto names = classesIn(made);
            EXPECT_TRUE(holds(names, "Late") && holds(names, "Later")) << names.size();
            if (!firstSave) {
                EXPECT_EQ(methodCodeIn(made), methodCode);
            }
            EXPECT_EQ(readFile(packageStore), packageBefore);
        }
    }
}

// The folder in which a package is being made, as the save into it sees it.
struct ProjectNotingWhereItIsMade : Document {
    fs::path madeIn;
    void unsavedChangesMayHaveChanged() override
    {
        if (file.filename().string().starts_with(".")) madeIn = file;
    }
};

// A package whose name is as long as a name may be (in letters of three bytes each) is
// made beside its place like any other, and what a making of it cut short left is swept.
TEST(SaveGuard, APackageWithTheLongestNameAllowedIsMadeAndItsLeftoversSwept)
{
    std::string name;
    for (int i = 0; i < 81; ++i) name += "\u8a9e";
    name += ".vornproject";
    ASSERT_EQ(name.size(), 255u);
    for (const StoreKind& kind : everyStore) {
        SCOPED_TRACE(kind.saveType);
        TempDir dir;
        const fs::path place = dir.path / name;
        AnsweringNotifier notifier;
        auto doc = std::make_shared<ProjectNotingWhereItIsMade>();
        doc->projectSaveType = kind.saveType;
        ASSERT_TRUE(createNewDocumentAt(*doc, place)) << (notifier.messages.empty() ? "" : notifier.messages[0]);
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{name});
        EXPECT_TRUE(fs::is_regular_file(place / kind.storeName));
        // A making of the same name cut short, its marker held by no one.
        ASSERT_FALSE(doc->madeIn.empty());
        fs::create_directories(doc->madeIn / "Contents");
        vorn_test::writeFile(doc->madeIn / ".vornmaking", "");
        removeLeftoverPackagesBeingMade(place);
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{name});
    }
}

// An SQLite project whose store holds damage no read has met yet (a row of a method
// not opened holds a number), saved in a new package: Save Elsewhere of a project held
// by another Vorn, and the saves that ask where to put a project whose package or
// store went. The damage is found in the store the project has and named there, and
// the project is saved at once without what could not be read, as when the damage was
// known: never a save that fails on a copy, nor one that can never succeed.
TEST(SaveGuard, ASaveIntoANewPackageFindsDamageNotMetYetInTheStoreItLeaves)
{
    const struct {
        const char* name;
        const char* answer;  // empty: Save Elsewhere of a project held by another Vorn
        bool storeOnly;      // the store went, not its package
    } cases[] = {
        {"held by another Vorn", "", false},
        {"package gone, made again", "Make Package Again", false},
        {"package gone, saved elsewhere", "Save Elsewhere\u2026", false},
        {"store gone, saved elsewhere", "Save Elsewhere\u2026", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        {
            SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
            db.exec("insert into " + ProjectDatabase::quotedTableName("__0") +
                    " (id, type, style, dataType, data) values ('stray', 'attribute', '', '', 42)");
        }
        const bool held = std::string(c.answer).empty();
        if (held)
            holdInAnotherVorn(package);
        AnsweringNotifier notifier;
        ChooserReset reset;
        const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
        setSaveLocationChooser([&] { return elsewhere; });
        auto doc = std::make_shared<Document>();
        lockPackageForEditing(*doc, package);
        ASSERT_TRUE(loadProject(*doc, package));
        ASSERT_TRUE(notifier.messages.empty()) << notifier.messages[0];
        addChild(*doc, doc->root(), "Late", "class");
        if (!held) {
            if (c.storeOnly)
                fs::remove(package / "database.db");
            else
                fs::remove_all(package);
            notifier.answers = {c.answer};
        }
        const fs::path place = std::string(c.answer) == "Make Package Again" ? package : elsewhere;
        ASSERT_TRUE(held ? saveToNewPackage(*doc, elsewhere) : saveProject(*doc));
        EXPECT_EQ(doc->file, place);
        ASSERT_FALSE(notifier.messages.empty());
        EXPECT_TRUE(contains(notifier.messages[0], "\"" + (package / "database.db").string() + "\" is damaged"))
            << notifier.messages[0];
        for (const std::string& told : notifier.messages) EXPECT_FALSE(contains(told, ".making-")) << told;
        doc.reset();
        const auto names = classesIn(place);
        EXPECT_TRUE(holds(names, "Late") && holds(names, "Circle"));
        EXPECT_EQ(methodCodeIn(place), methodCode);
    }
}

// A package another Vorn holds may be in the middle of a save there: opened read-only
// here, the files its save is writing are left alone (a package nobody holds has the
// leftovers of a save cut short taken away when it opens).
TEST(SaveGuard, OpeningAPackageAnotherVornHoldsLeavesTheFilesItsSaveIsWriting)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held by another Vorn" : "held by no one");
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
        if (held)
            holdInAnotherVorn(package);
        const std::vector<fs::path> beingWritten = {package / ".database.xml.a1B2c3.tmp",
                                                    package / "Contents" / ".PkgInfo.d4E5f6.tmp"};
        for (const fs::path& file : beingWritten) vorn_test::writeFile(file, "half");
        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        lockPackageForEditing(*doc, package);
        ASSERT_TRUE(loadProject(*doc, package));
        EXPECT_EQ(whySaveIsRefused(*doc).empty(), !held);
        for (const fs::path& file : beingWritten) EXPECT_EQ(fs::exists(file), held) << file;
    }
}

// A page of the store a project was saved elsewhere into, overwritten while it is open,
// is told of that store, the one the project has, as another program's write: nothing
// more is read from it, and nothing is written in the package it left.
TEST(SaveGuard, AWriteMetAfterSaveElsewhereIsToldOfTheStoreTheProjectHas)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    holdInAnotherVorn(package);
    AnsweringNotifier notifier;
    auto doc = std::make_shared<Document>();
    lockPackageForEditing(*doc, package);
    ASSERT_TRUE(loadProject(*doc, package));
    const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
    ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
    const std::vector<std::string> left = namesIn(package);
    // Once the record of the new store's pages is taken (a write before it, which leaves
    // the header and first page as they were, would read as a touch).
    ASSERT_TRUE(SqliteStore::of(*doc)->database().awaitPageRecord());
    // The page of the method's table overwritten, as a failing disk would.
    const fs::path store = elsewhere / "database.db";
    int page = 0;
    int pageSize = 0;
    {
        SQLite::Database db(store.string(), SQLite::OPEN_READONLY);
        page = db.execAndGet("select rootpage from sqlite_master where name = 'E___0'").getInt();
        pageSize = db.execAndGet("PRAGMA page_size").getInt();
    }
    {
        std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        const std::string garbage(static_cast<std::size_t>(pageSize), '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    notifier.messages.clear();
    doc->loadAllDescendants();
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_TRUE(contains(notifier.messages[0], "\"" + store.string() + "\" was written by another program"))
        << notifier.messages[0];
    EXPECT_FALSE(fs::exists(store.string() + ".damaged"));
    EXPECT_EQ(namesIn(package), left);
}

// Damage no check of the file finds (a value whose text does not read), met by a lazy
// read after Save Elsewhere, is told of the store the project has then, never of the
// package it left, which stays as it was.
TEST(SaveGuard, DamageMetLazilyAfterSaveElsewhereIsToldOfTheStoreTheProjectHas)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    {
        SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
        db.exec("update " + ProjectDatabase::quotedTableName("__0") +
                " set style = 'coded', data = 'array{[3 ab' where cast(id as text) = 'code'");
        ASSERT_EQ(db.getChanges(), 1);
    }
    holdInAnotherVorn(package);
    AnsweringNotifier notifier;
    auto doc = std::make_shared<Document>();
    lockPackageForEditing(*doc, package);
    ASSERT_TRUE(loadProject(*doc, package));
    const fs::path elsewhere = dir.path / "Elsewhere.vornproject";
    ASSERT_TRUE(saveToNewPackage(*doc, elsewhere));
    const std::vector<std::string> left = namesIn(package);
    notifier.messages.clear();
    doc->loadAllDescendants();
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_TRUE(contains(notifier.messages[0], "\"code\" of the element \"__0\""))
        << notifier.messages[0];
    EXPECT_TRUE(contains(notifier.messages[0], "\"" + (elsewhere / "database.db").string() + "\" is damaged"))
        << notifier.messages[0];
    EXPECT_FALSE(contains(notifier.messages[0], package.string())) << notifier.messages[0];
    EXPECT_EQ(namesIn(package), left);
}

TEST(SaveGuard, ClosingASQLiteProjectLeavesOnlyTheStoreFile)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
    {
        auto doc = opened(package);
        addChild(*doc, doc->root(), "Late", "class");
        EXPECT_TRUE(saveProject(*doc));
    }
    EXPECT_TRUE(fs::exists(package / "database.db"));
    EXPECT_FALSE(fs::exists(package / "database.db-wal"));
    EXPECT_FALSE(fs::exists(package / "database.db-shm"));
    EXPECT_TRUE(holds(classesIn(package), "Late"));
}
} }  // namespace
