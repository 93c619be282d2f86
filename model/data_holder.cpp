#include "model/data_holder.h"

#include "model/text_edit_step.h"

#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "model/attribute.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_store.h"
#include "model/undo_redo.h"

namespace VornDocCore {

Variant DataHolder::data()
{
    loadValue();
    return data_;
}

void DataHolder::setData(const Variant& value)
{
    changeValueTo(value);
    dataLoaded = true;
}

void DataHolder::loadValue()
{
    if (dataLoaded) return;
    if (isInDatabase) {
        auto doc = mainDocument();
        if (!doc || !doc->masterDatabase) return;  // cannot load now; the next read tries again
        if (!doc->masterDatabase->loadValue(*this)) return;
    }
    if (!file.empty() && data_.isNil()) loadValueFromFile();
    dataLoaded = true;
}

void DataHolder::changeValueTo(const Variant& value)
{
    const bool wasLoaded = dataLoaded;
    auto doc = mainDocument();
    auto node = std::dynamic_pointer_cast<Node>(parent());
    const bool viewState = node && vorn::equalsIgnoreCase(std::string_view(node->tag).substr(0, 3), "un.");
    const bool record = doc && doc->recordUndoRedo && node && !viewState;
    // A value still waiting in its row or file is read before it is replaced, so
    // that undo gives the stored value back instead of nil.
    if (record && !wasLoaded && (isInDatabase || !file.empty())) loadValue();
    // data_ is given the new value below: its old one moves, a long text is not copied.
    Variant oldValue = &value == &data_ ? data_ : std::move(data_);
    dataLoaded = true;

    if (record) {
        // A long text keeps only the stretch that changed; anything else both values.
        std::shared_ptr<UndoRedo> step;
        if (oldValue.isText() && value.isText()) step = TextEditStep::make(node, oldValue.text(), value.text());
        if (!step) {
            step = std::make_shared<UndoRedo>();
            step->Subject = UndoRedo::nodeReference(node);
            step->setValueOld(oldValue);
            step->setValueNew(value);
        }
        step->type = "Undo";
        step->action = "Change Value";
        doc->addUndoRedo(step);
    }

    data_ = value;
    // Texts compare exactly here, so a change of letter case alone is still saved.
    if (!oldValue.sameAs(value)) {
        dirty = true;
        if (doc) {
            doc->markDirty(std::static_pointer_cast<Atom>(selfAsWeakRef().lock()), true);
            if (!record && node && !viewState) doc->noteEditWithoutUndoStep();
        }
    }
    if (wasLoaded && node) node->valueChanged(oldValue, value);
}

void DataHolder::changeValuePrimitive(Variant value)
{
    dataLoaded = true;
    data_ = std::move(value);
}

bool DataHolder::isEmpty() const { return isEmptyValue(data_); }

bool DataHolder::isLeftOutOfStores() const
{
    if (data_.isNil()) return true;
    if (data_.isText()) return data_.text().empty();
    if (!isEmpty()) return false;
    return !std::dynamic_pointer_cast<Element>(parent());
}

bool DataHolder::isEmptyValue(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Nil: return true;
    case Variant::Kind::Text: return value.text().empty();
    case Variant::Kind::Boolean: return !value.toBool();
    case Variant::Kind::Object:
        if (auto list = value.as<VornAppCore::VornArray>()) return list->count() == 0;
        return false;
    default: return false;
    }
}

std::string DataHolder::tableID()
{
    const AtomPtr p = parent();
    if (auto* attribute = dynamic_cast<Attribute*>(p.get())) {
        const AtomPtr ownerAtom = attribute->parent();
        if (auto* owner = dynamic_cast<Node*>(ownerAtom.get())) return owner->tag;
    } else if (auto* node = dynamic_cast<Node*>(p.get())) {
        return node->tag;
    }
    return {};
}

std::string DataHolder::rowID()
{
    const AtomPtr p = parent();
    if (dynamic_cast<Element*>(p.get())) return ".value";
    if (auto* node = dynamic_cast<Node*>(p.get())) return node->tag;
    return {};
}

std::string DataHolder::typeID()
{
    return std::dynamic_pointer_cast<Element>(parent()) ? "value" : "attribute";
}

}  // namespace VornDocCore
