#pragma once

// Whether an element takes part in a build target. Elements and targets carry
// platform and architecture lists; besides names the lists may hold "all",
// "none", "Project Default" (use the project root's list; an empty list means the
// same) and "Same As Parent" (use the parent's list). Deferring goes one level
// only. The platform operations of elements (platformHas and its companions,
// element.h) use their own vocabulary: "All", "Project", "Parent", "Module".

#include "model/model_fwd.h"

namespace VornCodeCore {

// checkClass makes a class subject to the target's disabledClasses; a project is
// always subject to it.
bool acceptedByTarget(const VornDocCore::ElementPtr& element, const VornDocCore::ElementPtr& target, bool checkClass);
// A framework's root is accepted when the acceptance rule accepts it and the
// target includes the framework's "frameworkPath".
bool frameworkIsAcceptedByTarget(const VornDocCore::ElementPtr& frameworkRoot, const VornDocCore::ElementPtr& target);

}  // namespace VornCodeCore
