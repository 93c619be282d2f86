#pragma once

// What a value editor is to the model: something a node tells of its changes.
// The GUI's editors derive from NodeEditor. A node's editor list never owns an
// editor: an editor leaves every list it stands in when it is destroyed, and a
// list that goes away first forgets the editor, so neither side can dangle.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/variant.h"
#include "model/model_fwd.h"

namespace VornDocCore {

using vorn::Variant;

class EditorList;

class NodeEditor {
public:
    NodeEditor() = default;
    NodeEditor(const NodeEditor&) = delete;
    NodeEditor& operator=(const NodeEditor&) = delete;
    virtual ~NodeEditor();

    // A change of node: kind is "valueChanged", "addedElement", "deletedElement" or
    // "attributeValueChanged"; the three values depend on the kind.
    virtual void informNodeChanged(const NodePtr& node, const std::string& kind, const Variant& first,
                                   const Variant& second, const Variant& third) = 0;

private:
    friend class EditorList;
    // Every list that holds this editor, once each. An editor such as the class browser
    // stands in one list per row it shows, so joining and leaving take constant time.
    std::unordered_set<EditorList*> lists_;
};

// The editors registered on one node, in order of registration.
class EditorList {
public:
    EditorList() = default;
    EditorList(const EditorList&) = delete;
    EditorList& operator=(const EditorList&) = delete;
    ~EditorList();

    std::int32_t count() const { return static_cast<std::int32_t>(editors_.size()); }
    // The editor at the 0-based position, or nullptr out of range.
    NodeEditor* item(std::int32_t i) const;
    bool hasObject(const NodeEditor* editor) const;
    void append(NodeEditor* editor);
    void addUniqueObject(NodeEditor* editor);
    // Takes out the first occurrence, if any.
    void removeObject(const NodeEditor* editor);

private:
    friend class NodeEditor;
    void forget(const NodeEditor* editor);

    std::vector<NodeEditor*> editors_;
};

}  // namespace VornDocCore
