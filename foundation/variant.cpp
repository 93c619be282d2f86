/*
 * Converts, prints, compares and hashes a value that is nil, a boolean, a number, a text or an
 * object. The numeric conversions have no failure result: text yields its leading number, and what
 * has no number yields 0. Text is held either as an own string or as bytes in a given memory
 * resource, and text() hides the difference from the comparisons and conversions. Equality ignores
 * the case of texts and compares integers with doubles by value.
 */
#include "foundation/variant.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "foundation/ci_text.h"

namespace vorn {

namespace {

// Reads the leading number of a text as the framework's Val does: optional blanks,
// sign, digits, fraction and exponent; whatever follows is ignored; no number is 0.
double leadingNumber(std::string_view s)
{
    // strtod reads a terminated text.
    char buffer[128];
    std::string copy;
    const char* begin = buffer;
    // Strictly less leaves room for the terminator: 127 bytes still fit the buffer, and a longer
    // text is copied into a string.
    if (s.size() < sizeof buffer) {
        std::memcpy(buffer, s.data(), s.size());
        buffer[s.size()] = '\0';
    } else {
        copy.assign(s);
        begin = copy.c_str();
    }
    char* end = nullptr;
    const double d = std::strtod(begin, &end);
    if (end == begin || std::isnan(d)) return 0.0;
    return d;
}

std::int64_t clampToInt64(double d)
{
    if (!(d == d)) return 0;
    // The bound is 2^63, one above INT64_MAX, which a double cannot hold. Casting it or anything
    // larger would be undefined, so the limits are answered first; between them the cast drops the
    // fraction, and -2.9 gives -2.
    if (d >= 9.2233720368547758e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

}  // namespace

bool Variant::toBool() const
{
    switch (kind()) {
    case Kind::Boolean: return std::get<bool>(value_);
    case Kind::Integer: return std::get<std::int64_t>(value_) != 0;
    case Kind::Double: return std::get<double>(value_) != 0.0;
    case Kind::Text: {
        const std::string_view s = text();
        if (equalsIgnoreCase(s, "true")) return true;
        return leadingNumber(s) != 0.0;
    }
    case Kind::Object: return true;
    case Kind::Nil: break;
    }
    return false;
}

std::int64_t Variant::toInt64() const
{
    switch (kind()) {
    case Kind::Boolean: return std::get<bool>(value_) ? 1 : 0;
    case Kind::Integer: return std::get<std::int64_t>(value_);
    case Kind::Double: return clampToInt64(std::get<double>(value_));
    case Kind::Text: {
        const std::string_view s = text();
        std::size_t i = s.find_first_not_of(" \t");
        if (i == std::string::npos) return 0;
        std::int64_t n = 0;
        const char* first = s.data() + i + (s[i] == '+' ? 1 : 0);
        auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), n);
        // from_chars stops at the first byte that is no digit, so "1e3" would give 1; such text
        // goes through leadingNumber and gives 1000. Plain integers avoid the double, which cannot
        // hold 9007199254740993 exactly. Text beyond 64 bits sets ec and is clamped below.
        const bool fractional = ptr < s.data() + s.size() && (*ptr == '.' || *ptr == 'e' || *ptr == 'E');
        if (ec == std::errc() && !fractional) return n;
        return clampToInt64(leadingNumber(s));
    }
    case Kind::Nil:
    case Kind::Object: break;
    }
    return 0;
}

std::int32_t Variant::toInt32() const
{
    // Keeps the low 32 bits instead of clamping: 4294967297 gives 1 and 2147483648 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(toInt64()) & 0xffffffffu);
}

double Variant::toDouble() const
{
    switch (kind()) {
    case Kind::Boolean: return std::get<bool>(value_) ? 1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(value_));
    case Kind::Double: return std::get<double>(value_);
    case Kind::Text: return leadingNumber(text());
    case Kind::Nil:
    case Kind::Object: break;
    }
    return 0.0;
}

std::string Variant::toString() &&
{
    // An own string is handed over, so this variant's text must not be relied on afterwards;
    // placed text and the other kinds go to the const overload.
    if (std::string* s = std::get_if<std::string>(&value_)) return std::move(*s);
    return static_cast<const Variant&>(*this).toString();
}

std::string Variant::toString() const&
{
    switch (kind()) {
    case Kind::Nil: return {};
    case Kind::Boolean: return std::get<bool>(value_) ? "True" : "False";
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(value_));
    case Kind::Double: {
        char buf[64];
        // to_chars writes the shortest text that reads back as the same double, so 1.0 gives "1".
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(value_));
        return ec == std::errc() ? std::string(buf, ptr) : std::string();
    }
    case Kind::Text: return std::string(text());
    case Kind::Object: return std::get<ObjectPtr>(value_)->textForm();
    }
    return {};
}

std::string_view Variant::text() const
{
    if (const std::string* s = std::get_if<std::string>(&value_)) return *s;
    if (const PlacedText* placed = std::get_if<PlacedText>(&value_)) return placed->view();
    return {};
}

Variant::Storage Variant::copyOf(const Storage& s)
{
    // The copy gets its own string and so can outlive the memory resource the original was placed
    // in.
    if (const PlacedText* placed = std::get_if<PlacedText>(&s)) return Storage(std::string(placed->view()));
    // The case numbers are positions in Storage's list of types and have to follow any reordering
    // of it.
    switch (s.index()) {
    case 1: return Storage(std::get<bool>(s));
    case 2: return Storage(std::get<std::int64_t>(s));
    case 3: return Storage(std::get<double>(s));
    case 4: return Storage(std::get<std::string>(s));
    case 5: return Storage(std::get<ObjectPtr>(s));
    default: return Storage();
    }
}

char* Variant::placeText(std::pmr::memory_resource* memory, std::size_t length)
{
    // A text that fits in an ordinary text's own bytes takes no memory at all.
    static const std::size_t inPlace = std::string().capacity();
    if (!memory || length <= inPlace || length > UINT32_MAX) return nullptr;
    return static_cast<char*>(memory->allocate(length, 1));
}

Variant Variant::textIn(std::pmr::memory_resource* memory, std::string_view s)
{
    char* bytes = placeText(memory, s.size());
    if (!bytes) return Variant(s);
    std::memcpy(bytes, s.data(), s.size());
    return Variant(memory, bytes, s.size(), s.size());
}

const ObjectPtr Variant::noObject_;

bool operator==(const Variant& a, const Variant& b)
{
    using K = Variant::Kind;
    if (a.isNumber() && b.isNumber()) {
        // Two integers are compared exactly, since as doubles 9007199254740992 and
        // 9007199254740993 would be equal; a mixed pair goes through double, so 1 equals 1.0.
        if (a.isInteger() && b.isInteger())
            return std::get<std::int64_t>(a.value_) == std::get<std::int64_t>(b.value_);
        return a.toDouble() == b.toDouble();
    }
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case K::Nil: return true;
    case K::Boolean: return std::get<bool>(a.value_) == std::get<bool>(b.value_);
    case K::Text: return equalsIgnoreCase(a.text(), b.text());
    case K::Object: {
        const auto& x = std::get<ObjectPtr>(a.value_);
        const auto& y = std::get<ObjectPtr>(b.value_);
        return x == y || x->equals(*y);
    }
    default: return false;
    }
}

bool Variant::sameAs(const Variant& other) const
{
    // Stricter than == only for texts: "Abc" == "ABC" holds, but the two are not the same here.
    if (isText() && other.isText()) return text() == other.text();
    return *this == other;
}

std::size_t Variant::hash() const
{
    switch (kind()) {
    case Kind::Nil: return 0;
    case Kind::Boolean: return std::get<bool>(value_) ? 0x51ed27 : 0x51ed26;
    case Kind::Integer: return std::hash<std::int64_t>()(std::get<std::int64_t>(value_));
    case Kind::Double: {
        // The bound below 2^63 keeps the cast defined and turns infinity away; NaN already fails
        // the trunc test.
        const double d = std::get<double>(value_);
        // Equal numbers must hash alike: an integral double hashes as the integer.
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18)
            return std::hash<std::int64_t>()(static_cast<std::int64_t>(d));
        return std::hash<double>()(d);
    }
    case Kind::Text: return hashIgnoreCase(text());
    case Kind::Object: return std::hash<const Object*>()(std::get<ObjectPtr>(value_).get());
    }
    return 0;
}

}  // namespace vorn
