#include "document/bridge_support_importer.h"

#include <optional>
#include <string>

#include "document/document_read_flags.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"

namespace BridgeSupport {

bool ignoreClasses = false;

namespace {

using vorn::equalsIgnoreCase;
using vorn::Variant;
using VornDocCore::Element;

std::string attribute(const pugi::xml_node& node, const char* name) { return node.attribute(name).value(); }

bool named(const pugi::xml_node& node, const char* name) { return equalsIgnoreCase(node.name(), name); }

void set(const ElementPtr& e, const char* name, const std::string& value)
{
    e->setAttributeValuePrimitive(name, Variant(value));
}

// Attaches child under parent unless it already has a parent (an entry repeated in
// one file maps onto one element, which must stand in the tree once) or it would
// make a cycle. The child is placed as the store readers place what they read:
// linked and listed now, and entered in its module's member index when that index
// is first asked for, in the same order. Of a large framework, only the classes a
// project looks into ever need their index.
void attach(Element& parent, const ElementPtr& child, Document& document)
{
    if (!child || child->parentElement() || parent.isSelfOrAncestor(child.get())) return;
    child->setParentLink(parent.selfAsWeakRef(), &parent);
    parent.appendStoredChild(child, document);
}

// A new global element of the given type, named as the node is.
ElementPtr newGlobal(const pugi::xml_node& node, Document& document, const char* type)
{
    // Its attributes: "id", "name", "type", "scope".
    ElementPtr element = document.newElementWithRelativeID(4);
    set(element, "name", attribute(node, "name"));
    set(element, "type", type);
    set(element, "scope", "g");
    return element;
}

ElementPtr translateEntry(const pugi::xml_node& entry, Document& document)
{
    if (named(entry, "constant")) return translateNodeAsConstant(entry, document);
    if (named(entry, "enum")) return translateNodeAsEnum(entry, document);
    if (named(entry, "class")) return ignoreClasses ? nullptr : translateNodeAsClass(entry, document);
    if (named(entry, "struct")) return translateNodeAsStructure(entry, document);
    if (named(entry, "informal_protocol")) return translateNodeAsClass(entry, document);
    return nullptr;  // depends_on, function and anything unknown
}

}  // namespace

ElementPtr ownElementByID(Document& document, const std::string& id)
{
    ElementPtr e = document.getNewElementByID(id);
    if (e->mainDocument().get() != &document) e = document.newElementWithCustomID(id);
    return e;
}

vorn::DictionaryPtr getFrameworkInfoForBridgeSupportFile(const vorn::FileItem& file)
{
    auto info = std::make_shared<vorn::Dictionary>();
    info->setValue(Variant("name"), Variant(FolderItemExtends::nameWithOutExtension(file)));
    return info;
}

bool importBridgeSupport(const vorn::FileItem& file, Document& document, VornAppCore::StatusResponder* progressSink,
                         bool skipInfo)
{
    if (file.path().empty()) return true;
    const ElementPtr root = document.root();
    if (!root) {
        vorn::userNotifier().showMessage("The BridgeSupport file \"" + file.path().string() +
                                         "\" cannot be imported: the document has no project root.");
        return false;
    }
    // A folder, a pipe, a device or a file past the read limit is refused before it is
    // opened: a pipe would block the import and a device would read on for ever.
    if (const auto why = file.unreadableReason()) {
        vorn::userNotifier().showMessage("The BridgeSupport file \"" + file.path().string() +
                                         "\" could not be read: " + *why + ".");
        return false;
    }
    std::string readError;
    std::optional<std::string> bytes = file.readAll(&readError);
    if (!bytes) {
        vorn::userNotifier().showMessage(readError + ".");  // names the file already
        return false;
    }
    // Parsed in place: the text outlives the parsed document, which is only used here.
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed = xml.load_buffer_inplace(bytes->data(), bytes->size());
    const pugi::xml_node top = parsed ? xml.document_element() : pugi::xml_node();
    if (!top) {
        const std::string why = parsed ? std::string("it has no top element")
                                       : std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        vorn::userNotifier().showMessage("The BridgeSupport file \"" + file.path().string() +
                                         "\" could not be read: " + why + ".");
        return false;
    }

    root->architecturesForEditing();
    root->platformsForEditing();
    if (!skipInfo) {
        auto info = getFrameworkInfoForBridgeSupportFile(file);
        root->setName(info->value(Variant("name")).toString());
        root->setAttributeValue("frameworkPath", Variant(info->value(Variant("frameworkPath")).toString()));
        root->setAttributeValue("frameworkType", Variant("ObjC"));
    }
    VornDocCore::DocumentReadFlags flags(document);
    set(root, "scope", "g");

    // Only element entries count: the indentation of a file changes nothing.
    std::int32_t n = 0;
    for (const pugi::xml_node& entry : top.children())
        if (entry.type() == pugi::node_element) ++n;
    std::int32_t j = 0;
    std::int32_t c = 0;
    for (const pugi::xml_node& entry : top.children()) {
        if (entry.type() != pugi::node_element) continue;
        if (++c == 10) {
            if (progressSink) progressSink->statusUpdated("", "", j, n - 1);
            c = 0;
        }
        attach(*root, translateEntry(entry, document), document);
        ++j;
    }
    // Every element and id made above was marked as changed, for the next save. A
    // document that is never saved (a framework's) has no use for the marks, and for
    // a large framework they would hold a slot for every element and attribute.
    if (!document.saveable) document.dirtyAtoms->clear();
    return true;
}

ElementPtr translateNodeAsClass(const pugi::xml_node& node, Document& document)
{
    const std::string name = attribute(node, "name");
    const bool informal = named(node, "informal_protocol");
    ElementPtr element = ownElementByID(document, (informal ? "_fw_ip_" : "_fw_c_") + name);
    element->temporaryAtts()->setValue(Variant("objCname"), Variant(name));
    set(element, "name", name);
    set(element, "type", informal ? "informal_protocol" : "class");
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element && named(child, "method"))
            attach(*element, translateNodeAsMethodFunctionSelector(child, document), document);
    set(element, "scope", "g");
    return element;
}

ElementPtr translateNodeAsMethodFunctionSelector(const pugi::xml_node& node, Document& document)
{
    // Its attributes: "id", "objCname", "name", "type", "scope".
    ElementPtr element = document.newElementWithRelativeID(5);
    const std::string selector = attribute(node, "selector");
    set(element, "objCname", selector);
    set(element, "name", selector.substr(0, selector.find(':')));
    set(element, "type", equalsIgnoreCase(attribute(node, "class_method"), "true") ? "classMethod" : "method");
    set(element, "scope", "pu");
    return element;
}

ElementPtr translateNodeAsConstant(const pugi::xml_node& node, Document& document)
{
    return newGlobal(node, document, "constant");
}

ElementPtr translateNodeAsEnum(const pugi::xml_node& node, Document& document)
{
    return newGlobal(node, document, "enum");
}

ElementPtr translateNodeAsStructure(const pugi::xml_node& node, Document& document)
{
    ElementPtr element = newGlobal(node, document, "structure");
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element || !named(child, "field")) continue;
        // Its attributes: "id", "name", "type".
        ElementPtr field = document.newElementWithRelativeID(3);
        set(field, "name", attribute(child, "name"));
        set(field, "type", "structureField");
        attach(*element, field, document);
    }
    return element;
}

}  // namespace BridgeSupport
