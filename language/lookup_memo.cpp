/*
 * Remembers what a translation asks again and again about the element model and the framework
 * headers: what a name stands for, how a member is typed and labelled, and which project classes
 * could take a message. A LookupMemoScope makes its memo the innermost one, shared() hands that
 * memo out, and the end of the scope puts the outer one back. Name lookups go through
 * remembered(), while facts about one element sit in maps keyed by its address. Answers stay as
 * first given, so the model must not change while a memo lives. The free functions at the end find
 * the method whose head an override or a handler inherits, which the memo uses when a method
 * leaves its own empty.
 */
#include "language/lookup_memo.h"

#include "language/framework_headers.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/folded_text.h"
#include "language/paramater_member.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/name_lookup.h"
#include "model/super_class_association.h"

namespace VornCodeCore {

namespace { namespace VORN_UNITY_ID {

// Returns the pointer by reference, so that a scope can replace it and later put the old one back.
LookupMemo*& innermost()
{
    static LookupMemo* memo = nullptr;
    return memo;
}

} }  // namespace

// A null element counts as outside any document, so callers can test and then dereference in one
// step.
bool inDocument(const VornDocCore::ElementPtr& element) { return element && element->mainDocument(); }

// The answer is null while no LookupMemoScope is alive.
LookupMemo* LookupMemo::shared() { return VORN_UNITY_ID::innermost(); }

template <class Lookup>
VornDocCore::ElementPtr LookupMemo::remembered(char operation, const VornDocCore::ElementPtr& element,
                                               const std::string& name, const char* detail, Lookup lookup)
{
    // The key is made in a buffer kept between lookups, so a name met again costs no
    // allocation; it is copied only when an answer is stored. The kinds are text
    // written in the code (LookupKinds), so their address stands for them; two copies
    // of the same text at two addresses only store the same answer twice.
    Key& key = key_;
    // Every field of the buffer is written on each call, because it still holds the question asked
    // before.
    key.operation = operation;
    key.element = element.get();
    key.detail = detail;
    // The name is folded and hashed in one pass (FNV-1a); the element, the kinds and
    // the operation are mixed in after.
    key.name.resize(name.size());
    std::size_t hash = 14695981039346656037ULL;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Folding the letters makes names that differ only in ASCII letter case one question with
        // one answer.
        const char folded = vorn::foldAscii(name[i]);
        key.name[i] = folded;
        hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ULL;
    }
    const auto mix = [&hash](std::size_t part) { hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    // The element is hashed by its address, so two elements of the same name keep separate
    // answers.
    mix(reinterpret_cast<std::uintptr_t>(key.element));
    mix(reinterpret_cast<std::uintptr_t>(detail));
    mix(static_cast<unsigned char>(operation));
    key.hash = hash;
    auto found = answers_.find(key);
    // Answers are stored only for elements in a document, and the model stays as it
    // is while the memo lives: a stored answer needs no second look at the element.
    if (found != answers_.end()) return found->second.second;
    // A null or detached element gets no answer and nothing is stored, so the lookups passed in
    // may dereference it without a test, and an element that joins a document later is looked up
    // afresh.
    if (!inDocument(element)) return nullptr;
    // The key is copied before the lookup runs: a lookup that put another question to this memo
    // would refill the buffer, and the answer would be stored under the wrong name.
    Key stored = key;
    VornDocCore::ElementPtr answer = lookup();
    // The element is kept beside its answer, so its address, which is part of the key, cannot pass
    // to another element while the memo lives. A null answer is stored too, which spares repeating
    // a search that finds nothing.
    answers_.emplace(std::move(stored), std::make_pair(element, answer));
    return answer;
}

// Reads kind and declared type once per element and answers from the map afterwards. The element
// must not be null, as it is dereferenced on the first question.
const LookupMemo::MemberFacts& LookupMemo::facts(const VornDocCore::ElementPtr& element)
{
    auto found = facts_.find(element.get());
    if (found != facts_.end()) return found->second.second;
    MemberFacts facts;
    facts.kind = element->type();
    const std::string& kind = facts.kind;
    using Kind = MemberFacts::Kind;
    static constexpr std::pair<std::string_view, Kind> kinds[] = {
        {"method", Kind::method},       {"classMethod", Kind::classMethod},     {"event", Kind::event},
        {"property", Kind::property},   {"classProperty", Kind::classProperty}, {"object", Kind::object},
        {"class", Kind::classKind},     {"structure", Kind::structure},
    };
    // A kind that is not in the table leaves kindCode at its default.
    for (const auto& [name, code] : kinds)
        if (sameWord(kind, name)) facts.kindCode = code;
    VornDocCore::NamedChild typeHolder;
    if (sameWord(kind, "method") || sameWord(kind, "classMethod") ||
        sameWord(kind, "event")) {
        static const vorn::Variant selectorKey("objCname");
        // A method that carries an objCname is described by its selector alone: its result is not
        // looked for, so typed stays false and callers must find the result another way. An event
        // is not treated so.
        facts.namedBySelector = !sameWord(kind, "event") && element->temporaryAttIfAny(selectorKey);
        if (!facts.namedBySelector) typeHolder = element->childOrInheritedByName("returnType");
    } else if (sameWord(kind, "property") || sameWord(kind, "classProperty")) {
        typeHolder = element->childOrInheritedByName("dataType");
    }
    if (typeHolder) {
        const std::string holderName = typeHolder.name();
        // The child handed back may bear another name than the one asked for. Its data is then not
        // taken for a type; strayHolder tells callers that the member has a holder they cannot
        // use.
        if (sameWord(holderName, "returnType") || sameWord(holderName, "dataType")) {
            facts.typed = true;
            const vorn::Variant data = typeHolder.data();
            // Data that is no text leaves typeName empty while typed is true: a type is declared
            // but names nothing.
            if (data.isText()) facts.typeName = data.text();
            facts.intrinsicType = BasicLanguage::isIntrinsicType(facts.typeName);
        } else {
            facts.strayHolder = true;
        }
    }
    return facts_.emplace(element.get(), std::make_pair(element, std::move(facts))).first->second.second;
}

// Gives the facts that hold the method's type: its own where it names one, otherwise those of the
// method its head is inherited from.
const LookupMemo::MemberFacts& LookupMemo::headFacts(const VornDocCore::ElementPtr& method)
{
    // Most methods that answer nothing are asked often and inherit no head: the walk is
    // made once per method, and its answer is looked for first (only such methods have one).
    auto found = headFacts_.find(method.get());
    if (found != headFacts_.end()) return *found->second;
    const MemberFacts& own = facts(method);
    // Returned without an entry in headFacts_, since facts() already answers this case from its
    // own map.
    if (!own.typeName.empty()) return own;
    const MemberFacts& head =
        facts(headSource(method, [&](const VornDocCore::ElementPtr& from) { return !facts(from).typeName.empty(); }));
    // Only a pointer into facts_ is stored, so entries there must keep their address as others are
    // added. The method's own entry in facts_ also keeps alive the element whose address is the
    // key here.
    headFacts_.emplace(method.get(), &head);
    return head;
}

// Builds the selector and argument labels from the Objective-C name if there is one, otherwise
// from the declared parameters. Both ways give one label per argument, the first of them empty
// because the method's name stands in its place.
const LookupMemo::Signature& LookupMemo::signature(const VornDocCore::ElementPtr& method)
{
    auto found = signatures_.find(method.get());
    if (found != signatures_.end()) return found->second.second;
    Signature signature;
    const std::string name = method->name();
    const std::string selector = method->objectiveCname();
    if (!selector.empty()) {
        signature.known = true;
        signature.selector = selector;
        std::size_t start = 0;
        // Each colon ends one part. For "insert:atIndex:" the first part is "insert" and gives an
        // empty label, the second is "atIndex" and gives that label. A selector without a colon
        // gives no labels.
        for (std::size_t colon = selector.find(':'); colon != std::string::npos;
             start = colon + 1, colon = selector.find(':', start)) {
            const std::string part = selector.substr(start, colon - start);
            signature.labels.push_back(signature.labels.empty() ? std::string() : part);
            // The part itself is tested, not its label, because the first label is empty even
            // where the first part is the one that takes a list.
            if (BasicLanguage::partTakesList(part)) signature.variadic = true;
        }
    } else {
        // The parameters may come from the inherited head, so an override that leaves its list
        // empty still gets the selector of the method it overrides.
        VornDocCore::NamedChild declarations = declaredHeadChild(method, "paramaters");
        signature.known = true;
        signature.selector = name;
        if (declarations) {
            auto list = BasicLanguage::getParamatersFromString(declarations.data().toString());
            for (const vorn::Variant& item : *list) {
                auto member = item.as<BasicLanguage::ParamaterMember>();
                // The first parameter's name is dropped. A method "move" with the parameters "x"
                // and "y" gets the labels "" and "y" and the selector "move:y:".
                const std::string label = !member || signature.labels.empty() ? std::string() : member->paramaterName;
                signature.selector += (signature.labels.empty() ? std::string() : label) + ":";
                signature.labels.push_back(label);
            }
        }
        if (BasicLanguage::partTakesList(name)) signature.variadic = true;
    }
    return signatures_.emplace(method.get(), std::make_pair(method, std::move(signature))).first->second.second;
}

// Gives the parameter list as written, the source that declaredTypes() and declaredLabels() both
// split. A member without one gives an empty text.
const std::string& LookupMemo::declaredParamaters(const VornDocCore::ElementPtr& member)
{
    return text('d', member, nullptr, nullptr, [&] {
        const VornDocCore::NamedChild declarations = member->childOrInheritedByName("paramaters");
        return declarations ? declarations.data().toString() : std::string();
    });
}

const std::vector<std::string>& LookupMemo::declaredTypes(const VornDocCore::ElementPtr& member)
{
    auto found = declaredTypes_.find(member.get());
    if (found != declaredTypes_.end()) return found->second.second;
    std::vector<std::string> types;
    const auto declared = BasicLanguage::getParamatersFromString(declaredParamaters(member));
    for (const vorn::Variant& item : *declared) {
        auto parameter = item.as<BasicLanguage::ParamaterMember>();
        // An item that is no parameter still takes a place with an empty type, so the index of a
        // type stays the index of its argument.
        types.push_back(parameter ? parameter->DataType : std::string());
    }
    return declaredTypes_.emplace(member.get(), std::make_pair(member, std::move(types))).first->second.second;
}

const std::vector<HeaderMethodDeclaration>& LookupMemo::headerDeclarations(const std::string& selector, bool ofClass,
                                                                           const VornDocCore::DocumentPtr& project)
{
    // The sign keeps a class method and an instance method of the same selector apart, as in
    // "+count" and "-count". The null put in here is replaced on the next line before anyone can
    // read it.
    auto [found, added] = headerDeclarations_.try_emplace((ofClass ? "+" : "-") + selector, nullptr);
    // Only the address of the list is kept, so the list must outlive the memo's use of it.
    if (added) found->second = &importedHeaderMethodDeclarations(selector, ofClass, headerTexts(project));
    return *found->second;
}

const std::vector<const std::string*>& LookupMemo::headerTexts(const VornDocCore::DocumentPtr& project)
{
    // A flag marks the reading as done, because an empty list is also a valid answer and would
    // otherwise be read again on each question.
    if (!headerTextsRead_) {
        headerTextsRead_ = true;
        headerTexts_ = importedHeaderTexts(project);
    }
    return headerTexts_;
}

const std::string& LookupMemo::headerTypeKey(const std::string& written, const VornDocCore::DocumentPtr& project)
{
    // The key is the type exactly as written, so two spellings of one type are worked out
    // separately.
    auto [found, added] = headerTypeKeys_.try_emplace(written);
    if (added) found->second = importedHeaderTypeKey(written, headerTexts(project));
    return found->second;
}

const std::vector<std::string>& LookupMemo::declaredLabels(const VornDocCore::ElementPtr& member)
{
    auto found = declaredLabels_.find(member.get());
    if (found != declaredLabels_.end()) return found->second.second;
    std::vector<std::string> labels;
    const auto declared = BasicLanguage::getParamatersFromString(declaredParamaters(member));
    for (const vorn::Variant& item : *declared) {
        auto parameter = item.as<BasicLanguage::ParamaterMember>();
        // Unlike the labels in signature(), the first parameter's name is kept here.
        labels.push_back(parameter ? parameter->paramaterName : std::string());
    }
    return declaredLabels_.emplace(member.get(), std::make_pair(member, std::move(labels))).first->second.second;
}

VornDocCore::ElementPtr LookupMemo::member(const VornDocCore::ElementPtr& owner, const std::string& name,
                                           LookupKinds kinds)
{
    return remembered('m', owner, name, kinds.text,
                      [&] { return owner->moduleMemberByNameByMemberType(name, kinds.text, true); });
}

// Looks for the member on the owner first, then climbs the superclasses and asks, for each
// framework class met there, the fuller description that the same document may hold under another
// id.
VornDocCore::ElementPtr LookupMemo::describedMember(const VornDocCore::ElementPtr& owner, const std::string& name,
                                                    LookupKinds kinds)
{
    return remembered('d', owner, name, kinds.text, [&]() -> VornDocCore::ElementPtr {
        if (VornDocCore::ElementPtr found = owner->moduleMemberByNameByMemberType(name, kinds.text, true))
            return found;
        int depth = 0;
        // The bound ends the climb where superclass links form a circle.
        for (VornDocCore::ElementPtr c = owner; c && depth < 64; c = c->getSuperOfType("ObjC"), ++depth) {
            const std::string id = c->id();
            // Matching at position 0 only makes rfind a test of how the id starts. Classes whose
            // id starts with "_fw_c_" are passed over, being descriptions already.
            if (id.rfind("_fw_", 0) != 0 || id.rfind("_fw_c_", 0) == 0) continue;
            const auto document = c->mainDocument();
            // The description is found by the class's name: for a class "Panel" whose id starts
            // with "_fw_", the id asked for is "_fw_c_Panel".
            VornDocCore::ElementPtr described = document ? document->getElementByID("_fw_c_" + c->name()) : nullptr;
            if (!described || described == c || !inDocument(described)) continue;
            if (VornDocCore::ElementPtr found = described->moduleMemberByNameByMemberType(name, kinds.text, true))
                return found;
        }
        return nullptr;
    });
}

VornDocCore::ElementPtr LookupMemo::entry(const VornDocCore::ElementPtr& context, const std::string& name,
                                          LookupKinds lookingFor)
{
    return remembered('e', context, name, lookingFor.text,
                      [&] { return context->resolveMemberPathEntry(name, lookingFor.text); });
}

VornDocCore::ElementPtr LookupMemo::path(const VornDocCore::ElementPtr& context, const std::string& path)
{
    return remembered('p', context, path, "", [&] { return context->resolveMemberPath(path, 0, ""); });
}

VornDocCore::ElementPtr LookupMemo::classPath(const VornDocCore::ElementPtr& context, const std::string& path)
{
    // The letter is part of the key because newClassPath() asks with the same kinds text but
    // another search argument. With one letter for both, the first answer would serve either
    // question.
    return remembered('c', context, path, "class", [&] { return context->resolveMemberPath(path, 1, "class"); });
}

VornDocCore::ElementPtr LookupMemo::newClassPath(const VornDocCore::ElementPtr& context, const std::string& path)
{
    return remembered('n', context, path, "class", [&] { return context->resolveMemberPath(path, 0, "class"); });
}

// Gives the name of the project class spelt most like the one asked for, or an empty text if none
// is near enough. The empty text is remembered as well.
const std::string& LookupMemo::projectClassSpeltLike(const VornDocCore::DocumentPtr& document, const std::string& name)
{
    auto [place, added] = speltLike_.try_emplace(name);
    if (!added) return place->second;
    // Starting at 3 lets only distances 1 and 2 through.
    std::size_t best = 3;
    for (const VornDocCore::ElementPtr& cls : projectClasses(document)) {
        const std::size_t distance = BasicLanguage::spellingDistance(name, cls->name(), 2);
        // A distance of 0 is no misspelling and is skipped. With distances 2, 1 and 1 in project
        // order the second class wins: it beats the first, and the third is only equal.
        if (distance > 0 && distance < best) {
            best = distance;
            place->second = cls->name();
        }
    }
    return place->second;
}

// Lists the project's classes, nested ones included, each before the classes it holds. The list is
// refilled when another document is asked about, so a reference to it must not be kept across such
// a call.
const std::vector<VornDocCore::ElementPtr>& LookupMemo::projectClasses(const VornDocCore::DocumentPtr& document)
{
    if (classesOf_ == document) return projectClasses_;
    classesOf_ = document;
    projectClasses_.clear();
    // The name index holds positions in this list, so it is dropped together with the list.
    names_ = NameIndex();
    const VornDocCore::ElementPtr root = document ? document->root() : nullptr;
    if (!root) return projectClasses_;
    // Classes hold nested classes; the bound only stops a tree that loops.
    std::vector<std::pair<VornDocCore::ElementPtr, int>> pending = {{root, 0}};
    while (!pending.empty()) {
        auto [element, depth] = std::move(pending.back());
        pending.pop_back();
        if (depth > 32) continue;
        // The children as read (nothing is made for the question), taken from the end so
        // that the classes come out in the project's order.
        const VornAppCore::VornArrayPtr children = element->childElements();
        // The last child is pushed first because the stack gives back the newest entry. For a root
        // with A, which holds A1, and B, the list becomes A, A1, B.
        for (auto item = children->items().rbegin(); item != children->items().rend(); ++item) {
            VornDocCore::ElementPtr child = item->as<VornDocCore::Element>();
            if (child && sameWord(child->type(), "class")) pending.emplace_back(std::move(child), depth + 1);
        }
        if (element != root) projectClasses_.push_back(std::move(element));
    }
    return projectClasses_;
}

namespace { namespace VORN_UNITY_ID {

// The classes a class names as its superclasses, through each of its links: the one
// the lookups follow and every other a target may choose.
std::vector<VornDocCore::ElementPtr> directSuperclasses(VornDocCore::Element& cls)
{
    // One class may be added through several links; projectClassesNaming() drops the repeats.
    std::vector<VornDocCore::ElementPtr> supers;
    if (VornDocCore::ElementPtr first = cls.firstSuperForTarget(nullptr)) supers.push_back(std::move(first));
    if (VornDocCore::superClassAssociationPtr base = cls.superClassBaseNode())
        if (VornDocCore::ElementPtr resolved = base->resolve()) supers.push_back(std::move(resolved));
    if (const VornAppCore::VornArrayPtr links = cls.storedList("supers"))
        for (const vorn::Variant& item : *links) {
            // An entry is either a link still to be resolved or the superclass itself. A link that
            // resolves to nothing is left out.
            if (auto link = item.as<VornDocCore::superClassAssociation>()) {
                if (VornDocCore::ElementPtr resolved = link->resolve()) supers.push_back(std::move(resolved));
            } else if (auto element = item.as<VornDocCore::Element>()) {
                supers.push_back(std::move(element));
            }
        }
    return supers;
}

std::string foldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) c = vorn::foldAscii(c);
    return folded;
}

} }  // namespace

// Gives, in project order, the project classes that have a member of this name or inherit from one
// that has. The first question builds the index of holders and edges; later ones only walk it.
const std::vector<VornDocCore::ElementPtr>& LookupMemo::projectClassesNaming(const VornDocCore::DocumentPtr& document,
                                                                             const std::string& name)
{
    // This call must come before names_ is read, since a change of document resets the index.
    const std::vector<VornDocCore::ElementPtr>& classes = projectClasses(document);
    if (!names_.made) {
        names_.made = true;
        std::unordered_map<const VornDocCore::Element*, std::uint32_t> position;
        for (std::uint32_t i = 0; i < classes.size(); ++i) position.emplace(classes[i].get(), i);
        names_.below.resize(classes.size());
        std::vector<VornDocCore::ElementPtr> pending;
        std::unordered_set<const VornDocCore::Element*> seen;
        for (std::uint32_t i = 0; i < classes.size(); ++i) {
            VornDocCore::Element& cls = *classes[i];
            // The members as read, of the class and of its transparent descendants, as
            // the lookups' grid holds them.
            const VornDocCore::ElementPtr module = cls.moduleNode();
            for (const vorn::Variant& item : *(module ? *module : cls).moduleMembersAsRead())
                if (auto member = item.as<VornDocCore::Element>()) {
                    std::vector<std::uint32_t>& holders = names_.holders[VORN_UNITY_ID::foldedName(member->name())];
                    // Classes are visited by rising position, so comparing with the last holder is
                    // enough to list a class once per name.
                    if (holders.empty() || holders.back() != i) holders.push_back(i);
                }
            // The project classes directly above this one, through any link, and through
            // classes of other documents (a framework's) between them; a circle ends
            // where it closes. A project class above is climbed from in its own turn, so
            // the index holds one edge per link, whatever the depth of the chain.
            pending = VORN_UNITY_ID::directSuperclasses(cls);
            // The class itself counts as seen, so a circle of superclasses gives it no edge to
            // itself.
            seen = {&cls};
            while (!pending.empty()) {
                VornDocCore::ElementPtr above = std::move(pending.back());
                pending.pop_back();
                if (!above || !seen.insert(above.get()).second) continue;
                // The edge runs downward, from the superclass to this class, the way the search
                // below walks.
                if (auto at = position.find(above.get()); at != position.end()) {
                    names_.below[at->second].push_back(i);
                    continue;
                }
                if (!inDocument(above)) continue;
                for (VornDocCore::ElementPtr& next : VORN_UNITY_ID::directSuperclasses(*above))
                    pending.push_back(std::move(next));
            }
        }
        names_.reached.assign(classes.size(), 0);
    }
    std::string key = VORN_UNITY_ID::foldedName(name);
    auto answered = names_.answers.find(key);
    if (answered != names_.answers.end()) return answered->second;
    // The holders and every class below one of them, each reached once: a walk down
    // the edges, marked with a stamp of this question so the marks need no clearing.
    std::vector<std::uint32_t> chosen;
    // A name no project class has leaves the result empty, and that is stored like any other
    // answer.
    if (auto holders = names_.holders.find(key); holders != names_.holders.end()) {
        const std::uint32_t stamp = ++names_.stamp;
        std::vector<std::uint32_t> work;
        const auto reach = [&](std::uint32_t at) {
            // The stamp lets a class reached by two paths be chosen once, and ends the walk on
            // circular inheritance. If A has the member, B is below A and C below B, the walk
            // chooses positions 0, 1 and 2.
            if (names_.reached[at] == stamp) return;
            names_.reached[at] = stamp;
            chosen.push_back(at);
            work.push_back(at);
        };
        for (std::uint32_t holder : holders->second) reach(holder);
        while (!work.empty()) {
            const std::uint32_t at = work.back();
            work.pop_back();
            for (std::uint32_t below : names_.below[at]) reach(below);
        }
    }
    // The walk finds classes in no useful order; sorting the positions brings back the project's.
    std::sort(chosen.begin(), chosen.end());
    std::vector<VornDocCore::ElementPtr> answer;
    answer.reserve(chosen.size());
    for (std::uint32_t at : chosen) answer.push_back(classes[at]);
    return names_.answers.emplace(std::move(key), std::move(answer)).first->second;
}

LookupMemo::ProjectSend& LookupMemo::projectSend(const std::string& key, bool& made)
{
    auto [entry, added] = projectSends_.try_emplace(key);
    // False tells the caller that the entry is new and still holds its default value, to be filled
    // through the returned reference.
    made = !added;
    return entry->second;
}

const std::string& LookupMemo::headerArgumentType(const std::string& selector, std::size_t index,
                                                  const VornDocCore::DocumentPtr& project)
{
    if (headersOf_ != project) {
        headersOf_ = project;
        // The types come from the headers the project imports, so those of another project must
        // not answer.
        headerArgumentTypes_.clear();
    }
    // No selector contains "#", so the index cannot run into the name: the second argument of
    // "insert:atIndex:" has the key "insert:atIndex:#1".
    std::string key = selector + '#' + std::to_string(index);
    auto found = headerArgumentTypes_.find(key);
    if (found == headerArgumentTypes_.end())
        found = headerArgumentTypes_.emplace(std::move(key), importedHeaderArgumentType(selector, index, project)).first;
    return found->second;
}

// Gives the name of a framework class that has a member of this name, in any letter case, or an
// empty text. All frameworks of the catalogue but the primitive one are read on the first
// question.
const std::string& LookupMemo::frameworkClassDefining(const std::string& name)
{
    if (!frameworkMembersRead_) {
        frameworkMembersRead_ = true;
        const VornDocCore::DocumentPtr primitive = VornDocCore::cataloguePrimitiveFramework();
        for (const vorn::Variant& item : *VornDocCore::catalogueFrameworks()) {
            auto framework = item.as<VornDocCore::Document>();
            const VornDocCore::ElementPtr root = framework && framework != primitive ? framework->root() : nullptr;
            if (!root) continue;
            // The lists as read: nothing of a framework is made for the question.
            for (const vorn::Variant& entry : *root->childElements()) {
                auto cls = entry.as<VornDocCore::Element>();
                if (!cls) continue;
                // Only the direct children of each class are read, so inherited members are found
                // under the class that declares them.
                for (const vorn::Variant& child : *cls->childElements())
                    if (auto member = child.as<VornDocCore::Element>())
                        frameworkMembers_.emplace(VORN_UNITY_ID::foldedName(member->name()), cls->name());
            }
        }
    }
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    auto found = frameworkMembers_.find(VORN_UNITY_ID::foldedName(name));
    return found != frameworkMembers_.end() ? found->second : none;
}

bool hasSuperLinks(VornDocCore::Element& cls)
{
    const VornAppCore::VornArrayPtr links = cls.storedList("supers");
    return links && links->count() > 0;
}

// Goes one step up: from a handler to its definition, or from an override to the method of the
// same name and kind above its class. Null means that the head is the method's own.
VornDocCore::ElementPtr inheritedHead(const VornDocCore::ElementPtr& method)
{
    if (!inDocument(method)) return nullptr;
    if (sameWord(method->role(), "handler")) {
        VornDocCore::ElementPtr definition = method->definition();
        // A handler that is its own definition inherits from nothing; returning it would let a
        // walk over heads stand still.
        return definition != method ? definition : nullptr;
    }
    const std::string kind = method->type();
    const bool classMethod = sameWord(kind, "classMethod");
    if (!classMethod && !sameWord(kind, "method")) return nullptr;
    VornDocCore::ElementPtr owner = method->parentElement();
    // A class without a superclass overrides nothing.
    if (!inDocument(owner) || (!hasSuperLinks(*owner) && !owner->superClassBaseNode())) return nullptr;
    VornDocCore::ElementPtr superclass = owner->firstSuperForTarget(nullptr);
    // Only a method of the project: a framework method is described by its selector.
    if (!superclass || superclass->mainDocument() != method->mainDocument()) return nullptr;
    VornDocCore::ElementPtr found = superclass->moduleMemberByNameByMemberType(
        method->name(), classMethod ? "classMethod" : "method", true);
    // The document is checked again because the member found need not belong to the superclass
    // itself, and a framework's method is no source for a head.
    return found && found != method && found->mainDocument() == method->mainDocument() ? found : nullptr;
}

// Gives the method's own child if it holds text, otherwise that of the method its head is
// inherited from. Without either, the own child is returned as it is, empty or missing.
VornDocCore::NamedChild declaredHeadChild(const VornDocCore::ElementPtr& method, const std::string& name)
{
    VornDocCore::NamedChild own = method->childOrInheritedByName(name);
    if (own && !own.data().toString().empty()) return own;
    VornDocCore::NamedChild found;
    const VornDocCore::ElementPtr from = headSource(method, [&](const VornDocCore::ElementPtr& member) {
        // The method's own child was found wanting above, so it must not be accepted as the
        // source.
        if (member == method) return false;
        found = member->childOrInheritedByName(name);
        return found && !found.data().toString().empty();
    });
    // The test on the source is needed because found may still hold the empty child of a member
    // that was turned down.
    return from != method ? found : own;
}

// Starts an empty memo and puts it in front of the current one, which it does not consult. Scopes
// must end in the reverse order of their making, or the wrong memo becomes the innermost.
LookupMemoScope::LookupMemoScope()
{
    memo_.outer_ = VORN_UNITY_ID::innermost();
    VORN_UNITY_ID::innermost() = &memo_;
}

// Putting the outer memo back here covers early returns and exceptions too, so shared() does not
// hand out a memo whose scope has ended.
LookupMemoScope::~LookupMemoScope() { VORN_UNITY_ID::innermost() = memo_.outer_; }

}  // namespace VornCodeCore
