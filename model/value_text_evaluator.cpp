#include "model/value_text_evaluator.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "foundation/string_operations.h"
#include "foundation/vorn_array.h"
#include "foundation/vorn_object_counter.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"
#include "model/value_text_tokenizer.h"

namespace VornDocCore {

namespace {

using Unit = UncompileCodeUnit;

bool wordIs(const std::string& word, std::initializer_list<std::string_view> names)
{
    for (auto name : names)
        if (vorn::equalsIgnoreCase(word, name)) return true;
    return false;
}

// One evaluation of a unit tree: the elements whose structures are being read (to
// refuse a child that is one of them) and the first failure met.
class Evaluation {
public:
    explicit Evaluation(std::string* failure) : failure_(failure) {}

    Variant value(const Unit& unit);
    // Enters every child attached during the evaluation in its module's member
    // index, parents before children, once the whole tree is known.
    void indexAttachedChildren();

private:
    // Nested units are evaluated by recursion through value(), the composite steps and
    // elementStructure, so each of those keeps its own frame small: every construct is
    // a step of its own, and messages are made outside the recursive path. A thousand
    // levels (the tokenizer's limit) then fit on the stack in every build.
    enum class Construct {
        None, List, ElementList, Reference, Counter, Pair, Link, Inheritance, Element, Attribute, Holder
    };
    static Construct constructNamed(const std::string& word);

    [[gnu::noinline]] Variant call(const Unit& unit);
    [[gnu::noinline]] Variant composite(const Unit& unit);
    [[gnu::noinline]] Variant list(const Unit& unit, bool elementArray);
    [[gnu::noinline]] Variant reference(const Unit& unit);
    [[gnu::noinline]] Variant counter(const Unit& unit);
    [[gnu::noinline]] Variant pair(const Unit& unit);
    [[gnu::noinline]] Variant link(const Unit& unit);
    [[gnu::noinline]] Variant inheritance(const Unit& unit);
    [[gnu::noinline]] Variant holder(const Unit& unit);
    [[gnu::noinline]] Variant elementStructure(const Unit& unit);
    [[gnu::noinline]] Variant attributeStructure(const Unit& unit);
    [[gnu::noinline]] Variant elementList(const Unit& unit, const std::string& text, bool elementArray);
    [[gnu::noinline]] DocumentPtr document(const Unit& unit, std::string_view what);
    [[gnu::noinline]] void attachMember(const ElementPtr& element, const Variant& member, const Unit& at);
    [[gnu::noinline]] void attachChild(const ElementPtr& element, const ElementPtr& child, const Unit& at);

    // Leaves the first failure in *failure_, naming the unit's byte position; the
    // problem is the three pieces joined.
    [[gnu::noinline]] Variant fail(const Unit& unit, std::string_view before, std::string_view name = {},
                                   std::string_view after = {});

    std::string* failure_;
    std::vector<const Element*> building_;
    // Children attached during the evaluation, in the order they were attached.
    std::vector<ElementPtr> attached_;
};

Variant Evaluation::value(const Unit& unit)
{
    switch (unit.type) {
    case Unit::StringUnit:
    case Unit::NumberUnit: return Variant(unit.symbol);
    case Unit::BooleanUnit: return Variant(vorn::equalsIgnoreCase(unit.symbol, "true"));
    case Unit::CallUnit: return call(unit);
    case Unit::CompositeUnit: return composite(unit);
    default: return {};
    }
}

Variant Evaluation::fail(const Unit& unit, std::string_view before, std::string_view name, std::string_view after)
{
    if (failure_ && failure_->empty()) {
        *failure_ = "Value text at byte " + std::to_string(unit.position) + ": ";
        failure_->append(before).append(name).append(after).append(".");
    }
    return {};
}

DocumentPtr Evaluation::document(const Unit& unit, std::string_view what)
{
    if (!unit.mainDocument) fail(unit, what, " needs a document to find elements in, and there is none");
    return unit.mainDocument;
}

Variant Evaluation::elementList(const Unit& unit, const std::string& text, bool elementArray)
{
    std::shared_ptr<VornAppCore::VornArray> list;
    if (elementArray)
        list = std::make_shared<ElementArray>();
    else
        list = std::make_shared<VornAppCore::VornArray>();
    if (text.empty()) return list;
    auto doc = document(unit, "a list of element ids");
    if (!doc) return {};
    // One pass over the text: each id is the text up to the next ";" (empty ids and
    // a last empty one after a closing ";" included).
    const std::string_view ids(text);
    for (std::size_t begin = 0;;) {
        const std::size_t end = ids.find(';', begin);
        const std::string_view id = ids.substr(begin, end == std::string_view::npos ? end : end - begin);
        list->append(Variant(doc->getNewElementByID(std::string(id))));
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return list;
}

Variant Evaluation::call(const Unit& unit)
{
    const auto& params = unit.paramaters();
    if (params.empty()) return fail(unit, "the call \"", unit.symbol, "\" has no parameter");
    const std::string text = value(*params.front()).toString();
    const std::string& word = unit.symbol;
    if (wordIs(word, {"VornArrayByString", "VAByStr"})) return elementList(unit, text, false);
    if (wordIs(word, {"VornElementArrayByString", "VEAByStr", "ElementArrayByString"}))
        return elementList(unit, text, true);
    if (wordIs(word, {"VornAccessListByString", "VAccLstByStr", "openFile"})) return {};
    if (wordIs(word, {"ObjectCounterByString", "objCtrByStr"}))
        return std::make_shared<VornAppCore::VornObjectCounter>(text, unit.mainDocument);
    if (wordIs(word, {"ElementByID", "EByID"})) {
        auto doc = document(unit, "\"" + word + "\"");
        return doc ? Variant(doc->getNewElementByID(text)) : Variant();
    }
    vorn::userNotifier().showMessage("error");
    return fail(unit, "the call \"", word, "\" is unknown");
}

Evaluation::Construct Evaluation::constructNamed(const std::string& word)
{
    if (vorn::equalsIgnoreCase(word, "array")) return Construct::List;
    if (vorn::equalsIgnoreCase(word, "eleArray")) return Construct::ElementList;
    if (vorn::equalsIgnoreCase(word, "eleRef")) return Construct::Reference;
    if (vorn::equalsIgnoreCase(word, "objectCounter")) return Construct::Counter;
    if (vorn::equalsIgnoreCase(word, "pair")) return Construct::Pair;
    if (wordIs(word, {"superClassAssociation", "supCA"})) return Construct::Link;
    if (wordIs(word, {"inheritanceAssociation", "inhA"})) return Construct::Inheritance;
    if (wordIs(word, {"e", "eleStruct"})) return Construct::Element;
    if (wordIs(word, {"a", "attStruct"})) return Construct::Attribute;
    if (wordIs(word, {"v", "valueStruc"})) return Construct::Holder;
    return Construct::None;
}

Variant Evaluation::composite(const Unit& unit)
{
    switch (constructNamed(unit.symbol)) {
    case Construct::List: return list(unit, false);
    case Construct::ElementList: return list(unit, true);
    case Construct::Reference: return reference(unit);
    case Construct::Counter: return counter(unit);
    case Construct::Pair: return pair(unit);
    case Construct::Link: return link(unit);
    case Construct::Inheritance: return inheritance(unit);
    case Construct::Element: return elementStructure(unit);
    case Construct::Attribute: return attributeStructure(unit);
    case Construct::Holder: return holder(unit);
    case Construct::None: break;
    }
    return {};
}

Variant Evaluation::list(const Unit& unit, bool elementArray)
{
    std::shared_ptr<VornAppCore::VornArray> list;
    if (elementArray)
        list = std::make_shared<ElementArray>();
    else
        list = std::make_shared<VornAppCore::VornArray>();
    for (const auto& member : unit.ArrayMembers()) list->append(value(*member));
    return list;
}

Variant Evaluation::reference(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    if (members.empty()) return {};
    const std::string id = value(*members.front()).toString();
    auto doc = document(unit, "an element reference");
    return doc ? Variant(doc->getNewElementByID(id)) : Variant();
}

Variant Evaluation::counter(const Unit& unit)
{
    auto counter = std::make_shared<VornAppCore::VornObjectCounter>();
    for (const auto& member : unit.ArrayMembers()) {
        const Variant v = value(*member);
        auto pair = v.as<vorn::Pair>();
        if (!pair) return fail(*member, "a counted bag holds something other than a pair");
        counter->elements().setValue(pair->left, pair->right);
    }
    return counter;
}

Variant Evaluation::pair(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    if (members.size() < 2) return fail(unit, "a pair needs two values");
    Variant left = value(*members[0]);
    Variant right = value(*members[1]);
    return std::make_shared<vorn::Pair>(std::move(left), std::move(right));
}

Variant Evaluation::link(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    auto link = std::make_shared<superClassAssociation>();
    std::vector<Variant> values;
    values.reserve(members.size());
    for (const auto& member : members) values.push_back(value(*member));
    if (!values.empty()) link->powerManner = values[0].toString();
    if (values.size() == 2) link->value = values[1];
    if (values.size() == 3) link->value = values[2];
    return link;
}

Variant Evaluation::inheritance(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    auto link = std::make_shared<superClassAssociation>();
    for (std::size_t i = 0; i < members.size(); ++i) {
        Variant v = value(*members[i]);
        if (i == 0) link->powerManner = v.toString();
        if (i == 1) link->value = std::move(v);
        if (i == 2) link->type = v.toString();
    }
    return link;
}

Variant Evaluation::holder(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    auto holder = std::make_shared<DataHolder>();
    if (!members.empty()) {
        // The new holder belongs to no node or document yet, so setting its value
        // through data is storing it and marking it changed unless it stays nil;
        // done here without copying the value.
        Variant v = value(*members.front());
        holder->dirty = !v.isNil();
        holder->changeValuePrimitive(std::move(v));
    }
    return holder;
}

void Evaluation::attachMember(const ElementPtr& element, const Variant& member, const Unit& at)
{
    const vorn::ObjectPtr& object = member.object();
    if (!object) return;
    if (dynamic_cast<Element*>(object.get())) {
        attachChild(element, std::static_pointer_cast<Element>(object), at);
    } else if (dynamic_cast<Attribute*>(object.get())) {
        const auto attribute = std::static_pointer_cast<Attribute>(object);
        element->addAttributePrimitive(attribute);
        attribute->setParentLink(element->selfAsWeakRef(), element.get());
    } else if (dynamic_cast<DataHolder*>(object.get())) {
        element->loadedDataHolder = true;
        element->setValue(std::static_pointer_cast<DataHolder>(object));
    }
}

void Evaluation::attachChild(const ElementPtr& element, const ElementPtr& child, const Unit& at)
{
    // A tree must stay a tree: a child that is the element, one of its ancestors (also
    // those still being read around it), or that already hangs somewhere, is refused.
    const bool building = std::find(building_.begin(), building_.end(), child.get()) != building_.end();
    if (building || element->isSelfOrAncestor(child.get())) {
        fail(at, "the element \"", child->tag, "\" cannot be a child of itself or of its own descendant");
        return;
    }
    if (!child->mainDocument()) {
        fail(at, "an element structure without id cannot be a child");
        return;
    }
    if (child->parent()) {
        fail(at, "the element \"", child->tag, "\" already has a parent");
        return;
    }
    element->childElements()->append(Variant(child));
    child->setParentLink(element->selfAsWeakRef(), element.get());
    attached_.push_back(child);
}

// What the element says of itself, read without making missing attributes: the
// reading must leave the tree as the text gives it.
std::string storedText(const Element& element, const char* name)
{
    auto attribute = const_cast<Element&>(element).lookUpAttribute(name);
    if (!attribute || !attribute->valueIfAny()) return {};
    return attribute->valueIfAny()->storedValue().toString();
}

bool isTransparentAsStored(const Element& element)
{
    const std::string type = storedText(element, "type");
    if (vorn::equalsIgnoreCase(type, "group") || vorn::equalsIgnoreCase(type, "folder")) return true;
    auto group = const_cast<Element&>(element).lookUpAttribute("isGroup");
    return group && group->valueIfAny() && group->valueIfAny()->storedValue().toBool();
}

void Evaluation::indexAttachedChildren()
{
    if (attached_.empty()) return;
    // Trees are built from the leaves up, so a child's module is known only now.
    // The order is that of a walk from the top: each attached child is entered
    // before the children attached under it.
    std::unordered_map<const Element*, std::vector<ElementPtr>> childrenOf;
    std::unordered_set<const Element*> isAttached;
    std::vector<ElementPtr> tops;
    std::unordered_set<const Element*> topSeen;
    for (const auto& child : attached_) isAttached.insert(child.get());
    for (const auto& child : attached_) {
        auto parent = child->parentElement();
        if (!parent) continue;
        childrenOf[parent.get()].push_back(child);
        if (!isAttached.count(parent.get()) && topSeen.insert(parent.get()).second) tops.push_back(parent);
    }
    // Each child with the module of its parent: the siblings share it, so it is
    // looked for once per parent.
    std::vector<std::pair<ElementPtr, ElementPtr>> pending;
    auto moduleOf = [](ElementPtr module) {
        for (int steps = 0; module && steps < 1'000'000 && isTransparentAsStored(*module); ++steps) {
            auto up = module->parentElement();
            if (!up) break;
            module = up;
        }
        return module;
    };
    auto pushChildrenOf = [&](const ElementPtr& parent) {
        auto found = childrenOf.find(parent.get());
        if (found == childrenOf.end()) return;
        const ElementPtr module = moduleOf(parent);
        for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) pending.emplace_back(*it, module);
        childrenOf.erase(found);
    };
    for (const auto& top : tops) {
        pushChildrenOf(top);
        while (!pending.empty()) {
            auto [child, module] = std::move(pending.back());
            pending.pop_back();
            if (!module) continue;
            module->moduleElementGrid().addToCategoryANameWithValue(storedText(*child, "type"),
                                                                    storedText(*child, "name"), Variant(child));
            module->moduleChilds()->append(Variant(child));
            pushChildrenOf(child);
        }
    }
    attached_.clear();
}

Variant Evaluation::elementStructure(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    if (members.empty()) return std::make_shared<Element>();

    const std::string id = value(*members.front()).toString();
    auto doc = document(unit, "an element structure");
    if (!doc) return {};
    ElementPtr element = doc->getNewElementByID(id);

    building_.push_back(element.get());
    for (std::size_t i = 1; i < members.size(); ++i) attachMember(element, value(*members[i]), *members[i]);
    building_.pop_back();
    return element;
}

Variant Evaluation::attributeStructure(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    auto attribute = makeAtom<Attribute>();
    attribute->setMainDocument(unit.mainDocument);
    if (!members.empty()) attribute->tag = value(*members[0]).toString();
    if (members.size() < 2) return fail(unit, "the attribute \"", attribute->tag, "\" has no value");
    const Variant v = value(*members[1]);
    auto holder = v.as<DataHolder>();
    if (!holder) return fail(*members[1], "the value of the attribute \"", attribute->tag, "\" is not a value record");
    attribute->loadedDataHolder = true;
    attribute->setValue(holder);
    return attribute;
}

}  // namespace

UncompileCodeUnit::~UncompileCodeUnit()
{
    // Take deep trees apart iteratively, so that a thousand nested units cost no
    // thousand stack frames.
    std::vector<std::unique_ptr<UncompileCodeUnit>> pending;
    auto collect = [&pending](UnitList& list) {
        for (auto& u : list) pending.push_back(std::move(u));
        list.clear();
    };
    collect(Paramaters_);
    collect(ArrayMembers_);
    while (!pending.empty()) {
        std::unique_ptr<UncompileCodeUnit> u = std::move(pending.back());
        pending.pop_back();
        collect(u->Paramaters_);
        collect(u->ArrayMembers_);
    }
}

Variant UncompileCodeUnit::resolveValue(std::string* failure) const
{
    Evaluation evaluation(failure);
    Variant result = evaluation.value(*this);
    evaluation.indexAttachedChildren();
    return result;
}

std::shared_ptr<DataHolder> UncompileCodeUnit::resolveInject(std::shared_ptr<DataHolder> holder, std::string* failure) const
{
    if (!holder) holder = std::make_shared<DataHolder>();
    holder->changeValuePrimitive(resolveValue(failure));
    return holder;
}

ValueTextReading readValueText(std::string_view text, const std::shared_ptr<Document>& document)
{
    UncompileString reader;
    reader.loadString(std::string(text));
    reader.mainDocument = document;
    auto unit = reader.retrieveCodeUnit();
    ValueTextReading result;
    std::string failure;
    result.value = unit->resolveValue(&failure);
    if (reader.damaged()) {
        result.ok = false;
        result.message = reader.problem();
    } else if (!failure.empty()) {
        result.ok = false;
        result.message = failure;
    }
    return result;
}

}  // namespace VornDocCore
