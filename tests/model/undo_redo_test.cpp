/*
 * Edits of a model document are recorded as steps, replayed backwards and forwards, and compared
 * with the tree, the two stacks and the two menu items. An edit made while recordUndoRedo is on
 * puts a step on the undo stack; invoke_Undo replays the last one and leaves it on the redo stack,
 * and invoke_Redo goes the other way. The TEST_F cases share a small tree that the fixture builds
 * unrecorded, so their stacks begin empty. The plain TEST cases make their own ModelFixture and
 * check titles, step types and stack rules directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "model/text_edit_step.h"
#include "model/undo_group.h"
#include "model_fakes.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Titles = std::vector<std::string>;

namespace {

// B is made but hangs nowhere, so the first addChildElement of it in a test is an add, and the
// next one, to another parent, is a move. The texts given to element are id, name and type; titles
// show the name, logs the id.
struct UndoRedoSteps : ::testing::Test, ModelFixture {
    ElementPtr a = element("A", "A", "folder");
    ElementPtr b = element("B", "B");
    ElementPtr c = element("C", "C", "folder");
    ElementPtr projectRoot = element("R", "Root", "Project");

    void SetUp() override
    {
        // Steps left by building the tree would turn up in the tests that compare the whole list
        // of titles. Recording has to be on again before the test body runs, or its edits would
        // make no steps.
        doc->recordUndoRedo = false;
        doc->addChildElement(projectRoot, false);
        projectRoot->addChildElement(a, false);
        projectRoot->addChildElement(c, false);
        doc->recordUndoRedo = true;
    }
};

TEST_F(UndoRedoSteps, ValueChangeRoundTripsWithMenuTexts)
{
    // No group is open, so two changes of one attribute stay two steps: nil to 10, then 10 to 20.
    // Two undos therefore pass through 10 before they reach nil.
    b->setAttributeValue("width", Variant("10"));
    b->setAttributeValue("width", Variant("20"));
    EXPECT_EQ(undoTitles(), (Titles{"Undo Change Value of width", "Undo Change Value of width"}));
    EXPECT_EQ(undoItem.text, "Undo Change Value of width");
    EXPECT_TRUE(undoItem.enabled);
    EXPECT_TRUE(undoItem.autoEnable);
    EXPECT_EQ(redoItem.text, "Redo");
    EXPECT_FALSE(redoItem.enabled);

    doc->invoke_Undo();
    EXPECT_EQ(b->attributeValue("width").toString(), "10");
    EXPECT_EQ(redoTitles(), (Titles{"Redo Change Value of width"}));
    EXPECT_EQ(redoItem.text, "Redo Change Value of width");
    EXPECT_TRUE(redoItem.enabled);
    // Recording has to be on once the replay is over, or the next edit could not be undone.
    EXPECT_TRUE(doc->recordUndoRedo);

    doc->invoke_Undo();
    EXPECT_TRUE(b->attributeValue("width").isNil());
    EXPECT_EQ(undoItem.text, "Undo");
    EXPECT_FALSE(undoItem.enabled);
    EXPECT_FALSE(undoItem.autoEnable);

    doc->invoke_Redo();
    doc->invoke_Redo();
    EXPECT_EQ(b->attributeValue("width").toString(), "20");
    EXPECT_EQ(doc->redoStack().count(), 0);
    EXPECT_EQ(redoItem.text, "Redo");
    EXPECT_EQ(doc->undoStack().count(), 2);  // replays record nothing new
}

TEST_F(UndoRedoSteps, AnEditOfALongTextKeepsOnlyWhatChangedAndGivesBackEveryByte)
{
    // The text has at least 200000 bytes, and its two-byte letters give places where a cut between
    // changed and shared parts could split a character.
    std::string method;
    for (int i = 0; method.size() < 200000; ++i) method += "  dim x" + std::to_string(i) + " as Integer // \xC3\xA9t\xC3\xA9\n";
    // The start value is set without a step, so the six edits below are the whole undo stack.
    b->value()->changeValuePrimitive(Variant(method));
    struct Case {
        const char* what;
        std::function<std::string(std::string)> edit;
    };
    // Each edit works on the result of the one before. The removed line runs from behind the first
    // newline through the second, which is the line of x1 with its newline, 29 bytes; the other
    // edits touch one or two bytes.
    const Case cases[] = {
        {"a letter inside", [](std::string t) { return t.insert(t.size() / 2, "x"); }},
        {"a letter at the start", [](std::string t) { return "x" + t; }},
        {"a letter at the end", [](std::string t) { return t + "x"; }},
        {"a line removed", [](std::string t) { return t.erase(t.find('\n') + 1, t.find('\n', t.find('\n') + 1) - t.find('\n')); }},
        {"a letter doubled", [](std::string t) { return t.insert(t.find("dim"), "d"); }},  // "ddim": shared on both sides
        {"a character replaced", [](std::string t) { return t.replace(t.find("\xC3\xA9"), 2, "e"); }},
    };
    // texts[0] is the start and texts[i] the state after edit i, so undoing edit i must give
    // texts[i - 1] and redoing it texts[i].
    std::vector<std::string> texts{method};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        texts.push_back(c.edit(texts.back()));
        b->value()->setData(Variant(texts.back()));
        const auto step = std::dynamic_pointer_cast<TextEditStep>(doc->undoStack().lastItem().as<UndoRedo>());
        ASSERT_NE(step, nullptr);
        // A step that kept a whole copy of either text would fail here, yet oldText() and
        // newText() must still give both in full.
        EXPECT_LE(step->heldBytes(), 300u);
        EXPECT_EQ(step->oldText().text(), texts[texts.size() - 2]);
        EXPECT_EQ(step->newText().text(), texts.back());
    }
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        doc->invoke_Undo();
        // The comparison stands inside ASSERT_TRUE, so a failure prints the index and not two
        // texts of 200000 bytes.
        ASSERT_TRUE(b->value()->data().text() == texts[i - 1]) << i;
    }
    for (std::size_t i = 1; i < texts.size(); ++i) {
        doc->invoke_Redo();
        ASSERT_TRUE(b->value()->data().text() == texts[i]) << i;
    }
    EXPECT_TRUE(notifier.messages.empty());

    // A value changed since without a step no longer fits: the step is refused, and says so.
    b->value()->changeValuePrimitive(Variant("changed quietly"));
    // The step was made for texts[6] and finds another text. Its small change would not fit there,
    // so the value stays and one message is told.
    doc->invoke_Undo();
    EXPECT_EQ(b->value()->data().text(), "changed quietly");
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find("has been changed since"), std::string::npos);
}

TEST_F(UndoRedoSteps, AddMoveAndRemoveReplayInBothDirections)
{
    a->addChildElement(b, true);
    // B already hangs in A, so this records one move and not a remove with an add.
    c->addChildElement(b, true);
    c->removeChildElement(b, true);
    EXPECT_EQ(undoTitles(), (Titles{"Undo Add B to A", "Undo Move B from A to C", "Undo Remove B from C"}));
    EXPECT_TRUE(childIds(c).empty());

    doc->invoke_Undo();  // remove taken back
    EXPECT_EQ(childIds(c), (std::vector<std::string>{"B"}));
    doc->invoke_Undo();  // move taken back
    EXPECT_EQ(childIds(a), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(childIds(c).empty());
    EXPECT_EQ(b->parentElement(), a);
    doc->invoke_Undo();  // add taken back
    EXPECT_TRUE(childIds(a).empty());
    // The step undone last stands last on the redo stack, so the add is redone first and the edits
    // come back in their own order.
    EXPECT_EQ(redoTitles(), (Titles{"Redo Remove B from C", "Redo Move B from A to C", "Redo Add B to A"}));
    EXPECT_EQ(undoItem.text, "Undo");

    doc->invoke_Redo();
    EXPECT_EQ(childIds(a), (std::vector<std::string>{"B"}));
    doc->invoke_Redo();
    EXPECT_EQ(childIds(c), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(childIds(a).empty());
    doc->invoke_Redo();
    EXPECT_TRUE(childIds(c).empty());
    EXPECT_EQ(undoTitles(), (Titles{"Undo Add B to A", "Undo Move B from A to C", "Undo Remove B from C"}));
}

// The tree shows a child where its parent's editors were told it went: the replay of a
// move tells the parent it leaves and the parent it joins, as the move itself did.
TEST_F(UndoRedoSteps, UndoAndRedoOfAMoveTellTheEditorsOfBothParents)
{
    a->addChildElement(b, true);
    c->addChildElement(b, true);
    std::vector<std::string> log;
    // Both editors write into one log, so the order between the parents is checked too: the
    // leaving is told before the joining.
    RecordingEditor onA("A", &log), onC("C", &log);
    a->editors().append(&onA);
    c->editors().append(&onC);
    struct Replay {
        const char* what;
        std::vector<std::string> told;
    };
    const Replay replays[] = {
        {"Undo", {"C el:C deletedElement el:B nil nil", "A el:A addedElement el:B nil nil"}},
        {"Redo", {"A el:A deletedElement el:B nil nil", "C el:C addedElement el:B nil nil"}},
        {"Undo", {"C el:C deletedElement el:B nil nil", "A el:A addedElement el:B nil nil"}},
    };
    for (const Replay& replay : replays) {
        // Two of the Undo rows join the same parent, so an entry left from an earlier replay could
        // make the search in doc->log succeed.
        log.clear();
        doc->log.clear();
        if (std::string(replay.what) == "Undo") doc->invoke_Undo();
        else doc->invoke_Redo();
        EXPECT_EQ(log, replay.told) << replay.what;
        const ElementPtr joined = std::string(replay.what) == "Undo" ? a : c;
        EXPECT_EQ(b->parentElement(), joined) << replay.what;
        EXPECT_NE(std::find(doc->log.begin(), doc->log.end(), "elementAddedChild el:" + joined->tag + " el:B"),
                  doc->log.end())
            << replay.what;
    }
    // The editors are locals registered by address, while a and c belong to the fixture and
    // outlive them. The loop uses EXPECT, so a failed check still gets here.
    a->editors().removeObject(&onA);
    c->editors().removeObject(&onC);
}

TEST_F(UndoRedoSteps, AnElementBackInTheTreeIsNoLongerListedAsDeleted)
{
    a->addChildElement(b, true);
    a->removeChildElement(b, true);
    // A removal lists B here. Its undo has to take B off the list, or an element hanging in the
    // tree would count as deleted too.
    EXPECT_TRUE(doc->deletedElements->hasObject(Variant(b)));
    doc->invoke_Undo();
    EXPECT_EQ(childIds(a), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(doc->deletedElements->hasObject(Variant(b)));

    // Removed, then moved back by the undo of a move (which attaches it primitively).
    c->addChildElement(b, true);                 // move A -> C
    c->removeChildElement(b, true);
    doc->invoke_Undo();                          // remove undone: back in C
    doc->invoke_Undo();                          // move undone: removed from C, primitive add to A
    EXPECT_EQ(childIds(a), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(doc->deletedElements->hasObject(Variant(b)));

    // Removing and re-adding by hand gives "remove" then "add", not "move".
    a->removeChildElement(b, true);
    a->addChildElement(b, true);
    auto titles = undoTitles();
    // The undone steps have left the undo stack, so it holds the first add, this remove and this
    // add; the last two are compared.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[titles.size() - 2], "Undo Remove B from A");
    EXPECT_EQ(titles.back(), "Undo Add B to A");
    EXPECT_FALSE(doc->deletedElements->hasObject(Variant(b)));
}

TEST_F(UndoRedoSteps, AListRecordedInAStepIsNotChangedByLaterEdits)
{
    // This list is the new value of the first step and the old value of the second. The append
    // made after both must reach neither, so the undo gives back one item.
    auto list = std::make_shared<VornAppCore::VornArray>();
    list->append(Variant("x"));
    b->setAttributeValue("items", Variant(list));
    auto list2 = std::make_shared<VornAppCore::VornArray>();
    list2->append(Variant("y"));
    b->setAttributeValue("items", Variant(list2));
    list->append(Variant("changed after recording"));

    doc->invoke_Undo();
    auto restored = b->attributeValue("items").as<VornAppCore::VornArray>();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->count(), 1);
    // The holder got its own copy: editing it in place leaves the step intact.
    restored->append(Variant("edited in place"));
    // Redo and undo run the same step again. Had the step shared its list with the attribute, the
    // item appended just before would come back as a second one.
    doc->invoke_Redo();
    doc->invoke_Undo();
    auto again = b->attributeValue("items").as<VornAppCore::VornArray>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->count(), 1);
    EXPECT_EQ(again->item(0).toString(), "x");
}

TEST(UndoRedoStep, TitlesAndTypeTurning)
{
    ModelFixture f;
    auto from = f.element("F", "From"), to = f.element("T", "To"), child = f.element("K", "Kid");
    // Elements without a name are named by their nearest named owner, else by their type.
    auto setter = f.element("S", "setFrame", "valueSetter"), argument = f.element("A", "", "argument");
    auto unnamedFolder = f.element("U", "", "folder");
    f.doc->recordUndoRedo = false;
    setter->addChildElement(argument, false);
    f.doc->recordUndoRedo = true;
    struct Case {
        std::string type, action;
        ElementPtr start, end;
        Variant subject;
        std::string title, turned;
    };
    // The title shows the type as written, but turning it ignores case: "undo" stays so in the
    // title and still becomes "Redo". A type that is neither Undo nor Redo is kept.
    const std::vector<Case> cases = {
        {"Undo", "move", from, to, Variant(child), "Undo Move Kid from From to To", "Redo"},
        {"undo", "Change Value", nullptr, nullptr, Variant(), "undo Change Value", "Redo"},
        {"Redo", "remove", from, nullptr, Variant(child), "Redo Remove Kid from From", "Undo"},
        {"Other", "frobnicate", nullptr, nullptr, Variant("text"), "Other Frobnicate", "Other"},
        {"Undo", "Change Value", nullptr, nullptr, Variant(argument), "Undo Change Value of setFrame", "Redo"},
        {"Undo", "add", nullptr, unnamedFolder, Variant(child), "Undo Add Kid to folder", "Redo"},
    };
    for (const auto& c : cases) {
        auto step = std::make_shared<UndoRedo>();
        step->type = c.type;
        step->action = c.action;
        step->LocationStart = c.start;
        step->LocationEnd = c.end;
        step->Subject = c.subject;
        EXPECT_EQ(step->title(), c.title);
        // Only steps that leave the tree alone are executed. Kid hangs in neither From nor To, so
        // for move, remove and add the title alone is compared. An action that execute() does not
        // know gives back the step itself.
        if (c.action == "frobnicate") {
            EXPECT_EQ(step->execute(), step);
            EXPECT_EQ(step->type, c.turned);
        } else if (c.action == "Change Value") {
            step->execute();
            EXPECT_EQ(step->type, c.turned);
        }
    }
}

TEST(UndoRedoStack, EmptyStacksOnlyTurnRecordingOnAndStepsOfOtherTypesGoToRedo)
{
    ModelFixture f;
    f.doc->recordUndoRedo = false;
    // There is nothing to replay, yet the call turns recording on and leaves the menu item without
    // even its bare title.
    f.doc->invoke_Undo();
    EXPECT_TRUE(f.doc->recordUndoRedo);
    EXPECT_EQ(f.doc->undoStack().count(), 0);
    EXPECT_EQ(f.undoItem.text, "");  // untouched
    auto step = std::make_shared<UndoRedo>();
    step->type = "Sideways";
    step->action = "add";
    f.doc->addUndoRedo(step);
    EXPECT_EQ(f.doc->redoStack().count(), 1);
    EXPECT_EQ(f.redoItem.text, "Sideways Add");
}

TEST(UndoRedoStack, ANewEditClearsTheRedoStack)
{
    ModelFixture f;
    auto e = f.element("E", "e");
    e->setAttributeValue("w", Variant("1"));
    f.doc->invoke_Undo();
    EXPECT_EQ(f.redoTitles(), (Titles{"Redo Change Value of w"}));
    // The waiting step concerns w and the new edit h, and it is dropped all the same: it was made
    // for a state the document has now left.
    e->setAttributeValue("h", Variant("2"));
    EXPECT_TRUE(f.redoTitles().empty());
    EXPECT_EQ(f.redoItem.text, "Redo");
    EXPECT_FALSE(f.redoItem.enabled);
}

// The steps made while a group is open are one step, named for the gesture; a further
// change of a value already changed in it only takes the new value. Groups opened inside
// it belong to it, and a group in which nothing was changed leaves no step.
TEST_F(UndoRedoSteps, AGroupOfEditsIsOneStepNamedForTheGesture)
{
    const auto before = doc->undoStack().count();
    {
        // The group lasts as long as this object, so its step reaches the stack only after the
        // closing brace; inside, the count is still the old one.
        UndoGroup drag(doc, "Move", b);
        b->setAttributeValue("x", Variant("1"));
        b->setAttributeValue("y", Variant("1"));
        {
            UndoGroup inner(doc, "Resize", a);
            // Over both groups x goes from nil to 1, 2 and 3. The step keeps the first old value
            // and the last new one, so undo gives nil and redo gives 3.
            b->setAttributeValue("x", Variant("2"));
        }
        EXPECT_EQ(doc->undoStack().count(), before);
        b->setAttributeValue("x", Variant("3"));
    }
    ASSERT_EQ(doc->undoStack().count(), before + 1);
    EXPECT_EQ(undoItem.text, "Undo Move B");
    doc->invoke_Undo();
    EXPECT_TRUE(b->attributeValue("x").isNil());
    EXPECT_TRUE(b->attributeValue("y").isNil());
    EXPECT_EQ(redoItem.text, "Redo Move B");
    doc->invoke_Redo();
    EXPECT_EQ(b->attributeValue("x").toString(), "3");
    EXPECT_EQ(b->attributeValue("y").toString(), "1");
    { UndoGroup idle(doc, "Move", b); }
    EXPECT_EQ(doc->undoStack().count(), before + 1);
    EXPECT_EQ(undoItem.text, "Undo Move B");
}

}  // namespace
} }  // namespace
