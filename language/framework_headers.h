#pragma once

// What the headers of the frameworks a project's target imports declare, read where the
// shipped descriptions say nothing: C functions (and macros called like them), and the
// argument types of framework methods. The headers of a folder are read once while
// Vorn runs.

#include <string>

#include "model/model_fwd.h"

namespace VornCodeCore {

// Whether a header of a framework the project's target imports declares name as a
// function, or as a macro called like one.
bool importedHeaderDeclaresFunction(const std::string& name, const VornDocCore::DocumentPtr& project);

// The type a header of an imported framework declares for argument index (from 0) of
// the method whose selector is selector ("writeToFile:atomically:encoding:error:"), as
// written between its parentheses ("NSError **"); "" when no header declares it.
std::string importedHeaderArgumentType(const std::string& selector, std::size_t index,
                                       const VornDocCore::DocumentPtr& project);

}  // namespace VornCodeCore
