#pragma once

// Property lists as Vorn reads and writes them: the top "dict" of an SDK's
// "SDKSettings.plist" and the application's preferences file. A dict element's
// children come in pairs, a key element followed by its value element.
//
// Reading keeps text values (a "string", an "integer" or any element holding text)
// as Strings and nested "dict" elements as nested dictionaries; Booleans, arrays and
// empty elements are passed over. So a round trip turns every scalar into a String.

#include <cstddef>
#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "foundation/dictionary.h"

namespace VornDocCore {

// How deep dicts nest at most, in reading and in writing; a dict nested deeper is
// passed over like a value of an unsupported kind (a damaged or hostile file must
// not exhaust the stack, nor a dictionary that holds itself).
inline constexpr int maxPropertyListNesting = 200;

// The pairs of a dict element as a new dictionary (keys ignore letter case; a later
// key replaces the value of an earlier equal one). Only element children count, so
// the whitespace and comments of an indented file change nothing. A key left without
// a value at the end is passed over.
vorn::DictionaryPtr convertXMLNodeToDictionary(const pugi::xml_node& node);

// Writes the dictionary as a new "dict" element appended to parent (pugixml keeps
// no element outside a document, so the caller names where it goes) and answers it.
// Strings become "string", integers "integer", nested dictionaries "dict"; Booleans
// become "true"/"false" and doubles "real". Any other value writes its key followed
// by an empty "string", which the reader passes over, so the pairs stay aligned.
pugi::xml_node convertDictionaryToXMLNode(const vorn::Dictionary& dictionary, pugi::xml_node parent);

// The largest binary property list read; a larger one is refused with a message.
inline constexpr std::size_t maxBinaryPropertyListBytes = 32 * 1024;

// Reads an XML or binary property list file and answers its top dict, or nullptr after setting
// error to a message naming the file (missing, unreadable or not XML). A file whose
// top element (normally "plist") has no child element answers nullptr and no error.
vorn::DictionaryPtr readPropertyListFile(const std::filesystem::path& file, std::string* error);

}  // namespace VornDocCore
