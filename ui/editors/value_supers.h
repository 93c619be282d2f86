#pragma once

// The superclass links of a class element.
// - SimpleSuperList: a list with one row per entry of the element's supers: its manner
//   ("strong" or "weak", with the time of its last synchronisation as help) and its
//   superclass: an element's name drawn underlined in blue, or a name the user edits in
//   place. An edited name is stored in the link at once and the owning class refreshes
//   its inherited members; editingStart and editingEnd bracket that store.
// - ValueSupers: the list with "Add" (a new weak link by name, with an empty name to type
//   into) and "-" (takes the selected row's link out of supers; nothing without a
//   selection). Links change in place: no undo step and no notice.
//   The list follows what it shows: a new list of links (a rename of a superclass
//   named by a link, its undo and redo) and a rename of a superclass shown as an
//   element reload it.

#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/editors/list_box.h"
#include "ui/editors/node_value_editor.h"

class SimpleSuperList : public ListBox {
    Q_OBJECT
public:
    explicit SimpleSuperList(QWidget* parent = nullptr);

    // "class", "" or "all" list every link; any other value lists none.
    std::string typeOfSuper = "class";

    std::function<void()> onEditingStart;
    std::function<void()> onEditingEnd;

    // Empties the list and lists the element's links.
    void loadNode(const VornDocCore::ElementPtr& element);

protected:
    virtual void editingStart();
    virtual void editingEnd();

    void cellActionEvent(int row, int column) override;
    bool cellTextPaint(QPainter& g, int row, int column, const QRect& rect);
};

class ValueSupers : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueSupers(QWidget* parent = nullptr);

    SimpleSuperList* Listbox2 = nullptr;
    QPushButton* BevelButton2 = nullptr;  // "Add"
    QPushButton* BevelButton3 = nullptr;  // "-"

    void BevelButton2_Action();
    void BevelButton3_Action();

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void nodeChanged(const VornDocCore::NodePtr& node, const std::string& kind, const vorn::Variant& value1,
                     const vorn::Variant& value2, const vorn::Variant& value3) override;

private:
    // The superclasses shown as elements, whose renames the list hears of.
    std::vector<std::weak_ptr<VornDocCore::Element>> watched_;
};
