// The changed state of a project: only the user's edits change it. Undo back to where
// the last save left the stack is unchanged again; an edit made without an undo step
// counts until the next save; reading, looking up and inheriting change nothing, so a
// save after only looking writes what the save before it wrote.

#include <gtest/gtest.h>

#include <optional>

#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "model/quiet_build.h"
#include "package_contents.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

namespace fs = std::filesystem;

const char* const kStores[] = {"database", "xml", "VornBinaryFormat", "vornDocumentFormat"};

std::shared_ptr<Document> open(const fs::path& package)
{
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package));
    return doc;
}

// A saved project "P" in the store, with the root "Project" and what build adds.
fs::path savedProject(const fs::path& folder, const std::string& store,
                      const std::function<void(Document&, const ElementPtr&)>& build = {})
{
    const fs::path package = folder / ("P-" + store + ".vornproject");
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = store;
    EXPECT_TRUE(createNewDocumentAt(*doc, package));
    if (build) build(*doc, doc->root());
    EXPECT_TRUE(saveProject(*doc));
    EXPECT_FALSE(doc->hasUnsavedChanges());
    return package;
}

TEST(ChangedState, UndoBackToTheSavedStepIsTheOnlyWayBackToNoChanges)
{
    TempDir dir;
    const fs::path package = savedProject(dir.path, "xml", [](Document& doc, const ElementPtr& root) {
        addChild(doc, root, "Shape", "class");
    });
    auto doc = open(package);
    auto shape = doc->root()->elementByName("Shape");
    ASSERT_TRUE(shape);
    EXPECT_FALSE(doc->hasUnsavedChanges());

    shape->setName("Figure");
    EXPECT_EQ(doc->undoStack().count(), 1);
    EXPECT_TRUE(doc->hasUnsavedChanges());
    doc->invoke_Undo();
    EXPECT_FALSE(doc->hasUnsavedChanges());
    doc->invoke_Redo();
    EXPECT_TRUE(doc->hasUnsavedChanges());

    ASSERT_TRUE(saveProject(*doc));
    EXPECT_FALSE(doc->hasUnsavedChanges());
    // Back past the save is a change, and forward to it again none.
    doc->invoke_Undo();
    EXPECT_TRUE(doc->hasUnsavedChanges());
    doc->invoke_Redo();
    EXPECT_FALSE(doc->hasUnsavedChanges());
    // Another edit in the place of the saved one leaves the stack as deep as it was
    // at the save, and is a change all the same.
    doc->invoke_Undo();
    shape->setName("Outline");
    EXPECT_EQ(doc->undoStack().count(), 1);
    EXPECT_TRUE(doc->hasUnsavedChanges());
}

TEST(ChangedState, AnEditWithoutAnUndoStepCountsUntilTheNextSaveAndMaintenanceNever)
{
    struct Case {
        const char* what;
        std::function<void(Document&, const ElementPtr& shape)> edit;
    };
    const Case cases[] = {
        {"a value set while nothing is recorded",
         [](Document& doc, const ElementPtr& shape) {
             doc.recordUndoRedo = false;
             shape->setAttributeValue("scope", Variant("private"));
             doc.recordUndoRedo = true;
         }},
        {"a child added without a step",
         [](Document& doc, const ElementPtr& shape) { shape->addChildElement(doc.newElement(), false); }},
        {"a child removed without a step",
         [](Document&, const ElementPtr& shape) { shape->removeChildElement(shape->childElement(0), false); }},
    };
    TempDir dir;
    const fs::path package = savedProject(dir.path, "xml", [](Document& doc, const ElementPtr& root) {
        addChild(doc, addChild(doc, root, "Shape", "class"), "draw", "method");
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool quiet : {false, true}) {
            auto doc = open(package);
            auto shape = doc->root()->elementByName("Shape");
            ASSERT_TRUE(shape);
            {
                std::optional<Document::Quiet> maintenance;
                if (quiet) maintenance.emplace(doc);
                c.edit(*doc, shape);
            }
            EXPECT_EQ(doc->undoStack().count(), 0);
            EXPECT_EQ(doc->hasUnsavedChanges(), !quiet);
            EXPECT_TRUE(doc->recordUndoRedo);
            if (quiet) continue;
            ASSERT_TRUE(saveProject(*doc));
            EXPECT_FALSE(doc->hasUnsavedChanges());
        }
    }
}

TEST(ChangedState, ABuiltElementIsOneStepAndUndoingItLeavesNoChange)
{
    TempDir dir;
    auto doc = open(savedProject(dir.path, "xml"));
    {
        QuietBuild build(*doc);
        auto made = doc->newElement();
        made->setName("Class1");
        made->setType("class");
        made->value()->setData(Variant("notes"));
        build.addTo(doc->root(), made);
    }
    EXPECT_EQ(doc->undoStack().count(), 1);
    EXPECT_TRUE(doc->hasUnsavedChanges());
    doc->invoke_Undo();
    EXPECT_FALSE(doc->root()->elementByName("Class1"));
    EXPECT_FALSE(doc->hasUnsavedChanges());
}

// A class K with two inheritable members, one of them with an index stored coded; X
// links K weakly by name and keeps its handlers with the user's code in them; S links K
// strongly; "Loose" has a weak handler nobody supplies any more.
void buildInheritingProject(Document& doc, const ElementPtr& root)
{
    root->architecturesForEditing()->append(Variant("All"));
    auto k = addChild(doc, root, "K", "class");
    for (const char* name : {"run", "stop"}) {
        auto m = addChild(doc, k, name, "method");
        m->setRole("definition");
    }
    k->childElement(1)->setMemberIndex(Variant(std::int64_t(0)));
    auto x = addChild(doc, root, "X", "class");
    x->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("K"), "weak")), false);
    x->InheritanceRefresh(false);
    for (const auto& v : *x->childElements()) v.as<Element>()->value()->setData(Variant("user code"));
    auto s = addChild(doc, root, "S", "class");
    s->addSuperClass(Variant(k), false);
    auto loose = addChild(doc, root, "Loose", "class");
    auto gone = addChild(doc, loose, "gone", "method");
    gone->setRole("handler");
    gone->setIsWeak(true);
    gone->setDisconnectedFromDefinition(true);
    gone->value()->setData(Variant("kept"));
}

// Everything a user's looking around asks of the model: every element's children,
// attributes, index and definition, and a full refresh of its inherited members.
void lookAround(Element& e)
{
    const std::int32_t n = e.childElementCount();
    e.name();
    e.type();
    e.memberIndex();
    e.definition();
    e.InheritanceRefresh(false);
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = e.childElement(i)) lookAround(*c);
}

TEST(ChangedState, LookingAroundAReopenedProjectChangesNothingAndTheNextSaveWritesTheSame)
{
    for (const char* store : kStores) {
        SCOPED_TRACE(store);
        TempDir dir;
        RecordingNotifier notifier;
        const fs::path package = savedProject(dir.path, store, buildInheritingProject);
        auto doc = open(package);
        ASSERT_TRUE(saveProject(*doc));
        const std::string saved = vorn_test::packageContents(package);

        lookAround(*doc);
        auto x = doc->root()->elementByName("X");
        ASSERT_TRUE(x);
        EXPECT_EQ(x->childElementCount(), 2);
        EXPECT_EQ(x->childElement(0)->definition(), doc->root()->elementByName("K")->childElement(0));
        EXPECT_FALSE(doc->hasUnsavedChanges());
        EXPECT_EQ(doc->undoStack().count(), 0);
        EXPECT_EQ(doc->redoStack().count(), 0);

        ASSERT_TRUE(saveProject(*doc));
        EXPECT_EQ(vorn_test::packageContents(package), saved);
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    }
}

}  // namespace
} }  // namespace
