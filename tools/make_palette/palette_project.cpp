/*
 * Turns a fixed table of AppKit controls and classes into model elements under the root of a newly
 * created project, then saves that project. The table rows are plain data; one function walks them
 * in order and hands each to small helpers that create an element, describe it and attach it to
 * its parent. The project has to be created first, because creation is what the root comes from,
 * and saved last, once the whole tree hangs under that root. A failed creation, a missing root or
 * a failed save ends the run with false and a message.
 */
#include "tools/make_palette/palette_project.h"

#include <memory>

#include "document/project_package.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

namespace vorn_palette {

namespace fs = std::filesystem;
using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {

// Puts the quotes into the text itself, so that a title reaches its setter as a string literal.
// The text goes in unescaped and so must hold no quote or backslash of its own.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// AppKit's numbers for the button kinds and bezels the palette uses.
constexpr const char* momentaryPushIn = "7";
// Kept as text, like the other numbers here, because a Setter's argument is text.
constexpr const char* switchButton = "3";
constexpr const char* radioButton = "4";
constexpr const char* roundedBezel = "1";

// An empty role leaves the new element's role untouched, while an empty name is still set:
// addSetter relies on that for its unnamed argument. The element is returned already attached, so
// callers can go on describing it.
ElementPtr addMember(Document& document, const ElementPtr& parent, const std::string& type, const std::string& name,
                     const std::string& role)
{
    auto e = document.newElement();
    if (!role.empty()) e->setRole(role);
    e->setType(type);
    e->setName(name);
    parent->addChildElement(e, false);
    return e;
}

// A setter applied when its owner is set up, with one argument of empty name: the
// designer finds the frame argument of "setFrame" by that empty name.
void addSetter(Document& document, const ElementPtr& owner, const Setter& setter)
{
    auto v = document.newElement();
    v->setRole("definition");
    v->setType("valueSetter");
    v->setName(setter.name);
    v->setAttributeValue("setterScheme", Variant("Setter Method"));
    v->setAttributeValue("applyValue", Variant(true));
    owner->addChildElement(v, false);
    auto argument = addMember(document, v, "argument", "", "definition");
    argument->setAttributeValue("midx", Variant(0));
    // The argument goes in as text, whatever it stands for: "false" for setEditable, "7" for
    // setButtonType.
    argument->value()->changeValueTo(Variant(setter.argument));
}

// The origin is fixed at 0,0; 96 by 32 gives "NSMakeRect(0,0,96,32)".
std::string frameText(int width, int height)
{
    return "NSMakeRect(0,0," + std::to_string(width) + "," + std::to_string(height) + ")";
}

}  // namespace

const std::vector<PaletteEntry>& paletteEntries()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Rows give width before height, and class rows leave both at 0 because
    // writePalette reads no size for them.
    static const std::vector<PaletteEntry> entries = {
        {"pushButton", "object", "NSButton", 96, 32,
         {{"setButtonType", momentaryPushIn}, {"setBezelStyle", roundedBezel}, {"setTitle", quoted("Button")}}},
        {"checkBox", "object", "NSButton", 120, 18,
         {{"setButtonType", switchButton}, {"setTitle", quoted("Check Box")}}},
        {"radioButton", "object", "NSButton", 120, 18,
         {{"setButtonType", radioButton}, {"setTitle", quoted("Radio Button")}}},
        {"label", "object", "NSTextField", 100, 17,
         {{"setStringValue", quoted("Label")},
          {"setEditable", "false"},
          {"setBezeled", "false"},
          {"setDrawsBackground", "false"}}},
        {"textField", "object", "NSTextField", 120, 22, {}},
        {"secureTextField", "object", "NSSecureTextField", 120, 22, {}},
        {"searchField", "object", "NSSearchField", 140, 22, {}},
        {"popUpButton", "object", "NSPopUpButton", 120, 26, {}},
        {"comboBox", "object", "NSComboBox", 120, 26, {}},
        {"slider", "object", "NSSlider", 120, 21, {}},
        {"progressIndicator", "object", "NSProgressIndicator", 120, 20, {}},
        {"customView", "object", "NSView", 120, 100, {}},
        {"box", "object", "NSBox", 160, 100, {{"setTitle", quoted("Box")}}},
        {"splitView", "object", "NSSplitView", 200, 120, {}},
        {"scrollView", "object", "NSScrollView", 200, 120, {}},
        {"imageView", "object", "NSImageView", 64, 64, {}},
        {"Window", "class", "NSWindow", 0, 0, {}},
        {"View", "class", "NSView", 0, 0, {}},
    };
    return entries;
}

bool writePalette(const fs::path& package, std::string& problem)
{
    auto document = std::make_shared<Document>();
    // Set before the package is created, so that creation and the later save both see the same
    // store type.
    document->projectSaveType = "database";
    if (!VornDocCore::createNewDocumentAt(*document, package)) {
        problem = "cannot make the package " + package.string();
        return false;
    }
    ElementPtr root = document->root();
    if (!root) {
        problem = "the new package " + package.string() + " has no project root";
        return false;
    }
    for (const PaletteEntry& entry : paletteEntries()) {
        // A class needs just its name and superclass; the continue keeps it from getting a frame
        // or the object attributes below.
        if (entry.type == "class") {
            auto cls = addMember(*document, root, "class", entry.name, "class");
            cls->addSuperClass(Variant(entry.superName), true);
            continue;
        }
        // Built by hand rather than through addMember, so that the superclass and attributes are
        // in place before the object joins the root.
        auto object = document->newElement();
        object->setType("object");
        object->setName(entry.name);
        object->addSuperClass(Variant(entry.superName), true);
        object->setAttributeValue("setterScheme", Variant("Setter Method"));
        object->setAttributeValue("assignment", Variant("addSubview"));
        object->setAttributeValue("instance", Variant(true));
        root->addChildElement(object, false);
        // The frame comes ahead of the row's own setters. The push button thus ends up with four:
        // setFrame, setButtonType, setBezelStyle, setTitle.
        addSetter(*document, object, {"setFrame", frameText(entry.width, entry.height)});
        for (const Setter& setter : entry.setters) addSetter(*document, object, setter);
    }
    if (!VornDocCore::saveProject(*document)) {
        problem = "cannot save the package " + package.string();
        return false;
    }
    return true;
}

}  // namespace vorn_palette
