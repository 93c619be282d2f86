/*
 * Picks a picture name from an element's attributes, comparing text without regard to case.
 * Elements with a file are settled first, by extension and then by type; the others run through a
 * chain of type tests where the first match returns. Classes and objects without a file go on to a
 * search of their superclasses, which needs a document and throws without one.
 */
#include "model/element_icons.h"

#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;

namespace {

std::string textOf(Element& e, const char* key)
{
    if (e.mainDocument()) return e.attributeValue(key).toString();
    // Outside a document nothing may be created: read what is there.
    auto a = e.lookUpAttribute(key);
    return a ? a->value()->data().toString() : std::string();
}

bool isAny(const std::string& kind, std::initializer_list<const char*> kinds)
{
    for (const char* k : kinds)
        if (equalsIgnoreCase(kind, k)) return true;
    return false;
}

// A class or object shows what its nearest known superclass is.
std::string pictureBySuperclass(Element& e)
{
    auto doc = e.mainDocument();
    if (!doc) throw vorn::NilObjectException("getSize16IconForElement (the class belongs to no document)");
    VornArray links;
    e.superTreeBuild(links, "", doc->activeTarget());
    // The first match in list order decides: links resolving to "MyPanel", "NSWindow", "NSView"
    // give "window_16", and the third is not looked at.
    for (const Variant& v : links) {
        auto link = v.as<superClassAssociation>();
        auto super = link ? link->resolve() : nullptr;
        // A link that is no association or resolves to nothing is passed over, so the links after
        // it still count.
        if (!super) continue;
        const std::string superName = super->name();
        if (equalsIgnoreCase(superName, "NSWindow")) return "window_16";
        if (equalsIgnoreCase(superName, "NSMenu")) return "menu_16";
        if (equalsIgnoreCase(superName, "NSMenuItem")) return "menuitem_16";
        if (equalsIgnoreCase(superName, "NSView") || equalsIgnoreCase(superName, "UIView")) return "sub_view_16";
    }
    return "blue_box_small";
}

}  // namespace

std::string getSize16IconForElement(const ElementPtr& element)
{
    if (!element) return {};
    Element& e = *element;
    const std::string kind = textOf(e, "type");
    // This branch returns in every case, so a "class" element with a file gets the empty text and
    // cannot reach the throwing superclass search.
    if (!e.file.empty()) {
        const std::string extension = FolderItemExtends::Extension(vorn::FileItem(e.file));
        // Tested before the type, so a "folder" element whose file ends in "xib" shows "nib_16".
        if (isAny(extension, {"nib", "xib"})) return "nib_16";
        if (equalsIgnoreCase(kind, "folder")) return "folder_16";
        if (equalsIgnoreCase(kind, "file")) return "study16";
        return {};
    }
    if (equalsIgnoreCase(kind, "action")) return "linkCursor";
    if (equalsIgnoreCase(kind, "valueSetter"))
        return equalsIgnoreCase(textOf(e, "role"), "definition") ? "valueSetter_def_16" : "valueSetter_16";
    if (isAny(kind, {"folder", "group"})) return "folder_16";
    if (isAny(kind, {"class", "object"})) return pictureBySuperclass(e);
    if (equalsIgnoreCase(kind, "project")) return "VornProject16";
    if (equalsIgnoreCase(kind, "property")) return "genericobject_small";
    if (isAny(kind, {"event", "method", "getter", "setter"})) return "study16";
    if (equalsIgnoreCase(kind, "target")) return "XcodeGenericTarget";
    if (equalsIgnoreCase(kind, "protocol")) return "protocol_16";
    return "blue_box_small";
}

}  // namespace VornDocCore
