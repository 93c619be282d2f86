#pragma once

// Builds a framework document from the Objective-C headers of a framework bundle:
// one element per class, class category and protocol that a header declares at the
// start of a line (or after the macros that open a line), each class with its
// superclass by name; type parameters of a class are passed over. Members are not read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "foundation/text_parser.h"
#include "model/model_fwd.h"

namespace VornDocCore {
class FrameworkHeaderCache;
}

namespace ObjectiveCFileImporter {

using VornDocCore::Document;
using VornDocCore::ElementPtr;

// One "@interface" or "@protocol" declaration of a header, as the scanner read it.
struct HeaderDeclaration {
    bool protocol = false;
    bool category = false;  // "@interface Name (...)"
    std::string name;       // never empty
    std::string superName;  // empty when none is named

    friend bool operator==(const HeaderDeclaration&, const HeaderDeclaration&) = default;
};

// The element the declaration stands for in the framework document, found by its id or
// made, with its type, name, scope, "objCname" and superclass set quietly; attached to
// the root when it has no parent yet. Scanning a header and replaying the declarations
// a cache kept for it both go through here, so both build the same document.
ElementPtr declareInFramework(Document& document, const HeaderDeclaration& declaration);

// A new, unsaveable framework document named after the bundle (its "Headers"
// folder's ".h" files read in name order). With a sink, a report comes before items
// 11, 21, 31 ... of the folder. A missing "Headers" folder gives the root alone.
// Headers that cannot be read are left out and named to the user in one message
// after the others have been imported.
// With a cache, a header whose path, size and modification time the cache knows is not
// read: its declarations are replayed from the cache; the others are read and scanned
// and their declarations handed to the cache. When every header is known, nothing is
// read and no progress is reported (the bar would only flicker).
std::shared_ptr<Document> importFrameworkHeaders(const vorn::FileItem& folder,
                                                 VornAppCore::StatusResponder* progressSink,
                                                 VornDocCore::FrameworkHeaderCache* cache = nullptr);

// Scans one header's text for declarations at line starts; the constructor scans
// the whole text, so the elements are in the document when it returns.
class ObjectiveCHeaderParcer : public ParsingServices::TextParser {
public:
    ObjectiveCHeaderParcer(Document& document, std::string text);

    Document& mainDocument;
    // Every declaration met, in the order met.
    std::vector<HeaderDeclaration> declarations;

    void startParcing();
    // With the cursor just after "interface" or "protocol" (kind): reads one
    // declaration and answers its element; nullptr when the declaration has no name.
    ElementPtr retrieveClass(const std::string& kind);

private:
    // The word at the cursor; for GS_GENERIC_CLASS(Name, ...) the Name, with generic set.
    std::string retrieveName(bool* generic = nullptr);
    // Skips blanks; within a GS_GENERIC_CLASS declaration, which GNUstep spreads over
    // several lines, also the line ends before a ":" (the cursor stays when none follows).
    void skipBlanksBeforeColon(bool generic);
    // The text from the cursor to its end.
    std::string_view restOfText() const;
    // Past a list of type parameters "<...>" at the cursor (nested ones included);
    // the cursor stays where no such list closes before the declaration ends.
    void skipTypeParameters();
};

}  // namespace ObjectiveCFileImporter
