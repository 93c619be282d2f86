#include <gtest/gtest.h>

#include "inheritance_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Names = std::vector<std::string>;

namespace {

// A base class with a member handed on through two levels of subclasses: Mid and
// Other inherit from Base, Leaf from Mid.
struct InheritanceUndo : ::testing::Test, ProjectFixture {
    ElementPtr base = newClass("Base"), mid = newClass("Mid"), leaf = newClass("Leaf"), other = newClass("Other");
    ElementPtr run;

    InheritanceUndo()
    {
        mid->addSuperClass(Variant(base), false);
        leaf->addSuperClass(Variant(mid), false);
        other->addSuperClass(Variant(base), false);
        run = addMember(base, "run", "method");
    }

    // Every subclass has one handler of the member, under the given name, and its
    // module index finds it under that name only.
    void expectHandlersNamed(const std::string& now, const std::string& before)
    {
        ASSERT_EQ(run->handlerNodes()->count(), 3);
        for (const auto& cls : {mid, leaf, other}) {
            ASSERT_EQ(handlersOf(cls), Names{now}) << cls->name();
            EXPECT_EQ(handlerNamed(cls, now)->definition(), run) << cls->name();
            EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", now)->count(), 1) << cls->name();
            EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", before)->count(), 0)
                << cls->name();
        }
    }
};

TEST_F(InheritanceUndo, RenamingAMemberIsOneUndoStepThatTakesEveryHandlerBackAndForth)
{
    const auto steps = doc->undoStack().count();

    run->setName("go");

    EXPECT_TRUE(doc->recordUndoRedo);
    ASSERT_EQ(doc->undoStack().count(), steps + 1);
    EXPECT_EQ(undoTitles().back(), "Undo Change Value of name");
    EXPECT_EQ(undoItem.text, "Undo Change Value of name");
    expectHandlersNamed("go", "run");
    // Not recorded, but saved like any other change.
    for (const auto& cls : {mid, leaf, other})
        EXPECT_TRUE(handlerNamed(cls, "go")->attributeByName("name")->value()->dirty) << cls->name();

    doc->invoke_Undo();

    EXPECT_EQ(run->name(), "run");
    EXPECT_EQ(doc->undoStack().count(), steps);
    EXPECT_EQ(redoTitles(), Names{"Redo Change Value of name"});
    expectHandlersNamed("run", "go");

    doc->invoke_Redo();

    EXPECT_EQ(run->name(), "go");
    EXPECT_EQ(doc->undoStack().count(), steps + 1);
    EXPECT_EQ(redoTitles(), Names{});
    expectHandlersNamed("go", "run");
}

TEST_F(InheritanceUndo, RenamingAHandlerItselfIsTheUsersStepAndLeavesTheDefinitionAlone)
{
    const auto steps = doc->undoStack().count();
    auto handler = handlerNamed(mid, "run");
    ASSERT_TRUE(handler);

    handler->setName("walk");

    ASSERT_EQ(doc->undoStack().count(), steps + 1);
    EXPECT_EQ(undoTitles().back(), "Undo Change Value of name");
    EXPECT_EQ(handlersOf(mid), Names{"walk"});
    EXPECT_EQ(run->name(), "run");

    doc->invoke_Undo();

    EXPECT_EQ(doc->undoStack().count(), steps);
    EXPECT_EQ(handlersOf(mid), Names{"run"});
}

TEST_F(InheritanceUndo, HandlersMadeWhileBrowsingLeaveTheUndoMenuWithTheUsersLastStep)
{
    auto view = newClass("View");
    view->addSuperClass(Variant(weakLink("NSObject")), false);
    view->setAttributeValue("comment", Variant("mine"));
    const auto steps = doc->undoStack().count();
    ASSERT_EQ(undoItem.text, "Undo Change Value of comment");

    // Showing the class reads its children, which synchronises it with its supers;
    // so does showing it again after the framework class gained a member.
    EXPECT_EQ(view->childElementCount(), 2);
    quietChild(*fw, nsObject, "ns_copy", "copy", "method", "definition");
    doc->significantChangeDate = view->superClassLastSync + std::chrono::seconds(1);
    nsObject->dateChangedForNewSync = doc->significantChangeDate;
    EXPECT_EQ(view->childElementCount(), 3);

    EXPECT_EQ(handlersOf(view), (Names{"init weak", "description weak", "copy weak"}));
    EXPECT_EQ(doc->undoStack().count(), steps);
    EXPECT_EQ(undoItem.text, "Undo Change Value of comment");
    EXPECT_EQ(doc->redoStack().count(), 0);
    EXPECT_TRUE(doc->recordUndoRedo);

    // Edit > Undo takes back the user's edit and leaves the handlers alone.
    doc->invoke_Undo();
    EXPECT_TRUE(view->attributeValue("comment").isNil());
    EXPECT_EQ(redoTitles(), Names{"Redo Change Value of comment"});
    EXPECT_EQ(handlersOf(view), (Names{"init weak", "description weak", "copy weak"}));
}

}  // namespace
} }  // namespace
