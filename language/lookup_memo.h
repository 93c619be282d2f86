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

class LookupMemo {
public:
    // moduleMemberByNameByMemberType(name, kinds, true) of owner.
    VornDocCore::ElementPtr member(const VornDocCore::ElementPtr& owner, const std::string& name, const char* kinds);
    // resolveMemberPathEntry(name, lookingFor) of context.
    VornDocCore::ElementPtr entry(const VornDocCore::ElementPtr& context, const std::string& name,
                                  const char* lookingFor);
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

    // Key -> (the element asked, the answer); the element is held so that its address
    // cannot be taken by another while the memo lives.
    std::unordered_map<std::string, std::pair<VornDocCore::ElementPtr, VornDocCore::ElementPtr>> answers_;
    LookupMemo* outer_ = nullptr;
    std::string key_;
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
