#pragma once

// Taking an element out of a project at the user's request: the project window's Remove
// button and the element browser's Delete key both come here, so that they ask the same
// question, refuse the same elements and leave the same one undo step.

#include <string>
#include <vector>

#include "model/model_fwd.h"

class QWidget;

namespace vorn {

// Whether element stands in its project's tree: every element on the way up is among its
// parent's children, up to the document. An element taken out keeps its parent link.
bool standsInProject(const VornDocCore::ElementPtr& element);

// element itself when it stands in its project's tree, else its nearest ancestor that
// does; nullptr when none does.
VornDocCore::ElementPtr nearestInProject(VornDocCore::ElementPtr element);

// Whether element belongs to a framework of the catalogue rather than to a project: the
// user reads a framework's elements but never edits them.
bool isFrameworkElement(const VornDocCore::ElementPtr& element);

// Whether the user may remove element: it stands in its project's tree (every element on
// the way up is among its parent's children, up to the document), it is not the project
// root, and its document is a project, not a framework of the catalogue.
bool removableElement(const VornDocCore::ElementPtr& element);

// What in the project uses the class cls, in the words of the question before it is
// deleted: its subclasses, the objects and properties of it, and the members whose code
// names it as a word. Empty for an element that is not a class, or one nothing uses.
std::vector<std::string> usersOfClass(const VornDocCore::ElementPtr& cls);

// Asks whether to delete element (caution: "Delete" or "Cancel", Cancel the default) and,
// on "Delete", removes it with its subtree from its parent as one undo step. Nothing is
// asked when the element cannot be removed. True when it was removed.
bool askAndRemoveElement(QWidget* window, const VornDocCore::ElementPtr& element);

}  // namespace vorn
