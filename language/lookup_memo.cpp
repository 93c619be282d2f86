#include "language/lookup_memo.h"

#include "foundation/ci_text.h"
#include "model/element.h"

namespace VornCodeCore {

namespace {

LookupMemo*& innermost()
{
    static LookupMemo* memo = nullptr;
    return memo;
}

// The model lookups end the handler with a nil-object error for an element outside
// any document; such an element has no members to find.
bool inDocument(const VornDocCore::ElementPtr& element) { return element && element->mainDocument(); }

}  // namespace

LookupMemo* LookupMemo::shared() { return innermost(); }

template <class Lookup>
VornDocCore::ElementPtr LookupMemo::remembered(char operation, const VornDocCore::ElementPtr& element,
                                               const std::string& name, const char* detail, Lookup lookup)
{
    // The key is made in a buffer kept between lookups, so a name met again costs no
    // allocation; it is copied only when an answer is stored.
    std::string& key = key_;
    key.assign(1, operation);
    key.append(reinterpret_cast<const char*>(&element), sizeof(element));
    key += detail;
    key += '\0';
    const std::size_t nameStart = key.size();
    key += name;
    for (std::size_t i = nameStart; i < key.size(); ++i) key[i] = vorn::foldAscii(key[i]);
    auto found = answers_.find(key);
    // Answers are stored only for elements in a document, and the model stays as it
    // is while the memo lives: a stored answer needs no second look at the element.
    if (found != answers_.end()) return found->second.second;
    if (!inDocument(element)) return nullptr;
    std::string stored = key;
    VornDocCore::ElementPtr answer = lookup();
    answers_.emplace(std::move(stored), std::make_pair(element, answer));
    return answer;
}

VornDocCore::ElementPtr LookupMemo::member(const VornDocCore::ElementPtr& owner, const std::string& name,
                                           const char* kinds)
{
    return remembered('m', owner, name, kinds,
                      [&] { return owner->moduleMemberByNameByMemberType(name, kinds, true); });
}

VornDocCore::ElementPtr LookupMemo::entry(const VornDocCore::ElementPtr& context, const std::string& name,
                                          const char* lookingFor)
{
    return remembered('e', context, name, lookingFor,
                      [&] { return context->resolveMemberPathEntry(name, lookingFor); });
}

VornDocCore::ElementPtr LookupMemo::path(const VornDocCore::ElementPtr& context, const std::string& path)
{
    return remembered('p', context, path, "", [&] { return context->resolveMemberPath(path, 0, ""); });
}

VornDocCore::ElementPtr LookupMemo::classPath(const VornDocCore::ElementPtr& context, const std::string& path)
{
    return remembered('c', context, path, "class", [&] { return context->resolveMemberPath(path, 1, "class"); });
}

VornDocCore::ElementPtr LookupMemo::newClassPath(const VornDocCore::ElementPtr& context, const std::string& path)
{
    return remembered('n', context, path, "class", [&] { return context->resolveMemberPath(path, 0, "class"); });
}

LookupMemoScope::LookupMemoScope()
{
    memo_.outer_ = innermost();
    innermost() = &memo_;
}

LookupMemoScope::~LookupMemoScope() { innermost() = memo_.outer_; }

}  // namespace VornCodeCore
