// The class browser's add-member bar: thirteen small buttons, each creating a member from
// a fixed recipe through the model. The buttons keep their places whatever is picked:
// those that do not fit the picked element are disabled, not hidden, so that a button is
// where the hand expects it. The view buttons, of which at most one fits, share the last
// place.

#include <QLabel>
#include <cctype>
#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/quiet_build.h"
#include "model/super_class_association.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/pictures/app_pictures.h"
#include "ui/views/small_toolbar.h"
#include "ui/views/vorn_aqua_button.h"

using VornDocCore::ElementPtr;
using vorn::equalsIgnoreCase;
using vorn::Variant;

namespace {

// Where a button stands once the bar fits a pick: always in its place, in the shared
// place of the view buttons, or not on the bar (no pick gets it).
enum class Place { Own, ViewSlot, None };

struct BarButton {
    const char* caption;
    const char* identifier;
    const char* icon;
    Place place;
};

const BarButton barButtons[13] = {
    {"Property", "addProperty", "genericobject_small.png", Place::Own},
    {"Method", "addMethod", "study16.png", Place::Own},
    {"Class Method", "addClassMethod", "study16.png", Place::Own},
    {"Event", "addEvent", "study16.png", Place::Own},
    {"Value Setter", "addValueSetter", "valueSetter_16.png", Place::Own},
    {"Method Caller", "addMethodCaller", "genericobject_small.png", Place::Own},
    {"Object Instance", "addObjectInstance", "blue_box_small.png", Place::Own},
    {"Action", "addAction", "linkCursor.png", Place::Own},
    {"Sub NSView", "addSubNSView", "sub_view_16.png", Place::ViewSlot},
    {"Content NSView", "addContentNSView", "sub_view_16.png", Place::ViewSlot},
    {"Sub UIView", "addSubUIView", "sub_view_16.png", Place::ViewSlot},
    {"Sub NSMenu", "addNSMenu", "menu_16.png", Place::None},
    {"Sub NSMenuItem", "addNSMenuItem", "menuitem_16.png", Place::None},
};

bool isAny(const std::string& text, std::initializer_list<const char*> choices)
{
    for (const char* c : choices)
        if (equalsIgnoreCase(text, c)) return true;
    return false;
}

}  // namespace

void ClassBrowser::SmallToolbar1_open()
{
    for (const BarButton& b : barButtons)
        SmallToolbar1->addItemWithCaptionWithIconWithIdentifier(
            QString::fromUtf8(b.caption), vorn::resources::resourcePicture(QString::fromUtf8(b.icon)),
            Variant(b.identifier));
}

std::string ClassBrowser::viewButtonFor(const ElementPtr& element, bool forClass)
{
    VornAppCore::VornArray links;
    ElementPtr target;
    if (const auto doc = element->mainDocument()) target = doc->activeTarget();
    element->superTreeBuild(links, "", target);
    for (const Variant& item : links) {
        const auto link = item.as<VornDocCore::superClassAssociation>();
        if (!link) continue;
        const ElementPtr super = link->resolve();
        if (!super) continue;
        const std::string name = super->name();
        if (equalsIgnoreCase(name, "NSWindow")) {
            if (forClass) return "addContentNSView";
        } else if (equalsIgnoreCase(name, "UIWindow")) {
            if (forClass) return "addSubUIView";
        } else if (equalsIgnoreCase(name, "NSView")) {
            return "addSubNSView";
        } else if (equalsIgnoreCase(name, "UIView")) {
            return "addSubUIView";
        }
    }
    return {};
}

void ClassBrowser::updateSmallToolbar()
{
    SmallToolbar1->setEnabled(false);
    SmallToolbarNote->setVisible(false);
    if (!selectedElement) return;
    SmallToolbar1->setEnabled(true);
    std::vector<std::string> fitting;
    auto show = [&fitting](const std::string& identifier) {
        if (!identifier.empty()) fitting.push_back(identifier);
    };
    const std::string type = selectedElement->type();
    const std::string role = selectedElement->role();
    if (isAny(type, {"class", "project"})) {
        for (const char* id : {"addEvent", "addMethod", "addProperty", "addClassMethod"}) show(id);
        show(viewButtonFor(selectedElement, true));
        for (const char* id : {"addObjectInstance", "addValueSetter"}) show(id);
    } else if (equalsIgnoreCase(type, "property") && equalsIgnoreCase(role, "definition")) {
        for (const char* id : {"addObjectInstance", "addValueSetter"}) show(id);
    } else if (equalsIgnoreCase(type, "object")) {
        for (const char* id : {"addObjectInstance", "addValueSetter", "addAction", "addMethod"}) show(id);
        show(viewButtonFor(selectedElement, false));
    } else if (isAny(type, {"methodCaller", "valueSetter"})) {
        show("addMethodCaller");
    }
    auto fits = [&fitting](const char* identifier) {
        return std::find(fitting.begin(), fitting.end(), identifier) != fitting.end();
    };
    bool viewFits = false;
    for (const BarButton& b : barButtons) viewFits = viewFits || (b.place == Place::ViewSlot && fits(b.identifier));
    // Nothing fits: the bar says why instead of showing only disabled buttons.
    const bool none = fitting.empty();
    for (const BarButton& b : barButtons) {
        VornAquaButton* button = SmallToolbar1->buttonByIdentifier(Variant(b.identifier));
        bool shown = b.place == Place::Own;
        // The shared place holds the view button that fits, else the first one, disabled.
        if (b.place == Place::ViewSlot) shown = viewFits ? fits(b.identifier) : std::string_view(b.identifier) == "addSubNSView";
        button->setVisible(shown && !none);
        button->setEnabled(fits(b.identifier));
    }
    SmallToolbar1->arrangeSubViews();
    if (none) SmallToolbarNote->setText(emptyBarNote(selectedElement));
    SmallToolbarNote->setVisible(none);
}

QString ClassBrowser::emptyBarNote(const ElementPtr& element)
{
    // The element's kind in words: "classMethod" reads "class method".
    std::string kind;
    for (const char c : element->type()) {
        if (std::isupper(static_cast<unsigned char>(c))) kind += ' ';
        kind += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (kind.empty()) kind = "element";
    const bool vowel = std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
    const std::string name = element->name().empty() ? "" : " \"" + element->name() + "\"";
    return QString::fromStdString((vowel ? "An " : "A ") + kind + name +
                                  " holds no members: pick a class, an object or a property to add members to it.");
}

ElementPtr ClassBrowser::newMember(const std::string& role, const std::string& type)
{
    if (!mainDocument) throw vorn::NilObjectException("ClassBrowser.SmallToolbar1_action (no document)");
    ElementPtr member = mainDocument->newElement();
    member->setRole(role);
    member->setType(type);
    return member;
}

void ClassBrowser::addViewSetter(const ElementPtr& owner, const std::string& setter, const std::string& argument)
{
    const VornDocCore::DocumentPtr document = owner->mainDocument();
    ElementPtr valueSetter = document->newElement();
    valueSetter->setIsGroup(false);
    valueSetter->setName(setter);
    valueSetter->setRole("definition");
    valueSetter->setType("valueSetter");
    valueSetter->setAttributeValue("setterScheme", Variant("Setter Method"));
    // Applied: a view or window not given its frame or size is made without one and
    // never shows.
    valueSetter->setAttributeValue("applyValue", Variant(true));
    owner->addChildElement(valueSetter, true);
    ElementPtr arg = document->newElement();
    arg->setName("");
    arg->setRole("definition");
    arg->setType("argument");
    arg->value()->setData(Variant(argument));
    valueSetter->addChildElement(arg, true);
}

void ClassBrowser::SmallToolbar1_action(VornAquaButton* button)
{
    if (!button) return;
    // The parent is the element selected when the button was clicked, even if a notice
    // changes the selection while the recipe runs.
    const ElementPtr parent = selectedElement;
    if (!parent) return;
    if (const ElementPtr member = createMember(button->Caption.toStdString(), parent)) revealMember(member);
}

ElementPtr ClassBrowser::createMember(const std::string& caption, const ElementPtr& parent)
{
    if (!mainDocument) throw vorn::NilObjectException("ClassBrowser.SmallToolbar1_action (no document)");
    auto is = [&caption](const char* c) { return equalsIgnoreCase(caption, c); };

    // The new member is built out of the tree without undo steps; its addition to the
    // parent is the one step the user undoes and redoes, with all it holds.
    VornDocCore::QuietBuild quiet(*mainDocument);
    auto addToParent = [&](const ElementPtr& member) { quiet.addTo(parent, member); };

    struct Single {
        const char* caption;
        const char* type;
        const char* role;
        const char* base;
    };
    static const Single singles[] = {
        {"Property", "property", "definition", "property"},
        {"Value Setter", "valueSetter", "definition", "setValue"},
        {"Event", "event", "definition", "event"},
        {"Method", "method", "", "method"},
        {"Class Method", "classMethod", "", "classMethod"},
        {"Action", "action", "", nullptr},
    };
    for (const Single& s : singles) {
        if (!is(s.caption)) continue;
        ElementPtr member = newMember(s.role, s.type);
        if (equalsIgnoreCase(s.type, "property")) member->setIsGroup(false);
        if (equalsIgnoreCase(s.type, "valueSetter"))
            member->setAttributeValue("setterScheme", Variant("Setter Method"));
        const std::string base = s.base ? std::string(s.base) : parent->name() + "_myAction";
        member->setName(parent->getUnusedName(base, true, 1));
        if (equalsIgnoreCase(s.type, "valueSetter")) {
            ElementPtr arg = mainDocument->newElement();
            arg->setName("");
            arg->setRole("definition");
            arg->setType("argument");
            arg->value()->setData(Variant("0"));
            member->addChildElement(arg, true);
        }
        addToParent(member);
        return member;
    }

    if (is("Object Instance")) {
        ElementPtr object = mainDocument->newElement();
        object->setIsGroup(false);
        object->setName(parent->getUnusedName("myObject", true, 1));
        object->setType("object");
        object->setInstance(true);
        object->setRole("");
        object->setAttributeValue("assignment", Variant(""));
        object->setAttributeValue("setterScheme", Variant(""));
        addToParent(object);
        object->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant("NSObject"), "weak")),
                              false);
        return object;
    }

    // A sub view: 100 by 100 at the owner's origin, keeping its distance to the owner's
    // left and top edges. A touch view takes its frame as a CGRect, has no focus ring,
    // and its mask flags for the right and bottom margins are 4 and 32.
    const bool cocoaView = is("Sub NSView");
    if (cocoaView || is("Sub UIView")) {
        ElementPtr view = mainDocument->newElement();
        view->setIsGroup(false);
        view->setName(parent->getUnusedName("subView", true, 1));
        view->setType("object");
        view->setInstance(true);
        view->setRole("");
        view->setAttributeValue("assignment", Variant("addSubview"));
        view->setAttributeValue("setterScheme", Variant("Setter Method"));
        view->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(
                                Variant(cocoaView ? "NSView" : "UIView"), "weak")),
                            false);
        addViewSetter(view, "setFrame", cocoaView ? "NSMakeRect(0,0,100,100)" : "CGRectMake(0,0,100,100)");
        addViewSetter(view, "setAutoresizesSubviews", "true");
        if (cocoaView) addViewSetter(view, "setFocusRingType", "NSFocusRingTypeDefault");
        addViewSetter(view, "setAutoresizingMask", cocoaView ? "12" : "36");
        addToParent(view);
        return view;
    }

    if (is("Method Caller")) {
        ElementPtr caller = newMember("definition", "methodCaller");
        caller->setAttributeValue("setterScheme", Variant("Method"));
        caller->setName(parent->getUnusedName("methodCaller", true, 1));
        addToParent(caller);
        return caller;
    }

    if (is("Content NSView")) {
        ElementPtr view = mainDocument->newElement();
        view->setIsGroup(false);
        view->setName(parent->getUnusedName("myContentView", true, 0));
        view->setType("object");
        view->setInstance(true);
        view->setRole("");
        view->setAttributeValue("assignment", Variant("setContentView"));
        view->setAttributeValue("setterScheme", Variant("Setter Method"));
        // A content size is a size: the designer reads and writes only this form.
        addViewSetter(view, "setContentSize", "NSMakeSize(600,600)");
        addToParent(view);
        view->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant("NSView"), "weak")),
                            false);
        return view;
    }
    // "Sub NSMenu" and "Sub NSMenuItem" are never shown and create nothing.
    return nullptr;
}
