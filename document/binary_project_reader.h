#pragma once

// Reads the binary store "database.vbf" into an empty document in one forward pass:
// every element record becomes an element registered by its id, every attribute
// record an attribute of its element, every value record the value of the node it
// is nested in. The document's own record is read into the document itself.
//
// Damage never stops the program: a count that runs past the end is cut to the
// bytes that are there, a file that ends inside records closes them, an unknown
// tag byte or a record where none belongs is skipped with what is nested in it, and
// ids that would make the tree cyclic or attach an element twice are left out. The
// first problem, with its byte offset, is kept for the message.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <deque>

#include "document/xml_project_reader.h"
#include "foundation/binary_stream.h"
#include "foundation/interfaces.h"
#include "foundation/text_parser.h"
#include "model/attribute_name.h"
#include "model/model_fwd.h"

namespace VornDocCore {

class VornBinaryFormatImporter : public ParsingServices::TextParser {
public:
    explicit VornBinaryFormatImporter(vorn::BinaryInputStreamPtr stream);
    ~VornBinaryFormatImporter() override;

    // The format version; a header pair "version" changes it. Records are read only
    // while it is 1.
    std::int32_t version = 1;

    // Reads every top-level record of the stream into the document.
    void BeginImport(Document& document, VornAppCore::StatusResponder* statusSink);

    // Whether a document record was read in a version this reader knows.
    bool documentRecordRead() const { return documentRecords_ > 0 && version == 1; }
    // The first problem met ("… at byte N"), empty when the file was whole.
    const std::string& problem() const { return problem_; }
    int problemCount() const { return problemCount_; }

protected:
    // Reads the rest of a record whose tag byte has just been read, and everything
    // nested in it, into node (nullptr: the record has no place).
    void ImportVersion1(Node* node, char tag, VornAppCore::StatusResponder* statusSink, int depth);

private:
    bool atEnd() const { return iteration() >= length(); }
    char readTag();
    // The bytes of a counted text, in place in the file's bytes.
    std::string_view readView(const char* what);
    std::string readText(const char* what);
    // Reads the records nested in the current one up to its "/" into node.
    void readNested(Node* node, VornAppCore::StatusResponder* statusSink, int depth, std::uint64_t start);
    // Reads on until every open record has ended: the nesting is followed on a
    // work-list, never the call stack.
    void readOpenRecords(VornAppCore::StatusResponder* statusSink);
    // Ends the innermost open record: what its kind does once its records are read.
    void closeRecord();
    // Passes over the records nested in the current one, up to its "/", keeping nothing.
    void skipNested(std::uint64_t start);
    void note(const std::string& problem, std::uint64_t offset);

    // The attribute record being read, whose value record goes into its element.
    struct AttributeRecord {
        Element* owner;
        const AttributeName* name;
    };
    AttributeRecord* attributeRecord_ = nullptr;
    AttributeNameCache names_;

    Document* document_ = nullptr;
    DocumentPtr documentPtr_;
    std::weak_ptr<Document> documentLink_;
    std::unique_ptr<StoreElementPlacement> placement_;
    // The elements whose records are open, innermost last, each with the link its
    // children take as parent link (the document first).
    struct OpenElement {
        Element* element;
        std::weak_ptr<Atom> link;
    };
    std::vector<OpenElement> openElements_;
    // The records whose nested records are being read, innermost last. A deque: the
    // attribute record of an entry is pointed to while the entries above come and go.
    struct OpenRecord {
        // Where the nested records go (nullptr: they have no place).
        Node* node = nullptr;
        // The nesting of the record: its nested records stand one deeper.
        int depth = 0;
        std::uint64_t start = 0;
        // 'e', 'a', 'v' (a value, plain or coded), or 0 for the document record.
        char kind = 0;
        // An element record's element and the element it goes into.
        ElementPtr element;
        Element* owner = nullptr;
        // An attribute record: the attribute its value record fills.
        AttributeRecord attribute{nullptr, nullptr};
        // The attribute record in effect again once this record ends.
        AttributeRecord* outer = nullptr;
    };
    std::deque<OpenRecord> openRecords_;
    int documentRecords_ = 0;
    std::string problem_;
    int problemCount_ = 0;
};

// What a read of a binary store gave: loaded is false when nothing could be read
// (unreadable, empty, another version, no document record or no project root).
using BinaryImportResult = StoreImportResult;

// Reads the bytes of a store, named fileName in messages, into the document, in place:
// they are not copied, and nothing keeps them once it returns. The document's
// disableSigChange and disableDocumentChanged are set while it reads and clear on
// every way out.
BinaryImportResult importBinaryProjectBytes(std::string_view bytes, const std::string& fileName, Document& document,
                                            VornAppCore::StatusResponder* statusSink = nullptr);

}  // namespace VornDocCore
