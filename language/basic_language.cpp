/*
 * Answers questions about names for the rest of the language layer: which words end an operand,
 * which type names are built in, what a type is called in Objective-C, what kind of result a
 * framework selector gives, and which names Objective-C or its root object already claims. Type
 * questions about a class go through a lookup from a context class, the others through constant
 * tables. The selector tables are hashed on first use, and the end-word table is built by start-up
 * or by the first query. The spelling distance at the end serves the parser's search for mistyped
 * keywords.
 */
#include "language/basic_language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "language/lookup_memo.h"
#include "model/element.h"

namespace BasicLanguage {

// Null until createLanguageAttributes has run; endOfFieldWordFor fills it when it finds it null.
vorn::DictionaryPtr endOfFieldWord;

namespace {

// Entries must be two to eight bytes long and begin with a letter that isIntrinsicType lets
// through, or that function turns them away before comparing.
constexpr std::array<std::string_view, 12> numberTypes = {
    "NSNumber", "integer", "double", "single", "int16", "int32", "int8", "byte", "char", "currency", "float", "unsigned",
};

// Intrinsic but not numbers: isIntrinsicType accepts these while isNumberType does not. The bounds
// on length and first letter hold for this list too.
constexpr std::array<std::string_view, 7> furtherIntrinsicTypes = {
    "boolean", "id", "Class", "SEL", "BOOL", "IMP", "IBAction",
};

template <class List>
bool listHolds(const List& list, std::string_view name)
{
    // Every name of a body is tested: most differ from each entry in length already.
    for (std::string_view entry : list)
        if (entry.size() == name.size() && VornCodeCore::sameWord(entry, name)) return true;
    return false;
}

// Finds the class a type name stands for as seen from contextClass. Null when there is no context,
// the name is empty, or the name leads to something other than a class, so callers can fall back
// on the intrinsic types.
VornDocCore::ElementPtr classNamed(const std::string& typeName, const VornDocCore::ElementPtr& contextClass)
{
    if (!contextClass || typeName.empty()) return nullptr;
    // A generation names the same few types in every method head.
    VornCodeCore::LookupMemo* memo = contextClass->mainDocument() ? VornCodeCore::LookupMemo::shared() : nullptr;
    // The shared memo serves only a context that belongs to a main document; without one the path
    // is resolved afresh on each call.
    VornDocCore::ElementPtr found =
        memo ? memo->classPath(contextClass, typeName) : contextClass->resolveMemberPath(typeName, 1, "class");
    // The kind is checked on the result as well, so an element of another kind is never handed out
    // as a class.
    if (found && VornCodeCore::sameWord(found->type(), "class")) return found;
    return nullptr;
}

}  // namespace

// Maps each word that ends an operand to the construct it belongs to: "then" to an If, "step" to a
// For. The keys are the same eleven words that isStopWord in the parser compares by length, so a
// word added to one belongs in the other.
void createLanguageAttributes()
{
    auto table = std::make_shared<vorn::Dictionary>();
    table->setValue("then", "if");
    table->setValue("while", "for");
    table->setValue("downto", "for");
    table->setValue("to", "for");
    table->setValue("using", "for");
    table->setValue("with", "for");
    table->setValue("step", "for");
    table->setValue("and", "booleanExpression");
    table->setValue("or", "bool");
    table->setValue("not", "bool");
    table->setValue("isa", "valueExpression");
    // The table is published only once it is full, and a second call replaces it as a whole.
    endOfFieldWord = std::move(table);
}

// Gives the construct that word belongs to, or an empty text when word ends no operand. The
// six-byte bound comes from "downto", the longest key; a longer key added to the table would never
// be found unless the bound grows with it.
std::string endOfFieldWordFor(std::string_view word)
{
    // No keyword is longer than six bytes; longer words need no lookup.
    if (word.empty() || word.size() > 6) return {};
    // Lets the query work even when start-up has not built the table.
    if (!endOfFieldWord) createLanguageAttributes();
    const vorn::Variant* found = endOfFieldWord->find(vorn::Variant(word));
    return found ? found->toString() : std::string();
}

bool isNumberType(std::string_view typeName) { return listHolds(numberTypes, typeName); }

// True for a name in either type list, in any letter case. "Int16" passes the length and letter
// tests and is then compared only with the five-byte types: int16, int32, float and Class.
bool isIntrinsicType(std::string_view typeName)
{
    // Every name of a body is asked: the lengths and first letters of the types above
    // turn most names away before any comparison.
    if (typeName.size() < 2 || typeName.size() > 8) return false;
    // These are the first letters of the types in both lists, in lower case. A type starting with
    // another letter needs its letter added here.
    switch (vorn::foldAscii(typeName.front())) {
    case 'b': case 'c': case 'd': case 'f': case 'i': case 'n': case 's': case 'u': break;
    default: return false;
    }
    // The types of both lists grouped by length: a name is compared only with the
    // types as long as it.
    static const auto byLength = [] {
        // Indexed by length, 0 to 8. A type longer than eight bytes would write past the array, so
        // the size here and the bound at the top must grow together.
        std::array<std::vector<std::string_view>, 9> groups;
        for (std::string_view type : numberTypes) groups[type.size()].push_back(type);
        for (std::string_view type : furtherIntrinsicTypes) groups[type.size()].push_back(type);
        return groups;
    }();
    for (std::string_view type : byLength[typeName.size()])
        if (VornCodeCore::sameWord(type, typeName)) return true;
    return false;
}

// Turns a built-in type name into its C or Objective-C spelling. A name the table does not hold
// comes back unchanged, so framework types such as NSRect pass through. No pointer star is added:
// "String" gives "NSString".
std::string convertIntrinsicDataTypeToObjectiveC(std::string_view typeName)
{
    // No type at all means a method without a result.
    if (typeName.empty()) return "void";
    // The number types in any letter case, as users write them, become the C type
    // that holds them; a Currency is kept as a double.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> cTypes = {{
        {"Boolean", "BOOL"},
        {"integer", "int"},
        {"String", "NSString"},
        {"double", "double"},
        {"single", "float"},
        {"float", "float"},
        {"int16", "short"},
        {"int32", "int"},
        {"int8", "signed char"},
        {"byte", "unsigned char"},
        {"char", "char"},
        {"currency", "double"},
        {"unsigned", "unsigned"},
    }};
    for (const auto& [basic, c] : cTypes)
        if (basic.size() == typeName.size() && VornCodeCore::sameWord(basic, typeName)) return std::string(c);
    return std::string(typeName);
}

// Sorts a type by its C spelling, so BASIC and C names take the same path: "Byte" becomes
// "unsigned char" and is whole, "Currency" becomes "double" and is a fraction. Boolean, NSNumber
// and an empty name are other, although isNumberType accepts NSNumber.
NumberKind numberKindOf(std::string_view typeName)
{
    const std::string c = convertIntrinsicDataTypeToObjectiveC(typeName);
    for (std::string_view whole : {"int", "short", "long", "char", "signed char", "unsigned char", "unsigned",
                                   "NSInteger", "NSUInteger"})
        if (VornCodeCore::sameWord(c, whole)) return NumberKind::whole;
    for (std::string_view fraction : {"double", "float", "CGFloat"})
        if (VornCodeCore::sameWord(c, fraction)) return NumberKind::fraction;
    return NumberKind::other;
}

// Classes of the document come before the intrinsic types, so a class that shares a built-in
// type's name wins.
std::string convertDataTypeToObjectiveC(const std::string& typeName, const VornDocCore::ElementPtr& contextClass,
                                        const VornDocCore::ElementPtr& /*target*/)
{
    // The name recorded as "objCname" is preferred; the class's own name stands in when none is
    // recorded.
    if (VornDocCore::ElementPtr found = classNamed(typeName, contextClass))
        return found->temporaryAtts()->lookup("objCname", found->name()).toString();
    return convertIntrinsicDataTypeToObjectiveC(typeName);
}

// Tells whether a variable of this type holds a reference: an array, a class found from
// contextClass, or a String in any letter case. Other names, "id" and the number types among them,
// answer false unless a class of that name is found.
bool variableIsRef(const std::string& typeName, const VornDocCore::ElementPtr& contextClass,
                   const VornDocCore::ElementPtr& /*target*/)
{
    // Tested first, so "Integer[]" is a reference whatever its element type is, and no class
    // lookup is spent on it.
    if (typeName.size() >= 2 && typeName.compare(typeName.size() - 2, 2, "[]") == 0) return true;
    if (classNamed(typeName, contextClass)) return true;
    return VornCodeCore::sameWord(typeName, "String");
}

namespace {

// The selector tables below are asked about every message of a body: each is read once
// into a hash table by whole selector, and into a set of first parts (a selector's name
// up to its first ':'), which answers whether any selector of the table starts with a name.
template <class Result, std::size_t N>
struct SelectorTable {
    // The keys are views into the entries' text, not copies, so that text must outlive the table;
    // the string literals used here do.
    explicit SelectorTable(const std::array<std::pair<std::string_view, Result>, N>& entries)
    {
        for (const auto& [selector, result] : entries) {
            // The first entry for a selector is kept; a later duplicate changes nothing.
            bySelector.emplace(selector, result);
            // "rangeOfString:options:" adds "rangeOfString". A selector without a colon goes in
            // whole, because a failed find makes substr take everything.
            firstParts.insert(selector.substr(0, selector.find(':')));
        }
    }
    std::unordered_map<std::string_view, Result> bySelector;
    std::unordered_set<std::string_view> firstParts;
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> structureResults = {{
    {"NSMakeRange", "NSRange"},
    {"NSMakePoint", "NSPoint"},
    {"NSMakeSize", "NSSize"},
    {"NSMakeRect", "NSRect"},
    {"rangeOfString:", "NSRange"},
    {"rangeOfString:options:", "NSRange"},
    {"frame", "NSRect"},
    {"bounds", "NSRect"},
    {"visibleRect", "NSRect"},
    {"contentRectForFrameRect:", "NSRect"},
    {"frameRectForContentRect:", "NSRect"},
    {"size", "NSSize"},
}};

// Built on the first call and kept until the program ends.
const SelectorTable<std::string_view, structureResults.size()>& structureTable()
{
    static const SelectorTable<std::string_view, structureResults.size()> table(structureResults);
    return table;
}

}  // namespace

// Needs the whole selector with its colons: "rangeOfString:" gives "NSRange", "rangeOfString"
// gives an empty text, as does any selector not listed.
std::string frameworkStructureResult(std::string_view selector)
{
    const auto& table = structureTable().bySelector;
    const auto found = table.find(selector);
    return found != table.end() ? std::string(found->second) : std::string();
}

// A quick test on the first part alone, before the whole selector is known. True means only that
// some listed selector starts this way; frameworkStructureResult decides.
bool mayAnswerStructure(std::string_view name) { return structureTable().firstParts.count(name) > 0; }

namespace {

// Framework selectors whose result a comparison or a sum must know. Texts: the
// NSString methods that make a text, and the common methods of other classes that
// answer one. Unsigned numbers: counts, lengths and indexes.
constexpr std::array<std::pair<std::string_view, FrameworkResult>, 50> knownResults = {{
    {"uppercaseString", FrameworkResult::text},
    {"lowercaseString", FrameworkResult::text},
    {"capitalizedString", FrameworkResult::text},
    {"substringToIndex:", FrameworkResult::text},
    {"substringFromIndex:", FrameworkResult::text},
    {"substringWithRange:", FrameworkResult::text},
    {"stringByAppendingString:", FrameworkResult::text},
    {"stringByAppendingFormat:", FrameworkResult::text},
    {"stringByReplacingOccurrencesOfString:withString:", FrameworkResult::text},
    {"stringByTrimmingCharactersInSet:", FrameworkResult::text},
    {"stringByPaddingToLength:withString:startingAtIndex:", FrameworkResult::text},
    {"stringByAppendingPathComponent:", FrameworkResult::text},
    {"stringByAppendingPathExtension:", FrameworkResult::text},
    {"stringByDeletingLastPathComponent", FrameworkResult::text},
    {"stringByDeletingPathExtension", FrameworkResult::text},
    {"stringByStandardizingPath", FrameworkResult::text},
    {"stringByExpandingTildeInPath", FrameworkResult::text},
    {"lastPathComponent", FrameworkResult::text},
    {"pathExtension", FrameworkResult::text},
    {"stringWithFormat:", FrameworkResult::text},
    {"stringWithString:", FrameworkResult::text},
    {"stringWithCapacity:", FrameworkResult::text},
    {"string", FrameworkResult::text},
    {"description", FrameworkResult::text},
    {"stringValue", FrameworkResult::text},
    {"componentsJoinedByString:", FrameworkResult::text},
    {"commonPrefixWithString:options:", FrameworkResult::text},
    {"localizedDescription", FrameworkResult::text},
    {"className", FrameworkResult::text},
    {"title", FrameworkResult::text},
    {"resourcePath", FrameworkResult::text},
    {"bundlePath", FrameworkResult::text},
    {"bundleIdentifier", FrameworkResult::text},
    {"pathForResource:ofType:", FrameworkResult::text},
    {"stringFromDate:", FrameworkResult::text},
    {"stringFromNumber:", FrameworkResult::text},
    {"count", FrameworkResult::unsignedNumber},
    {"length", FrameworkResult::unsignedNumber},
    {"hash", FrameworkResult::unsignedNumber},
    {"indexOfObject:", FrameworkResult::unsignedNumber},
    {"indexOfObjectIdenticalTo:", FrameworkResult::unsignedNumber},
    {"firstIndex", FrameworkResult::unsignedNumber},
    {"lastIndex", FrameworkResult::unsignedNumber},
    {"retainCount", FrameworkResult::unsignedNumber},
    {"unsignedIntValue", FrameworkResult::unsignedNumber},
    {"unsignedIntegerValue", FrameworkResult::unsignedNumber},
    {"unsignedLongValue", FrameworkResult::unsignedNumber},
    {"lengthOfBytesUsingEncoding:", FrameworkResult::unsignedNumber},
    {"styleMask", FrameworkResult::unsignedNumber},
    {"modifierFlags", FrameworkResult::unsignedNumber},
}};

const SelectorTable<FrameworkResult, knownResults.size()>& knownResultTable()
{
    static const SelectorTable<FrameworkResult, knownResults.size()> table(knownResults);
    return table;
}

}  // namespace

// Looks up the whole selector, colons included: "length" is an unsigned number,
// "substringToIndex:" a text. One not listed is other, which says nothing about its real result.
FrameworkResult frameworkResult(std::string_view selector)
{
    const auto& table = knownResultTable().bySelector;
    const auto found = table.find(selector);
    return found != table.end() ? found->second : FrameworkResult::other;
}

bool mayAnswerTextOrUnsigned(std::string_view name)
{
    // The shortest first part in the table is "hash" with four bytes, so shorter names are turned
    // away without hashing. A shorter selector added to the table needs a lower bound.
    return name.size() >= 4 && knownResultTable().firstParts.count(name) > 0;
}

// Letter case counts, as it does in C: "int" is claimed, "Int" is free.
bool isReservedInObjectiveC(std::string_view name)
{
    static const std::unordered_set<std::string_view> claimed = {
        // C, with the words GNU C adds
        "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
        "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
        "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "asm",
        "typeof", "_Bool", "_Complex", "_Imaginary", "_Alignas", "_Alignof", "_Atomic", "_Generic", "_Noreturn",
        "_Static_assert", "_Thread_local",
        // Objective-C and its runtime
        "id", "self", "super", "nil", "Nil", "YES", "NO", "BOOL", "SEL", "Class", "IMP", "Protocol", "in", "out",
        "inout", "bycopy", "byref", "oneway", "_cmd", "isa", "instancetype",
        // macros of the C library, the compiler and the frameworks' headers
        "NULL", "TRUE", "FALSE", "true", "false", "bool", "errno", "stdin", "stdout", "stderr", "EOF", "NAN",
        "INFINITY", "linux", "unix"};
    return claimed.count(name) > 0;
}

// Gives a name that can be declared in Objective-C by adding an underscore to a reserved one.
std::string objectiveCSpelling(std::string_view name)
{
    // Trailing underscores are ignored in the test so that two names never become one: "int" turns
    // into "int_", and a user's own "int_" turns into "int__". "size_" stays as it is, since
    // "size" is not reserved.
    std::string_view stem = name;
    while (!stem.empty() && stem.back() == '_') stem.remove_suffix(1);
    std::string spelt(name);
    if (isReservedInObjectiveC(stem)) spelt += '_';
    return spelt;
}

// Tells whether the root object already has a method whose selector starts with this name. Names
// are first parts without colons, compared with letter case.
bool rootObjectAnswers(std::string_view name)
{
    // The size must equal the number of entries: a larger one would leave empty entries at the
    // end, and an empty name would then match.
    static constexpr std::array<std::string_view, 112> names = {
        // NSObject and its protocol
        "alloc", "allocWithZone", "autorelease", "awakeAfterUsingCoder", "class", "classForArchiver", "classForCoder",
        "className", "conformsToProtocol", "copy", "copyWithZone", "dealloc", "description", "debugDescription",
        "doesNotRecognizeSelector", "finalize", "forwardInvocation", "forwardingTargetForSelector", "hash", "init",
        "initialize", "instanceMethodForSelector", "instanceMethodSignatureForSelector", "instancesRespondToSelector",
        "isEqual", "isKindOfClass", "isMemberOfClass", "isProxy", "isSubclassOfClass", "load", "methodForSelector",
        "methodSignatureForSelector", "mutableCopy", "mutableCopyWithZone", "new", "performSelector",
        "poseAsClass", "release", "replacementObjectForArchiver", "replacementObjectForCoder",
        "resolveClassMethod", "resolveInstanceMethod", "respondsToSelector", "retain", "retainCount", "self",
        "superclass", "version", "setVersion", "zone", "autoContentAccessingProxy", "error",
        // timed and threaded performers
        "cancelPreviousPerformRequestsWithTarget", "performSelectorInBackground", "performSelectorOnMainThread",
        // key-value coding and observing
        "accessInstanceVariablesDirectly", "dictionaryWithValuesForKeys", "mutableArrayValueForKey",
        "mutableArrayValueForKeyPath", "mutableSetValueForKey", "mutableSetValueForKeyPath", "setNilValueForKey",
        "setValue", "setValuesForKeysWithDictionary", "validateValue", "valueForKey", "valueForKeyPath",
        "valueForUndefinedKey", "storedValueForKey", "takeStoredValue", "takeValue", "takeValuesFromDictionary",
        "takeStoredValuesFromDictionary", "handleQueryWithUnboundKey", "handleTakeValue", "unableToSetNilForKey",
        "useStoredAccessor", "valuesForKeys", "addObserver", "removeObserver", "observeValueForKeyPath",
        "willChangeValueForKey", "didChangeValueForKey", "willChange", "didChange",
        "automaticallyNotifiesObserversForKey", "keyPathsForValuesAffectingValueForKey", "observationInfo",
        "setObservationInfo", "setKeys",
        // comparisons
        "isEqualTo", "isNotEqualTo", "isLessThan", "isLessThanOrEqualTo", "isGreaterThan", "isGreaterThanOrEqualTo",
        "isLike", "isCaseInsensitiveLike", "doesContain",
        // archiving, class descriptions, nib loading, bindings
        "classForKeyedArchiver", "replacementObjectForKeyedArchiver", "classForKeyedUnarchiver", "classForPortCoder",
        "replacementObjectForPortCoder", "classDescription", "attributeKeys", "toOneRelationshipKeys",
        "toManyRelationshipKeys", "inverseForRelationshipKey", "awakeFromNib", "bind", "unbind",
    };
    for (std::string_view entry : names)
        if (entry == name) return true;
    return false;
}

// Tells from its ending whether a selector part takes a variable list of arguments, as
// "stringWithFormat" and "arrayWithObjects" do. The part comes without its colon, and letter case
// counts. "ObjectsAndKeys" needs its own entry because it does not end in "Objects".
bool partTakesList(std::string_view part)
{
    for (std::string_view ending : {"Format", "Objects", "ObjectsAndKeys"})
        if (part.size() >= ending.size() && part.substr(part.size() - ending.size()) == ending) return true;
    return false;
}

// Counts the insertions, deletions, changes and swaps of neighbouring letters that turn a into b,
// ignoring letter case. Anything above limit comes back as limit + 1, so callers test for distance
// <= limit. "Whiel" and "While" are 1 apart: one swap.
std::size_t spellingDistance(std::string_view a, std::string_view b, std::size_t limit)
{
    const std::size_t longer = std::max(a.size(), b.size());
    // Each byte of difference in length costs at least one insertion or deletion, so the table can
    // be skipped: with limit 1, "to" and "then" differ by two and give 2 at once.
    if (longer - std::min(a.size(), b.size()) > limit) return limit + 1;
    auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    // Three rows of the table of distances between the beginnings of both words; the
    // words compared are names, seldom long.
    constexpr std::size_t longest = 40;
    // The rows are indexed by b, so only b must fit them. A longer b counts as too far, even when
    // both words are equal.
    if (b.size() > longest) return limit + 1;
    std::array<std::size_t, longest + 1> before{}, previous{}, current{};
    // Row 0: reaching the first j letters of b from nothing takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = previous[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1);
            // The cheapest of dropping a letter of a, adding a letter of b, and keeping or
            // changing the letter.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, changed});
            // The last two letters are the same pair swapped, so the count continues from two rows
            // and two columns back. For "Whiel" and "While" at i = j = 5 that is before[3] = 0
            // plus 1. The guards on i and j keep the first row and column from reading what does
            // not exist yet.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Rotates the rows: before takes row i - 1, previous takes row i, and current gets the
        // oldest row to overwrite. The order of the two swaps matters.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // The finished row is in previous after the last rotation; with an empty a it is still row 0,
    // which gives the length of b.
    return std::min(previous[b.size()], limit + 1);
}

}  // namespace BasicLanguage
