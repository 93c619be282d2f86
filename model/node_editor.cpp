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
    for (NodeEditor* editor : editors_) {
        auto& lists = editor->lists_;
        lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    }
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
    if (!editor) return;
    editors_.push_back(editor);
    auto& lists = editor->lists_;
    if (std::find(lists.begin(), lists.end(), this) == lists.end()) lists.push_back(this);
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
    if (!hasObject(e)) {
        auto& lists = e->lists_;
        lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    }
}

void EditorList::forget(const NodeEditor* editor)
{
    editors_.erase(std::remove(editors_.begin(), editors_.end(), editor), editors_.end());
}

}  // namespace VornDocCore
