#pragma once

// The one place where generation hands BASIC to the language front-end: method bodies,
// and single values (initial values of properties, value setter arguments, initializers
// of owned objects). Errors found on the way are posted by the front-end itself.

#include <string>

#include "model/model_fwd.h"

namespace VornCodeCore {

using VornDocCore::ElementPtr;

// The Objective-C statements of a method body held by codeHolder (the member's "code"
// child), each ended by ";" and a line feed; empty when there is no statement.
std::string translateMethodBody(const ElementPtr& method, const ElementPtr& codeHolder, const ElementPtr& cls,
                                const ElementPtr& object, const ElementPtr& target);

// The bare Objective-C expression (no ";", no line end) of the value of valueHolder.
std::string translateValue(const ElementPtr& method, const ElementPtr& valueHolder, const ElementPtr& cls,
                           const ElementPtr& object, const ElementPtr& target);

// The same for a BASIC text.
std::string translateValueText(const ElementPtr& method, const std::string& text, const ElementPtr& cls,
                               const ElementPtr& object, const ElementPtr& target);

}  // namespace VornCodeCore
