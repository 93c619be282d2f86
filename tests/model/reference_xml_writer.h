#pragma once

// The XML store's records built as a pugixml document and saved with a tab indent, each
// carriage return then written as "&#13;", each byte XML cannot hold made "?" first:
// the text the store's own writer must give, byte for byte. The writer the store had before it wrote its text itself, kept as the
// reference by the store's tests and its round-trip fuzzer.

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/xml_store.h"

namespace vorn_test {

class ReferenceWriter {
public:
    // text with each byte XML cannot hold made "?": bytes of no well-formed UTF-8
    // sequence (one too long for its character, a surrogate, past U+10FFFF), the
    // characters U+FFFE and U+FFFF, and control characters but tab, line feed and
    // carriage return.
    static std::string xmlCharacters(std::string text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            if (lead < 0x80) {
                if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') text[i] = '?';
                ++i;
                continue;
            }
            std::size_t n = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
            std::uint32_t code = n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
            for (std::size_t k = 1; n && k < n; ++k) {
                if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 0;
                else code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            const bool shortest = n == 2 ? code >= 0x80 : n == 3 ? code >= 0x800 : code >= 0x10000;
            if (n && shortest && code <= 0x10FFFF && !(code >= 0xD800 && code < 0xE000) && code != 0xFFFE &&
                code != 0xFFFF) {
                i += n;
                continue;
            }
            text[i++] = '?';
        }
        return text;
    }

    static std::string text(VornDocCore::Document& document)
    {
        pugi::xml_document xml;
        appendElement(xml, document);
        struct Out : pugi::xml_writer {
            std::string text;
            void write(const void* data, size_t size) override
            {
                for (const char c : std::string_view(static_cast<const char*>(data), size)) {
                    if (c == '\r') text += "&#13;";
                    else text += c;
                }
            }
        } out;
        xml.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
        return out.text;
    }

private:
    static void appendValue(pugi::xml_node parent, const vorn::Variant& value, const std::string& coded)
    {
        pugi::xml_node record = parent.append_child("v");
        if (value.isText()) {
            record.append_child(pugi::node_pcdata).set_value(xmlCharacters(std::string(value.text())).c_str());
        } else {
            record.append_child(pugi::node_pcdata).set_value(xmlCharacters(coded).c_str());
            record.append_attribute("t").set_value("c");
        }
    }

    static void appendElement(pugi::xml_node parent, VornDocCore::Element& top)
    {
        // The records open along the walk, the innermost last.
        std::vector<pugi::xml_node> open{parent};
        VornDocCore::saveElementTree(
            top,
            [&](VornDocCore::Element& element) {
                pugi::xml_node record = open.back().append_child("e");
                record.append_attribute("id").set_value(xmlCharacters(element.tag).c_str());
                if (auto holder = element.valueIfAny(); holder && !holder->isLeftOutOfStores()) {
                    const vorn::Variant& value = holder->storedValue();
                    appendValue(record, value,
                                value.isText() ? std::string() : VornDocCore::codedValueText(value, *holder));
                }
                open.push_back(record);
            },
            [&](VornDocCore::Element& element, const std::string& name, const vorn::Variant& value) {
                pugi::xml_node attribute = open.back().append_child("a");
                attribute.append_attribute("id").set_value(xmlCharacters(name).c_str());
                appendValue(attribute, value,
                            value.isText() ? std::string() : VornDocCore::codedValueText(value, name, element));
            },
            [&](VornDocCore::Element&) { open.pop_back(); });
    }
};

}  // namespace vorn_test
