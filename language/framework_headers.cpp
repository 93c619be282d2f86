/*
 * Answers what the headers of imported frameworks declare by searching their text rather than
 * parsing it. The frameworks accepted by the project's target lead to header folders, each read
 * once into a cache that is then left unchanged. Argument types are found through an index of
 * words; functions, whole method declarations and typedefs by scanning the text. The index, the
 * returned pointers and the memo keys made of text addresses rely on the cached texts staying
 * where they are. Types are finally reduced to keys that compare as plain strings.
 */
#include "language/framework_headers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/name_lookup.h"
#include "model/target_acceptance.h"

namespace VornCodeCore {

namespace {

using vorn::Variant;

// The cast matters for bytes above 127: where char is signed they are negative, and isalnum is
// undefined for negative values other than EOF.
bool isNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text declares name as a C function, or as a macro called like one: the
// name stands alone, with "(" after it.
bool declaresFunction(std::string_view text, std::string_view name)
{
    // Each hit is tried, since the name may first turn up inside a longer one: for "NSLog", the
    // text "NSLogv(" is passed over because "v" follows, and a later "NSLog (" is accepted. Only
    // blanks and tabs may stand before the "(", not a line break.
    for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        if (at > 0 && isNameByte(text[at - 1])) continue;
        std::size_t after = at + name.size();
        if (after < text.size() && isNameByte(text[after])) continue;
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
        if (after < text.size() && text[after] == '(') return true;
    }
    return false;
}

// The headers of a folder: their text, and where each word of a method's declaration
// line (one that begins with "-" or "+") stands in it, so that a selector's declaration
// is found without reading the whole text again.
struct FolderHeaders {
    std::string text;
    // Offsets into text, in rising order. The keys are views into text, so text must be complete
    // before it is indexed and must neither change nor move afterwards.
    std::unordered_map<std::string_view, std::vector<std::size_t>> methodLineWords;
};

// Records each word of a line that starts with a sign, types and argument names included: "-
// (void) add: (id)item;" gives void, add, id and item. A lookup therefore yields candidates only,
// which argumentTypeIn checks. Continuation lines are not indexed, so the first part of a selector
// has to stand on the line with the sign.
void indexMethodLineWords(FolderHeaders& headers)
{
    const std::string_view text = headers.text;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break ends with the text; start then becomes one more than
        // the size and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::size_t at = start;
        while (at < end && (text[at] == ' ' || text[at] == '\t')) ++at;
        if (at < end && (text[at] == '-' || text[at] == '+')) {
            while (at < end) {
                if (!isNameByte(text[at])) {
                    ++at;
                    continue;
                }
                const std::size_t word = at;
                while (at < end && isNameByte(text[at])) ++at;
                headers.methodLineWords[text.substr(word, at - word)].push_back(word);
            }
        }
        start = end + 1;
    }
}

// The headers of a folder, read and indexed once per folder while Vorn runs.
const FolderHeaders& headersIn(const std::filesystem::path& folder)
{
    static std::mutex guard;
    static std::map<std::filesystem::path, FolderHeaders> read;
    // Held through reading and indexing, so a second thread asking for the same folder waits
    // instead of seeing a half-filled entry.
    const std::lock_guard<std::mutex> lock(guard);
    // The entry is made before the folder is read. A folder that cannot be opened leaves it empty,
    // and later calls get that empty entry without trying again. Nodes of a std::map do not move
    // when others are added, which keeps returned references and the index's views valid.
    auto [entry, added] = read.try_emplace(folder);
    if (!added) return entry->second;
    std::error_code failure;
    std::string& text = entry->second.text;
    for (const auto& file : std::filesystem::directory_iterator(folder, failure)) {
        if (file.path().extension() != ".h" || !file.is_regular_file(failure)) continue;
        std::ifstream in(file.path(), std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Keeps the last line of one file apart from the first line of the next, where a sign or a
        // "#" at the start of the line counts.
        text += '\n';
    }
    // Has to come after the last append: growing the text may reallocate it, which would leave the
    // index's views dangling.
    indexMethodLineWords(entry->second);
    return entry->second;
}

// The header texts of every framework the project's target imports.
std::vector<const FolderHeaders*> importedHeaders(const VornDocCore::DocumentPtr& project)
{
    std::vector<const FolderHeaders*> texts;
    // Without a project or an active target the list is empty, and the queries built on it find
    // nothing.
    const VornDocCore::ElementPtr target = project ? project->activeTarget() : nullptr;
    if (!target) return texts;
    // The texts keep the catalogue's order, which decides whose answer wins where a query stops at
    // the first match.
    for (const Variant& item : *VornDocCore::catalogueFrameworks()) {
        const auto framework = item.as<VornDocCore::Document>();
        const VornDocCore::ElementPtr root = framework ? framework->root() : nullptr;
        if (!root || !frameworkIsAcceptedByTarget(root, target)) continue;
        const std::string path = root->attributeValue("frameworkPath").toString();
        if (!path.empty()) texts.push_back(&headersIn(VornDocCore::fromShellForm(path) / "Headers"));
    }
    return texts;
}

// A method declaration's parts read from at, the first part's name: each part's name
// and the type between the parentheses after its colon, up to the ";" or "{" that ends
// the declaration. Empty when the text there is no declaration of parts.
std::vector<std::pair<std::string_view, std::string_view>> declaredParts(std::string_view text, std::size_t at)
{
    std::vector<std::pair<std::string_view, std::string_view>> parts;
    auto skipBlanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    // One round reads one part. "writeToFile: (NSString*)path atomically: (BOOL)flag;" gives
    // {writeToFile, NSString*} and then {atomically, BOOL}; the third round finds no name at the
    // ";" and ends.
    while (at < text.size()) {
        const std::size_t nameStart = at;
        while (at < text.size() && isNameByte(text[at])) ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        skipBlanks();
        // Whatever is not a name with a colon ends the list: the ";", the comma before "...", or a
        // macro after the last argument. The parts read so far stand. "count;" gives no parts, as
        // no colon follows the name.
        if (name.empty() || at >= text.size() || text[at] != ':') break;
        ++at;
        skipBlanks();
        // An argument whose type is not written in parentheses discards the parts already read
        // too, so no part is returned without a type.
        if (at >= text.size() || text[at] != '(') return {};
        const std::size_t close = text.find(')', at);
        if (close == std::string_view::npos) return {};
        parts.emplace_back(name, text.substr(at + 1, close - at - 1));
        at = close + 1;
        skipBlanks();
        while (at < text.size() && isNameByte(text[at])) ++at;  // the argument's name
        skipBlanks();
    }
    return parts;
}

// Whether the line holding at begins with "-" or "+": a method's declaration.
bool inMethodLine(std::string_view text, std::size_t at)
{
    std::size_t start = text.rfind('\n', at);
    // With no line break before it, the line is the text's first and starts at 0.
    start = start == std::string_view::npos ? 0 : start + 1;
    while (start < at && (text[start] == ' ' || text[start] == '\t')) ++start;
    // The sign has to stand before at; one at that very position does not count.
    return start < at && (text[start] == '-' || text[start] == '+');
}

// The selector must have at least one part and index must be below their number;
// importedHeaderArgumentType checks both. The first declaration in text order whose parts agree in
// number and names gives the type, so "writeToFile:atomically:" is not answered from
// "writeToFile:atomically:encoding:error:", which has four parts.
std::string argumentTypeIn(const FolderHeaders& headers, const std::vector<std::string_view>& selector,
                           std::size_t index)
{
    const auto found = headers.methodLineWords.find(selector.front());
    if (found == headers.methodLineWords.end()) return {};
    for (std::size_t at : found->second) {
        const auto parts = declaredParts(headers.text, at);
        if (parts.size() != selector.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < parts.size() && same; ++i) same = parts[i].first == selector[i];
        if (same) return std::string(parts[index].second);
    }
    return {};
}

// The class or protocol whose declarations hold at: the name after the last
// "@interface" or "@protocol" before it.
std::string declaringOwner(std::string_view text, std::size_t at)
{
    // Both searches run backwards from at and the nearer keyword wins; 10 and 9 are the lengths of
    // the two keywords. For a category such as "@interface NSString (Paths)" the name ends at the
    // blank, so its methods count as NSString's.
    const std::size_t interface = text.rfind("@interface", at);
    const std::size_t protocol = text.rfind("@protocol", at);
    std::size_t start = std::string_view::npos;
    if (interface != std::string_view::npos) start = interface + 10;
    if (protocol != std::string_view::npos && (start == std::string_view::npos || protocol > interface))
        start = protocol + 9;
    // Outside both, the owner is "", which counts as one owner when addMethodDeclarations drops
    // repeats.
    if (start == std::string_view::npos) return {};
    while (start < at && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    std::size_t end = start;
    while (end < at && isNameByte(text[end])) ++end;
    return std::string(text.substr(start, end - start));
}

// The object methods of text declared with the selector's parts, added to found unless
// a declaration of the same owner is there already.
void addMethodDeclarations(std::string_view text, const std::vector<std::string_view>& selector, bool takesArguments,
                           char sign, std::vector<HeaderMethodDeclaration>& found)
{
    const std::string_view first = selector.front();
    // From each hit of the first part the code works backwards over the result type to the sign,
    // then forwards over the rest of the selector. Whatever does not fit moves on to the next hit.
    for (std::size_t at = text.find(first); at != std::string_view::npos; at = text.find(first, at + 1)) {
        if (at == 0 || isNameByte(text[at - 1])) continue;
        // The head before the name: "-" (or "+"), then the result type in parentheses.
        std::size_t close = at;
        while (close > 0 && std::isspace(static_cast<unsigned char>(text[close - 1]))) --close;
        // A declaration that writes no result type is passed over.
        if (close == 0 || text[close - 1] != ')') continue;
        // The type may hold parentheses of its own ("GS_GENERIC_TYPE(ElementT)").
        std::size_t open = close - 1;
        // Going back over "(GS_GENERIC_TYPE(ElementT))", depth runs 1, 2, 1, 0 and stops at the
        // outer "(". A line break or ";" ends the walk early, so the result type has to lie on one
        // line.
        for (int depth = 0; open > 0; --open) {
            if (text[open] == ')') ++depth;
            if (text[open] == '(' && --depth == 0) break;
            if (text[open] == '\n' || text[open] == ';') break;
        }
        if (text[open] != '(') continue;
        std::size_t head = open;
        while (head > 0 && (text[head - 1] == ' ' || text[head - 1] == '\t')) --head;
        // An argument in "(int)name" has a type before it too, but a ":" where the sign should be.
        // A minus inside an expression is refused because its line does not begin with a sign.
        if (head == 0 || text[head - 1] != sign || !inMethodLine(text, head)) continue;
        HeaderMethodDeclaration declaration;
        if (!takesArguments) {
            // A selector without arguments: the name ends the head.
            std::size_t after = at + first.size();
            // For "name", both "nameForKey" and "name:" are other selectors; this test and the one
            // for ":" below keep them out.
            if (after < text.size() && isNameByte(text[after])) continue;
            while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after]))) ++after;
            if (after < text.size() && text[after] == ':') continue;
        } else {
            const auto parts = declaredParts(text, at);
            if (parts.size() != selector.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < parts.size() && same; ++i) same = parts[i].first == selector[i];
            if (!same) continue;
            for (const auto& part : parts) declaration.arguments.emplace_back(part.second);
        }
        // The text between the outer parentheses: in "- (id) name", open is 2 and close, one past
        // the ")", is 6, so 2 characters from 3 on give "id".
        declaration.result = std::string(text.substr(open + 1, close - 1 - open - 1));
        declaration.owner = declaringOwner(text, at);
        // found is carried from text to text by the caller, so an owner's first declaration is
        // kept over later ones in categories or other frameworks.
        const bool known = std::any_of(found.begin(), found.end(), [&](const HeaderMethodDeclaration& other) {
            return other.owner == declaration.owner;
        });
        if (!known) found.push_back(std::move(declaration));
    }
}

// The type text names as a type: what "typedef <type> name;" gives it, or "".
std::string typedefIn(std::string_view text, std::string_view name)
{
    for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        if (at == 0 || isNameByte(text[at - 1])) continue;
        std::size_t after = at + name.size();
        if (after < text.size() && isNameByte(text[after])) continue;
        // Only macros of capitals (NS_SWIFT_NAME and the like) may stand before the ";".
        while (after < text.size() && text[after] != ';' && text[after] != '\n' &&
               (std::isupper(static_cast<unsigned char>(text[after])) || text[after] == '_' || text[after] == ' ' ||
                text[after] == '\t'))
            ++after;
        // The name must be the one being defined. In "typedef Foo Bar;" a search for "Foo" steps
        // over the blank and the "B", stops at "a" and gives up on this hit.
        if (after >= text.size() || text[after] != ';') continue;
        // The statement begins after the nearest ";", "{", "}" or "#" before the name. After a "#"
        // it begins at the next line break instead, so that a preprocessor line above is not taken
        // for part of the typedef. If that break lies beyond the name, the test for "typedef"
        // below refuses the hit.
        std::size_t start = text.find_last_of(";{}#", at);
        start = start == std::string_view::npos ? 0 : start + 1;
        if (text[start > 0 ? start - 1 : 0] == '#') start = text.find('\n', start);
        if (start == std::string_view::npos) continue;
        while (start < at && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
        if (text.substr(start, 7) != "typedef" || start + 7 >= at || isNameByte(text[start + 7])) continue;
        // What lies between the keyword and the name: " NSString *" for "typedef NSString
        // *NSNotificationName;", trimmed below to "NSString *".
        const std::string_view type = text.substr(start + 7, at - start - 7);
        // Parentheses mean a function pointer or a macro call rather than a plain type, so the
        // search goes on.
        if (type.find_first_of("(){}") != std::string_view::npos) continue;
        const std::size_t first = type.find_first_not_of(" \t\n");
        if (first == std::string_view::npos) continue;
        return std::string(type.substr(first, type.find_last_not_of(" \t\n") - first + 1));
    }
    return {};
}

}  // namespace

bool importedHeaderDeclaresFunction(const std::string& name, const VornDocCore::DocumentPtr& project)
{
    for (const FolderHeaders* headers : importedHeaders(project))
        if (declaresFunction(headers->text, name)) return true;
    return false;
}

std::string importedHeaderArgumentType(const std::string& selector, std::size_t index,
                                       const VornDocCore::DocumentPtr& project)
{
    std::vector<std::string_view> parts;
    // Cuts at each colon: "writeToFile:atomically:" gives "writeToFile" and "atomically". A
    // selector without a colon gives no parts and so "". The parts are views into selector, which
    // outlives them here.
    for (std::size_t start = 0, colon; (colon = selector.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(std::string_view(selector).substr(start, colon - start));
    // Guards the use of selector.front() and parts[index] in argumentTypeIn.
    if (parts.empty() || index >= parts.size() || parts.front().empty()) return {};
    for (const FolderHeaders* headers : importedHeaders(project))
        if (std::string type = argumentTypeIn(*headers, parts, index); !type.empty()) return type;
    return {};
}

// Hand on these pointers rather than pointers to copies: the memos below identify a text by its
// address, and the address of a freed copy could later belong to another text.
std::vector<const std::string*> importedHeaderTexts(const VornDocCore::DocumentPtr& project)
{
    std::vector<const std::string*> texts;
    for (const FolderHeaders* headers : importedHeaders(project)) texts.push_back(&headers->text);
    return texts;
}

const std::vector<HeaderMethodDeclaration>& importedHeaderMethodDeclarations(
    const std::string& selector, bool ofClass, const std::vector<const std::string*>& texts)
{
    // Answers by the headers read (their texts live while Vorn runs) and the selector.
    std::string key;
    // A key looks like "4096,8192,-objectAtIndex:". The comma keeps neighbouring addresses apart,
    // and the sign keeps a class method apart from an object method of the same selector.
    for (const std::string* text : texts) key += std::to_string(reinterpret_cast<std::uintptr_t>(text)) + ",";
    key += ofClass ? '+' : '-';
    key += selector;
    static std::mutex guard;
    static std::map<std::string, std::vector<HeaderMethodDeclaration>> answers;
    const std::lock_guard<std::mutex> lock(guard);
    // The list is filled while the lock is held and not changed afterwards, and map nodes stay in
    // place, so callers may read the returned reference without a lock. A selector that no header
    // declares keeps its empty list and is not searched for again.
    auto [entry, added] = answers.try_emplace(std::move(key));
    if (!added) return entry->second;
    // "name" is one part without a colon; "objectAtIndex:" one with.
    std::vector<std::string_view> parts;
    const bool takesArguments = selector.find(':') != std::string::npos;
    if (!takesArguments) {
        parts.emplace_back(selector);
    } else {
        for (std::size_t start = 0, colon; (colon = selector.find(':', start)) != std::string::npos; start = colon + 1)
            parts.push_back(std::string_view(selector).substr(start, colon - start));
    }
    // An empty first part would match at each position of the text.
    if (parts.empty() || parts.front().empty()) return entry->second;
    for (const std::string* text : texts)
        addMethodDeclarations(*text, parts, takesArguments, ofClass ? '+' : '-', entry->second);
    // By the declaring class's name, whatever order the folders list their headers in.
    std::stable_sort(entry->second.begin(), entry->second.end(),
                     [](const HeaderMethodDeclaration& a, const HeaderMethodDeclaration& b) {
                         return a.owner < b.owner;
                     });
    return entry->second;
}

std::string importedHeaderTypeKey(const std::string& written, const std::vector<const std::string*>& texts)
{
    std::string key = headerTypeKey(written);
    // type is the text the next typedef is looked up by, key its reduced form.
    // "NSNotificationName" starts with the key "nsnotificationname"; its typedef gives "NSString
    // *", the key becomes "@nsstring", and the "@" ends the loop. A "&" or a blank ends it too,
    // since a pointer or several words are no single name. The limit of four steps also stops
    // typedefs that lead back to themselves.
    std::string type = written;
    // A type a header names ("NSNotificationName", "NSDateFormatterStyle") is the one its
    // typedef gives, through a few steps at most.
    for (int step = 0; step < 4 && !key.empty() && key.find_first_of("@& ") == std::string::npos; ++step) {
        const std::size_t first = type.find_first_not_of(" \t");
        const std::size_t last = type.find_last_not_of(" \t");
        if (first == std::string::npos) break;
        const std::string name = type.substr(first, last - first + 1);
        // The key drops qualifiers but type keeps them: "const Foo" has the key "foo" and still is
        // not one name. The key reached so far then stands.
        if (!std::all_of(name.begin(), name.end(), isNameByte)) break;
        static constexpr std::array<std::string_view, 10> cTypes = {
            "void", "char", "short", "int", "long", "float", "double", "signed", "unsigned", "BOOL",
        };
        // The C types and the frameworks' own value types are where a typedef ends.
        if (std::find(cTypes.begin(), cTypes.end(), name) != cTypes.end() || isValueTypeName(name)) break;
        // Shared by all calls and keyed by the texts' addresses and the name. A name without a
        // typedef is remembered as "", which spares scanning every header for it again.
        static std::mutex guard;
        static std::map<std::string, std::string> read;
        std::string given;
        {
            const std::lock_guard<std::mutex> lock(guard);
            std::string memoKey;
            for (const std::string* text : texts)
                memoKey += std::to_string(reinterpret_cast<std::uintptr_t>(text)) + ",";
            memoKey += name;
            auto [entry, added] = read.try_emplace(std::move(memoKey));
            if (added)
                for (const std::string* text : texts)
                    if (entry->second = typedefIn(*text, name); !entry->second.empty()) break;
            given = entry->second;
        }
        if (given.empty()) break;
        type = given;
        key = headerTypeKey(type);
    }
    return key;
}

// Compares letter case exactly. A name in this list makes frameworkTypeKey write "NSRange *" as
// "&nsrange" rather than "@nsrange", and makes importedHeaderTypeKey stop following typedefs at
// it.
bool isValueTypeName(std::string_view name)
{
    static constexpr std::array<std::string_view, 16> names = {
        "NSRange", "NSRect", "NSPoint", "NSSize", "NSZone", "NSInteger", "NSUInteger", "BOOL", "SEL", "IMP",
        "NSComparisonResult", "NSStringEncoding", "NSTimeInterval", "CGFloat", "NSRangePointer", "NSEdgeInsets",
    };
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Examples: ("NSString", 1) gives "@nsstring", ("NSError", 2) "&&nserror", ("id", 0) "@id", ("id",
// 1) "&id", ("CGFloat", 1) "&double". An empty base without stars gives "".
std::string frameworkTypeKey(std::string base, int stars)
{
    // Done before the object test, so that both get the key "@id".
    if (base == "instancetype" || base == "Class") base = "id";
    if (base == "CGFloat" || base == "NSTimeInterval") base = "double";
    // id is a pointer by itself and takes no star; a class needs exactly one. The test for an
    // empty base has to precede base.front().
    const bool object = base == "id" ? stars == 0 : stars == 1 && !base.empty() &&
                                                        std::isupper(static_cast<unsigned char>(base.front())) &&
                                                        !isValueTypeName(base);
    // The "@" already stands for a class's one star, which must not be written again as "&".
    if (object && base != "id") --stars;
    std::string key = object ? "@" : "";
    for (; stars > 0; --stars) key += '&';
    for (char c : base) key += vorn::foldAscii(c);
    return key;
}

std::string headerTypeKey(std::string_view written)
{
    static constexpr std::array<std::string_view, 17> qualifiers = {
        "const", "oneway", "in", "out", "inout", "bycopy", "byref", "nonnull", "nullable", "_Nullable", "_Nonnull",
        "__kindof", "__strong", "__weak", "__unsafe_unretained", "__autoreleasing", "volatile",
    };
    std::string base;
    int stars = 0;
    // Collects the words that name the type and counts the stars, wherever they stand: "const
    // char*" leaves "char" and 1, which gives "&char". Blanks and other signs are skipped.
    for (std::size_t at = 0; at < written.size();) {
        const char c = written[at];
        if (c == '*') {
            ++stars;
            ++at;
        } else if (c == '<') {
            // A list of protocols says nothing about what is passed.
            const std::size_t close = written.find('>', at);
            // Skipping the whole list also keeps a star inside it from being counted:
            // "NSArray<NSString *> *" has one star and gives "@nsarray". Without a ">" the rest is
            // dropped.
            at = close == std::string_view::npos ? written.size() : close + 1;
        } else if (isNameByte(c)) {
            std::size_t end = at;
            while (end < written.size() && isNameByte(written[end])) ++end;
            const std::string_view word = written.substr(at, end - at);
            at = end;
            if (std::find(qualifiers.begin(), qualifiers.end(), word) != qualifiers.end()) continue;
            // The 10 is the length of "GS_GENERIC". "GS_GENERIC_CLASS(NSArray, ElementT) *" sets
            // the base to "NSArray" and ends as "@nsarray"; "GS_GENERIC_TYPE(ElementT)" becomes
            // "@id".
            if (word.substr(0, 10) == "GS_GENERIC") {
                // A generic class names its class first; a generic type is any object.
                std::size_t open = written.find('(', at);
                std::size_t close = written.find(')', at);
                if (word == "GS_GENERIC_CLASS" && open != std::string_view::npos) {
                    std::size_t first = open + 1;
                    while (first < written.size() && written[first] == ' ') ++first;
                    std::size_t last = first;
                    while (last < written.size() && isNameByte(written[last])) ++last;
                    base = std::string(written.substr(first, last - first));
                } else {
                    base = "id";
                }
                // Goes past the macro's arguments, so that "ElementT" is not added to the base;
                // without a ")" the rest is skipped.
                at = close == std::string_view::npos ? written.size() : close + 1;
                continue;
            }
            // Types of several words keep one blank between them, as in "unsigned int", however
            // they were spaced.
            if (!base.empty()) base += ' ';
            base += word;
        } else {
            ++at;
        }
    }
    return frameworkTypeKey(base, stars);
}

}  // namespace VornCodeCore
