#pragma once

// Elements that tests put into a project before the program opens it, made quietly (no
// undo step) as a reader makes them; and the shapes fixture of the member moves: the class
// Shape with the methods draw and area, and the class Circle with a draw of its own.

#include "model/document.h"
#include "model/element.h"

namespace made_elements {

inline VornDocCore::ElementPtr addElement(VornDocCore::Document& doc, const VornDocCore::ElementPtr& parent,
                                          const char* type, const char* name)
{
    VornDocCore::ElementPtr e = doc.newElement();
    e->setAttributeValuePrimitive("type", vorn::Variant(type));
    e->setAttributeValuePrimitive("name", vorn::Variant(name));
    parent->addChildElementPrimitive(e);
    return e;
}

inline void addShapes(VornDocCore::Document& doc, const VornDocCore::ElementPtr& root)
{
    const VornDocCore::ElementPtr shape = addElement(doc, root, "class", "Shape");
    addElement(doc, shape, "method", "draw");
    addElement(doc, shape, "method", "area");
    const VornDocCore::ElementPtr circle = addElement(doc, root, "class", "Circle");
    addElement(doc, circle, "method", "draw");
}

}  // namespace made_elements
