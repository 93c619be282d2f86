#pragma once

// The fixed vocabulary of Vorn's BASIC dialect: which type names are numbers or
// intrinsic (non-object) types, how a BASIC type becomes an Objective-C type and
// whether it is held through a pointer, and the words that close a field of an
// enclosing construct (If conditions, For heads).

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/dictionary.h"
#include "model/model_fwd.h"

namespace BasicLanguage {

// Keyword -> name of the construct whose field the keyword closes ("then" -> "if").
// Nil until createLanguageAttributes runs; read-only afterwards.
extern vorn::DictionaryPtr endOfFieldWord;

// Builds endOfFieldWord afresh with its eleven entries.
void createLanguageAttributes();

// The construct a word closes, or "" when the word closes none. Builds the table
// first when start-up has not done so yet, so a parser never runs without it.
std::string endOfFieldWordFor(std::string_view word);

// All comparisons of type names ignore letter case.
bool isNumberType(std::string_view typeName);
bool isIntrinsicType(std::string_view typeName);
// "" -> "void", Boolean -> BOOL, integer -> int, String -> NSString; any other name
// is answered as written.
std::string convertIntrinsicDataTypeToObjectiveC(std::string_view typeName);
// What a declared type holds as the C type it is written as: whole numbers ("Integer",
// "Byte", "NSInteger"), numbers with a fraction ("Double", "Currency", "CGFloat"), or
// something else.
enum class NumberKind { other, whole, fraction };
NumberKind numberKindOf(std::string_view typeName);

// The Objective-C type (without pointer star) of a declared type: a class that the
// context class can reach is written by its generated Objective-C name; anything
// else goes through the intrinsic mapping. The target is not consulted.
std::string convertDataTypeToObjectiveC(const std::string& typeName, const VornDocCore::ElementPtr& contextClass,
                                        const VornDocCore::ElementPtr& target);
// Whether a value of the type is written with a pointer star: arrays ("[]"),
// classes and String.
bool variableIsRef(const std::string& typeName, const VornDocCore::ElementPtr& contextClass,
                   const VornDocCore::ElementPtr& target);
// The structure a framework method answers, by its selector ("rangeOfString:" answers
// "NSRange"), or a framework function by its name ("NSMakeRect"); empty for one
// answering an object, a number or nothing. The
// framework descriptions give no result types, and a field can only be read from a
// result known to be a structure.
std::string frameworkStructureResult(std::string_view selector);
// Whether a selector whose first part is name may answer a structure.
bool mayAnswerStructure(std::string_view name);

// What a framework method answers where the BASIC must know it and the descriptions do
// not say: a text ("uppercaseString", "substringToIndex:"), which comparisons take by
// what it says, or an unsigned number ("count", "length"), which arithmetic and
// comparisons take as a signed Integer. By the whole selector; the first part alone
// answers whether any selector starting with it may (the cheap test a name gets first).
enum class FrameworkResult : std::uint8_t { other, text, unsignedNumber };
FrameworkResult frameworkResult(std::string_view selector);
bool mayAnswerTextOrUnsigned(std::string_view name);

// Whether every object answers a message whose first part is name: the methods of the
// root class NSObject and of the categories the frameworks add to it and implement
// (key-value coding, timed and threaded performers, comparisons, archiving). The
// framework descriptions list only a few of them. Letter case counts, as in a selector.
bool rootObjectAnswers(std::string_view name);
// Whether a part of a framework selector takes a list of values after it, as the
// frameworks name such parts ("stringWithFormat:", "arrayWithObjects:").
bool partTakesList(std::string_view part);

// Whether C, Objective-C or the headers every product imports claim name for
// themselves, so that the generated source cannot hold it as a name of the user's: a
// keyword ("int", "in", "out"), a type or value of the runtime ("id", "BOOL", "self",
// "YES", "nil") or a macro ("NULL", "errno"). Letter case counts, as in C.
bool isReservedInObjectiveC(std::string_view name);
// A name the user gave a local, a parameter or a property, as the generated source
// writes it: as it stands, unless it is a claimed word, or one followed by "_"s; such a
// name gets one "_" more ("in" is written "in_", "in_" "in__"), so no two names meet.
// A property's accessors are named after that spelling ("in_", "setIn_:").
std::string objectiveCSpelling(std::string_view name);

// How many letters must be typed, left out, changed or swapped with the next to make
// one word the other (letter case ignored); more than limit is answered as limit + 1.
std::size_t spellingDistance(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace BasicLanguage
