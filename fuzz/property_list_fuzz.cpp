// Feeds arbitrary bytes, as a property list file, to the property list reader.
// Whatever comes in, reading ends without crash, hang or leak; a file refused names
// itself in the error; a dictionary read writes out and reads back to as many keys.

#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "document/property_list.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vorn_fuzz::Scratch scratch;
    const auto file = scratch.path() / "Info.plist";
    if (!scratch.made() || !vorn_fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;

    std::string error;
    const auto dict = VornDocCore::readPropertyListFile(file, &error);
    if (!dict) {
        if (!error.empty() && error.find("Info.plist") == std::string::npos) std::abort();
        return 0;
    }
    pugi::xml_document written;
    const auto node = VornDocCore::convertDictionaryToXMLNode(*dict, written.append_child("plist"));
    const auto again = VornDocCore::convertXMLNodeToDictionary(node);
    if (!again || again->count() != dict->count()) std::abort();
    return 0;
}
