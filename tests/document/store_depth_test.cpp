// Trees as deep as the stores hold, walked on a small stack, and one level deeper,
// which every reader refuses the same way.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "foundation/binary_stream.h"
#include "model/element_tables.h"
#include "model/store_nesting.h"
#include "store_test_support.h"
#include "tests/foundation/small_stack.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;
using vorn_test::onSmallStack;

// Builds chains of folders exactly at, above and below maxStoreNesting and checks what loading,
// walking, editing, cloning and saving do with them in four store formats. A chain is made in
// memory, saved through savedChain, then reopened into a fresh Document, so the checks read what
// the package holds. Since the writers refuse a chain that is too deep, the tests for over-deep
// input change the closed store behind the model's back, by text splicing or SQL. Level counts
// follow first children only, so a sibling added later does not change them.
struct Store {
    const char* type;
    const char* file;
};
// The type goes into projectSaveType and also names the package folder; the file is the one inside
// the package that addElementBelow edits.
const Store kStores[] = {{"xml", "database.xml"},
                         {"VornBinaryFormat", "database.vbf"},
                         {"vornDocumentFormat", "database.vdf"},
                         {"database", "database.db"}};

// A project whose root stands over a chain of folders: levels elements in all, the
// root at level 1, each named after its level.
std::shared_ptr<Document> chainProject(int levels)
{
    auto doc = std::make_shared<Document>();
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    auto root = doc->newElement();
    doc->addChildElement(root, false);
    root->setAttributeValue("name", Variant("Project"));
    root->setAttributeValue("type", Variant("Project"));
    ElementPtr parent = root;
    // Starts at 2 because the root already is level 1: chainProject(3) gives Project, F2 and F3,
    // while 1 gives the root alone.
    for (int level = 2; level <= levels; ++level) parent = addChild(*doc, parent, "F" + std::to_string(level), "folder");
    return doc;
}

// The element at the level along the first children (the root is level 1).
ElementPtr atLevel(Document& doc, int level)
{
    ElementPtr e = doc.root();
    // The result is null when the chain ends before the level, so callers that dereference it
    // first make sure the chain is long enough.
    for (int l = 1; e && l < level; ++l) e = e->childElementCount() ? e->childElement(0) : nullptr;
    return e;
}

// How many levels stand along the first children, the top counted; reading an
// SQLite store's rows as it goes down.
int levelsOf(ElementPtr e)
{
    int levels = 0;
    // A null start counts as 0 levels. The count is asked before childElement(0), so a leaf ends
    // the walk.
    for (; e; e = e->childElementCount() ? e->childElement(0) : nullptr) ++levels;
    return levels;
}

std::filesystem::path savedChain(const std::filesystem::path& package, const char* type, int levels)
{
    auto doc = chainProject(levels);
    std::filesystem::create_directories(package);
    doc->file = package;
    doc->projectSaveType = type;
    // A non-fatal check, since a fatal one cannot be used in a function that returns a value; the
    // path comes back even when the save failed.
    EXPECT_TRUE(saveProject(*doc)) << type;
    return package;
}

std::string fileText(const std::filesystem::path& file)
{
    // Binary mode keeps each byte as stored, which the length fields of the VornBinaryFormat store
    // need.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const std::filesystem::path& file, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the store is opened again.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Puts one element more, "extra", under the element of id deepest in the store.
void addElementBelow(const std::filesystem::path& package, const Store& store, const std::string& deepest)
{
    const auto file = package / store.file;
    const std::string type = store.type;
    if (type == "database") {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        // An element has a table of its own, and its parent's table holds a row pointing to it.
        // Both are made here: the empty table for extra, then the elementRef row in the deepest
        // element's table.
        db.exec("create table " + ProjectDatabase::quotedTableName("extra") +
                " (id String , type String , style String, dataType String, data Blob)");
        db.exec("insert into " + ProjectDatabase::quotedTableName(deepest) +
                " (id, type, style, dataType, data) values ('extra', 'elementRef', '', '', '')");
        return;
    }
    std::string text = fileText(file);
    // For the text stores, record is the opening of the deepest element as written, and extra is
    // spliced in straight after it, which makes it a child.
    std::string record, extra;
    if (type == "xml") {
        record = "<e id=\"" + deepest + "\">";
        extra = "<e id=\"extra\" />";
    } else if (type == "vornDocumentFormat") {
        // The number is the byte length of the id: for the id ab12 the search text is e{[4 ab12].
        record = "e{[" + std::to_string(deepest.size()) + " " + deepest + "]";
        extra = ",e{[5 extra]}";
    } else {
        record = "e";
        // The same length prefix in binary, as a 64-bit little-endian number; the 5 below is the
        // length of "extra".
        vorn::appendUInt64LE(record, deepest.size());
        record += deepest;
        extra = "e";
        vorn::appendUInt64LE(extra, 5);
        extra += "extra/";
    }
    const auto at = text.find(record);
    // A failure here leaves only this helper, with the file unchanged; the calling test goes on.
    ASSERT_NE(at, std::string::npos) << type;
    text.insert(at + record.size(), extra);
    writeText(file, text);
}

TEST(StoreDepth, TheDeepestTreeEveryStoreHoldsIsOpenedExpandedEditedSavedAndCopiedOnASmallStack)
{
    // Declared outside the loop, so the check at the end covers the messages of all four stores.
    RecordingNotifier notifier;
    TempDir dir;
    for (const Store& store : kStores) {
        SCOPED_TRACE(store.type);
        const auto package = dir.path / (std::string(store.type) + ".vornproject");
        // Saving, loading and releasing the trees all happen inside the lambda, so they too run on
        // the small stack. A fatal assertion leaves only the lambda, and the loop moves on to the
        // next store.
        onSmallStack([&] {
            savedChain(package, store.type, maxStoreNesting);
            {
                auto doc = std::make_shared<Document>();
                ASSERT_TRUE(loadProject(*doc, package));
                // Expanded level by level, as the browser opens rows.
                for (ElementPtr e = doc->root(); e; e = e->childElementCount() ? e->childElement(0) : nullptr)
                    e->InheritanceRefresh(false);
                // Fatal, because the next lines dereference atLevel's result without a null check.
                ASSERT_EQ(levelsOf(doc->root()), maxStoreNesting);
                atLevel(*doc, maxStoreNesting)->setAttributeValue("name", Variant("Deepest"));
                // Hung under the level above the deepest, the new class stands at maxStoreNesting
                // itself, so the save must still accept it.
                addChild(*doc, atLevel(*doc, maxStoreNesting - 1), "Deep", "class");
                EXPECT_TRUE(saveProject(*doc));
                auto copy = doc->root()->cloneObject(true, doc).as<Element>();
                ASSERT_TRUE(copy);
                EXPECT_EQ(levelsOf(copy), maxStoreNesting);
            }
            auto again = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*again, package));
            EXPECT_EQ(levelsOf(again->root()), maxStoreNesting);
            EXPECT_EQ(atLevel(*again, maxStoreNesting)->name(), "Deepest");
            auto above = atLevel(*again, maxStoreNesting - 1);
            // The folder chain stays child 0 and the added class comes second; the count must hold
            // before child 1 is read.
            ASSERT_EQ(above->childElementCount(), 2);
            EXPECT_EQ(above->childElement(1)->name(), "Deep");
        });
    }
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

TEST(StoreDepth, AnElementOneLevelBelowTheDeepestIsDamageThatEveryReaderNamesAlike)
{
    TempDir dir;
    for (const Store& store : kStores) {
        SCOPED_TRACE(store.type);
        RecordingNotifier notifier;
        const auto package = savedChain(dir.path / (std::string(store.type) + ".vornproject"), store.type,
                                        maxStoreNesting);
        std::string deepest;
        {
            auto doc = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*doc, package));
            // The tag is kept rather than the name, because the stores key their records by id.
            // The block then lets go of the document before the store is edited.
            deepest = atLevel(*doc, maxStoreNesting)->tag;
        }
        addElementBelow(package, store, deepest);
        // Leaves only what the coming load reports to be counted.
        notifier.messages.clear();
        onSmallStack([&] {
            auto doc = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*doc, package));
            // The load succeeds with extra cut off. The walk comes before the message check
            // because an SQLite store reads its rows on the way down.
            EXPECT_EQ(levelsOf(doc->root()), maxStoreNesting);
        });
        ASSERT_EQ(notifier.messages.size(), 1u);
        // The problem names the last element allowed, not the extra one below it.
        EXPECT_TRUE(contains(notifier.messages[0], storeNestingProblem(deepest))) << notifier.messages[0];
    }
}

// Folders nested ten times deeper than every store holds open cut at the deepest
// level, said once, read no deeper, on a small stack. (SQLite itself takes a time
// that grows with the square of the tables to make many more.)
TEST(StoreDepth, AnSQLiteStoreOf2000NestedFoldersOpensToTheDeepestLevelOnASmallStack)
{
    TempDir dir;
    RecordingNotifier notifier;
    const auto package = savedChain(dir.path / "Deep.vornproject", "database", maxStoreNesting);
    std::string deepest;
    {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        deepest = atLevel(*doc, maxStoreNesting)->tag;
    }
    {
        SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
        // One transaction covers all the added tables and rows; without the commit they would be
        // rolled back when it goes out of scope.
        SQLite::Transaction transaction(db);
        std::string parent = deepest;
        // Each round creates the table of the new level, links it from its parent's table, then
        // becomes the parent, so the chain continues below the saved deepest folder.
        for (int level = maxStoreNesting + 1; level <= 2000; ++level) {
            const std::string id = "deep" + std::to_string(level);
            db.exec("create table " + ProjectDatabase::quotedTableName(id) +
                    " (id String , type String , style String, dataType String, data Blob)");
            db.exec("insert into " + ProjectDatabase::quotedTableName(parent) +
                    " (id, type, style, dataType, data) values ('" + id + "', 'elementRef', '', '', '')");
            parent = id;
        }
        transaction.commit();
    }
    notifier.messages.clear();
    onSmallStack([&] {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        EXPECT_EQ(levelsOf(doc->root()), maxStoreNesting);
    });
    // A single message, however many levels lie below the cut.
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_TRUE(contains(notifier.messages[0], storeNestingProblem(deepest))) << notifier.messages[0];
}

TEST(StoreDepth, EveryWriterRefusesATreeDeeperThanEveryReaderOpensAndKeepsTheLastSave)
{
    TempDir dir;
    for (const Store& store : kStores) {
        SCOPED_TRACE(store.type);
        RecordingNotifier notifier;
        // The two-level save is the one that must survive the refused save.
        const auto package = savedChain(dir.path / (std::string(store.type) + ".vornproject"), store.type, 2);
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        ElementPtr parent = atLevel(*doc, 2);
        // Grows the tree in memory to one level too many: with a limit of 5 it would add F3 to F6.
        for (int level = 3; level <= maxStoreNesting + 1; ++level)
            parent = addChild(*doc, parent, "F" + std::to_string(level), "folder");
        const std::string deepest = atLevel(*doc, maxStoreNesting)->tag;
        notifier.messages.clear();
        EXPECT_FALSE(saveProject(*doc));
        ASSERT_FALSE(notifier.messages.empty());
        // Names the element at the limit, as the readers do, although the tree goes one level
        // further. Only the last message is looked at, so others may come before it.
        EXPECT_TRUE(contains(notifier.messages.back(), storeNestingProblem(deepest))) << notifier.messages.back();
        // Reads the package afresh: two levels show that the refused save left the earlier one in
        // place.
        EXPECT_EQ(levelsOf(opened(package)->root()), 2);
    }
}

}  // namespace VORN_UNITY_ID
}  // namespace
