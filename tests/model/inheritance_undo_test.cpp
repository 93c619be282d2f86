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


// Leaf inherits Mid and Mid inherits Top, linked the way the case names: the class
// itself (a strong link), a strong link by name, or a weak one by name.
struct LinkedChain : ::testing::TestWithParam<const char*>, ProjectFixture {
    ElementPtr top = newClass("Top"), mid = newClass("Mid"), leaf = newClass("Leaf");

    LinkedChain()
    {
        const std::string link = GetParam();
        const auto to = [&](const ElementPtr& cls) {
            if (link == "element") return Variant(cls);
            return Variant(std::make_shared<superClassAssociation>(Variant(cls->name()), link));
        };
        mid->addSuperClass(to(top), false);
        leaf->addSuperClass(to(mid), false);
        shown(leaf);
        shown(mid);
    }

    // What the class shows when its members are listed again.
    Names shown(const ElementPtr& cls)
    {
        cls->childElementCount();
        Names names = handlersOf(cls);
        for (std::string& n : names)
            if (const auto at = n.find(" weak"); at != std::string::npos) n.erase(at, 5);
        return names;
    }

    // A "code" child holding text, as the event handler's page writes it.
    void writeCode(const ElementPtr& handler, const std::string& text)
    {
        auto code = handler->elementByName("code");
        if (!code) {
            code = doc->newElement();
            code->setAttributeValuePrimitive("name", Variant("code"));
            code->setAttributeValuePrimitive("type", Variant("code"));
            code->setAttributeValuePrimitive("role", Variant("handler"));
            handler->addChildElementPrimitive(code);
        }
        code->value()->setData(Variant(text));
    }
};

// Undo of an event added to the topmost class leaves the classes below as they were
// before the add, over every kind of link; Redo gives them back the same handlers.
TEST_P(LinkedChain, UndoOfAnAddedEventTakesItsHandlersAwayAndRedoBringsTheSameOnesBack)
{
    const auto steps = doc->undoStack().count();
    auto tapped = addMember(top, "tapped", "event");
    ASSERT_EQ(shown(leaf), Names{"tapped"});
    ASSERT_EQ(shown(mid), Names{"tapped"});
    const ElementPtr leafHandler = handlerNamed(leaf, "tapped"), midHandler = handlerNamed(mid, "tapped");

    doc->invoke_Undo();

    EXPECT_EQ(shown(leaf), Names{});
    EXPECT_EQ(shown(mid), Names{});
    EXPECT_EQ(tapped->handlerNodes()->count(), 0);
    EXPECT_EQ(leaf->moduleElementGrid().getAllInCategoryWithName("event", "tapped")->count(), 0);

    doc->invoke_Redo();

    EXPECT_EQ(shown(leaf), Names{"tapped"});
    EXPECT_EQ(shown(mid), Names{"tapped"});
    EXPECT_EQ(handlerNamed(leaf, "tapped").get(), leafHandler.get());
    EXPECT_EQ(handlerNamed(mid, "tapped").get(), midHandler.get());
    EXPECT_EQ(leafHandler->definition(), tapped);
    // Nothing done to the handlers is an edit of the user's.
    EXPECT_EQ(doc->undoStack().count(), steps + 1);
    EXPECT_EQ(doc->redoStack().count(), 0);
}

// A handler that holds code when its event's addition is undone keeps the code and is
// marked as no longer following a member; Redo connects it again.
TEST_P(LinkedChain, AHandlerHoldingCodeOutlivesTheUndoOfItsEventMarkedDisconnected)
{
    addMember(top, "tapped", "event");
    ASSERT_EQ(shown(leaf), Names{"tapped"});
    const ElementPtr handler = handlerNamed(leaf, "tapped");
    {
        // Code that came with the project rather than through an edit of this session.
        Document::Quiet quiet(doc);
        writeCode(handler, "beep");
    }

    doc->invoke_Undo();

    EXPECT_EQ(shown(leaf), Names{"tapped disconnected"});
    EXPECT_EQ(handlerNamed(leaf, "tapped").get(), handler.get());
    EXPECT_EQ(handler->elementByName("code")->value()->data().toString(), "beep");
    EXPECT_EQ(shown(mid), Names{});

    doc->invoke_Redo();

    EXPECT_EQ(shown(leaf), Names{"tapped"});
    EXPECT_EQ(handlerNamed(leaf, "tapped").get(), handler.get());
}

// A renamed event's handlers take its new name, the code in them stays, and Undo and
// Redo take the name back and forth: one handler each time, never a second.
TEST_P(LinkedChain, HandlersFollowTheRenameOfTheirEventWithTheirCodeThroughUndoAndRedo)
{
    auto tapped = addMember(top, "tapped", "event");
    ASSERT_EQ(shown(leaf), Names{"tapped"});
    ASSERT_EQ(shown(mid), Names{"tapped"});
    const ElementPtr handler = handlerNamed(leaf, "tapped");
    writeCode(handler, "beep");
    const auto steps = doc->undoStack().count();

    tapped->setName("pressed");

    EXPECT_EQ(shown(leaf), Names{"pressed"});
    EXPECT_EQ(shown(mid), Names{"pressed"});
    EXPECT_EQ(handlerNamed(leaf, "pressed").get(), handler.get());
    EXPECT_EQ(handler->elementByName("code")->value()->data().toString(), "beep");
    EXPECT_EQ(leaf->moduleElementGrid().getAllInCategoryWithName("event", "tapped")->count(), 0);

    doc->invoke_Undo();
    EXPECT_EQ(shown(leaf), Names{"tapped"});
    EXPECT_EQ(shown(mid), Names{"tapped"});
    EXPECT_EQ(handlerNamed(leaf, "tapped").get(), handler.get());

    doc->invoke_Redo();
    EXPECT_EQ(shown(leaf), Names{"pressed"});
    EXPECT_EQ(handlerNamed(leaf, "pressed").get(), handler.get());
    EXPECT_EQ(doc->undoStack().count(), steps + 1);
}

// An event the user removes leaves its handlers marked as following no member, over
// every kind of link (its code may be wanted again); Undo connects them again.
TEST_P(LinkedChain, RemovingAnEventMarksItsHandlersDisconnectedAndUndoConnectsThemAgain)
{
    auto tapped = addMember(top, "tapped", "event");
    ASSERT_EQ(shown(leaf), Names{"tapped"});
    const ElementPtr handler = handlerNamed(leaf, "tapped");

    top->removeChildElement(tapped, true);
    EXPECT_EQ(shown(leaf), Names{"tapped disconnected"});
    EXPECT_EQ(shown(mid), Names{"tapped disconnected"});

    doc->invoke_Undo();
    EXPECT_EQ(shown(leaf), Names{"tapped"});
    EXPECT_EQ(shown(mid), Names{"tapped"});
    EXPECT_EQ(handlerNamed(leaf, "tapped").get(), handler.get());

    doc->invoke_Redo();
    EXPECT_EQ(shown(leaf), Names{"tapped disconnected"});
}

INSTANTIATE_TEST_SUITE_P(InheritanceUndo, LinkedChain, ::testing::Values("element", "strong", "weak"));

}  // namespace
} }  // namespace
