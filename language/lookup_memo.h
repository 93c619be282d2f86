#pragma once

// The model's answers to the name lookups of a translation, remembered so that a name
// met again is not looked up again: member lookups along the superclasses and
// project and framework entries walk many elements, and a body names the same few
// classes and members over and over. The model must not change while a memo is in
// use. Each translation has a memo of its own; a LookupMemoScope shares one across
// every translation made while it lives (a whole generation, say).

#include <memory>
#include <string>
#include <unordered_map>

#include "model/model_fwd.h"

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
    LookupMemo* outer_ = nullptr;
    // The key of the lookup at hand, kept between lookups so that its name buffer is
    // reused.
    Key key_;
};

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
