#include "model/node.h"

#include "model/data_holder.h"
#include "model/document.h"

namespace VornDocCore {

Node::~Node() = default;

namespace { namespace VORN_UNITY_ID {

template <class A, class B>
bool sameOwner(const std::weak_ptr<A>& a, const std::weak_ptr<B>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} }  // namespace

void Node::setupDataHolder()
{
    Variant* kept = std::get_if<Variant>(&held_);
    if (loadedDataHolder && !kept) return;
    // A value kept in place goes into a new holder; a node marked as having its
    // holder set up never loses a kept value either.
    auto holder = std::make_shared<DataHolder>();
    // Linked to the node's document here too, so that the binding at the next read
    // finds it done.
    if (!isDocument_) holder->setMainDocumentLink(mainDocumentLink());
    holder->setParentLink(selfAsWeakRef(), this);
    if (kept) holder->changeValuePrimitive(std::move(*kept));
    held_ = std::move(holder);
    loadedDataHolder = true;
}

void Node::keepValue(Variant v)
{
    if (loadedDataHolder) {
        value()->changeValuePrimitive(std::move(v));
        return;
    }
    held_ = std::move(v);
}

void Node::bindHolder()
{
    const DataHolderPtr* holder = std::get_if<DataHolderPtr>(&held_);
    if (!holder || !*holder) return;
    DataHolder& h = **holder;
    // Most reads find the holder bound already; relinking costs atomic counts.
    if (!isDocument_ && h.parentLinkLeadsTo(this) && VORN_UNITY_ID::sameOwner(h.mainDocumentLink(), mainDocumentLink())) return;
    h.setMainDocumentLink(isDocument_ ? std::weak_ptr<Document>(mainDocument()) : mainDocumentLink());
    h.setParentLink(selfAsWeakRef(), this);
}

const DataHolderPtr& Node::value()
{
    setupDataHolder();
    bindHolder();
    return std::get<DataHolderPtr>(held_);
}

void Node::setValue(const DataHolderPtr& holder)
{
    if (!holder) throw vorn::NilObjectException("Node.value");
    held_ = holder;
    bindHolder();
}

EditorList& Node::editors()
{
    if (!editors_) editors_ = std::make_unique<EditorList>();
    return *editors_;
}

void Node::tellEditors(const std::string& kind, const Variant& first, const Variant& second, const Variant& third)
{
    if (!editors_) return;
    auto self = std::static_pointer_cast<Node>(selfAsWeakRef().lock());
    // Editors may leave or join while they are told: those registered when the notice
    // starts are told in order, each only while it is still registered, so an editor
    // leaving makes no other editor miss the notice.
    std::vector<NodeEditor*> told;
    told.reserve(editors_->count());
    for (std::int32_t i = 0; i < editors_->count(); ++i) told.push_back(editors_->item(i));
    for (NodeEditor* editor : told) {
        if (!editors_) return;
        if (editor && editors_->hasObject(editor)) editor->informNodeChanged(self, kind, first, second, third);
    }
}

void Node::valueChanged(const Variant& oldValue, const Variant& newValue)
{
    tellEditors("valueChanged", Variant(), oldValue, newValue);
    // A node outside any document has nobody else to tell; its own event still runs.
    if (auto doc = mainDocument())
        doc->invoke_elementChanged(std::static_pointer_cast<Node>(selfAsWeakRef().lock()), "valueChanged", Variant(),
                                   oldValue, newValue);
    valueChangedEvent(oldValue, newValue);
}

void Node::informEditorsOfChange(const std::string& kind, const Variant& first, const Variant& second,
                                 const Variant& third)
{
    tellEditors(kind, first, second, third);
    if (auto doc = mainDocument())
        doc->invoke_elementChanged(std::static_pointer_cast<Node>(selfAsWeakRef().lock()), kind, first, second, third);
}

void Node::saveToDatabaseEvent()
{
    nodeSaveToDatabaseEvent();
    finishDatabaseSave();
}

void Node::finishDatabaseSave()
{
    value()->saveToDatabase();
    dirty = false;
    if (auto doc = mainDocument()) doc->markDirty(std::static_pointer_cast<Node>(selfAsWeakRef().lock()), false);
}

void Node::saveToXMLDatabaseEvent(XMLStoreWriter& xml)
{
    nodeSaveToXMLDatabaseEvent(xml);
}

void Node::releaseNodeContents()
{
    held_ = DataHolderPtr();
    loadedDataHolder = false;
}

}  // namespace VornDocCore
