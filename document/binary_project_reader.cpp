/*
 * Turns the bytes of a binary store into elements, attributes and values without recursion. A
 * record is a tag byte, a counted text, its nested records and a closing "/". BeginImport takes
 * the top-level records, ImportVersion1 opens a record by pushing it on openRecords_, and
 * readOpenRecords passes on nested tags until closeRecord has popped every entry. openElements_
 * and attributeRecord_ move in step with that stack, so opening and closing code must be changed
 * together. importBinaryProjectBytes runs one reader and decides whether the result counts as
 * opened.
 */
#include "document/binary_project_reader.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "document/document_read_flags.h"
#include "document/xml_project_reader.h"
#include "foundation/ci_text.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/value_text_evaluator.h"

namespace VornDocCore {

namespace {

std::string hexByte(char c)
{
    static const char digits[] = "0123456789ABCDEF";
    // A plain char may be negative and would index before the digits. Byte 122 gives "0x7A": 122
    // >> 4 is 7 and 122 & 15 is 10, the digit A.
    const auto b = static_cast<unsigned char>(c);
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// Takes the number at the front and ignores what follows, so " 1.5" gives 1. Without digits, or
// with a number too large for 64 bits, from_chars leaves n at 0. A number that fits 64 bits but
// not 32 gives 0 as well.
std::int32_t leadingNumber(const std::string& text)
{
    std::int64_t n = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    std::from_chars(begin, end, n);
    if (n > INT32_MAX || n < INT32_MIN) return 0;
    return static_cast<std::int32_t>(n);
}

}  // namespace

VornBinaryFormatImporter::VornBinaryFormatImporter(vorn::BinaryInputStreamPtr stream)
    : ParsingServices::TextParser(std::move(stream))
{
}

VornBinaryFormatImporter::~VornBinaryFormatImporter() = default;

// The offset is appended last, so a message may end in "begun" and read on as "begun at byte 12".
// Later problems are counted, but their text is dropped.
void VornBinaryFormatImporter::note(const std::string& problem, std::uint64_t offset)
{
    if (problem_.empty()) problem_ = problem + " at byte " + std::to_string(offset);
    ++problemCount_;
}

char VornBinaryFormatImporter::readTag()
{
    // getChr, without making a text of the byte.
    if (!dataB()) return '\0';
    const std::uint64_t at = iteration();
    const std::string_view bytes = dataB()->bytes();
    // At the largest position adding one would wrap to 0 and start the store again.
    if (at != UINT64_MAX) setIteration(at + 1);
    return at < bytes.size() ? bytes[static_cast<std::size_t>(at)] : '\0';
}

// Reads an eight-byte count, then that many bytes, and leaves the position behind them. In a store
// of 100 bytes with a count of 5 at byte 90, the text begins at 98, 2 bytes are left, and the
// count is cut to 2. Text that must outlive the store's bytes has to be copied from the view.
std::string_view VornBinaryFormatImporter::readView(const char* what)
{
    const std::uint64_t at = iteration();
    // The subtraction is unsigned and would wrap for a position past the end, so atEnd is asked
    // first.
    const std::uint64_t left = atEnd() ? 0 : length() - at;
    if (left < 8) {
        note("the file ends at byte " + std::to_string(length()) + " inside the byte count of " + what + " begun", at);
        // Moving to the end lets the loops that wait for atEnd finish.
        setIteration(length());
        return {};
    }
    // The count, little-endian, read in place.
    const std::string_view bytes = dataB()->bytes();
    const std::uint64_t countAt = at + 8;
    std::uint64_t count = vorn::readUInt64LE(bytes.substr(static_cast<std::size_t>(at), 8));
    const std::uint64_t available = length() - countAt;
    // Comparing with the bytes left, instead of adding count to countAt, keeps a huge count from
    // wrapping round.
    if (count > available) {
        note(std::string("the byte count of ") + what + " runs past the end of the file", at);
        count = available;
    }
    setIteration(countAt + count);
    return bytes.substr(static_cast<std::size_t>(countAt), static_cast<std::size_t>(count));
}

std::string VornBinaryFormatImporter::readText(const char* what) { return std::string(readView(what)); }

// Expects the position behind the skipped record's own tag and text; start serves only the
// message. For the tags a, v, /, /, / the depth goes 1, 2, 1, 0, and the third "/" returns.
void VornBinaryFormatImporter::skipNested(std::uint64_t start)
{
    std::uint64_t depth = 0;
    while (!atEnd()) {
        const char tag = readTag();
        if (tag == '/') {
            if (depth == 0) return;
            --depth;
            continue;
        }
        // The counted text is passed over as a block, because a "/" among its bytes would
        // otherwise end a record. An unknown tag is taken to have no text, as in ImportVersion1.
        switch (vorn::foldAscii(tag)) {
        case 'e': case 'a': case 'v': case 'c': readView("a skipped record"); break;
        default: break;
        }
        ++depth;
    }
    note("the file ends at byte " + std::to_string(length()) + " inside a record begun", start);
}

void VornBinaryFormatImporter::readNested(Node* node, VornAppCore::StatusResponder* statusSink, int depth,
                                          std::uint64_t start)
{
    // The kind stays 0, so closeRecord only pops this entry.
    OpenRecord& record = openRecords_.emplace_back();
    record.node = node;
    record.depth = depth;
    record.start = start;
    readOpenRecords(statusSink);
}

void VornBinaryFormatImporter::readOpenRecords(VornAppCore::StatusResponder* statusSink)
{
    while (!openRecords_.empty()) {
        const OpenRecord& at = openRecords_.back();
        // Open records are closed one per turn, innermost first, so elements cut short still reach
        // their owners. Three open records count as three problems.
        if (atEnd()) {
            note("the file ends at byte " + std::to_string(length()) + " inside a record begun", at.start);
            closeRecord();
            continue;
        }
        const char tag = readTag();
        if (tag == '/') {
            closeRecord();
            continue;
        }
        // A record with records of its own opens above this one.
        ImportVersion1(at.node, tag, statusSink, at.depth + 1);
    }
}

void VornBinaryFormatImporter::closeRecord()
{
    // Moved out before the pop, which destroys the entry while its element is still needed.
    OpenRecord done = std::move(openRecords_.back());
    openRecords_.pop_back();
    if (done.kind == 'a' || done.kind == 'v') {
        // Closing an attribute record must drop the pointer into the popped entry. Closing a value
        // record brings back the attribute it stood in.
        attributeRecord_ = done.outer;
    } else if (done.kind == 'e') {
        Element& element = *done.element;
        openElements_.pop_back();
        placement_->leave(element);
        // By now the element's attribute and child records have been read. It is appended to its
        // owner after this, so the tree fills from the innermost elements outward.
        element.loadAttributesDignify();
        // Linked when it opened; the placement refused cycles.
        done.owner->appendStoredChild(done.element, *document_);
    }
}

// Reads the record's text, checks that the record may stand here and pushes an entry, leaving
// nested records to readOpenRecords. A refused record is noted and skipped, so no entry is pushed
// for it.
void VornBinaryFormatImporter::ImportVersion1(Node* node, char tag, VornAppCore::StatusResponder* statusSink, int depth)
{
    // The tag has already been read, so the record began one byte back.
    const std::uint64_t start = iteration() - 1;
    const char kind = vorn::foldAscii(tag);
    const bool known = kind == 'e' || kind == 'a' || kind == 'v' || kind == 'c';
    if (!known) {
        note("an unknown record tag " + hexByte(tag), start);
        skipNested(start);
        return;
    }
    // Read before the checks below, because skipNested must start behind the text.
    const std::string_view text =
        readView(kind == 'e' ? "an element id" : kind == 'a' ? "an attribute name" : "a value");
    // Only element and attribute records need their owner as an element.
    Element* owner = nullptr;
    if (kind == 'a' || kind == 'e') {
        // Records nest, so the node is nearly always the innermost open element.
        if (!openElements_.empty() && openElements_.back().element == node) owner = openElements_.back().element;
        else owner = dynamic_cast<Element*>(node);
    }
    if (kind == 'a') {
        if (!owner) {
            note("an attribute record stands where no element can take it", start);
            skipNested(start);
            return;
        }
        if (const std::string problem = storeAttributeNameProblem(text); !problem.empty()) {
            note(problem, start);
            skipNested(start);
            return;
        }
        // The value goes straight into the element; no attribute node is made.
        const AttributeName* name = names_.intern(text);
        // Stored without a value first, so an attribute record that holds no value record still
        // leaves its attribute on the element.
        owner->addStoredAttribute(name);
        // The entry's node stays null, so an element or attribute record inside it finds no owner
        // and is refused, while a value record finds its target through attributeRecord_.
        OpenRecord& record = openRecords_.emplace_back();
        record.depth = depth;
        record.start = start;
        record.kind = 'a';
        record.attribute = {owner, name};
        record.outer = std::exchange(attributeRecord_, &record.attribute);
        return;
    }
    if (kind == 'e') {
        if (!owner) {
            note("an element record stands where no element can take it", start);
            skipNested(start);
            return;
        }
        // depth is the level the element would stand at. Only elements nest deeper
        // than their parent: an attribute or value record takes no record but a value.
        if (depth > maxStoreNesting) {
            note(storeNestingProblem(owner->tag), start);
            skipNested(start);
            return;
        }
        const std::string id(text);
        // Has to be counted before getNewElementByID, which may add to the registry.
        const std::size_t known = document_->elementsByID->count();
        const std::string idProblem = storeElementIdProblem(id);
        // An unusable id never reaches the registry; element is then null and idProblem becomes
        // the refusal.
        ElementPtr element = idProblem.empty() ? document_->getNewElementByID(id) : nullptr;
        // A registry that grew made the element just now, with the id as its tag.
        const bool madeNow = document_->elementsByID->count() > known;
        const std::string refused = element ? placement_->refusal(*element, id, madeNow) : idProblem;
        if (!refused.empty()) {
            note(refused, start);
            skipNested(start);
            return;
        }
        element->isInDatabase = false;
        // An element registered earlier may carry a tag that differs from this id; the record's id
        // replaces it.
        if (!madeNow && element->tag != id) element->tag = id;
        if (!openElements_.empty() && openElements_.back().element == owner)
            element->setParentLink(openElements_.back().link, owner);
        else
            element->setParentLink(owner->selfAsWeakRef(), owner);
        // This call and the push below are undone in closeRecord. A return between here and the
        // push of the record would leave the stacks out of step.
        placement_->enter(*element);
        openElements_.push_back({element.get(), std::weak_ptr<Atom>(element)});
        OpenRecord& record = openRecords_.emplace_back();
        record.node = element.get();
        record.depth = depth;
        record.start = start;
        record.kind = 'e';
        record.owner = owner;
        record.element = std::move(element);
        return;
    }
    // A value record: its text is the value of the node or attribute it stands in.
    AttributeRecord* attribute = std::exchange(attributeRecord_, nullptr);
    if (!node && !attribute) {
        note("a value record stands where no node can take it", start);
        skipNested(start);
        return;
    }
    // Mended as damage: the XML store, which a binary project is saved as, cannot
    // keep a NUL byte.
    std::string mended;
    std::string_view valueText = text;
    if (valueText.find('\0') != std::string_view::npos) {
        std::string problem;
        valueText = storeValueWithoutNul(valueText, kind == 'c',
                                         attribute ? "the attribute \"" + attribute->name->spelling +
                                                         "\" of element " + attribute->owner->tag
                                                   : "the value of element " + node->tag,
                                         mended, problem);
        note(problem, start);
    }
    Variant value;
    if (kind == 'c') {
        ValueTextReading reading = readValueText(valueText, documentPtr_);
        // Damage is only noted; whatever value the reading gave is still stored.
        if (!reading.ok) note("a coded value is damaged (" + reading.message + ")", start);
        value = std::move(reading.value);
    } else {
        // Kept in the document's arena, beside the element it belongs to.
        value = Variant::textIn(document_->arena(), valueText);
    }
    if (attribute) attribute->owner->addStoredAttribute(attribute->name, std::move(value));
    else node->keepValue(std::move(value));
    // Nothing belongs between the value and its "/".
    OpenRecord& record = openRecords_.emplace_back();
    record.depth = depth;
    record.start = start;
    record.kind = 'v';
    record.outer = attribute;
}

void VornBinaryFormatImporter::BeginImport(Document& document, VornAppCore::StatusResponder* statusSink)
{
    document_ = &document;
    documentPtr_ = std::static_pointer_cast<Document>(document.selfAsWeakRef().lock());
    documentLink_ = documentPtr_;
    placement_ = std::make_unique<StoreElementPlacement>(document);
    // The document stays at the bottom for the whole import, since closeRecord pops only what an
    // element record pushed.
    openElements_.assign(1, {&document, std::weak_ptr<Atom>(documentPtr_)});
    while (!atEnd()) {
        const std::uint64_t start = iteration();
        const char tag = readTag();
        const char kind = vorn::foldAscii(tag);
        // A header is two counted texts with no closing "/", so the loop goes straight on to the
        // next tag.
        if (kind == 'h') {
            const std::string key = readText("a header key");
            const std::string value = readText("a header value");
            if (vorn::equalsIgnoreCase(key, "version")) version = leadingNumber(value);
            continue;
        }
        if (version != 1) continue;
        if (kind == 'e') {
            // Read only to move past it; the id is not used.
            readView("the document id");
            // The contents of a second document record still go into the same document.
            if (++documentRecords_ > 1) note("a second document record follows the first", start);
            readNested(&document, statusSink, 0, start);
            continue;
        }
        note("a record stands outside the document record", start);
        // Depth 1 is where a child of the document record stands, so a stray record is read as if
        // it were nested there.
        ImportVersion1(&document, tag, statusSink, 1);
        readOpenRecords(statusSink);
    }
}

BinaryImportResult importBinaryProjectBytes(std::string_view bytes, const std::string& fileName, Document& document,
                                            VornAppCore::StatusResponder* statusSink)
{
    BinaryImportResult result;
    DocumentReadFlags flags(document);
    if (bytes.empty()) {
        result.problem = "The project store \"" + fileName + "\" is empty. Nothing was opened.";
        return result;
    }
    // Lets a refusal remove only the children this read appended. With 2 before and 5 after, the
    // last 3 go.
    const std::int32_t childrenBefore = document.childElements()->count();
    VornBinaryFormatImporter reader(vorn::BinaryInputStream::over(bytes));
    reader.BeginImport(document, statusSink);
    // Checked before the document record, since documentRecordRead is also false for another
    // version and would give the wrong message.
    if (reader.version != 1) {
        // A header after the records refuses them all: none stays in the tree.
        while (document.childElements()->count() > childrenBefore) document.childElements()->removeLast();
        result.problem = "The project store \"" + fileName + "\" is written in format version " +
                         std::to_string(reader.version) + ", which this version of Vorn cannot read. Nothing was opened.";
        return result;
    }
    if (!reader.documentRecordRead() || !document.root()) {
        result.problem = "The project store \"" + fileName + "\" holds no project root element" +
                         (reader.problem().empty() ? std::string() : " (" + reader.problem() + ")") +
                         ". Nothing was opened.";
        return result;
    }
    // Damage alone does not refuse a store: the first problem and the count go along with the
    // document.
    return storeOpened(document, fileName, reader.problem(), reader.problemCount());
}

}  // namespace VornDocCore
