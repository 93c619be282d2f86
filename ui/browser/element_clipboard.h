#pragma once

// The Edit menu's Cut, Copy and Paste for the elements of a project (methods, properties,
// objects, classes, folders): what the window has picked is copied or cut, and pasted
// into the picked element, or beside it when it cannot hold the copy or is of its kind. One clipboard for
// the whole program, so a member cut in one project can be pasted into another.
// - Copy keeps a copy of the element as it is now; each paste adds a new copy of it,
//   named as the element was unless that name is taken where it lands (then a number
//   follows it).
// - Cut takes the element out as Delete does, as one undo step, without asking; the
//   next paste puts that same element in its new place (a move), a later paste a copy.
// - Each paste is one undo step.

#include <string>

#include "model/model_fwd.h"

namespace vorn::elementClipboard {

// Whether element can be copied or cut: a member, class or folder of a project.
bool canCopy(const VornDocCore::ElementPtr& element);
bool canCut(const VornDocCore::ElementPtr& element);
void copy(const VornDocCore::ElementPtr& element);
// Takes the element out as one undo step; false when it cannot be cut.
bool cut(const VornDocCore::ElementPtr& element);
// Where a paste with this element picked would put the clipboard's element: the picked
// element, or the nearest element above it that can hold it; nullptr when there is
// nothing to paste or no place for it.
VornDocCore::ElementPtr pasteTarget(const VornDocCore::ElementPtr& picked);
// Pastes into pasteTarget(picked); answers the element added, or nullptr.
VornDocCore::ElementPtr paste(const VornDocCore::ElementPtr& picked);
// Moves element into target (a paste, a member dropped on a class) as one undo step
// named by action ("Paste", "Move"): it keeps its name unless target holds that name
// already, then a number follows it. The element is then picked in its project; a member
// is shown on its class's page. Answers element, or nullptr when there is no target.
VornDocCore::ElementPtr moveInto(const VornDocCore::ElementPtr& target, const VornDocCore::ElementPtr& element,
                                 const std::string& action);
// Whether an element of this kind may be a child of parent (the rule paste and a drop
// on the element browser share).
bool canHold(const VornDocCore::ElementPtr& parent, const VornDocCore::ElementPtr& child);
// The private type of a member dragged out of the class browser's list; the element
// itself travels as the application's dragged item.
inline constexpr const char* memberDragType = "application/x-vorn-member";

// Empties the clipboard (a closing program, a test).
void clear();

}  // namespace vorn::elementClipboard
