#pragma once

// ValuePopupEditor: the choice of a node's value among rows its host supplies. At every
// opening and reload the rows are removed, the host fills the popup again (the
// setupPopupMenu event) and the row matching the stored value is selected: by text
// (ignoring case; a value no row has is appended as a row of its own) or, with useTag,
// by the rows' tags. A choice stores the row's text or tag, as the value itself or, with
// setArrayValue, as the only item of a new list, then reloads the editor and raises
// valueChanged. With setArrayValue a stored value that is no list is replaced at
// opening by a new list holding the popup's current text (an undoable change).
//
// Hosts handle the events by subclassing or through the on... handlers.

#include <QString>
#include <functional>

#include "foundation/variant.h"
#include "ui/editors/node_value_editor.h"

class QComboBox;

class ValuePopupEditor : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValuePopupEditor(QWidget* parent = nullptr);
    ~ValuePopupEditor() override;

    bool setArrayValue = false;
    bool useTag = false;

    QComboBox* PopupMenu1 = nullptr;

    std::function<void(QComboBox* menu)> onSetupPopupMenu;
    std::function<void()> onValueChanged;

    // Appends a row with text and tag; selects nothing.
    void addRow(const QString& text, const vorn::Variant& tag = vorn::Variant());

    void PopupMenu1_Change();

protected:
    // Events; the defaults run the on... handlers.
    virtual void setupPopupMenu(QComboBox* menu);
    virtual void valueChanged();

    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;

private:
    void selectStored(const vorn::Variant& value);
};
