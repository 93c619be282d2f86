/*
 * Keeps two records in step: a list's entries, which may repeat an editor, and each editor's set
 * of lists, which holds a list once however often the editor was appended.
 */
#include "model/node_editor.h"

#include <algorithm>

namespace VornDocCore {

NodeEditor::~NodeEditor()
{
    // Leave every list; each list drops all of its entries for this editor.
    auto lists = std::move(lists_);
    for (EditorList* list : lists) list->forget(this);
}

EditorList::~EditorList()
{
    for (NodeEditor* editor : editors_) editor->lists_.erase(this);
}

NodeEditor* EditorList::item(std::int32_t i) const
{
    if (i < 0 || i >= count()) return nullptr;
    return editors_[static_cast<std::size_t>(i)];
}

bool EditorList::hasObject(const NodeEditor* editor) const
{
    return std::find(editors_.begin(), editors_.end(), editor) != editors_.end();
}

void EditorList::append(NodeEditor* editor)
{
    // With null kept out, the destructor can dereference every entry.
    if (!editor) return;
    editors_.push_back(editor);
    editor->lists_.insert(this);
}

void EditorList::addUniqueObject(NodeEditor* editor)
{
    if (!hasObject(editor)) append(editor);
}

void EditorList::removeObject(const NodeEditor* editor)
{
    auto it = std::find(editors_.begin(), editors_.end(), editor);
    if (it == editors_.end()) return;
    NodeEditor* e = *it;
    editors_.erase(it);
    // After append(e) twice, one removal leaves an entry, so the link must stay or e's destructor
    // would skip this list.
    if (!hasObject(e)) e->lists_.erase(this);
}

void EditorList::forget(const NodeEditor* editor)
{
    // The editor's destructor walks the set it moved out, so lists_ needs no update here.
    editors_.erase(std::remove(editors_.begin(), editors_.end(), editor), editors_.end());
}

}  // namespace VornDocCore
