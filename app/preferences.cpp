/*
 * Moves preferences between an XML property list on disk and a Dictionary, and picks palette
 * placements out of that dictionary. Reading reports trouble in its result and still hands back a
 * usable dictionary, so a caller can go straight on to look up placements. The lookups go through
 * one text helper and then parse strictly, so a bad value costs only its own key. Nothing here
 * keeps state between calls.
 */
#include "app/preferences.h"

#include <charconv>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "document/property_list.h"
#include "foundation/atomic_file.h"
#include "foundation/ci_text.h"

namespace vorn {

namespace fs = std::filesystem;

PreferencesRead readPreferencesFile(const fs::path& file)
{
    PreferencesRead read;
    read.dictionary = std::make_shared<Dictionary>();
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        read.missing = true;
        return read;
    }
    // Line-end conversion is switched off, so a carriage return inside a stored text survives
    // reading. The default flags also skip the XML declaration, doctype and comments, which is why
    // the first child below is the root element.
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_file(file.c_str(), pugi::parse_default & ~pugi::parse_eol);
    if (!parsed) {
        read.problem = "The preferences file \"" + file.string() + "\" is damaged (" + parsed.description() +
                       " at byte " + std::to_string(parsed.offset) + ").";
        return read;
    }
    const pugi::xml_node root = document.first_child();
    const pugi::xml_node dict = root ? root.first_child() : pugi::xml_node();
    if (!root || !equalsIgnoreCase(root.name(), "plist") || !dict || !equalsIgnoreCase(dict.name(), "dict")) {
        read.problem = "The preferences file \"" + file.string() + "\" holds no \"plist\" with a \"dict\".";
        return read;
    }
    // A null result from the conversion leaves the empty dictionary made above in place, so the
    // pointer is never null.
    if (DictionaryPtr converted = VornDocCore::convertXMLNodeToDictionary(dict)) read.dictionary = converted;
    return read;
}

bool writePreferencesFile(const fs::path& file, const Dictionary& dictionary, std::string* error)
{
    pugi::xml_document document;
    pugi::xml_node plist = document.append_child("plist");
    VornDocCore::convertDictionaryToXMLNode(dictionary, plist);
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return writeFileAtomically(file, out.str(), error, LinkedTarget::Follow);
}

namespace {

std::string textOf(const Dictionary& preferences, const std::string& key, bool& found)
{
    // A nil value counts as absent, so both lead the callers to their fallback.
    const Variant* value = preferences.find(Variant(key));
    found = value && !value->isNil();
    return found ? value->toString() : std::string();
}

bool readBoolean(const Dictionary& preferences, const std::string& key, bool fallback)
{
    bool found = false;
    const std::string text = textOf(preferences, key, found);
    if (!found) return fallback;
    if (equalsIgnoreCase(text, "true") || equalsIgnoreCase(text, "yes") || text == "1") return true;
    if (equalsIgnoreCase(text, "false") || equalsIgnoreCase(text, "no") || text == "0") return false;
    return fallback;
}

int readInteger(const Dictionary& preferences, const std::string& key, int fallback)
{
    bool found = false;
    std::string text = textOf(preferences, key, found);
    if (!found) return fallback;
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // Blank text has no digits to read; leaving here also guarantees that text[0] exists below.
    if (first == std::string::npos) return fallback;
    text = text.substr(first, last - first + 1);
    long long number = 0;
    // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over: "+12"
    // gives 12.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), number);
    // The number must reach the end of the text: "12px" stops at the "p" and gives the fallback.
    if (ec != std::errc() || end != text.data() + text.size()) return fallback;
    // Parsing into a wider type lets 3000000000 be read and then turned down here, rather than
    // wrapped by the cast.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(number);
}

}  // namespace

PalettePlacement placementFromPreferences(const Dictionary& preferences, std::string_view prefix,
                                          const PalettePlacement& defaults)
{
    const std::string p(prefix);
    PalettePlacement placement;
    placement.visible = readBoolean(preferences, p + "Visible", defaults.visible);
    placement.left = readInteger(preferences, p + "Left", defaults.left);
    placement.top = readInteger(preferences, p + "Top", defaults.top);
    placement.height = readInteger(preferences, p + "Height", defaults.height);
    return placement;
}

}  // namespace vorn
