#include "document/xml_project_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document/document_read_flags.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/value_text_evaluator.h"

namespace VornDocCore {

StoreElementPlacement::StoreElementPlacement(Document& document) : document_(document)
{
    open_.push_back(&document);
}

std::string StoreElementPlacement::refusal(const Element& element, const std::string& id) const
{
    if (id.empty()) return "an element record has no id";
    const bool enclosing = vorn::equalsIgnoreCase(id, document_.tag) ||
                           std::find(open_.begin(), open_.end(), &element) != open_.end();
    if (enclosing) return "the element " + id + " is recorded inside itself";
    if (placed_.contains(&element)) return "the id " + id + " is recorded twice; the second record is left out";
    return {};
}

void StoreElementPlacement::leave(Element& element)
{
    if (!open_.empty() && open_.back() == &element) open_.pop_back();
    placed_.insert(&element);
}

std::size_t StoreElementPlacement::PlacedSet::home(const Element* element) const
{
    // Fibonacci hashing of the address: its top bits pick the place.
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(element) * 0x9e3779b97f4a7c15ull) >> shift_);
}

bool StoreElementPlacement::PlacedSet::contains(const Element* element) const
{
    if (table_.empty()) return false;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = home(element);; i = (i + 1) & mask) {
        if (table_[i] == element) return true;
        if (!table_[i]) return false;
    }
}

void StoreElementPlacement::PlacedSet::insert(const Element* element)
{
    if (!element || contains(element)) return;
    if ((count_ + 1) * 2 > table_.size()) {
        std::vector<const Element*> old = std::move(table_);
        shift_ = old.empty() ? 58 : shift_ - 1;  // 64 places at first, then doubling
        table_.assign(std::size_t(1) << (64 - shift_), nullptr);
        count_ = 0;
        for (const Element* e : old)
            if (e) insert(e);
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = home(element);
    while (table_[i]) i = (i + 1) & mask;
    table_[i] = element;
    ++count_;
}

std::string storeDamageMessage(const std::string& fileName, const std::string& firstProblem, int problemCount)
{
    std::string message = "The project store \"" + fileName + "\" is damaged: " + firstProblem + ".";
    if (problemCount > 1) message += " " + std::to_string(problemCount - 1) + " more problem(s) besides.";
    message += " What could be read has been opened; the damaged parts were left out.";
    return message;
}

StoreImportResult storeOpened(const std::string& fileName, const std::string& firstProblem, int problemCount)
{
    StoreImportResult result;
    result.loaded = true;
    if (!firstProblem.empty()) result.problem = storeDamageMessage(fileName, firstProblem, problemCount);
    return result;
}

StoreImportResult importStoreFile(
    const std::filesystem::path& file,
    const std::function<StoreImportResult(std::string bytes, const std::string& fileName)>& readBytes)
{
    std::string error;
    auto bytes = vorn::FileItem(file).readAll(&error);
    if (!bytes) {
        StoreImportResult result;
        result.problem = "Could not read the project store \"" + file.string() + "\": " + error;
        return result;
    }
    return readBytes(std::move(*bytes), file.string());
}

}  // namespace VornDocCore

namespace VornXMLProjectImporter {

using namespace VornDocCore;

namespace {

enum class Record { Element, Attribute, Value, Other };

Record recordKind(std::string_view n)
{
    // The store writes the one-letter names; they are told apart by their letter.
    if (n.size() == 1) {
        switch (vorn::foldAscii(n[0])) {
        case 'e': return Record::Element;
        case 'a': return Record::Attribute;
        case 'v': return Record::Value;
        default: return Record::Other;
        }
    }
    if (vorn::equalsIgnoreCase(n, "element")) return Record::Element;
    if (vorn::equalsIgnoreCase(n, "attribute")) return Record::Attribute;
    if (vorn::equalsIgnoreCase(n, "value")) return Record::Value;
    return Record::Other;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool onlySpace(std::string_view text)
{
    for (char c : text)
        if (!isSpace(c)) return false;
    return true;
}

void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Character data with its references replaced: the five named ones and numeric
// ones; anything else that begins with "&" stays as it stands.
std::string unescaped(std::string_view raw)
{
    std::size_t amp = raw.find('&');
    if (amp == std::string_view::npos) return std::string(raw);
    std::string out;
    out.reserve(raw.size());
    std::size_t from = 0;
    while (amp != std::string_view::npos) {
        out.append(raw, from, amp - from);
        const std::size_t semi = raw.find(';', amp);
        const std::string_view ref = semi == std::string_view::npos ? std::string_view() : raw.substr(amp + 1, semi - amp - 1);
        bool replaced = true;
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            std::uint32_t code = 0;
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code == 0 ||
                code > 0x10FFFF)
                replaced = false;
            else
                appendUtf8(out, code);
        } else {
            replaced = false;
        }
        if (replaced) {
            from = semi + 1;
        } else {
            out += '&';
            from = amp + 1;
        }
        amp = raw.find('&', from);
    }
    out.append(raw, from, std::string_view::npos);
    return out;
}

// The attributes of a start tag as they stand in the text.
struct TagAttributes {
    std::vector<std::pair<std::string_view, std::string_view>> items;
    // The first attribute of the name (exact case), its references replaced; empty when absent.
    std::string value(std::string_view name) const
    {
        for (const auto& [n, v] : items)
            if (n == name) return unescaped(v);
        return {};
    }
};

// Walks XML text once and tells a handler what it meets: handler.open(name,
// attributes, offset) and handler.close() for every element, handler.text(raw,
// isCData) for character data inside elements (raw: references not replaced). As the
// tree readers do, text of blanks alone counts only where it is all an element holds.
// Comments, processing instructions, the declaration and a document type are passed
// over. The walk checks that the text is well-formed and stops at the first fault.
class XmlWalker {
public:
    explicit XmlWalker(std::string_view text) : text_(text) {}

    const std::string& fault() const { return fault_; }
    std::size_t faultOffset() const { return faultOffset_; }

    template <class Handler>
    bool walk(Handler& handler)
    {
        std::size_t p = text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        const std::size_t end = text_.size();
        std::vector<std::string_view> open;
        TagAttributes attributes;
        bool sawElement = false;
        bool justOpened = false;
        while (p < end) {
            if (text_[p] != '<') {
                std::size_t q = text_.find('<', p);
                if (q == std::string_view::npos) q = end;
                const std::string_view segment = text_.substr(p, q - p);
                if (!open.empty()) {
                    if (!onlySpace(segment)) handler.text(segment, false);
                    else if (justOpened && text_.substr(q).starts_with("</")) handler.text(segment, false);
                }
                justOpened = false;
                p = q;
                continue;
            }
            const std::string_view rest = text_.substr(p);
            if (rest.starts_with("<!--")) {
                const std::size_t close = text_.find("-->", p + 4);
                if (close == std::string_view::npos) return failed("a comment is not closed", p);
                p = close + 3;
                justOpened = false;
                continue;
            }
            if (rest.starts_with("<![CDATA[")) {
                const std::size_t close = text_.find("]]>", p + 9);
                if (close == std::string_view::npos) return failed("a CDATA section is not closed", p);
                if (open.empty()) return failed("a CDATA section stands outside the elements", p);
                handler.text(text_.substr(p + 9, close - p - 9), true);
                p = close + 3;
                justOpened = false;
                continue;
            }
            if (rest.starts_with("<!")) {
                if (!skipDeclaration(p)) return false;
                justOpened = false;
                continue;
            }
            if (rest.starts_with("<?")) {
                const std::size_t close = text_.find("?>", p + 2);
                if (close == std::string_view::npos) return failed("a processing instruction is not closed", p);
                p = close + 2;
                justOpened = false;
                continue;
            }
            if (rest.starts_with("</")) {
                const std::size_t start = p;
                p += 2;
                const std::string_view name = readName(p);
                while (p < end && isSpace(text_[p])) ++p;
                if (p >= end || text_[p] != '>') return failed("an end tag is not closed", start);
                ++p;
                if (open.empty() || open.back() != name)
                    return failed("the end tag </" + std::string(name) + "> does not match its start tag", start);
                open.pop_back();
                handler.close();
                justOpened = false;
                continue;
            }
            const std::size_t start = p;
            ++p;
            const std::string_view name = readName(p);
            if (name.empty()) return failed("a start tag has no name", start);
            attributes.items.clear();
            bool empty = false;
            for (;;) {
                const std::size_t before = p;
                while (p < end && isSpace(text_[p])) ++p;
                if (p >= end) return failed("a start tag is not closed", start);
                if (text_[p] == '>') {
                    ++p;
                    break;
                }
                if (text_[p] == '/') {
                    if (p + 1 >= end || text_[p + 1] != '>') return failed("a start tag is not closed", start);
                    p += 2;
                    empty = true;
                    break;
                }
                if (p == before) return failed("attributes of a start tag are not apart", p);
                const std::string_view attributeName = readName(p);
                if (attributeName.empty()) return failed("an attribute has no name", p);
                while (p < end && isSpace(text_[p])) ++p;
                if (p >= end || text_[p] != '=') return failed("an attribute has no value", p);
                ++p;
                while (p < end && isSpace(text_[p])) ++p;
                if (p >= end || (text_[p] != '"' && text_[p] != '\'')) return failed("an attribute value is not quoted", p);
                const char quote = text_[p];
                const std::size_t close = text_.find(quote, p + 1);
                if (close == std::string_view::npos) return failed("an attribute value is not closed", p);
                const std::string_view value = text_.substr(p + 1, close - p - 1);
                if (value.find('<') != std::string_view::npos) return failed("an attribute value holds \"<\"", p);
                attributes.items.emplace_back(attributeName, value);
                p = close + 1;
            }
            sawElement = true;
            handler.open(name, attributes, start);
            if (empty) {
                handler.close();
                justOpened = false;
            } else {
                open.push_back(name);
                justOpened = true;
            }
        }
        if (!open.empty()) return failed("the element <" + std::string(open.back()) + "> is not closed", end);
        if (!sawElement) return failed("no document element found", 0);
        return true;
    }

private:
    bool failed(std::string what, std::size_t offset)
    {
        fault_ = std::move(what);
        faultOffset_ = offset;
        return false;
    }

    std::string_view readName(std::size_t& p) const
    {
        const std::size_t start = p;
        while (p < text_.size()) {
            const char c = text_[p];
            if (isSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'') break;
            ++p;
        }
        return text_.substr(start, p - start);
    }

    // A document type or other "<!" declaration, with its internal subset.
    bool skipDeclaration(std::size_t& p)
    {
        const std::size_t start = p;
        int brackets = 0;
        char quote = 0;
        for (p += 2; p < text_.size(); ++p) {
            const char c = text_[p];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++p;
                return true;
            }
        }
        return failed("a declaration is not closed", start);
    }

    std::string_view text_;
    std::string fault_;
    std::size_t faultOffset_ = 0;
};

// The first walk: the text is well-formed, and where the document record begins (the
// first element, or the first element record inside a "root" wrapper).
struct RecordFinder {
    std::size_t depth = 0;
    bool found = false;
    bool wrapper = false;
    std::size_t record = 0;

    void open(std::string_view name, const TagAttributes&, std::size_t offset)
    {
        ++depth;
        if (depth == 1 && !found) {
            found = true;
            record = offset;
            wrapper = vorn::equalsIgnoreCase(name, "root");
        } else if (depth == 2 && wrapper && recordKind(name) == Record::Element) {
            wrapper = false;
            record = offset;
        }
    }
    void close()
    {
        if (--depth == 0) wrapper = false;
    }
    void text(std::string_view, bool) {}
};

// The second walk: builds the records of the document record into the document.
class Reader {
public:
    Reader(Document& document, VornAppCore::StatusResponder* sink, std::size_t recordOffset)
        : document_(document),
          documentPtr_(std::static_pointer_cast<Document>(document.selfAsWeakRef().lock())),
          documentLink_(documentPtr_),
          sink_(sink),
          placement_(document),
          recordOffset_(recordOffset)
    {
    }

    void open(std::string_view name, const TagAttributes& attributes, std::size_t offset)
    {
        if (offset == recordOffset_ && !readRecord_) {
            readRecord_ = true;
            // The document record's children are records of the document; no
            // progress is reported for them.
            Frame record;
            record.kind = Frame::Reading;
            record.node = &document_;
            record.asElement = &document_;
            record.depth = 1;
            frames_.push_back(std::move(record));
            return;
        }
        if (frames_.empty()) {
            frames_.push_back(Frame{});
            return;
        }
        Frame& top = frames_.back();
        if (top.kind == Frame::Passed) {
            frames_.push_back(Frame{});
            return;
        }
        if (top.kind == Frame::Value) {
            if (!top.valueSeen) {
                top.valueSeen = true;
                note("the value record in " + where(top) + " holds no text");
            }
            frames_.push_back(Frame{});
            return;
        }
        // A record of the node of the top frame.
        Frame next;
        next.recordOfReading = true;
        const Record kind = recordKind(name);
        if (kind == Record::Other) {
        } else if (top.depth > maxStoreNesting) {
            note("records are nested deeper than " + std::to_string(maxStoreNesting) + " levels near " +
                 where(top));
        } else if (kind == Record::Attribute) {
            readAttribute(top, attributes, next);
        } else if (kind == Record::Element) {
            readElement(top, attributes, next);
        } else {
            next.kind = Frame::Value;
            next.node = top.node;
            next.attributeOwner = top.attributeOwner;
            next.attributeName = top.attributeName;
            next.coded = isCodedMark(attributes.value("t"));
        }
        frames_.push_back(std::move(next));
    }

    void close()
    {
        Frame done = std::move(frames_.back());
        frames_.pop_back();
        if (done.kind == Frame::Reading && done.element) {
            placement_.leave(*done.element);
            done.element->loadAttributesDignify();
            // Linked when its record opened; the placement refused cycles.
            done.owner->appendStoredChild(done.element, document_);
        }
        static const std::string noTitle;
        static const std::string opening = "Opening Document\xE2\x80\xA6";
        if (done.recordOfReading && !frames_.empty() && frames_.back().reportEach && sink_)
            sink_->statusUpdated(noTitle, opening, -1, -1);
    }

    void text(std::string_view raw, bool isCData)
    {
        if (frames_.empty()) return;
        Frame& top = frames_.back();
        if (top.kind != Frame::Value || top.valueSeen) return;
        top.valueSeen = true;
        std::string content = isCData ? std::string(raw) : unescaped(raw);
        Variant value;
        if (top.coded) {
            ValueTextReading reading = readValueText(content, documentPtr_);
            if (!reading.ok) note("the coded value in " + where(top) + " is damaged: " + reading.message);
            value = std::move(reading.value);
        } else {
            value = Variant(std::move(content));
        }
        if (top.attributeOwner) top.attributeOwner->addStoredAttribute(top.attributeName, std::move(value));
        else top.node->keepValue(std::move(value));
    }

    const std::string& problem() const { return problem_; }
    int problemCount() const { return problemCount_; }

private:
    // What an open XML element is to the read.
    struct Frame {
        enum Kind { Reading, Value, Passed } kind = Passed;
        // Reading: the node its records go into; Value: the node the value is for.
        // Both nullptr for an attribute record, whose value goes into its element.
        Node* node = nullptr;
        // An attribute record (Reading) or its value (Value): the element and the name.
        Element* attributeOwner = nullptr;
        std::string attributeName;
        // Reading: the node as an element (the only place for attribute and element records).
        Element* asElement = nullptr;
        // An element record: the element, attached to owner when its record closes.
        Element* owner = nullptr;
        // Reading: the nesting depth of the node's records.
        int depth = 0;
        // Reading: progress is reported after each of its records.
        bool reportEach = false;
        ElementPtr element;
        bool coded = false;
        bool valueSeen = false;
        // The frame stands for a record of a node being read.
        bool recordOfReading = false;
    };

    static bool isCodedMark(std::string_view mark)
    {
        return vorn::equalsIgnoreCase(mark, "c") || vorn::equalsIgnoreCase(mark, "coded");
    }

    static std::string where(const Frame& frame)
    {
        if (frame.attributeOwner) return "the attribute record \"" + frame.attributeName + "\"";
        if (!frame.node) return "a record";
        if (dynamic_cast<Document*>(frame.node)) return "the document record";
        if (dynamic_cast<Attribute*>(frame.node)) return "the attribute record \"" + frame.node->tag + "\"";
        return "the element record " + frame.node->tag;
    }

    void note(const std::string& problem)
    {
        if (problem_.empty()) problem_ = problem;
        ++problemCount_;
    }

    void readAttribute(const Frame& parent, const TagAttributes& attributes, Frame& next)
    {
        Element* owner = parent.asElement;
        if (!owner) {
            note("an attribute record stands inside " + where(parent));
            return;
        }
        // The value goes straight into the element; no attribute node is made.
        next.attributeName = attributes.value("id");
        owner->addStoredAttribute(next.attributeName);
        next.kind = Frame::Reading;
        next.attributeOwner = owner;
        next.depth = parent.depth + 1;
        next.reportEach = true;
    }

    void readElement(const Frame& parent, const TagAttributes& attributes, Frame& next)
    {
        Element* owner = parent.asElement;
        if (!owner) {
            note("an element record stands inside " + where(parent));
            return;
        }
        const std::string id = attributes.value("id");
        ElementPtr element = id.empty() ? nullptr : document_.getNewElementByID(id);
        const std::string refused = element ? placement_.refusal(*element, id) : "an element record has no id";
        if (!refused.empty()) {
            note(refused + " (in " + where(parent) + ")");
            return;
        }
        element->isInDatabase = false;
        element->tag = id;
        // The owner is held by its frame (or is the document): its link is made from
        // that share rather than asked of the owner.
        if (parent.element) element->setParentLink(std::weak_ptr<Atom>(parent.element), owner);
        else element->setParentLink(owner->selfAsWeakRef(), owner);
        placement_.enter(*element);
        next.kind = Frame::Reading;
        next.node = element.get();
        next.asElement = element.get();
        next.owner = owner;
        next.depth = parent.depth + 1;
        next.reportEach = true;
        next.element = std::move(element);
    }

    Document& document_;
    DocumentPtr documentPtr_;
    std::weak_ptr<Document> documentLink_;
    VornAppCore::StatusResponder* sink_;
    StoreElementPlacement placement_;
    std::size_t recordOffset_;
    bool readRecord_ = false;
    std::vector<Frame> frames_;
    std::string problem_;
    int problemCount_ = 0;
};

}  // namespace

ImportResult importXMLProjectText(std::string text, const std::string& fileName, Document& document,
                                  VornAppCore::StatusResponder* progressSink)
{
    ImportResult result;
    VornDocCore::DocumentReadFlags flags(document);
    // Checked whole before anything is read, so that a store that is not well-formed
    // leaves the document as it was.
    XmlWalker walker(text);
    RecordFinder finder;
    if (!walker.walk(finder)) {
        result.problem = "The project store \"" + fileName + "\" is not well-formed XML: " + walker.fault() +
                         " at byte " + std::to_string(walker.faultOffset()) + ". Nothing was opened.";
        return result;
    }
    Reader reader(document, progressSink, finder.record);
    walker.walk(reader);
    ElementPtr root = document.root();
    if (!root) {
        result.problem = "The project store \"" + fileName + "\" holds no project root element. Nothing was opened.";
        return result;
    }
    root->setAttributeValuePrimitive("scope", Variant("g"));
    return VornDocCore::storeOpened(fileName, reader.problem(), reader.problemCount());
}

ImportResult importXMLProject(const std::filesystem::path& file, Document& document,
                              VornAppCore::StatusResponder* progressSink)
{
    return VornDocCore::importStoreFile(file, [&](std::string text, const std::string& fileName) {
        return importXMLProjectText(std::move(text), fileName, document, progressSink);
    });
}

}  // namespace VornXMLProjectImporter
