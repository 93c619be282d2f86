#pragma once

// How generation reads the project: attributes, temporary values and the values of
// named child elements. Reading never changes the project: an absent attribute reads
// as empty without being created, so a build leaves the document clean.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/ci_text.h"
#include "foundation/variant.h"
#include "language/compile_able.h"
#include "language/folded_text.h"
#include "model/element.h"

namespace VornCodeCore {

using VornDocCore::Element;
using VornDocCore::ElementPtr;
using vorn::Variant;

// The attribute's value; nil when the element has no such attribute.
Variant attributeOf(const ElementPtr& element, const std::string& name);
inline std::string textOf(const ElementPtr& element, const std::string& name)
{
    return attributeOf(element, name).toString();
}
inline bool flagOf(const ElementPtr& element, const std::string& name) { return attributeOf(element, name).toBool(); }

inline bool sameText(std::string_view a, std::string_view b) { return sameWord(a, b); }
inline bool hasType(const ElementPtr& element, std::string_view type) { return sameText(textOf(element, "type"), type); }
inline bool hasRole(const ElementPtr& element, std::string_view role) { return sameText(textOf(element, "role"), role); }

// A temporary value; fallback when the element has none.
Variant temporaryOf(const ElementPtr& element, const std::string& key, const Variant& fallback = {});
inline std::string temporaryText(const ElementPtr& element, const std::string& key, const std::string& fallback)
{
    return temporaryOf(element, key, Variant(fallback)).toString();
}
void setTemporary(const ElementPtr& element, const std::string& key, const Variant& value);

// The Objective-C name generation gave the element; its name when it has none.
std::string objCNameOf(const ElementPtr& element);

// The value of the first child of that name as text; nullopt when there is no such child.
std::optional<std::string> childValueText(const ElementPtr& element, const std::string& childName);

// Posts a build error found before the compiler runs, to the target's document.
void postBuildError(const ElementPtr& target, const std::string& message, const ElementPtr& element);

}  // namespace VornCodeCore
