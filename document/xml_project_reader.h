#pragma once

// Reads the XML store "database.xml" into an empty document: the document's own
// value and attributes and, below it, every element with its value, attributes and
// children, without undo steps, dirty marks or notices. Record names ("e"/"element",
// "a"/"attribute", "v"/"value") and the coded mark ("c"/"coded") are matched
// ignoring case, and a "root" wrapper around the document record is accepted.
//
// Damage is reported, never obeyed: a record that repeats the id of an element that
// encloses it, or of one this read has already placed, is skipped with its subtree,
// as is an element below level maxStoreNesting (model/store_nesting.h).

#include <filesystem>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "document/store_import.h"
#include "foundation/interfaces.h"
#include "model/model_fwd.h"
#include "model/store_nesting.h"

namespace VornDocCore {

// Keeps one read of a store from making the tree cyclic or attaching an element
// twice: the elements whose records are open, and those already placed.
class StoreElementPlacement {
public:
    explicit StoreElementPlacement(Document& document);
    // Why a record with this id, answered by the registry as element, must be
    // skipped; empty when it may be read and placed. madeNow: the registry made the
    // element for this record, so it can be neither open nor placed yet.
    std::string refusal(const Element& element, const std::string& id, bool madeNow = false) const;
    void enter(Element& element) { open_.push_back(&element); }
    // The record is read; the element may not be placed again.
    void leave(Element& element);

private:
    // The elements already placed, by address: an open-addressed table (nullptr
    // marks a free place) kept at most half full. A read asks it for every element
    // it meets; unlike a node-based set it stays in cache while the tree is built.
    // It is kept in the document's arena, which takes its room back for the document
    // once the read is over.
    class PlacedSet {
    public:
        explicit PlacedSet(std::pmr::memory_resource* memory) : table_(memory) {}
        bool contains(const Element* element) const;
        void insert(const Element* element);

    private:
        std::size_t home(const Element* element) const;
        std::pmr::vector<const Element*> table_;
        std::size_t count_ = 0;
        int shift_ = 64;
    };

    Document& document_;
    std::vector<const Element*> open_;
    PlacedSet placed_;
};

// Why an element id read from a store cannot be taken, or empty when it can: no id,
// or one holding a NUL byte, which the stores cannot write again.
std::string storeElementIdProblem(std::string_view id);
// The same for an attribute's name.
std::string storeAttributeNameProblem(std::string_view name);

// A value's text read from a store, mended when it holds a NUL byte, which is in no
// value the program makes and which the XML store cannot write again: from a plain
// text the NUL bytes are taken out; in a coded one (value text, which counts the bytes
// of its texts) each becomes a "?". Answers the text to read (mended, when needed, into
// the memory given) and, when it was mended, says how in problem, naming where.
std::string_view storeValueWithoutNul(std::string_view text, bool coded, const std::string& where,
                                      std::string& mended, std::string& problem);

// The report of a damaged store: the first problem in full, and how many more.
std::string storeDamageMessage(const std::string& fileName, const std::string& firstProblem, int problemCount);

// A read that opened the project into document, with the damage report when the
// reader met problems. Superclass links that cannot be resolved without themselves
// are taken out of the tree read, as damage. A reader that knows which elements may
// hold such a link, the document having held nothing before, names them in
// mayHoldLinks; otherwise every element is looked at.
StoreImportResult storeOpened(Document& document, const std::string& fileName, std::string firstProblem,
                              int problemCount, const std::vector<ElementPtr>* mayHoldLinks = nullptr);

}  // namespace VornDocCore

namespace VornXMLProjectImporter {

using VornDocCore::Document;

// loaded is false when nothing could be read (not XML, no document record, no project root).
using ImportResult = VornDocCore::StoreImportResult;

// Reads the file into the document. The document's disableSigChange and
// disableDocumentChanged are set while it reads and clear on every way out.
ImportResult importXMLProject(const std::filesystem::path& file, Document& document,
                              VornAppCore::StatusResponder* progressSink = nullptr);
// The same over text already in memory; fileName names it in messages.
ImportResult importXMLProjectText(std::string_view text, const std::string& fileName, Document& document,
                                  VornAppCore::StatusResponder* progressSink = nullptr);

}  // namespace VornXMLProjectImporter
