/*
 * Adapts Qt's one-line and multi-line text widgets so that their owner can see a key before the
 * widget does and can tell typing from other input. A key press passes the undo and redo refusal,
 * then the keyDown handler, then Qt's own editing. The text area also raises typing_ around that
 * last step, so code that reacts to a text change can ask typing() at that moment. Clicks, focus
 * loss and keys that are not typing are announced before they take effect.
 */
#include "ui/editors/editor_controls.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <limits>

namespace vorn::editors {

QString keyText(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return) return QStringLiteral("\r");
    if (event->key() == Qt::Key_Enter) return QStringLiteral("\x03");
    return event->text();
}

bool isModifierOrDeadKey(int key)
{
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
            return true;
        default:
            // Relies on Qt numbering its dead keys as one unbroken range.
            return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

bool isUndoOrRedo(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

void takeAnyLength(QLineEdit* field)
{
    // QLineEdit otherwise stops at 32767 characters and cuts longer text.
    field->setMaxLength(std::numeric_limits<int>::max());
}

QFont fixedFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    return font;
}

QFont systemFont11()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

}  // namespace vorn::editors

EditorLineEdit::EditorLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // A field shows a value whole, however long: a stored value is never cut.
    vorn::editors::takeAnyLength(this);
}

bool EditorLineEdit::event(QEvent* event)
{
    // Let the menu's Undo and Redo shortcuts through instead of claiming them.
    if (event->type() == QEvent::ShortcutOverride && vorn::editors::isUndoOrRedo(static_cast<QKeyEvent*>(event))) {
        // An accepted override would make Qt deliver the key to the field as an ordinary press;
        // ignoring it leaves the shortcut free to fire.
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}

void EditorLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (vorn::editors::isUndoOrRedo(event)) {
        event->ignore();
        return;
    }
    // The handler runs before the field changes, so it still sees the text without this key.
    if (keyDown && keyDown(vorn::editors::keyText(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditorLineEdit::focusOutEvent(QFocusEvent* event)
{
    // Qt's own focus handling finishes before the owner is told, so the owner finds the field
    // settled.
    QLineEdit::focusOutEvent(event);
    if (lostFocus) lostFocus();
}

EditorTextArea::EditorTextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
}

void EditorTextArea::setTabIndents(bool indents)
{
    // The flag and Qt's property are kept opposite: while Tab changes focus, the base class
    // inserts no tab for it.
    tabIndents_ = indents;
    setTabChangesFocus(!indents);
}

bool EditorTextArea::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && vorn::editors::isUndoOrRedo(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return false;
    }
    return QPlainTextEdit::event(event);
}

void EditorTextArea::keyPressEvent(QKeyEvent* event)
{
    if (vorn::editors::isUndoOrRedo(event)) {
        event->ignore();
        return;
    }
    if (keyDown && keyDown(vorn::editors::keyText(event))) {
        event->accept();
        return;
    }
    const int key = event->key();
    // Shift pressed for a capital, a quote or a parenthesis is part of the typing; no
    // modifier key alone ends a run, nor a dead key waiting for its letter.
    if (vorn::editors::isModifierOrDeadKey(key)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Keypad and Shift are masked out, so a keypad digit or a capital counts as unmodified, while
    // Ctrl+C keeps its Control bit and is not typing.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool edits = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return ||
                       key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Return, Tab and Backspace carry control characters or no text, so this test misses them and
    // they are listed above.
    const bool prints = !event->text().isEmpty() && event->text().at(0).isPrint();
    const bool typed = modifiers == Qt::NoModifier && (edits || prints);
    // Raised before the key acts, so the run of typing is closed before the caret moves or a
    // shortcut edits the text.
    if (!typed && typingInterrupted) typingInterrupted();
    if (tabIndents_ && typed && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        const QTextCursor cursor = textCursor();
        const bool spansLines = cursor.hasSelection() && document()->findBlock(cursor.selectionStart()) !=
                                                              document()->findBlock(cursor.selectionEnd());
        if (key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) || spansLines) {
            // The rollback restores the flag on every way out, including an exception from code
            // that reacts to the change.
            const QScopedValueRollback<bool> typing(typing_, true);
            indentLines(key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
            event->accept();
            return;
        }
    }
    const QScopedValueRollback<bool> typing(typing_, typed);
    QPlainTextEdit::keyPressEvent(event);
}

void EditorTextArea::indentLines(bool outdent)
{
    QTextCursor cursor = textCursor();
    QTextDocument* doc = document();
    // These block handles stay good during the loop because the edits change text within lines and
    // never add or remove a line.
    const QTextBlock first = doc->findBlock(cursor.selectionStart());
    QTextBlock last = doc->findBlock(cursor.selectionEnd());
    // A selection that ends at the start of a line leaves that line alone.
    if (cursor.hasSelection() && last != first && cursor.selectionEnd() == last.position()) last = last.previous();
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        edit.setPosition(block.position());
        if (!outdent) {
            edit.insertText(QStringLiteral("\t"));
        } else {
            // A leading tab counts alone; otherwise up to four spaces go. Six spaces leave two,
            // two spaces leave none, and a line with no indent is untouched.
            const QString text = block.text();
            int remove = 0;
            if (text.startsWith(u'\t')) remove = 1;
            else
                while (remove < 4 && remove < text.size() && text.at(remove) == u' ') ++remove;
            edit.setPosition(block.position() + remove, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
        // Tested after the edit so that the last line is included; with no selection, first and
        // last are the same line.
        if (block == last) break;
    }
    edit.endEditBlock();
}

void EditorTextArea::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text arrives here without a typed key press, so the flag has to be raised here too.
    const QScopedValueRollback<bool> typing(typing_, true);
    QPlainTextEdit::inputMethodEvent(event);
}

void EditorTextArea::mousePressEvent(QMouseEvent* event)
{
    if (typingInterrupted) typingInterrupted();
    QPlainTextEdit::mousePressEvent(event);
}

void EditorTextArea::focusOutEvent(QFocusEvent* event)
{
    if (typingInterrupted) typingInterrupted();
    QPlainTextEdit::focusOutEvent(event);
}
