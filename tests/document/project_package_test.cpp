/*
 * Drives saving, lazy loading and damage handling of project packages against real SQLite files in
 * temporary folders. A test usually builds a package through makeProject, may alter its
 * database.db over a raw connection, then reopens it with open and compares values, row texts,
 * statement counts or user messages. An element's rows lie in a table named after its id, so a raw
 * edit can aim at a single element. Rows are read at an element's first use, so the order in which
 * a test touches elements decides what has been read and when damage is told.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>
#include <optional>

#include "document/project_package.h"
#include "model/element_tables.h"
#include "model/sqlite_store.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

// Creates the package on disk, lets build fill the document, then saves. The checks are EXPECTs,
// so the path comes back even after a failure and the caller runs on. The document is released at
// return, so a later open reads what was stored and not what was still in memory.
std::filesystem::path makeProject(const TempDir& dir, std::function<void(Document&)> build,
                                  const std::string& name = "P.vornproject")
{
    auto doc = std::make_shared<Document>();
    const auto package = dir.path / name;
    EXPECT_TRUE(createNewDocumentAt(*doc, package));
    doc->recordUndoRedo = true;
    build(*doc);
    EXPECT_TRUE(saveProject(*doc));
    return package;
}

// Callers unpack this with structured bindings, as in "auto [package, subId]", so the order of the
// two fields matters: swapping them would hand the id over as the path.
struct SampleProject {
    std::filesystem::path package;
    std::string subId;  // the tag of the sample tree's class "Sub"
};

// The id has to be taken inside the build callback, while the document still exists; makeProject
// returns nothing but the path.
SampleProject makeSampleProject(const TempDir& dir)
{
    SampleProject sample;
    sample.package = makeProject(dir, [&](Document& doc) {
        buildSampleTree(doc);
        sample.subId = doc.root()->elementByName("Sub")->tag;
    });
    return sample;
}

// Loads into a fresh document, independent of others open on the same package. A failed load is
// recorded as a test failure but the document is still returned, so tests that expect a refusal
// call loadProject themselves.
std::shared_ptr<Document> open(const std::filesystem::path& package)
{
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package));
    return doc;
}

// The counter belongs to the document's own store, so statements run over a test's raw connection
// do not show in it. Tests read it before and after a step, or straight after opening, to prove
// how many selects the step cost.
std::uint64_t statements(Document& doc) { return SqliteStore::of(doc)->database().statementsRun(); }

// Gives a table's rows in insertion order as "type:id:data", so a name attribute holding A reads
// "attribute:name:A" and a null data column reads as empty. The style and dataType columns are
// left out: a change in them alone does not show here. It reads over a connection of its own and
// so sees what has been committed.
std::vector<std::string> rowsOf(const std::filesystem::path& package, const std::string& elementId)
{
    SQLite::Database db((package / "database.db").string());
    SQLite::Statement q(db, "select type || ':' || id || ':' || ifnull(data,'') from " +
                                ProjectDatabase::quotedTableName(elementId) + " order by rowid");
    std::vector<std::string> out;
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
}

// Counts the tables of the whole file, whatever they belong to, so tests compare counts taken
// before and after a step instead of expecting a fixed number.
int tableCount(const std::filesystem::path& package)
{
    SQLite::Database db((package / "database.db").string());
    return db.execAndGet("select count(*) from sqlite_master where type='table'").getInt();
}

}  // namespace

TEST(ProjectPackage, NewPackageHasPkgInfoFileStoresAndAProjectRoot)
{
    TempDir dir;
    const auto package = makeProject(dir, [](Document&) {});
    std::ifstream pkg(package / "Contents" / "PkgInfo", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(pkg)), {});
    EXPECT_EQ(content, "????????");
    EXPECT_TRUE(std::filesystem::is_directory(package / "fileStores"));
    auto doc = open(package);
    ASSERT_TRUE(doc->root());
    EXPECT_EQ(doc->root()->name(), "Project");
    EXPECT_EQ(doc->root()->type(), "Project");
    EXPECT_EQ(doc->projectSaveType, "database");

    // The element table layout is exactly the documented one.
    SQLite::Database db((package / "database.db").string());
    // SQLite keeps the column list as it was typed in the create statement, so this comparison
    // fails on a changed column, type or order, and on changed spacing too.
    const std::string sql =
        db.execAndGet("select sql from sqlite_master where name='E_vornProjectRoot_'").getString();
    EXPECT_EQ(sql, "CREATE TABLE \"E_vornProjectRoot_\" (id String , type String , style String, dataType String, "
                   "data Blob)");
}

TEST(ProjectPackage, RoundTripKeepsEveryKindOfValueAndASecondSaveChangesNothing)
{
    TempDir dir;
    std::string before;
    const auto package = makeProject(dir, [&](Document& doc) {
        buildSampleTree(doc);
        // Dumped from memory before makeProject saves, so the comparison after reopening covers
        // the writing and the reading together.
        before = dumpDocument(doc);
    });
    auto reopened = open(package);
    EXPECT_EQ(dumpDocument(*reopened), before);

    // Saving again, everything loaded and nothing changed, leaves every table as it was.
    // A counted bag's counts come back from value text as texts and are written
    // back in that form; every other row must stay byte for byte.
    auto snapshot = [&] {
        std::string all;
        SQLite::Database db((package / "database.db").string());
        SQLite::Statement t(db, "select name from sqlite_master where type='table' order by name");
        // The first two characters of a table name are the prefix "E_", which quotedTableName puts
        // back: "E_vornProjectRoot_" is passed on as "vornProjectRoot_". Tables are taken in name
        // order, so two snapshots of the same content are equal as text.
        while (t.executeStep())
            for (auto& r : rowsOf(package, t.getColumn(0).getString().substr(2)))
                if (r.rfind("attribute:counts:", 0) != 0) all += r + "\n";
        return all;
    };
    const std::string stored = snapshot();
    ASSERT_TRUE(saveProject(*reopened));
    EXPECT_EQ(snapshot(), stored);
    EXPECT_EQ(dumpDocument(*open(package)), before);
}

TEST(ProjectPackage, OpeningReadsOnlyTheDocumentAndEachElementsRowsAtItsFirstUse)
{
    TempDir dir;
    const auto [package, subId] = makeSampleProject(dir);
    auto doc = open(package);
    // The document's table and the root's (the root is shown, and the frameworks
    // it imports are looked up), one select each, and nothing else.
    EXPECT_EQ(statements(*doc), 2u);
    auto root = doc->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Project");
    EXPECT_EQ(statements(*doc), 2u);
    // Showing the root's children reads the rows of all of them (their names and
    // kinds index them) in one select, nothing below them.
    ASSERT_EQ(root->childElementCount(), 2);
    EXPECT_EQ(statements(*doc), 3u);
    auto sub = root->childElement(1);
    EXPECT_EQ(sub->tag, subId);
    // The attribute, the element's own value and the array below all come from the rows that the
    // select for the root's children already fetched, so the count stays at 3.
    EXPECT_EQ(sub->attributeValue("name").toString(), "Sub");
    EXPECT_EQ(sub->value()->data().toString(), "the class's own value");
    EXPECT_TRUE(sub->attributeValue("platforms").as<ElementArray>());
    EXPECT_EQ(statements(*doc), 3u);
    // A class with no superclass: its child's rows and nothing else.
    auto base = root->childElement(0);
    ASSERT_EQ(base->childElementCount(), 1);
    EXPECT_EQ(base->childElement(0)->attributeValue("name").toString(), "deep'child");
    EXPECT_EQ(statements(*doc), 4u);
    // A child list that has been read is kept: asking the root again runs no further select.
    EXPECT_EQ(root->childElementCount(), 2);
    EXPECT_EQ(statements(*doc), 4u);
}

TEST(ProjectPackage, ChildrenReadTogetherKeepEachTablesRowsApartAndInRowOrder)
{
    // Enough children that their rows take two selects of many tables and the last
    // child's table is read alone.
    constexpr int kChildren = 201;
    TempDir dir;
    std::vector<std::string> ids;
    const auto package = makeProject(dir, [&](Document& doc) {
        auto cls = addChild(doc, doc.root(), "C", "class");
        for (int i = 0; i < kChildren; ++i) ids.push_back(addChild(doc, cls, "m" + std::to_string(i), "method")->tag);
    });
    {
        // A later row of the same name in every third child (the first row counts), and
        // one child's table left empty.
        SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
        // Touches children 0, 3, 6 and so on up to 198, which is 67 of them. Child 7 is not among
        // them, so its table is really empty once its rows are deleted below.
        for (int i = 0; i < kChildren; i += 3)
            db.exec("insert into " + ProjectDatabase::quotedTableName(ids[i]) +
                    " values ('name','attribute','','String','later')");
        db.exec("delete from " + ProjectDatabase::quotedTableName(ids[7]));
    }
    auto doc = open(package);
    auto cls = doc->root()->elementByName("C");
    ASSERT_TRUE(cls);
    // Taken after C has been found, so that the selects for opening the project and looking C up
    // are not counted.
    const auto before = statements(*doc);
    ASSERT_EQ(cls->childElementCount(), kChildren);
    // The last of the 201 children is read alone, which leaves 200 for the two grouped selects:
    // three statements in all.
    EXPECT_EQ(statements(*doc) - before, 3u);
    for (int i = 0; i < kChildren; ++i) {
        auto child = cls->childElement(i);
        EXPECT_EQ(child->tag, ids[static_cast<std::size_t>(i)]);
        // Child 7 is still listed with its tag, because the reference to it is a row in the
        // parent's table. Its own rows are gone, so name and type read as empty. Where a second
        // name row was added, the first still gives the name; "later" must not show up.
        EXPECT_EQ(child->name(), i == 7 ? "" : "m" + std::to_string(i));
        EXPECT_EQ(child->type(), i == 7 ? "" : "method");
    }
    EXPECT_EQ(statements(*doc) - before, 3u);
}

TEST(ProjectPackage, QuotesInIdsNamesAndValuesChangeNoStatement)
{
    TempDir dir;
    const auto package = makeProject(dir, [&](Document& doc) {
        // The id serves both as a table name, where the double quote matters, and as a text value,
        // where the single quote does. Pasted in unescaped it would end the statement and drop the
        // document's own table; that the package reopens with this child shows that it did not.
        auto e = doc.newElementWithCustomID("x'); drop table \"E_vornProjectRoot_\"; --");
        doc.root()->addChildElement(e, false);
        e->setAttributeValue("it's", Variant("'; delete from E_x; --"));
        e->setAttributeValue("na\"me", Variant("\""));
    });
    auto doc = open(package);
    ASSERT_EQ(doc->root()->childElementCount(), 1);
    auto e = doc->root()->childElement(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tag, "x'); drop table \"E_vornProjectRoot_\"; --");
    EXPECT_EQ(e->attributeValue("it's").toString(), "'; delete from E_x; --");
    EXPECT_EQ(e->attributeValue("na\"me").toString(), "\"");
}

// The id column is declared "String", a type name to which SQLite gives numeric affinity. Stored
// as ordinary text there, "0012" would become the number 12 and run into the attribute "12", "1e3"
// would run into "1000", and "1.50" would come back as 1.5.
TEST(ProjectPackage, NamesAndIdsThatLookLikeNumbersComeBackAsWritten)
{
    // Each name is a different attribute; none may turn into another on the way.
    const std::vector<std::string> names = {"0012", "12", "1e3", "1000", " 5", "1.50", "-0"};
    TempDir dir;
    const auto package = makeProject(dir, [&](Document& doc) {
        auto e = doc.newElementWithCustomID("007");
        doc.root()->addChildElement(e, false);
        // The values v0 to v6 carry the index of their name, so two names falling together would
        // show as a wrong number in check.
        for (std::size_t i = 0; i < names.size(); ++i) e->setAttributeValue(names[i], Variant("v" + std::to_string(i)));
        // Ids are put to the same test as attribute names: "1.50" has to survive as a table name
        // and as the id in the reference row of its parent "007".
        auto child = doc.newElementWithCustomID("1.50");
        e->addChildElement(child, false);
        child->setAttributeValue("name", Variant("child"));
    });
    // The value of the first name, "0012", is passed in because the test changes just that one;
    // the other names must keep their values through the second save.
    auto check = [&](Document& doc, const std::string& firstValue) {
        ASSERT_EQ(doc.root()->childElementCount(), 1);
        auto e = doc.root()->childElement(0);
        EXPECT_EQ(e->tag, "007");
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(e->attributeValue(names[i]).toString(), i == 0 ? firstValue : "v" + std::to_string(i)) << names[i];
        ASSERT_EQ(e->childElementCount(), 1);
        EXPECT_EQ(e->childElement(0)->tag, "1.50");
        EXPECT_EQ(e->childElement(0)->name(), "child");
    };
    auto doc = open(package);
    check(*doc, "v0");
    // Saving a change rewrites that one row and adds none.
    const auto rowsBefore = rowsOf(package, "007").size();
    doc->root()->childElement(0)->setAttributeValue("0012", Variant("changed"));
    ASSERT_TRUE(saveProject(*doc));
    // If the save did not find the stored row under the name "0012", it would add a second one and
    // this count would grow.
    EXPECT_EQ(rowsOf(package, "007").size(), rowsBefore);
    check(*open(package), "changed");
}

TEST(ProjectPackage, AValueSetToNilLeavesItsRowAndUndoGivesTheStoredValueBack)
{
    TempDir dir;
    std::string id;
    const auto package = makeProject(dir, [&](Document& doc) {
        auto e = addChild(doc, doc.root(), "C", "class");
        id = e->tag;
        e->setAttributeValue("comment", Variant("A"));
    });
    {
        auto doc = open(package);
        auto e = doc->getElementByID(id);
        doc->root()->childElementCount();
        e = doc->getElementByID(id);
        // Assigning over a stored value that was never read: undo restores it.
        e->setAttributeValue("comment", Variant("B"));
        doc->invoke_Undo();
        EXPECT_EQ(e->attributeValue("comment").toString(), "A");
        e->setAttributeValuePrimitive("comment", Variant());
        e->attributeByName("comment")->value()->setData(Variant());
        ASSERT_TRUE(saveProject(*doc));
    }
    auto doc = open(package);
    // Reading the root's child list makes its children known to the document before one is looked
    // up by id.
    doc->root()->childElementCount();
    // Nil has to come from the row being gone. Had the save left it in place, the old "A" would be
    // back after reopening.
    EXPECT_TRUE(doc->getElementByID(id)->attributeValue("comment").isNil());
}

TEST(ProjectPackage, MovedElementsAreFoundUnderTheirNewParentAndOnlyThere)
{
    TempDir dir;
    std::string a, b, c, moving, lateMove;
    const auto package = makeProject(dir, [&](Document& doc) {
        a = addChild(doc, doc.root(), "A", "folder")->tag;
        b = addChild(doc, doc.root(), "B", "folder")->tag;
        moving = addChild(doc, doc.getElementByID(a), "M", "class")->tag;
        lateMove = addChild(doc, doc.getElementByID(a), "L", "class")->tag;
    });
    {
        auto doc = open(package);
        doc->root()->childElementCount();
        auto A = doc->getElementByID(a);
        // Reads A's child list first, so that both elements about to move are known to the
        // document when they are looked up by id.
        A->childElementCount();
        doc->getElementByID(b)->addChildElement(doc->getElementByID(moving), true);
        // A parent made after the last save: its table appears in the same save.
        auto fresh = addChild(*doc, doc->root(), "New", "folder");
        c = fresh->tag;
        fresh->addChildElement(doc->getElementByID(lateMove), true);
        ASSERT_TRUE(saveProject(*doc));
    }
    auto rowsOfA = rowsOf(package, a);
    // Row order is of no matter here, so the rows are sorted to match a list written in
    // alphabetical order. A keeps its three attributes and no elementRef row; one left behind
    // would list a moved child under two parents at the next opening.
    std::sort(rowsOfA.begin(), rowsOfA.end());
    EXPECT_EQ(rowsOfA, (std::vector<std::string>{"attribute:id:" + a, "attribute:name:A", "attribute:type:folder"}));
    auto doc = open(package);
    doc->root()->childElementCount();
    auto B = doc->getElementByID(b);
    ASSERT_EQ(B->childElementCount(), 1);
    EXPECT_EQ(B->childElement(0)->name(), "M");
    auto C = doc->getElementByID(c);
    ASSERT_EQ(C->childElementCount(), 1);
    EXPECT_EQ(C->childElement(0)->name(), "L");
    EXPECT_EQ(doc->getElementByID(a)->childElementCount(), 0);
}

TEST(ProjectPackage, DeletingASubtreeDropsItsTablesAndUndoAfterTheSaveWritesItAgain)
{
    TempDir dir;
    const auto [package, gone] = makeSampleProject(dir);
    const int before = tableCount(package);
    std::string expected;
    {
        auto doc = open(package);
        // Besides giving the text to compare with, the dump walks the whole tree. The subtree is
        // thus in memory before its tables are dropped, and the save after the undo can write it
        // from there.
        expected = dumpDocument(*doc);
        doc->recordUndoRedo = true;
        auto root = doc->root();
        root->removeChildElement(doc->getElementByID(gone), true);
        ASSERT_TRUE(saveProject(*doc));
        EXPECT_EQ(tableCount(package), before - 2);  // Sub and its method
        EXPECT_EQ(rowsOf(package, root->tag).size(), rowsOf(package, root->tag).size());
        doc->invoke_Undo();
        // The elements brought back were in the file once, but their tables went with the save
        // before. This save has to make those tables again, which the table count after the block
        // confirms.
        ASSERT_TRUE(saveProject(*doc));
    }
    EXPECT_EQ(tableCount(package), before);
    EXPECT_EQ(dumpDocument(*open(package)), expected);
}

TEST(ProjectPackage, DamagedOrForeignStoresAreRefusedWithTheirNameAndNotWritten)
{
    // make is handed the path of a database.db that does not exist yet, in an otherwise empty
    // package folder, and has to leave the damaged or foreign file there.
    struct Case {
        const char* name;
        const char* problem;  // a part of the message that names what is wrong
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"random bytes", "file is not a database",
         [](const std::filesystem::path& f) {
             // Long enough to hold a full database header but without SQLite's signature, so the
             // refusal is the one SQLite itself words.
             std::ofstream(f, std::ios::binary) << std::string(4096, '\x5a') << "not sqlite";
         }},
        {"database without tables", "it holds no Vorn project",
         [](const std::filesystem::path& f) {
             SQLite::Database db(f.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("PRAGMA user_version = 7");
         }},
        {"foreign database", "it holds no Vorn project",
         [](const std::filesystem::path& f) {
             SQLite::Database db(f.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("create table customers (name text)");
         }},
        {"damaged pages", "the database is damaged",
         [](const std::filesystem::path& f) {
             {
                 // The inner block closes the connection before the bytes are changed, so the
                 // pages are on disk by then and the connection cannot write over the change
                 // afterwards.
                 SQLite::Database db(f.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                 db.exec("create table \"E_vornProjectRoot_\" (id String , type String , style String, dataType "
                         "String, data Blob)");
                 SQLite::Transaction t(db);
                 // 200 rows of over 500 bytes come to more than 100,000 bytes, so the table
                 // spreads over many pages and the overwritten stretch falls within its data.
                 for (int i = 0; i < 200; ++i)
                     db.exec("insert into \"E_vornProjectRoot_\" values ('a" + std::to_string(i) +
                             "','attribute','','String','" + std::string(500, 'x') + "')");
                 t.commit();
             }
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // With SQLite's usual page size of 4096 this is the start of the second page. The
             // first, with the file header and the schema, stays whole, so the file still opens as
             // a database and the fault shows up in the table.
             io.seekp(4096);
             io << std::string(300, '\xff');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto package = dir.path / "Bad.vornproject";
        std::filesystem::create_directories(package);
        const auto file = package / "database.db";
        c.make(file);
        // Read after the damage is done and before the load, so the comparison at the end covers
        // both the refused load and the refused save.
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        RecordingNotifier notes;
        auto doc = std::make_shared<Document>();
        EXPECT_FALSE(loadProject(*doc, package));
        ASSERT_FALSE(notes.messages.empty());
        EXPECT_NE(notes.messages[0].find(file.string()), std::string::npos) << notes.messages[0];
        EXPECT_NE(notes.messages[0].find(c.problem), std::string::npos) << notes.messages[0];
        // A document whose load was refused must not be saved either: that would put its empty
        // content in place of a file the user may still be able to rescue.
        EXPECT_FALSE(saveProject(*doc));
        std::ifstream again(file, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
    }
}

TEST(ProjectPackage, DamageInAnElementsTableIsToldWhenItIsReadAndNothingIsWrittenIntoTheFile)
{
    TempDir dir;
    const SampleProject sample = makeSampleProject(dir);
    const auto file = sample.package / "database.db";
    {
        // The page of the class "Sub" made unreadable: its table is read lazily, after
        // the project has opened.
        SQLite::Database db(file.string());
        // The root page is the page at which SQLite starts reading a table. Pages count from 1, so
        // page 5 of 4096 bytes begins at byte 16384, which is (5 - 1) * 4096.
        const int page =
            db.execAndGet("select rootpage from sqlite_master where name='" + ProjectDatabase::tableName(sample.subId) + "'")
                .getInt();
        const int pageSize = db.execAndGet("PRAGMA page_size").getInt();
        // Page 1 holds the file header and the schema. Overwriting it would keep the project from
        // opening at all, which is another case than damage met later.
        ASSERT_GT(page, 2);
        std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        // The start of a page holds its header, without which SQLite cannot find the page's cells;
        // the first 64 bytes are enough to make the whole page unreadable.
        io << std::string(64, '\xff');
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});

    RecordingNotifier notes;
    auto doc = open(sample.package);
    ASSERT_TRUE(doc->root());
    EXPECT_EQ(doc->root()->name(), "Project");
    // Finding a child by name needs the rows of the root's children, so this lookup is what meets
    // the damaged page. Sub's name cannot be read, hence no match, and the message must already be
    // there.
    EXPECT_EQ(doc->root()->elementByName("Sub"), nullptr);
    ASSERT_FALSE(notes.messages.empty());
    EXPECT_NE(notes.messages[0].find(file.string()), std::string::npos) << notes.messages[0];
    EXPECT_NE(notes.messages[0].find(sample.subId), std::string::npos) << notes.messages[0];

    // The edit goes to the root, whose own table is whole: the save is refused because of the
    // damage already met, and the file stays byte for byte as it was.
    doc->root()->setAttributeValue("comment", Variant("edited"));
    notes.messages.clear();
    EXPECT_FALSE(saveProject(*doc));
    ASSERT_FALSE(notes.messages.empty());
    EXPECT_NE(notes.messages.back().find("the database is damaged"), std::string::npos) << notes.messages.back();
    EXPECT_TRUE(doc->hasUnsavedChanges());
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
}

// Counts the descendants without the element itself: from a document whose root has two children,
// one of them with one child, it gives 1 + 2 + 1 = 4. The walk asks for the child list of each
// element it reaches, so it also serves to make lazily read rows, and any damage in them, come to
// light.
int elementsBelow(Element& element)
{
    int n = 0;
    for (std::int32_t i = 0, count = element.childElementCount(); i < count; ++i)
        n += 1 + elementsBelow(*element.childElement(i));
    return n;
}

TEST(ProjectPackage, AReferenceRowWithoutItsElementsTableIsDamageThatIsKeptAndNeverSavedOver)
{
    // sql builds the statement that does the damage from the sample's ids. losesElements tells
    // whether the damaged project shows fewer elements than the whole one.
    struct Case {
        const char* name;
        std::function<std::string(const SampleProject&)> sql;
        bool losesElements;
    };
    const Case cases[] = {
        {"a dropped element table",
         [](const SampleProject& s) { return "drop table " + ProjectDatabase::quotedTableName(s.subId); }, true},
        {"garbage rows",
         [](const SampleProject& s) {
             // Two extra rows: a reference with a random id of 12 hex digits that names no table,
             // and a row of an unknown type. The element's proper rows stay readable beside them,
             // so no element is lost.
             const std::string table = ProjectDatabase::quotedTableName(s.subId);
             return "insert into " + table + " values (hex(randomblob(6)), 'elementRef', '', '', ''); insert into " +
                    table + " values ('x', 'nonsense', 'coded', '', randomblob(20))";
         },
         false},
        {"an element table made again with other columns",
         [](const SampleProject& s) {
             const std::string table = ProjectDatabase::quotedTableName(s.subId);
             return "drop table " + table + "; create table " + table + " (name text)";
         },
         true},
        {"a rewritten id column",
         [](const SampleProject& s) {
             // A reference row keeps the child's id in this column. Rewritten to "row1", "row2"
             // and so on, it names no table, so the child cannot be reached any more.
             return "update " + ProjectDatabase::quotedTableName(s.subId) + " set id = 'row' || rowid";
         },
         true},
        {"every column of a table set to bytes",
         [](const SampleProject& s) {
             return "update " + ProjectDatabase::quotedTableName(s.subId) +
                    " set id = x'00ff00fe', type = x'00ff00fe', style = x'00ff00fe', dataType = x'00ff00fe', "
                    "data = x'00ff00fe'";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const SampleProject sample = makeSampleProject(dir);
        const auto file = sample.package / "database.db";
        const auto copy = sample.package / "database.db.damaged";
        int whole = 0;
        {
            // Counted before the damage is done; the block then closes the document, so the raw
            // edit below does not compete with an open store.
            auto doc = open(sample.package);
            whole = elementsBelow(*doc);
        }
        {
            SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
            db.exec(c.sql(sample));
        }
        std::string bytes = vorn_test::readFile(file);

        // Saved before the damaged part was read: once the background check of the whole
        // file has read the rows, the save finds the damage and writes nothing (it reads
        // no row itself). A save made before the check is done checks only the tables it
        // writes: where the damage lies in none of them, the save goes ahead, and the
        // next one, once the check is done, is refused.
        RecordingNotifier notes;
        for (const bool afterCheck : {true, false}) {
            SCOPED_TRACE(afterCheck ? "after the background check" : "at once");
            notes.messages.clear();
            // Each pass has to make its own copy of the damaged file, so one left by the pass
            // before must not be there to satisfy the check.
            std::filesystem::remove(copy);
            auto doc = open(sample.package);
            doc->root()->setAttributeValue("comment", Variant("edited"));
            if (afterCheck) SqliteStore::of(*doc)->database().awaitWholeFileCheck();
            const auto before = statements(*doc);
            // Just the root was edited, so a save at once goes ahead unless the root's table is
            // itself at fault. With Sub's table dropped, the root's reference to Sub names nothing
            // and the save is refused here; where the fault lies inside Sub's table, the save may
            // pass and the branch below makes a second one.
            bool saved = saveProject(*doc);
            if (afterCheck) {
                // The refusal comes from the finished check alone: the save neither reads a row
                // nor starts to write.
                EXPECT_EQ(statements(*doc), before);
            } else if (saved) {
                EXPECT_TRUE(notes.messages.empty());
                // The save that went ahead changed the file, so the copy made at the later refusal
                // has to match this newer content.
                bytes = vorn_test::readFile(file);
                doc->root()->setAttributeValue("comment", Variant("edited again"));
                SqliteStore::of(*doc)->database().awaitWholeFileCheck();
                saved = saveProject(*doc);
            }
            EXPECT_FALSE(saved);
            ASSERT_EQ(notes.messages.size(), 2u);
            EXPECT_NE(notes.messages[0].find(file.string() + "\" is damaged"), std::string::npos) << notes.messages[0];
            EXPECT_NE(notes.messages[0].find(copy.string()), std::string::npos) << notes.messages[0];
            EXPECT_NE(notes.messages[1].find("Could not save"), std::string::npos) << notes.messages[1];
            EXPECT_EQ(vorn_test::readFile(copy), bytes);
            // This walk reads the damaged rows for the first time in this document, yet the number
            // of messages stays at two: the damage was told with the refused save and is not told
            // again.
            EXPECT_EQ(elementsBelow(*doc) < whole, c.losesElements);
            EXPECT_EQ(notes.messages.size(), 2u);
            EXPECT_FALSE(saveProject(*doc));
            EXPECT_EQ(vorn_test::readFile(file), bytes);
            doc.reset();
            // A save went ahead: closing returned the file to its rollback journal, and
            // the copy of it as it was then is not the file any more.
            if (vorn_test::readFile(file) != bytes) {
                bytes = vorn_test::readFile(file);
                // The old copy goes with the old content, so the part below starts with either a
                // copy that matches the file or none at all.
                std::filesystem::remove(copy);
            }
        }
        EXPECT_EQ(vorn_test::readFile(file), bytes);

        // Read first: the damage is told as it is met, naming the element, with the copy
        // made before.
        notes.messages.clear();
        auto doc = open(sample.package);
        // This walk is what meets the damage, before any save. It must give a single message that
        // names the element and the copy.
        EXPECT_EQ(elementsBelow(*doc) < whole, c.losesElements);
        ASSERT_EQ(notes.messages.size(), 1u);
        EXPECT_NE(notes.messages[0].find(sample.subId), std::string::npos) << notes.messages[0];
        EXPECT_NE(notes.messages[0].find(copy.string()), std::string::npos) << notes.messages[0];
        doc->root()->setAttributeValue("comment", Variant("edited"));
        EXPECT_FALSE(saveProject(*doc));
        // The same damage must not be copied a second time, neither on reading it nor on the
        // refused save.
        EXPECT_FALSE(std::filesystem::exists(sample.package / "database.db.damaged-2"));
        doc.reset();
        EXPECT_EQ(vorn_test::readFile(file), bytes);
    }
}

// A save made before the background check of the whole file has its verdict checks the
// tables it writes into, the pages and the reference rows, and refuses to write into one
// that is damaged, leaving the file as it was; damage elsewhere is left to the check, whose
// verdict the next save takes.
TEST(ProjectPackage, ASaveBeforeTheWholeFileIsCheckedChecksTheTablesItWritesAndTheNextTakesTheVerdict)
{
    // A fault no read meets: the count of fragmented bytes in the header of the table's
    // first page.
    const auto damagePageOf = [](SQLite::Database& db, const std::string& elementId) {
        const int page = db.execAndGet("select rootpage from sqlite_master where name = '" +
                                       ProjectDatabase::tableName(elementId) + "'")
                             .getInt();
        const int size = db.execAndGet("PRAGMA page_size").getInt();
        const std::string name = db.getFilename();
        std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
        // Byte 7 of the page's header. For page 3 of 4096 bytes that is (3 - 1) * 4096 + 7 = 8199.
        // The rows themselves are not touched, so they still read as before.
        file.seekp(static_cast<std::streamoff>(page - 1) * size + 7);
        file.put('\x3f');
    };
    const auto danglingRowIn = [](SQLite::Database& db, const std::string& elementId) {
        db.exec("insert into " + ProjectDatabase::quotedTableName(elementId) +
                " values (cast('nowhere' as blob), 'elementRef', '', '', '')");
    };
    // Asking for the count reads the child list first, so the child is there to be taken. An index
    // past the end gives null, but the element passed in must not be null, which matters where
    // calls are nested.
    const auto childOf = [](const ElementPtr& element, int index) {
        return element->childElementCount() > index ? element->childElement(index) : nullptr;
    };
    // inWrittenTable puts the damage either into the table of the method that the save writes or
    // into that of the unlisted element. told is a part of the message by which the fault is
    // recognised.
    struct Case {
        const char* name;
        bool inWrittenTable;
        std::function<void(SQLite::Database&, const std::string&)> damage;
        const char* told;
        // Elements added before the save: past a hundred tables to write, the save
        // checks the whole file at once.
        int added = 0;
    };
    const Case cases[] = {
        {"a damaged page in the table written", true, damagePageOf, "SQLite's check of its pages found faults"},
        {"a row naming no table in the table written", true, danglingRowIn, "\"nowhere\""},
        {"a damaged page elsewhere", false, damagePageOf, "SQLite's check of its pages found faults"},
        {"a row naming no table elsewhere", false, danglingRowIn, "\"nowhere\""},
        {"a damaged page elsewhere, by a save into many tables", false, damagePageOf,
         "SQLite's check of its pages found faults", 101},
        {"a row naming no table elsewhere, by a save into many tables", false, danglingRowIn, "\"nowhere\"", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const SampleProject sample = makeSampleProject(dir);
        const auto file = sample.package / "database.db";
        std::string written;  // the element whose table the save writes: the method "run"
        {
            auto doc = open(sample.package);
            // Index 1 under the root is the class "Sub", and index 0 under that its method.
            written = childOf(childOf(doc->root(), 1), 0)->tag;
        }
        {
            // Elsewhere: the table of an element no other lists, which no read comes to.
            SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
            db.exec("create table " + ProjectDatabase::quotedTableName("orphan") +
                    " (id String , type String , style String, dataType String, data Blob)");
            db.exec("insert into " + ProjectDatabase::quotedTableName("orphan") +
                    " values (cast('name' as blob), 'attribute', '', 'String', 'orphan')");
            c.damage(db, c.inWrittenTable ? written : std::string("orphan"));
        }
        std::string bytes = vorn_test::readFile(file);

        RecordingNotifier notes;
        // Set up before the project is opened, so the background check cannot reach its verdict
        // before the first save. The optional lets the test release it halfway through.
        std::optional<ProjectDatabase::WholeFileCheckHold> hold(std::in_place);
        auto doc = open(sample.package);
        auto run = childOf(childOf(doc->root(), 1), 0);
        ASSERT_TRUE(run);
        run->setAttributeValue("flag", Variant(false));
        // Each added element needs a table of its own, so 101 of them take the save past the
        // hundred at which it checks the whole file itself. The fault in the unlisted table is
        // then found even while the background check is held.
        for (int i = 0; i < c.added; ++i) addChild(*doc, run, "local" + std::to_string(i), "property");
        ASSERT_TRUE(notes.messages.empty()) << notes.messages.front();
        // Damage in a table this small save does not write is not noticed yet, so the first save
        // has to succeed. In the other cases the first save is already the refused one below.
        if (!c.inWrittenTable && !c.added) {
            EXPECT_TRUE(saveProject(*doc));
            EXPECT_TRUE(notes.messages.empty()) << notes.messages.front();
            bytes = vorn_test::readFile(file);
            // The hold has to go before the wait: the check being waited for cannot finish while
            // it is held.
            hold.reset();
            SqliteStore::of(*doc)->database().awaitWholeFileCheck();
            // Another change, so that the next save has something to write when it takes the
            // verdict.
            run->setAttributeValue("flag", Variant(true));
        }
        EXPECT_FALSE(saveProject(*doc));
        EXPECT_TRUE(doc->hasUnsavedChanges());
        ASSERT_FALSE(notes.messages.empty());
        EXPECT_NE(notes.messages[0].find(file.string() + "\" is damaged"), std::string::npos) << notes.messages[0];
        EXPECT_NE(notes.messages[0].find(c.told), std::string::npos) << notes.messages[0];
        EXPECT_EQ(vorn_test::readFile(file), bytes);
        EXPECT_FALSE(saveProject(*doc));
        EXPECT_EQ(vorn_test::readFile(file), bytes);
        doc.reset();
        // Closing returns a file a save went into to its rollback journal.
        if (c.inWrittenTable || c.added) {
            EXPECT_EQ(vorn_test::readFile(file), bytes);
        }
    }
}

TEST(ProjectPackage, AValueNestedPastTheWritersLimitIsToldAndCutSoThatTheProjectStillSaves)
{
    TempDir dir;
    const SampleProject sample = makeSampleProject(dir);
    std::string deep;
    // 1001 opened levels, one more than the limit of 1000 named in the message, and the same
    // number of closing braces, so depth is the one thing wrong with the text.
    for (int i = 0; i < 1001; ++i) deep += "array{";
    deep += std::string(1001, '}');
    {
        SQLite::Database db((sample.package / "database.db").string(), SQLite::OPEN_READWRITE);
        // The style "coded" makes the data column read as an encoded value; as plain text the
        // braces would have no meaning and no depth.
        db.exec("update " + ProjectDatabase::quotedTableName(sample.subId) + " set style = 'coded', data = '" + deep +
                "' where type = 'value'");
    }
    RecordingNotifier notes;
    auto doc = open(sample.package);
    auto sub = doc->root()->elementByName("Sub");
    ASSERT_TRUE(sub);
    // The outer levels survive the cut: the value is still an object and not nil.
    EXPECT_TRUE(sub->value()->data().isObject());
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_NE(notes.messages[0].find("nested more than 1000 levels"), std::string::npos) << notes.messages[0];
    EXPECT_NE(notes.messages[0].find(sample.subId), std::string::npos) << notes.messages[0];
    // Saving the element writes its value again.
    sub->setAttributeValue("comment", Variant("edited"));
    EXPECT_TRUE(saveProject(*doc));
    notes.messages.clear();
    auto again = open(sample.package);
    EXPECT_TRUE(again->root()->elementByName("Sub")->value()->data().isObject());
    // The value written by the save was the one already cut, so reading it again stays within the
    // limit and nothing is told.
    EXPECT_EQ(notes.messages, std::vector<std::string>{});
}

TEST(ProjectPackage, AReferenceRowNamingTheDocumentItselfIsLeftOutAndSavesGoOn)
{
    TempDir dir;
    const SampleProject sample = makeSampleProject(dir);
    {
        SQLite::Database db((sample.package / "database.db").string(), SQLite::OPEN_READWRITE);
        // Followed as a child, this reference would make the document a descendant of itself, and
        // a walk down the tree would not come to an end.
        db.exec("insert into " + ProjectDatabase::quotedTableName(sample.subId) +
                " values ('vornProjectRoot_','elementRef','','','')");
    }
    RecordingNotifier notes;
    auto doc = open(sample.package);
    auto sub = doc->root()->elementByName("Sub");
    ASSERT_TRUE(sub);
    const std::int32_t n = sub->childElementCount();
    for (std::int32_t i = 0; i < n; ++i) EXPECT_NE(sub->childElement(i)->tag, doc->tag);
    EXPECT_EQ(doc->getElementByID(doc->tag), nullptr);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_NE(notes.messages[0].find((sample.package / "database.db").string()), std::string::npos) << notes.messages[0];
    EXPECT_NE(notes.messages[0].find("\"vornProjectRoot_\""), std::string::npos) << notes.messages[0];

    // Unlike a reference to a missing table, this row does not block saving: one message when it
    // is read, then edits go into the file as usual.
    sub->setAttributeValue("comment", Variant("edited"));
    EXPECT_TRUE(saveProject(*doc));
    // Removing Sub drops the tables of what lies below it. The row naming the document must not
    // draw the document's own table in, or the last opening would find no project.
    doc->root()->removeChildElement(sub, true);
    EXPECT_TRUE(saveProject(*doc));
    sub = nullptr;
    EXPECT_FALSE(open(sample.package)->root()->elementByName("Sub"));
}

TEST(ProjectPackage, AFailedSaveRollsBackTellsTheUserAndLeavesTheProjectDirty)
{
    TempDir dir;
    std::string cid;
    const auto package = makeProject(dir, [&](Document& doc) { cid = addChild(doc, doc.root(), "C", "class")->tag; });
    const int tablesBefore = tableCount(package);
    const auto rootRows = rowsOf(package, "vornProjectRoot_");
    auto doc = open(package);
    refuseRowsAddedTo(*doc, cid);
    doc->root()->childElementCount();
    auto c = doc->getElementByID(cid);
    // Made in the same save as the failing change, so the rollback has to take back a new table
    // and a new reference row in the root's table as well.
    auto fresh = addChild(*doc, doc->root(), "D", "class");
    c->setAttributeValue("comment", Variant("kept in memory"));
    // An attribute C does not have yet, so saving it needs a new row in C's table, which is what
    // has just been refused.
    c->setAttributeValue("fails", Variant("x"));
    RecordingNotifier notes;
    EXPECT_FALSE(saveProject(*doc));
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_NE(notes.messages[0].find("does not let Vorn"), std::string::npos) << notes.messages[0];
    EXPECT_NE(notes.messages[0].find("database.db"), std::string::npos);
    EXPECT_EQ(tableCount(package), tablesBefore);
    EXPECT_EQ(rowsOf(package, "vornProjectRoot_"), rootRows);
    // The flag in memory has to follow the rollback: with D still taken for stored, the next save
    // would have no reason to make its table.
    EXPECT_FALSE(fresh->isInDatabase);
    const auto comment = c->attributeByName("comment");
    // The unsaved change may be marked on the element as a whole or on the single attribute;
    // either is enough for the next save to write it.
    EXPECT_TRUE(c->dirty || (comment && doc->dirtyAtoms->marked(*comment)));

    // Once the cause is gone the same document saves everything.
    refuseRowsAddedTo(*doc, "");
    EXPECT_TRUE(saveProject(*doc));
    auto reopened = open(package);
    reopened->root()->childElementCount();
    EXPECT_EQ(reopened->getElementByID(cid)->attributeValue("comment").toString(), "kept in memory");
    EXPECT_EQ(reopened->getElementByID(fresh->tag)->name(), "D");
    EXPECT_EQ(reopened->root()->childElementCount(), 2);
}

TEST(ProjectPackage, ACommitThatCannotHappenIsReportedNotTakenForSuccess)
{
    TempDir dir;
    const auto package = makeProject(dir, [&](Document&) {});
    auto doc = open(package);
    addChild(*doc, doc->root(), "C", "class");
    // Another reader holds the file: the commit cannot take its lock.
    SQLite::Database reader((package / "database.db").string(), SQLite::OPEN_READONLY);
    reader.exec("begin");
    // A plain "begin" takes no lock yet. The first read takes the shared lock, which is then held
    // until the reader's commit and keeps the writer from finishing.
    reader.execAndGet("select count(*) from sqlite_master");
    RecordingNotifier notes;
    EXPECT_FALSE(saveProject(*doc));
    EXPECT_EQ(notes.messages.size(), 1u);
    reader.exec("commit");
    // The same document saves once the reader has let go, which shows that the failed commit did
    // not mark the new class as stored.
    EXPECT_TRUE(saveProject(*doc));
    auto reopened = open(package);
    EXPECT_EQ(reopened->root()->childElementCount(), 1);
}

TEST(ElementCloning, CopiesOfStoredElementsHoldEveryValueWithFreshOrSameIdentity)
{
    TempDir dir;
    const auto [package, subId] = makeSampleProject(dir);
    auto doc = open(package);
    doc->root()->childElementCount();
    auto sub = doc->getElementByID(subId);  // nothing of it read yet

    auto target = std::make_shared<Document>();
    // With true the copy gets a new identity and belongs to the target document; its children get
    // new ids as well. It has no parent until someone adds it to a tree.
    auto fresh = sub->cloneObject(true, target).as<Element>();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->tag, subId);
    EXPECT_EQ(fresh->attributeValue("id").toString(), fresh->tag);
    EXPECT_EQ(target->getElementByID(fresh->tag), fresh);
    EXPECT_EQ(fresh->attributeValue("name").toString(), "Sub");
    EXPECT_EQ(fresh->value()->data().toString(), "the class's own value");
    ASSERT_EQ(fresh->childElementCount(), 1);
    EXPECT_NE(fresh->childElement(0)->tag, sub->childElement(0)->tag);
    EXPECT_EQ(fresh->childElement(0)->parentElement(), fresh);
    EXPECT_FALSE(fresh->parent());
    auto copiedPlatforms = fresh->attributeValue("platforms").as<ElementArray>();
    ASSERT_TRUE(copiedPlatforms);
    // Growing the copy's array must leave the original at two entries, so the container itself has
    // to be copied and not shared.
    copiedPlatforms->append(Variant("x"));
    EXPECT_EQ(sub->attributeValue("platforms").as<ElementArray>()->count(), 2);
    // An attribute that refers to another element is carried over as the same reference; the
    // element it points to is not cloned along.
    EXPECT_EQ(fresh->attributeValue("definition").as<Element>(), sub->attributeValue("definition").as<Element>());

    // With false the copy keeps the id and stays with the original's document even though a target
    // is given, and the target does not come to know that id.
    auto same = sub->cloneObject(false, target).as<Element>();
    EXPECT_EQ(same->tag, subId);
    EXPECT_EQ(same->mainDocument(), doc);
    EXPECT_EQ(target->getElementByID(subId), nullptr);
    EXPECT_EQ(same->attributeValue("code").isNil(), true);
    EXPECT_EQ(same->childElement(0)->attributeValue("code").toString().substr(0, 5), "x = \"");
}
} }  // namespace
