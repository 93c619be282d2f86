#pragma once

// The XML store "database.xml": the document's own element record ("e" with the id
// "vornProjectRoot_") holding, record in record, every value ("v", with t="c" for
// value text), attribute ("a") and child element ("e") in memory. Empty values, the
// attribute "id", file elements and empty weak leaves get no record. The element,
// attribute and value writers are the model's handlers of saveToXMLDatabase; this
// header adds the file around them.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/variant.h"
#include "model/model_fwd.h"
#include "model/store_file_identity.h"

namespace VornDocCore {

using vorn::Variant;

// How every XML store is parsed: line ends are kept as they are ("\r" in code stays
// "\r"), attribute whitespace is not folded, and a value of blanks only survives.
unsigned int xmlStoreParseOptions();

// The text of an XML store, written record by record as the model's writers meet
// them, straight into one string. It is laid out as pugixml lays out a document saved
// with a tab indent (the declaration line, one record to a line, a record holding only
// its text on that line, an empty record closed by " />") and escapes what pugixml
// escapes, so the bytes are those pugixml would write; a carriage return in a text is
// written as "&#13;", which readers that normalise line ends keep.
class XMLStoreWriter {
public:
    // Begins the text with the XML declaration.
    explicit XMLStoreWriter(std::string& out);

    // Opens a record inside the one open now (the first is the document's element).
    // Records are named by one letter: "e", "a" or "v".
    void openRecord(char name);
    // An XML attribute of the record just opened, before anything inside it.
    // What XML cannot hold (bytes of no character in UTF-8, control characters but
    // tabs and line ends) is written as "?", byte for byte; true when the value held some.
    bool attribute(std::string_view name, std::string_view value);
    // The text inside the record open now; true when it was changed as an attribute's is.
    bool text(std::string_view text);
    void closeRecord();
    // Ends the text once the outermost record is closed. Until then the string holds
    // room beyond what was written.
    void finish();

private:
    // bytes of room at the end of the text written, taken as written.
    char* room(std::size_t bytes)
    {
        if (out_.size() - used_ < bytes) grow(bytes);
        char* at = out_.data() + used_;
        used_ += bytes;
        return at;
    }
    void grow(std::size_t bytes);
    void put(std::string_view bytes);
    bool putEscaped(std::string_view text, unsigned char where);
    static const char* nextToEscape(const char* p, const char* end, unsigned char where);
    void endStartTag();
    void lineBreakAndIndent();

    std::string& out_;
    std::size_t used_ = 0;
    std::vector<char> open_;
    bool startTagOpen_ = false;
    bool lineBreak_ = false;
    bool indent_ = true;
};

// The text of the XML store of the document. False (and *problem says which node
// and why) when some value cannot be kept in XML, such as a text with a NUL byte.
// *changed names what was written otherwise than it stands (see XMLStoreWriter::text).
bool xmlStoreText(Document& document, std::string& text, std::string* problem = nullptr,
                  std::string* changed = nullptr);

// Replaces target with the document's XML store through a temporary file; on any
// failure the user is told, the old file stays byte for byte and the answer is false.
// written (when given) records the file written (StoreFileIdentity::written). A save
// that had to write a text otherwise than it stands says so, naming it.
bool writeXMLStore(Document& document, const std::filesystem::path& target, StoreFileIdentity* written = nullptr);

// ---- shared by the XML, binary and SQLite writers

// A weak handler with an empty value whose children in memory are all such handlers
// too: not worth a record, unless it is the project's root.
bool isEmptyWeakLeaf(Element& element);
// Walks what a file store keeps of the element and everything below it, parents
// before children, on a work-list: open(element) writes its record's start and value,
// saveAttribute gets each of its attributes but "id" and the empty ones, then its
// children follow, each walked the same way, and close(element) ends the record. A
// child with a file of its own is saved to that file and an empty weak leaf is left
// out; a child below level maxStoreNesting is noted as a store problem, not walked.
void saveElementTree(Element& top, const std::function<void(Element&)>& open,
                     const std::function<void(Element&, const std::string&, const Variant&)>& saveAttribute,
                     const std::function<void(Element&)>& close);
// The value text of a value that is not a text, as every store keeps it. Anything
// the value text writer could not write is noted as a store problem.
std::string codedValueText(const Variant& value, DataHolder& holder);
// The same for an attribute's value: the problem names the attribute and its element.
std::string codedValueText(const Variant& value, const std::string& attributeName, const Element& element);
// "the attribute "code" of element 1A2B", for messages.
std::string describeAttribute(const std::string& attributeName, const Element& element);
// The first thing the running save could not keep; the writers note, the file
// functions take (and so clear) it.
void noteStoreProblem(const std::string& problem);
std::string takeStoreProblem();
// What a save had to write otherwise than it stands, for the message it gives; the
// writers note, the file functions take (and so clear) it.
void noteStoreChange(const std::string& what);
std::string takeStoreChanges();
// text with every byte XML cannot hold made "?", as the XML store writes it.
std::string xmlCharactersOnly(std::string_view text);
// "the attribute "code" of element 1A2B" / "the value of element 1A2B", for messages.
std::string describeHolder(DataHolder& holder);

}  // namespace VornDocCore
