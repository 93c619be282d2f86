#pragma once

// The small editors of one value, each in one control that fills its panel:
// - ValueTextEditor: a one-line field that writes its text on Return (always consumed)
//   and on every loss of focus, whether or not the text changed.
// - ValueTextDisplay: a right-aligned label that never writes.
// - ValueTextAreaEditor: a multi-line area that writes its whole text on every change;
//   with disallowReturn the Return key is refused.
// - ValueBooleanEditor: a check box that writes a Boolean when it is toggled.
// Loads run with `opening` set, so a control changed by a load writes nothing back; the
// writes of the field and the area are protected, so they do not reload the editor the
// user is typing in while other editors of the same node do reload.

#include <QString>
#include <functional>
#include <string>

#include "ui/editors/node_value_editor.h"

class EditorLineEdit;
class EditorTextArea;
class QCheckBox;
class QLabel;

class ValueTextEditor : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueTextEditor(QWidget* parent = nullptr);
    ~ValueTextEditor() override;

    EditorLineEdit* TextField1 = nullptr;
    // Why a text cannot be the value, or an empty text when it can. A refused text is not
    // written: the field shows the value again and the user is told the reason.
    std::function<std::string(const QString& text)> refusal;

    // Answers whether the key was consumed.
    bool TextField1_KeyDown(const QString& key);
    void TextField1_LostFocus();

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;

private:
    void commit();
};

class ValueTextDisplay : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueTextDisplay(QWidget* parent = nullptr);

    QLabel* StaticText1 = nullptr;

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void resized() override;

private:
    // Shows the text whole, or cut short with "…" when the label is too narrow for it;
    // the whole text is then the label's tooltip.
    void showText();

    QString text_ = QStringLiteral("Untitled");
};

class ValueTextAreaEditor : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueTextAreaEditor(QWidget* parent = nullptr);
    ~ValueTextAreaEditor() override;

    bool disallowReturn = false;
    EditorTextArea* TextArea1 = nullptr;

    void TextArea1_TextChange();
    bool TextArea1_KeyDown(const QString& key);

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;

private:
    std::string shownText_;  // the text as last loaded or written
};

class ValueBooleanEditor : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueBooleanEditor(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;

    void CheckBox1_Action();

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
};
