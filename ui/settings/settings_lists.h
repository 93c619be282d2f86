#pragma once

// The check-box lists of the settings forms and the inspector.
//
// ValueListBoxIncludeInArray: a list of rows its host supplies (setupListBox, at every
// opening and reload), each with an "Enabled" check box that is on when the row's key
// (its text, or its row tag with useRowTag) is an item of the node's list. A user's
// check-box change stores a new list of the keys of all checked rows, top to bottom,
// each once, through the model (one undo step), then raises valueChanged.
//
// ValueListBoxExcludeClass and ValueListBoxIncludeClassOrFolder: the class tree of the
// node's project, from its root down, opened fully; each row keeps its element's id.
// The first checks every class whose id is not in the node's list and a change adds
// (unchecked) or removes (checked) the id; the second also lists folders, checks the
// elements whose id is in the list and adds the id of a checked one. Both change the
// list the attribute holds in place: no undo step and no notice; the next save stores it.

#include <QIcon>
#include <QString>
#include <functional>

#include "foundation/variant.h"
#include "ui/editors/node_value_editor.h"

class ListBox;
class HierarchicalListBox;

namespace vorn::settings {

// Gives a row of a settings list its height of 22 pixels.
void setRowHeight(ListBox* list, int row);

class ValueListBoxIncludeInArray : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueListBoxIncludeInArray(QWidget* parent = nullptr);

    bool useRowTag = false;
    bool onlyOneSelection = false;
    ListBox* Listbox1 = nullptr;

    std::function<void(const VornDocCore::NodePtr& node)> onSetupListBox;
    std::function<void()> onValueChanged;

    // A row showing text whose tag (and first cell's help tag) is tag.
    void addRow(const QString& text, const vorn::Variant& tag = vorn::Variant(), const QIcon& icon = QIcon());

    void Listbox1_CellAction(int row, int column);

protected:
    virtual void setupListBox(const VornDocCore::NodePtr& node);
    virtual void valueChanged();
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;

private:
    vorn::Variant rowKey(int row) const;
};

// The class trees share everything but their columns and which rows are checked.
class ValueListBoxClassTree : public NodeValueEditor {
    Q_OBJECT
public:
    HierarchicalListBox* Listbox1 = nullptr;

    std::function<void(const VornDocCore::NodePtr& node)> onSetupListBox;
    std::function<void()> onValueChanged;

    void Listbox1_CellAction(int row, int column);
    void Listbox1_ExpandRow(int row);

protected:
    ValueListBoxClassTree(QWidget* parent, const QString& firstHeading, int checkColumnWidth, bool withFolders,
                          bool checkedMeansListed);

    virtual void setupListBox(const VornDocCore::NodePtr& node);
    virtual void valueChanged();
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;

private:
    void addElementRow(const VornDocCore::ElementPtr& element);
    void checkRows();

    bool withFolders_;
    bool checkedMeansListed_;
};

class ValueListBoxExcludeClass : public ValueListBoxClassTree {
    Q_OBJECT
public:
    explicit ValueListBoxExcludeClass(QWidget* parent = nullptr);
};

class ValueListBoxIncludeClassOrFolder : public ValueListBoxClassTree {
    Q_OBJECT
public:
    explicit ValueListBoxIncludeClassOrFolder(QWidget* parent = nullptr);
};

}  // namespace vorn::settings
