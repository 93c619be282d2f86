#pragma once

// Identifiers of new project elements: random (version 4) UUIDs in their text form
// with "_" between the groups, so an id can also serve as a name in other texts.

#include <string>

namespace UUID_V4 {

// A new identifier of 36 characters: 8, 4, 4, 4 and 12 lower-case hexadecimal
// digits joined by "_"; different on every call.
std::string getNewUUIDString_V4();

}  // namespace UUID_V4
