// Saving into SQLite writes what changed since the last save and passes over the
// rest; what changed without a mark (a list grown in place, children put in another
// order, a value set quietly) is found all the same.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "model/element_tables.h"
#include "model/sqlite_store.h"
#include "model/value_text_writer.h"
#include "model_fakes.h"
#include "tests/foundation/temp_folder.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

// A saved project of classes with members, every element with a few attribute
// values and a list.
struct SavedProject {
    TempFolder folder;
    RecordingNotifier notifier;
    DocumentPtr doc = std::make_shared<Document>();
    ElementPtr root;
    std::vector<ElementPtr> classes;
    SqliteStore* store = nullptr;

    // beforeFirstSave: what is done to the project before its first save.
    explicit SavedProject(const std::function<void(SavedProject&)>& beforeFirstSave = {})
    {
        doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
        doc->tag = "vornProjectRoot_";
        doc->attributesLoaded = true;
        root = doc->newElement();
        doc->addChildElement(root, false);
        for (int c = 0; c < 6; ++c) {
            auto cls = doc->newElement();
            root->addChildElementPrimitive(cls);
            classes.push_back(cls);
            for (int m = 0; m < 8; ++m) {
                auto member = doc->newElement();
                cls->addChildElementPrimitive(member);
                member->setAttributeValuePrimitive("name", Variant("m" + std::to_string(m)));
                member->setAttributeValuePrimitive("type", Variant("method"));
                member->setAttributeValuePrimitive("platforms", Variant(listOf({Variant("Mac OS X")})));
                member->setAttributeValuePrimitive("order", Variant(m));
            }
        }
        if (beforeFirstSave) beforeFirstSave(*this);
        std::string error;
        doc->masterDatabase = SqliteStore::open(folder.path / "database.db", true, error);
        store = SqliteStore::of(*doc);
        if (!store || !store->saveDocument(*doc)) ADD_FAILURE() << "the first save failed: " << error;
    }

    static std::shared_ptr<VornAppCore::VornArray> listOf(std::initializer_list<Variant> items)
    {
        auto list = std::make_shared<VornAppCore::VornArray>();
        for (const auto& i : items) list->append(i);
        return list;
    }

    ElementPtr member(int c, int m) { return classes[static_cast<std::size_t>(c)]->childElement(m); }

    // The project opened again from its file, as the only document of it: rows are
    // read as the tree is walked down.
    DocumentPtr openedAgain()
    {
        doc.reset();
        auto opened = std::make_shared<Document>();
        opened->tag = "vornProjectRoot_";
        opened->attributesLoaded = true;
        opened->isInDatabase = true;
        std::string error;
        opened->masterDatabase = SqliteStore::open(folder.path / "database.db", false, error);
        EXPECT_NE(opened->masterDatabase, nullptr) << error;
        return opened;
    }

    // The rows in the file as another connection reads them.
    std::unique_ptr<ProjectDatabase> reopened()
    {
        std::string error;
        auto db = ProjectDatabase::open(folder.path / "database.db", false, error);
        EXPECT_NE(db, nullptr) << error;
        return db;
    }
};

std::string storedData(ProjectDatabase& db, const ElementPtr& element, const std::string& attribute)
{
    const ElementRows* rows = db.rowsOf(element->tag);
    if (!rows) return "(no table)";
    const StoredRow* row = rows->attribute(attribute);
    return row ? std::string(row->data) : "(no row)";
}

std::string written(const Variant& v)
{
    FileBuilderUnit writer;
    writer.writeVariant(v);
    return writer.stringStream;
}

TEST(SqliteSave, OneChangedValueIsAllASaveWrites)
{
    SavedProject project;
    project.member(2, 3)->setAttributeValue("name", Variant("renamed"));
    const auto before = project.store->database().statementsRun();
    ASSERT_TRUE(project.store->saveDocument(*project.doc));
    // The project has 55 elements and about 200 rows; the path down to the change
    // and its one row are all there is to touch.
    EXPECT_LT(project.store->database().statementsRun() - before, 20u);
    auto db = project.reopened();
    EXPECT_EQ(storedData(*db, project.member(2, 3), "name"), "renamed");
    EXPECT_EQ(storedData(*db, project.member(2, 4), "name"), "m4");
    EXPECT_EQ(project.notifier.messages, std::vector<std::string>{});
}

// An element of many attributes (a generated project's) reads back whole, each value
// under its own name, short ones beside one of three megabytes, and a save after a
// change writes that one value.
TEST(SqliteSave, AWideElementReadsBackWholeAndSavesItsChange)
{
    constexpr int kWidth = 120;
    const auto valueOf = [](int k) { return k == 60 ? std::string(3 << 20, 'x') + "v60" : "v" + std::to_string(k); };
    SavedProject project([&](SavedProject& p) {
        for (int k = 0; k < kWidth; ++k)
            p.member(1, 2)->setAttributeValuePrimitive("wide" + std::to_string(k), Variant(valueOf(k)));
    });
    const std::string id = project.member(1, 2)->tag;
    auto opened = project.openedAgain();
    std::function<ElementPtr(Element&)> find = [&](Element& e) -> ElementPtr {
        for (int i = 0; i < e.childElementCount(); ++i) {
            const ElementPtr child = e.childElement(i);
            if (child->tag == id) return child;
            if (ElementPtr found = find(*child)) return found;
        }
        return nullptr;
    };
    const ElementPtr wide = find(*opened);
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->tag, id);
    for (int k = 0; k < kWidth; ++k)
        EXPECT_EQ(wide->attributeValue("WIDE" + std::to_string(k)).toString(), valueOf(k)) << k;
    wide->setAttributeValue("wide77", Variant("changed"));
    ASSERT_TRUE(SqliteStore::of(*opened)->saveDocument(*opened));
    auto db = project.reopened();
    const ElementRows* rows = db->rowsOf(id);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->attribute("wide77") ? rows->attribute("wide77")->data : "(no row)", "changed");
    EXPECT_EQ(rows->attribute("wide119") ? rows->attribute("wide119")->data : "(no row)", "v119");
    EXPECT_EQ(rows->attribute("wide60") ? rows->attribute("wide60")->data : "(no row)", valueOf(60));
    EXPECT_EQ(rows->attribute("wide120"), nullptr);
    EXPECT_EQ(project.notifier.messages, std::vector<std::string>{});
}

// The element of that id below e, read as the tree is walked down.
ElementPtr elementWithId(Element& e, const std::string& id)
{
    for (int i = 0; i < e.childElementCount(); ++i) {
        const ElementPtr child = e.childElement(i);
        if (child->tag == id) return child;
        if (ElementPtr found = elementWithId(*child, id)) return found;
    }
    return nullptr;
}

// A save of a read element goes through the values it holds as read without making
// a node for any of them: only the value that changed, in whichever way it changed,
// gets a node and its row, in a narrow element and in a wide one alike.
TEST(SqliteSave, ASaveMakesANodeOnlyForTheValueItWrites)
{
    struct Case {
        const char* what;
        std::function<void(Element&)> change;
    };
    const std::vector<Case> cases = {
        {"set", [](Element& e) { e.setAttributeValue("wide7", Variant("changed")); }},
        {"set quietly", [](Element& e) { e.setAttributeValuePrimitive("wide7", Variant("changed")); }},
    };
    for (const int width : {10, 120})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(width) + " attributes");
            SavedProject project([&](SavedProject& p) {
                for (int k = 0; k < width; ++k)
                    p.member(1, 2)->setAttributeValuePrimitive("wide" + std::to_string(k), Variant("v" + std::to_string(k)));
            });
            const std::string id = project.member(1, 2)->tag;
            auto opened = project.openedAgain();
            const ElementPtr wide = elementWithId(*opened, id);
            ASSERT_TRUE(wide);
            for (int k = 0; k < width; ++k)
                ASSERT_EQ(wide->attributeValue("wide" + std::to_string(k)).toString(), "v" + std::to_string(k));
            c.change(*wide);
            ASSERT_TRUE(SqliteStore::of(*opened)->saveDocument(*opened));
            std::vector<std::string> made;
            wide->forEachMadeAttributeNode([&](const AttributePtr& a) {
                if (a->tag.rfind("wide", 0) == 0 || a->tag == "name" || a->tag == "order") made.push_back(a->tag);
            });
            EXPECT_EQ(made, std::vector<std::string>{"wide7"});
            auto db = project.reopened();
            EXPECT_EQ(storedData(*db, wide, "wide7"), "changed");
            EXPECT_EQ(storedData(*db, wide, "wide8"), "v8");
            EXPECT_EQ(project.notifier.messages, std::vector<std::string>{});
        }
}

// Rows whose names differ only in letter case name one attribute, the first row's, in
// a narrow table and in a wide one alike: the rows as kept, the element and the value
// read through its holder all answer the first.
TEST(SqliteSave, RowsWhoseNamesDifferOnlyInCaseNameTheAttributeOfTheFirst)
{
    for (const int width : {0, 40}) {
        SCOPED_TRACE(std::to_string(width) + " more attributes");
        SavedProject project([&](SavedProject& p) {
            for (int k = 0; k < width; ++k)
                p.member(1, 2)->setAttributeValuePrimitive("wide" + std::to_string(k), Variant("v" + std::to_string(k)));
        });
        const std::string id = project.member(1, 2)->tag;
        {
            auto db = project.reopened();
            ASSERT_TRUE(db->exec("insert into " + ProjectDatabase::quotedTableName(id) +
                                 " values ('Colour', 'attribute', '', 'String', 'first'), ('COLOUR', 'attribute', '', "
                                 "'String', 'second'), ('colour', 'attribute', '', 'String', 'third')"));
        }
        auto db = project.reopened();
        const ElementRows* rows = db->rowsOf(id);
        ASSERT_NE(rows, nullptr);
        for (const char* spelling : {"colour", "Colour", "COLOUR"}) {
            const StoredRow* row = rows->attribute(spelling);
            EXPECT_EQ(row ? std::string(row->id) + "=" + std::string(row->data) : "(no row)", "Colour=first")
                << spelling;
        }
        EXPECT_EQ(std::count_if(rows->attributes.begin(), rows->attributes.end(),
                                [](const StoredRow& r) { return vorn::equalsIgnoreCase(r.id, "colour"); }),
                  1);
        auto opened = project.openedAgain();
        const ElementPtr member = elementWithId(*opened, id);
        ASSERT_TRUE(member);
        EXPECT_EQ(member->attributeValue("colour").toString(), "first");
        EXPECT_EQ(member->lookUpAttribute("COLOUR")->value()->data().toString(), "first");
        if (width) {
            EXPECT_EQ(member->attributeValue("WIDE39").toString(), "v39");
        }
    }
}

// In a wide element whose every value was read, a value taken away and others changed
// over two saves leave each row as memory has it, and no name with two rows.
TEST(SqliteSave, AWideElementSavesRemovalsAndChangesOverSeveralSaves)
{
    constexpr int kWidth = 60;
    SavedProject project([](SavedProject& p) {
        for (int k = 0; k < kWidth; ++k)
            p.member(1, 2)->setAttributeValuePrimitive("wide" + std::to_string(k), Variant("v" + std::to_string(k)));
    });
    const std::string id = project.member(1, 2)->tag;
    auto opened = project.openedAgain();
    const ElementPtr wide = elementWithId(*opened, id);
    ASSERT_TRUE(wide);
    for (int k = 0; k < kWidth; ++k) ASSERT_EQ(wide->attributeValue("wide" + std::to_string(k)).toString(), "v" + std::to_string(k));
    SqliteStore* store = SqliteStore::of(*opened);
    wide->setAttributeValue("wide3", Variant());
    wide->setAttributeValue("wide10", Variant("changed once"));
    ASSERT_TRUE(store->saveDocument(*opened));
    wide->setAttributeValue("wide59", Variant("changed last"));
    wide->setAttributeValue("wide10", Variant("changed twice"));
    wide->setAttributeValue("wide3", Variant("back"));
    ASSERT_TRUE(store->saveDocument(*opened));
    auto db = project.reopened();
    const ElementRows* rows = db->rowsOf(id);
    ASSERT_NE(rows, nullptr);
    for (int k = 0; k < kWidth; ++k) {
        const std::string name = "wide" + std::to_string(k);
        const std::string expected = k == 3 ? "back" : k == 10 ? "changed twice" : k == 59 ? "changed last" : "v" + std::to_string(k);
        const StoredRow* row = rows->attribute(name);
        EXPECT_EQ(row ? row->data : "(no row)", expected) << name;
        SQLite::Statement count(db->connection(), "select count(*) from " + ProjectDatabase::quotedTableName(id) +
                                                      " where type = 'attribute' and cast(id as text) = ?");
        count.bind(1, name);
        ASSERT_TRUE(count.executeStep());
        EXPECT_EQ(count.getColumn(0).getInt(), 1) << name;
    }
    EXPECT_EQ(project.notifier.messages, std::vector<std::string>{});
}

TEST(SqliteSave, AttributesMadeEmptyByReadingGiveASaveNothingToVisit)
{
    // Reading a missing attribute leaves it behind, empty, and marks its element; an
    // empty value has no row to write, so the elements only read are passed over.
    struct Case {
        const char* what;
        std::function<void(SavedProject&)> read;
        bool leavesAttributes;
    };
    const std::vector<Case> cases = {
        // Making the class's inherited members asks each child whether it is a weak
        // handler, which leaves nothing behind.
        {"a class's children listed", [](SavedProject& p) { p.classes[1]->childElementCount(); }, false},
        {"a missing attribute read",
         [](SavedProject& p) {
             for (int m = 0; m < 8; ++m) p.member(1, m)->attributeValue("comment");
         },
         true},
        {"a missing property read",
         [](SavedProject& p) {
             for (int m = 0; m < 8; ++m) p.member(1, m)->role();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavedProject project;
        c.read(project);
        if (c.leavesAttributes) {
            ASSERT_GT(project.doc->dirtyAtoms->count(), 0u);
        } else {
            EXPECT_EQ(project.doc->dirtyAtoms->count(), 0u);
        }
        project.member(2, 3)->setAttributeValue("name", Variant("renamed"));
        ASSERT_TRUE(project.store->saveDocument(*project.doc));
        // The document, the root, the class and the member changed.
        EXPECT_EQ(project.store->elementsVisitedByLastSave(), 4u);
        auto db = project.reopened();
        EXPECT_EQ(storedData(*db, project.member(2, 3), "name"), "renamed");
        EXPECT_EQ(storedData(*db, project.member(1, 2), "name"), "m2");
        EXPECT_EQ(project.notifier.messages, std::vector<std::string>{});
    }
}

// The statements that write rows, as the connection runs them.
class RowWrites {
public:
    explicit RowWrites(ProjectDatabase& db) : handle_(db.connection().getHandle())
    {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &RowWrites::traced, this);
    }
    ~RowWrites() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    std::vector<std::string> seen;

private:
    static int traced(unsigned, void* self, void* statement, void* sql)
    {
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        const std::string text = expanded ? expanded : static_cast<const char*>(sql);
        sqlite3_free(expanded);
        if (text.rfind("update", 0) == 0 || text.rfind("insert", 0) == 0)
            static_cast<RowWrites*>(self)->seen.push_back(text);
        return 0;
    }
    sqlite3* handle_;
};

TEST(SqliteSave, AnEmptyListHasNoRowUntilItGrowsInPlace)
{
    // The project settings read the imported frameworks, which makes the list, empty;
    // the framework button later adds to that list in place.
    struct Case {
        const char* what;
        bool beforeFirstSave;
        std::function<ElementPtr(SavedProject&)> element;
    };
    const std::vector<Case> cases = {
        {"the project's list, made before the first save", true, [](SavedProject& p) -> ElementPtr { return p.doc; }},
        {"the project's list, made after it", false, [](SavedProject& p) -> ElementPtr { return p.doc; }},
        {"a member's list, made before the first save", true, [](SavedProject& p) { return p.member(3, 5); }},
        {"a member's list, made after it", false, [](SavedProject& p) { return p.member(3, 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto makeList = [&c](SavedProject& p) { c.element(p)->importedFrameworksForEditing(); };
        SavedProject project(c.beforeFirstSave ? std::function<void(SavedProject&)>(makeList) : nullptr);
        if (!c.beforeFirstSave) makeList(project);
        ASSERT_TRUE(project.store->saveDocument(*project.doc));
        {
            RowWrites writes(project.store->database());
            ASSERT_TRUE(project.store->saveDocument(*project.doc));
            EXPECT_EQ(writes.seen, std::vector<std::string>{});
        }
        c.element(project)->importedFrameworksForEditing()->append(Variant("/Library/Frameworks/A.framework"));
        ASSERT_TRUE(project.store->saveDocument(*project.doc));
        auto db = project.reopened();
        EXPECT_EQ(storedData(*db, c.element(project), "frameworks"), "array{[31 /Library/Frameworks/A.framework]}");
    }
}

TEST(SqliteSave, LookingAtEveryElementOfAnOpenedProjectGivesASaveNothingToWrite)
{
    SavedProject project;
    auto doc = project.openedAgain();
    ASSERT_NE(doc->masterDatabase, nullptr);
    // What the browser, the inspector and the settings ask of an element; reading
    // an attribute an element lacks makes it, empty.
    std::function<void(Element&)> look = [&look](Element& element) {
        element.name(), element.role(), element.type(), element.scope(), element.objectiveCname(), element.id();
        element.supersForEditing(), element.superPrototypeNodesForEditing(), element.platformsForEditing(), element.architecturesForEditing();
        element.importedFrameworksForEditing(), element.includedFrameworksForEditing(), element.copyInFrameworksForEditing();
        element.copyIntoResourcesForEditing(), element.disabledClassesForEditing(), element.memberIndex(), element.prototypeRole();
        element.attributeValue("comment");
        const std::int32_t n = element.childElementCount();
        for (std::int32_t i = 0; i < n; ++i)
            if (auto child = element.childElement(i)) look(*child);
    };
    look(*doc);
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        RowWrites writes(SqliteStore::of(*doc)->database());
        ASSERT_TRUE(SqliteStore::of(*doc)->saveDocument(*doc));
        EXPECT_EQ(writes.seen, std::vector<std::string>{});
    }
    EXPECT_EQ(project.notifier.messages, std::vector<std::string>{});
}

TEST(SqliteSave, ASaveKnowsTheRowsOfWhatWasReadWithoutReadingThemAgain)
{
    // The same change saved with and without the class's children listed first: the
    // rows read for the listing tell the save all it needs.
    std::vector<std::uint64_t> statements;
    for (const bool listedFirst : {false, true}) {
        SavedProject project;
        if (listedFirst) project.classes[1]->childElementCount();
        project.member(1, 2)->setAttributeValue("name", Variant("renamed"));
        const auto before = project.store->database().statementsRun();
        ASSERT_TRUE(project.store->saveDocument(*project.doc));
        statements.push_back(project.store->database().statementsRun() - before);
        auto db = project.reopened();
        EXPECT_EQ(storedData(*db, project.member(1, 2), "name"), "renamed");
    }
    EXPECT_EQ(statements[1], statements[0]);
}

TEST(SqliteSave, AnElementReadAndChangedIsSavedWhicheverCameFirst)
{
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "read, then changed" : "changed, then read");
        SavedProject project;
        auto member = project.member(1, 1);
        // Its children listed and saved first, so that adding one below changes nothing else.
        member->childElementCount();
        ASSERT_TRUE(project.store->saveDocument(*project.doc));
        auto read = [&] { member->attributeValue("comment"); };
        if (readFirst) read();
        member->addChildElement(project.doc->newElement(), false);
        if (!readFirst) read();
        ASSERT_TRUE(project.store->saveDocument(*project.doc));
        auto db = project.reopened();
        const ElementRows* rows = db->rowsOf(member->tag);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->childIds.size(), 1u);
    }
}

TEST(SqliteSave, ChangesMadeWithoutAMarkAreSavedToo)
{
    struct Case {
        const char* what;
        std::function<void(SavedProject&)> change;
        std::function<void(SavedProject&, ProjectDatabase&)> check;
    };
    const std::vector<Case> cases = {
        {"a list grown in place",
         [](SavedProject& p) {
             p.member(1, 1)->attributeValue("platforms").as<VornAppCore::VornArray>()->append(Variant("Apple iOS"));
         },
         [](SavedProject& p, ProjectDatabase& db) {
             EXPECT_EQ(storedData(db, p.member(1, 1), "platforms"),
                       written(Variant(SavedProject::listOf({Variant("Mac OS X"), Variant("Apple iOS")}))));
         }},
        {"a list set quietly",
         [](SavedProject& p) {
             p.member(0, 5)->setAttributeValuePrimitive("platforms", Variant(SavedProject::listOf({Variant("x")})));
         },
         [](SavedProject& p, ProjectDatabase& db) {
             EXPECT_EQ(storedData(db, p.member(0, 5), "platforms"),
                       written(Variant(SavedProject::listOf({Variant("x")}))));
         }},
        {"a number set quietly",
         [](SavedProject& p) { p.member(3, 2)->setAttributeValuePrimitive("order", Variant(70)); },
         [](SavedProject& p, ProjectDatabase& db) { EXPECT_EQ(storedData(db, p.member(3, 2), "order"), "\"70\""); }},
        {"an attribute added quietly",
         [](SavedProject& p) { p.member(4, 0)->setAttributeValuePrimitive("comment", Variant("new")); },
         [](SavedProject& p, ProjectDatabase& db) { EXPECT_EQ(storedData(db, p.member(4, 0), "comment"), "new"); }},
        {"children put in another order",
         [](SavedProject& p) { p.classes[5]->moveElementAfterElement(p.member(5, 0), p.member(5, 7)); },
         [](SavedProject& p, ProjectDatabase& db) {
             const ElementRows* rows = db.rowsOf(p.classes[5]->tag);
             ASSERT_NE(rows, nullptr);
             ASSERT_EQ(rows->childIds.size(), 8u);
             EXPECT_EQ(rows->childIds.back(), p.member(5, 7)->tag);  // the former first, now last
             EXPECT_EQ(rows->childIds.front(), p.member(5, 0)->tag);
         }},
        {"a child added quietly",
         [](SavedProject& p) {
             auto added = p.doc->newElement();
             added->setAttributeValuePrimitive("name", Variant("quiet"));
             p.member(2, 2)->addChildElementPrimitive(added);
         },
         [](SavedProject& p, ProjectDatabase& db) {
             const ElementRows* rows = db.rowsOf(p.member(2, 2)->tag);
             ASSERT_NE(rows, nullptr);
             ASSERT_EQ(rows->childIds.size(), 1u);
             EXPECT_EQ(storedData(db, p.member(2, 2)->childElement(0), "name"), "quiet");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavedProject project;
        c.change(project);
        ASSERT_TRUE(project.store->saveDocument(*project.doc));
        auto db = project.reopened();
        c.check(project, *db);
        EXPECT_EQ(project.notifier.messages, std::vector<std::string>{});
    }
}

TEST(SqliteSave, AStoredObjectSetQuietlyBeforeItWasEverReadIsSaved)
{
    SavedProject project;
    const std::string rootId = project.root->tag, classId = project.classes[2]->tag, memberId = project.member(2, 3)->tag;
    auto doc = project.openedAgain();
    ASSERT_NE(doc->masterDatabase, nullptr);
    doc->loadElements();
    auto root = doc->getElementByID(rootId);
    ASSERT_NE(root, nullptr);
    root->loadElements();
    auto cls = doc->getElementByID(classId);
    ASSERT_NE(cls, nullptr);
    cls->loadElements();
    auto member = doc->getElementByID(memberId);
    ASSERT_NE(member, nullptr);
    member->loadAttributes();
    // A save that finds nothing to write, then the quiet set.
    ASSERT_TRUE(SqliteStore::of(*doc)->saveDocument(*doc));
    member->setAttributeValuePrimitive("order", Variant(99));
    ASSERT_TRUE(SqliteStore::of(*doc)->saveDocument(*doc));

    auto db = project.reopened();
    EXPECT_EQ(storedData(*db, member, "order"), "\"99\"");
    EXPECT_EQ(storedData(*db, member, "name"), "m3");
    EXPECT_EQ(project.notifier.messages, std::vector<std::string>{});
}

TEST(SqliteSave, WhatAFailedSaveWroteIsWrittenAgainByTheNext)
{
    SavedProject project;
    auto platforms = project.member(1, 4)->attributeValue("platforms").as<VornAppCore::VornArray>();
    platforms->append(Variant("Apple iOS"));
    // A list that holds itself cannot be stored: the save stops and rolls back.
    auto loop = SavedProject::listOf({});
    loop->append(Variant(loop));
    project.member(3, 3)->setAttributeValue("broken", Variant(loop));
    EXPECT_FALSE(project.store->saveDocument(*project.doc));
    project.member(3, 3)->setAttributeValue("broken", Variant("mended"));
    loop->removeAll();
    ASSERT_TRUE(project.store->saveDocument(*project.doc));
    auto db = project.reopened();
    EXPECT_EQ(storedData(*db, project.member(1, 4), "platforms"), written(Variant(platforms)));
    EXPECT_EQ(storedData(*db, project.member(3, 3), "broken"), "mended");
}

TEST(SqliteSave, TheFirstSaveOfAnOpenedProjectReadsNoRowItAlreadyHolds)
{
    // Two changes below one class of the project opened again, saved one after the
    // other: the first save, which follows the reading, reads no row again and so runs no
    // more statements than the second, which follows a save.
    SavedProject project;
    auto opened = project.openedAgain();
    SqliteStore& store = *SqliteStore::of(*opened);
    store.database().awaitWholeFileCheck();
    ASSERT_EQ(opened->childElementCount(), 1);
    const ElementPtr root = opened->childElement(0);
    ASSERT_EQ(root->childElementCount(), 6);
    const ElementPtr cls = root->childElement(1);
    ASSERT_EQ(cls->childElementCount(), 8);
    std::vector<std::uint64_t> statements;
    for (const int m : {2, 5}) {
        cls->childElement(m)->setAttributeValue("name", Variant("renamed" + std::to_string(m)));
        const auto before = store.database().statementsRun();
        ASSERT_TRUE(store.saveDocument(*opened));
        statements.push_back(store.database().statementsRun() - before);
    }
    EXPECT_LE(statements[0], statements[1]);
    EXPECT_EQ(storedData(store.database(), cls->childElement(2), "name"), "renamed2");
}

}  // namespace
} }  // namespace
