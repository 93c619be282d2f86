#pragma once

// A small project for the inheritance, lookup, acceptance and icon tests: a project
// root that builds for every architecture, a framework document "FwKit" whose
// global class "NSObject" defines "init" and "description", and a built-in
// framework whose type structure for methods defines "paramaters", "returnType"
// and "code". The catalogue is installed for the test's lifetime.

#include <memory>
#include <string>
#include <vector>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element_array.h"
#include "model/inheritance.h"
#include "model/name_lookup.h"
#include "model/super_class_association.h"
#include "model/target_acceptance.h"
#include "model_fakes.h"

namespace vorn_test {

inline VornArrayPtr listOf(std::initializer_list<const char*> items, bool elementList = false)
{
    VornArrayPtr list = elementList ? std::make_shared<ElementArray>() : std::make_shared<VornArray>();
    for (const char* i : items) list->append(Variant(i));
    return list;
}

// Adds a named child quietly (no undo step, no hand-on).
inline ElementPtr quietChild(Document& doc, const ElementPtr& parent, const std::string& id, const std::string& name,
                             const std::string& type, const std::string& role = "")
{
    auto e = doc.newElementWithCustomID(id);
    e->setAttributeValuePrimitive("name", Variant(name));
    e->setAttributeValuePrimitive("type", Variant(type));
    if (!role.empty()) e->setAttributeValuePrimitive("role", Variant(role));
    parent->addChildElementPrimitive(e);
    return e;
}

inline std::shared_ptr<Document> makeFrameworkDocument(const std::string& rootName, const std::string& path)
{
    auto fw = std::make_shared<Document>();
    fw->projectSaveType = "xml";
    auto root = fw->newElementWithCustomID(rootName + "_root");
    fw->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("name", Variant(rootName));
    root->setAttributeValuePrimitive("type", Variant("Project"));
    root->setAttributeValuePrimitive("scope", Variant("g"));
    root->setAttributeValuePrimitive("frameworkPath", Variant(path));
    root->setAttributeValuePrimitive("architectures", Variant(listOf({"all"})));
    return fw;
}

struct ProjectFixture : ModelFixture {
    ElementPtr root;
    std::shared_ptr<Document> fw;
    ElementPtr nsObject, nsInit, nsDescription;
    std::shared_ptr<Document> primitive;
    ElementPtr methodStructure;
    VornArrayPtr frameworks = std::make_shared<VornArray>();

    ProjectFixture()
    {
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        root = doc->newElementWithCustomID("root");
        doc->addChildElement(root, false);
        root->setAttributeValuePrimitive("name", Variant("Project"));
        root->setAttributeValuePrimitive("type", Variant("Project"));
        root->setAttributeValuePrimitive("architectures", Variant(listOf({"All"})));
        root->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({"/F/FwKit.framework"})));
        doc->recordUndoRedo = was;

        fw = makeFrameworkDocument("FwKit", "/F/FwKit.framework");
        nsObject = quietChild(*fw, fw->root(), "ns_object", "NSObject", "class");
        nsInit = quietChild(*fw, nsObject, "ns_init", "init", "method", "definition");
        nsDescription = quietChild(*fw, nsObject, "ns_description", "description", "property", "definition");
        frameworks->append(Variant(fw));

        primitive = makeFrameworkDocument("VornPrimitiveFramework", "");
        methodStructure = quietChild(*primitive, primitive->root(), "ts_method", "method", "eleTypeStruct");
        for (const char* part : {"paramaters", "returnType", "code"})
            quietChild(*primitive, methodStructure, std::string("ts_method_") + part, part, part, "definition");

        setFrameworkCatalogueAccess({[this] { return frameworks; }, [this] { return primitive; }});
    }
    ~ProjectFixture() { setFrameworkCatalogueAccess({}); }

    // A class at the project's top level, added as the user would.
    ElementPtr newClass(const std::string& name)
    {
        auto c = doc->newElement();
        root->addChildElement(c, false);
        c->setAttributeValuePrimitive("name", Variant(name));
        c->setAttributeValuePrimitive("type", Variant("class"));
        return c;
    }

    // A member as the user adds it (recorded, handed on to subclasses).
    ElementPtr addMember(const ElementPtr& parent, const std::string& name, const std::string& type,
                         const std::string& role = "definition")
    {
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        auto m = doc->newElement();
        doc->recordUndoRedo = was;
        m->setAttributeValuePrimitive("name", Variant(name));
        m->setAttributeValuePrimitive("type", Variant(type));
        m->setAttributeValuePrimitive("role", Variant(role));
        parent->addChildElement(m, true);
        return m;
    }

    static superClassAssociationPtr weakLink(const std::string& name)
    {
        return std::make_shared<superClassAssociation>(Variant(name), "weak");
    }
};

// The handlers among an element's children, as "name" plus flags. Reads the
// children as they are: counting them would load them and so run a refresh.
inline std::vector<std::string> handlersOf(const ElementPtr& e)
{
    std::vector<std::string> out;
    for (const auto& v : *e->childElements()) {
        auto c = v.as<Element>();
        if (!vorn::equalsIgnoreCase(c->role(), "handler")) continue;
        std::string s = c->name();
        if (c->isWeak()) s += " weak";
        if (c->disconnectedFromDefinition()) s += " disconnected";
        out.push_back(s);
    }
    return out;
}

inline ElementPtr handlerNamed(const ElementPtr& e, const std::string& name)
{
    for (const auto& v : *e->childElements())
        if (auto c = v.as<Element>(); vorn::equalsIgnoreCase(c->role(), "handler") && vorn::equalsIgnoreCase(c->name(), name))
            return c;
    return nullptr;
}

}  // namespace vorn_test
