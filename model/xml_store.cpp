#include "model/xml_store.h"

#include <cstring>
#include <utility>

#include <pugixml.hpp>

#include "foundation/ci_text.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/store_file.h"
#include "model/value_text_writer.h"

namespace VornDocCore {

namespace {

std::string& storeProblem()
{
    static std::string problem;
    return problem;
}

// pugixml leaves a carriage return in text as it is, and a reader that normalises
// line ends would turn it into a line feed. Vorn's writers never emit one of their
// own, so every "\r" that reaches the output is part of a value and becomes "&#13;".
class CarriageReturnEscaper : public pugi::xml_writer {
public:
    explicit CarriageReturnEscaper(std::string& out) : out_(out) {}
    void write(const void* data, size_t size) override
    {
        const char* p = static_cast<const char*>(data);
        const char* end = p + size;
        while (p < end) {
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
            if (!cr) {
                out_.append(p, end);
                return;
            }
            out_.append(p, cr);
            out_.append("&#13;");
            p = cr + 1;
        }
    }

private:
    std::string& out_;
};

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The text as XML keeps it: up to a NUL byte, if it holds one.
template <class XmlItem>
void setValue(XmlItem node, std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    node.set_value(text.data(), text.size());
}

template <class XmlItem>
void setText(XmlItem node, std::string_view text, const char* what, DataHolder* holder, const std::string& tag)
{
    if (holdsNul(text))
        noteStoreProblem((holder ? describeHolder(*holder) : std::string(what) + " \"" + tag + "\"") +
                         " holds a NUL byte, which XML cannot keep");
    setValue(node, text);
}

}  // namespace

unsigned int xmlStoreParseOptions()
{
    return (pugi::parse_default & ~pugi::parse_eol & ~pugi::parse_wconv_attribute) | pugi::parse_ws_pcdata_single;
}

namespace {

// A weak element whose value is empty and whose children are all of the same kind;
// depth bounds the walk.
bool isEmptyWeakSubtree(Element& element, int depth)
{
    // As it is in memory: deciding what to leave out loads nothing.
    const Variant* weak = element.attributeValueInMemory("weak");
    if (!weak || !weak->toBool()) return false;
    if (element.valueIfAny() && !element.valueIfAny()->isEmpty()) return false;
    const VornArrayPtr children = element.childElements();
    if (children->count() == 0) return true;
    if (depth >= 64) return false;
    for (const Variant& item : *children) {
        auto child = item.as<Element>();
        if (!child || child->isInFileStore || !isEmptyWeakSubtree(*child, depth + 1)) return false;
    }
    return true;
}

}  // namespace

bool isEmptyWeakLeaf(Element& element)
{
    // Weak handlers that hold nothing of the user's, not even below them, are made
    // again whenever they are needed: inheritance brings them, and looking around a
    // project makes them, so keeping them would make a save after only looking write
    // something new.
    if (!isEmptyWeakSubtree(element, 0)) return false;
    // The project's root is kept even so: a store without it could not be opened again.
    const DocumentPtr document = element.mainDocument();
    return !document || document->root().get() != &element;
}

void saveElementContents(Element& element,
                         const std::function<void(const std::string&, const Variant&)>& saveAttribute,
                         const std::function<void(Element&)>& saveChild)
{
    element.forEachAttribute([&](const std::string& name, const Variant& value) {
        if (DataHolder::isEmptyValue(value) || vorn::equalsIgnoreCase(name, "id")) return;
        saveAttribute(name, value);
    });
    if (auto children = element.childElements()) {
        const std::vector<Variant> list(children->begin(), children->end());
        for (const Variant& item : list) {
            auto child = item.as<Element>();
            if (!child) continue;
            if (child->isInFileStore) {
                child->saveToFile();
                continue;
            }
            if (isEmptyWeakLeaf(*child)) continue;
            saveChild(*child);
        }
    }
}

std::string codedValueText(const Variant& value, DataHolder& holder)
{
    FileBuilderUnit writer;
    writer.writeVariant(value);
    if (!writer.problem().empty()) noteStoreProblem(describeHolder(holder) + ": " + writer.problem());
    return std::move(writer.stringStream);
}

std::string codedValueText(const Variant& value, const std::string& attributeName, const Element& element)
{
    FileBuilderUnit writer;
    writer.writeVariant(value);
    if (!writer.problem().empty()) noteStoreProblem(describeAttribute(attributeName, element) + ": " + writer.problem());
    return std::move(writer.stringStream);
}

std::string describeAttribute(const std::string& attributeName, const Element& element)
{
    return "the attribute \"" + attributeName + "\" of element " + element.tag;
}

static void writeAttributeRecord(pugi::xml_node& parentNode, const std::string& name, const Variant& value,
                          const Element& element)
{
    pugi::xml_node record = parentNode.append_child(pugi::node_element);
    record.set_name("a");
    setText(record.append_attribute("id"), name, "attribute", nullptr, name);
    if (DataHolder::isEmptyValue(value)) return;
    pugi::xml_node valueRecord = record.append_child(pugi::node_element);
    valueRecord.set_name("v");
    if (value.isText()) {
        const std::string_view text = value.text();
        if (holdsNul(text)) noteStoreProblem(describeAttribute(name, element) + " holds a NUL byte, which XML cannot keep");
        setValue(valueRecord.append_child(pugi::node_pcdata), text);
    } else {
        const std::string coded = codedValueText(value, name, element);
        if (holdsNul(coded))
            noteStoreProblem(describeAttribute(name, element) + " holds a NUL byte, which XML cannot keep");
        valueRecord.append_child(pugi::node_pcdata).set_value(coded.c_str());
        valueRecord.append_attribute("t").set_value("c");
    }
}

void noteStoreProblem(const std::string& problem)
{
    if (storeProblem().empty()) storeProblem() = problem;
}

std::string takeStoreProblem() { return std::exchange(storeProblem(), std::string()); }

std::string describeHolder(DataHolder& holder)
{
    auto node = std::dynamic_pointer_cast<Node>(holder.parent());
    if (!node) return "a value";
    if (auto attribute = std::dynamic_pointer_cast<Attribute>(node)) {
        auto owner = std::dynamic_pointer_cast<Node>(attribute->parent());
        return "the attribute \"" + attribute->tag + "\"" + (owner ? " of element " + owner->tag : std::string());
    }
    return "the value of element " + node->tag;
}

bool xmlStoreText(Document& document, std::string& text, std::string* problem)
{
    takeStoreProblem();
    pugi::xml_document xml;
    document.saveToXMLDatabase(xml, xml);
    std::string found = takeStoreProblem();
    if (!found.empty()) {
        if (problem) *problem = std::move(found);
        return false;
    }
    text.clear();
    CarriageReturnEscaper out(text);
    xml.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    return true;
}

bool writeXMLStore(Document& document, const std::filesystem::path& target, StoreFileIdentity* written)
{
    return writeStoreFile(
        target, [&](std::string& out, std::string* problem) { return xmlStoreText(document, out, problem); }, written);
}

// ---------------------------------------------------------------- the XML events of the model

void Element::nodeSaveToXMLDatabaseEvent(pugi::xml_node& parentNode, pugi::xml_document& xmlDocument)
{
    elementSaveToXMLDatabaseEvent(parentNode, xmlDocument);
    pugi::xml_node record = parentNode.append_child(pugi::node_element);
    record.set_name("e");
    setText(record.append_attribute("id"), tag, "element", nullptr, tag);
    if (auto holder = valueIfAny(); holder && !holder->isLeftOutOfStores()) holder->saveToXMLDatabase(record, xmlDocument);
    saveElementContents(
        *this, [&](const std::string& name, const Variant& value) { writeAttributeRecord(record, name, value, *this); },
        [&](Element& child) { child.saveToXMLDatabase(record, xmlDocument); });
}

void Attribute::nodeSaveToXMLDatabaseEvent(pugi::xml_node& parentNode, pugi::xml_document& xmlDocument)
{
    pugi::xml_node record = parentNode.append_child(pugi::node_element);
    record.set_name("a");
    setText(record.append_attribute("id"), tag, "attribute", nullptr, tag);
    if (auto holder = valueIfAny()) holder->saveToXMLDatabase(record, xmlDocument);
}

void DataHolder::saveToXMLDatabaseEvent(pugi::xml_node& parentNode, pugi::xml_document& /*xmlDocument*/)
{
    if (isLeftOutOfStores()) return;
    pugi::xml_node record = parentNode.append_child(pugi::node_element);
    record.set_name("v");
    const Variant& value = storedValue();
    if (value.isText()) {
        setText(record.append_child(pugi::node_pcdata), value.text(), "value", this, {});
    } else {
        setText(record.append_child(pugi::node_pcdata), codedValueText(value, *this), "value", this, {});
        record.append_attribute("t").set_value("c");
    }
}

}  // namespace VornDocCore
