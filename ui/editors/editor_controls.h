#pragma once

// The platform controls the value editors are made of: a one-line field and a
// multi-line text area that report key-downs (answering true consumes the key) and the
// loss of focus to the editor that holds them. The document owns undo, so neither
// control keeps its own undo history nor takes the Undo and Redo shortcuts: those go
// on to the Edit menu's actions.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <functional>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;

namespace vorn::editors {

// The key as the editors see it: "\r" for Return, "\x03" for Enter (so that only the
// Return key is character 13), otherwise the typed text.
QString keyText(const QKeyEvent* event);

// True for a key that types nothing by itself: Shift, Control, Alt and the other
// modifiers, and a dead key that waits for the letter it accents.
bool isModifierOrDeadKey(int key);

// True for the key sequences the document's Edit menu answers (Undo, Redo).
bool isUndoOrRedo(const QKeyEvent* event);

// Lifts a one-line field's length limit, so that it holds a value of any length whole.
void takeAnyLength(QLineEdit* field);

// The font of fields and code: the system's fixed-pitch font at 11 pixels.
QFont fixedFont();
// The font of labels and lists: the application font at 11 pixels.
QFont systemFont11();

}  // namespace vorn::editors

class EditorLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit EditorLineEdit(QWidget* parent = nullptr);

    std::function<bool(const QString& key)> keyDown;
    std::function<void()> lostFocus;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class EditorTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorTextArea(QWidget* parent = nullptr);

    std::function<bool(const QString& key)> keyDown;
    // Anything but typing happened in the area: a click, a key that types nothing (an
    // arrow, a shortcut), the keyboard leaving it. A run of typing ends there.
    std::function<void()> typingInterrupted;

    // True while the area handles a typed key (a character, Backspace, Delete, Return,
    // Tab) or typed input of an input method: the changes it makes meanwhile are typing.
    bool typing() const { return typing_; }

    // Tab and Shift+Tab indent and outdent, as in a code editor: Tab inserts a tab, or
    // indents every line of a selection that spans lines; Shift+Tab takes one tab (or up
    // to four spaces) from the start of the insertion point's or the selection's lines.
    // Off, Tab moves the keyboard to the next control.
    void setTabIndents(bool indents);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Indents (or outdents) every line the selection touches, as one change.
    void indentLines(bool outdent);

    bool typing_ = false;
    bool tabIndents_ = false;
};
