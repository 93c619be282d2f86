#pragma once

// The application's Edit menu items Undo and Redo as the model drives them. The
// GUI installs its two menu items; without them the model's refreshes go nowhere.

#include <string>

namespace VornDocCore {

class EditMenuItem {
public:
    virtual ~EditMenuItem() = default;
    virtual void setText(const std::string& text) = 0;
    virtual void setAutoEnable(bool autoEnable) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// The items in use; nullptr when none is installed.
EditMenuItem* EditUndo();
EditMenuItem* EditRedo();
// Installs the items (nullptr removes one); the caller keeps them alive.
void setEditMenuItems(EditMenuItem* undoItem, EditMenuItem* redoItem);

}  // namespace VornDocCore
