#pragma once

// The XML store's records built as a pugixml document and saved with a tab indent, each
// carriage return then written as "&#13;": the text the store's own writer must give,
// byte for byte. The writer the store had before it wrote its text itself, kept as the
// reference by the store's tests and its round-trip fuzzer.

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/xml_store.h"

namespace vorn_test {

class ReferenceWriter {
public:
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
            record.append_child(pugi::node_pcdata).set_value(std::string(value.text()).c_str());
        } else {
            record.append_child(pugi::node_pcdata).set_value(coded.c_str());
            record.append_attribute("t").set_value("c");
        }
    }

    static void appendElement(pugi::xml_node parent, VornDocCore::Element& element)
    {
        pugi::xml_node record = parent.append_child("e");
        record.append_attribute("id").set_value(element.tag.c_str());
        if (auto holder = element.valueIfAny(); holder && !holder->isLeftOutOfStores()) {
            const vorn::Variant& value = holder->storedValue();
            appendValue(record, value, value.isText() ? std::string() : VornDocCore::codedValueText(value, *holder));
        }
        VornDocCore::saveElementContents(
            element,
            [&](const std::string& name, const vorn::Variant& value) {
                pugi::xml_node attribute = record.append_child("a");
                attribute.append_attribute("id").set_value(name.c_str());
                appendValue(attribute, value,
                            value.isText() ? std::string() : VornDocCore::codedValueText(value, name, element));
            },
            [&](VornDocCore::Element& child) { appendElement(record, child); });
    }
};

}  // namespace vorn_test
