#include "tools/make_templates/project_templates.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "document/project_package.h"
#include "document/property_list.h"
#include "document/sdk_catalogue.h"
#include "foundation/atomic_file.h"
#include "foundation/vorn_array.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

namespace vorn_templates {

namespace fs = std::filesystem;
using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::Variant;

// Adds elements the way Vorn's editors add them: a member is named and typed first and
// then added, so that the standard children of its kind ("paramaters", "code", ...)
// arrive through the primitive framework; a value goes into the child of that name.
class TemplateBuilder {
public:
    TemplateBuilder(Document& document, const FrameworkSetting& frameworks)
        : document_(document), frameworks_(frameworks), root_(document.root())
    {
    }

    Document& document() { return document_; }
    ElementPtr root() { return root_; }
    const FrameworkSetting& frameworks() const { return frameworks_; }

    ElementPtr add(const ElementPtr& parent, const std::string& type, const std::string& name,
                   const std::string& role = "")
    {
        auto e = document_.newElement();
        if (!role.empty()) e->setRole(role);
        e->setType(type);
        e->setName(name);
        parent->addChildElement(e, false);
        return e;
    }

    // The child named name holds value (made when the kind brings no such child).
    void setChildValue(const ElementPtr& owner, const std::string& name, const std::string& value)
    {
        ElementPtr child = owner->elementByName(name);
        if (!child) child = add(owner, name, name, "definition");
        child->value()->changeValueTo(Variant(value));
    }

    ElementPtr addClass(const ElementPtr& parent, const std::string& name, const std::string& superclass)
    {
        auto c = add(parent, "class", name, "class");
        c->addSuperClass(Variant(superclass), true);
        return c;
    }

    ElementPtr addMethod(const ElementPtr& owner, const std::string& type, const std::string& name,
                         const std::string& paramaters, const std::string& returnType, const std::string& code)
    {
        auto m = add(owner, type, name, "definition");
        setChildValue(m, "paramaters", paramaters);
        setChildValue(m, "returnType", returnType);
        setChildValue(m, "code", code);
        return m;
    }

    // A value setter applied when its owner is set up; arguments are (label, value) in
    // order. The first argument has no name, as the editors and the palette make it: its
    // label is not part of the message, and the layout designer finds a frame or a size
    // by that empty name.
    ElementPtr addValueSetter(const ElementPtr& owner, const std::string& name,
                              std::initializer_list<std::pair<std::string, std::string>> arguments)
    {
        auto v = document_.newElement();
        v->setRole("definition");
        v->setType("valueSetter");
        v->setName(name);
        v->setAttributeValue("setterScheme", Variant("Setter Method"));
        v->setAttributeValue("applyValue", Variant(true));
        owner->addChildElement(v, false);
        int index = 0;
        for (const auto& [label, value] : arguments) {
            auto a = add(v, "argument", index == 0 ? std::string() : label, "definition");
            a->setAttributeValue("midx", Variant(index++));
            a->value()->changeValueTo(Variant(value));
        }
        return v;
    }

    // An object the owner makes when it is set up and hands to itself with
    // "[owner assignment: object]" (no assignment: only kept in the owner's variable).
    ElementPtr addObject(const ElementPtr& owner, const std::string& name, const std::string& cls,
                         const std::string& assignment)
    {
        auto o = document_.newElement();
        o->setType("object");
        o->setName(name);
        o->addSuperClass(Variant(cls), true);
        o->setAttributeValue("setterScheme", Variant(assignment.empty() ? "No Assignment" : "Setter Method"));
        o->setAttributeValue("assignment", Variant(assignment));
        owner->addChildElement(o, false);
        return o;
    }

    // The project's platform and the frameworks it imports, enabled for its targets;
    // answers their paths.
    std::vector<std::string> importFrameworks(bool withAppKit)
    {
        std::vector<std::string> paths = {VornDocCore::shellPath(frameworks_.foundation)};
        if (withAppKit) paths.push_back(VornDocCore::shellPath(frameworks_.appKit));
        root_->setAttributeValue("platforms", list({"Mac OS X"}));
        root_->setAttributeValue("architectures", list({"all"}));
        root_->setAttributeValue("frameworks", list(paths));
        root_->setAttributeValue("includedFrameworks", list(paths));
        return paths;
    }

    // The project's platform, frameworks and one target of productType.
    ElementPtr setUpProject(const std::string& targetName, const std::string& productName,
                            const std::string& productType, const std::string& extension, bool withAppKit)
    {
        const std::vector<std::string> paths = importFrameworks(withAppKit);
        auto target = add(root_, "target", targetName);
        target->setAttributeValue("productName", Variant(productName));
        target->setAttributeValue("productType", Variant(productType));
        target->setAttributeValue("productExtension", Variant(extension));
        target->setAttributeValue("productIdentifier", Variant("org.example." + identifierPart(productName)));
        target->setAttributeValue("productVersion", Variant("1.0"));
        target->setAttributeValue("platforms", list({"Mac OS X"}));
        target->setAttributeValue("architectures", list({"x86_64"}));
        target->setAttributeValue("sdk", Variant(frameworks_.sdkCanonicalName));
        target->setAttributeValue("compiler", Variant("gcc"));
        target->setAttributeValue("includedFrameworks", list(paths));
        target->setAttributeValue("copyIntoResources", list({}));
        target->setAttributeValue("copyInFrameworks", list({}));
        target->setAttributeValue("disabledClasses", list({}));
        return target;
    }

    static Variant list(const std::vector<std::string>& items)
    {
        auto l = std::make_shared<VornAppCore::VornArray>();
        for (const auto& i : items) l->append(Variant(i));
        return Variant(l);
    }

private:
    static std::string identifierPart(std::string name)
    {
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '-');
        return name;
    }

    Document& document_;
    FrameworkSetting frameworks_;
    ElementPtr root_;
};

namespace {

// A Mac OS X application: the project object makes the application's delegate, whose
// main window shows a label and a button; pressing the button changes the label.
void buildCocoaApplication(TemplateBuilder& b)
{
    auto root = b.root();
    b.setUpProject("Application", "My Application", "Application", ".app", true);

    // The delegate becomes the application's delegate as the project object sets it up.
    b.addMethod(root, "method", "setDelegate", "delegate As AppDelegate", "",
                "NSApplication.sharedApplication.setDelegate(delegate)");

    auto view = b.addClass(root, "MainView", "NSView");
    // The view's own frame is the window's content size, so the layout designer shows it
    // as the window does.
    b.addValueSetter(view, "setFrame", {{"frame", "NSMakeRect(0, 0, 480, 200)"}});
    b.addMethod(view, "method", "showGreeting", "", "", "label.setStringValue(\"Hello from Vorn!\")");
    auto label = b.addObject(view, "label", "NSTextField", "addSubview");
    b.addValueSetter(label, "setFrame", {{"frame", "NSMakeRect(20, 120, 440, 24)"}});
    b.addValueSetter(label, "setStringValue", {{"value", "\"Press the button.\""}});
    b.addValueSetter(label, "setEditable", {{"flag", "false"}});
    b.addValueSetter(label, "setBezeled", {{"flag", "false"}});
    b.addValueSetter(label, "setDrawsBackground", {{"flag", "false"}});
    auto button = b.addObject(view, "button", "NSButton", "addSubview");
    b.addValueSetter(button, "setFrame", {{"frame", "NSMakeRect(20, 60, 160, 32)"}});
    b.addValueSetter(button, "setTitle", {{"title", "\"Say Hello\""}});
    b.addValueSetter(button, "setBezelStyle", {{"style", "1"}});
    // In an object's code "self" is the object's owner, here the view.
    b.addMethod(button, "action", "pressed", "", "", "self.showGreeting");

    auto window = b.addClass(root, "MainWindow", "NSWindow");
    b.addObject(window, "mainView", "MainView", "setContentView");
    // The window is placed by its frame and then sized by its content, which is the
    // view's size: whatever title bar and border the display adds lie outside the view,
    // as the layout designer shows them (its frame counts a title bar 23 pixels high).
    b.addValueSetter(window, "setFrame", {{"frame", "NSMakeRect(200, 200, 480, 223)"}, {"display", "true"}});
    b.addValueSetter(window, "setContentSize", {{"size", "NSMakeSize(480, 200)"}});
    b.addValueSetter(window, "setTitle", {{"title", "\"My Application\""}});
    b.addValueSetter(window, "makeKeyAndOrderFront", {{"sender", "nil"}});

    auto delegate = b.addClass(root, "AppDelegate", "NSObject");
    b.addObject(delegate, "mainWindow", "MainWindow", "");
    b.addMethod(delegate, "method", "applicationShouldTerminateAfterLastWindowClosed",
                "sender As NSApplication", "Boolean", "return true");

    b.addObject(root, "appDelegate", "AppDelegate", "setDelegate");
}

// A project with nothing in it but its root.
void buildEmptyProject(TemplateBuilder& b)
{
    b.importFrameworks(true);
}

// A loadable bundle with one class.
void buildBundle(TemplateBuilder& b)
{
    b.setUpProject("Bundle", "My Bundle", "Bundle", ".bundle", false);
    auto cls = b.addClass(b.root(), "BundleClass", "NSObject");
    b.addMethod(cls, "method", "describe", "", "String", "return \"My Bundle\"");
}

// A framework with one class.
void buildFramework(TemplateBuilder& b)
{
    b.setUpProject("Framework", "MyFramework", "Framework", ".framework", false);
    auto cls = b.addClass(b.root(), "FrameworkClass", "NSObject");
    b.addMethod(cls, "method", "describe", "", "String", "return \"MyFramework\"");
}

}  // namespace

const std::vector<TemplateRecipe>& templateRecipes()
{
    static const std::vector<TemplateRecipe> recipes = {
        {"Cocoa Application", "window_32.png",
         "A Mac OS X application that runs at once: its window shows a label and a button, and "
         "pressing the button changes the label.\n\nStart here to design a window in the class "
         "\"MainView\" and write the code of its buttons. Foundation and AppKit are imported.",
         buildCocoaApplication},
        {"Empty Project", "folder_32.png",
         "A Mac OS X project with nothing in it yet: Foundation and AppKit are imported.\n\nAdd "
         "the classes you need and a target (pick the project and press Target in the toolbar); "
         "the target runs at once.",
         buildEmptyProject},
        {"Bundle", "target_32.png",
         "A loadable bundle with one class, \"BundleClass\". Run builds it and says where it is; "
         "an application loads it, so it is not started by itself.\n\nFoundation is imported.",
         buildBundle},
        {"Framework", "framework_16.png",
         "A framework with one class, \"FrameworkClass\", for other projects to link. Run builds "
         "it and says where it is; a framework is not started by itself.\n\nFoundation is "
         "imported.",
         buildFramework},
    };
    return recipes;
}

bool findFrameworks(const fs::path& developerRoot, FrameworkSetting& setting, std::string& problem)
{
    std::error_code ec;
    std::vector<fs::path> sdks;
    for (const auto& entry : fs::directory_iterator(developerRoot / "SDKs", ec))
        if (entry.path().extension() == ".sdk") sdks.push_back(entry.path());
    std::sort(sdks.begin(), sdks.end());
    for (const fs::path& sdk : sdks) {
        const fs::path frameworks = sdk / "System" / "Library" / "Frameworks";
        if (!fs::is_directory(frameworks / "Foundation.framework") || !fs::is_directory(frameworks / "AppKit.framework"))
            continue;
        std::string error;
        auto settings = VornDocCore::readPropertyListFile(sdk / "SDKSettings.plist", &error);
        if (!settings) continue;
        setting.foundation = frameworks / "Foundation.framework";
        setting.appKit = frameworks / "AppKit.framework";
        setting.sdkCanonicalName = settings->value(Variant("CanonicalName")).toString();
        return true;
    }
    problem = "no Mac OS X SDK with Foundation and AppKit in " + (developerRoot / "SDKs").string();
    return false;
}

bool writeTemplate(const TemplateRecipe& recipe, const FrameworkSetting& frameworks, const fs::path& package,
                   const fs::path& picturesFolder, std::string& problem)
{
    auto document = std::make_shared<Document>();
    if (!VornDocCore::createNewDocumentAt(*document, package)) {
        problem = "cannot make the package " + package.string();
        return false;
    }
    TemplateBuilder builder(*document, frameworks);
    recipe.build(builder);
    if (!VornDocCore::saveProject(*document)) {
        problem = "cannot save the package " + package.string();
        return false;
    }
    std::string error;
    if (!vorn::writeFileAtomically(package / "description.txt", recipe.description, &error)) {
        problem = "cannot write the description of " + package.string() + ": " + error;
        return false;
    }
    std::error_code ec;
    fs::copy_file(picturesFolder / recipe.iconFile, package / "icon.png", fs::copy_options::overwrite_existing, ec);
    if (ec) {
        problem = "cannot copy " + (picturesFolder / recipe.iconFile).string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace vorn_templates
