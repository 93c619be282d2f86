#include "ui/editors/value_text_area_editor_two_scroll_bars.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>

#include "editor_fixture.h"
#include "model/text_edit_step.h"
#include "ui/editors/editor_controls.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;

namespace {

const QColor keywordBlue(0, 0, 255);
const QColor commentRed(123, 4, 0);

struct CodeEditor : EditorFixture {
    QWidget window;
    ValueTextAreaEditorTwoScrollBars* editor = new ValueTextAreaEditorTwoScrollBars(&window);
    ElementPtr code;

    CodeEditor()
    {
        window.resize(420, 260);
        editor->setBounds(0, 0, 420, 260);
        editor->open();
    }

    void load(const std::string& text)
    {
        code = child(cls, "code_" + std::to_string(++loads), "code", Variant(text));
        editor->openNode(code);
    }

    void showAndFocus()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->TextArea1->setFocus();
    }

    void putCursor(int line, int column)
    {
        QTextCursor c = editor->TextArea1->textCursor();
        c.setPosition(editor->TextArea1->document()->findBlockByNumber(line).position() + column);
        editor->TextArea1->setTextCursor(c);
    }

    // The colour drawn at a character of a line (0-based), black when no format covers it.
    QColor colourAt(int line, int column) const
    {
        const QTextBlock block = editor->TextArea1->document()->findBlockByNumber(line);
        QColor colour = Qt::black;
        for (const auto& f : block.layout()->formats())
            if (column >= f.start && column < f.start + f.length) colour = f.format.foreground().color();
        return colour;
    }

    bool lineHasFormats(int line) const
    {
        return !editor->TextArea1->document()->findBlockByNumber(line).layout()->formats().isEmpty();
    }

    int loads = 0;
};

TEST_F(CodeEditor, EachKeystrokeIsOneWriteAndColoursTheLineAndTheRunOfTypingIsOneUndoStep)
{
    load("x = 1\n\ny = 2");
    showAndFocus();
    putCursor(1, 0);
    int writes = 0;
    struct Spy : NodeEditor {
        int* n;
        void informNodeChanged(const NodePtr&, const std::string&, const Variant&, const Variant&,
                               const Variant&) override
        {
            ++*n;
        }
    } spy;
    spy.n = &writes;
    code->editors().append(&spy);
    const auto before = undoCount();
    QTest::keyClicks(editor->TextArea1, "dim a");
    EXPECT_EQ(writes, 5);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(code->value()->data().toString(), "x = 1\ndim a\ny = 2");
    EXPECT_EQ(colourAt(1, 0), keywordBlue);
    EXPECT_EQ(colourAt(1, 2), keywordBlue);
    EXPECT_EQ(colourAt(1, 4), QColor(Qt::black));
    // The editor's own write did not reload it: the caret stays after what was typed.
    EXPECT_EQ(editor->TextArea1->textCursor().position(), 11);
    // Undo through the document takes the typing back and reloads the text; the caret
    // stays where it was, as far as the shorter text reaches.
    doc->invoke_Undo();
    EXPECT_EQ(editor->TextArea1->toPlainText(), "x = 1\n\ny = 2");
    EXPECT_EQ(undoCount(), before);
    EXPECT_EQ(editor->TextArea1->textCursor().position(), 11);
    putCursor(2, 5);
    code->value()->setData(Variant("x"));
    EXPECT_EQ(editor->TextArea1->textCursor().position(), 1);
    // Another node starts at its beginning.
    load("a = 1\nb = 2");
    EXPECT_EQ(editor->TextArea1->textCursor().position(), 0);
    code->editors().removeObject(&spy);
}

TEST_F(CodeEditor, EveryKindOfEditStoresTheTextAsShownAndItsStepKeepsOnlyTheEdit)
{
    std::string method;
    for (int i = 0; i < 2000; ++i) method += "dim v" + std::to_string(i) + " as String = \"\xC3\xA9\xF0\x9F\x98\x80\"\n";
    load(method);
    showAndFocus();
    QPlainTextEdit* area = editor->TextArea1;
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"typing in the middle", [&] { putCursor(1000, 4); QTest::keyClicks(area, "xy"); }},
        {"typing an emoji", [&] { putCursor(1000, 0); area->insertPlainText(QString::fromUtf8("\xF0\x9F\x98\x80")); }},
        {"erasing back over an emoji", [&] { putCursor(5, 23); QTest::keyClick(area, Qt::Key_Backspace); }},
        {"erasing forward over a line break", [&] { putCursor(6, 0); QTest::keyClick(area, Qt::Key_End); QTest::keyClick(area, Qt::Key_Delete); }},
        {"Return", [&] { putCursor(7, 3); QTest::keyClick(area, Qt::Key_Return); }},
        {"a selection typed over", [&] {
             putCursor(10, 2);
             QTextCursor c = area->textCursor();
             c.setPosition(c.position() + 90, QTextCursor::KeepAnchor);
             area->setTextCursor(c);
             QTest::keyClicks(area, "z");
         }},
        {"lines pasted", [&] { putCursor(20, 0); area->insertPlainText("a = 1\nb = \u00E9\n"); }},
        {"typing at the very end", [&] { area->moveCursor(QTextCursor::End); QTest::keyClicks(area, "e"); }},
        {"typing at the very start", [&] { area->moveCursor(QTextCursor::Start); QTest::keyClicks(area, "s"); }},
    };
    std::vector<std::string> texts{method};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = undoCount();
        c.edit();
        const std::string shown = area->toPlainText().toStdString();
        ASSERT_TRUE(code->value()->data().text() == shown);
        EXPECT_EQ(undoCount(), before + 1);
        const auto step = doc->undoStack().lastItem().as<UndoRedo>();
        EXPECT_LE(heldTextBytes(*step), 200u);
        texts.push_back(shown);
    }
    // Undo gives back every text on the way, byte for byte.
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        doc->invoke_Undo();
        ASSERT_TRUE(code->value()->data().text() == texts[i - 1]) << i;
        ASSERT_TRUE(area->toPlainText().toStdString() == texts[i - 1]) << i;
    }
}

TEST_F(CodeEditor, AKeystrokeRecoloursTheLineBeforeAndItsOwnLineOnly)
{
    struct Case {
        int line;
        std::vector<bool> coloured;  // which lines carry formats after the keystroke
    } cases[] = {
        {0, {true, false, false, false, false}},
        {2, {false, true, true, false, false}},
        {4, {false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        load("if a\nif b\nif c\nif d\nif e");
        showAndFocus();
        for (QTextBlock b = editor->TextArea1->document()->begin(); b.isValid(); b = b.next())
            b.layout()->setFormats({});
        putCursor(c.line, 4);
        QTest::keyClick(editor->TextArea1, Qt::Key_X);
        for (int line = 0; line < 5; ++line) EXPECT_EQ(lineHasFormats(line), c.coloured[line]) << line;
    }
}

TEST_F(CodeEditor, ByteRangesLandOnTheRightCharactersInTextWithAccents)
{
    struct Case {
        std::string text;
        int line, keywordColumn, commentColumn;
    } cases[] = {
        {"s = \"\xC3\xA9t\xC3\xA9\" if // x", 0, 10, 13},           // é: 2 bytes, 1 character
        {"// \xE2\x82\xAC\xE2\x82\xAC\nthen x", 1, 0, -1},         // €: 3 bytes
        {"s = \"\xF0\x9F\x98\x80\" end // y", 0, 9, 13},           // 4 bytes, 2 UTF-16 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        load(c.text);
        EXPECT_EQ(colourAt(c.line, c.keywordColumn), keywordBlue);
        EXPECT_NE(colourAt(c.line, c.keywordColumn - 1), keywordBlue);
        if (c.commentColumn >= 0) {
            EXPECT_EQ(colourAt(c.line, c.commentColumn), commentRed);
            EXPECT_NE(colourAt(c.line, c.commentColumn - 1), commentRed);
        }
    }
    // Typing after accented text colours the same way as loading does.
    load("s = \"\xC3\xA9\" ");
    showAndFocus();
    putCursor(0, 8);
    QTest::keyClicks(editor->TextArea1, "then");
    EXPECT_EQ(colourAt(0, 8), keywordBlue);
    EXPECT_EQ(colourAt(0, 11), keywordBlue);
}

TEST_F(CodeEditor, PlacardShowsTheCodeOfTheFirstSelectedCharacter)
{
    EXPECT_EQ(ValueTextAreaEditorTwoScrollBars().StaticText1->text(), "");
    load("A b\xC3\xA9");
    struct Case {
        int from, to;
        QString shown;
    } cases[] = {{0, 1, "Character code: 65"}, {1, 3, "Character code: 32"}, {3, 4, "Character code: 233"}, {2, 2, ""}};
    for (const auto& c : cases) {
        QTextCursor cursor = editor->TextArea1->textCursor();
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        editor->TextArea1->setTextCursor(cursor);
        EXPECT_EQ(editor->StaticText1->text(), c.shown);
    }
}

TEST_F(CodeEditor, ReturnIsRefusedOnlyWhenDisallowedAndEnterAlwaysPasses)
{
    load("a");
    showAndFocus();
    putCursor(0, 1);
    editor->disallowReturn = true;
    const auto before = undoCount();
    QTest::keyClick(editor->TextArea1, Qt::Key_Return);
    EXPECT_EQ(code->value()->data().toString(), "a");
    EXPECT_EQ(undoCount(), before);
    QTest::keyClick(editor->TextArea1, Qt::Key_Enter);
    EXPECT_EQ(code->value()->data().toString(), "a\n");
    EXPECT_EQ(undoCount(), before + 1);
    editor->disallowReturn = false;
    QTest::keyClick(editor->TextArea1, Qt::Key_Return);
    EXPECT_EQ(code->value()->data().toString(), "a\n\n");
    // Both breaks were typed in one run.
    EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(CodeEditor, ARunOfTypingIsOneStepUndoTypingThatAMoveOrASaveEnds)
{
    load("");
    showAndFocus();
    const auto before = undoCount();
    QTest::keyClicks(editor->TextArea1, "Return count");
    ASSERT_EQ(undoCount(), before + 1);
    EXPECT_EQ(doc->undoStack().lastItem().as<UndoRedo>()->title(), "Undo Typing");
    doc->invoke_Undo();
    EXPECT_EQ(code->value()->data().toString(), "");
    EXPECT_EQ(editor->TextArea1->toPlainText(), "");
    doc->invoke_Redo();
    EXPECT_EQ(code->value()->data().toString(), "Return count");

    // What ends a run: a click in the text, an arrow key, a save; Backspace and Return
    // are typing. A paste is a step of its own.
    struct Case {
        const char* what;
        std::function<void()> between;
    };
    QPlainTextEdit* area = editor->TextArea1;
    const Case cases[] = {
        {"a click", [&] { QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, area->cursorRect().center()); }},
        {"an arrow key", [&] { QTest::keyClick(area, Qt::Key_Left); QTest::keyClick(area, Qt::Key_Right); }},
        {"a save", [&] { doc->markSaved(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        area->moveCursor(QTextCursor::End);
        QTest::keyClicks(area, " +");
        const auto steps = undoCount();
        c.between();
        QTest::keyClicks(area, " 1");
        QTest::keyClick(area, Qt::Key_Backspace);
        QTest::keyClick(area, Qt::Key_Return);
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_TRUE(doc->hasUnsavedChanges());
        doc->invoke_Undo();
        EXPECT_EQ(code->value()->data().toString(), "Return count +");
        doc->invoke_Undo();
        EXPECT_EQ(code->value()->data().toString(), "Return count");
    }
    area->moveCursor(QTextCursor::End);
    QTest::keyClicks(area, " x");
    const auto steps = undoCount();
    area->insertPlainText(" y");
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(doc->undoStack().lastItem().as<UndoRedo>()->title(), "Undo Change Value of code");
}

TEST_F(CodeEditor, TabIndentsAndShiftTabOutdentsInsteadOfLeavingTheCode)
{
    load("a = 1\nb = 2\nc = 3");
    showAndFocus();
    QPlainTextEdit* area = editor->TextArea1;
    putCursor(1, 0);
    QTest::keyClick(area, Qt::Key_Tab);
    EXPECT_TRUE(area->hasFocus());
    EXPECT_EQ(code->value()->data().toString(), "a = 1\n\tb = 2\nc = 3");
    // A selection over lines: each of them, one step of Undo.
    QTextCursor lines = area->textCursor();
    lines.setPosition(2);
    lines.setPosition(area->document()->findBlockByNumber(2).position() + 1, QTextCursor::KeepAnchor);
    area->setTextCursor(lines);
    const auto before = undoCount();
    QTest::keyClick(area, Qt::Key_Tab);
    EXPECT_EQ(code->value()->data().toString(), "\ta = 1\n\t\tb = 2\n\tc = 3");
    EXPECT_EQ(undoCount(), before + 1);
    QTest::keyClick(area, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(area, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(code->value()->data().toString(), "a = 1\nb = 2\nc = 3");
    EXPECT_TRUE(area->hasFocus());
}

TEST_F(CodeEditor, LoadingWritesNothingAndNilOrCarriageReturnsLoadAsLines)
{
    const auto before = undoCount();
    load("if a then\rx = 1\r\nend if");
    EXPECT_EQ(undoCount(), before);
    EXPECT_EQ(editor->TextArea1->document()->blockCount(), 3);
    EXPECT_EQ(colourAt(2, 0), keywordBlue);
    // Another editor's write replaces the text and colours it afresh.
    code->value()->setData(Variant("while x\nwend"));
    EXPECT_EQ(editor->TextArea1->toPlainText(), "while x\nwend");
    EXPECT_EQ(colourAt(1, 0), keywordBlue);
    // A nil value shows empty; typing stores a String.
    load("");
    code->value()->changeValuePrimitive(Variant());
    editor->reloadNode();
    showAndFocus();
    QTest::keyClicks(editor->TextArea1, "q");
    EXPECT_TRUE(code->value()->data().isText());
    EXPECT_EQ(code->value()->data().toString(), "q");
}

TEST_F(CodeEditor, SelectLineCountsFromOne)
{
    load("one\ntwo\nthree\nfour\nfive");
    const QTextDocument* d = editor->TextArea1->document();
    struct Case {
        int line, start, end;
    } cases[] = {
        {1, 0, d->findBlockByNumber(1).position() - 1},
        {3, d->findBlockByNumber(2).position(), d->findBlockByNumber(3).position() - 1},
        {5, d->findBlockByNumber(4).position(), int(editor->TextArea1->toPlainText().size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        editor->selectLine(c.line);
        EXPECT_EQ(editor->TextArea1->textCursor().selectionStart(), c.start);
        EXPECT_EQ(editor->TextArea1->textCursor().selectionEnd(), c.end);
        EXPECT_EQ(editor->currentLine(), c.line);
    }
    // Lines outside the text leave the selection alone.
    editor->selectLine(2);
    for (int line : {0, -1, 6}) {
        editor->selectLine(line);
        EXPECT_EQ(editor->TextArea1->textCursor().selectedText(), "two");
    }
    EXPECT_EQ(editor->StaticText1->text(), "Character code: 116");
}

// The line a posted error names is selected without its line break, so the fix typed
// next replaces that line and the lines after it stay lines of their own.
TEST_F(CodeEditor, TextTypedOverASelectedLineReplacesThatLineOnly)
{
    load("clicks = clicks +\ntextField1.setStringValue(\"Pressed\")\nreturn");
    showAndFocus();
    editor->selectLine(1);
    QTest::keyClicks(editor->TextArea1, "clicks = clicks + 1");
    EXPECT_EQ(code->value()->data().toString(),
              "clicks = clicks + 1\ntextField1.setStringValue(\"Pressed\")\nreturn");
}

TEST_F(CodeEditor, RendersColouredCode)
{
    load("Sub area() as double\n  // the area of the circle\n  dim r as double = 2\n  return r * r * 3.14\nend sub");
    showAndFocus();
    editor->selectLine(3);
    const QString path = render(window, "value_text_area_editor_two_scroll_bars");
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // Some pixel of the first line is keyword blue.
    bool blue = false;
    for (int x = 0; x < 200 && !blue; ++x)
        for (int y = 0; y < 16 && !blue; ++y) {
            const QColor p = image.pixelColor(x, y);
            blue = p.blue() > 180 && p.red() < 90 && p.green() < 90;
        }
    EXPECT_TRUE(blue);
}

}  // namespace

namespace {

// Beside a white list a short method's area must still read as a text area: white inside
// both scroll bars and the strip, not bare panel.
TEST_F(CodeEditor, AShortMethodShowsAWhiteAreaInsideBothScrollBars)
{
    load("beep");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(editor->TextArea1->verticalScrollBar()->isVisible());
    EXPECT_TRUE(editor->TextArea1->horizontalScrollBar()->isVisible());
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(200, 120), QColor(Qt::white));
}

}  // namespace
} }  // namespace
