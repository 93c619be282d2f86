#include "document/xml_project_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/document_read_flags.h"
#include "document/store_file_bytes.h"
#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/attribute_name.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "model/super_tree.h"
#include "model/value_text_evaluator.h"

namespace VornDocCore {

StoreElementPlacement::StoreElementPlacement(Document& document) : document_(document), placed_(document.arena())
{
    open_.push_back(&document);
}

std::string StoreElementPlacement::refusal(const Element& element, const std::string& id, bool madeNow) const
{
    if (id.empty()) return "an element record has no id";
    const bool enclosing = vorn::equalsIgnoreCase(id, document_.tag) ||
                           (!madeNow && std::find(open_.begin(), open_.end(), &element) != open_.end());
    if (enclosing) return "the element " + id + " is recorded inside itself";
    if (!madeNow && placed_.contains(&element)) return "the id " + id + " is recorded twice; the second record is left out";
    return {};
}

std::string storeElementIdProblem(std::string_view id)
{
    if (id.empty()) return "an element record has no id";
    if (id.find('\0') != std::string_view::npos) return "an element id holds a NUL byte";
    return {};
}

std::string storeAttributeNameProblem(std::string_view name)
{
    if (name.find('\0') != std::string_view::npos) return "an attribute name holds a NUL byte";
    return {};
}

std::string_view storeValueWithoutNul(std::string_view text, bool coded, const std::string& where,
                                      std::string& mended, std::string& problem)
{
    if (!std::memchr(text.data(), '\0', text.size())) return text;
    mended.clear();
    mended.reserve(text.size());
    for (const char c : text)
        if (c != '\0') mended.push_back(c);
        else if (coded) mended.push_back('?');
    problem = where + " holds a NUL byte, which Vorn cannot keep: " +
              (coded ? std::string("it was replaced by \"?\"") : std::string("it was taken out"));
    return mended;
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
    if (!element) return;
    // Room is made first, so that one probe finds the element or its place.
    if ((count_ + 1) * 2 > table_.size()) {
        std::pmr::vector<const Element*> old = std::move(table_);
        shift_ = old.empty() ? 58 : shift_ - 1;  // 64 places at first, then doubling
        table_.assign(std::size_t(1) << (64 - shift_), nullptr);
        count_ = 0;
        for (const Element* e : old)
            if (e) insert(e);
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = home(element);
    for (; table_[i]; i = (i + 1) & mask)
        if (table_[i] == element) return;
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

StoreImportResult storeOpened(Document& document, const std::string& fileName, std::string firstProblem,
                              int problemCount, const std::vector<ElementPtr>* mayHoldLinks)
{
    std::vector<std::string> kept;
    for (std::string& loop : mayHoldLinks ? cutSuperclassLoopsAfterReading(document, *mayHoldLinks, kept)
                                          : cutSuperclassLoopsAfterReading(document, kept)) {
        if (firstProblem.empty()) firstProblem = std::move(loop);
        ++problemCount;
    }
    for (const std::string& what : kept)
        vorn::userNotifier().showMessage("In the project store \"" + fileName + "\", " + what + ".");
    StoreImportResult result;
    result.loaded = true;
    if (!firstProblem.empty()) result.problem = storeDamageMessage(fileName, firstProblem, problemCount);
    return result;
}

}  // namespace VornDocCore

namespace VornXMLProjectImporter {

namespace { namespace VORN_UNITY_ID {

using namespace VornDocCore;

enum class Record { Element, Attribute, Value, Other };

Record recordKindByLongName(std::string_view n);

inline Record recordKind(std::string_view n)
{
    // The store writes the one-letter names; they are told apart by their letter.
    if (n.size() == 1) {
        // Setting the 0x20 bit folds the case of these three letters, and of no other byte onto them.
        switch (n[0] | 0x20) {
        case 'e': return Record::Element;
        case 'a': return Record::Attribute;
        case 'v': return Record::Value;
        default: return Record::Other;
        }
    }
    return recordKindByLongName(n);
}

Record recordKindByLongName(std::string_view n)
{
    if (vorn::equalsIgnoreCase(n, "element")) return Record::Element;
    if (vorn::equalsIgnoreCase(n, "attribute")) return Record::Attribute;
    if (vorn::equalsIgnoreCase(n, "value")) return Record::Value;
    return Record::Other;
}

// Blank, tab, line feed, carriage return.
constexpr std::array<bool, 256> spaces = [] {
    std::array<bool, 256> table{};
    for (char c : std::string_view(" \t\n\r")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool isSpace(char c) { return spaces[static_cast<unsigned char>(c)]; }

// The bytes that end a name: blanks and the markup characters that may follow one,
// and NUL, which also stands after the text's last byte.
constexpr std::array<bool, 256> nameStops = [] {
    std::array<bool, 256> stops{};
    for (char c : std::string_view(" \t\n\r/>=<\"'\0", 11)) stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

// The scans below stop at the NUL after the text's end (a std::string has one)
// instead of testing for the end at every byte; a NUL inside the text is passed
// over as any other byte.
const char* skipName(const char* p, const char* end)
{
    for (;;) {
        while (!nameStops[static_cast<unsigned char>(*p)]) ++p;
        if (*p != '\0' || p >= end) return p;
        ++p;
    }
}

// Blanks from p on; asked before and after every tag, and kept inline.
[[gnu::always_inline]] inline const char* skipSpace(const char* p)
{
    while (isSpace(*p)) ++p;
    return p;
}

// Asked at every end tag and attribute looked up: kept inline.
[[gnu::always_inline]] inline bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && sameNameBytes(a.data(), b.data(), a.size());
}

// The first quote or "<" in [p, end), or end.
const char* findQuoteOrLess(const char* p, const char* end, char quote)
{
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8(quote);
    const __m128i less = _mm_set1_epi8('<');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, quotes), _mm_cmpeq_epi8(chunk, less)));
        if (hits) return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    while (p < end && *p != quote && *p != '<') ++p;
    return p;
}

// The first "<" in [p, end), or end: the end of a value's text, a few dozen bytes
// mostly, looked for in place rather than by a call.
[[gnu::always_inline]] inline const char* findLess(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i less = _mm_set1_epi8('<');
    for (; end - p >= 16; p += 16) {
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), less));
        if (hits) return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    while (p < end && *p != '<') ++p;
    return p;
}

// Whether a value's text holds an "&" or a NUL byte, the two things that make it
// more than a copy of its bytes; most values hold neither, and are looked at once.
bool holdsAmpersandOrNul(std::string_view raw)
{
    const char* const p = raw.data();
    const std::size_t n = raw.size();
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i ampersand = _mm_set1_epi8('&');
        const __m128i nul = _mm_setzero_si128();
        const auto hits = [&](const char* at) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, ampersand), _mm_cmpeq_epi8(chunk, nul)));
        };
        for (std::size_t i = 0; i + 16 <= n; i += 16)
            if (hits(p + i)) return true;
        // The last sixteen bytes, which may overlap those already looked at.
        return hits(p + n - 16) != 0;
    }
#endif
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] == '&' || p[i] == '\0') return true;
    return false;
}

// Writes code in UTF-8 at out; answers the end of what it wrote.
char* putUtf8(char* out, std::uint32_t code)
{
    if (code < 0x80) {
        *out++ = char(code);
    } else if (code < 0x800) {
        *out++ = char(0xC0 | (code >> 6));
        *out++ = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    return out;
}

// Character data with its references replaced: the five named ones and numeric
// ones; anything else that begins with "&" stays as it stands. Written at out, which
// has room for raw.size() bytes (a reference is never shorter than what it stands
// for); answers how many bytes were written.
std::size_t unescapeInto(std::string_view raw, char* const out)
{
    char* at = out;
    auto put = [&](std::string_view part) {
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    };
    std::size_t amp = raw.find('&');
    std::size_t from = 0;
    while (amp != std::string_view::npos) {
        put(raw.substr(from, amp - from));
        const std::size_t semi = raw.find(';', amp);
        const std::string_view ref = semi == std::string_view::npos ? std::string_view() : raw.substr(amp + 1, semi - amp - 1);
        bool replaced = true;
        if (ref == "lt") *at++ = '<';
        else if (ref == "gt") *at++ = '>';
        else if (ref == "amp") *at++ = '&';
        else if (ref == "quot") *at++ = '"';
        else if (ref == "apos") *at++ = '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            std::uint32_t code = 0;
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code == 0 ||
                code > 0x10FFFF)
                replaced = false;
            else
                at = putUtf8(at, code);
        } else {
            replaced = false;
        }
        if (replaced) {
            from = semi + 1;
        } else {
            *at++ = '&';
            from = amp + 1;
        }
        amp = raw.find('&', from);
    }
    put(raw.substr(from));
    return static_cast<std::size_t>(at - out);
}

std::string unescaped(std::string_view raw)
{
    if (raw.find('&') == std::string_view::npos) return std::string(raw);
    std::string out(raw.size(), '\0');
    out.resize(unescapeInto(raw, out.data()));
    return out;
}

// The same as a value, placed in memory (a document's arena).
Variant unescapedIn(std::pmr::memory_resource* memory, std::string_view raw)
{
    return Variant::textIn(memory, raw.size(), [&](char* out) { return unescapeInto(raw, out); });
}

// A stack met at every tag: its push and pop are a few instructions, kept inline.
// Its places are only ever added; a place taken again is made anew.
template <class T>
class Stack {
public:
    bool empty() const { return top_ == items_.data(); }
    std::size_t size() const { return static_cast<std::size_t>(top_ - items_.data()); }
    T& back() { return top_[-1]; }
    const T& back() const { return top_[-1]; }
    T& operator[](std::size_t i) { return items_[i]; }
    [[gnu::always_inline]] T& push()
    {
        if (top_ == limit_) grow();
        // Made afresh where it stands, not made elsewhere and copied in.
        ::new (static_cast<void*>(top_)) T();
        return *top_++;
    }
    void push(const T& item)
    {
        if (top_ == limit_) grow();
        *top_++ = item;
    }
    void pop() { --top_; }
    void clear() { top_ = items_.data(); }

private:
    [[gnu::noinline]] void grow()
    {
        const std::size_t used = size();
        items_.resize(items_.size() * 2 + 16);
        top_ = items_.data() + used;
        limit_ = items_.data() + items_.size();
    }

    std::vector<T> items_;
    T* top_ = nullptr;
    T* limit_ = nullptr;
};

// The attributes of a start tag as they stand in the text.
struct TagAttributes {
    std::vector<std::pair<std::string_view, std::string_view>> items;
    // The first attribute of the name (exact case) as it stands, references not
    // replaced; nullptr when absent. Asked at most records: kept inline.
    [[gnu::always_inline]] const std::string_view* raw(std::string_view name) const
    {
        for (const auto& [n, v] : items)
            if (sameName(n, name)) return &v;
        return nullptr;
    }
    // The same with its references replaced; empty when absent.
    std::string value(std::string_view name) const
    {
        const std::string_view* v = raw(name);
        return v ? unescaped(*v) : std::string();
    }
};

// Walks XML text once and tells a handler what it meets: handler.open(name,
// attributes, offset) and handler.close() for every element, handler.text(raw,
// isCData) for character data inside elements (raw: references not replaced). As the
// tree readers do, text of blanks alone counts only where it is all an element holds.
// Comments, processing instructions, the declaration and a document type are passed
// over. The walk checks that the text is well-formed and stops at the first fault.
// open and close answer false to end the walk early: walk then answers false with
// stopped() true and no fault.
class XmlWalker {
public:
    // text must outlive the walker.
    explicit XmlWalker(std::string_view text) : text_(text) {}

    const std::string& fault() const { return fault_; }
    std::size_t faultOffset() const { return faultOffset_; }
    bool stopped() const { return stopped_; }

    template <class Handler>
    bool walk(Handler& handler)
    {
        const char* const begin = text_.data();
        const char* const end = begin + text_.size();
        const char* p = begin + (text_.starts_with("\xEF\xBB\xBF") ? 3 : 0);
        open_.clear();
        fault_.clear();
        stopped_ = false;
        bool sawElement = false;
        bool justOpened = false;
        while (p < end) {
            if (*p != '<') {
                // Most text between records is a line break and indentation: blanks
                // are passed over here, and only text beyond them is searched for "<".
                const char* q = skipSpace(p);
                const bool blank = q == end || *q == '<';
                if (!blank) q = findLess(q, end);
                if constexpr (Handler::wantsText) {
                    if (!open_.empty() && (!blank || (justOpened && q + 1 < end && q[1] == '/')))
                        handler.text(std::string_view(p, static_cast<std::size_t>(q - p)), false);
                    else if (open_.empty() && !blank)
                        handler.textOutside();
                }
                justOpened = false;
                p = q;
                continue;
            }
            const std::size_t start = static_cast<std::size_t>(p - begin);
            const char second = p + 1 < end ? p[1] : '\0';
            if (second == '/') {
                p += 2;
                // Most end tags hold the name of the element last opened and a ">" at
                // once: the name is compared in place rather than scanned first.
                const std::string_view expected = open_.empty() ? std::string_view() : open_.back();
                const std::size_t room = static_cast<std::size_t>(end - p);
                if (!expected.empty() && room > expected.size() && p[expected.size()] == '>' &&
                    sameName(std::string_view(p, expected.size()), expected)) {
                    p += expected.size() + 1;
                } else {
                    const char* nameStart = p;
                    p = skipName(p, end);
                    const std::string_view name(nameStart, static_cast<std::size_t>(p - nameStart));
                    p = skipSpace(p);
                    if (p >= end || *p != '>') return failed("an end tag is not closed", start);
                    ++p;
                    if (open_.empty() || !sameName(open_.back(), name))
                        return failed("the end tag </" + std::string(name) + "> does not match its start tag", start);
                }
                open_.pop();
                justOpened = false;
                if (!handler.close()) return stop();
                continue;
            }
            if (second == '!' || second == '?') {
                if (!skipMarkup(p, handler)) return false;
                justOpened = false;
                continue;
            }
            ++p;
            const char* nameStart = p;
            p = skipName(p, end);
            const std::string_view name(nameStart, static_cast<std::size_t>(p - nameStart));
            if (name.empty()) return failed("a start tag has no name", start);
            attributes_.items.clear();
            bool empty = false;
            for (;;) {
                const char* before = p;
                p = skipSpace(p);
                if (p >= end) return failed("a start tag is not closed", start);
                if (*p == '>') {
                    ++p;
                    break;
                }
                if (*p == '/') {
                    if (p + 1 >= end || p[1] != '>') return failed("a start tag is not closed", start);
                    p += 2;
                    empty = true;
                    break;
                }
                if (p == before) return failed("attributes of a start tag are not apart", offset(p));
                const char* attributeStart = p;
                p = skipName(p, end);
                if (p == attributeStart) return failed("an attribute has no name", offset(p));
                const std::string_view attributeName(attributeStart, static_cast<std::size_t>(p - attributeStart));
                p = skipSpace(p);
                if (p >= end || *p != '=') return failed("an attribute has no value", offset(p));
                p = skipSpace(p + 1);
                if (p >= end || (*p != '"' && *p != '\'')) return failed("an attribute value is not quoted", offset(p));
                // The closing quote; a "<" met first makes the value bad.
                const char quote = *p;
                const char* close = findQuoteOrLess(p + 1, end, quote);
                if (close < end && *close == '<') {
                    if (!std::memchr(close, quote, static_cast<std::size_t>(end - close)))
                        return failed("an attribute value is not closed", offset(p));
                    return failed("an attribute value holds \"<\"", offset(p));
                }
                if (close >= end) return failed("an attribute value is not closed", offset(p));
                attributes_.items.emplace_back(attributeName, std::string_view(p + 1, static_cast<std::size_t>(close - p - 1)));
                p = close + 1;
            }
            sawElement = true;
            if (!handler.open(name, attributes_, start)) return stop();
            if (empty) {
                justOpened = false;
                if (!handler.close()) return stop();
            } else {
                open_.push(name);
                justOpened = true;
            }
        }
        if (!open_.empty()) return failed("the element <" + std::string(open_.back()) + "> is not closed", text_.size());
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

    bool stop()
    {
        stopped_ = true;
        return false;
    }

    std::size_t offset(const char* p) const { return static_cast<std::size_t>(p - text_.data()); }

    // A comment, CDATA section, processing instruction or declaration at p ("<!" or
    // "<?"); p is moved past it. A CDATA section inside an element is handed on as text.
    template <class Handler>
    bool skipMarkup(const char*& p, Handler& handler)
    {
        const std::size_t start = offset(p);
        const std::string_view rest = text_.substr(start);
        if (rest[1] == '?') {
            const std::size_t close = text_.find("?>", start + 2);
            if (close == std::string_view::npos) return failed("a processing instruction is not closed", start);
            p = text_.data() + close + 2;
            return true;
        }
        if (rest.starts_with("<!--")) {
            const std::size_t close = text_.find("-->", start + 4);
            if (close == std::string_view::npos) return failed("a comment is not closed", start);
            p = text_.data() + close + 3;
            return true;
        }
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t close = text_.find("]]>", start + 9);
            if (close == std::string_view::npos) return failed("a CDATA section is not closed", start);
            if (open_.empty()) return failed("a CDATA section stands outside the elements", start);
            if constexpr (Handler::wantsText) handler.text(text_.substr(start + 9, close - start - 9), true);
            p = text_.data() + close + 3;
            return true;
        }
        std::size_t at = start;
        if (!skipDeclaration(at)) return false;
        p = text_.data() + at;
        return true;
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
    // The names of the elements open at the place of the walk, outermost first.
    Stack<std::string_view> open_;
    TagAttributes attributes_;
    std::string fault_;
    std::size_t faultOffset_ = 0;
    bool stopped_ = false;
};

// A walk that only checks the text is well-formed.
struct WellFormedCheck {
    static constexpr bool wantsText = false;
    bool open(std::string_view, const TagAttributes&, std::size_t) { return true; }
    bool close() { return true; }
    void text(std::string_view, bool) {}
};

// The first walk of a read in two walks: the text is well-formed, and where the
// document record begins (the first element, or the first element record inside a
// "root" wrapper).
struct RecordFinder {
    static constexpr bool wantsText = false;
    std::size_t depth = 0;
    bool found = false;
    bool wrapper = false;
    std::size_t record = 0;

    bool open(std::string_view name, const TagAttributes&, std::size_t offset)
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
        return true;
    }
    bool close()
    {
        if (--depth == 0) wrapper = false;
        return true;
    }
    void text(std::string_view, bool) {}
};

// Builds the records of the document record into the document.
//
// Read in two walks, the text is known well-formed before the reader sees it, and it
// is told where the document record begins. Read in one walk (a document that holds
// nothing yet), the reader finds the record itself and builds as the text is
// checked; should the text turn out not to be well-formed, takeBack() gives the
// document back as it was. For that, the document's own values wait until the walk
// is over, and before anything outside the elements of the read could be touched (a
// superclass named rather than referenced, found among the frameworks) the whole text
// is checked first. A first element named "root" ends a walk of one pass at once, as
// only the whole text tells which record is the document record.
class Reader {
public:
    static constexpr bool wantsText = true;
    static constexpr std::size_t findRecord = std::string_view::npos;

    Reader(Document& document, VornAppCore::StatusResponder* sink, std::size_t recordOffset, std::string_view text)
        : document_(document),
          documentPtr_(std::static_pointer_cast<Document>(document.selfAsWeakRef().lock())),
          sink_(sink),
          placement_(document),
          recordOffset_(recordOffset),
          oneWalk_(recordOffset == findRecord),
          check_(text),
          superBaseName_(internAttributeName("superbase")),
          supersName_(internAttributeName("supers")),
          superPrototypesName_(internAttributeName("superprototypenodes")),
          definitionName_(internAttributeName("definition"))
    {
        heldElements_.reserve(64);
        if (oneWalk_ && document.dirtyAtoms)
            document.dirtyAtoms->forEach([&](const AtomPtr& atom, bool mark) { dirtyBefore_.emplace_back(atom, mark); });
        if (oneWalk_)
            document.forEachAttribute([&](const std::string& name, const Variant&) { attributesBefore_.push_back(name); });
    }

    // open and close are met at every tag: they are kept inline in the walk, where a
    // call would cost more than most of what they do.
    [[gnu::always_inline]] bool open(std::string_view name, const TagAttributes& attributes, std::size_t offset)
    {
        if (recordRead_ && !notedAfterRecord_) {
            notedAfterRecord_ = true;
            note("an element stands after the document record");
        }
        if (!readRecord_ && (oneWalk_ ? frames_.empty() : offset == recordOffset_)) {
            if (oneWalk_ && vorn::equalsIgnoreCase(name, "root")) {
                metWrapper_ = true;
                return false;
            }
            readRecord_ = true;
            // The document record's children are records of the document; no
            // progress is reported for them.
            Frame& record = frames_.push();
            record.kind = Frame::Reading;
            record.node = &document_;
            record.asElement = &document_;
            record.depth = 1;
            return true;
        }
        if (frames_.empty()) {
            frames_.push();
            return true;
        }
        Frame& top = frames_.back();
        if (top.kind == Frame::Passed) {
            frames_.push();
            return true;
        }
        if (top.kind == Frame::Value) {
            if (!top.valueSeen) {
                top.valueSeen = true;
                note("the value record in " + where(top) + " holds no text");
            }
            frames_.push();
            return true;
        }
        // A record of the node of the top frame, made in place.
        const std::size_t parentIndex = frames_.size() - 1;
        frames_.push();
        Frame& parent = frames_[parentIndex];
        Frame& next = frames_.back();
        next.recordOfReading = true;
        const Record kind = recordKind(name);
        if (kind == Record::Other) {
        } else if (kind == Record::Attribute) {
            readAttribute(parent, attributes, next);
        } else if (kind == Record::Element) {
            // The document record is depth 1 and the root level 1: an element record
            // here stands at the level of its parent's depth.
            if (parent.depth > maxStoreNesting && parent.asElement)
                note(storeNestingProblem(parent.asElement->tag));
            else
                readElement(parent, attributes, next);
        } else {
            next.kind = Frame::Value;
            next.node = parent.node;
            next.attributeOwner = parent.attributeOwner;
            next.attributeName = parent.attributeName;
            const std::string_view* mark = attributes.raw("t");
            next.coded = mark && isCodedMark(*mark);
        }
        return true;
    }

    [[gnu::always_inline]] bool close()
    {
        Frame& done = frames_.back();
        if (done.kind == Frame::Reading && done.attributeOwner && !done.valueGiven) {
            // An attribute record without a value: the attribute is entered empty.
            if (done.attributeOwner == &document_ && oneWalk_) {
                documentValues_.push_back({done.attributeName, {}, false});
            } else {
                markNew(*done.attributeOwner, done.attributeName);
                done.attributeOwner->addStoredAttribute(done.attributeName);
            }
        }
        if (done.kind == Frame::Reading && done.element) {
            if (done.reachesOut && oneWalk_ && !checkedWhole_ && namesALink(*done.element) && !checkWhole())
                return false;
            Element& element = *done.element;
            // Whatever comes next, the marks are no longer the element's whose records are read.
            markedOwner_ = nullptr;
            const ElementPtr held = std::move(heldElements_.back());
            heldElements_.pop_back();
            if (done.reachesOut) mayHoldLinks_.push_back(held);
            attributesPerElement_ = std::min<std::size_t>(element.attributeCount(), kMostAttributesReserved);
            placement_.leave(element);
            // An element this read made holds only what its records gave it: without
            // a link among them there is nothing for its links to register.
            if (done.linked || !oneWalk_) element.loadAttributesDignify();
            // Linked when its record opened; the placement refused cycles.
            done.owner->appendStoredChild(held, document_);
        }
        if (done.kind == Frame::Reading && done.node == &document_) recordRead_ = true;
        const bool recordOfReading = done.recordOfReading;
        frames_.pop();
        if (recordOfReading && sink_ && !frames_.empty() && frames_.back().reportEach) {
            static const std::string noTitle;
            static const std::string opening = "Opening Document\xE2\x80\xA6";
            sink_->statusUpdated(noTitle, opening, -1, -1);
        }
        return true;
    }

    // Text that stands outside every element.
    void textOutside()
    {
        if (notedTextOutside_) return;
        notedTextOutside_ = true;
        note("text stands outside the document record");
    }

    void text(std::string_view raw, bool isCData)
    {
        if (frames_.empty()) return;
        Frame& top = frames_.back();
        if (top.kind != Frame::Value || top.valueSeen) return;
        top.valueSeen = true;
        // Mended as damage, so that what opens can be saved.
        const bool moreThanItsBytes = holdsAmpersandOrNul(raw);
        if (moreThanItsBytes && std::memchr(raw.data(), '\0', raw.size())) {
            std::string problem;
            raw = storeValueWithoutNul(raw, top.coded,
                                       top.attributeOwner ? "the attribute \"" + top.attributeName->spelling +
                                                                "\" of element " + top.attributeOwner->tag
                                                          : "the value of " + where(top),
                                       mended_, problem);
            note(problem);
        }
        // The text is kept in the document's arena, beside the elements it belongs to.
        const bool asItStands = isCData || !moreThanItsBytes;
        auto read = [&] {
            return asItStands ? Variant::textIn(document_.arena(), raw) : unescapedIn(document_.arena(), raw);
        };
        if (top.attributeOwner && !top.coded && !(oneWalk_ && top.attributeOwner == &document_)) {
            // The usual case, the value made in the place it is kept.
            frames_[frames_.size() - 2].valueGiven = true;
            Element& owner = *top.attributeOwner;
            const bool isNew = markNew(owner, top.attributeName);
            if (asItStands) owner.addStoredText(top.attributeName, raw, isNew);
            else owner.addStoredAttribute(top.attributeName, read());
            return;
        }
        Variant value = read();
        if (top.coded) {
            ValueTextReading reading = readValueText(value.text(), documentPtr_);
            if (!reading.ok) note("the coded value in " + where(top) + " is damaged: " + reading.message);
            value = std::move(reading.value);
        }
        if (top.attributeOwner) {
            // The frame below is the attribute record's.
            frames_[frames_.size() - 2].valueGiven = true;
            if (top.attributeOwner == &document_ && oneWalk_) {
                documentValues_.push_back({top.attributeName, std::move(value), true});
            } else {
                markNew(*top.attributeOwner, top.attributeName);
                top.attributeOwner->addStoredAttribute(top.attributeName, std::move(value));
            }
        } else if (top.node == &document_ && oneWalk_) {
            documentValues_.push_back({nullptr, std::move(value), true});
        } else {
            top.node->keepValue(std::move(value));
        }
    }

    // The document's own value and attributes, held back while a walk of one pass
    // could still fail, are entered in the order of their records.
    void enterDocumentValues()
    {
        for (auto& entry : documentValues_) {
            if (!entry.name) document_.keepValue(std::move(entry.value));
            else if (entry.hasValue) document_.addStoredAttribute(entry.name, std::move(entry.value));
            else document_.addStoredAttribute(entry.name);
        }
        documentValues_.clear();
    }

    // After a walk of one pass that met a fault: everything the read made is taken
    // back. The document held nothing before, so every element in its registry and
    // every child of it is the read's own. The links between those elements are cut,
    // so that none keeps another alive.
    void takeBack()
    {
        documentValues_.clear();
        frames_.clear();
        heldElements_.clear();
        std::vector<ElementPtr> made;
        document_.elementsByID->forEach(
            [&](std::string_view, const ElementPtr& element) { made.push_back(element); });
        document_.elementsByID->clear();
        if (document_.childElement(0)) document_.childElements()->removeAll();
        std::vector<std::string> names;
        for (const ElementPtr& element : made) {
            names.clear();
            element->forEachAttribute([&](const std::string& name, const Variant&) { names.push_back(name); });
            for (const std::string& name : names) element->removeAttributePrimitive(name);
            element->keepValue(Variant());
            element->setChildElements(nullptr);
            element->setSubClassNodes(nullptr);
            element->setHandlerNodes(nullptr);
            element->setModuleChilds(nullptr);
            element->setTemporaryAtts(nullptr);
            element->setSubPrototypeNodes(nullptr);
        }
        // Asking an element placed under the document for its module's type, or
        // loading the document's children, made an empty attribute of the document.
        names.clear();
        document_.forEachAttribute([&](const std::string& name, const Variant&) { names.push_back(name); });
        for (const std::string& name : names)
            if (std::find(attributesBefore_.begin(), attributesBefore_.end(), name) == attributesBefore_.end())
                document_.removeAttributePrimitive(name);
        // Asking an element for a link it lacks enters it among the changed atoms.
        if (document_.dirtyAtoms) {
            document_.dirtyAtoms->clear();
            for (const auto& [atom, mark] : dirtyBefore_) document_.dirtyAtoms->set(atom, mark);
        }
    }

    // The walk ended early because the first element is a "root" wrapper; nothing
    // was read.
    bool metWrapper() const { return metWrapper_; }
    // The walk ended early because the whole text, checked, is not well-formed.
    const XmlWalker* failedCheck() const { return failedCheck_ ? &check_ : nullptr; }
    const std::string& problem() const { return problem_; }
    int problemCount() const { return problemCount_; }
    // The elements read with a superclass link record, the only ones of the read
    // that can hold a link by name.
    const std::vector<ElementPtr>& mayHoldLinks() const { return mayHoldLinks_; }

private:
    // What an open XML element is to the read.
    struct Frame {
        enum Kind : std::uint8_t { Reading, Value, Passed } kind = Passed;
        bool coded = false;
        bool valueSeen = false;
        // The frame stands for a record of a node being read.
        bool recordOfReading = false;
        // Reading: progress is reported after each of its records.
        bool reportEach = false;
        // An attribute record (Reading): one of its value records gave a value.
        bool valueGiven = false;
        // An element record: it holds a superclass link, which the model may look up
        // by name, also outside the document.
        bool reachesOut = false;
        // An element record: it holds a link (superclasses, super prototypes, definition).
        bool linked = false;
        // Reading an element: how many attribute records it has had so far.
        std::uint16_t attributesRead = 0;
        // Reading: the nesting depth of the node's records.
        int depth = 0;
        // Reading: the node its records go into; Value: the node the value is for.
        // Both nullptr for an attribute record, whose value goes into its element.
        Node* node = nullptr;
        // An attribute record (Reading) or its value (Value): the element and the name.
        Element* attributeOwner = nullptr;
        const AttributeName* attributeName = nullptr;
        // Reading: the node as an element (the only place for attribute and element records).
        Element* asElement = nullptr;
        // An element record: the element, attached to owner when its record closes,
        // and held meanwhile in heldElements_.
        Element* owner = nullptr;
        Element* element = nullptr;
    };

    struct DocumentValue {
        // nullptr: the document's own value.
        const AttributeName* name = nullptr;
        Variant value;
        bool hasValue = false;
    };

    static bool isCodedMark(std::string_view raw)
    {
        auto coded = [](std::string_view mark) {
            return vorn::equalsIgnoreCase(mark, "c") || vorn::equalsIgnoreCase(mark, "coded");
        };
        return raw.find('&') == std::string_view::npos ? coded(raw) : coded(unescaped(raw));
    }

    static std::string where(const Frame& frame)
    {
        if (frame.attributeOwner) return "the attribute record \"" + frame.attributeName->spelling + "\"";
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

    // Whether a superclass link of the element names its class rather than holding
    // it: such a link is looked up by name, also among the frameworks.
    static bool namesALink(const Element& element)
    {
        auto byName = [](const Variant& v) {
            auto link = v.as<superClassAssociation>();
            return link && link->value.isText();
        };
        if (const Variant* base = element.attributeValueInMemory("superBase"); base && byName(*base)) return true;
        if (const Variant* supers = element.attributeValueInMemory("supers"))
            if (auto list = supers->as<VornArray>())
                for (const Variant& item : *list)
                    if (byName(item)) return true;
        return false;
    }

    // Whether the element whose records are read holds no attribute of the name yet,
    // as its marks tell; the name is marked from now on. Every attribute entered in
    // that element is marked, so an unmarked name is one it does not hold. False for
    // any other element, whose names are looked for.
    [[gnu::always_inline]] bool markNew(const Element& owner, const AttributeName* name)
    {
        if (&owner != markedOwner_) return false;
        const std::uint32_t n = name->folded->number;
        if (n >= markCount_) growMarks(n);
        std::uint32_t& mark = markedAt_[n];
        if (mark == markGeneration_) return false;
        mark = markGeneration_;
        return true;
    }

    [[gnu::noinline]] void growMarks(std::uint32_t number)
    {
        markedAt_.resize(std::max(std::size_t(number) + 64, markedAt_.size() * 2), 0);
        markCount_ = markedAt_.size();
    }

    bool checkWhole()
    {
        checkedWhole_ = true;
        WellFormedCheck check;
        if (check_.walk(check)) return true;
        failedCheck_ = true;
        return false;
    }

    void readAttribute(Frame& parent, const TagAttributes& attributes, Frame& next)
    {
        Element* owner = parent.asElement;
        if (!owner) {
            note("an attribute record stands inside " + where(parent));
            return;
        }
        // The value goes straight into the element; no attribute node is made. The
        // attribute is entered with its value, or empty when its record closes
        // without one.
        const std::string_view* id = attributes.raw("id");
        const std::string_view raw = id ? *id : std::string_view();
        // The elements of a store list their attributes in the same order: the name
        // the last element had at this place is tried first.
        const std::size_t place = parent.attributesRead;
        if (parent.attributesRead < UINT16_MAX) ++parent.attributesRead;
        const AttributeName* name = place < namesAtPlace_.size() ? namesAtPlace_[place] : nullptr;
        if (!name || !sameName(name->spelling, raw)) {
            const bool escaped = raw.find('&') != std::string_view::npos;
            name = escaped ? internAttributeName(unescaped(raw)) : names_.intern(raw);
            if (const std::string problem = storeAttributeNameProblem(name->spelling); !problem.empty()) {
                note(problem + " (in " + where(parent) + ")");
                return;
            }
            // Remembered only when its text is its spelling (no reference in it) and it
            // can be entered: a name met there again is then taken as it is.
            if (!escaped && place < namesAtPlace_.size()) namesAtPlace_[place] = name;
        }
        next.attributeName = name;
        const AttributeName* folded = next.attributeName->folded;
        if (folded == superBaseName_ || folded == supersName_) parent.reachesOut = true;
        if (parent.reachesOut || folded == superPrototypesName_ || folded == definitionName_) parent.linked = true;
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
        // The id is read into the same buffer for every element record.
        std::string& id = idOfRecord_;
        if (const std::string_view* raw = attributes.raw("id"); !raw) id.clear();
        else if (raw->find('&') == std::string_view::npos) id.assign(*raw);
        else id = unescaped(*raw);
        const std::size_t known = document_.elementsByID->count();
        const std::string idProblem = storeElementIdProblem(id);
        // The elements of a store are alike: an element made now gets room for as many
        // attributes as the last one read had, instead of its list growing as they come.
        ElementPtr element = idProblem.empty() ? document_.getNewElementByID(id, attributesPerElement_) : nullptr;
        // A registry that grew made the element just now, with the id as its tag.
        const bool madeNow = document_.elementsByID->count() > known;
        const std::string refused = element ? placement_.refusal(*element, id, madeNow) : idProblem;
        if (!refused.empty()) {
            note(refused + " (in " + where(parent) + ")");
            return;
        }
        element->isInDatabase = false;
        if (!madeNow && element->tag != id) element->tag = id;
        // An element made now holds its id alone: the names its records give it are
        // marked as they come.
        markedOwner_ = madeNow ? element.get() : nullptr;
        if (madeNow) {
            ++markGeneration_;
            markNew(*element, idName_);
        }
        // The owner is held by its frame (or is the document): its link is made from
        // that share rather than asked of the owner.
        if (parent.element) element->setParentLink(std::weak_ptr<Atom>(heldElements_.back()), owner);
        else element->setParentLink(owner->selfAsWeakRef(), owner);
        placement_.enter(*element);
        next.kind = Frame::Reading;
        next.node = element.get();
        next.asElement = element.get();
        next.owner = owner;
        next.depth = parent.depth + 1;
        next.reportEach = true;
        next.element = element.get();
        heldElements_.push_back(std::move(element));
    }

    Document& document_;
    DocumentPtr documentPtr_;
    VornAppCore::StatusResponder* sink_;
    StoreElementPlacement placement_;
    std::size_t recordOffset_;
    bool oneWalk_;
    bool readRecord_ = false;
    // The document record has been read to its end; whatever element comes after it
    // is left out, and said to be.
    bool recordRead_ = false;
    bool notedAfterRecord_ = false;
    bool notedTextOutside_ = false;
    bool metWrapper_ = false;
    bool checkedWhole_ = false;
    bool failedCheck_ = false;
    // The walk that checks the whole text, when a walk of one pass needs that first.
    XmlWalker check_;
    const AttributeName* superBaseName_;
    const AttributeName* supersName_;
    const AttributeName* superPrototypesName_;
    const AttributeName* definitionName_;
    AttributeNameCache names_;
    // The name of the attribute record read at each place of the element read last.
    std::array<const AttributeName*, 32> namesAtPlace_{};
    // The number of attributes of the element read last, up to a few dozen: room made
    // for the next one after an element of thousands would stand unused.
    static constexpr std::size_t kMostAttributesReserved = 32;
    std::size_t attributesPerElement_ = 0;
    Stack<Frame> frames_;
    // The elements of the element records open, innermost last: the frames point to them.
    std::vector<ElementPtr> heldElements_;
    std::vector<DocumentValue> documentValues_;
    std::vector<ElementPtr> mayHoldLinks_;
    std::string idOfRecord_;
    // The text of a value mended of its NUL bytes.
    std::string mended_;
    const AttributeName* idName_ = internAttributeName("id");
    // The element made by this read whose attribute records are read now, and the
    // marks of the names it holds: a name's folded entry's number leads to the
    // generation that marked it, one generation for each such element.
    const Element* markedOwner_ = nullptr;
    std::uint32_t markGeneration_ = 0;
    std::vector<std::uint32_t> markedAt_;
    std::size_t markCount_ = 0;
    // A read in one walk: the document's changed atoms as they were before it.
    std::vector<std::pair<AtomPtr, bool>> dirtyBefore_;
    // A read in one walk: the names of the document's attributes before it.
    std::vector<std::string> attributesBefore_;
    std::string problem_;
    int problemCount_ = 0;
};

// Whether the document holds nothing a read could mix with: no store behind it, no
// children, no element in its registry, none deleted.
bool holdsNothing(Document& document)
{
    // Asked without loading: loading the children of a document gives it an empty "type".
    return !document.masterDatabase && !document.childElement(0) && document.elementsByID->count() == 0 &&
           (!document.deletedElements || document.deletedElements->count() == 0);
}

std::string notWellFormed(const std::string& fileName, const XmlWalker& walker)
{
    return "The project store \"" + fileName + "\" is not well-formed XML: " + walker.fault() + " at byte " +
           std::to_string(walker.faultOffset()) + ". Nothing was opened.";
}

// heldNothing: the document held nothing before the read, so every element that can
// hold a link by name is one the reader gave a link record.
ImportResult finish(Document& document, const std::string& fileName, const Reader& reader, bool heldNothing)
{
    ImportResult result;
    ElementPtr root = document.root();
    if (!root) {
        result.problem = "The project store \"" + fileName + "\" holds no project root element. Nothing was opened.";
        return result;
    }
    // The project is read as it was stored: a framework's scope is its own attribute,
    // kept in its store like any other, so a round trip through this store changes nothing.
    return VornDocCore::storeOpened(document, fileName, reader.problem(), reader.problemCount(),
                                    heldNothing ? &reader.mayHoldLinks() : nullptr);
}

} }  // namespace

ImportResult importXMLProjectText(std::string_view text, const std::string& fileName, Document& document,
                                  VornAppCore::StatusResponder* progressSink)
{
    ImportResult result;
    // About as much model as the text is long: the document's arena takes it in one go.
    document.arena()->expect(text.size() / 2 * 5);
    VornDocCore::DocumentReadFlags flags(document);
    VORN_UNITY_ID::XmlWalker walker(text);
    const bool heldNothing = VORN_UNITY_ID::holdsNothing(document);
    if (heldNothing) {
        // Built as the text is checked: one walk instead of two.
        VORN_UNITY_ID::Reader reader(document, progressSink, VORN_UNITY_ID::Reader::findRecord, text);
        if (walker.walk(reader)) {
            reader.enterDocumentValues();
            return VORN_UNITY_ID::finish(document, fileName, reader, heldNothing);
        }
        if (!reader.metWrapper()) {
            reader.takeBack();
            result.problem = VORN_UNITY_ID::notWellFormed(fileName, reader.failedCheck() ? *reader.failedCheck() : walker);
            return result;
        }
    }
    // Checked whole before anything is read, so that a store that is not well-formed
    // leaves the document as it was.
    VORN_UNITY_ID::RecordFinder finder;
    if (!walker.walk(finder)) {
        result.problem = VORN_UNITY_ID::notWellFormed(fileName, walker);
        return result;
    }
    VORN_UNITY_ID::Reader reader(document, progressSink, finder.record, text);
    walker.walk(reader);
    return VORN_UNITY_ID::finish(document, fileName, reader, heldNothing);
}

ImportResult importXMLProject(const std::filesystem::path& file, Document& document,
                              VornAppCore::StatusResponder* progressSink)
{
    std::string error;
    const auto read = VornDocCore::StoreFileBytes::read(file, error);
    if (!read) {
        ImportResult result;
        result.problem = "Could not read the project store \"" + file.string() + "\": " + error;
        return result;
    }
    return importXMLProjectText(read->bytes(), file.string(), document, progressSink);
}

}  // namespace VornXMLProjectImporter
