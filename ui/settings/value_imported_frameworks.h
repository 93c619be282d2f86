#pragma once

// ValueImportedFrameworks: the project's imported frameworks. Bound to the project
// root's attribute "frameworks" (a list of framework folder paths in shell form), it
// shows one row per entry (name, location, "Enabled") and keeps the root's
// "includedFrameworks" equal to the paths of the checked rows, in row order.
//
// "Add" asks for a folder: an SDK folder has its frameworks loaded into the catalogue;
// a framework folder is loaded and its path appended to the list in place (the next
// save stores it); anything else is refused with "Unknown Framework Type.". "Remove"
// takes the first entry equal to the selected row's path out of the list in place.
// A check-box change rewrites "includedFrameworks" through the model (one undo step);
// filling the list on opening writes it only when it differs, silently, so opening
// the form records no undo step.

#include <QPointer>

#include "ui/editors/node_value_editor.h"

class ListBox;
class QPushButton;

class ValueImportedFrameworks : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueImportedFrameworks(QWidget* parent = nullptr);

    ListBox* Listbox1 = nullptr;
    QPushButton* BevelButton1 = nullptr;  // "Add"
    QPushButton* BevelButton2 = nullptr;  // "Remove"

    // Writes "includedFrameworks" from the check boxes; recordUndo false stores it
    // silently and only when it changed.
    void saveEnabledDisabledSettings(bool recordUndo = true);

    void Listbox1_CellAction(int row, int column);
    void BevelButton1_Action();
    void BevelButton2_Action();

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    VornDocCore::ElementPtr projectRoot() const;
    void placeControls();
};
