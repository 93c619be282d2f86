/*
 * Exercises the forms that edit class members, such as methods, properties, objects, value setters
 * and method callers, against a document from the browser fixture. A test builds a member with its
 * child elements, opens it in a form, acts through clicks, keys or list-box calls, and then
 * compares the model, the undo count and the shown fields. The argument-list tests are written
 * once and run for both editors that have such a list. Two recurring rules are that opening or
 * renumbering records no undo step, while one user action records exactly one.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "../classbrowser/browser_fixture.h"
#include "../recording_dialogs.h"
#include "codegen/member_writers.h"
#include "model/document.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_area_editor_two_scroll_bars.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/event_method_editor.h"
#include "ui/members/method_caller_editor.h"
#include "ui/members/object_editor.h"
#include "ui/members/property_editor.h"
#include "ui/members/property_handler_editor_small.h"
#include "ui/members/value_setter_editor.h"
#include "ui/members/value_setter_small.h"

namespace classbrowser_test {
namespace { namespace VORN_UNITY_ID {
using MemberEditorsTest = BrowserFixture;

// Opens the element in the form and shows the form in front, with the keyboard.
bool showOpened(NodeValueEditor& form, const VornDocCore::ElementPtr& element)
{
    form.openNode(element, -1);
    form.show();
    form.activateWindow();
    // Qt reports a focus widget only while a window of the application is active, so the focus
    // checks wait for that. The result is false if the window does not become active in time.
    return QTest::qWaitForWindowActive(&form);
}

// ---- event and method editor

TEST_F(MemberEditorsTest, EventDefinitionsHideTheirParametersAndLockReturnTypeAndCode)
{
    struct Case {
        const char* type;
        const char* role;
        bool definition;
    };
    // Only an event whose role is "definition" counts as a definition, whatever the case of either
    // word. An event handler, or another type without that role, keeps its fields open.
    const Case cases[] = {{"event", "definition", true}, {"Event", "Definition", true}, {"classMethod", "", false},
                          {"action", "", false},         {"event", "handler", false},      {"method", "", false}};
    // One form serves all the cases, with the definitions first, so each opening must also release
    // the locks the previous one set.
    EventMethodEditor editor;
    for (const Case& c : cases) {
        auto m = member(cls, "m", c.type, c.role);
        valueChild(m, "paramaters", "x as Integer");
        valueChild(m, "returnType", "Integer");
        valueChild(m, "code", "return x");
        editor.openNode(m, -1);
        EXPECT_TRUE(editor.ValueTextEditor1->isEnabled()) << c.type << c.role;
        EXPECT_EQ(editor.ValueTextAreaEditor1->isHidden(), c.definition) << c.type << c.role;
        EXPECT_EQ(editor.ValueTextEditor2->isEnabled(), !c.definition) << c.type << c.role;
        EXPECT_EQ(editor.codeEditor->isEnabled(), !c.definition) << c.type << c.role;
        // Disabled fields still show their values.
        EXPECT_EQ(editor.ValueTextEditor2->TextField1->text(), "Integer");
        EXPECT_EQ(editor.codeTextArea()->toPlainText(), "return x");
        EXPECT_TRUE(editor.ValueTextAreaEditor1->disallowReturn);
    }
}

TEST_F(MemberEditorsTest, OpeningAtALineSelectsThatLinesTextWithoutItsBreak)
{
    auto m = member(cls, "draw", "method");
    valueChild(m, "code", "one\ntwo\nthree\nfour\nfive");
    EventMethodEditor editor;
    struct Case {
        int index;
        QString selected;
    };
    // The index counts lines from 1: 3 selects "three" and 5 the last line, "five". Beyond the
    // end, at 0 or at -1 nothing is selected.
    const Case cases[] = {{3, "three"}, {1, "one"}, {5, "five"}, {9, ""}, {-1, ""}, {0, ""}};
    for (const Case& c : cases) {
        editor.openNode(m, c.index);
        EXPECT_EQ(editor.codeTextArea()->textCursor().selectedText(), c.selected) << c.index;
    }
    // A reload selects nothing.
    editor.openNode(m, 2);
    m->value()->data();
    // The new text reaches the open form through the model. The line given at opening applied to
    // that opening alone, so it must not select anything in the reloaded text.
    m->value()->setData(Variant("x"));
    EXPECT_EQ(editor.codeTextArea()->textCursor().selectedText(), "");
}

TEST_F(MemberEditorsTest, TypingCodeWritesTheMembersCodeChild)
{
    auto m = member(cls, "draw", "method");
    auto code = valueChild(m, "code", "");
    EventMethodEditor editor;
    editor.openNode(m, -1);
    const std::int32_t before = undoCount();
    QTest::keyClicks(editor.codeTextArea(), "x = 1");
    EXPECT_EQ(code->value()->data().toString(), "x = 1");
    // Only growth is required, since how many steps five typed keys make is not fixed here.
    EXPECT_GT(undoCount(), before);
}

// ---- property editor

TEST_F(MemberEditorsTest, AddGetterAndSetterAddNumberedChildrenAsUndoableSteps)
{
    auto prop = member(cls, "size", "property", "definition");
    PropertyEditor editor;
    editor.openNode(prop, -1);
    // Getters and setters are numbered separately: three clicks give getter1 to getter3, and the
    // setter that follows is still setter1.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(editor.BevelButton1, Qt::LeftButton);
    QTest::mouseClick(editor.BevelButton2, Qt::LeftButton);
    ASSERT_EQ(prop->childElementCount(), 4);
    // A dump has one line per element, as type, role and name, with children indented by two
    // spaces. The new accessors have an empty role.
    EXPECT_EQ(dump(prop), "property|definition|size\n  getter||getter1\n  getter||getter2\n  getter||getter3\n"
                          "  setter||setter1\n");
    EXPECT_EQ(topUndoAction(), "add");
    doc->invoke_Undo();
    EXPECT_EQ(prop->childElementCount(), 3);

    auto other = member(cls, "width", "property", "definition");
    // Upper case on purpose of the numbering check: "GETTER1" already takes number 1 when case is
    // ignored, so the next getter is getter2.
    member(other, "GETTER1", "getter");
    editor.openNode(other, -1);
    editor.BevelButton1_Action();
    EXPECT_EQ(other->childElement(1)->name(), "getter2");
    // A property lacking "dataType" leaves that field unbound; the buttons create none.
    EXPECT_EQ(editor.ValueTextEditor1->representedNode, nullptr);
    EXPECT_EQ(other->elementByName("dataType"), nullptr);
}

TEST_F(MemberEditorsTest, EachAccessorIsOneUndoStepThatUndoAndRedoTakeWhole)
{
    auto prop = member(cls, "size", "property", "definition");
    PropertyEditor editor;
    editor.openNode(prop, -1);
    struct Case {
        QPushButton* button;
        const char* made;
    };
    // The cases build on each other: redo leaves getter1 in place, so the setter case starts from
    // a property that already has one child.
    const Case cases[] = {{editor.BevelButton1, "  getter||getter1\n"}, {editor.BevelButton2, "  setter||setter1\n"}};
    for (const Case& c : cases) {
        const std::string before = dump(prop);
        const std::int32_t steps = undoCount();
        QTest::mouseClick(c.button, Qt::LeftButton);
        const std::string made = dump(prop);
        EXPECT_EQ(made, before + c.made);
        EXPECT_EQ(undoCount(), steps + 1);
        // Undo recording must be on again after the action, or later edits would go unrecorded.
        EXPECT_TRUE(doc->recordUndoRedo);
        doc->invoke_Undo();
        // Comparing the whole dump shows that a single undo removes the accessor together with
        // everything set on it, leaving nothing half made.
        EXPECT_EQ(dump(prop), before);
        EXPECT_EQ(undoCount(), steps);
        doc->invoke_Redo();
        EXPECT_EQ(dump(prop), made);
        EXPECT_EQ(undoCount(), steps + 1);
    }
}

TEST_F(MemberEditorsTest, TheButtonsLeaveTheFocusAndTheTypedTextAlone)
{
    auto prop = member(cls, "size", "property", "definition");
    PropertyEditor editor;
    ASSERT_TRUE(showOpened(editor, prop));
    editor.ValueTextEditor2->TextField1->setFocus();
    QTest::keyClicks(editor.ValueTextEditor2->TextField1, "Width");
    // The button takes no focus, so clicking it does not make the name field lose focus and
    // commit. The typed text stays pending and the model's name is still "size".
    QTest::mouseClick(editor.BevelButton1, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), editor.ValueTextEditor2->TextField1);
    EXPECT_EQ(prop->name(), "size");
    EXPECT_EQ(prop->childElementCount(), 1);
}

TEST_F(MemberEditorsTest, PropertyFormBindsItsFieldsAndKeepsItsHelpText)
{
    auto prop = member(cls, "size", "property", "definition");
    valueChild(prop, "dataType", "Integer");
    valueChild(prop, "value", "5");
    PropertyEditor editor;
    editor.openNode(prop, -1);
    EXPECT_EQ(editor.ValueTextEditor2->TextField1->text(), "size");
    EXPECT_EQ(editor.ValueTextEditor1->TextField1->text(), "Integer");
    EXPECT_EQ(editor.ValueTextEditor3->TextField1->text(), "5");
    EXPECT_FALSE(editor.ValueBooleanEditor1->CheckBox1->isChecked());
    EXPECT_TRUE(prop->attributeHas("applyValue"));
    // Pins the help text by its length in bytes, so adding or dropping a single character fails
    // here.
    EXPECT_EQ(std::string(PropertyEditor::helpText).size(), 499u);
    EXPECT_EQ(editor.BevelButton1->focusPolicy(), Qt::NoFocus);

    // Widening by 40 widens the fields and moves the check box; buttons and help stay.
    const QRect field = editor.ValueTextEditor3->geometry();
    const QRect check = editor.ValueBooleanEditor1->geometry();
    const QRect button = editor.BevelButton1->geometry();
    // The extra 40 goes to the value field's width, while the check box to its side keeps its size
    // and shifts by the same 40.
    editor.setWidth(editor.Width() + 40);
    EXPECT_EQ(editor.ValueTextEditor3->width(), field.width() + 40);
    EXPECT_EQ(editor.ValueBooleanEditor1->x(), check.x() + 40);
    EXPECT_EQ(editor.BevelButton1->geometry(), button);
}

// ---- argument lists of value setters and method callers

template <class Editor>
struct ArgumentListTest : BrowserFixture {
    // As a member of the derived fixture, the form is destroyed before the base fixture and the
    // document it holds.
    Editor editor;
    ElementPtr owner;
    // Stores the position exactly as given, so a test can create gaps, duplicates and arguments
    // out of order. The type is a parameter in order to add children that are no arguments or
    // differ in case.
    ElementPtr argument(const std::string& name, const std::string& value, int midx, const std::string& type = "argument")
    {
        auto a = valueChild(owner, name, value, type);
        a->setAttributeValuePrimitive("role", Variant("definition"));
        a->setAttributeValuePrimitive("midx", Variant(midx));
        return a;
    }
    QStringList column(int c) const
    {
        // Reads what the list shows, top to bottom, not what the model holds; the tests compare
        // the two separately.
        QStringList texts;
        for (int r = 0; r < editor.Listbox1->rowCount(); ++r) texts << editor.Listbox1->cell(r, c);
        return texts;
    }
    ArgumentListTest()
    {
        // The same tests need an owner of the type that the form under test edits, chosen at
        // compile time from the template argument.
        const bool isSetter = std::is_same_v<Editor, ValueSetterEditor>;
        owner = member(cls, "target", isSetter ? "valueSetter" : "methodCaller", "definition");
    }
};
using ArgumentEditors = ::testing::Types<ValueSetterEditor, MethodCallerEditor>;
// Each TYPED_TEST below runs once per editor. The fixture is a dependent base there, which is why
// its members are reached through this->.
TYPED_TEST_SUITE(ArgumentListTest, ArgumentEditors);

TYPED_TEST(ArgumentListTest, ListsArgumentsByPositionAndRenumbersWithoutUndo)
{
    // Stored positions 1 for a, 2 for c and 3 for both b and twin become 0, 1 and then 2 and 3.
    // The getter is no argument and is left out, whereas "Argument" counts despite its capital.
    auto b = this->argument("b", "2", 3);
    auto a = this->argument("a", "1", 1);
    auto twin = this->argument("twin", "4", 3);
    this->argument("other", "x", 0, "getter");
    auto c = this->argument("c", "3", 2, "Argument");
    auto gone = this->argument("gone", "9", 7);
    // A disconnected argument is neither listed nor renumbered, so it still holds 7 at the end.
    gone->setDisconnectedFromDefinition(true);
    const std::int32_t before = this->undoCount();
    this->editor.openNode(this->owner, -1);
    // Two arguments at the same stored position are both listed and leave with their own.
    QStringList names = this->column(1);
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.mid(0, 2), QStringList({"a", "c"}));
    // Equal stored positions leave the order of these two open, so either one is accepted.
    EXPECT_TRUE(names.mid(2) == QStringList({"b", "twin"}) || names.mid(2) == QStringList({"twin", "b"}));
    EXPECT_EQ(this->column(0), QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(a->memberIndex().toInt32(), 0);
    EXPECT_EQ(c->memberIndex().toInt32(), 1);
    // Whatever their order, the duplicates must end with distinct positions.
    EXPECT_NE(b->memberIndex().toInt32(), twin->memberIndex().toInt32());
    EXPECT_EQ(this->editor.Listbox1->cell(names.indexOf("b"), 2), "2");
    EXPECT_EQ(gone->memberIndex().toInt32(), 7);
    EXPECT_EQ(this->undoCount(), before);
    // The first column shows the position, which follows from the row order and cannot be typed;
    // name and value can.
    EXPECT_FALSE(this->editor.Listbox1->cellEditable(0, 0));
    EXPECT_TRUE(this->editor.Listbox1->cellEditable(0, 1));
    EXPECT_TRUE(this->editor.Listbox1->cellEditable(0, 2));
}

TYPED_TEST(ArgumentListTest, DraggingARowRenumbersWithoutUndo)
{
    auto a = this->argument("a", "1", 0);
    auto b = this->argument("b", "2", 1);
    auto c = this->argument("c", "3", 2);
    this->editor.openNode(this->owner, -1);
    const std::int32_t before = this->undoCount();
    this->editor.Listbox1->setListIndex(2);
    // Drops row 2 at row 0: a, b, c becomes c, a, b, and the stored positions follow as 0, 1, 2.
    // Moving a row is not recorded for undo.
    this->editor.Listbox1->userDropRow(2, 0, -1);
    EXPECT_EQ(this->column(1), QStringList({"c", "a", "b"}));
    EXPECT_EQ(this->column(0), QStringList({"0", "1", "2"}));
    EXPECT_EQ(c->memberIndex().toInt32(), 0);
    EXPECT_EQ(a->memberIndex().toInt32(), 1);
    EXPECT_EQ(b->memberIndex().toInt32(), 2);
    EXPECT_EQ(this->undoCount(), before);
}

TYPED_TEST(ArgumentListTest, CellEditsAreOneUndoStepEachAndUndoShowsInTheList)
{
    auto a = this->argument("a", "1", 0);
    this->editor.openNode(this->owner, -1);
    const std::int32_t before = this->undoCount();
    this->editor.Listbox1->userEditCell(0, 2, "42");
    EXPECT_EQ(a->value()->data().toString(), "42");
    // A typed "42" is stored as text and is not turned into a number.
    EXPECT_TRUE(a->value()->data().isText());
    EXPECT_EQ(this->undoCount(), before + 1);
    this->editor.Listbox1->userEditCell(0, 1, "count");
    EXPECT_EQ(a->name(), "count");
    EXPECT_EQ(this->undoCount(), before + 2);
    // An edit of the position column is ignored, so the undo count stays where the name edit left
    // it.
    this->editor.Listbox1->userEditCell(0, 0, "7");
    EXPECT_EQ(this->undoCount(), before + 2);
    // Undo reaches the list: it never shows a value the model no longer has.
    this->doc->invoke_Undo();
    EXPECT_EQ(this->column(1), QStringList({"a"}));
    this->doc->invoke_Undo();
    EXPECT_EQ(this->column(2), QStringList({"1"}));
}

TYPED_TEST(ArgumentListTest, ACellLeftWithItsTextWritesNothing)
{
    auto a = this->argument("a", "1", 0);
    auto n = this->argument("n", "", 1);
    // Stores a real number, which the list shows as "42". Committing that same text must not
    // replace the number with a string.
    n->value()->changeValuePrimitive(Variant(42));
    this->editor.openNode(this->owner, -1);
    struct Case {
        int row, column;
        const char* text;
    };
    // Names, texts and a number shown as text, each committed as it stands.
    const Case unchanged[] = {{0, 1, "a"}, {0, 2, "1"}, {1, 1, "n"}, {1, 2, "42"}};
    for (const Case& c : unchanged) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        // Cleared for each case, so a count of 0 afterwards shows that this commit marked nothing
        // as changed.
        this->doc->dirtyAtoms->clear();
        const std::int32_t before = this->undoCount();
        this->editor.Listbox1->userEditCell(c.row, c.column, c.text);
        EXPECT_EQ(this->undoCount(), before);
        EXPECT_EQ(this->doc->dirtyAtoms->count(), 0u);
    }
    // Checks the type as well as the digits: the value is still the number 42.
    EXPECT_TRUE(n->value()->data().sameAs(Variant(42)));

    // A real change of either cell is one step.
    this->doc->dirtyAtoms->clear();
    const std::int32_t before = this->undoCount();
    this->editor.Listbox1->userEditCell(1, 2, "43");
    EXPECT_EQ(this->undoCount(), before + 1);
    EXPECT_GT(this->doc->dirtyAtoms->count(), 0u);
    this->editor.Listbox1->userEditCell(0, 1, "b");
    EXPECT_EQ(this->undoCount(), before + 2);
    EXPECT_EQ(a->name(), "b");
}

TYPED_TEST(ArgumentListTest, ACellTakesAValueOfAnyLengthWholeThroughItsEditor)
{
    // Each pass adds 7 bytes for three characters of 1, 2 and 4 bytes, so 17143 passes give 120001
    // bytes. As a QString that is 68572 UTF-16 units, well above the 32767 that a QLineEdit
    // accepts by default.
    std::string stored;
    while (stored.size() < 120000) stored += "x\xC3\xA9\xF0\x9F\x98\x80";  // over 100,000 characters
    auto a = this->argument("a", stored, 0);
    this->editor.resize(400, 200);
    this->editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&this->editor));
    ListBox& list = *this->editor.Listbox1;
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        auto readBack = [&] { return column == 1 ? a->name() : a->value()->data().toString(); };
        if (column == 1) {
            // The first pass gives the name the long text too and then opens the form, so the list
            // shows it. The second pass finds the long value already there.
            a->setAttributeValuePrimitive("name", Variant(stored));
            this->editor.openNode(this->owner, -1);
        }
        const std::int32_t before = this->undoCount();
        list.editCell(0, column);
        // Opens the cell's own editor, which should take the focus; a null cast below means that
        // no line edit did.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        // Testing the comparison as a bool keeps a failure from printing both long texts.
        EXPECT_TRUE(field->text().toStdString() == stored);
        // Moves to the end and drops any selection, so the "!" is appended instead of replacing
        // the text.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, "!");
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(readBack() == stored + "!");
        EXPECT_EQ(this->undoCount(), before + 1);
        this->doc->invoke_Undo();
        EXPECT_TRUE(readBack() == stored);
        // After the undo the list, too, must show the full text, not a shortened copy.
        EXPECT_TRUE(list.cell(0, column).toStdString() == stored);
    }
}

TYPED_TEST(ArgumentListTest, PlusAddsAnArgumentAndMinusRemovesTheSelectedOne)
{
    this->argument("a", "1", 0);
    this->argument("b", "2", 1);
    this->editor.openNode(this->owner, -1);
    QTest::mouseClick(this->editor.BevelButton1, Qt::LeftButton);
    ASSERT_EQ(this->owner->childElementCount(), 3);
    // The new argument comes last, with the name "parTitle", the role "definition" and the value
    // 0.
    EXPECT_EQ(BrowserFixture::dump(this->owner->childElement(2)), "argument|definition|parTitle value=0\n");
    EXPECT_EQ(this->topUndoAction(), "add");
    EXPECT_EQ(this->editor.Listbox1->rowCount(), 3);
    EXPECT_TRUE(this->column(1).contains("parTitle"));
    // Undo of "+" takes the row away again.
    this->doc->invoke_Undo();
    EXPECT_EQ(this->column(1), QStringList({"a", "b"}));

    // Minus acts on the selected row, so one is chosen first; removing row 0 leaves just "b".
    this->editor.Listbox1->setListIndex(0);
    QTest::mouseClick(this->editor.BevelButton2, Qt::LeftButton);
    EXPECT_EQ(this->column(1), QStringList({"b"}));
    EXPECT_EQ(this->topUndoAction(), "remove");
}

TYPED_TEST(ArgumentListTest, PlusIsOneUndoStepThatUndoAndRedoTakeWhole)
{
    this->argument("a", "1", 0);
    this->editor.openNode(this->owner, -1);
    const std::string before = BrowserFixture::dump(this->owner);
    const std::int32_t steps = this->undoCount();
    this->editor.BevelButton1_Action();
    const std::string made = BrowserFixture::dump(this->owner);
    // Ensures the button did something; otherwise the undo and redo comparisons would pass on an
    // unchanged element.
    EXPECT_NE(made, before);
    EXPECT_EQ(this->undoCount(), steps + 1);
    EXPECT_TRUE(this->doc->recordUndoRedo);
    this->doc->invoke_Undo();
    EXPECT_EQ(BrowserFixture::dump(this->owner), before);
    EXPECT_EQ(this->column(1), QStringList({"a"}));
    this->doc->invoke_Redo();
    EXPECT_EQ(BrowserFixture::dump(this->owner), made);
    EXPECT_EQ(this->column(1), QStringList({"a", "parTitle"}));
}

TEST_F(MemberEditorsTest, SchemePopupsOfferTheirRows)
{
    auto vs = member(cls, "setIt", "valueSetter", "definition");
    ValueSetterEditor setterEditor;
    setterEditor.openNode(vs, -1);
    QStringList rows;
    for (int i = 0; i < setterEditor.ValuePopupEditor1->PopupMenu1->count(); ++i)
        rows << setterEditor.ValuePopupEditor1->PopupMenu1->itemText(i);
    // The empty last row is part of the offer.
    EXPECT_EQ(rows, QStringList({"Property", "Setter Method", "Key Value Coding", ""}));

    auto caller = member(cls, "call", "methodCaller", "definition");
    // Stored in lower case, the scheme must still select the row "Property".
    caller->setAttributeValuePrimitive("setterScheme", Variant("property"));
    MethodCallerEditor callerEditor;
    callerEditor.openNode(caller, -1);
    EXPECT_EQ(callerEditor.ValuePopupEditor1->PopupMenu1->count(), 2);
    EXPECT_EQ(callerEditor.ValuePopupEditor1->PopupMenu1->currentText(), "Property");
}

// ---- every member editor

// Tab goes from field to field in the order they are laid out: each next field lies on a
// lower row, or on the same row further right, and Tab comes round to the first field
// again having visited each shown field once.
TEST_F(MemberEditorsTest, TabFollowsTheFieldsInTheOrderTheyAreLaidOut)
{
    auto property = member(cls, "size", "property", "definition");
    auto method = member(cls, "draw", "method");
    valueChild(method, "paramaters", "x as Integer");
    valueChild(method, "returnType", "Integer");
    valueChild(method, "code", "return x");
    auto object = member(cls, "button1", "object");
    auto setter = member(cls, "setIt", "valueSetter", "definition");
    valueChild(setter, "", "1", "argument");
    auto caller = member(cls, "call", "methodCaller", "definition");
    auto handler = member(cls, "size", "property", "handler");
    valueChild(handler, "value", "10");
    struct Case {
        const char* name;
        // A factory instead of a finished form, so each case builds its form in its own pass and
        // destroys it before the next one.
        std::function<std::unique_ptr<NodeValueEditor>()> make;
        VornDocCore::ElementPtr shown;
    };
    const Case cases[] = {
        {"property", [] { return std::make_unique<PropertyEditor>(); }, property},
        {"method", [] { return std::make_unique<EventMethodEditor>(); }, method},
        {"object", [] { return std::make_unique<ObjectEditor>(); }, object},
        {"value setter", [] { return std::make_unique<ValueSetterEditor>(); }, setter},
        {"method caller", [] { return std::make_unique<MethodCallerEditor>(); }, caller},
        {"compact value setter", [] { return std::make_unique<ValueSetterSmall>(); }, setter},
        {"property handler", [] { return std::make_unique<PropertyHandlerEditorSmall>(); }, handler},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NodeValueEditor> form = c.make();
        ASSERT_TRUE(showOpened(*form, c.shown));
        QWidget* first = form->nextInFocusChain();
        // The focus chain is a ring that leads back to the form. The walk passes over widgets that
        // are hidden, disabled or not reachable by Tab, and ending at the form means there is no
        // field at all.
        while (first != form.get() && !(first->isVisible() && first->isEnabled() && (first->focusPolicy() & Qt::TabFocus)))
            first = first->nextInFocusChain();
        ASSERT_NE(first, form.get());
        first->setFocus(Qt::TabFocusReason);
        // Records the widget that really holds the focus, since a focus proxy may pass it on from
        // the one asked.
        std::vector<QWidget*> visited{QApplication::focusWidget()};
        // A code area takes Tab as text: the round ends there.
        auto typesTab = [](QWidget* w) {
            auto* area = qobject_cast<QPlainTextEdit*>(w);
            return area && !area->tabChangesFocus();
        };
        // The limit of 20 steps ends the walk if Tab never returns to the first field; the check
        // after the loop then fails.
        for (int i = 0; i < 20 && !typesTab(visited.back()); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == visited.front()) break;
            visited.push_back(QApplication::focusWidget());
        }
        EXPECT_TRUE(QApplication::focusWidget() == visited.front() || typesTab(visited.back()))
            << "Tab never came round";
        EXPECT_FALSE(render(*form, "member_form_" + QString(c.name).replace(' ', '_')).isEmpty());
        // Fields sit inside different parents, so their places are converted to the form's
        // coordinates before they are compared.
        auto frame = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
        for (std::size_t i = 1; i < visited.size(); ++i) {
            const QRect before = frame(visited[i - 1]), next = frame(visited[i]);
            // Centres up to 10 apart count as one row, so fields of unequal height still line up.
            // Centres at 50 and 56 share a row and the next must lie further right; 50 and 80 are
            // two rows; a move from 80 up to 50 fails.
            const int down = next.center().y() - before.center().y();
            EXPECT_TRUE(down > 10 || (std::abs(down) <= 10 && next.left() > before.left()))
                << visited[i - 1]->metaObject()->className() << " at " << before.y() << "," << before.x() << " before "
                << visited[i]->metaObject()->className() << " at " << next.y() << "," << next.x();
        }
    }
    // The property's fields from the top: a type typed after its name lands in Data Type.
    PropertyEditor editor;
    ASSERT_TRUE(showOpened(editor, property));
    // Tab order follows the layout, not the numbers in the names: ValueTextEditor2 is the name,
    // then come 1, 3 and the check box.
    editor.ValueTextEditor2->TextField1->setFocus();
    QTest::keyClick(editor.ValueTextEditor2->TextField1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor.ValueTextEditor1->TextField1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor.ValueTextEditor3->TextField1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor.ValueBooleanEditor1->CheckBox1);
}

// Every text the member forms show, labels, help texts and tool tips, is spelt right.
TEST_F(MemberEditorsTest, TheFormsTextsAreSpeltRight)
{
    EventMethodEditor method;
    PropertyEditor property;
    ObjectEditor object;
    PropertyHandlerEditorSmall handler;
    QStringList texts;
    // The list type is spelled out because the four forms have different classes, from which a
    // plain braced list could not deduce one element type.
    for (QWidget* form : std::initializer_list<QWidget*>{&method, &property, &object, &handler})
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
            if (!widget->toolTip().isEmpty()) texts << widget->toolTip();
        }
    // Shows that the labels were collected at all; with an empty list the search for misspellings
    // would pass without looking at anything.
    EXPECT_TRUE(texts.contains("Parameters:"));
    // The blank after "Altho" keeps the correct "Although" from matching.
    for (const char* misspelt : {"Paramaters", "corrisponding", "wiln't", "Altho ", "descendent", "of of"})
        for (const QString& text : texts) EXPECT_FALSE(text.contains(misspelt)) << text.toStdString();
}

// ---- object editor

TEST_F(MemberEditorsTest, ObjectPreviewShowsTheStatementTheGeneratorWrites)
{
    auto object = member(cls, "button1", "object");
    object->setAttributeValuePrimitive("assignment", Variant("addSubview"));
    struct Case {
        const char* scheme;
        const char* preview;
    };
    // The same name and target give a message send, a property assignment or a key-value call,
    // depending on the scheme. Case does not matter for "property", and an empty scheme reads like
    // "No Assignment".
    const Case cases[] = {{"Setter Method", "[self addSubview:button1];"},
                          {"Property", "self.addSubview=button1;"},
                          {"property", "self.addSubview=button1;"},
                          {"Key Value Coding", "[self setValue:button1 forKey:@\"addSubview\"];"},
                          {"No Assignment", "<no re-assignment>"},
                          {"", "<no re-assignment>"}};
    ObjectEditor editor;
    for (const Case& c : cases) {
        object->setAttributeValuePrimitive("setterScheme", Variant(c.scheme));
        editor.openNode(object, -1);
        EXPECT_EQ(editor.StaticText1->text(), c.preview) << c.scheme;
        // The very routine the generator writes with.
        std::string written = VornCodeCore::objectAssignmentStatement(object, cls, nullptr, "button1", "addSubview",
                                                                      doc->activeTarget());
        // The generated statement has one more character at its end than the preview shows. An
        // empty statement is left alone, as pop_back() on an empty string is undefined.
        if (!written.empty()) written.pop_back();
        EXPECT_EQ(editor.StaticText1->text().toStdString(), written.empty() ? "<no re-assignment>" : written);
    }
    EXPECT_EQ(editor.ValuePopupEditor1->PopupMenu1->count(), 5);

    // Text typed but not committed is used when a scheme is chosen.
    editor.ValueTextEditor2->TextField1->setText("okButton");
    editor.ValuePopupEditor1->PopupMenu1->setCurrentIndex(2);
    // Setting the index in code does not emit activated() as a user's choice does, so the handler
    // is called directly.
    editor.ValuePopupEditor1->PopupMenu1_Change();
    EXPECT_EQ(object->attributeValue("setterScheme").toString(), "Setter Method");
    EXPECT_EQ(editor.StaticText1->text(), "[self addSubview:okButton];");
    // The preview follows typing.
    QTest::keyClicks(editor.ValueTextEditor3->TextField1, "X");
    EXPECT_EQ(editor.StaticText1->text(), "[self addSubviewX:okButton];");
}

// An "Assign To" that names no method is refused at the field with the reason; a method
// name is taken.
TEST_F(MemberEditorsTest, ObjectAssignToThatIsNoMethodNameIsRefusedWithTheReason)
{
    vorn_test::RecordingDialogs dialogs;
    vorn::setDialogs(&dialogs);
    auto object = member(cls, "label1", "object");
    object->setAttributeValuePrimitive("setterScheme", Variant("Setter Method"));
    object->setAttributeValuePrimitive("assignment", Variant("addSubview"));
    ObjectEditor editor;
    editor.openNode(object, -1);
    struct Case {
        const char* typed;
        const char* stored;  // what "assignment" holds after Return
        bool told;
    };
    // The three refused texts come first, so "addSubview" is still the stored value each time. The
    // last one shows that a trailing colon is allowed.
    const Case cases[] = {{"contentView.addSubview", "addSubview", true},
                          {"add Subview", "addSubview", true},
                          {"", "addSubview", true},
                          {"setContentView:", "setContentView:", false}};
    for (const Case& c : cases) {
        dialogs.informed.clear();
        editor.ValueTextEditor3->TextField1->setText(c.typed);
        QTest::keyClick(editor.ValueTextEditor3->TextField1, Qt::Key_Return);
        EXPECT_EQ(object->attributeValue("assignment").toString(), c.stored) << c.typed;
        // After a refusal the field returns to the stored name, so it does not go on showing a
        // text the model never took.
        EXPECT_EQ(editor.ValueTextEditor3->TextField1->text().toStdString(), c.stored) << c.typed;
        ASSERT_EQ(dialogs.informed.size(), c.told ? 1u : 0u) << c.typed;
        if (c.told) {
            EXPECT_TRUE(dialogs.informed[0].find("is not the name of a method") != std::string::npos ||
                        dialogs.informed[0].find("is empty") != std::string::npos)
                << dialogs.informed[0];
        }
    }
    // The recorder is a local object, so it is unregistered before it goes out of scope and leaves
    // a dangling pointer.
    vorn::setDialogs(nullptr);
}

// ---- one-row editors

TEST_F(MemberEditorsTest, CompactValueSetterEditsItsFirstConnectedArgument)
{
    auto vs = member(cls, "setTitle", "valueSetter", "definition");
    auto skipped = valueChild(vs, "", "\"old\"", "Argument");
    // The first argument is disconnected and must be passed over, which makes "Hello" the one to
    // edit; "second" shows that the search stops at the first match.
    skipped->setDisconnectedFromDefinition(true);
    auto arg = valueChild(vs, "", "\"Hello\"", "argument");
    valueChild(vs, "", "\"second\"", "argument");
    ValueSetterSmall row;
    row.openNode(vs, -1);
    EXPECT_EQ(row.ValueTextDisplay1->StaticText1->text(), "setTitle");
    EXPECT_EQ(row.ValueTextEditor2->representedNode, arg);
    const std::int32_t before = undoCount();
    row.ValueTextEditor2->TextField1->setText("\"Bye\"");
    // Return commits the text set above, as a single undo step.
    QTest::keyClick(row.ValueTextEditor2->TextField1, Qt::Key_Return);
    EXPECT_EQ(arg->value()->data().toString(), "\"Bye\"");
    EXPECT_EQ(undoCount(), before + 1);
    QTest::mouseClick(row.ValueBooleanEditor1->CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(vs->attributeValue("applyValue").toBool());

    EXPECT_FALSE(render(row, "value_setter_small").isEmpty());

    auto lonely = member(cls, "setNothing", "valueSetter", "definition");
    // With its only argument disconnected, the setter has nothing to edit and the value field
    // stays unbound.
    valueChild(lonely, "", "1", "argument")->setDisconnectedFromDefinition(true);
    ValueSetterSmall empty;
    empty.openNode(lonely, -1);
    EXPECT_EQ(empty.ValueTextEditor2->representedNode, nullptr);
}

TEST_F(MemberEditorsTest, HandlerRowBindsValueAndApplyValueWithItsHelpTag)
{
    auto handler = member(cls, "size", "property", "handler");
    auto value = valueChild(handler, "value", "10");
    PropertyHandlerEditorSmall row;
    row.openNode(handler, -1);
    // The value field is bound to the handler's "value" child element, while the check box stands
    // for the "applyValue" attribute of the handler itself.
    EXPECT_EQ(row.ValueTextEditor3->representedNode, value);
    EXPECT_EQ(row.ValueBooleanEditor1->toolTip(), "If true, this property will be assigned a value. Otherwise it won't.");
    EXPECT_TRUE(handler->attributeHas("applyValue"));
    EXPECT_EQ(row.ValueTextDisplay1->StaticText1->text(), "size");
    EXPECT_FALSE(render(row, "property_handler_editor_small").isEmpty());
    const int fieldWidth = row.ValueTextEditor3->width();
    const int checkX = row.ValueBooleanEditor1->x();
    // As in the full property form, the extra 40 widens the value field and pushes the check box
    // along by the same amount.
    row.setWidth(row.Width() + 40);
    EXPECT_EQ(row.ValueTextEditor3->width(), fieldWidth + 40);
    EXPECT_EQ(row.ValueBooleanEditor1->x(), checkX + 40);
}

} }  // namespace
}  // namespace classbrowser_test
