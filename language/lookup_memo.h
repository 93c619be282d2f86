#pragma once

// The model's answers to the name lookups of a translation, remembered so that a name
// met again is not looked up again: member lookups along the superclasses and
// project and framework entries walk many elements, and a body names the same few
// classes and members over and over. The model must not change while a memo is in
// use. Each translation has a memo of its own; a LookupMemoScope shares one across
// every translation made while it lives (a whole generation, say).

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "language/framework_headers.h"
#include "model/model_fwd.h"

namespace VornDocCore {
struct NamedChild;
}

namespace VornCodeCore {

// The kinds of a lookup, as text written in the code: the memo tells kinds apart by
// address, so only a constant (a literal) is taken, checked when the code is compiled.
struct LookupKinds {
    consteval LookupKinds(const char* kinds) : text(kinds) {}
    const char* text;
};

class LookupMemo {
public:
    // moduleMemberByNameByMemberType(name, kinds, true) of owner.
    VornDocCore::ElementPtr member(const VornDocCore::ElementPtr& owner, const std::string& name, LookupKinds kinds);
    // member(owner, name, kinds), or else the member on the class a framework
    // description adds beside each header-read class of owner's superclass chain
    // ("_fw_c_" and the class's name), which holds the members the header one lacks.
    VornDocCore::ElementPtr describedMember(const VornDocCore::ElementPtr& owner, const std::string& name,
                                            LookupKinds kinds);
    // resolveMemberPathEntry(name, lookingFor) of context.
    VornDocCore::ElementPtr entry(const VornDocCore::ElementPtr& context, const std::string& name,
                                  LookupKinds lookingFor);
    // resolveMemberPath(path, 0, "") of context.
    VornDocCore::ElementPtr path(const VornDocCore::ElementPtr& context, const std::string& path);
    // resolveMemberPath(path, 1, "class") of context: a type named in a declaration.
    VornDocCore::ElementPtr classPath(const VornDocCore::ElementPtr& context, const std::string& path);
    // resolveMemberPath(path, 0, "class") of context: the class a "new" makes.
    VornDocCore::ElementPtr newClassPath(const VornDocCore::ElementPtr& context, const std::string& path);

    // What a translation reads of a member to learn the type of its value: its kind
    // ("type"), whether a framework selector names it ("objCname"), and for a method,
    // event or property the text of its "returnType" or "dataType" child.
    struct MemberFacts {
        std::string kind;
        // The kinds a translation tells apart, read from kind once.
        enum class Kind : std::uint8_t {
            other, method, classMethod, event, property, classProperty, object, classKind, structure
        };
        Kind kindCode = Kind::other;
        bool namedBySelector = false;
        // A "returnType" or "dataType" child was found.
        bool typed = false;
        // That child's text; empty where it holds none.
        std::string typeName;
        // typeName names a type of the language itself (Integer, Boolean, ...).
        bool intrinsicType = false;
        // A child was found under another name: the type is not followed.
        bool strayHolder = false;
    };
    const MemberFacts& facts(const VornDocCore::ElementPtr& element);
    // The facts of a method's head: its own, or, where it leaves its type empty (a
    // handler, an override), those of the member its head is inherited from, as its
    // generated head has them.
    const MemberFacts& headFacts(const VornDocCore::ElementPtr& method);

    // What a method takes, as a message names it: the parts of a framework method's
    // selector, or a project method's declared parameters (a handler without
    // declarations of its own has its definition's).
    struct Signature {
        // Nothing says what the method takes.
        bool known = false;
        // One label per declared argument; the first one's is always empty (the
        // method's name stands there).
        std::vector<std::string> labels;
        // More arguments may follow the declared ones (a format or a list).
        bool variadic = false;
        // The selector, "name:label:..."
        std::string selector;
    };
    const Signature& signature(const VornDocCore::ElementPtr& method);

    // The text of a member's own "paramaters" child (none of its definition's);
    // empty when there is none.
    const std::string& declaredParamaters(const VornDocCore::ElementPtr& member);
    // The labels ("named ...") of those declared parameters, one per parameter, ""
    // where none is given.
    const std::vector<std::string>& declaredLabels(const VornDocCore::ElementPtr& member);
    // Their types as written ("Integer", "Counter"), one per parameter.
    const std::vector<std::string>& declaredTypes(const VornDocCore::ElementPtr& member);

    // importedHeaderMethodDeclarations and importedHeaderTypeKey, asked once for each
    // selector or type while the memo lives.
    const std::vector<HeaderMethodDeclaration>& headerDeclarations(const std::string& selector, bool ofClass,
                                                                   const VornDocCore::DocumentPtr& project);
    const std::string& headerTypeKey(const std::string& written, const VornDocCore::DocumentPtr& project);
    // importedHeaderTexts(project), read once while the memo lives.
    const std::vector<const std::string*>& headerTexts(const VornDocCore::DocumentPtr& project);

    // A text made from an element in two contexts once (a method's generated head in
    // its class and target, say) and given again for the same three while the memo lives.
    template <class Make>
    const std::string& text(char operation, const VornDocCore::ElementPtr& element,
                            const VornDocCore::ElementPtr& context, const VornDocCore::ElementPtr& outer, Make make)
    {
        const TextKey key{operation, element.get(), context.get(), outer.get()};
        auto found = texts_.find(key);
        if (found == texts_.end())
            found = texts_.emplace(key, std::make_tuple(element, context, outer, std::string(make()))).first;
        return std::get<3>(found->second);
    }

    // The classes of the project document holds, nested ones included, in the order of
    // the project; read once per memo.
    const std::vector<VornDocCore::ElementPtr>& projectClasses(const VornDocCore::DocumentPtr& document);
    // Those of the project classes that may have a member of that name, in the same
    // order: every class whose own members (as read) hold the name, and every class
    // below one of them through any of its superclass links. member() finds the name on
    // no other class of the project. The index is made once per memo, so a message
    // costs the classes that may take it, not every class of the project.
    const std::vector<VornDocCore::ElementPtr>& projectClassesNaming(const VornDocCore::DocumentPtr& document,
                                                                     const std::string& name);
    // The name of the project class spelt nearest to name, within two slips and not the
    // same, or "" where there is none; worked out once a name for each memo.
    const std::string& projectClassSpeltLike(const VornDocCore::DocumentPtr& document, const std::string& name);

    // The classes of the project a message through a receiver of no project class
    // reaches, as its sender worked them out for a key of its own (the selector, the
    // receiver's class, the labels given): the classes are scanned once a key while the
    // memo lives. made tells whether the answer was there already.
    struct ProjectSend {
        VornDocCore::ElementPtr chosenClass, chosen, otherClass, other, firstClass, first;
    };
    ProjectSend& projectSend(const std::string& key, bool& made);

    // importedHeaderArgumentType(selector, index, project), asked once a selector and
    // index while the memo lives.
    const std::string& headerArgumentType(const std::string& selector, std::size_t index,
                                          const VornDocCore::DocumentPtr& project);

    // The name of the first class of the loaded frameworks (their descriptions) with a
    // method or property of that name, or ""; the names are gathered once per memo.
    const std::string& frameworkClassDefining(const std::string& name);

    // The memo of the innermost live scope, or nullptr.
    static LookupMemo* shared();

private:
    friend class LookupMemoScope;
    template <class Lookup>
    VornDocCore::ElementPtr remembered(char operation, const VornDocCore::ElementPtr& element, const std::string& name,
                                       const char* detail, Lookup lookup);

    // One lookup: which operation, of which element, for which kinds, of which name
    // (folded, as names are found regardless of case). The kinds are told apart by
    // address, so a key is cheap to hash and compare.
    struct Key {
        // Of all the rest, made while the name is folded.
        std::size_t hash = 0;
        char operation = 0;
        const VornDocCore::Element* element = nullptr;
        const char* detail = nullptr;
        std::string name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return key.hash; }
    };

    // Key -> (the element asked, the answer); the element is held so that its address
    // cannot be taken by another while the memo lives.
    std::unordered_map<Key, std::pair<VornDocCore::ElementPtr, VornDocCore::ElementPtr>, KeyHash> answers_;
    // Element -> (the element, so its address stays its own, and its facts).
    std::unordered_map<const VornDocCore::Element*, std::pair<VornDocCore::ElementPtr, MemberFacts>> facts_;
    std::unordered_map<const VornDocCore::Element*, std::pair<VornDocCore::ElementPtr, Signature>> signatures_;
    // A method -> the facts of its head; the method's own facts hold the method alive.
    std::unordered_map<const VornDocCore::Element*, const MemberFacts*> headFacts_;
    std::unordered_map<const VornDocCore::Element*, std::pair<VornDocCore::ElementPtr, std::vector<std::string>>>
        declaredLabels_;
    std::unordered_map<const VornDocCore::Element*, std::pair<VornDocCore::ElementPtr, std::vector<std::string>>>
        declaredTypes_;
    // "+" or "-" and a selector -> the declarations, which live while Vorn runs; and a
    // type as written -> its key.
    std::unordered_map<std::string, const std::vector<HeaderMethodDeclaration>*> headerDeclarations_;
    std::unordered_map<std::string, std::string> headerTypeKeys_;
    std::vector<const std::string*> headerTexts_;
    bool headerTextsRead_ = false;

    struct TextKey {
        char operation;
        const VornDocCore::Element* element;
        const VornDocCore::Element* context;
        const VornDocCore::Element* outer;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& key) const
        {
            return std::hash<const void*>()(key.element) * 31 + std::hash<const void*>()(key.context) * 7 +
                   std::hash<const void*>()(key.outer) * 3 + static_cast<unsigned char>(key.operation);
        }
    };
    std::unordered_map<TextKey, std::tuple<VornDocCore::ElementPtr, VornDocCore::ElementPtr, VornDocCore::ElementPtr, std::string>, TextKeyHash>
        texts_;
    VornDocCore::DocumentPtr classesOf_;
    // Folded member name -> the first framework class declaring it.
    std::unordered_map<std::string, std::string> frameworkMembers_;
    bool frameworkMembersRead_ = false;
    std::vector<VornDocCore::ElementPtr> projectClasses_;
    // Name as written -> the project class spelt nearest to it ("" for none).
    std::unordered_map<std::string, std::string> speltLike_;
    // The index of projectClassesNaming: folded member name -> positions in
    // projectClasses_ of the classes holding it; each class's position -> the positions
    // of the classes directly below it; the stamp of the last question that reached each
    // class; and the answers given, by folded name.
    struct NameIndex {
        bool made = false;
        std::unordered_map<std::string, std::vector<std::uint32_t>> holders;
        std::vector<std::vector<std::uint32_t>> below;
        std::vector<std::uint32_t> reached;
        std::uint32_t stamp = 0;
        std::unordered_map<std::string, std::vector<VornDocCore::ElementPtr>> answers;
    };
    NameIndex names_;
    std::unordered_map<std::string, ProjectSend> projectSends_;
    std::unordered_map<std::string, std::string> headerArgumentTypes_;
    VornDocCore::DocumentPtr headersOf_;
    LookupMemo* outer_ = nullptr;
    // The key of the lookup at hand, kept between lookups so that its name buffer is
    // reused.
    Key key_;
};

// The model lookups end the handler with a nil-object error for an element outside
// any document; such an element has no members to find.
bool inDocument(const VornDocCore::ElementPtr& element);

// Whether a class holds links in its "supers" list. The list is only read: a class
// without one, or with a value of another kind there, is left as it is.
bool hasSuperLinks(VornDocCore::Element& cls);

// The member whose head a method's empty "paramaters" and "returnType" take: a
// handler's definition, or, for a method or class method a project class defines
// itself, the method of that name and kind its superclass has (the one it overrides).
// nullptr when there is none.
VornDocCore::ElementPtr inheritedHead(const VornDocCore::ElementPtr& method);

// The first of method and the members its head is inherited from, in turn, for which
// has answers true; method itself when none does.
template <class Has>
VornDocCore::ElementPtr headSource(const VornDocCore::ElementPtr& method, Has has)
{
    VornDocCore::ElementPtr from = method;
    // A chain of overrides is short; the bound only stops a circle of superclasses.
    for (int depth = 0; from && depth < 32; ++depth, from = inheritedHead(from))
        if (has(from)) return from;
    return method;
}

// The child named name ("paramaters" or "returnType") that method's head takes: its
// own when it holds a text, else the first the members it inherits its head from hold.
VornDocCore::NamedChild declaredHeadChild(const VornDocCore::ElementPtr& method, const std::string& name);

// While alive, every translation shares one memo. Only for spans in which the project
// and the frameworks stay as they are.
class LookupMemoScope {
public:
    LookupMemoScope();
    ~LookupMemoScope();
    LookupMemoScope(const LookupMemoScope&) = delete;
    LookupMemoScope& operator=(const LookupMemoScope&) = delete;

private:
    LookupMemo memo_;
};

}  // namespace VornCodeCore
