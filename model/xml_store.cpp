#include "model/xml_store.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include <pugixml.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/store_file.h"
#include "model/store_nesting.h"
#include "model/value_text_writer.h"

namespace VornDocCore {

namespace {

std::string& storeProblem()
{
    static std::string problem;
    return problem;
}

// What the writer must escape, byte by byte: in a text &, <, > and the control
// characters (a carriage return, which pugixml leaves, too: a reader that normalises
// line ends would make it a line feed); in an attribute &, <, the double quote and
// every control character, tab and line ends included. Bytes past ASCII are looked at
// too: XML holds only characters, in well-formed UTF-8.
enum EscapeIn : unsigned char { Text = 1, InAttribute = 2 };

constexpr std::array<unsigned char, 256> escapeTable()
{
    std::array<unsigned char, 256> table{};
    for (int c = 1; c < 32; ++c) table[c] = (c == '\t' || c == '\n') ? InAttribute : (Text | InAttribute);
    table['&'] = table['<'] = Text | InAttribute;
    table['>'] = Text;
    table['"'] = InAttribute;
    // Past ASCII: looked at, as only well-formed UTF-8 of characters XML allows is kept.
    for (int c = 0x80; c < 256; ++c) table[c] = Text | InAttribute;
    return table;
}

constexpr std::array<unsigned char, 256> kEscape = escapeTable();

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The text as XML keeps it: up to a NUL byte, if it holds one.
std::string_view upToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// The record's "id", noting the problem when it holds a NUL byte.
void writeId(XMLStoreWriter& xml, std::string_view id, const char* what)
{
    if (holdsNul(id)) noteStoreProblem(std::string(what) + " \"" + std::string(id) + "\" holds a NUL byte, which XML cannot keep");
    if (xml.attribute("id", upToNul(id))) noteStoreChange("the id of " + std::string(what) + " \"" + xmlCharactersOnly(upToNul(id)) + "\"");
}

std::string& storeChanges()
{
    static std::string changes;
    return changes;
}
int& storeChangeCount()
{
    static int count = 0;
    return count;
}

// The length of the UTF-8 sequence of a character XML allows at p (before end), or 0:
// a byte that begins none, a sequence cut short, too long for its character or
// standing for a surrogate, and the characters U+FFFE and U+FFFF, are not.
std::size_t allowedSequenceAt(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || lead == 0xC0 || lead == 0xC1 || end - p < static_cast<std::ptrdiff_t>(length))
        return 0;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF)
        return 0;
    return length;
}

}  // namespace

unsigned int xmlStoreParseOptions()
{
    return (pugi::parse_default & ~pugi::parse_eol & ~pugi::parse_wconv_attribute) | pugi::parse_ws_pcdata_single;
}

namespace {

// A weak element whose value is empty and whose children are all of the same kind;
// depth bounds the walk.
bool isEmptyWeakSubtree(Element& element, int depth)
{
    // As it is in memory: deciding what to leave out loads nothing.
    const Variant* weak = element.attributeValueInMemory("weak");
    if (!weak || !weak->toBool()) return false;
    if (element.valueIfAny() && !element.valueIfAny()->isEmpty()) return false;
    const VornArrayPtr children = element.childElements();
    if (children->count() == 0) return true;
    if (depth >= 64) return false;
    for (const Variant& item : *children) {
        auto child = item.as<Element>();
        if (!child || child->isInFileStore || !isEmptyWeakSubtree(*child, depth + 1)) return false;
    }
    return true;
}

}  // namespace

bool isEmptyWeakLeaf(Element& element)
{
    // Weak handlers that hold nothing of the user's, not even below them, are made
    // again whenever they are needed: inheritance brings them, and looking around a
    // project makes them, so keeping them would make a save after only looking write
    // something new.
    if (!isEmptyWeakSubtree(element, 0)) return false;
    // The project's root is kept even so: a store without it could not be opened again.
    const DocumentPtr document = element.mainDocument();
    return !document || document->root().get() != &element;
}

void saveElementTree(Element& top, const std::function<void(Element&)>& open,
                     const std::function<void(Element&, const std::string&, const Variant&)>& saveAttribute,
                     const std::function<void(Element&)>& close)
{
    // A work-list rather than the call stack: each element whose record is open, with
    // its children as they stood when it was opened and the place of the next one.
    struct Open {
        ElementPtr held;
        Element* element;
        std::vector<Variant> children;
        std::size_t next = 0;
    };
    const std::size_t topLevel = storeLevelOf(top);
    std::vector<Open> stack;
    const auto begin = [&](Element& element, ElementPtr held) {
        open(element);
        element.forEachAttribute([&](const std::string& name, const Variant& value) {
            if (DataHolder::isEmptyValue(value) || vorn::equalsIgnoreCase(name, "id")) return;
            saveAttribute(element, name, value);
        });
        std::vector<Variant> list;
        if (auto children = element.childElements()) list.assign(children->begin(), children->end());
        stack.push_back({std::move(held), &element, std::move(list)});
    };
    begin(top, nullptr);
    while (!stack.empty()) {
        Open& at = stack.back();
        if (at.next < at.children.size()) {
            auto child = at.children[at.next++].as<Element>();
            if (!child) continue;
            if (child->isInFileStore) {
                child->saveToFile();
                continue;
            }
            if (isEmptyWeakLeaf(*child)) continue;
            // No reader would take it back: the save is refused rather than cut.
            if (topLevel + stack.size() > static_cast<std::size_t>(maxStoreNesting)) {
                noteStoreProblem(storeNestingProblem(at.element->tag));
                continue;
            }
            Element& next = *child;
            begin(next, std::move(child));
            continue;
        }
        Element& done = *at.element;
        const ElementPtr held = std::move(at.held);
        stack.pop_back();
        close(done);
    }
}

std::string codedValueText(const Variant& value, DataHolder& holder)
{
    FileBuilderUnit writer;
    writer.writeVariant(value);
    if (!writer.problem().empty()) noteStoreProblem(describeHolder(holder) + ": " + writer.problem());
    return std::move(writer.stringStream);
}

std::string codedValueText(const Variant& value, const std::string& attributeName, const Element& element)
{
    FileBuilderUnit writer;
    writer.writeVariant(value);
    if (!writer.problem().empty()) noteStoreProblem(describeAttribute(attributeName, element) + ": " + writer.problem());
    return std::move(writer.stringStream);
}

std::string describeAttribute(const std::string& attributeName, const Element& element)
{
    return "the attribute \"" + attributeName + "\" of element " + element.tag;
}

static void writeAttributeRecord(XMLStoreWriter& xml, const std::string& name, const Variant& value,
                                 const Element& element)
{
    xml.openRecord('a');
    writeId(xml, name, "attribute");
    if (!DataHolder::isEmptyValue(value)) {
        xml.openRecord('v');
        if (value.isText()) {
            const std::string_view text = value.text();
            if (holdsNul(text))
                noteStoreProblem(describeAttribute(name, element) + " holds a NUL byte, which XML cannot keep");
            if (xml.text(upToNul(text))) noteStoreChange(describeAttribute(name, element));
        } else {
            const std::string coded = codedValueText(value, name, element);
            if (holdsNul(coded))
                noteStoreProblem(describeAttribute(name, element) + " holds a NUL byte, which XML cannot keep");
            xml.attribute("t", "c");
            if (xml.text(upToNul(coded))) noteStoreChange(describeAttribute(name, element));
        }
        xml.closeRecord();
    }
    xml.closeRecord();
}

void noteStoreProblem(const std::string& problem)
{
    if (storeProblem().empty()) storeProblem() = problem;
}

std::string takeStoreProblem() { return std::exchange(storeProblem(), std::string()); }

void noteStoreChange(const std::string& what)
{
    if (storeChangeCount()++ < 3) storeChanges() += (storeChanges().empty() ? "" : ", ") + what;
}

std::string takeStoreChanges()
{
    const int count = std::exchange(storeChangeCount(), 0);
    std::string changes = std::exchange(storeChanges(), std::string());
    if (count > 3) changes += " and " + std::to_string(count - 3) + " more";
    return changes;
}

std::string xmlCharactersOnly(std::string_view text)
{
    std::string out(text);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    auto* end = p + out.size();
    while (p < end) {
        if (*p >= 0x80) {
            if (const std::size_t n = allowedSequenceAt(p, end)) {
                p += n;
                continue;
            }
            *p++ = '?';
            continue;
        }
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') *p = '?';
        ++p;
    }
    return out;
}

std::string describeHolder(DataHolder& holder)
{
    auto node = std::dynamic_pointer_cast<Node>(holder.parent());
    if (!node) return "a value";
    if (auto attribute = std::dynamic_pointer_cast<Attribute>(node)) {
        auto owner = std::dynamic_pointer_cast<Node>(attribute->parent());
        return "the attribute \"" + attribute->tag + "\"" + (owner ? " of element " + owner->tag : std::string());
    }
    return "the value of element " + node->tag;
}

XMLStoreWriter::XMLStoreWriter(std::string& out) : out_(out), used_(out.size())
{
    // The room the string has is written into in place; finish() cuts off what is left.
    out_.resize(out_.capacity());
    put("<?xml version=\"1.0\"?>\n");
}

void XMLStoreWriter::grow(std::size_t bytes) { out_.resize(std::max(out_.size() * 2, used_ + bytes + 4096)); }

void XMLStoreWriter::put(std::string_view bytes) { std::memcpy(room(bytes.size()), bytes.data(), bytes.size()); }

// The first byte from p on that may need escaping, or end: sixteen bytes at a time
// where the processor allows, looking for &, < and control characters, for > in a text
// or the double quote in an attribute, and for bytes past ASCII.
const char* XMLStoreWriter::nextToEscape(const char* p, const char* end, unsigned char where)
{
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i less = _mm_set1_epi8('<');
    const __m128i third = _mm_set1_epi8(where == Text ? '>' : '"');
    const __m128i lastControl = _mm_set1_epi8(31);
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, lastControl), chunk);
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(chunk, amp),
                                           _mm_or_si128(_mm_cmpeq_epi8(chunk, less), _mm_cmpeq_epi8(chunk, third)));
        if (const int hits = _mm_movemask_epi8(_mm_or_si128(control, marks)) | _mm_movemask_epi8(chunk))
            return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    while (p < end && !(kEscape[static_cast<unsigned char>(*p)] & where)) ++p;
    return p;
}

bool XMLStoreWriter::putEscaped(std::string_view text, unsigned char where)
{
    bool changed = false;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* run = p;
        p = nextToEscape(p, end, where);
        // A tab or line feed in a text was found as a control character: it stays.
        while (p < end && !(kEscape[static_cast<unsigned char>(*p)] & where)) p = nextToEscape(p + 1, end, where);
        put(std::string_view(run, static_cast<std::size_t>(p - run)));
        if (p == end) return changed;
        const auto c = static_cast<unsigned char>(*p++);
        // What XML cannot hold (a byte of no character in UTF-8, a control character
        // but a tab and the line ends) is written as "?", byte for byte, so that a
        // count of bytes in a coded value still holds.
        if (c >= 0x80) {
            const auto* at = reinterpret_cast<const unsigned char*>(p - 1);
            if (const std::size_t n = allowedSequenceAt(at, reinterpret_cast<const unsigned char*>(end))) {
                put(std::string_view(p - 1, n));
                p += n - 1;
            } else {
                *room(1) = '?';
                changed = true;
            }
            continue;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            *room(1) = '?';
            changed = true;
            continue;
        }
        switch (c) {
        case '&': put("&amp;"); break;
        case '<': put("&lt;"); break;
        case '>': put("&gt;"); break;
        case '"': put("&quot;"); break;
        default: {
            char* at = room(5);
            at[0] = '&';
            at[1] = '#';
            at[2] = static_cast<char>('0' + c / 10);
            at[3] = static_cast<char>('0' + c % 10);
            at[4] = ';';
        }
        }
    }
    return changed;
}

void XMLStoreWriter::endStartTag()
{
    if (!startTagOpen_) return;
    *room(1) = '>';
    startTagOpen_ = false;
}

void XMLStoreWriter::lineBreakAndIndent()
{
    // The line break and the tabs of the depth copied as one piece of fixed length, of
    // which as much is kept as the line needs.
    static constexpr char breakAndTabs[18] = {'\n', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                                              '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};
    constexpr std::size_t piece = sizeof breakAndTabs - 1;
    const std::size_t tabs = indent_ ? open_.size() : 0;
    const std::size_t length = (lineBreak_ ? 1 : 0) + tabs;
    if (length <= piece) {
        std::memcpy(room(piece), breakAndTabs + (lineBreak_ ? 0 : 1), piece);
        used_ -= piece - length;
        return;
    }
    if (lineBreak_) *room(1) = '\n';
    std::memset(room(tabs), '\t', tabs);
}

void XMLStoreWriter::openRecord(char name)
{
    endStartTag();
    lineBreakAndIndent();
    char* at = room(2);
    at[0] = '<';
    at[1] = name;
    open_.push_back(name);
    startTagOpen_ = true;
    lineBreak_ = indent_ = true;
}

bool XMLStoreWriter::attribute(std::string_view name, std::string_view value)
{
    *room(1) = ' ';
    put(name);
    put("=\"");
    const bool changed = putEscaped(value, InAttribute);
    *room(1) = '"';
    return changed;
}

bool XMLStoreWriter::text(std::string_view text)
{
    endStartTag();
    const bool changed = putEscaped(text, Text);
    // A record's text and its end tag share its line.
    lineBreak_ = indent_ = false;
    return changed;
}

void XMLStoreWriter::closeRecord()
{
    if (open_.empty()) return;
    const char name = open_.back();
    open_.pop_back();
    if (startTagOpen_) {
        put(" />");
        startTagOpen_ = false;
    } else {
        lineBreakAndIndent();
        char* at = room(4);
        at[0] = '<';
        at[1] = '/';
        at[2] = name;
        at[3] = '>';
    }
    lineBreak_ = indent_ = true;
}

void XMLStoreWriter::finish()
{
    while (!open_.empty()) closeRecord();
    if (lineBreak_) *room(1) = '\n';
    lineBreak_ = false;
    out_.resize(used_);
}

bool xmlStoreText(Document& document, std::string& text, std::string* problem, std::string* changed)
{
    takeStoreProblem();
    takeStoreChanges();
    text.clear();
    reserveLikeLastStore(text, document);
    XMLStoreWriter xml(text);
    document.saveToXMLDatabase(xml);
    xml.finish();
    std::string found = takeStoreProblem();
    std::string changes = takeStoreChanges();
    if (changed) *changed = std::move(changes);
    if (!found.empty()) {
        text.clear();
        if (problem) *problem = std::move(found);
        return false;
    }
    return true;
}

bool writeXMLStore(Document& document, const std::filesystem::path& target, StoreFileIdentity* written)
{
    std::string changed;
    const bool saved = writeStoreFile(
        target, [&](std::string& out, std::string* problem) { return xmlStoreText(document, out, problem, &changed); },
        written);
    if (saved && !changed.empty())
        vorn::userNotifier().showMessage(
            "The project store \"" + target.string() + "\" was saved, but XML cannot hold every byte of " + changed +
            ": bytes that are no characters in UTF-8, and control characters other than tabs and line ends, were "
            "written as \"?\". The project in memory still holds them as they were.");
    return saved;
}

// ---------------------------------------------------------------- the XML events of the model

void Element::nodeSaveToXMLDatabaseEvent(XMLStoreWriter& xml)
{
    saveElementTree(
        *this,
        [&](Element& element) {
            element.elementSaveToXMLDatabaseEvent(xml);
            xml.openRecord('e');
            writeId(xml, element.tag, "element");
            if (auto holder = element.valueIfAny(); holder && !holder->isLeftOutOfStores())
                holder->saveToXMLDatabase(xml);
        },
        [&](Element& element, const std::string& name, const Variant& value) {
            writeAttributeRecord(xml, name, value, element);
        },
        [&](Element&) { xml.closeRecord(); });
}

void Attribute::nodeSaveToXMLDatabaseEvent(XMLStoreWriter& xml)
{
    xml.openRecord('a');
    writeId(xml, tag, "attribute");
    if (auto holder = valueIfAny()) holder->saveToXMLDatabase(xml);
    xml.closeRecord();
}

void DataHolder::saveToXMLDatabaseEvent(XMLStoreWriter& xml)
{
    if (isLeftOutOfStores()) return;
    xml.openRecord('v');
    const Variant& value = storedValue();
    std::string coded;
    if (!value.isText()) {
        coded = codedValueText(value, *this);
        xml.attribute("t", "c");
    }
    const std::string_view text = value.isText() ? value.text() : std::string_view(coded);
    if (holdsNul(text)) noteStoreProblem(describeHolder(*this) + " holds a NUL byte, which XML cannot keep");
    if (xml.text(upToNul(text))) noteStoreChange(describeHolder(*this));
    xml.closeRecord();
}

}  // namespace VornDocCore
