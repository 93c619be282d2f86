#pragma once

// The names other BASICs give their built-in functions and their String class, which
// this dialect has not: found where the head of a chain names nothing of the project, a
// call of such a function is refused on its line with what to write instead, and String
// before a dot is the class NSString.

#include "language/function_symbol.h"

namespace VornCodeCore {

// Reviews unit, the head of a chain whose name resolved to nothing: a call of another
// BASIC's function is refused, naming the message or function to use, unless a header of
// a framework the project imports declares a function of that name; "String" before a
// dot becomes NSString, and a member only other BASICs' String has is refused, naming
// NSString's.
void reviewUnresolvedHead(FunctionSymbol& unit, LookupMemo& memo, const Block& frame);

// Refuses link, sent to the type named at the head of its chain, when it is another
// BASIC's "Integer.Parse(text)" (or of another number type), naming the message that
// reads the text; false when it is not.
bool refuseParseOfAType(FunctionSymbol& link, const FunctionSymbol& type, const Block& frame);

// Refuses link when the member it found by its name, letter case ignored, is spelt in
// another case ("items.Count" for count): a message is sent by its exact selector.
// False when the spellings agree.
bool refuseOtherLetterCase(FunctionSymbol& link, const FunctionSymbol& receiver, const VornDocCore::ElementPtr& member,
                           const Block& frame);

}  // namespace VornCodeCore
