#include "ui/editors/editor_controls.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <limits>

namespace vorn::editors {

QString keyText(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return) return QStringLiteral("\r");
    if (event->key() == Qt::Key_Enter) return QStringLiteral("\x03");
    return event->text();
}

bool isUndoOrRedo(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

void takeAnyLength(QLineEdit* field)
{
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
    if (keyDown && keyDown(vorn::editors::keyText(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditorLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (lostFocus) lostFocus();
}

EditorTextArea::EditorTextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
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
    QPlainTextEdit::keyPressEvent(event);
}
