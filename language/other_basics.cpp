/*
 * Turns calls, constants and String members borrowed from other BASICs into error messages that
 * spell out what to write here. The tables pair each foreign name with a pattern; findReplacement
 * looks the name up, writtenArguments turns the call's arguments back into text, filledIn puts
 * them into the pattern, and refuse posts the result on the unit's line. Two formatting forms have
 * no fixed pattern and are built by functions of their own. The code only reports, except that
 * String before a dot is also rewritten in the tree as NSString. The tables are constant, so no
 * state passes from one call to the next.
 */
#include "language/other_basics.h"

#include <array>
#include <cctype>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "language/framework_headers.h"
#include "language/expression_nodes.h"
#include "language/written_basic.h"
#include "model/document.h"
#include "model/element.h"

namespace VornCodeCore {

namespace {

// A function of other BASICs and what this one writes instead: "$1", "$2" and "$3" stand
// for the arguments given, or for the words after the form where fewer are given; "$0"
// for where the value goes. An instead of several lines is written one line each.
struct Replacement {
    // Kept without a trailing '$': findReplacement strips one from the user's word, so an entry
    // spelt with it would never match.
    std::string_view name;
    // Empty where the answer depends on what the arguments say: the caller then builds the text
    // with formatNumberInstead (the function Format) or formatInstead (String.Format).
    std::string_view instead;
    // Indexed by placeholder, "$1" at 0 up to "$3" at 2. An entry may be a usable default rather
    // than a name: Split(s) gets a quoted comma as its separator.
    std::array<std::string_view, 3> missing;
};

// The patterns carry the shift between index bases: Mid counts characters from 1 and NSMakeRange
// from 0, so Mid(s, 2, 3) becomes s.substringWithRange(NSMakeRange(2 - 1, 3)). A placeholder may
// appear twice, as "$1" does for Right.
constexpr Replacement functions[] = {
    {"UCase", "$1.uppercaseString", {"text"}},
    {"LCase", "$1.lowercaseString", {"text"}},
    {"Len", "$1.length", {"text"}},
    {"Trim", "$1.stringByTrimmingCharactersInSet(NSCharacterSet.whitespaceCharacterSet)", {"text"}},
    {"LTrim", "$1.stringByTrimmingCharactersInSet(NSCharacterSet.whitespaceCharacterSet)", {"text"}},
    {"RTrim", "$1.stringByTrimmingCharactersInSet(NSCharacterSet.whitespaceCharacterSet)", {"text"}},
    {"Left", "$1.substringToIndex($2)", {"text", "n"}},
    {"Right", "$1.substringFromIndex($1.length - $2)", {"text", "n"}},
    {"Mid", "$1.substringWithRange(NSMakeRange($2 - 1, $3))", {"text", "start", "length"}},
    {"InStr", "$1.rangeOfString($2).location", {"text", "part"}},
    {"Replace", "$1.stringByReplacingOccurrencesOfString($2, withString: $3)", {"text", "old", "new"}},
    {"Split", "$1.componentsSeparatedByString($2)", {"text", "\",\""}},
    {"Join", "$1.componentsJoinedByString($2)", {"list", "\",\""}},
    {"StrComp", "$1.compare($2)", {"text", "other"}},
    {"CStr", "NSString.stringWithFormat(\"%d\", $1)", {"n"}},
    {"Str", "NSString.stringWithFormat(\"%d\", $1)", {"n"}},
    {"CInt", "$1.intValue", {"text"}},
    {"CLng", "$1.intValue", {"text"}},
    {"Val", "$1.doubleValue", {"text"}},
    {"CDbl", "$1 * 1.0", {"n"}},
    {"CSng", "$1 * 1.0", {"n"}},
    {"Asc", "$1.characterAtIndex(0)", {"text"}},
    {"Chr", "NSString.stringWithFormat(\"%c\", $1)", {"code"}},
    {"UBound", "$1.count - 1", {"list"}},
    {"IsNothing", "$1 = nil", {"x"}},
    {"IsNull", "$1 = nil", {"x"}},
    {"MsgBox", "NSLog(\"%@\", $1)", {"text"}},
    {"Sqr", "sqrt($1)", {"x"}},
    {"Now", "NSDate.date", {}},
    {"IIf", "If $1 Then\n$0 = $2\nElse\n$0 = $3\nEnd If", {"condition", "a", "b"}},
    {"Format", "", {}},
};

// The constants of other BASICs that stand for line ends and tabs.
constexpr Replacement constants[] = {
    {"vbCrLf", "NSString.stringWithFormat(\"%c%c\", 13, 10)", {}},
    {"vbNewLine", "NSString.stringWithFormat(\"%c%c\", 13, 10)", {}},
    {"vbCr", "NSString.stringWithFormat(\"%c\", 13)", {}},
    {"vbLf", "NSString.stringWithFormat(\"%c\", 10)", {}},
    {"vbTab", "NSString.stringWithFormat(\"%c\", 9)", {}},
};

// The Parse of other BASICs' number types, and the message that reads a text as that
// type.
constexpr std::pair<std::string_view, std::string_view> parsedTypes[] = {
    {"Integer", "intValue"}, {"Int32", "intValue"},       {"Int16", "intValue"},     {"Short", "intValue"},
    {"Long", "longLongValue"}, {"Int64", "longLongValue"}, {"Double", "doubleValue"}, {"Single", "floatValue"},
    {"Decimal", "doubleValue"}, {"Boolean", "boolValue"},
};

// The members of other BASICs' String class, sent to the class itself.
constexpr Replacement stringMembers[] = {
    {"Format", "", {}},
    {"IsNullOrEmpty", "$1 = nil Or $1.length = 0", {"text"}},
    {"Concat", "$1.stringByAppendingString($2)", {"first", "second"}},
    {"Join", "$2.componentsJoinedByString($1)", {"\",\"", "list"}},
    {"Compare", "$1.compare($2)", {"text", "other"}},
    {"Empty", "\"\"", {}},
};

// Searches one table from first up to, not including, last; the answer points into that constant
// table, so it stays valid and nobody frees it. A lone "$" is left as it is.
const Replacement* findReplacement(std::string_view name, const Replacement* first, const Replacement* last)
{
    // "Mid$" and "Left$" are the text-answering spellings of "Mid" and "Left".
    if (name.size() > 1 && name.back() == '$') name.remove_suffix(1);
    // Lengths are compared first, which rules out most entries cheaply and gives sameWord only
    // words of equal length.
    for (const Replacement* entry = first; entry != last; ++entry)
        if (entry->name.size() == name.size() && sameWord(entry->name, name)) return entry;
    return nullptr;
}

// The texts of the arguments unit was given.
std::vector<std::string> writtenArguments(FunctionSymbol& unit)
{
    std::vector<std::string> texts;
    if (!unit.hasParamaters()) return texts;
    for (const Variant& item : unit.paramaters()) texts.push_back(writtenBasic(CompileAble::nodeOf(item)));
    return texts;
}

// Where the value of unit goes, as the user wrote it: the target of its assignment, the
// variable its Dim declares; "value" elsewhere.
std::string placeOfValue(FunctionSymbol& unit)
{
    // Two steps up: the first parent is the value that unit belongs to, the second is what holds
    // that value. A call nested deeper, such as one inside another call's arguments, finds neither
    // an assignment nor a Dim there and gets "value".
    CompileAble* value = unit.parentCompileable();
    CompileAble* holder = value ? value->parentCompileable() : nullptr;
    // Only the right side counts: in "total = IIf(a, b, c)" the place is "total", while a call
    // within the left side is not the value being stored.
    if (auto* statement = exactly<Statement>(holder); statement && statement->sideRight.get() == value)
        return writtenBasic(statement->sideLeft.get());
    if (auto* variable = exactly<Variable>(holder)) return variable->symbol;
    return "value";
}

// Copies the pattern in one pass. Inserted text is not scanned again, so a "$1" inside a user's
// own string stays as written. The place matters only to patterns with "$0", which is why other
// callers may leave it out.
std::string filledIn(const Replacement& replacement, const std::vector<std::string>& arguments,
                     const std::string& place = "value")
{
    std::string text;
    const std::string_view pattern = replacement.instead;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '$' && i + 1 < pattern.size() && pattern[i + 1] == '0') {
            text += place;
            ++i;
        } else if (pattern[i] == '$' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '3') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            // An argument whose text is empty counts as missing: Mid(s) reads
            // s.substringWithRange(NSMakeRange(start - 1, length)).
            text += index < arguments.size() && !arguments[index].empty() ? arguments[index]
                                                                          : std::string(replacement.missing[index]);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// "String.Format("{0} of {1}", a, b)" as a format of NSString: each "{n}" (with its
// format after a colon) becomes "%d", and the arguments follow.
std::string formatInstead(const std::vector<std::string>& arguments)
{
    // The format keeps its quotes, as it is the argument's source text; with no arguments at all
    // the example becomes NSString.stringWithFormat("%d items", n).
    std::string format = arguments.empty() ? "\"{0} items\"" : arguments[0];
    std::string converted;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::size_t close = format[i] == '{' ? format.find('}', i) : std::string::npos;
        // Only a closed brace pair that starts with a digit is a placeholder; "{}", "{name}" and
        // an unclosed "{" are copied unchanged.
        if (close != std::string::npos && close > i + 1 && std::isdigit(static_cast<unsigned char>(format[i + 1]))) {
            converted += "%d";
            // Jumps to the closing brace, which the loop's own step then passes, so a format such
            // as the ":C" in "{0:C}" is dropped.
            i = close;
        } else {
            converted += format[i];
        }
    }
    std::string text = "NSString.stringWithFormat(" + converted;
    if (arguments.size() < 2) text += ", n";
    for (std::size_t i = 1; i < arguments.size(); ++i) text += ", " + arguments[i];
    return text + ")";
}

// "Format(price, "0.00")" as a format of NSString: as many decimals as the pattern
// shows.
std::string formatNumberInstead(const std::vector<std::string>& arguments)
{
    const std::string value = arguments.empty() || arguments[0].empty() ? std::string("n") : arguments[0];
    // Counts the '0' and '#' directly after the first point and stops at anything else, the
    // closing quote included: "0.00" gives 2 and so "%.2f". Without a pattern or a point the count
    // stays 0, giving "%.0f".
    std::size_t decimals = 0;
    if (arguments.size() > 1)
        if (const std::size_t point = arguments[1].find('.'); point != std::string::npos)
            while (point + 1 + decimals < arguments[1].size() && (arguments[1][point + 1 + decimals] == '0' ||
                                                                  arguments[1][point + 1 + decimals] == '#'))
                ++decimals;
    return "NSString.stringWithFormat(\"%." + std::to_string(decimals) + "f\", " + value + ")";
}

void refuse(FunctionSymbol& unit, const Block& frame, const std::string& form, const std::string& instead)
{
    if (!unit.mainDocument) return;
    // Lines are quoted one by one.
    std::string written = "'";
    // Each line break closes one quotation and opens the next, so the five lines of the IIf
    // pattern read 'If a Then', 'x = b', 'Else', 'x = c', 'End If' on lines of their own.
    for (char c : instead) written += c == '\n' ? std::string("', '") : std::string(1, c);
    written += instead.find('\n') == std::string::npos ? "'" : "' on lines of their own";
    unit.mainDocument->postError("semantic check", "error", postedLine(unit.lineNumber),
                                 "Semantic Error: '" + form + "' is not part of the language: write " + written,
                                 frame.mainMethod);
}

// Needs unit.nextCall to be set, which reviewUnresolvedHead checks first. Without an NSString
// entry unit is left untouched.
void readStringAsNSString(FunctionSymbol& unit, LookupMemo& memo, const Block& frame)
{
    ElementPtr nsString = memo.entry(frame.mainClass, "NSString", "class");
    if (!nsString) return;
    // Saved before the symbol is overwritten, so the message quotes the spelling the user typed.
    const std::string written = unit.symbol;
    unit.symbol = "NSString";
    unit.applyMeaning(nsString, false);
    FunctionSymbol& member = *unit.nextCall;
    // A table apart from the functions, since the same name can differ in meaning and argument
    // order: String.Join takes the separator first, so "$2" receives the message there. A member
    // not listed is not refused here, and unit remains NSString.
    const Replacement* replacement = findReplacement(member.symbol, std::begin(stringMembers), std::end(stringMembers));
    if (!replacement) return;
    const std::vector<std::string> arguments = writtenArguments(member);
    refuse(unit, frame, written + "." + member.symbol,
           replacement->instead.empty() ? formatInstead(arguments) : filledIn(*replacement, arguments));
}

}  // namespace

void reviewUnresolvedHead(FunctionSymbol& unit, LookupMemo& memo, const Block& frame)
{
    // A quick way out for most names: the shortest entry of functions and constants has 3 letters
    // ("Len"), the longest 9 ("IsNothing", "vbNewLine"). A longer entry added to either table is
    // never found unless this limit grows with it.
    if (unit.symbol.size() < 3 || unit.symbol.size() > 9) return;
    if (unit.nextCall && unit.type != callWithArguments && sameWord(unit.symbol, "string"))
        return readStringAsNSString(unit, memo, frame);
    if (unit.type != callWithArguments) {
        // A constant stands alone; a name with a member after it or with arguments is something
        // else.
        if (unit.nextCall || unit.hasParamaters()) return;
        if (const Replacement* constant = findReplacement(unit.symbol, std::begin(constants), std::end(constants)))
            refuse(unit, frame, unit.symbol, std::string(constant->instead));
        return;
    }
    const Replacement* replacement = findReplacement(unit.symbol, std::begin(functions), std::end(functions));
    // The table is searched first, so the imported headers are asked only about names that are in
    // it.
    if (!replacement || importedHeaderDeclaresFunction(unit.symbol, unit.mainDocument)) return;
    const std::vector<std::string> arguments = writtenArguments(unit);
    refuse(unit, frame, unit.symbol,
           replacement->instead.empty() ? formatNumberInstead(arguments)
                                        : filledIn(*replacement, arguments, placeOfValue(unit)));
}

bool refuseParseOfAType(FunctionSymbol& link, const FunctionSymbol& type, const Block& frame)
{
    // An expired lastCall means that nothing precedes type, so it heads the chain; with arguments
    // it would be a call and not the name of a type.
    if (!type.lastCall.expired() || type.hasParamaters() || !sameWord(link.symbol, "parse")) return false;
    for (const auto& [name, message] : parsedTypes)
        if (name.size() == type.symbol.size() && sameWord(name, type.symbol)) {
            // The arguments belong to link, the Parse call itself: Integer.Parse(field) is
            // answered with field.intValue.
            const std::vector<std::string> arguments = writtenArguments(link);
            const std::string text = arguments.empty() || arguments[0].empty() ? std::string("text") : arguments[0];
            refuse(link, frame, type.symbol + "." + link.symbol, text + "." + std::string(message));
            return true;
        }
    return false;
}

bool refuseOtherLetterCase(FunctionSymbol& link, const FunctionSymbol& receiver, const VornDocCore::ElementPtr& member,
                           const Block& frame)
{
    if (!link.mainDocument || !member) return false;
    const std::string name = member->name();
    // Goes on only when the two names have the same letters and differ in case alone, such as
    // "Count" and "count".
    if (name == link.symbol || name.size() != link.symbol.size() || !sameWord(name, link.symbol)) return false;
    // The receiver is quoted only when it is a plain name and link ends the chain: items.Count is
    // shown whole, a link of a longer chain by its own name. The last test reads through
    // receiver.nextCall, so link must already be attached to its receiver.
    const bool named = receiver.lastCall.expired() && !receiver.hasParamaters() && !receiver.nextCall->nextCall;
    const std::string before = named ? receiver.symbol + "." : std::string();
    const std::string className = receiver.representedResolved ? receiver.representedResolved->name() : std::string();
    link.mainDocument->postError("semantic check", "error", postedLine(link.lineNumber),
                                 "Semantic Error: '" + before + link.symbol + "' names no message of '" + className +
                                     "': a message is written in its own letter case: write '" + before + name + "'",
                                 frame.mainMethod);
    return true;
}

}  // namespace VornCodeCore
