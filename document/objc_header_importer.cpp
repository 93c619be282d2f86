/*
 * Turns the "@interface" and "@protocol" declarations of a bundle's headers into elements of a
 * framework document, by scanning text or replaying what a cache kept. importFrameworkHeaders
 * chooses between the two for each header; a scan runs inside the scanner's constructor, where
 * startParcing finds the lines and retrieveClass reads one declaration. Both ways end in
 * declareInFramework, which goes by id, so repeated declarations meet in one element. The
 * scanner's methods share one cursor, each starting where the last stopped, so the order of calls
 * in retrieveClass matters. The cache is asked first, filled during the loop and trimmed after it.
 */
#include "document/objc_header_importer.h"

#include "document/bridge_support_importer.h"
#include "document/framework_catalogue.h"
#include "document/framework_header_cache.h"
#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace ObjectiveCFileImporter {

namespace {

using vorn::equalsIgnoreCase;
using vorn::Variant;
using VornDocCore::standardWordDelimiters;
using VornDocCore::superClassAssociation;

// GNUstep writes the classes that take type parameters through a macro,
// "GS_GENERIC_CLASS(NSArray, ElementT)", where a header elsewhere has the bare name.
constexpr std::string_view genericClassMacro = "GS_GENERIC_CLASS";

// Adds a weak link by name to the element's supers unless an equal one (same manner,
// same name ignoring case) is there already.
void addWeakSuperByName(const ElementPtr& element, const std::string& superName)
{
    // A class declared in two headers comes here twice with the same element; this search keeps
    // its superclass from being listed twice.
    auto supers = element->supersForEditing();
    for (const Variant& item : *supers)
        if (auto link = item.as<superClassAssociation>())
            if (equalsIgnoreCase(link->powerManner, "weak") && link->value.isText() &&
                equalsIgnoreCase(link->value.text(), superName))
                return;
    // The link holds the superclass's name as text, so the superclass needs no element in this
    // document and may be declared later or elsewhere.
    auto link = std::make_shared<superClassAssociation>(Variant(superName), "weak");
    link->controllingClass = element;
    supers->append(Variant(link));
}

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameLetter(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where "@interface" or "@protocol" stands in a line that opens with macros, as in
// "API_AVAILABLE(macos(10.13)) @interface NSLayoutManager : NSObject": the offset of
// its "@" in text (which runs from the line's start on), or npos. The macros before it
// are words, parenthesised arguments and blanks; a line with a comment, a statement or
// a definition before the "@" declares nothing. One pass that ends at the first sign of
// anything else, since most lines of a header are no declaration.
std::size_t declarationAfterMacros(std::string_view text)
{
    if (text.empty() || !isNameStart(text[0])) return std::string_view::npos;
    // Starting at 1 keeps text[i - 1] valid below and makes a found offset at least 1, so the
    // caller's cursor moves forward.
    for (std::size_t i = 1; i < text.size(); ++i) {
        switch (text[i]) {
        case '\n':
        case '\r':
        case ';':
        case '{':
        case '}':
        case '=':
        case '#': return std::string_view::npos;
        case '/':
            if (i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) return std::string_view::npos;
            break;
        case '@': {
            // The break leaves only the switch, so the scan goes on: the "@" of "a@b" is passed
            // over, while "MACRO(x)@interface" counts.
            if (!isBlank(text[i - 1]) && text[i - 1] != ')') break;
            std::size_t end = i + 1;
            while (end < text.size() && isNameLetter(text[end])) ++end;
            // In "MACRO @interface" the "@" is at offset 6 and end is 16, so the word has 16 - 6 -
            // 1 = 9 letters.
            const std::string_view word = text.substr(i + 1, end - i - 1);
            const bool declaration = equalsIgnoreCase(word, "interface") || equalsIgnoreCase(word, "protocol");
            // The word must be followed by a blank, a line end or the end of the text, which turns
            // down the expression "@protocol(NSCopying)".
            if (declaration && (end == text.size() || isBlank(text[end]) || text[end] == '\n' || text[end] == '\r'))
                return i;
            break;
        }
        default: break;
        }
    }
    return std::string_view::npos;
}

}  // namespace

ElementPtr declareInFramework(Document& document, const HeaderDeclaration& declaration)
{
    const std::string& name = declaration.name;
    std::string id, type;
    // A protocol, a category and a class of one name get separate ids: "_fw_protocol_NSObject",
    // "_fw_NSObject_category" and "_fw_NSObject". The category's own name is not kept, so all
    // categories on a class share one element.
    if (declaration.protocol) {
        id = "_fw_protocol_" + name;
        type = "protocol";
    } else if (declaration.category) {
        id = "_fw_" + name + "_category";
        type = "class_category";
    } else {
        id = "_fw_" + name;
        type = "class";
    }
    ElementPtr element = BridgeSupport::ownElementByID(document, id);
    element->setAttributeValuePrimitive("type", Variant(type));
    element->setAttributeValuePrimitive("name", Variant(name));
    element->setAttributeValuePrimitive("scope", Variant("g"));
    element->temporaryAtts()->setValue(Variant("objCname"), Variant(name));
    if (!declaration.superName.empty()) addWeakSuperByName(element, declaration.superName);
    ElementPtr root = document.root();
    // An element found again already has its parent and is not added a second time.
    if (root && !element->parentElement()) root->addChildElementPrimitive(element);
    return element;
}

ObjectiveCHeaderParcer::ObjectiveCHeaderParcer(Document& document, std::string text)
    : TextParser(std::move(text), nullptr), mainDocument(document)
{
    // The members are initialised before this body runs, so the scan can already fill
    // declarations. The document is held by reference and must outlive the scanner.
    startParcing();
}

void ObjectiveCHeaderParcer::startParcing()
{
    const auto& words = standardWordDelimiters();
    iteratePastWhiteSpaces(false);
    while (!canNotProgress()) {
        if (letter1() != "@") {
            if (isWhereWordEquals(words, "UIKIT_EXTERN_CLASS")) {
                // 18 is the length of "UIKIT_EXTERN_CLASS". The next pass then starts on what
                // follows it in the same line, such as "@interface".
                iterateProgress(18);
                iteratePastWhiteSpaces(false);
                continue;
            }
            // The cursor is moved onto the "@" only; the next pass reads the declaration through
            // the same branch as one that opens its line.
            if (const std::size_t at = declarationAfterMacros(restOfText()); at != std::string_view::npos) {
                iterateProgress(static_cast<std::int64_t>(at));
                continue;
            }
            iterateToNextCharacter("\n");
            continue;
        }
        iterateProgress(1);
        const std::string word = retrieveWordUsingDelimiter(words);
        if (equalsIgnoreCase(word, "interface") || equalsIgnoreCase(word, "protocol")) {
            retrieveClass(word);
        }
        iterateToNextCharacter("\n");
    }
}

std::string ObjectiveCHeaderParcer::retrieveName(bool* generic)
{
    const auto& words = standardWordDelimiters();
    std::string name = retrieveWordUsingDelimiter(words);
    if (generic) *generic = false;
    // "GS_GENERIC_CLASS(NSArray, ElementT)" gives "NSArray" and leaves the cursor after the ")". A
    // superclass may be written this way too, which is why retrieveClass reads both names here.
    if (name == genericClassMacro && letter1() == "(") {
        if (generic) *generic = true;
        iterateProgress(1);
        iteratePastWhiteSpaces(false);
        name = retrieveWordUsingDelimiter(words);
        iterateToNextCharacter(")");
    }
    return name;
}

std::string_view ObjectiveCHeaderParcer::restOfText() const
{
    if (letter1().empty()) return {};
    // The cursor counts from 1, so on the first letter the offset is 0. The view points into the
    // parser's own text and is good only while that text stays unchanged.
    return std::string_view(data()).substr(iteration() - 1);
}

// Counts brackets, so "<K, id<NSCopying>>" goes through depths 1, 2, 1, 0 and ends at the outer
// ">". Line ends do not stop it. The protocols adopted in "@protocol A <B>" look the same and are
// skipped as well.
void ObjectiveCHeaderParcer::skipTypeParameters()
{
    if (letter1() != "<") return;
    const std::string_view rest = restOfText();
    int depth = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (--depth == 0) {
                iterateProgress(static_cast<std::int64_t>(i + 1));
                return;
            }
        } else if (c == '@' || c == ';' || c == '{') {
            return;  // not a parameter list: the cursor stays
        }
    }
}

void ObjectiveCHeaderParcer::skipBlanksBeforeColon(bool generic)
{
    iteratePastWhiteSpaces(false);
    if (!generic || (letter1() != "\n" && letter1() != "\r")) return;
    const std::uint64_t lineEnd = iteration();
    iteratePastWhiteSpaces(true);
    if (letter1() == ":") return;
    // Going back matters because the caller next looks for "(": one on a later line would
    // otherwise make this declaration a category.
    setIteration(lineEnd);
    iterateUpdate(true);
}

ElementPtr ObjectiveCHeaderParcer::retrieveClass(const std::string& kind)
{
    iteratePastWhiteSpaces(false);
    bool generic = false;
    const std::string name = retrieveName(&generic);
    // "NSArray<__covariant ObjectType>": the type parameters after the name, right
    // after it or after blanks ("NSCache <KeyType, ObjectType> : NSObject").
    if (!generic) {
        iteratePastWhiteSpaces(false);
        skipTypeParameters();
    }
    skipBlanksBeforeColon(generic);
    std::string superName;
    bool category = false;
    if (letter1() == ":") {
        iterateProgress(1);
        iteratePastWhiteSpaces(generic);
        superName = retrieveName();
        iteratePastWhiteSpaces(false);
    } else {
        // Only a "(" in place of the ":" makes a category, so a category never carries a
        // superclass. The class extension "@interface Name ()" counts as one too.
        category = letter1() == "(";
    }

    ElementPtr element;
    if (!name.empty()) {
        HeaderDeclaration declaration{equalsIgnoreCase(kind, "protocol"), category, name, superName};
        // This must come before the push_back, which moves the declaration's strings away.
        element = declareInFramework(mainDocument, declaration);
        declarations.push_back(std::move(declaration));
    }

    // The body of an interface is passed over by trying each "@" until its word is "end";
    // "@property" or "@public" fails the test. Without an "@end" the rest of the text is used up.
    // A protocol's body is left to startParcing, which goes through it line by line.
    if (equalsIgnoreCase(kind, "interface")) {
        const auto& words = standardWordDelimiters();
        while (!canNotProgress()) {
            iterateToNextCharacter("@");
            if (canNotProgress()) break;
            if (equalsIgnoreCase(retrieveWordUsingDelimiter(words), "end")) break;
        }
    }
    return element;
}

std::shared_ptr<Document> importFrameworkHeaders(const vorn::FileItem& folder,
                                                 VornAppCore::StatusResponder* progressSink,
                                                 VornDocCore::FrameworkHeaderCache* cache)
{
    auto document = std::make_shared<Document>();
    const std::string name = FolderItemExtends::nameWithOutExtension(folder);
    document->setAttributeValuePrimitive("name", Variant(name));
    document->saveable = false;
    document->projectSaveType = "xml";
    VornDocCore::setupNewFrameworkDocument(*document);
    if (auto root = document->root()) root->setAttributeValuePrimitive("name", Variant(name));

    const vorn::FileItem headerFolder = folder.child("Headers").resolved();
    const std::vector<vorn::FileItem> items = headerFolder.children();
    const std::int32_t count = static_cast<std::int32_t>(items.size());
    auto isHeader = [](const vorn::FileItem& item) { return equalsIgnoreCase(FolderItemExtends::Extension(item), "h"); };

    // With a cache, every header is stamped first: when the cache knows them all, the
    // bundle is built without reading a file.
    std::vector<std::optional<VornDocCore::HeaderStamp>> stamps(items.size());
    // These point into the cache's entries. They stay good through the loop below because the
    // entries are in a std::map and remember is called only for headers that have no pointer here;
    // keepOnlyIn, which drops entries, waits until the loop is done.
    std::vector<const std::vector<HeaderDeclaration>*> known(items.size(), nullptr);
    bool allKnown = cache != nullptr;
    if (cache) {
        const VornDocCore::HeaderFolderStamps folderStamps(headerFolder.path());
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!isHeader(items[i])) continue;
            stamps[i] = folderStamps.stampOf(items[i].path());
            if (stamps[i]) known[i] = cache->find(*stamps[i]);
            // A new or changed header has a stamp but no entry, and clears allKnown. A folder
            // named like a header has neither and does not. The flag only silences progress; each
            // header is still decided by its own pointer.
            if (!known[i] && (stamps[i] || !items[i].resolved().isFolder())) allKnown = false;
        }
    }

    std::int32_t c = 0;
    std::string unreadable;
    std::vector<std::string> kept;
    for (std::int32_t i = 1; i <= count; ++i) {
        // c reaches 10 after item 10, so item 11 reports and sets it to 1; it is 10 again after
        // item 20, and item 21 reports. Items that are not headers count too.
        if (progressSink && !allKnown && c == 10) {
            progressSink->statusUpdated("", "", i, count);
            c = 1;
        } else {
            ++c;
        }
        const std::size_t at = static_cast<std::size_t>(i - 1);
        const vorn::FileItem& item = items[at];
        if (!isHeader(item)) continue;
        if (known[at]) {
            for (const HeaderDeclaration& declaration : *known[at]) declareInFramework(*document, declaration);
            kept.push_back(stamps[at]->path);
            continue;
        }
        if (item.resolved().isFolder()) continue;  // sub-folders are not entered, whatever their name
        std::string error;
        if (auto text = item.readAll(&error)) {
            ObjectiveCHeaderParcer scanned(*document, std::move(*text));
            if (cache && stamps[at]) {
                // The stamp was taken before the text was read, so a header altered in between is
                // kept under its old stamp and, once its size or time differs, is read again next
                // time.
                cache->remember(*stamps[at], std::move(scanned.declarations));
                kept.push_back(stamps[at]->path);
            }
        } else {
            unreadable += "\n" + error;
        }
    }
    // kept names the headers replayed or scanned just now, so a header that is gone or could not
    // be read loses its entry.
    if (cache) cache->keepOnlyIn(headerFolder.path(), kept);
    // One message for the whole bundle: a folder of unreadable headers must not bury
    // start-up under one message box per file.
    if (!unreadable.empty())
        vorn::userNotifier().showMessage("Some headers of the framework \"" + folder.path().string() +
                                         "\" could not be read and were left out:" + unreadable);
    return document;
}

}  // namespace ObjectiveCFileImporter
