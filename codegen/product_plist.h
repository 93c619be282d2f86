#pragma once

// The property list that describes a built product (executable, identifier, icon, package
// type, version, main nib, principal class and, for iOS, the device families), as the
// runtime reads it from the product's resources.

#include <string>
#include <string_view>

#include "model/model_fwd.h"

namespace VornCodeCore {

// The whole property list of the target's product: XML, one entry per line, every line
// ending in a carriage return. Values are the target's attributes as text, escaped for XML.
std::string Infoplist(const VornDocCore::ElementPtr& target);

// A text made safe as XML character data: "&", "<" and ">" become entities, a carriage
// return becomes "&#13;" (so the value stays on its line and survives parsing), and
// control characters XML cannot carry are left out.
std::string plistEscaped(std::string_view value);

}  // namespace VornCodeCore
