#pragma once

// The small project tree whose stores are checked text for text: a project root
// with a class holding a method, values of each kind (CR in code, blanks only,
// markup characters, a list, a Boolean, an element reference, a superclass link),
// an empty value and a weak leaf.

#include <memory>

#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace smalltree {

using namespace VornDocCore;
using vorn::Variant;

inline std::shared_ptr<Document> smallTree()
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    doc->setAttributeValuePrimitive("lastSmartID", Variant(std::int64_t(3)));
    auto root = doc->newElementWithCustomID("root_1");
    doc->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("name", Variant("Project"));
    root->setAttributeValuePrimitive("type", Variant("Project"));
    auto base = doc->newElementWithCustomID("class_base");
    root->addChildElementPrimitive(base);
    base->setAttributeValuePrimitive("name", Variant("Shape <&> \"quoted\""));
    base->setAttributeValuePrimitive("type", Variant("class"));
    auto cls = doc->newElementWithCustomID("class_1");
    root->addChildElementPrimitive(cls);
    cls->setAttributeValuePrimitive("name", Variant("Circle"));
    cls->setAttributeValuePrimitive("type", Variant("class"));
    cls->setAttributeValuePrimitive("disabled", Variant(false));
    cls->setAttributeValuePrimitive("blank", Variant("   "));
    auto platforms = std::make_shared<ElementArray>();
    platforms->append(Variant("Mac OS X"));
    cls->setAttributeValuePrimitive("platforms", Variant(platforms));
    auto supers = std::make_shared<ElementArray>();
    supers->append(Variant(std::make_shared<superClassAssociation>(Variant(base), "strong")));
    cls->setAttributeValuePrimitive("supers", Variant(supers));
    cls->value()->changeValuePrimitive(Variant("the circle"));
    auto method = doc->newElementWithCustomID("__0");
    cls->addChildElementPrimitive(method);
    method->setAttributeValuePrimitive("name", Variant("area"));
    method->setAttributeValuePrimitive("code", Variant("r = 2\r\nReturn r * r\r"));
    method->setAttributeValuePrimitive("definition", Variant(base));
    method->setAttributeValuePrimitive("enabled", Variant(true));
    auto leaf = doc->newElementWithCustomID("weak_leaf");
    cls->addChildElementPrimitive(leaf);
    leaf->setAttributeValuePrimitive("weak", Variant(true));
    return doc;
}

}  // namespace smalltree
