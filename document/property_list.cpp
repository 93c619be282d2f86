/*
 * Turns property lists into nested dictionaries and dictionaries back into XML elements. Reading
 * goes from raw bytes, through an XML conversion when they are binary, into a pugixml tree, and
 * from there by a recursive walk over key and value pairs into a dictionary of copies that no
 * longer needs the tree. Writing is the mirror walk, appending to a node the caller supplies. Both
 * walks start at depth 1 and count up with each nested dict.
 */
#include "document/property_list.h"

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/ci_text.h"
#include "foundation/file_item.h"

namespace VornDocCore {

namespace {

using vorn::Variant;

// An empty node handle has a type of its own, so this answers false for it and callers need no
// null check first.
bool isText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

// The first child that is an element or text; comments and processing
// instructions are not content.
pugi::xml_node firstContent(const pugi::xml_node& n)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element || isText(c)) return c;
    return {};
}

pugi::xml_node nextElement(pugi::xml_node n)
{
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
}

void appendText(pugi::xml_node parent, const char* name, const std::string& text)
{
    // The text is stored raw; pugixml escapes characters such as "&" when the document is saved.
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}

vorn::DictionaryPtr readDict(const pugi::xml_node& node, int depth)
{
    auto dictionary = std::make_shared<vorn::Dictionary>();
    pugi::xml_node keyNode = nextElement(node.first_child());
    while (keyNode) {
        pugi::xml_node valueNode = nextElement(keyNode.next_sibling());
        if (!valueNode) break;
        const pugi::xml_node keyText = firstContent(keyNode);
        if (isText(keyText)) {
            const std::string key = keyText.value();
            // An empty "dict" has no text and still becomes an empty dictionary, while "true" or
            // an empty "string" stores nothing.
            const pugi::xml_node valueText = firstContent(valueNode);
            if (isText(valueText))
                dictionary->setValue(Variant(key), Variant(std::string(valueText.value())));
            else if (vorn::equalsIgnoreCase(valueNode.name(), "dict") && depth < maxPropertyListNesting)
                dictionary->setValue(Variant(key), Variant(readDict(valueNode, depth + 1)));
        }
        // Stepping on from the value, even one passed over, keeps the pairs aligned: after key A
        // with "true", key B is still read as a key.
        keyNode = nextElement(valueNode.next_sibling());
    }
    return dictionary;
}

pugi::xml_node writeDict(const vorn::Dictionary& dictionary, pugi::xml_node parent, int depth)
{
    pugi::xml_node dict = parent.append_child("dict");
    dictionary.forEach([&](const Variant& key, const Variant& value) {
        appendText(dict, "key", key.toString());
        auto nested = value.as<vorn::Dictionary>();
        // At depth 199 a nested dictionary is still written, as level 200; at depth 200 it falls
        // through to the empty "string" below, which ends the recursion for a dictionary that
        // holds itself.
        if (nested && depth < maxPropertyListNesting) {
            writeDict(*nested, dict, depth + 1);
        } else if (value.isText()) {
            appendText(dict, "string", std::string(value.text()));
        } else if (value.isInteger()) {
            appendText(dict, "integer", std::to_string(value.toInt64()));
        } else if (value.isBoolean()) {
            dict.append_child(value.toBool() ? "true" : "false");
        } else if (value.isDouble()) {
            appendText(dict, "real", value.toString());
        } else {
            dict.append_child("string");
        }
    });
    return dict;
}

}  // namespace

vorn::DictionaryPtr convertXMLNodeToDictionary(const pugi::xml_node& node) { return readDict(node, 1); }

pugi::xml_node convertDictionaryToXMLNode(const vorn::Dictionary& dictionary, pugi::xml_node parent)
{
    return writeDict(dictionary, parent, 1);
}

vorn::DictionaryPtr readPropertyListFile(const std::filesystem::path& file, std::string* error)
{
    // A message left from an earlier call would make the silent null answer further down look like
    // a failure.
    if (error) error->clear();
    auto fail = [&](const std::string& why) -> vorn::DictionaryPtr {
        if (error) *error = "The property list \"" + file.string() + "\" could not be read: " + why;
        return nullptr;
    };
    std::string readError;
    std::optional<std::string> bytes = vorn::FileItem(file).readAll(&readError);
    if (!bytes) {
        if (error) *error = readError + ".";  // names the file already
        return nullptr;
    }
    // A binary property list is turned into its XML form, which is then read like any other.
    if (bytes->starts_with("bplist")) {
        // The library follows nested containers by recursion and writes the XML form
        // indented by depth: a bound on the size bounds both for a hostile file. Settings
        // lists are a few kilobytes.
        if (bytes->size() > maxBinaryPropertyListBytes)
            return fail("a binary property list of more than " + std::to_string(maxBinaryPropertyListBytes / 1024) +
                        " KB is not read.");
        plist_t root = nullptr;
        // The size fits 32 bits because of the bound checked above.
        plist_from_bin(bytes->data(), static_cast<std::uint32_t>(bytes->size()), &root);
        const std::unique_ptr<void, void (*)(plist_t)> rootHolder(root, plist_free);
        if (!root) return fail("it is not a valid binary property list.");
        char* xml = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        // The library allocated this buffer, so its own function frees it, after the text has been
        // copied into bytes.
        const std::unique_ptr<char, void (*)(char*)> xmlHolder(xml, plist_to_xml_free);
        if (!xml) return fail("it is not a valid binary property list.");
        bytes->assign(xml, length);
    }
    pugi::xml_document document;
    // For a binary list, the offset reported on failure counts in the converted XML, not in the
    // file.
    const pugi::xml_parse_result parsed = document.load_buffer(bytes->data(), bytes->size());
    if (!parsed)
        return fail(std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset) + ".");
    const pugi::xml_node top = document.document_element();
    const pugi::xml_node dict = nextElement(top.first_child());
    if (!dict) return nullptr;
    return convertXMLNodeToDictionary(dict);
}

}  // namespace VornDocCore
