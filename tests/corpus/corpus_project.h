#pragma once

// A project for the corpus of small programs, made through the model's API as a user
// makes one in the class browser: a project root "Project" with a Mac OS X target that
// links Foundation and AppKit, resolved against the framework descriptions Vorn ships.
// Every program adds its own classes; the root's set-up runs each program's entry in
// turn, announcing it first, and then ends the product.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/framework_catalogue.h"
#include "foundation/file_item.h"
#include "foundation/vorn_array.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"

namespace corpus {

using VornDocCore::ElementPtr;
using vorn::Variant;

struct Posting {
    std::string category, kind;
    std::int32_t line = 0;
    std::string message;
    std::string element;
};

class CorpusDocument : public VornDocCore::Document {
public:
    std::vector<Posting> postings;

protected:
    void errorPosted(const std::string& category, const std::string& kind, std::int32_t line,
                     const std::string& message, const ElementPtr& element) override
    {
        postings.push_back({category, kind, line, message, element ? element->name() : std::string()});
    }
};

inline std::filesystem::path shippedFrameworks()
{
    return std::filesystem::path(VORN_SOURCE_DIR) / "resources" / "frameworks";
}

// Loads the shipped frameworks into the catalogue the first time it is asked.
inline void loadShippedFrameworks()
{
    static const bool loaded = [] {
        VornDocCore::installFrameworkCatalogue();
        VornDocCore::loadFrameworks(vorn::FileItem(shippedFrameworks()), nullptr);
        return true;
    }();
    (void)loaded;
}

inline VornAppCore::VornArrayPtr listOf(std::initializer_list<std::string> items)
{
    auto list = std::make_shared<VornAppCore::VornArray>();
    for (const auto& item : items) list->append(Variant(item));
    return list;
}

struct CorpusProject {
    std::shared_ptr<CorpusDocument> doc = std::make_shared<CorpusDocument>();
    ElementPtr root, target;

    CorpusProject()
    {
        loadShippedFrameworks();
        doc->projectSaveType = "xml";
        root = element("project", "Project");
        doc->addChildElementPrimitive(root);
        root->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
        root->setAttributeValuePrimitive("architectures", Variant(listOf({"all"})));
        target = add(root, "target", "Corpus");
        target->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
        target->setAttributeValuePrimitive("architectures", Variant(listOf({})));
        auto included = std::make_shared<VornAppCore::VornArray>();
        for (const Variant& item : *VornDocCore::frameworks)
            if (auto framework = item.as<VornDocCore::Document>())
                if (auto frameworkRoot = framework->root())
                    if (frameworkRoot->name() == "Foundation" || frameworkRoot->name() == "AppKit")
                        included->append(frameworkRoot->attributeValue("frameworkPath"));
        target->setAttributeValuePrimitive("includedFrameworks", Variant(included));
        target->setAttributeValuePrimitive("productName", Variant("Corpus"));
        target->setAttributeValuePrimitive("productExtension", Variant(".app"));
        target->setAttributeValuePrimitive("productType", Variant("Application"));
        doc->setActiveTarget(target);
    }

    ElementPtr element(const std::string& type, const std::string& name, const std::string& role = "")
    {
        auto e = doc->newElement();
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        if (!role.empty()) e->setAttributeValuePrimitive("role", Variant(role));
        return e;
    }

    ElementPtr add(const ElementPtr& parent, const std::string& type, const std::string& name,
                   const std::string& role = "")
    {
        auto e = element(type, name, role);
        parent->addChildElementPrimitive(e);
        return e;
    }

    // A child holding one value ("code", "paramaters", "returnType", "dataType", "value").
    ElementPtr value(const ElementPtr& parent, const std::string& name, const std::string& text)
    {
        auto e = add(parent, name, name);
        e->value()->changeValuePrimitive(Variant(text));
        return e;
    }

    // A class of the project; superclass is a class of the project or a framework
    // class named by its name.
    ElementPtr cls(const std::string& name, const Variant& superclass = Variant())
    {
        auto c = add(root, "class", name);
        if (superclass.isText())
            c->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(superclass, "weak")), true);
        else if (!superclass.isNil())
            c->addSuperClass(superclass, true);
        return c;
    }

    ElementPtr method(const ElementPtr& owner, const std::string& name, const std::string& paramaters,
                      const std::string& returnType, const std::string& code, const std::string& kind = "method")
    {
        auto m = add(owner, kind, name, "definition");
        value(m, "paramaters", paramaters);
        value(m, "returnType", returnType);
        value(m, "code", code);
        return m;
    }

    ElementPtr property(const ElementPtr& owner, const std::string& name, const std::string& dataType,
                        const std::string& initialValue = "")
    {
        auto p = add(owner, "property", name, "definition");
        value(p, "dataType", dataType);
        if (!initialValue.empty()) {
            p->setAttributeValuePrimitive("applyValue", Variant(true));
            value(p, "value", initialValue);
        }
        return p;
    }

    ElementPtr event(const ElementPtr& owner, const std::string& name, const std::string& paramaters,
                     const std::string& returnType)
    {
        auto e = add(owner, "event", name, "definition");
        value(e, "paramaters", paramaters);
        value(e, "returnType", returnType);
        value(e, "code", "");
        return e;
    }

    // The handler a subclass (or an object) has of an inherited member: made by the
    // inheritance when the superclass was added, or added here as the class browser
    // would; its head children are there but empty, its code is given.
    ElementPtr handler(const ElementPtr& owner, const ElementPtr& definition, const std::string& code)
    {
        ElementPtr h = owner->elementByName(definition->name());
        if (!h || h->parentElement() != owner) {
            h = add(owner, definition->type(), definition->name(), "handler");
            h->setAttributeValuePrimitive("definition", Variant(definition));
        }
        for (const char* name : {"paramaters", "returnType", "code"})
            if (!h->elementByName(name) || h->elementByName(name)->parentElement() != h) value(h, name, "");
        h->elementByName("code")->value()->changeValuePrimitive(Variant(code));
        return h;
    }

    // An object owned by owner, of a project or framework class, made with "new".
    ElementPtr object(const ElementPtr& owner, const std::string& name, const Variant& superclass)
    {
        auto o = add(owner, "object", name);
        if (superclass.isText())
            o->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(superclass, "weak")), true);
        else
            o->addSuperClass(superclass, true);
        o->setAttributeValuePrimitive("setterScheme", Variant("No Assignment"));
        o->setAttributeValuePrimitive("assignment", Variant(""));
        return o;
    }
};

}  // namespace corpus
