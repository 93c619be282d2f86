/*
 * Builds complete projects in memory and records what they report, so a test can run the generator
 * without opening a project file. newElement makes a detached element, and ProjectBase::add
 * attaches it to a parent; the other add helpers go through add and then hang attributes, value
 * children or superclasses on the result. ProjectBase fills the framework documents first,
 * registers them in the shared framework catalogue and then builds the project tree; DemoProject
 * extends that tree. The catalogue is shared state that the destructor empties, so two ProjectBase
 * objects must not be alive at once.
 */
#pragma once

// Projects built in code for the source generation tests: a document that records its
// postings and status texts, small framework documents standing for Foundation and
// AppKit, and helpers to add members as the user would.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codegen/document_writer.h"
#include "codegen/objective_c_builder.h"
#include "foundation/vorn_array.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/name_lookup.h"
#include "tests/foundation/temp_folder.h"

namespace generation_test {

using VornDocCore::Document;
using VornDocCore::ElementPtr;
using VornAppCore::VornArray;
using VornAppCore::VornArrayPtr;
using vorn::Variant;

struct Posting {
    std::string category, kind;
    std::int32_t line = 0;
    std::string message;
    ElementPtr element;
};

// Appends each notification in the order it arrives and passes nothing on to Document. Nothing
// here empties the two lists, so a test that builds several times must clear them itself or count
// on from the earlier entries.
class RecordingDocument : public Document {
public:
    std::vector<Posting> postings;
    std::vector<std::string> statusTexts;

protected:
    void errorPosted(const std::string& category, const std::string& kind, std::int32_t line,
                     const std::string& message, const ElementPtr& element) override
    {
        postings.push_back({category, kind, line, message, element});
    }
    // Keeps the message alone; the first text and the two numbers are dropped.
    void statusUpdatedEvent(const std::string&, const std::string& message, std::int32_t, std::int32_t) override
    {
        statusTexts.push_back(message);
    }
};

// Keeps the order given. An empty list gives an empty array, not a null pointer.
inline VornArrayPtr listOf(std::initializer_list<std::string> items)
{
    auto l = std::make_shared<VornArray>();
    for (const auto& i : items) l->append(Variant(i));
    return l;
}

// An element of the document, named and typed, not yet in the tree.
inline ElementPtr newElement(Document& doc, const std::string& type, const std::string& name,
                             const std::string& role = "")
{
    auto e = doc.newElement();
    e->setAttributeValuePrimitive("name", Variant(name));
    e->setAttributeValuePrimitive("type", Variant(type));
    // An empty role leaves the attribute unset instead of storing an empty text.
    if (!role.empty()) e->setAttributeValuePrimitive("role", Variant(role));
    return e;
}

// A framework document whose root lists every platform and architecture.
struct Framework {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    ElementPtr root;

    Framework(const std::string& name, const std::string& path)
    {
        doc->projectSaveType = "xml";
        root = newElement(*doc, "Project", name);
        doc->addChildElementPrimitive(root);
        root->setAttributeValuePrimitive("frameworkType", Variant("ObjC"));
        root->setAttributeValuePrimitive("frameworkPath", Variant(path));
        root->setAttributeValuePrimitive("platforms", Variant(listOf({"all"})));
        root->setAttributeValuePrimitive("architectures", Variant(listOf({"all"})));
    }

    // A class as the importers leave it: no platforms, its Objective-C name noted.
    ElementPtr addClass(const std::string& name, const ElementPtr& superclass = nullptr)
    {
        auto c = newElement(*doc, "class", name);
        root->addChildElementPrimitive(c);
        // The name goes into the temporary attributes, where temporary() also reads the builder's
        // names, so a framework class is written as plain NSButton with no project prefix.
        c->temporaryAtts()->setValue(Variant("objCname"), Variant(name));
        if (superclass) c->addSuperClass(Variant(superclass), true);
        return c;
    }
};

// The same constant fills the framework's frameworkPath and the target's includedFrameworks, so
// the two texts match exactly.
inline const char* const foundationPath = "/System/Library/Frameworks/Foundation.framework";
inline const char* const appKitPath = "/System/Library/Frameworks/AppKit.framework";

// A project with a root "Project" for Mac OS X, a target "Demo" that links Foundation
// and AppKit, and the two frameworks in the catalogue.
struct ProjectBase {
    std::shared_ptr<RecordingDocument> doc = std::make_shared<RecordingDocument>();
    Framework foundation{"Foundation", foundationPath};
    Framework appKit{"AppKit", appKitPath};
    ElementPtr nsObject, nsResponder, nsWindow, nsView, nsButton;
    VornArrayPtr frameworks = std::make_shared<VornArray>();
    ElementPtr root, target;

    ProjectBase()
    {
        // Superclasses come first because each later call takes an earlier result. The chain
        // NSButton, NSView, NSResponder, NSObject crosses from the AppKit document into the
        // Foundation one.
        nsObject = foundation.addClass("NSObject");
        nsResponder = appKit.addClass("NSResponder", nsObject);
        nsWindow = appKit.addClass("NSWindow", nsResponder);
        nsView = appKit.addClass("NSView", nsResponder);
        nsButton = appKit.addClass("NSButton", nsView);
        frameworks->append(Variant(foundation.doc));
        frameworks->append(Variant(appKit.doc));
        // The function captures this and reads the frameworks member at each call, so the object
        // must stay at its address while it is registered.
        VornDocCore::setFrameworkCatalogueAccess({[this] { return frameworks; }, [] { return nullptr; }});

        doc->projectSaveType = "xml";
        root = newElement(*doc, "project", "Project");
        doc->addChildElementPrimitive(root);
        root->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
        root->setAttributeValuePrimitive("architectures", Variant(listOf({"all"})));
        target = add(root, "target", "Demo");
        target->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
        target->setAttributeValuePrimitive("architectures", Variant(listOf({"x86_64"})));
        target->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({foundationPath, appKitPath})));
        doc->setActiveTarget(target);
    }
    // Replaces the access functions with empty ones, so that nothing calls through the captured
    // this once the fixture is gone.
    ~ProjectBase() { VornDocCore::setFrameworkCatalogueAccess({}); }

    // Name, type and role are set before the element enters the tree, so it is never attached half
    // described.
    ElementPtr add(const ElementPtr& parent, const std::string& type, const std::string& name,
                   const std::string& role = "")
    {
        auto e = newElement(*doc, type, name, role);
        parent->addChildElementPrimitive(e);
        return e;
    }

    // A child element holding a value ("code", "paramaters", "returnType", "dataType", "value").
    ElementPtr addValue(const ElementPtr& parent, const std::string& name, const std::string& value)
    {
        // The child's type and name are the same word, and the text is stored in its value, not in
        // an attribute.
        auto e = add(parent, name, name);
        e->value()->changeValuePrimitive(Variant(value));
        return e;
    }

    // Unlike the framework's addClass it notes no Objective-C name, which leaves the naming to the
    // builder. A null superclass gives a class with no parent.
    ElementPtr addClass(const ElementPtr& parent, const std::string& name, const ElementPtr& superclass)
    {
        auto c = add(parent, "class", name);
        if (superclass) c->addSuperClass(Variant(superclass), true);
        return c;
    }

    ElementPtr addProperty(const ElementPtr& cls, const std::string& name, const std::string& dataType,
                           const std::string& initialValue = "")
    {
        auto p = add(cls, "property", name, "definition");
        addValue(p, "dataType", dataType);
        // Without an initial value there is neither an applyValue attribute nor a value child. The
        // text "0" is not empty, so a zero is kept as a real initial value.
        if (!initialValue.empty()) {
            p->setAttributeValuePrimitive("applyValue", Variant(true));
            addValue(p, "value", initialValue);
        }
        return p;
    }

    // The type chooses between a method, a class method and an event. The parameter and code
    // children are made even when empty, but an empty result leaves its child out, so a missing
    // child and an empty one are different cases for the writers.
    ElementPtr addMethod(const ElementPtr& cls, const std::string& type, const std::string& name,
                         const std::string& paramaters, const std::string& returnType, const std::string& code)
    {
        auto m = add(cls, type, name, "definition");
        addValue(m, "paramaters", paramaters);
        if (!returnType.empty()) addValue(m, "returnType", returnType);
        addValue(m, "code", code);
        return m;
    }

    // A value setter applied at set-up, its arguments in order.
    ElementPtr addValueSetter(const ElementPtr& owner, const std::string& name, const std::string& scheme,
                              std::initializer_list<std::pair<std::string, std::string>> arguments)
    {
        auto v = add(owner, "valueSetter", name, "definition");
        v->setAttributeValuePrimitive("setterScheme", Variant(scheme));
        v->setAttributeValuePrimitive("applyValue", Variant(true));
        int index = 0;
        // Numbers the arguments from 0 in the order given: {{"x", "1"}, {"y", "2"}} makes x with
        // midx 0 and value 1, then y with midx 1 and value 2.
        for (const auto& [label, value] : arguments) {
            auto a = add(v, "argument", label);
            a->setAttributeValuePrimitive("midx", Variant(index++));
            a->value()->changeValuePrimitive(Variant(value));
        }
        return v;
    }

    // The class is linked as the object's superclass. Scheme and assignment are stored even when
    // empty, so a test can hand over an empty assignment on purpose.
    ElementPtr addObject(const ElementPtr& owner, const std::string& name, const ElementPtr& cls,
                         const std::string& scheme, const std::string& assignment)
    {
        auto o = add(owner, "object", name);
        o->addSuperClass(Variant(cls), true);
        o->setAttributeValuePrimitive("setterScheme", Variant(scheme));
        o->setAttributeValuePrimitive("assignment", Variant(assignment));
        return o;
    }
};

using vorn_test::readFile;
using vorn_test::TempFolder;
using vorn_test::writeFile;

// A carriage return (which generated text no longer holds) made visible, one per text line.
inline std::string visible(const std::string& text)
{
    std::string out;
    // The text "a\rb" becomes a, a backslash, the letter r, a line feed and b. Line feeds already
    // present pass through unchanged.
    for (char c : text) out += c == '\r' ? std::string("\\r\n") : std::string(1, c);
    return out;
}

inline std::string temporary(const ElementPtr& e, const std::string& key)
{
    return e->temporaryAtts()->value(Variant(key)).toString();
}

// The demo project: a window class in a folder with a property, a value setter, an owned
// button, an event and a method; a structure; a subclass that handles the event; and the
// project object owning an instance of the subclass.
struct DemoProject : ProjectBase {
    ElementPtr ui, mainWindow, count, closed, okButton, special, handler, window;

    DemoProject()
    {
        ui = add(root, "folder", "UI");
        mainWindow = addClass(ui, "MainWindow", nsWindow);
        count = addProperty(mainWindow, "count", "Integer", "3");
        addProperty(mainWindow, "caption", "String");
        addValueSetter(mainWindow, "setTitle", "Setter Method", {{"title", "\"Hello\""}});
        okButton = addObject(mainWindow, "okButton", nsButton, "Setter Method", "setContentView");
        addValueSetter(okButton, "setTitle", "Setter Method", {{"title", "\"OK\""}});
        addMethod(okButton, "action", "pressed", "", "", "me.setState(1)");
        closed = addMethod(mainWindow, "event", "closed", "reason As String", "Boolean", "");
        // The two statements of the code are separated by a carriage return, not a line feed.
        addMethod(mainWindow, "method", "countUp", "amount As Integer", "Integer",
                  "count = count + amount\rreturn count");
        add(root, "structure", "Point3D");
        special = addClass(root, "Special", mainWindow);
        // A handler that is already there, from linking the superclass, is used again; otherwise
        // one is made by hand and tied to the event through its definition attribute. Either way
        // the code below goes into one handler.
        handler = special->elementByName("closed");
        if (!handler) {
            handler = add(special, "event", "closed", "handler");
            handler->setAttributeValuePrimitive("definition", Variant(closed));
        }
        addValue(handler, "code", "return true");
        // The object is created but assigned to nothing, hence the empty assignment text.
        window = addObject(root, "window", special, "No Assignment", "");
    }
};

}  // namespace generation_test
