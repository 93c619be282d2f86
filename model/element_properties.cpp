// The element's properties: the accessors of its named attributes, the lists it holds,
// its subclasses, and what it keeps aside in its rare record.

#include "model/element.h"

#include <memory>
#include <string>
#include <unordered_set>

#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/element_array.h"
#include "model/element_parts.h"
#include "model/super_class_association.h"

namespace VornDocCore {

const Variant& Element::storedAttributeValue(std::string_view key)
{
    return storedAttributeValue(internAttributeName(key));
}

const Variant& Element::storedAttributeValue(const AttributeName* name)
{
    // attributeValue without the copy: the value stays where it is stored.
    loadAttributes();
    const AttributeSlot* slot = slotOfName(name);
    if (!slot) slot = &addNewAttributeSlot(name->spelling, true);
    if (!slot->made()) return slot->value;
    Attribute* attribute = element_parts::madeNode(*slot);
    if (const Variant* kept = attribute->keptValue()) return *kept;
    DataHolder& holder = *attribute->value();
    holder.loadValue();
    return holder.storedValue();
}

std::string Element::textAttribute(const AttributeName* name) { return storedAttributeValue(name).toString(); }

bool Element::booleanAttribute(const AttributeName* name) { return storedAttributeValue(name).toBool(); }

std::string Element::name() { return textAttribute(element_parts::accessorNames().name); }
bool Element::nameIs(std::string_view text)
{
    const Variant& value = storedAttributeValue(element_parts::accessorNames().name);
    return value.isText() ? value.text() == text : value.toString() == text;
}
void Element::setName(const std::string& v) { setAttributeValue("name", Variant(v)); }
std::string Element::role() { return textAttribute(element_parts::accessorNames().role); }
void Element::setRole(const std::string& v) { setAttributeValue("role", Variant(v)); }
bool Element::instance() { return booleanAttribute(element_parts::accessorNames().instance); }
void Element::setInstance(bool v) { setAttributeValue("instance", Variant(v)); }
std::string Element::type() { return textAttribute(element_parts::accessorNames().type); }
void Element::setType(const std::string& v) { setAttributeValue("type", Variant(v)); }
std::string Element::scope() { return textAttribute(element_parts::accessorNames().scope); }
void Element::setScope(const std::string& v) { setAttributeValue("scope", Variant(v)); }
bool Element::isWeak()
{
    // attributeValueIfAny("weak"): a missing attribute reads false and stays missing.
    loadAttributes();
    const AttributeSlot* slot = slotOfName(element_parts::accessorNames().weak);
    return slot && readAttributeSlot(*slot).toBool();
}
void Element::setIsWeak(bool v) { setAttributeValue("weak", Variant(v)); }
std::string Element::objectiveCname() { return textAttribute(element_parts::accessorNames().objCname); }
void Element::setObjectiveCname(const std::string& v) { setAttributeValue("objCname", Variant(v)); }
bool Element::disconnectedFromDefinition() { return booleanAttribute(element_parts::accessorNames().disconnected); }
void Element::setDisconnectedFromDefinition(bool v) { setAttributeValue("disconnectedFromDefinition", Variant(v)); }
std::string Element::id() { return textAttribute(element_parts::accessorNames().id); }
void Element::setId(const std::string& v) { setAttributeValue("id", Variant(v)); }
std::string Element::prototypeRole() { return textAttribute(element_parts::accessorNames().prototypeRole); }
void Element::setPrototypeRole(const std::string& v) { setAttributeValue("prototypeRole", Variant(v)); }
bool Element::prototypeEcho() { return booleanAttribute(element_parts::accessorNames().prototypeEcho); }
void Element::setPrototypeEcho(bool v) { setAttributeValue("prototypeEcho", Variant(v)); }
bool Element::isGroup() { return booleanAttribute(element_parts::accessorNames().isGroup); }
void Element::setIsGroup(bool v) { setAttributeValue("isGroup", Variant(v)); }

ElementPtr Element::definition()
{
    loadAttributes();
    if (const AttributeSlot* slot = slotOfName(element_parts::accessorNames().definition)) return readAttributeSlot(*slot).as<Element>();
    return attributeValue("definition").as<Element>();
}
void Element::setDefinition(const ElementPtr& v) { setAttributeValue("definition", Variant(v)); }

superClassAssociationPtr Element::superClassBaseNode()
{
    Variant v = attributeValue("superBase");
    if (auto bare = v.as<Element>()) {
        auto link = std::make_shared<superClassAssociation>(v, "strong");
        setAttributeValue("superBase", Variant(link));
        v = Variant(link);
    }
    return v.as<superClassAssociation>();
}

namespace {

VornArrayPtr makeList(bool elementList)
{
    if (elementList) return std::make_shared<ElementArray>();
    return std::make_shared<VornArray>();
}

}  // namespace

template <class List>
std::shared_ptr<List> Element::listAttribute(const char* key, bool acceptAnyList)
{
    loadAttributes();
    if (attributeHas(key)) {
        const Variant& v = storedAttributeValue(key);
        if (acceptAnyList) {
            if (auto list = v.as<VornArray>()) return std::static_pointer_cast<List>(list);
        } else if (auto list = v.as<List>()) {
            return list;
        }
    }
    auto list = std::make_shared<List>();
    setAttributeValuePrimitive(key, Variant(list));
    return list;
}

VornArrayPtr Element::storedList(const char* key)
{
    loadAttributes();
    if (!attributeHas(key)) return nullptr;
    return storedAttributeValue(key).as<VornArray>();
}

VornArrayPtr Element::listForReading(const char* key)
{
    if (VornArrayPtr list = storedList(key)) return list;
    static const VornArrayPtr none = std::make_shared<VornArray>();
    return none;
}

ElementArrayPtr Element::supersForEditing() { return listAttribute<ElementArray>("supers", false); }
ElementArrayPtr Element::superPrototypeNodesForEditing() { return listAttribute<ElementArray>("superPrototypeNodes", false); }

VornArrayPtr Element::platformsForEditing()
{
    // Accepts any list, but a new one is an element list.
    loadAttributes();
    if (slotOfName(element_parts::accessorNames().platforms))
        if (auto list = storedAttributeValue(element_parts::accessorNames().platforms).as<VornArray>()) {
            if (!dynamic_cast<const SharedElementArray*>(list.get())) return list;
            // Held alike by other elements: this one's edit goes into a copy of its own.
            VornArrayPtr own = list->cloneObject(false).as<VornArray>();
            setAttributeValuePrimitive("platforms", Variant(own));
            return own;
        }
    VornArrayPtr list = makeList(true);
    setAttributeValuePrimitive("platforms", Variant(list));
    return list;
}

VornArrayPtr Element::architecturesForEditing() { return listAttribute<VornArray>("architectures", true); }
VornArrayPtr Element::disabledClassesForEditing() { return listAttribute<VornArray>("disabledClasses", true); }
VornArrayPtr Element::copyIntoResourcesForEditing() { return listAttribute<VornArray>("copyIntoResources", true); }
VornArrayPtr Element::importedFrameworksForEditing() { return listAttribute<VornArray>("frameworks", true); }
VornArrayPtr Element::includedFrameworksForEditing() { return listAttribute<VornArray>("includedFrameworks", true); }
VornArrayPtr Element::copyInFrameworksForEditing() { return listAttribute<VornArray>("copyInFrameworks", true); }

Variant Element::memberIndex()
{
    // A missing index reads as 0 and stays missing: reading changes nothing to store.
    loadAttributes();
    const AttributeSlot* slot = slotOfName(element_parts::accessorNames().midx);
    return slot ? readAttributeSlot(*slot) : Variant(0);
}

void Element::setMemberIndex(const Variant& v)
{
    // An index equal in its text form is left as it is: a stored "0" read back as a
    // text, or a missing index set to 0, is nothing to store anew.
    if (memberIndex().toString() == v.toString()) return;
    setAttributeValuePrimitive("midx", v);
}

VornArrayPtr Element::childElements()
{
    if (!childElements_) childElements_ = makeInArena<VornArray>(arena(), arena());
    return childElements_;
}

VornArrayPtr Element::subClassNodes()
{
    Rare& r = rare();
    if (!r.subClassNodes) r.subClassNodes = std::make_shared<VornArray>();
    return r.subClassNodes;
}

// Set on a long list of elements as its tracker: a change of the list made elsewhere
// than through addUniqueElement (a removal, a list set anew) has the index made again
// before the next question. Shared with the list, so a list that outlives its element
// calls into no freed index.
class Element::ElementListIndex : public VornAppCore::Tracker {
public:
    bool current = false;
    const VornArray* list = nullptr;
    std::unordered_set<const vorn::Object*> members;
    void trackableChanged() override { current = false; }
};

namespace { namespace VORN_UNITY_ID {

// Appends element to list unless it is there already. A short list is searched in
// order; so is one that something else tracks. A long one is looked up in its index,
// made once and kept up to date by the appends made here.
template <class Index>
void addUniqueElement(const VornArrayPtr& list, std::shared_ptr<Index>& index, const ElementPtr& element)
{
    Variant item(element);
    constexpr std::int32_t kSearchedInOrder = 16;
    const bool tracked = list->getTracker() && list->getTracker() != index;
    if (!element || list->count() < kSearchedInOrder || tracked) {
        list->addUniqueObject(item);
        return;
    }
    if (!index) index = std::make_shared<Index>();
    if (!index->current || index->list != list.get() || list->getTracker() != index) {
        index->members.clear();
        for (const Variant& v : *list)
            if (v.isObject()) index->members.insert(v.object().get());
        index->list = list.get();
        list->setTracker(index);
        index->current = true;
    }
    // Elements are equal only to themselves: the identity decides.
    if (!index->members.insert(element.get()).second) return;
    list->append(std::move(item));
    // The list told the index of this append, which it holds already.
    index->current = true;
}

} }  // namespace

void Element::addSubClassNode(const ElementPtr& sub)
{
    VORN_UNITY_ID::addUniqueElement(subClassNodes(), rare().subClassIndex, sub);
}

void Element::addHandlerNode(const ElementPtr& handler)
{
    VORN_UNITY_ID::addUniqueElement(handlerNodes(), rare().handlerIndex, handler);
}

void Element::addSubPrototypeNode(const ElementPtr& sub)
{
    VORN_UNITY_ID::addUniqueElement(subPrototypeNodes(), rare().subPrototypeIndex, sub);
}

vorn::DictionaryPtr Element::temporaryAtts()
{
    Rare& r = rare();
    if (!r.temporaryAtts) r.temporaryAtts = std::make_shared<vorn::Dictionary>();
    return r.temporaryAtts;
}

const Variant* Element::temporaryAttIfAny(const Variant& key) const
{
    return rare_ && rare_->temporaryAtts ? rare_->temporaryAtts->find(key) : nullptr;
}

VornArrayPtr Element::handlerNodes()
{
    Rare& r = rare();
    if (!r.handlerNodes) r.handlerNodes = std::make_shared<VornArray>();
    return r.handlerNodes;
}

VornArrayPtr Element::subPrototypeNodes()
{
    Rare& r = rare();
    if (!r.subPrototypeNodes) r.subPrototypeNodes = std::make_shared<VornArray>();
    return r.subPrototypeNodes;
}

bool Element::hasSubPrototypeNodes() const { return rare_ && rare_->subPrototypeNodes; }

const std::string& Element::actionOnSave() const
{
    static const std::string none;
    return rare_ ? rare_->actionOnSave : none;
}

void Element::setActionOnSave(std::string v)
{
    if (v.empty() && !rare_) return;
    rare().actionOnSave = std::move(v);
}

const std::string& Element::syncedType() const
{
    static const std::string none;
    return syncedType_ ? syncedType_->spelling : none;
}

void Element::setSyncedType(std::string_view v) { syncedType_ = v.empty() ? nullptr : internAttributeName(v); }

}  // namespace VornDocCore
