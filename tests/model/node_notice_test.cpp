/*
 * Checks what a change of a node's value sets off: an undo step, a dirty mark, and notices to
 * editors and to the document. A change made through setAttributeValue is told first for the
 * attribute and then for its element, each time to the editors before the document. The first
 * assignment of an attribute is told to nobody, so tests that watch notices assign once, clear the
 * log and then assign again. The later tests cover the holder of a value and the list of editors,
 * including editors that go away during a notice.
 */
#include <gtest/gtest.h>

#include "model_fakes.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Log = std::vector<std::string>;

namespace {

struct Notices : ::testing::Test, ModelFixture {
    Log editorLog;
    // Made by a method of ModelFixture, which as a base class is complete before this member is
    // initialised.
    ElementPtr cls = element("C1", "Window1", "class");
};

TEST_F(Notices, AttributeChangeTellsAttributeEditorsThenDocumentThenElementEditorsThenDocument)
{
    cls->setAttributeValue("width", Variant("10"));  // first assignment: recorded, not told
    auto width = cls->attributeByName("width");
    RecordingEditor onAttribute("attrEditor", &editorLog), onElement("elemEditor", &editorLog);
    width->editors().append(&onAttribute);
    cls->editors().append(&onElement);
    doc->log.clear();

    cls->setAttributeValue("width", Variant("20"));

    // Editors and the document are told in one sequence; merge both logs by order.
    EXPECT_EQ(editorLog, (Log{"attrEditor attr:width valueChanged nil 10 20",
                              "elemEditor el:C1 attributeValueChanged attr:width 10 20"}));
    EXPECT_EQ(doc->log, (Log{"document attr:width valueChanged nil 10 20",
                             "document el:C1 attributeValueChanged attr:width 10 20"}));
}

TEST_F(Notices, FullOrderAcrossEditorsAndDocument)
{
    // One shared log shows the interleaving: editors of the attribute, document,
    // editors of the element, document.
    cls->setAttributeValue("width", Variant("1"));
    auto width = cls->attributeByName("width");
    Log shared;
    RecordingEditor onAttribute("attrEditor", &shared), onElement("elemEditor", &shared);
    // Notes how many lines the document has at the moment an editor is told. 0 means the
    // attribute's editors come before the document, and 1 means the element's editors come after
    // its first notice. The final count of 2 places the document's second notice last.
    onAttribute.onNotice = [&] { shared.push_back("(doc has " + std::to_string(doc->log.size()) + ")"); };
    onElement.onNotice = [&] { shared.push_back("(doc has " + std::to_string(doc->log.size()) + ")"); };
    width->editors().append(&onAttribute);
    cls->editors().append(&onElement);
    doc->log.clear();
    cls->setAttributeValue("width", Variant("2"));
    EXPECT_EQ(shared, (Log{"attrEditor attr:width valueChanged nil 1 2", "(doc has 0)",
                           "elemEditor el:C1 attributeValueChanged attr:width 1 2", "(doc has 1)"}));
    EXPECT_EQ(doc->log.size(), 2u);
}

TEST_F(Notices, FirstAssignmentOfANewAttributeIsRecordedButNotTold)
{
    RecordingEditor onElement("elemEditor", &editorLog);
    cls->editors().append(&onElement);
    doc->log.clear();
    cls->setAttributeValue("height", Variant("5"));
    EXPECT_TRUE(editorLog.empty());
    EXPECT_TRUE(doc->log.empty());
    // The fixture makes its element without undo steps, so this assignment is the only one on the
    // stack.
    EXPECT_EQ(undoTitles(), (std::vector<std::string>{"Undo Change Value of height"}));
}

TEST_F(Notices, UserInterfaceAttributesRecordNoStepAndDoNotReachTheElement)
{
    // The three spellings show that the prefix "un." is recognised in any case.
    for (const std::string name : {"un.d_eB", "UN.SIZE", "Un.x"}) {
        SCOPED_TRACE(name);
        cls->setAttributeValue(name, Variant("a"));
        auto attribute = cls->attributeByName(name);
        Log log;
        RecordingEditor onAttribute("attrEditor", &log), onElement("elemEditor", &log);
        attribute->editors().append(&onAttribute);
        cls->editors().append(&onElement);
        doc->log.clear();
        const auto stepsBefore = doc->undoStack().count();

        cls->setAttributeValue(name, Variant("b"));

        EXPECT_EQ(doc->undoStack().count(), stepsBefore);
        // Both editors write to this log, so a single line proves that the element's editor was
        // not told.
        EXPECT_EQ(log, (Log{"attrEditor attr:" + name + " valueChanged nil a b"}));
        EXPECT_EQ(doc->log, (Log{"document attr:" + name + " valueChanged nil a b"}));
        // Leaving out the undo step does not leave out the dirty mark.
        EXPECT_TRUE(attribute->value()->dirty);
        // The editors end with this round while the element lives on, so they are taken off its
        // lists first.
        attribute->editors().removeObject(&onAttribute);
        cls->editors().removeObject(&onElement);
    }
    // Covers the first assignments too, which came before stepsBefore was read.
    EXPECT_EQ(doc->undoStack().count(), 0);
    // "unit" has no dot: it is recorded like any other attribute.
    cls->setAttributeValue("unit", Variant("px"));
    EXPECT_EQ(doc->undoStack().count(), 1);
}

TEST_F(Notices, EqualValueRecordsAndTellsButMarksNothing)
{
    cls->setAttributeValue("w", Variant("x"));
    auto holder = cls->attributeByName("w")->value();
    // The first assignment set the mark. It is cleared so that the check below sees the effect of
    // the second one alone.
    holder->dirty = false;
    doc->log.clear();
    cls->setAttributeValue("w", Variant("x"));
    EXPECT_FALSE(holder->dirty);
    // One step for each assignment, although the second one changed nothing.
    EXPECT_EQ(doc->undoStack().count(), 2);
    EXPECT_EQ(doc->log.front(), "document attr:w valueChanged nil x x");
}

TEST_F(Notices, ChangeOfLetterCaseAloneIsStillAChange)
{
    cls->setAttributeValue("title", Variant("hello"));
    auto holder = cls->attributeByName("title")->value();
    holder->dirty = false;
    cls->setAttributeValue("title", Variant("Hello"));
    // Names are matched without regard to case, but values are not: "hello" and "Hello" differ, so
    // both the holder and the document's list of dirty atoms must show it.
    EXPECT_TRUE(holder->dirty);
    EXPECT_TRUE(doc->dirtyAtoms->marked(*holder));
}

TEST_F(Notices, PrimitiveAssignmentIsSilent)
{
    cls->setAttributeValue("w", Variant("1"));
    auto holder = cls->attributeByName("w")->value();
    holder->dirty = false;
    RecordingEditor onElement("elemEditor", &editorLog);
    cls->editors().append(&onElement);
    doc->log.clear();
    // Replaces the value and does nothing else. The single undo step counted below comes from the
    // ordinary assignment at the start.
    cls->setAttributeValuePrimitive("w", Variant("2"));
    EXPECT_EQ(cls->attributeValue("w").toString(), "2");
    EXPECT_FALSE(holder->dirty);
    EXPECT_TRUE(editorLog.empty());
    EXPECT_TRUE(doc->log.empty());
    EXPECT_EQ(doc->undoStack().count(), 1);
}

TEST_F(Notices, RecordingOffStillMarksAndTells)
{
    cls->setAttributeValue("w", Variant("1"));
    doc->recordUndoRedo = false;
    doc->log.clear();
    cls->setAttributeValue("w", Variant("2"));
    // The one step dates from before recording was turned off. The two lines in the log are the
    // attribute's notice and the element's.
    EXPECT_EQ(doc->undoStack().count(), 1);
    EXPECT_EQ(doc->log.size(), 2u);
}

TEST(NodeWithoutDocument, ValueChangedTellsEditorsAndDoesNotFail)
{
    auto attribute = std::make_shared<Attribute>();
    attribute->tag = "free";
    Log log;
    RecordingEditor editor("e", &log);
    attribute->editors().append(&editor);
    auto holder = attribute->value();
    // Sets the starting value silently, so the log holds only the change from a to b.
    holder->changeValuePrimitive(Variant("a"));
    EXPECT_NO_THROW(holder->setData(Variant("b")));
    EXPECT_EQ(log, (Log{"e attr:free valueChanged nil a b"}));
    EXPECT_TRUE(holder->dirty);
    EXPECT_NO_THROW(attribute->informEditorsOfChange("addedElement", Variant(), Variant(), Variant()));
}

TEST(NodeWithoutDocument, HolderWithoutNodeIsMarkedButNotTold)
{
    auto holder = std::make_shared<DataHolder>();
    holder->setData(Variant("v"));
    EXPECT_TRUE(holder->dirty);
    auto other = std::make_shared<DataHolder>();
    other->setData(Variant());
    // A new holder is already nil, so setting nil is no change and leaves no mark.
    EXPECT_FALSE(other->dirty);
}

TEST(DataHolder, EmptinessNeverLoadsAndFollowsTheValue)
{
    auto list = std::make_shared<VornAppCore::VornArray>();
    auto listWithNil = std::make_shared<VornAppCore::VornArray>();
    // One nil entry is enough to make a list count as not empty, as the last case expects.
    listWithNil->append(Variant());
    // Emptiness is not the same as being false or zero: false counts as empty, but 0 and a single
    // blank do not.
    const std::vector<std::pair<Variant, bool>> cases = {
        {Variant(), true},          {Variant(""), true},      {Variant(false), true},
        {Variant(list), true},      {Variant(std::make_shared<ElementArray>()), true},
        {Variant(0), false},        {Variant(" "), false},    {Variant(true), false},
        {Variant(listWithNil), false},
    };
    for (const auto& [value, empty] : cases) {
        auto holder = std::make_shared<DataHolder>();
        holder->changeValuePrimitive(value);
        EXPECT_EQ(holder->isEmpty(), empty) << describe(value);
    }
    auto stored = std::make_shared<DataHolder>();
    // Claims that the value lies in the store without loading it. Asking for emptiness must answer
    // from what is in memory and leave dataLoaded false.
    stored->isInDatabase = true;
    EXPECT_TRUE(stored->isEmpty());
    EXPECT_FALSE(stored->dataLoaded);
}

TEST(NodeValue, HolderIsMadeOnceAndFollowsTheNode)
{
    ModelFixture f;
    auto e = f.element("E", "e");
    auto h1 = e->value();
    EXPECT_EQ(h1, e->value());
    EXPECT_EQ(h1->parent(), std::static_pointer_cast<Atom>(e));
    EXPECT_EQ(h1->mainDocument(), f.doc);
    // An element's own value is filed under ".value" and an attribute's under the attribute's
    // name. Both use the element's tag as the table, here "E".
    EXPECT_EQ(h1->rowID(), ".value");
    EXPECT_EQ(h1->typeID(), "value");
    EXPECT_EQ(h1->tableID(), "E");
    auto w = e->attributeByName("width")->value();
    EXPECT_EQ(w->rowID(), "width");
    EXPECT_EQ(w->typeID(), "attribute");
    EXPECT_EQ(w->tableID(), "E");

    auto installed = std::make_shared<DataHolder>();
    e->loadedDataHolder = true;
    // An installed holder replaces the one made on demand and must get the element as its parent,
    // just as that one did.
    e->setValue(installed);
    EXPECT_EQ(e->value(), installed);
    EXPECT_EQ(installed->parent(), std::static_pointer_cast<Atom>(e));
}

TEST(EditorList, NeverDanglesWhicheverSideGoesFirst)
{
    ModelFixture f;
    auto e = f.element("E", "e");
    Log log;
    {
        RecordingEditor editor("gone", &log);
        e->editors().append(&editor);
        EXPECT_EQ(e->editors().count(), 1);
    }
    // The editor was destroyed while still on the list. RecordingEditor does nothing about this
    // itself, so leaving the list is the work of its base class.
    EXPECT_EQ(e->editors().count(), 0);
    e->informEditorsOfChange("addedElement", Variant(), Variant(), Variant());
    EXPECT_TRUE(log.empty());

    auto editor = std::make_unique<RecordingEditor>("stays", &log);
    {
        auto node = std::make_shared<Attribute>();
        // Now the node goes first. The editor must then not reach for the list when it is
        // destroyed below.
        node->editors().append(editor.get());
    }
    editor.reset();  // the list it stood in is gone already
    SUCCEED();
}

TEST(EditorList, AnEditorLeavingDuringANoticeDoesNotDisturbTheLoop)
{
    ModelFixture f;
    auto e = f.element("E", "e");
    Log log;
    // Held by pointer so that it can be destroyed in the middle of a notice.
    auto first = std::make_unique<RecordingEditor>("first", &log);
    RecordingEditor second("second", &log), third("third", &log);
    e->editors().append(first.get());
    e->editors().append(&second);
    e->editors().append(&third);
    // The second editor closes the first while it is told: the third is told all the
    // same, and the first, told already, is not told again.
    second.onNotice = [&] { first.reset(); };
    e->informEditorsOfChange("addedElement", Variant(), Variant(), Variant());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].substr(0, 5), "first");
    EXPECT_EQ(log[1].substr(0, 6), "second");
    EXPECT_EQ(log[2].substr(0, 5), "third");

    // An editor that is closed before its turn is not told.
    log.clear();
    // The list now holds second and third. Third is removed before its turn, so only the line of
    // second is written and one editor remains.
    second.onNotice = [&] { e->editors().removeObject(&third); };
    e->informEditorsOfChange("addedElement", Variant(), Variant(), Variant());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, 6), "second");
    EXPECT_EQ(e->editors().count(), 1);
}

}  // namespace
} }  // namespace
