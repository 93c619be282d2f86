// Undo and redo of child edits leave the SQLite store as memory is: after the next
// save, a fresh document opened from the package shows the same tree.

#include <gtest/gtest.h>

#include <sstream>

#include "document/project_package.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

// Folders A and B under the root; class M (with a method) under A.
struct UndoProject {
    std::filesystem::path package;
    std::string a, b, m, method;
};

UndoProject makeUndoProject(const TempDir& dir)
{
    UndoProject p;
    p.package = dir.path / "U.vornproject";
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(createNewDocumentAt(*doc, p.package));
    auto root = doc->root();
    auto a = addChild(*doc, root, "A", "folder");
    auto b = addChild(*doc, root, "B", "folder");
    auto m = addChild(*doc, a, "M", "class");
    auto method = addChild(*doc, m, "run", "method");
    method->setAttributeValue("code", Variant("x = 1\r"));
    p.a = a->tag;
    p.b = b->tag;
    p.m = m->tag;
    p.method = method->tag;
    EXPECT_TRUE(saveProject(*doc));
    return p;
}

std::shared_ptr<Document> open(const std::filesystem::path& package)
{
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package));
    return doc;
}

// Looks the element up through the tree (loading it), not through the registry.
ElementPtr findById(Element& e, const std::string& id)
{
    const std::int32_t n = e.childElementCount();
    for (std::int32_t i = 0; i < n; ++i) {
        auto c = e.childElement(i);
        if (c->tag == id) return c;
        if (auto found = findById(*c, id)) return found;
    }
    return nullptr;
}

// "A", "B" or "" (not in the tree).
std::string parentNameOf(Document& doc, const std::string& id)
{
    auto e = findById(doc, id);
    if (!e) return "";
    auto parent = e->parentElement();
    return parent ? parent->name() : "?";
}

struct Case {
    const char* name;
    // Steps, one word each: move (M from A to B), remove (M from its parent), add (a new
    // class N under B), undo, redo, save.
    const char* steps;
    const char* parentOfM;  // "" when M is gone
    bool nPresent;
};

const Case kCases[] = {
    {"MoveSaveUndo", "move save undo", "A", false},
    {"MoveSaveUndoSaveRedo", "move save undo save redo", "B", false},
    {"MoveUndoSaveRedo", "move undo save redo", "B", false},
    {"MoveUndoRedoWithoutSaves", "move undo redo", "B", false},
    {"MoveSaveUndoRedoUndo", "move save undo redo undo", "A", false},
    {"RemoveSaveUndo", "remove save undo", "A", false},
    {"RemoveSaveUndoSaveRedo", "remove save undo save redo", "", false},
    {"AddSaveUndo", "add save undo", "A", false},
    {"AddSaveUndoSaveRedo", "add save undo save redo", "A", true},
    {"MoveSaveRemoveSaveUndoSaveUndo", "move save remove save undo save undo", "A", false},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.steps; }

class StoreUndo : public ::testing::TestWithParam<Case> {};

TEST_P(StoreUndo, TheReopenedTreeIsTheTreeInMemory)
{
    const Case& c = GetParam();
    RecordingNotifier notifier;
    TempDir dir;
    const UndoProject p = makeUndoProject(dir);
    std::string n;
    std::string inMemory;
    {
        auto doc = open(p.package);
        ASSERT_TRUE(doc->recordUndoRedo);
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            auto A = findById(*doc, p.a);
            auto B = findById(*doc, p.b);
            ASSERT_TRUE(A && B);
            if (step == "move") B->addChildElement(findById(*doc, p.m), true);
            else if (step == "remove") {
                auto M = findById(*doc, p.m);
                ASSERT_TRUE(M);
                M->parentElement()->removeChildElement(M, true);
            }
            else if (step == "add") {
                auto N = doc->newElement();
                B->addChildElement(N, true);
                N->setAttributeValuePrimitive("name", Variant("N"));
                N->setAttributeValuePrimitive("type", Variant("class"));
                n = N->tag;
            } else if (step == "undo") doc->invoke_Undo();
            else if (step == "redo") doc->invoke_Redo();
            else if (step == "save") {
                ASSERT_TRUE(saveProject(*doc)) << step;
            } else FAIL() << "unknown step " << step;
        }
        ASSERT_TRUE(saveProject(*doc));
        EXPECT_EQ(parentNameOf(*doc, p.m), c.parentOfM) << "in memory";
        inMemory = dumpDocument(*doc);
    }
    auto reopened = open(p.package);
    EXPECT_EQ(parentNameOf(*reopened, p.m), c.parentOfM);
    if (*c.parentOfM) {
        EXPECT_EQ(parentNameOf(*reopened, p.method), "M");
    }
    EXPECT_EQ(!n.empty() && findById(*reopened, n) != nullptr, c.nPresent);
    EXPECT_EQ(dumpDocument(*reopened), inMemory);
    // A second save of the reopened project changes nothing.
    ASSERT_TRUE(saveProject(*reopened));
    EXPECT_EQ(dumpDocument(*open(p.package)), inMemory);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ChildEdits, StoreUndo, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
} }  // namespace
