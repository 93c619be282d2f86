// A save after a few edits writes only what they changed: reopened, the package
// shows the tree that was in memory, whatever the edits were (recorded or quiet
// sets, additions, removals, moves, reorders, undo and redo) and however the saves
// fell between them.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "document/project_package.h"
#include "model/sqlite_store.h"
#include "package_contents.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

// Three classes of four members under the root, each member with a name, a type
// and an order.
std::filesystem::path makeClassesProject(const TempDir& dir)
{
    const auto package = dir.path / "Classes.vornproject";
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(createNewDocumentAt(*doc, package));
    for (int c = 0; c < 3; ++c) {
        auto cls = addChild(*doc, doc->root(), "C" + std::to_string(c), "class");
        for (int m = 0; m < 4; ++m) {
            auto member = addChild(*doc, cls, "m" + std::to_string(c) + std::to_string(m), "method");
            member->setAttributeValue("order", Variant(std::to_string(m)));
        }
    }
    EXPECT_TRUE(saveProject(*doc));
    return package;
}

// The element of that name below e, read from the store as the search goes.
ElementPtr byName(Element& e, const std::string& name)
{
    const std::int32_t n = e.childElementCount();
    for (std::int32_t i = 0; i < n; ++i) {
        auto c = e.childElement(i);
        if (c->name() == name) return c;
        if (auto found = byName(*c, name)) return found;
    }
    return nullptr;
}

struct Edit {
    const char* steps;  // one word each, see apply
};

// Steps: rename: m11 renamed (recorded); quiet: m12's order set quietly; note: an attribute
// added quietly to m20; remove: m01 removed; move: m02 moved under C2; reorder: m13
// put after m10 quietly; child: a member added quietly under m21; add: a class with a
// member added under the root; undo, redo, save.
void applyStep(Document& doc, const std::string& step)
{
    auto root = doc.root();
    if (step == "rename") byName(doc, "m11")->setAttributeValue("name", Variant("renamed"));
    else if (step == "quiet") byName(doc, "m12")->setAttributeValuePrimitive("order", Variant("70"));
    else if (step == "note") byName(doc, "m20")->setAttributeValuePrimitive("comment", Variant("added"));
    else if (step == "remove") {
        auto m = byName(doc, "m01");
        m->parentElement()->removeChildElement(m, true);
    } else if (step == "move") byName(doc, "C2")->addChildElement(byName(doc, "m02"), true);
    else if (step == "reorder") byName(doc, "C1")->moveElementAfterElement(byName(doc, "m13"), byName(doc, "m10"));
    else if (step == "child") {
        auto added = doc.newElement();
        added->setAttributeValuePrimitive("name", Variant("inner"));
        byName(doc, "m21")->addChildElementPrimitive(added);
    } else if (step == "add") {
        auto cls = addChild(doc, root, "C3", "class");
        addChild(doc, cls, "m30", "method")->setAttributeValue("order", Variant("0"));
    } else if (step == "undo") doc.invoke_Undo();
    else if (step == "redo") doc.invoke_Redo();
    else if (step == "save") {
        ASSERT_TRUE(saveProject(doc));
    } else FAIL() << "unknown step " << step;
}

const Edit kEdits[] = {
    {"rename"},
    {"quiet"},
    {"note"},
    {"remove"},
    {"move"},
    {"reorder"},
    {"child"},
    {"add"},
    {"rename undo"},
    {"rename save undo"},
    {"remove save undo"},
    {"remove save undo save redo"},
    {"move save undo"},
    {"move undo redo"},
    {"add save undo save redo"},
    {"quiet save rename save reorder save child save note"},
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.steps; }

class OneChangeSave : public ::testing::TestWithParam<Edit> {};

TEST_P(OneChangeSave, TheReopenedProjectIsTheProjectInMemory)
{
    RecordingNotifier notifier;
    TempDir dir;
    const auto package = makeClassesProject(dir);
    std::string inMemory;
    {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        std::istringstream steps(GetParam().steps);
        for (std::string step; steps >> step;) ASSERT_NO_FATAL_FAILURE(applyStep(*doc, step)) << step;
        const auto before = SqliteStore::of(*doc)->database().statementsRun();
        ASSERT_TRUE(saveProject(*doc));
        // The project has 16 elements and 60 rows; a save of a few changes touches the
        // tables on their way down, not the others.
        EXPECT_LT(SqliteStore::of(*doc)->database().statementsRun() - before, 40u);
        inMemory = dumpDocument(*doc);
    }
    auto reopened = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*reopened, package));
    EXPECT_EQ(dumpDocument(*reopened), inMemory);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Edits, OneChangeSave, ::testing::ValuesIn(kEdits));

std::string coded(const Variant& v)
{
    FileBuilderUnit writer;
    writer.writeVariant(v);
    return writer.stringStream;
}

VornArrayPtr listOf(std::initializer_list<const char*> items)
{
    auto list = std::make_shared<VornAppCore::VornArray>();
    for (const char* i : items) list->append(Variant(i));
    return list;
}

// The rows of every table, each without its row number, with those the save left
// alone taken out of both lists: what went and what came.
std::pair<std::multiset<std::string>, std::multiset<std::string>> rowsChanged(const std::string& before,
                                                                             const std::string& after)
{
    auto rows = [](const std::string& contents) {
        std::multiset<std::string> out;
        std::istringstream lines(contents);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '[') out.insert(line.substr(line.find('|') + 1));
        return out;
    };
    const auto was = rows(before), is = rows(after);
    std::multiset<std::string> gone, came;
    std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::inserter(gone, gone.end()));
    std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::inserter(came, came.end()));
    return {gone, came};
}

TEST(SqliteReading, ValuesAreReadIntoTheirElementsAndASaveRewritesOnlyWhatChanged)
{
    struct Case {
        const char* what;
        std::function<void(Document&)> edit;
        std::multiset<std::string> gone, came;
    };
    const std::string list = coded(Variant(listOf({"Mac OS X"})));
    const std::vector<Case> cases = {
        {"nothing but reading", [](Document&) {}, {}, {}},
        {"a list grown in place",
         [](Document& doc) { byName(doc, "m11")->attributeValue("platforms").as<VornArray>()->append(Variant("Apple iOS")); },
         {"platforms|attribute|coded||" + list + "|"},
         {"platforms|attribute|coded||" + coded(Variant(listOf({"Mac OS X", "Apple iOS"}))) + "|"}},
        {"a number set quietly", [](Document& doc) { byName(doc, "m12")->setAttributeValuePrimitive("count", Variant(70)); },
         {"count|attribute|coded||" + coded(Variant(2)) + "|"},
         {"count|attribute|coded||" + coded(Variant(70)) + "|"}},
        {"a text set by an edit", [](Document& doc) { byName(doc, "m13")->setAttributeValue("order", Variant("9")); },
         {"order|attribute||String|3|"},
         {"order|attribute||String|9|"}},
        {"an attribute added quietly",
         [](Document& doc) { byName(doc, "m20")->setAttributeValuePrimitive("comment", Variant("added")); },
         {},
         {"comment|attribute||String|added|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingNotifier notifier;
        TempDir dir;
        const auto package = makeClassesProject(dir);
        {
            auto doc = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*doc, package));
            for (const char* name : {"m11", "m12", "m13", "m20"}) {
                auto m = byName(*doc, name);
                m->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
                m->setAttributeValuePrimitive("count", Variant(2));
            }
            ASSERT_TRUE(saveProject(*doc));
        }
        const std::string before = vorn_test::packageContents(package);
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        // Every value read, by its name: no attribute is asked for as an object.
        const std::string read = dumpDocument(*doc);
        EXPECT_NE(read.find("@platforms = c:array"), std::string::npos) << read;
        EXPECT_EQ(attributeNodesMade(*doc), 0) << "values are read into their elements";
        c.edit(*doc);
        ASSERT_TRUE(saveProject(*doc));
        const auto [gone, came] = rowsChanged(before, vorn_test::packageContents(package));
        EXPECT_EQ(gone, c.gone);
        EXPECT_EQ(came, c.came);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{});
    }
}

}  // namespace
} }  // namespace
