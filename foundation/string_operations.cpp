/*
 * Cuts, searches and decodes text byte by byte, keeping no state between calls. The functions in
 * StringOperations that build text return new strings, and their case-blind search and replacement
 * both go through one linear scan. The functions in vorn return views into the caller's text; left
 * and middle cuts share one clipping routine, while field counting and field lookup step over
 * separators alike, so their numbering agrees.
 */
#include "foundation/string_operations.h"

#include <algorithm>
#include <array>

#include "foundation/ci_text.h"

namespace StringOperations {

namespace {

// Finds needle in hay from position from, ignoring ASCII letter case.
std::size_t findIgnoreCase(std::string_view hay, std::string_view needle, std::size_t from)
{
    if (needle.size() > hay.size()) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i)
        if (vorn::equalsIgnoreCase(hay.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

// One left-to-right pass; replaced text is not looked at again.
std::string replaceAllIgnoreCase(std::string_view s, std::string_view what, std::string_view with)
{
    // The text sought must not be empty: it would match at the same place each time and the loop
    // would never advance.
    std::string out;
    out.reserve(s.size());
    std::size_t at = 0;
    for (std::size_t hit = findIgnoreCase(s, what, 0); hit != std::string_view::npos;
         hit = findIgnoreCase(s, what, at)) {
        out.append(s.substr(at, hit - at));
        out.append(with);
        at = hit + what.size();
    }
    out.append(s.substr(at));
    return out;
}

}  // namespace

std::string SingleAllSpaces(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    // A space is dropped only when the last byte written is one, so "  a   b" becomes " a b".
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);
    return out;
}

std::string encodeFromVDFString(std::string_view s)
{
    if (s.find('&') == std::string_view::npos) return std::string(s);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> entities{{
        {"&quote;", "\""},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&amp;", "&"},
    }};
    std::string text(s);
    // "&amp;" comes last so that text is decoded only once: "&amp;lt;" ends as "&lt;", not "<".
    for (const auto& [entity, character] : entities) text = replaceAllIgnoreCase(text, entity, character);
    return text;
}

bool searchForString(std::string_view s, std::string_view t, std::int32_t mode)
{
    switch (mode) {
    case 0:
        return findIgnoreCase(s, t, 0) != std::string_view::npos;
    case 1:
        return t.size() <= s.size() && vorn::equalsIgnoreCase(s.substr(0, t.size()), t);
    case 2:
        // The size test must come first, or the subtraction would wrap below zero.
        return t.size() <= s.size() && vorn::equalsIgnoreCase(s.substr(s.size() - t.size()), t);
    default:
        return false;
    }
}

}  // namespace StringOperations

namespace vorn {

std::string_view midBytes(std::string_view s, std::int64_t start, std::int64_t count)
{
    if (count <= 0) return {};
    // A start below 1 moves to 1 without shortening count: start -1 with count 2 still gives the
    // first two bytes.
    std::int64_t first = std::max<std::int64_t>(start, 1) - 1;
    if (first >= static_cast<std::int64_t>(s.size())) return {};
    // Clipping before adding keeps huge counts from overflowing.
    std::int64_t available = static_cast<std::int64_t>(s.size()) - first;
    return s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(std::min(count, available)));
}

std::string_view midBytes(std::string_view s, std::int64_t start)
{
    // One more than the size always reaches the end, and stays positive for empty text.
    return midBytes(s, start, static_cast<std::int64_t>(s.size()) + 1);
}

std::string_view leftBytes(std::string_view s, std::int64_t count) { return midBytes(s, 1, count); }

std::string_view rightBytes(std::string_view s, std::int64_t count)
{
    if (count <= 0) return {};
    std::size_t n = std::min<std::size_t>(static_cast<std::uint64_t>(count), s.size());
    return s.substr(s.size() - n);
}

std::size_t fieldCount(std::string_view s, std::string_view separator)
{
    if (s.empty()) return 0;
    // Without this an empty separator would be found at the same place forever.
    if (separator.empty()) return 1;
    std::size_t count = 1;
    for (std::size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, at + separator.size()))
        ++count;
    return count;
}

std::string_view nthField(std::string_view s, std::string_view separator, std::int64_t n)
{
    if (n < 1 || s.empty()) return {};
    if (separator.empty()) return n == 1 ? s : std::string_view();
    std::size_t begin = 0;
    for (std::int64_t field = 1;; ++field) {
        std::size_t end = s.find(separator, begin);
        // After a closing separator begin equals the size, which substr accepts: field 2 of "a;"
        // is empty.
        if (field == n) return s.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (end == std::string_view::npos) return {};
        begin = end + separator.size();
    }
}

}  // namespace vorn
