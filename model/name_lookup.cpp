/*
 * Finds elements by name, type, role and target, among an element's children, in a module and its
 * superclasses, or along a dotted path. Type lists arrive as text and are parsed on each call, and
 * names, types and roles are compared without regard to case. A path's first segment is looked up
 * in the project and then in the frameworks that an installed set of callbacks supplies; later
 * segments are looked up among the children of the element just found. The callbacks are
 * process-wide state, and until they are set the framework steps find nothing.
 */
#include "model/name_lookup.h"

#include <unordered_set>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/target_acceptance.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;

namespace { namespace VORN_UNITY_ID {

// A function-local static is built at the first call, so the callbacks can be installed or read
// during the start-up of other units without depending on initialisation order.
FrameworkCatalogueAccess& catalogueAccess()
{
    static FrameworkCatalogueAccess access;
    return access;
}

// Returns at least one field, so callers may read element 0 without a test: empty text gives one
// empty field, and "a,,b" gives "a", "" and "b". Nothing is trimmed.
std::vector<std::string> splitFields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Throws instead of returning null, so callers use the result unchecked; the operation name serves
// only the message.
DocumentPtr documentOf(const Element& e, const char* operation)
{
    auto doc = e.mainDocument();
    if (!doc) throw vorn::NilObjectException(std::string("Element.") + operation + " (the element belongs to no document)");
    return doc;
}

// Null when the weak reference has expired; the loops that start from this element then end before
// their first pass.
ElementPtr selfOf(const Element& e) { return std::static_pointer_cast<Element>(e.selfAsWeakRef().lock()); }

// The framework member kinds a path's first segment may name in a global framework.
const char* frameworkTypesFor(const std::string& lookingFor)
{
    // Each result is a type list in the form MemberTypeList::parse reads. A kind not listed gives
    // nullptr, which ends the path lookup before the framework members are searched.
    if (lookingFor.empty()) return "class,structure";
    if (equalsIgnoreCase(lookingFor, "class")) return "class";
    if (equalsIgnoreCase(lookingFor, "structure")) return "structure";
    if (equalsIgnoreCase(lookingFor, "protocol")) return "protocol,informal_protocol";
    return nullptr;
}

} }  // namespace

void setFrameworkCatalogueAccess(FrameworkCatalogueAccess access) { VORN_UNITY_ID::catalogueAccess() = std::move(access); }

// Does not return null: with no callback, or one that yields null, callers get an empty array and
// their loops do not run. That array is one shared object, so adding to it would change the answer
// of every later call that falls back to it.
VornAppCore::VornArrayPtr catalogueFrameworks()
{
    if (auto& f = VORN_UNITY_ID::catalogueAccess().frameworks)
        if (auto list = f()) return list;
    static const auto none = std::make_shared<VornAppCore::VornArray>();
    return none;
}

// Unlike the framework list, this can be null, so callers must test it.
DocumentPtr cataloguePrimitiveFramework()
{
    if (auto& f = VORN_UNITY_ID::catalogueAccess().primitiveFramework) return f();
    return nullptr;
}

// ---------------------------------------------------------------- type lists

MemberTypeList MemberTypeList::parse(const std::string& text)
{
    // Entries are split at commas and each entry at spaces into a type and an optional role.
    // "method handler,property" gives method with role handler, and property with an empty role,
    // which means no restriction on role. A space after a comma is not skipped: it would make the
    // type empty and turn the intended type into the role. Fields after the second are ignored.
    MemberTypeList list;
    for (const std::string& entry : VORN_UNITY_ID::splitFields(text, ',')) {
        const auto fields = VORN_UNITY_ID::splitFields(entry, ' ');
        list.entries.push_back({fields[0], fields.size() > 1 ? fields[1] : std::string()});
    }
    return list;
}

bool MemberTypeList::hasType(const std::string& type) const
{
    for (const auto& e : entries)
        if (equalsIgnoreCase(e.type, type)) return true;
    return false;
}

// Searches from the back, so the last entry for a type decides. With "method handler,method" the
// result is empty and a method of whatever role passes.
std::string MemberTypeList::roleFor(const std::string& type) const
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (equalsIgnoreCase(it->type, type)) return it->role;
    return {};
}

// ---------------------------------------------------------------- children

ElementPtr Element::elementByNameByMemberType(const std::string& memberName, const std::string& memberType)
{
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = childElement(i); c && equalsIgnoreCase(c->name(), memberName) && equalsIgnoreCase(c->type(), memberType))
            return c;
    return nullptr;
}

// The first matching child in child order wins; the order of the type list has no influence here.
ElementPtr Element::elementByNameByMemberTypeAndTarget(const std::string& memberName, const std::string& types,
                                                       const ElementPtr& target)
{
    const MemberTypeList list = MemberTypeList::parse(types);
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i) {
        auto c = childElement(i);
        if (!c || !equalsIgnoreCase(c->name(), memberName)) continue;
        const std::string t = c->type();
        if (!list.hasType(t)) continue;
        if (!VornCodeCore::acceptedByTarget(c, target, true)) continue;
        const std::string role = list.roleFor(t);
        if (!role.empty() && !equalsIgnoreCase(c->role(), role)) continue;
        return c;
    }
    return nullptr;
}

// An empty role counts children of the type whatever their role.
std::int32_t Element::elementCountOfMemberTypeOfClassRole(const std::string& memberType, const std::string& memberRole)
{
    std::int32_t count = 0;
    const std::int32_t n = childElementCount();
    for (std::int32_t i = 0; i < n; ++i) {
        auto c = childElement(i);
        if (!c || !equalsIgnoreCase(c->type(), memberType)) continue;
        if (!memberRole.empty() && !equalsIgnoreCase(c->role(), memberRole)) continue;
        ++count;
    }
    return count;
}

ElementPtr Element::getParentElementOfMemberType(const std::string& memberType)
{
    // Parent chains are acyclic (adds under oneself are refused); the walk is a loop.
    for (ElementPtr p = parentElement(); p; p = p->parentElement())
        if (equalsIgnoreCase(p->type(), memberType)) return p;
    return nullptr;
}

std::string Element::getUnusedName(const std::string& base, bool inModule, std::int32_t n)
{
    // The names in use, folded once; then the first free candidate from n upwards.
    std::unordered_set<std::string> taken;
    // Both sides are folded to lower case, the names here and the candidates below, so "Button1"
    // counts as taken when "button1" exists.
    if (inModule) {
        // The module's members as they stand, with the module's own inherited ones
        // made: the inherited members of the classes inside it carry no name of the
        // module, so they are not made for this (a chain of superclasses would make
        // every class's).
        auto module = moduleNode();
        module->loadElements();
        for (const Variant& item : *module->moduleMembersAsRead())
            if (auto m = item.as<Element>()) taken.insert(vorn::lowerAscii(m->name()));
    } else {
        const std::int32_t count = childElementCount();
        for (std::int32_t i = 0; i < count; ++i)
            if (auto c = childElement(i)) taken.insert(vorn::lowerAscii(c->name()));
    }
    // Zero stands for the bare base name. With "Button" and "Button1" taken, base "Button" and n
    // 0, the tries are "Button", "Button1" and "Button2", and the last is returned; starting from
    // 1 never offers the bare name. The set is finite, so the loop ends, and the 64-bit counter
    // keeps a start near the 32-bit limit from overflowing.
    for (std::int64_t k = n;; ++k) {
        const std::string candidate = k == 0 ? base : base + std::to_string(k);
        if (!taken.count(vorn::lowerAscii(candidate))) return candidate;
    }
}

// ---------------------------------------------------------------- module members

ElementPtr Element::moduleMemberByNameByMemberType(const std::string& memberName, const std::string& types,
                                                   bool searchSupers)
{
    const MemberTypeList list = MemberTypeList::parse(types);
    // The super classes are followed class by class; a class met a second time
    // (super links in a circle) ends the search.
    std::unordered_set<const Element*> searched;
    ElementPtr current = VORN_UNITY_ID::selfOf(*this);
    while (current && searched.insert(current.get()).second) {
        ElementPtr module = current->moduleNode();
        CollectionGrid& grid = module->moduleElementGrid();
        // Here the order of the list does matter: candidates of the first type are tried before
        // those of the second, and a match in a nearer module hides one in a superclass.
        for (const auto& entry : list.entries) {
            auto candidates = grid.getAllInCategoryWithName(entry.type, memberName);
            const std::int32_t n = candidates->count();
            for (std::int32_t i = 0; i < n; ++i) {
                auto m = candidates->item(i).as<Element>();
                if (!m || !equalsIgnoreCase(m->name(), memberName)) continue;
                const std::string t = m->type();
                if (!list.hasType(t)) continue;
                // The target comes from the document of the class being searched, which changes if
                // a superclass belongs to another document. It is fetched only once a candidate
                // fits by name and type, so an element without a document throws only then.
                auto target = VORN_UNITY_ID::documentOf(*current, "moduleMemberByNameByMemberType")->activeTarget();
                if (!VornCodeCore::acceptedByTarget(m, target, true)) continue;
                const std::string role = list.roleFor(t);
                if (!role.empty() && !equalsIgnoreCase(m->role(), role)) continue;
                return m;
            }
        }
        if (!searchSupers) return nullptr;
        current = current->firstSuperForTarget(nullptr);
    }
    return nullptr;
}

// ---------------------------------------------------------------- member paths

bool Element::resolveMatchesLookingFor(const std::string& memberType, const std::string& lookingFor) const
{
    // A project passes wherever a class is wanted. A kind that is not listed matches nothing.
    if (lookingFor.empty())
        return equalsIgnoreCase(memberType, "class") || equalsIgnoreCase(memberType, "structure") ||
               equalsIgnoreCase(memberType, "project");
    if (equalsIgnoreCase(lookingFor, "class"))
        return equalsIgnoreCase(memberType, "class") || equalsIgnoreCase(memberType, "project");
    if (equalsIgnoreCase(lookingFor, "structure")) return equalsIgnoreCase(memberType, "structure");
    if (equalsIgnoreCase(lookingFor, "protocol")) return equalsIgnoreCase(memberType, "protocol");
    return false;
}

ElementPtr Element::resolveMemberPathEntry(const std::string& entryName, const std::string& lookingFor)
{
    auto doc = VORN_UNITY_ID::documentOf(*this, "resolveMemberPathEntry");
    ElementPtr target = doc->activeTarget();

    // 1. The project's own top level, through its index by name.
    if (auto root = doc->root()) {
        // Makes whatever the root's inherited members would add under the name first.
        root->childElementsFor(entryName);
        for (const ElementPtr& c : doc->topLevelNames.named(*root, entryName)) {
            if (!resolveMatchesLookingFor(c->type(), lookingFor)) continue;
            if (VornCodeCore::acceptedByTarget(c, target, true)) return c;
        }
    }

    auto frameworks = catalogueFrameworks();
    const std::int32_t count = frameworks->count();
    // 2. A framework named as a whole.
    for (std::int32_t i = 0; i < count; ++i) {
        auto framework = frameworks->item(i).as<Document>();
        auto root = framework ? framework->root() : nullptr;
        if (root && equalsIgnoreCase(root->name(), entryName) && VornCodeCore::acceptedByTarget(root, target, true))
            return root;
    }
    // 3. The members of the global frameworks the target accepts.
    const char* types = VORN_UNITY_ID::frameworkTypesFor(lookingFor);
    if (!types) return nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        auto framework = frameworks->item(i).as<Document>();
        auto root = framework ? framework->root() : nullptr;
        if (!root || !equalsIgnoreCase(root->scope(), "g")) continue;
        if (!VornCodeCore::frameworkIsAcceptedByTarget(root, target)) continue;
        // Superclasses are not searched: the name must belong to the framework's own module.
        if (auto found = root->moduleMemberByNameByMemberType(entryName, types, false)) return found;
    }
    return nullptr;
}

namespace { namespace VORN_UNITY_ID {

// Walks the later segments of a path down from e, which the previous segment named:
// each segment is a child of the element before it; middle segments name classes or
// projects, the last one an element that lookingFor accepts.
ElementPtr descendPath(ElementPtr e, const std::vector<std::string>& segments, std::int32_t index,
                       const std::string& lookingFor)
{
    // The index counts from 1, so it must be at least 1 here. There is no going back: the first
    // class or project bearing a middle name is followed, and if the rest fails below it the
    // result is null.
    const auto count = static_cast<std::int32_t>(segments.size());
    // Past the last segment nothing can match any more.
    while (e && index <= count) {
        const std::string& seg = segments[index - 1];
        ElementPtr next;
        const VornArrayPtr children = e->childElementsFor(seg);
        const std::int32_t n = children->count();
        for (std::int32_t i = 0; i < n && !next; ++i) {
            auto c = children->item(i).as<Element>();
            if (!c || !equalsIgnoreCase(c->name(), seg)) continue;
            const std::string t = c->type();
            if (index == count && e->resolveMatchesLookingFor(t, lookingFor)) return c;
            if (equalsIgnoreCase(t, "class") || equalsIgnoreCase(t, "project")) next = c;
        }
        e = next;
        ++index;
    }
    return nullptr;
}

} }  // namespace

ElementPtr Element::resolveMemberPath(const std::string& path, std::int32_t index, const std::string& lookingFor)
{
    const auto segments = VORN_UNITY_ID::splitFields(path, '.');
    const auto count = static_cast<std::int32_t>(segments.size());
    // An index above 1 means the earlier segments are already resolved to this element, so they
    // are not checked again. Otherwise this element supplies only its document. For "Outer.Inner"
    // looking for a structure, "Outer" is resolved as a class and the descent starts at segment 2
    // with "Inner" as a structure.
    if (index > 1) return VORN_UNITY_ID::descendPath(VORN_UNITY_ID::selfOf(*this), segments, index, lookingFor);
    // The first segment: a class or project when more segments follow.
    ElementPtr e = resolveMemberPathEntry(segments[0], count > 1 ? std::string("class") : lookingFor);
    if (count == 1 || !e) return e;
    return VORN_UNITY_ID::descendPath(e, segments, 2, lookingFor);
}

}  // namespace VornDocCore
