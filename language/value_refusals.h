#pragma once

// Wrong uses of values that the compiler would refuse only in C's words, refused on their
// line in the language's: a message sent to a number, and a declared type that is a
// slip for a class of the project.

#include "language/function_symbol.h"

namespace VornCodeCore {

// Posts an error and answers true when previous (the link before unit) is a local, a
// parameter, a property or a result of a number type: numbers take no messages.
bool refuseMessageToNumber(FunctionSymbol& unit, const FunctionSymbol& previous, const Block& frame);

// The declared type unit names nothing: when it is one slip away from a class of the
// project ("Custmer" for "Customer"), posts an error naming the class to write.
void refuseMisspeltClass(FunctionSymbol& unit, const Block& frame, LookupMemo& memo);

}  // namespace VornCodeCore
