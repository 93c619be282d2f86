#include "ui/editors/value_text_editors.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "editor_fixture.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/value_text_area_editor_two_scroll_bars.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;

namespace {

struct TextEditors : EditorFixture {
    AttributePtr name = cls->attributeByName("name");

    // A window holding the editors under test and a second field to move the focus to.
    QWidget window;
    QLineEdit* elsewhere = new QLineEdit(&window);

    TextEditors()
    {
        window.resize(400, 300);
        elsewhere->setGeometry(0, 260, 100, 22);
    }

    template <class E>
    E* place(int top)
    {
        auto* e = new E(&window);
        e->move(0, top);
        e->open();
        return e;
    }

    void showWindow()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(TextEditors, FieldCommitsAChangedTextOnReturnOrFocusLossAsOneUndoStep)
{
    auto* field = place<ValueTextEditor>(0);
    showWindow();
    field->openNode(name);
    EXPECT_EQ(field->TextField1->text(), "Circle");
    field->TextField1->setFocus();
    QTest::keyClicks(field->TextField1, "X");
    EXPECT_EQ(name->value()->data().toString(), "Circle");  // nothing written while typing
    const auto before = undoCount();
    QTest::keyClick(field->TextField1, Qt::Key_Return);
    EXPECT_EQ(name->value()->data().toString(), "CircleX");
    EXPECT_EQ(field->TextField1->text(), "CircleX");  // Return inserts nothing
    EXPECT_EQ(undoCount(), before + 1);
    QTest::keyClicks(field->TextField1, "Y");
    elsewhere->setFocus();
    EXPECT_EQ(name->value()->data().toString(), "CircleXY");
    EXPECT_EQ(undoCount(), before + 2);
    EXPECT_TRUE(name->value()->data().isText());
    // Undo through the document restores the field.
    doc->invoke_Undo();
    doc->invoke_Undo();
    EXPECT_EQ(field->TextField1->text(), "Circle");
    render(window, "value_text_editor");
}

TEST_F(TextEditors, AnUnchangedTextWritesNothingOnReturnOrFocusLoss)
{
    struct Case {
        const char* what;
        Variant stored;
    };
    const Case cases[] = {{"text", Variant("Circle")}, {"nil", Variant()}, {"number", Variant(42)}};
    auto* field = place<ValueTextEditor>(0);
    auto* other = place<ValueTextEditor>(30);
    showWindow();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        elsewhere->setFocus();
        const ElementPtr node = child(cls, "v_" + std::to_string(++n), c.what, c.stored);
        field->openNode(node);
        other->openNode(node);
        doc->dirtyAtoms->clear();
        const auto before = undoCount();
        other->TextField1->setText("typed, not committed");
        field->TextField1->setFocus();
        QTest::keyClick(field->TextField1, Qt::Key_Return);
        elsewhere->setFocus();
        EXPECT_EQ(undoCount(), before);
        EXPECT_EQ(doc->dirtyAtoms->count(), 0u);
        EXPECT_TRUE(node->value()->data().sameAs(c.stored));
        EXPECT_EQ(other->TextField1->text(), "typed, not committed");  // no notice went out
        // Typing back the shown text after a change is no change either.
        field->TextField1->setFocus();
        QTest::keyClicks(field->TextField1, "Z");
        QTest::keyClick(field->TextField1, Qt::Key_Backspace);
        QTest::keyClick(field->TextField1, Qt::Key_Return);
        EXPECT_EQ(undoCount(), before);
    }
}

TEST_F(TextEditors, ReturnIsConsumedWhileOpeningButWritesNothing)
{
    ValueTextEditor field;
    field.openNode(name);
    struct Probe : ValueTextEditor {
        bool returnWhileOpening(const NodePtr& n)
        {
            bool consumed = false;
            onLoad = [&] { consumed = TextField1_KeyDown("\r"); };
            openNode(n);
            return consumed;
        }
        std::function<void()> onLoad;
        void openingNode(const NodePtr& n, std::int32_t i) override
        {
            ValueTextEditor::openingNode(n, i);
            if (onLoad) onLoad();
        }
    } probe;
    const auto before = undoCount();
    EXPECT_TRUE(probe.returnWhileOpening(name));
    EXPECT_EQ(undoCount(), before);
    EXPECT_FALSE(field.TextField1_KeyDown("a"));
    EXPECT_FALSE(field.TextField1_KeyDown("\x03"));  // Enter is not Return
}

TEST_F(TextEditors, ACommitReloadsOtherEditorsOfTheNodeButNotItself)
{
    auto* a = place<ValueTextEditor>(0);
    auto* b = place<ValueTextEditor>(30);
    auto* label = place<ValueTextDisplay>(60);
    EXPECT_EQ(label->StaticText1->text(), "Untitled");
    a->openNode(name);
    b->openNode(name);
    label->openNode(name);
    a->TextField1->setText("Oval");
    b->TextField1->setText("typed, not committed");
    a->TextField1->setCursorPosition(2);
    a->TextField1_KeyDown("\r");
    EXPECT_EQ(b->TextField1->text(), "Oval");
    EXPECT_EQ(label->StaticText1->text(), "Oval");
    EXPECT_EQ(a->TextField1->cursorPosition(), 2);  // not reloaded
    render(window, "value_text_display");
    // A nil value shows as empty text, not "Untitled".
    name->value()->setData(Variant());
    EXPECT_EQ(label->StaticText1->text(), "");
    EXPECT_EQ(a->TextField1->text(), "");
}

TEST_F(TextEditors, ALabelTooNarrowForItsTextCutsItShortAndTellsItWholeInItsTooltip)
{
    auto* label = place<ValueTextDisplay>(0);
    label->setBounds(0, 0, 100, 22);
    name->value()->setData(Variant("makeKeyAndOrderFrontWithAnArgument"));
    label->openNode(name);
    const QString shown = label->StaticText1->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(QString("makeKeyAndOrderFrontWithAnArgument").startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(label->StaticText1->fontMetrics().horizontalAdvance(shown), label->StaticText1->width());
    EXPECT_EQ(label->StaticText1->toolTip(), "makeKeyAndOrderFrontWithAnArgument");
    // Wide enough again: the whole text, and no tooltip.
    label->setBounds(0, 0, 390, 22);
    showWindow();
    EXPECT_EQ(label->StaticText1->text(), "makeKeyAndOrderFrontWithAnArgument");
    EXPECT_EQ(label->StaticText1->toolTip(), "");
}

TEST_F(TextEditors, UnboundFieldWritesNothing)
{
    ValueTextEditor field;
    field.TextField1->setText("x");
    const auto before = undoCount();
    EXPECT_TRUE(field.TextField1_KeyDown("\r"));
    field.TextField1_LostFocus();
    EXPECT_EQ(undoCount(), before);
}

TEST_F(TextEditors, TextAreaWritesTheWholeTextOnEveryChange)
{
    auto* area = place<ValueTextAreaEditor>(0);
    showWindow();
    auto code = child(cls, "code_1", "code", Variant());
    std::vector<std::string> written;
    struct Spy : NodeEditor {
        std::vector<std::string>* out;
        void informNodeChanged(const NodePtr& n, const std::string&, const Variant&, const Variant&,
                               const Variant& v) override
        {
            out->push_back(v.toString());
        }
    } spy;
    spy.out = &written;
    area->openNode(code);
    code->editors().append(&spy);
    area->TextArea1->setFocus();
    const auto before = undoCount();
    QTest::keyClicks(area->TextArea1, "abc");
    EXPECT_EQ(written, (std::vector<std::string>{"a", "ab", "abc"}));
    EXPECT_EQ(undoCount(), before + 3);
    EXPECT_TRUE(code->value()->data().isText());
    // Return inserts a line break unless disallowReturn; Enter always does.
    QTest::keyClick(area->TextArea1, Qt::Key_Return);
    EXPECT_EQ(code->value()->data().toString(), "abc\n");
    area->disallowReturn = true;
    QTest::keyClick(area->TextArea1, Qt::Key_Return);
    EXPECT_EQ(code->value()->data().toString(), "abc\n");
    EXPECT_EQ(undoCount(), before + 4);
    QTest::keyClick(area->TextArea1, Qt::Key_Enter);
    EXPECT_EQ(code->value()->data().toString(), "abc\n\n");
    // Undo reloads the area; loading writes nothing back.
    const auto depth = undoCount();
    doc->invoke_Undo();
    EXPECT_EQ(area->TextArea1->toPlainText(), "abc\n");
    EXPECT_EQ(undoCount(), depth - 1);
    render(window, "value_text_area_editor");
}

// A value far over any default length of a field: 100,000 characters of letters,
// accented and wide characters and emoji (for the areas in lines).
std::string longValue(bool lines)
{
    const char* pieces[] = {"abc ", "\xC3\xA9t\xC3\xA9 ", "\xE4\xB8\xAD ", "\xF0\x9F\x98\x80 "};
    std::string value;
    // Counted piece by piece: converting the growing value at every step costs minutes
    // under the sanitizers.
    qsizetype characters = 0;
    for (int i = 0; characters < 100000; ++i) {
        value += pieces[i % 4];
        characters += QString::fromUtf8(pieces[i % 4]).size();
        if (lines && i % 16 == 15) {
            value += '\n';
            ++characters;
        }
    }
    EXPECT_EQ(QString::fromStdString(value).size(), characters);
    return value;
}

TEST_F(TextEditors, AValueOfAnyLengthGoesThroughEveryFieldWholeAndClickingInAndOutRecordsNothing)
{
    struct Case {
        const char* what;
        NodeValueEditor* editor;
        QWidget* control;
        bool lines;
    };
    auto* field = place<ValueTextEditor>(0);
    auto* area = place<ValueTextAreaEditor>(30);
    auto* code = place<ValueTextAreaEditorTwoScrollBars>(60);
    showWindow();
    const Case cases[] = {{"one-line field", field, field->TextField1, false},
                          {"text area", area, area->TextArea1, true},
                          {"code area", code, code->TextArea1, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stored = longValue(c.lines);
        const ElementPtr node = child(cls, "long_" + std::to_string(++n), "long", Variant(stored));
        elsewhere->setFocus();
        c.editor->openNode(node);
        const auto before = undoCount();
        c.control->setFocus();
        elsewhere->setFocus();
        EXPECT_EQ(undoCount(), before);
        EXPECT_EQ(node->value()->data().text(), stored);

        // A character typed at the end is one step; undoing it gives back every byte.
        c.control->setFocus();
        QTest::keyClick(c.control, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(c.control, Qt::Key_End);
        QTest::keyClicks(c.control, "!");
        elsewhere->setFocus();
        EXPECT_EQ(undoCount(), before + 1);
        ASSERT_TRUE(node->value()->data().isText());
        EXPECT_TRUE(node->value()->data().text() == stored + "!");
        doc->invoke_Undo();
        EXPECT_TRUE(node->value()->data().text() == stored);
        EXPECT_EQ(undoCount(), before);
    }
}

TEST_F(TextEditors, CheckBoxStoresBooleansAndShowsNilUnchecked)
{
    auto* box = place<ValueBooleanEditor>(0);
    showWindow();
    auto flag = cls->attributeByName("applyValue");
    box->openNode(flag);
    EXPECT_FALSE(box->CheckBox1->isChecked());
    const auto before = undoCount();
    QTest::mouseClick(box->CheckBox1, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(flag->value()->data().isBoolean());
    EXPECT_TRUE(flag->value()->data().toBool());
    QTest::mouseClick(box->CheckBox1, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(flag->value()->data().isBoolean());
    EXPECT_FALSE(flag->value()->data().toBool());
    EXPECT_EQ(undoCount(), before + 2);
    doc->invoke_Undo();
    EXPECT_TRUE(box->CheckBox1->isChecked());
    EXPECT_EQ(undoCount(), before + 1);
    render(window, "value_boolean_editor");
}

TEST_F(TextEditors, UndoShortcutsAreLeftToTheEditMenu)
{
    auto* field = place<ValueTextEditor>(0);
    auto* area = place<ValueTextAreaEditor>(30);
    QAction undo(&window);
    undo.setShortcut(QKeySequence::Undo);
    window.addAction(&undo);
    int triggered = 0;
    QObject::connect(&undo, &QAction::triggered, [&] { ++triggered; });
    showWindow();
    field->openNode(name);
    field->TextField1->setFocus();
    QTest::keyClicks(field->TextField1, "Z");
    QTest::keyClick(field->TextField1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->TextField1->text(), "CircleZ");  // the field did not undo its typing
    area->TextArea1->setFocus();
    QTest::keyClick(area->TextArea1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(triggered, 2);
}

}  // namespace
} }  // namespace
