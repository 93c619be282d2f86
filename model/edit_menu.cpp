/*
 * Keeps two process-wide, unowned item pointers that one setter replaces.
 */
#include "model/edit_menu.h"

namespace VornDocCore {

namespace {
EditMenuItem* undoItem_ = nullptr;
EditMenuItem* redoItem_ = nullptr;
}  // namespace

EditMenuItem* EditUndo() { return undoItem_; }
EditMenuItem* EditRedo() { return redoItem_; }

void setEditMenuItems(EditMenuItem* undoItem, EditMenuItem* redoItem)
{
    // Both are overwritten on each call, so changing one means passing the other again.
    undoItem_ = undoItem;
    redoItem_ = redoItem;
}

}  // namespace VornDocCore
