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

class QKeyEvent;

namespace vorn::editors {

// The key as the editors see it: "\r" for Return, "\x03" for Enter (so that only the
// Return key is character 13), otherwise the typed text.
QString keyText(const QKeyEvent* event);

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

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
