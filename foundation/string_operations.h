#pragma once

// Text helpers shared by the language front-end, the value text reader and the
// compiler's error decoding, and the byte-wise text cuts the readers use.
// Every position and length is a byte count.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace StringOperations {

// Every run of spaces becomes one space; tabs and line breaks stay, nothing is
// trimmed.
std::string SingleAllSpaces(std::string_view s);

// A sentence without its closing full stops, to be quoted inside a longer message.
inline std::string_view withoutFinalFullStops(std::string_view s)
{
    while (!s.empty() && s.back() == '.') s.remove_suffix(1);
    return s;
}

// Decodes the value text format's entities, in this order and ignoring letter
// case: "&quote;" (with the final "e"), "&lt;", "&gt;", "&amp;". The usual
// four-letter quote entity is not one of them.
std::string encodeFromVDFString(std::string_view s);

// Whether t occurs in s (mode 0), begins s (mode 1) or ends s (mode 2), ignoring
// letter case; any other mode gives false.
bool searchForString(std::string_view s, std::string_view t, std::int32_t mode);

}  // namespace StringOperations

namespace vorn {

// Byte-wise cuts. The answers are views into s: keep s alive while using them.

inline std::size_t byteLength(std::string_view s) { return s.size(); }
// count bytes from the 1-based byte position start (a position before 1 counts
// as 1); fewer when s ends sooner, none when start is past the end.
std::string_view midBytes(std::string_view s, std::int64_t start, std::int64_t count);
// From the 1-based byte position start to the end.
std::string_view midBytes(std::string_view s, std::int64_t start);
std::string_view leftBytes(std::string_view s, std::int64_t count);
std::string_view rightBytes(std::string_view s, std::int64_t count);

// Fields of s at every occurrence of separator, compared byte for byte; empty
// fields count ("a;;b" has three). The empty text has no fields; an empty
// separator makes the whole text one field.
std::size_t fieldCount(std::string_view s, std::string_view separator);
// The field with the 1-based number n; empty when there is no such field.
std::string_view nthField(std::string_view s, std::string_view separator, std::int64_t n);

}  // namespace vorn
