#pragma once

// ValueListBoxIncludeInArray: a value that is a set of choices, shown as a list with a
// check box per row. The host fills the rows at every opening and reload (the
// setupListBox event); each row's key is its tag (useRowTag) or its text. Every load
// sets each row's check box on or off by whether the stored list holds the row's key
// (ignoring letter case), so ticks never outlive the value that made them. Every click
// stores a new list of the ticked rows' keys, in row order and each key once, as one
// undoable change, then raises valueChanged.

#include <QIcon>
#include <QString>
#include <functional>

#include "foundation/variant.h"
#include "ui/editors/node_value_editor.h"

class ListBox;

class ValueListBoxIncludeInArray : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueListBoxIncludeInArray(QWidget* parent = nullptr);

    bool onlyOneSelection = false;
    bool useRowTag = false;

    ListBox* Listbox1 = nullptr;

    std::function<void(const VornDocCore::NodePtr& node)> onSetupListBox;
    std::function<void()> onValueChanged;

    // Appends a row showing text whose tag and help tag are key; ticks nothing.
    void addRow(const QString& text, const QString& key, const QIcon& icon = QIcon());

    void Listbox1_CellAction(int row, int column);

protected:
    // Events; the defaults run the on... handlers.
    virtual void setupListBox(const VornDocCore::NodePtr& node);
    virtual void valueChanged();

    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;

private:
    vorn::Variant rowKey(int row) const;
};
