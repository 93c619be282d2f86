/*
 * Looks up attributes, temporary values and child values on model elements, and reports build
 * errors through a target's document. The readers accept a null element and answer with an empty
 * value, the caller's fallback or nullopt, so callers can chain them without checks.
 */
#include "codegen/element_values.h"

#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"

namespace VornCodeCore {

Variant attributeOf(const ElementPtr& element, const std::string& name)
{
    if (!element) return {};
    return element->attributeValueIfAny(name);
}

Variant temporaryOf(const ElementPtr& element, const std::string& key, const Variant& fallback)
{
    if (!element) return fallback;
    const Variant* found = element->temporaryAtts()->find(Variant(key));
    // A stored value wins even when it is empty; the fallback covers only a missing key.
    return found ? *found : fallback;
}

void setTemporary(const ElementPtr& element, const std::string& key, const Variant& value)
{
    // Unlike the readers, this needs a non-null element.
    element->temporaryAtts()->setValue(Variant(key), value);
}

std::string objCNameOf(const ElementPtr& element)
{
    if (!element) return {};
    return temporaryText(element, "objCname", textOf(element, "name"));
}

std::optional<std::string> childValueText(const ElementPtr& element, const std::string& childName)
{
    if (!element) return std::nullopt;
    ElementPtr child = element->elementByName(childName);
    if (!child) return std::nullopt;
    // A child with an empty value gives an empty string, which stays distinct from nullopt.
    return child->value()->data().toString();
}

void postBuildError(const ElementPtr& target, const std::string& message, const ElementPtr& element)
{
    if (!target) return;
    if (auto document = target->mainDocument()) document->postError("Compiler", "Error", 0, message, element);
}

}  // namespace VornCodeCore
