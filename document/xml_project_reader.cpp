#include "document/xml_project_reader.h"

#include <algorithm>
#include <cstdint>

#include <pugixml.hpp>

#include "document/document_read_flags.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/value_text_evaluator.h"
#include "model/xml_store.h"

namespace VornDocCore {

StoreElementPlacement::StoreElementPlacement(Document& document) : document_(document)
{
    open_.push_back(&document);
}

std::string StoreElementPlacement::refusal(const Element& element, const std::string& id) const
{
    if (id.empty()) return "an element record has no id";
    const bool enclosing = vorn::equalsIgnoreCase(id, document_.tag) ||
                           std::find(open_.begin(), open_.end(), &element) != open_.end();
    if (enclosing) return "the element " + id + " is recorded inside itself";
    if (placed_.contains(&element)) return "the id " + id + " is recorded twice; the second record is left out";
    return {};
}

void StoreElementPlacement::leave(Element& element)
{
    if (!open_.empty() && open_.back() == &element) open_.pop_back();
    placed_.insert(&element);
}

std::size_t StoreElementPlacement::PlacedSet::home(const Element* element) const
{
    // Fibonacci hashing of the address: its top bits pick the place.
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(element) * 0x9e3779b97f4a7c15ull) >> shift_);
}

bool StoreElementPlacement::PlacedSet::contains(const Element* element) const
{
    if (table_.empty()) return false;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = home(element);; i = (i + 1) & mask) {
        if (table_[i] == element) return true;
        if (!table_[i]) return false;
    }
}

void StoreElementPlacement::PlacedSet::insert(const Element* element)
{
    if (!element || contains(element)) return;
    if ((count_ + 1) * 2 > table_.size()) {
        std::vector<const Element*> old = std::move(table_);
        shift_ = old.empty() ? 58 : shift_ - 1;  // 64 places at first, then doubling
        table_.assign(std::size_t(1) << (64 - shift_), nullptr);
        count_ = 0;
        for (const Element* e : old)
            if (e) insert(e);
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = home(element);
    while (table_[i]) i = (i + 1) & mask;
    table_[i] = element;
    ++count_;
}

std::string storeDamageMessage(const std::string& fileName, const std::string& firstProblem, int problemCount)
{
    std::string message = "The project store \"" + fileName + "\" is damaged: " + firstProblem + ".";
    if (problemCount > 1) message += " " + std::to_string(problemCount - 1) + " more problem(s) besides.";
    message += " What could be read has been opened; the damaged parts were left out.";
    return message;
}

StoreImportResult storeOpened(const std::string& fileName, const std::string& firstProblem, int problemCount)
{
    StoreImportResult result;
    result.loaded = true;
    if (!firstProblem.empty()) result.problem = storeDamageMessage(fileName, firstProblem, problemCount);
    return result;
}

StoreImportResult importStoreFile(
    const std::filesystem::path& file,
    const std::function<StoreImportResult(std::string bytes, const std::string& fileName)>& readBytes)
{
    std::string error;
    auto bytes = vorn::FileItem(file).readAll(&error);
    if (!bytes) {
        StoreImportResult result;
        result.problem = "Could not read the project store \"" + file.string() + "\": " + error;
        return result;
    }
    return readBytes(std::move(*bytes), file.string());
}

}  // namespace VornDocCore

namespace VornXMLProjectImporter {

using namespace VornDocCore;

namespace {

enum class Record { Element, Attribute, Value, Other };

Record recordKind(const char* name)
{
    const std::string_view n(name);
    // The store writes the one-letter names; they are told apart by their letter.
    if (n.size() == 1) {
        switch (vorn::foldAscii(n[0])) {
        case 'e': return Record::Element;
        case 'a': return Record::Attribute;
        case 'v': return Record::Value;
        default: return Record::Other;
        }
    }
    if (vorn::equalsIgnoreCase(n, "element")) return Record::Element;
    if (vorn::equalsIgnoreCase(n, "attribute")) return Record::Attribute;
    if (vorn::equalsIgnoreCase(n, "value")) return Record::Value;
    return Record::Other;
}

bool isElementRecord(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element && recordKind(node.name()) == Record::Element;
}

// One read of one store.
class Reader {
public:
    Reader(Document& document, VornAppCore::StatusResponder* sink)
        : document_(document),
          documentPtr_(std::static_pointer_cast<Document>(document.selfAsWeakRef().lock())),
          documentLink_(documentPtr_),
          sink_(sink),
          placement_(document)
    {
    }

    // Reads every child node of the XML node as a record of node; reportEach sends a
    // progress message after each record (not for the document record's children).
    // nodeAsElement is node when it is an element (the only place for attribute and
    // element records), else nullptr: the caller knows, so no record has to ask.
    void addXMLNodeChildrenToVornNode(const pugi::xml_node& xmlNode, Node& node, Element* nodeAsElement, int depth,
                                      bool reportEach)
    {
        static const std::string noTitle;
        static const std::string opening = "Opening Document\xE2\x80\xA6";
        for (pugi::xml_node child = xmlNode.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            addXMLNodeToVornNode(child, node, nodeAsElement, depth);
            if (reportEach && sink_) sink_->statusUpdated(noTitle, opening, -1, -1);
        }
    }

    void addXMLNodeToVornNode(const pugi::xml_node& xmlNode, Node& parent, Element* parentAsElement, int depth)
    {
        const Record kind = recordKind(xmlNode.name());
        if (kind == Record::Other) return;
        if (depth > maxStoreNesting) {
            note("records are nested deeper than " + std::to_string(maxStoreNesting) + " levels near " + where(parent));
            return;
        }
        switch (kind) {
        case Record::Attribute: readAttribute(xmlNode, parent, parentAsElement, depth); break;
        case Record::Element: readElement(xmlNode, parent, parentAsElement, depth); break;
        case Record::Value: readValue(xmlNode, parent); break;
        case Record::Other: break;
        }
    }

    void note(const std::string& problem)
    {
        if (problem_.empty()) problem_ = problem;
        ++problemCount_;
    }
    const std::string& problem() const { return problem_; }
    int problemCount() const { return problemCount_; }

private:
    static std::string where(Node& node)
    {
        if (dynamic_cast<Document*>(&node)) return "the document record";
        if (dynamic_cast<Attribute*>(&node)) return "the attribute record \"" + node.tag + "\"";
        return "the element record " + node.tag;
    }

    void readAttribute(const pugi::xml_node& xmlNode, Node& parent, Element* owner, int depth)
    {
        if (!owner) {
            note("an attribute record stands inside " + where(parent));
            return;
        }
        if (linkedOwner_ != owner) {
            // An element's attribute records stand together: one link serves them all.
            ownerLink_ = owner->selfAsWeakRef();
            linkedOwner_ = owner;
        }
        auto attribute = makeAtom<Attribute>();
        attribute->setMainDocumentLink(documentLink_);
        attribute->tag = xmlNode.attribute("id").value();
        attribute->setParentLink(ownerLink_, owner);
        owner->childAttributes()->setValue(Variant(attribute->tag), Variant(attribute));
        addXMLNodeChildrenToVornNode(xmlNode, *attribute, nullptr, depth + 1, true);
    }

    void readElement(const pugi::xml_node& xmlNode, Node& parent, Element* owner, int depth)
    {
        if (!owner) {
            note("an element record stands inside " + where(parent));
            return;
        }
        const std::string id = xmlNode.attribute("id").value();
        ElementPtr element = id.empty() ? nullptr : document_.getNewElementByID(id);
        const std::string refused = element ? placement_.refusal(*element, id) : "an element record has no id";
        if (!refused.empty()) {
            note(refused + " (in " + where(parent) + ")");
            return;
        }
        element->isInDatabase = false;
        element->tag = id;
        element->setParentLink(owner->selfAsWeakRef(), owner);
        placement_.enter(*element);
        addXMLNodeChildrenToVornNode(xmlNode, *element, element.get(), depth + 1, true);
        placement_.leave(*element);
        element->loadAttributesDignify();
        owner->addChildElementPrimitive(element);
    }

    void readValue(const pugi::xml_node& xmlNode, Node& parent)
    {
        const pugi::xml_node content = xmlNode.first_child();
        if (!content) return;
        if (content.type() != pugi::node_pcdata && content.type() != pugi::node_cdata) {
            note("the value record in " + where(parent) + " holds no text");
            return;
        }
        const char* text = content.value();
        const std::string_view mark = xmlNode.attribute("t").value();
        Variant value;
        if (vorn::equalsIgnoreCase(mark, "c") || vorn::equalsIgnoreCase(mark, "coded")) {
            ValueTextReading reading = readValueText(text, documentPtr_);
            if (!reading.ok) note("the coded value in " + where(parent) + " is damaged: " + reading.message);
            value = std::move(reading.value);
        } else {
            value = Variant(std::string(text));
        }
        parent.keepValue(std::move(value));
    }

    Document& document_;
    DocumentPtr documentPtr_;
    std::weak_ptr<Document> documentLink_;
    // The element whose link ownerLink_ is, so that its attributes share the link.
    const Element* linkedOwner_ = nullptr;
    std::weak_ptr<Atom> ownerLink_;
    VornAppCore::StatusResponder* sink_;
    StoreElementPlacement placement_;
    std::string problem_;
    int problemCount_ = 0;
};

}  // namespace

ImportResult importXMLProjectText(std::string text, const std::string& fileName, Document& document,
                                  VornAppCore::StatusResponder* progressSink)
{
    ImportResult result;
    VornDocCore::DocumentReadFlags flags(document);
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed =
        xml.load_buffer_inplace(text.data(), text.size(), xmlStoreParseOptions(), pugi::encoding_utf8);
    if (!parsed) {
        result.problem = "The project store \"" + fileName + "\" is not well-formed XML: " + parsed.description() +
                         " at byte " + std::to_string(parsed.offset) + ". Nothing was opened.";
        return result;
    }
    pugi::xml_node record = xml.document_element();
    if (!record) {
        result.problem = "The project store \"" + fileName + "\" holds no document record. Nothing was opened.";
        return result;
    }
    if (vorn::equalsIgnoreCase(record.name(), "root")) {
        const pugi::xml_node wrapped = record.find_child(isElementRecord);
        if (wrapped) record = wrapped;
    }
    Reader reader(document, progressSink);
    reader.addXMLNodeChildrenToVornNode(record, document, &document, 1, false);
    ElementPtr root = document.root();
    if (!root) {
        result.problem = "The project store \"" + fileName + "\" holds no project root element. Nothing was opened.";
        return result;
    }
    root->setAttributeValuePrimitive("scope", Variant("g"));
    return VornDocCore::storeOpened(fileName, reader.problem(), reader.problemCount());
}

ImportResult importXMLProject(const std::filesystem::path& file, Document& document,
                              VornAppCore::StatusResponder* progressSink)
{
    return VornDocCore::importStoreFile(file, [&](std::string text, const std::string& fileName) {
        return importXMLProjectText(std::move(text), fileName, document, progressSink);
    });
}

}  // namespace VornXMLProjectImporter
