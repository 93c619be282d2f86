#pragma once

// A node of the project model: an atom with a tag (an element's id, an attribute's
// name), a value holder made on first use, and the editors registered on it. Every
// change of a node is told to its editors, then to its document.

#include <memory>
#include <string>
#include <variant>

#include "model/atom.h"
#include "model/node_editor.h"

namespace VornDocCore {

class Node : public Atom {
public:
    ~Node() override;

    std::string tag;

    // The node's value holder, made on first read and bound to the node and its
    // document at every read.
    const DataHolderPtr& value();
    // Installs a holder; callers set loadedDataHolder first so the next read keeps it.
    void setValue(const DataHolderPtr& holder);
    // The holder without making one; nullptr when none was set up. A value kept in
    // place (keepValue) gets its holder here, as every reader of a holder expects one.
    const DataHolderPtr& valueIfAny() const
    {
        if (held_.index() != 0) const_cast<Node*>(this)->setupDataHolder();
        return std::get<DataHolderPtr>(held_);
    }

    // Takes a value read from a store, as value()->changeValuePrimitive(value) does,
    // but keeps it in place until someone asks for the holder: most values of a big
    // project are read and written, never edited, and a holder for each would cost
    // far more than the value.
    void keepValue(Variant v);
    // The value kept in place, or nullptr when there is none (no value, or a holder).
    const Variant* keptValue() const { return std::get_if<Variant>(&held_); }

    // The registered editors; the list is made on first read.
    EditorList& editors();
    bool hasEditorList() const { return editors_ != nullptr; }

    void setupDataHolder();

    // Called by the value holder after it stored a value: tells the editors
    // "valueChanged", then the document, then raises valueChangedEvent.
    void valueChanged(const Variant& oldValue, const Variant& newValue);
    // Tells the editors, then the document, of a change of the given kind.
    void informEditorsOfChange(const std::string& kind, const Variant& first, const Variant& second,
                               const Variant& third);

protected:
    Node() = default;

    // Node's handlers of the atom's database and XML events; they stay Node's.
    void saveToDatabaseEvent() final;
    void saveToXMLDatabaseEvent(XMLStoreWriter& xml) final;

    // Node's own events of the same names, for elements and attributes.
    virtual void nodeSaveToDatabaseEvent() {}
    virtual void nodeSaveToXMLDatabaseEvent(XMLStoreWriter& /*xml*/) {}
    // What a node's database save does after its own event: its value's row, and the
    // node no longer marked changed.
    void finishDatabaseSave();
    virtual void valueChangedEvent(const Variant& /*oldValue*/, const Variant& /*newValue*/) {}

    // Drops the holder and the editor list (a document's teardown).
    void releaseNodeContents();

private:
    void tellEditors(const std::string& kind, const Variant& first, const Variant& second, const Variant& third);
    void bindHolder();

    // The holder (nullptr until one is set up), or a value kept in place until a
    // holder is asked for: never both.
    std::variant<DataHolderPtr, Variant> held_;
    std::unique_ptr<EditorList> editors_;

public:
    // The value holder has been set up; while false the next read of value() makes one.
    // Last, so that an element's own flags share the padding after it.
    bool loadedDataHolder = false;
};

}  // namespace VornDocCore
