#pragma once

// The class tree of a project as a hierarchical check list kept in step with a list
// of element ids (the bound attribute's value):
// - ValueListBoxExcludeClass lists the project root and the classes below it (a class
//   inside a folder is not listed); the list holds the ids of the rows NOT ticked (a
//   target's "disabledClasses").
// - ValueListBoxIncludeClassOrFolder also lists folders; the list holds the ids of the
//   rows ticked (a target's "copyIntoResources").
// Every row is expanded as it is added, so opening builds the whole tree and marks each
// element shown as a folder row expanded ("un.d_eB") for the element browser too. A
// click changes the stored list in place: no undo step, no dirty mark, no notice; the
// host learns of it through valueChanged. Ids of elements not listed stay in the list.
//
// Each opening empties the list before building it, so a reload never lists the tree
// twice, and rows added by a later re-expansion get their ticks from the list too.

#include <functional>

#include "ui/editors/node_value_editor.h"

class HierarchicalListBox;
class QIcon;

class ClassTreeCheckList : public NodeValueEditor {
    Q_OBJECT
public:
    bool onlyOneSelection = false;

    HierarchicalListBox* Listbox1 = nullptr;

    std::function<void()> onSetupListBox;
    std::function<void()> onValueChanged;

    // Appends the row of element (none for an element without an id) and expands it,
    // which lists its subtree at once. The icon is the element's own; the argument is
    // not used.
    void addRow(const VornDocCore::ElementPtr& element, const QIcon* icon = nullptr);

    void Listbox1_ExpandRow(int row);
    void Listbox1_CellAction(int row, int column);

protected:
    // includeMode: the list holds the ticked rows, and folders are listed.
    ClassTreeCheckList(bool includeMode, QWidget* parent);

    virtual void setupListBox();
    virtual void valueChanged();

    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;

private:
    bool listed(const VornDocCore::ElementPtr& child) const;
    void tickFromList(int row);

    const bool includeMode_;
};

class ValueListBoxExcludeClass : public ClassTreeCheckList {
    Q_OBJECT
public:
    explicit ValueListBoxExcludeClass(QWidget* parent = nullptr) : ClassTreeCheckList(false, parent) {}
};

class ValueListBoxIncludeClassOrFolder : public ClassTreeCheckList {
    Q_OBJECT
public:
    explicit ValueListBoxIncludeClassOrFolder(QWidget* parent = nullptr) : ClassTreeCheckList(true, parent) {}
};
