#pragma once

// ArgumentListEditor: the form of an element that carries an ordered list of arguments
// (a value setter, a method caller): a scheme popup, a name field and a list of the
// element's "argument" children in the order of their position ("midx"), whose name
// and value cells are edited in place. Dragging a row renumbers the positions (no undo
// step); "+" adds an argument, "-" removes the selected one (each an undo step).
//
// The list follows the model: an argument added or removed (also by Undo), or an argument
// renamed or given a new value elsewhere, rebuilds it, so a row never stands for an
// argument that left the element.

#include <vector>

#include "model/model_fwd.h"
#include "ui/editors/node_value_editor.h"

class ListBox;
class QLabel;
class QPushButton;
class ValuePopupEditor;
class ValueTextEditor;

class ArgumentListEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    ValuePopupEditor* ValuePopupEditor1 = nullptr;
    ValueTextEditor* ValueTextEditor2 = nullptr;
    ListBox* Listbox1 = nullptr;
    QPushButton* BevelButton1 = nullptr;  // "+"
    QPushButton* BevelButton2 = nullptr;  // "-"

    void buildListBox();
    void addRow(const VornDocCore::ElementPtr& argument);
    void insertRow(const VornDocCore::ElementPtr& argument, int position);
    void applyNewIndexes();

    void Listbox1_CellAction(int row, int column);
    bool Listbox1_DragReorderRows(int newPosition, int parentRow);
    void BevelButton1_Action();
    void BevelButton2_Action();

protected:
    // schemes: the popup's rows, in order.
    ArgumentListEditor(QWidget* parent, QStringList schemes);
    ~ArgumentListEditor() override;

    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void nodeChanged(const VornDocCore::NodePtr& node, const std::string& kind, const vorn::Variant& value1,
                     const vorn::Variant& value2, const vorn::Variant& value3) override;
    // Builds the list and the buttons; the subclass places the rest first.
    void buildControls(int listTop, int listHeight, int buttonTop);

private:
    void fillRow(int row, const VornDocCore::ElementPtr& argument);
    void releaseArguments();

    QStringList schemes_;
    std::vector<VornDocCore::ElementPtr> listed_;

protected:
    // "+" gives the new argument the next position, so it is listed last.
    bool newArgumentsGoLast = false;
};
