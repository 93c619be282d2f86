#pragma once

// Merging one of Vorn's case-insensitive dictionaries into another.

#include "foundation/dictionary.h"

namespace DictionaryExtends {

// Sets every key of source in target to source's value, in source's order; a
// key target already holds (ignoring letter case) gets the new value and keeps
// its place. source is not changed; target and source may be the same.
void addValuesFrom(vorn::Dictionary& target, const vorn::Dictionary& source);

}  // namespace DictionaryExtends
