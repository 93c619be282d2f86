#include "model/value_text_evaluator.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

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
#include "model/store_nesting.h"
#include "model/super_class_association.h"
#include "model/value_text_tokenizer.h"

namespace VornDocCore {

namespace {

using Unit = UncompileCodeUnit;

bool wordIs(std::string_view word, std::initializer_list<std::string_view> names)
{
    for (auto name : names)
        if (vorn::equalsIgnoreCase(word, name)) return true;
    return false;
}

// What every reading of value text shares: the elements whose structures are being
// read (to refuse a child that is one of them) and the first failure met.
class Building {
public:
    explicit Building(std::string* failure) : failure_(failure) {}

protected:
    // Leaves the first failure in *failure_, naming the byte position; the problem is
    // the three pieces joined.
    [[gnu::noinline]] Variant fail(std::size_t position, std::string_view before, std::string_view name = {},
                                   std::string_view after = {});
    [[gnu::noinline]] DocumentPtr document(const DocumentPtr& doc, std::size_t position, std::string_view what);
    [[gnu::noinline]] Variant elementList(const DocumentPtr& doc, std::size_t position, const std::string& text,
                                          bool elementArray);
    // The value of a call by name with its first parameter read as text.
    [[gnu::noinline]] Variant callNamed(const DocumentPtr& doc, std::size_t position, const std::string& word,
                                        const std::string& text);
    [[gnu::noinline]] void attachMember(const ElementPtr& element, const Variant& member, std::size_t at);
    // self is the element's weak reference (the parent link the child gets).
    [[gnu::noinline]] void attachChild(const ElementPtr& element, const std::weak_ptr<Atom>& self,
                                       const ElementPtr& child, std::size_t at);

    enum class Construct {
        None, List, ElementList, Reference, Counter, Pair, Link, Inheritance, Element, Attribute, Holder
    };
    static Construct constructNamed(std::string_view word);

    std::string* failure_;
    std::vector<const Element*> building_;
};

// One evaluation of a unit tree.
class Evaluation : public Building {
public:
    using Building::Building;

    Variant value(const Unit& unit);

private:
    // Nested units are evaluated by recursion through value(), the composite steps and
    // elementStructure, so each of those keeps its own frame small: every construct is
    // a step of its own, and messages are made outside the recursive path. A thousand
    // levels (the tokenizer's limit) then fit on the stack in every build.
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

Variant Building::fail(std::size_t position, std::string_view before, std::string_view name, std::string_view after)
{
    if (failure_ && failure_->empty()) {
        *failure_ = "Value text at byte " + std::to_string(position) + ": ";
        failure_->append(before).append(name).append(after).append(".");
    }
    return {};
}

DocumentPtr Building::document(const DocumentPtr& doc, std::size_t position, std::string_view what)
{
    if (!doc) fail(position, what, " needs a document to find elements in, and there is none");
    return doc;
}

Variant Building::elementList(const DocumentPtr& document, std::size_t position, const std::string& text,
                              bool elementArray)
{
    std::shared_ptr<VornAppCore::VornArray> list;
    if (elementArray)
        list = std::make_shared<ElementArray>();
    else
        list = std::make_shared<VornAppCore::VornArray>();
    if (text.empty()) return list;
    auto doc = this->document(document, position, "a list of element ids");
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

Variant Building::callNamed(const DocumentPtr& document, std::size_t position, const std::string& word,
                            const std::string& text)
{
    if (wordIs(word, {"VornArrayByString", "VAByStr"})) return elementList(document, position, text, false);
    if (wordIs(word, {"VornElementArrayByString", "VEAByStr", "ElementArrayByString"}))
        return elementList(document, position, text, true);
    if (wordIs(word, {"VornAccessListByString", "VAccLstByStr", "openFile"})) return {};
    if (wordIs(word, {"ObjectCounterByString", "objCtrByStr"}))
        return std::make_shared<VornAppCore::VornObjectCounter>(text, document);
    if (wordIs(word, {"ElementByID", "EByID"})) {
        auto doc = this->document(document, position, "\"" + word + "\"");
        return doc ? Variant(doc->getNewElementByID(text)) : Variant();
    }
    vorn::userNotifier().showMessage("error");
    return fail(position, "the call \"", word, "\" is unknown");
}

Variant Evaluation::call(const Unit& unit)
{
    const auto& params = unit.paramaters();
    if (params.empty()) return fail(unit.position, "the call \"", unit.symbol, "\" has no parameter");
    const std::string text = value(*params.front()).toString();
    return callNamed(unit.mainDocument, unit.position, unit.symbol, text);
}

Building::Construct Building::constructNamed(std::string_view word)
{
    // The records of element trees first: nearly every construct of a store is one.
    if (word.size() == 1) {
        switch (word[0]) {
        case 'e': case 'E': return Construct::Element;
        case 'a': case 'A': return Construct::Attribute;
        case 'v': case 'V': return Construct::Holder;
        default: return Construct::None;
        }
    }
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
    // A member that comes to nothing (a construct no reader knows) is left out, as an
    // empty member is: nothing cannot be written back in its place.
    for (const auto& member : unit.ArrayMembers())
        if (Variant item = value(*member); !item.isNil()) list->append(std::move(item));
    return list;
}

Variant Evaluation::reference(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    if (members.empty()) return {};
    const std::string id = value(*members.front()).toString();
    auto doc = document(unit.mainDocument, unit.position, "an element reference");
    return doc ? Variant(doc->getNewElementByID(id)) : Variant();
}

Variant Evaluation::counter(const Unit& unit)
{
    auto counter = std::make_shared<VornAppCore::VornObjectCounter>();
    for (const auto& member : unit.ArrayMembers()) {
        const Variant v = value(*member);
        auto pair = v.as<vorn::Pair>();
        if (!pair) return fail(member->position, "a counted bag holds something other than a pair");
        counter->elements().setValue(pair->left, pair->right);
    }
    return counter;
}

Variant Evaluation::pair(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    if (members.size() < 2) return fail(unit.position, "a pair needs two values");
    Variant left = value(*members[0]);
    Variant right = value(*members[1]);
    // A side that comes to nothing would be written as an empty member, which is none.
    if (left.isNil() || right.isNil()) return fail(unit.position, "a pair needs two values");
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

void Building::attachMember(const ElementPtr& element, const Variant& member, std::size_t at)
{
    const vorn::ObjectPtr& object = member.object();
    if (!object) return;
    if (dynamic_cast<Element*>(object.get())) {
        attachChild(element, element->selfAsWeakRef(), std::static_pointer_cast<Element>(object), at);
    } else if (dynamic_cast<Attribute*>(object.get())) {
        const auto attribute = std::static_pointer_cast<Attribute>(object);
        element->addAttributePrimitive(attribute);
        attribute->setParentLink(element->selfAsWeakRef(), element.get());
    } else if (dynamic_cast<DataHolder*>(object.get())) {
        element->loadedDataHolder = true;
        element->setValue(std::static_pointer_cast<DataHolder>(object));
    }
}

void Building::attachChild(const ElementPtr& element, const std::weak_ptr<Atom>& self, const ElementPtr& child,
                           std::size_t at)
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
    // Linked, then appended: the child enters its module's member index when that
    // index is first used, as the children of the other stores do.
    child->setParentLink(self, element.get());
    element->appendStoredChild(child, *child->mainDocument());
}


Variant Evaluation::elementStructure(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    if (members.empty()) return std::make_shared<Element>();

    const std::string id = value(*members.front()).toString();
    auto doc = document(unit.mainDocument, unit.position, "an element structure");
    if (!doc) return {};
    // The outermost structure is the root, level 1.
    if (building_.size() >= static_cast<std::size_t>(maxStoreNesting))
        return fail(unit.position, storeNestingProblem(building_.back()->tag));
    ElementPtr element = doc->getNewElementByID(id);

    building_.push_back(element.get());
    for (std::size_t i = 1; i < members.size(); ++i) attachMember(element, value(*members[i]), members[i]->position);
    building_.pop_back();
    return element;
}

Variant Evaluation::attributeStructure(const Unit& unit)
{
    const auto& members = unit.ArrayMembers();
    auto attribute = makeAtom<Attribute>();
    attribute->setMainDocument(unit.mainDocument);
    if (!members.empty()) attribute->tag = value(*members[0]).toString();
    if (members.size() < 2) return fail(unit.position, "the attribute \"", attribute->tag, "\" has no value");
    const Variant v = value(*members[1]);
    auto holder = v.as<DataHolder>();
    if (!holder) return fail(members[1]->position, "the value of the attribute \"", attribute->tag, "\" is not a value record");
    attribute->loadedDataHolder = true;
    attribute->setValue(holder);
    return attribute;
}

// One evaluation straight from the text: each value is built as its text goes by,
// with no unit tree in between. Every construct takes its members in order from the
// tokenizer and always reads its list to the end (skipping what it does not use),
// so the values, side effects and messages are those of the unit tree's evaluation.
class TextEvaluation : public Building {
public:
    TextEvaluation(UncompileString& in, const DocumentPtr& doc, std::string* failure)
        : Building(failure), in_(in), doc_(doc)
    {
    }

    // The value of the unit at the cursor; the cursor ends after it.
    Variant value();

private:
    using Members = UncompileString::MemberCursor;

    [[gnu::noinline]] Variant composite(std::string_view word, std::size_t position);
    [[gnu::noinline]] Variant call(std::string_view word, std::size_t position);
    [[gnu::noinline]] Variant list(Members& members, bool elementArray);
    [[gnu::noinline]] Variant reference(Members& members, std::size_t position);
    [[gnu::noinline]] Variant counter(Members& members);
    [[gnu::noinline]] Variant pair(Members& members, std::size_t position);
    [[gnu::noinline]] Variant link(Members& members);
    [[gnu::noinline]] Variant inheritance(Members& members);
    [[gnu::noinline]] DataHolderPtr holder(Members& members);
    // What a value record holds, read without making the holder: false when it has
    // no member (its holder would stay empty and not loaded).
    bool holderValue(Members& members, Variant& v);
    [[gnu::noinline]] ElementPtr elementStructure(Members& members, std::size_t position);
    [[gnu::noinline]] AttributePtr attributeStructure(Members& members, std::size_t position);
    // A member of an element structure that is itself an element, attribute or value
    // record is attached as what it is, without going through a value; false (and
    // nothing read) for any other member. self is the element's weak reference.
    // An element record is not read here: its cursor is handed back in childRecord,
    // for the walk of elementStructure to read.
    [[gnu::noinline]] bool attachRecord(const ElementPtr& element, const std::weak_ptr<Atom>& self, std::size_t at,
                                        std::optional<Members>* childRecord);
    // An attribute record read straight into the element: its value is entered as a
    // stored value, with no attribute node or holder made for it.
    [[gnu::noinline]] void attachAttribute(const ElementPtr& element, const std::weak_ptr<Atom>& self,
                                           Members& members, std::size_t position);
    // Enters a read attribute (present: with a value) as a stored value. A later
    // record for a name the element has already (in any letter case) takes the place
    // of the earlier attribute whole, its name's spelling included, as a new node.
    void enterAttribute(const ElementPtr& element, const std::weak_ptr<Atom>& self, std::string_view name, Variant v,
                        bool present);
    // The element's own value record: kept in place unless the element has a holder
    // already (which is then replaced by a new one, as a record installs its own).
    [[gnu::noinline]] void attachValue(const ElementPtr& element, Members& members);
    void enterValue(const ElementPtr& element, Variant v);
    // Whether a holder record ("v{...}") starts here: when one does, its word is read
    // and its members wait to be opened; otherwise nothing is read.
    bool takeHolderWord();
    // The value record of an attribute read as one; false (and nothing read) when the
    // member is something else.
    [[gnu::noinline]] bool attachHolderRecord(DataHolderPtr& holder);
    // The same, giving what the record holds: present is false when it has no member,
    // tooDeep true when it nests too deep to be opened (and stands for nothing).
    [[gnu::noinline]] bool readHolderRecord(Variant& v, bool& present, bool& tooDeep);

    // The text of a value; a text the value holds is taken over, not copied (the
    // value is a temporary that is not read again).
    static std::string textOf(Variant&& v)
    {
        return std::move(v).toString();
    }
    void skipRest(Members& members)
    {
        while (in_.nextMember(members)) in_.skipUnit();
    }

    UncompileString& in_;
    const DocumentPtr& doc_;
};

Variant TextEvaluation::value()
{
    const std::size_t position = in_.iteration();
    switch (in_.startHere()) {
    case UncompileString::Start::Empty: return {};
    case UncompileString::Start::Quoted: return Variant(in_.retrieveQuotedStringData());
    case UncompileString::Start::Number: return Variant(in_.retrieveNumber());
    case UncompileString::Start::Bracketed: return Variant(in_.retrieveBracketedStringData());
    case UncompileString::Start::List: return composite("array", position);
    case UncompileString::Start::Word: break;
    }
    const std::string_view word = in_.takeWord();
    const char next = in_.currentByte();
    if (next == '(') return call(word, position);
    if (next == '{') return composite(word, position);
    if (vorn::equalsIgnoreCase(word, "true")) return Variant(true);
    if (vorn::equalsIgnoreCase(word, "false")) return Variant(false);
    if (!word.empty()) return Variant(word);
    return {};
}

Variant TextEvaluation::call(std::string_view word, std::size_t position)
{
    Members params = in_.openMembers(')');
    const std::string name(word);
    if (!in_.nextMember(params)) return fail(position, "the call \"", name, "\" has no parameter");
    const std::string text = textOf(value());
    skipRest(params);
    return callNamed(doc_, position, name, text);
}

Variant TextEvaluation::composite(std::string_view word, std::size_t position)
{
    Members members = in_.openMembers('}');
    // Nested too deep to be written back: nothing.
    if (members.tooDeep) return {};
    switch (constructNamed(word)) {
    case Construct::List: return list(members, false);
    case Construct::ElementList: return list(members, true);
    case Construct::Reference: return reference(members, position);
    case Construct::Counter: return counter(members);
    case Construct::Pair: return pair(members, position);
    case Construct::Link: return link(members);
    case Construct::Inheritance: return inheritance(members);
    case Construct::Element: return elementStructure(members, position);
    case Construct::Attribute: return attributeStructure(members, position);
    case Construct::Holder: return holder(members);
    case Construct::None: break;
    }
    skipRest(members);
    return {};
}

Variant TextEvaluation::list(Members& members, bool elementArray)
{
    std::shared_ptr<VornAppCore::VornArray> list;
    if (elementArray)
        list = std::make_shared<ElementArray>();
    else
        list = std::make_shared<VornAppCore::VornArray>();
    // As above: a member that comes to nothing is left out.
    while (in_.nextMember(members))
        if (Variant item = value(); !item.isNil()) list->append(std::move(item));
    return list;
}

Variant TextEvaluation::reference(Members& members, std::size_t position)
{
    if (!in_.nextMember(members)) return {};
    const std::string id = textOf(value());
    skipRest(members);
    auto doc = document(doc_, position, "an element reference");
    return doc ? Variant(doc->getNewElementByID(id)) : Variant();
}

Variant TextEvaluation::counter(Members& members)
{
    auto counter = std::make_shared<VornAppCore::VornObjectCounter>();
    while (in_.nextMember(members)) {
        const std::size_t at = in_.iteration();
        const Variant v = value();
        auto pair = v.as<vorn::Pair>();
        if (!pair) {
            skipRest(members);
            return fail(at, "a counted bag holds something other than a pair");
        }
        counter->elements().setValue(pair->left, pair->right);
    }
    return counter;
}

Variant TextEvaluation::pair(Members& members, std::size_t position)
{
    // Nothing of a pair is built unless it has both values: look ahead for them.
    const UncompileString::Mark mark = in_.mark();
    Members probe = members;
    int found = 0;
    for (; found < 2 && in_.nextMember(probe); ++found) in_.skipUnit();
    in_.restore(mark);
    if (found < 2) {
        skipRest(members);
        return fail(position, "a pair needs two values");
    }
    in_.nextMember(members);
    Variant left = value();
    in_.nextMember(members);
    Variant right = value();
    skipRest(members);
    // As above: a side that comes to nothing is no value.
    if (left.isNil() || right.isNil()) return fail(position, "a pair needs two values");
    return std::make_shared<vorn::Pair>(std::move(left), std::move(right));
}

Variant TextEvaluation::link(Members& members)
{
    auto link = std::make_shared<superClassAssociation>();
    Variant values[3];
    std::size_t count = 0;
    while (in_.nextMember(members)) {
        Variant v = value();
        if (count < 3) values[count] = std::move(v);
        ++count;
    }
    if (count >= 1) link->powerManner = values[0].toString();
    if (count == 2) link->value = std::move(values[1]);
    if (count == 3) link->value = std::move(values[2]);
    return link;
}

Variant TextEvaluation::inheritance(Members& members)
{
    auto link = std::make_shared<superClassAssociation>();
    for (std::size_t i = 0; in_.nextMember(members); ++i) {
        Variant v = value();
        if (i == 0) link->powerManner = v.toString();
        if (i == 1) link->value = std::move(v);
        if (i == 2) link->type = v.toString();
    }
    return link;
}

bool TextEvaluation::holderValue(Members& members, Variant& v)
{
    if (!in_.nextMember(members)) return false;
    v = value();
    skipRest(members);
    return true;
}

DataHolderPtr TextEvaluation::holder(Members& members)
{
    auto holder = std::make_shared<DataHolder>();
    Variant v;
    if (holderValue(members, v)) {
        // As the unit tree's evaluation does: stored without a copy, changed unless nil.
        holder->dirty = !v.isNil();
        holder->changeValuePrimitive(std::move(v));
    }
    return holder;
}

ElementPtr TextEvaluation::elementStructure(Members& members, std::size_t position)
{
    // Element records inside element records are read on a work-list rather than
    // through the call stack: each element whose record is open, with its members'
    // cursor (the first one's is the caller's) and where its record began. A child
    // joins its parent once its own record has ended.
    struct Open {
        ElementPtr element;
        std::weak_ptr<Atom> self;
        Members cursor;
        std::size_t position;
    };
    std::vector<Open> open;
    // Opens the record whose members the cursor reads: nullptr when it stands for no
    // element, or an element with no id when it is empty (neither is opened).
    const auto begin = [&](Members& cursor, std::size_t at) -> ElementPtr {
        if (!in_.nextMember(cursor)) return std::make_shared<Element>();
        const std::string id = textOf(value());
        auto doc = document(doc_, at, "an element structure");
        if (!doc) {
            skipRest(cursor);
            return nullptr;
        }
        // The outermost structure is the root, level 1.
        if (building_.size() >= static_cast<std::size_t>(maxStoreNesting)) {
            fail(at, storeNestingProblem(building_.back()->tag));
            skipRest(cursor);
            return nullptr;
        }
        ElementPtr element = doc->getNewElementByID(id);
        building_.push_back(element.get());
        open.push_back({element, std::weak_ptr<Atom>(element), cursor, at});
        return element;
    };
    ElementPtr top = begin(members, position);
    if (open.empty()) return top;
    std::optional<Members> childRecord;
    while (!open.empty()) {
        Open& current = open.back();
        Members& cursor = open.size() == 1 ? members : current.cursor;
        if (!in_.nextMember(cursor)) {
            building_.pop_back();
            const ElementPtr done = std::move(current.element);
            const std::size_t at = current.position;
            open.pop_back();
            if (!open.empty()) attachChild(open.back().element, open.back().self, done, at);
            continue;
        }
        const std::size_t at = in_.iteration();
        childRecord.reset();
        if (attachRecord(current.element, current.self, at, &childRecord)) {
            if (!childRecord) continue;
            const ElementPtr parent = current.element;
            const std::weak_ptr<Atom> self = current.self;
            const std::size_t opened = open.size();
            ElementPtr child = begin(*childRecord, at);
            if (open.size() == opened && child) attachChild(parent, self, child, at);
            continue;
        }
        attachMember(current.element, value(), at);
    }
    return top;
}

bool TextEvaluation::attachRecord(const ElementPtr& element, const std::weak_ptr<Atom>& self, std::size_t at,
                                  std::optional<Members>* childRecord)
{
    // Nearly every member of a stored element is an attribute record as the writer
    // writes it: taken in one step.
    std::string_view name, text;
    if (in_.takePlainAttribute(name, text)) {
        enterAttribute(element, self, name, Variant(std::string(text)), true);
        return true;
    }
    if (in_.takePlainValue(text)) {
        enterValue(element, Variant(std::string(text)));
        return true;
    }
    if (in_.startHere() != UncompileString::Start::Word) return false;
    const UncompileString::Mark mark = in_.mark();
    const std::string_view word = in_.takeWord();
    const Construct construct = in_.currentByte() == '{' ? constructNamed(word) : Construct::None;
    if (construct != Construct::Element && construct != Construct::Attribute && construct != Construct::Holder) {
        in_.restore(mark);
        return false;
    }
    Members members = in_.openMembers('}');
    if (members.tooDeep) return true;
    if (construct == Construct::Element) {
        // Its members are read by the walk under way.
        *childRecord = members;
    } else if (construct == Construct::Attribute) {
        attachAttribute(element, self, members, at);
    } else {
        attachValue(element, members);
    }
    return true;
}

void TextEvaluation::attachValue(const ElementPtr& element, Members& members)
{
    Variant v;
    if (holderValue(members, v)) {
        enterValue(element, std::move(v));
        return;
    }
    element->loadedDataHolder = true;
    element->setValue(std::make_shared<DataHolder>());
}

void TextEvaluation::enterValue(const ElementPtr& element, Variant v)
{
    if (!element->loadedDataHolder) {
        element->keepValue(std::move(v));
        return;
    }
    auto holder = std::make_shared<DataHolder>();
    holder->dirty = !v.isNil();
    holder->changeValuePrimitive(std::move(v));
    element->setValue(holder);
}

void TextEvaluation::attachAttribute(const ElementPtr& element, const std::weak_ptr<Atom>& self, Members& members,
                                     std::size_t position)
{
    // As attributeStructure reads it; the value is entered into the element without
    // an attribute node or a value holder.
    if (!in_.nextMember(members)) {
        fail(position, "the attribute \"", "", "\" has no value");
        return;
    }
    std::string name = textOf(value());
    if (!in_.nextMember(members)) {
        fail(position, "the attribute \"", name, "\" has no value");
        return;
    }
    const std::size_t at = in_.iteration();
    Variant v;
    bool present = false;
    bool tooDeep = false;
    const bool record = readHolderRecord(v, present, tooDeep);
    // Only a value record gives a value holder: anything else is read for what it
    // registers and refused.
    if (!record) value();
    skipRest(members);
    if (!record || tooDeep) {
        fail(at, "the value of the attribute \"", name, "\" is not a value record");
        return;
    }
    enterAttribute(element, self, name, std::move(v), present);
}

void TextEvaluation::enterAttribute(const ElementPtr& element, const std::weak_ptr<Atom>& self, std::string_view name,
                                    Variant v, bool present)
{
    const std::size_t before = element->attributeCount();
    if (present)
        element->addStoredAttribute(std::string(name), std::move(v));
    else
        element->addStoredAttribute(std::string(name));
    if (element->attributeCount() != before) return;
    // The name was there: its value was replaced in place under the earlier spelling.
    auto attribute = makeAtom<Attribute>();
    attribute->setMainDocument(doc_);
    attribute->tag = std::string(name);
    if (present) {
        const Variant* stored = element->attributeValueInMemory(attribute->tag);
        attribute->keepValue(stored ? *stored : Variant());
    } else {
        attribute->loadedDataHolder = true;
        attribute->setValue(std::make_shared<DataHolder>());
    }
    element->addAttributePrimitive(attribute);
    attribute->setParentLink(self, element.get());
}

AttributePtr TextEvaluation::attributeStructure(Members& members, std::size_t position)
{
    auto attribute = makeAtom<Attribute>();
    attribute->setMainDocument(doc_);
    if (!in_.nextMember(members)) {
        fail(position, "the attribute \"", attribute->tag, "\" has no value");
        return nullptr;
    }
    attribute->tag = textOf(value());
    if (!in_.nextMember(members)) {
        fail(position, "the attribute \"", attribute->tag, "\" has no value");
        return nullptr;
    }
    const std::size_t at = in_.iteration();
    DataHolderPtr holder;
    if (!attachHolderRecord(holder)) {
        const Variant v = value();
        holder = v.as<DataHolder>();
    }
    skipRest(members);
    if (!holder) {
        fail(at, "the value of the attribute \"", attribute->tag, "\" is not a value record");
        return nullptr;
    }
    attribute->loadedDataHolder = true;
    attribute->setValue(holder);
    return attribute;
}

bool TextEvaluation::takeHolderWord()
{
    if (in_.startHere() != UncompileString::Start::Word) return false;
    const UncompileString::Mark mark = in_.mark();
    const std::string_view word = in_.takeWord();
    if (in_.currentByte() == '{' && constructNamed(word) == Construct::Holder) return true;
    in_.restore(mark);
    return false;
}

bool TextEvaluation::readHolderRecord(Variant& v, bool& present, bool& tooDeep)
{
    if (!takeHolderWord()) return false;
    Members members = in_.openMembers('}');
    tooDeep = members.tooDeep;
    present = !tooDeep && holderValue(members, v);
    return true;
}

bool TextEvaluation::attachHolderRecord(DataHolderPtr& holder)
{
    if (!takeHolderWord()) return false;
    Members members = in_.openMembers('}');
    holder = members.tooDeep ? nullptr : this->holder(members);
    return true;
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
    return evaluation.value(*this);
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
    reader.loadView(text);
    reader.mainDocument = document;
    reader.beginUnit();
    ValueTextReading result;
    std::string failure;
    {
        TextEvaluation evaluation(reader, document, &failure);
        result.value = evaluation.value();
    }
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
