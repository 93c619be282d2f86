#include "codegen/objective_c_builder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "codegen/element_values.h"
#include "codegen/member_writers.h"
#include "codegen/source_templates.h"
#include "language/basic_language.h"
#include "language/paramater_member.h"
#include "language/lookup_memo.h"
#include "model/document.h"
#include "model/name_lookup.h"
#include "model/super_class_association.h"
#include "model/target_acceptance.h"

namespace VornCodeCore {

namespace fs = std::filesystem;
using VornAppCore::VornArray;

namespace {

bool isClassLike(const ElementPtr& e) { return hasType(e, "class") || hasType(e, "project") || hasType(e, "object"); }

ElementPtr classSuperOf(const ElementPtr& e) { return temporaryOf(e, "classSuper").as<Element>(); }

ElementPtr parentElementOf(const ElementPtr& e)
{
    if (!e) return nullptr;
    return std::dynamic_pointer_cast<Element>(e->parent());
}

void status(const ElementPtr& target, const std::string& text, std::int32_t value, std::int32_t maximum)
{
    if (!target) return;
    if (auto document = target->mainDocument()) document->statusUpdated("", text, value, maximum);
}

// A file the user protected from writing is kept when the sources folder is cleared.
bool isLocked(const fs::directory_entry& entry)
{
    std::error_code error;
    const fs::file_status st = entry.status(error);
    if (error) return false;
    return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Removes the files directly inside folder, except locked ones; folders stay, and a
// link to a file is removed itself, never what it points to. When the folder is itself a
// link (to a folder of the user's), only the files a build writes are removed there.
void clearSourcesFolder(const fs::path& folder)
{
    std::error_code error;
    std::vector<fs::path> doomed;
    if (fs::is_symlink(folder, error)) {
        for (const char* name : {"classes.h", "classes.m", "main.m"}) {
            const fs::directory_entry entry(folder / name, error);
            std::error_code e;
            const bool removable =
                entry.is_symlink(e) ? !entry.is_directory(e) : entry.is_regular_file(e) && !isLocked(entry);
            if (removable) doomed.push_back(entry.path());
        }
    } else {
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code e;
            if (it->is_symlink(e)) {
                if (!it->is_directory(e)) doomed.push_back(it->path());
            } else if (it->is_regular_file(e) && !isLocked(*it)) {
                doomed.push_back(it->path());
            }
        }
    }
    for (const auto& path : doomed) fs::remove(path, error);
}

}  // namespace

// Why text cannot stand as a name in the generated source, or nullopt when it can: a
// letter or "_", then letters, digits and "_", and, unless the name is one the writers
// respell (a property's), no word C or Objective-C claims. A name is written into the
// source as it is, so anything else would be misread, or read as code of its own.
std::optional<std::string> identifierProblem(const std::string& text, bool respelt)
{
    if (text.empty()) return std::string("it is empty");
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!isLetter(text[0])) return std::string("it must begin with a letter or \"_\"");
    for (char c : text)
        if (!isLetter(c) && !(c >= '0' && c <= '9'))
            return std::string("it may hold only letters, digits and \"_\"");
    if (!respelt && BasicLanguage::isReservedInObjectiveC(text)) return std::string("it is a word of the language");
    return std::nullopt;
}

// ------------------------------------------------------------------ naming

std::string getClassObjectiveCName(const ElementPtr& element, bool last)
{
    // Walk up to the first element with an explicit name or to the top, then build the
    // name downwards: each enclosing element contributes its name (unless excluded) and "_".
    std::vector<ElementPtr> chain;
    std::string prefix;
    for (ElementPtr e = element; e; e = parentElementOf(e)) {
        if (!parentElementOf(e)) break;
        const std::string explicitName = textOf(e, "objCname");
        if (!explicitName.empty()) {
            prefix = explicitName;
            if (e == element) return prefix;
            break;
        }
        chain.push_back(e);
    }
    std::string name = prefix;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!flagOf(*it, "excludeInObjectiveCName")) name += textOf(*it, "name");
        if (!(last && *it == element)) name += "_";
    }
    return name;
}

std::string getClassBasicName(const ElementPtr& element, bool last)
{
    std::vector<ElementPtr> chain;
    for (ElementPtr e = element; e && parentElementOf(e); e = parentElementOf(e)) chain.push_back(e);
    std::string name;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        name += textOf(*it, "name");
        if (!(last && *it == element)) name += ".";
    }
    return name;
}

std::string getClassArchyPath(const ElementPtr& element, bool last)
{
    // The superclass chain ends at the first class reached a second time.
    std::vector<ElementPtr> chain;
    std::unordered_set<const Element*> seen{element.get()};
    for (ElementPtr s = element ? element->getSuperOfType("ObjC") : nullptr; s && seen.insert(s.get()).second;
         s = s->getSuperOfType("ObjC"))
        chain.push_back(s);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += textOf(*it, "name");
        if (!(last && it + 1 == chain.rend())) path += ".";
    }
    return path;
}

ElementPtr memberEsSupperClass(const ElementPtr& member, const ElementPtr& target)
{
    return member ? member->firstSuperForTarget(target) : nullptr;
}

// ------------------------------------------------------------------ collection

void addAllClassesAndStructureToLists(const ElementPtr& target, const ElementPtr& module, VornArray& classList,
                                      VornArray& structuresList)
{
    // Depth first over module members, each module walked right after it is collected;
    // an explicit stack keeps deep trees off the call stack.
    struct Frame {
        ElementPtr module;
        std::int32_t next = 0;
        std::int32_t count = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({module, 0, module->moduleChildCount()});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.count) {
            stack.pop_back();
            continue;
        }
        const ElementPtr module = frame.module;
        ElementPtr member = module->moduleChild(frame.next++);
        if (!member) continue;

        const bool checkClass = hasType(member, "class") || hasType(member, "project");
        setTemporary(member, "validforCurrentTarget", Variant(acceptedByTarget(member, target, checkClass)));
        if (!temporaryOf(member, "validforCurrentTarget").toBool()) continue;

        if (hasType(member, "event") && hasRole(member, "definition")) {
            const std::string p = temporaryText(module, "objCname", "");
            const std::string name = textOf(member, "name");
            setTemporary(member, "objCname", Variant("raiseEvent_" + name + "_" + p));
            setTemporary(member, "objectiveCHandlerName", Variant("handleEvent_" + name + "_" + p));
        } else if (hasType(member, "event") && hasRole(member, "handler")) {
            const std::string p = temporaryText(module, "objCname", "");
            setTemporary(member, "objCname", Variant("handleEvent_" + textOf(member, "name") + "_" + p));
        } else if (isClassLike(member)) {
            classList.append(Variant(member));
            setTemporary(member, "objCname", Variant(getClassObjectiveCName(member, true)));
            setTemporary(member, "basicName", Variant(getClassBasicName(member, true)));
            setTemporary(member, "classArchy", Variant(getClassArchyPath(member, true)));
            setTemporary(member, "classSuper", Variant(memberEsSupperClass(member, target)));
            // A module already being walked (a circle in the tree) is not entered again.
            const bool walking = std::any_of(stack.begin(), stack.end(),
                                             [&](const Frame& f) { return f.module == member; });
            if (!walking) stack.push_back({member, 0, member->moduleChildCount()});
        } else if (hasType(member, "structure")) {
            structuresList.append(Variant(member));
            setTemporary(member, "objCname", Variant(getClassObjectiveCName(member, true)));
            setTemporary(member, "basicName", Variant(getClassBasicName(member, true)));
        }
    }
}

// ------------------------------------------------------------------ the builder

ObjectiveCBuilder::ObjectiveCBuilder(const ElementPtr& buildTarget)
{
    if (!buildTarget) throw vorn::NilObjectException("ObjectiveCBuilder.constructor");
    const std::string compiler = textOf(buildTarget, "compiler");
    if (compiler.empty() || sameText(compiler, "gcc"))
        tool = "gcc";
    else if (sameText(compiler, "clang"))
        tool = "clang";
    target = buildTarget;

    fullBasicNameToClass = std::make_shared<vorn::Dictionary>();
    fullBasicNameToStructure = std::make_shared<vorn::Dictionary>();
    classToFullObjCName = std::make_shared<vorn::Dictionary>();
    fullBasicNameToFullObjName = std::make_shared<vorn::Dictionary>();
    structuresList = std::make_shared<VornArray>();
    classList = std::make_shared<VornArray>();

    if (auto document = target->mainDocument()) addAllClassesAndStructureToLists(target, document, *classList, *structuresList);

    for (const auto& item : *classList) {
        ElementPtr e = item.as<Element>();
        const Variant basic = temporaryOf(e, "basicName");
        const Variant objC = temporaryOf(e, "objCname");
        fullBasicNameToFullObjName->setValue(basic, objC);
        classToFullObjCName->setValue(item, objC);
        fullBasicNameToClass->setValue(basic, item);
    }
    for (const auto& item : *structuresList) {
        ElementPtr e = item.as<Element>();
        const Variant basic = temporaryOf(e, "basicName");
        fullBasicNameToFullObjName->setValue(basic, temporaryOf(e, "objCname"));
        fullBasicNameToStructure->setValue(basic, item);
    }
}

ObjectiveCBuilder::~ObjectiveCBuilder() = default;

bool ObjectiveCBuilder::isGeneratedClass(const ElementPtr& element) const
{
    return element && classToFullObjCName->hasKey(Variant(element));
}

void ObjectiveCBuilder::createAllNecessaryNibless(const fs::path& folder)
{
    auto platforms = attributeOf(target, "platforms").as<VornArray>();
    const std::string platform = platforms ? platforms->firstitem().toString() : std::string();
    const std::string* text = nullptr;
    if (platform == "Mac OS X")
        text = &mainM();
    else if (platform == "Apple iOS")
        text = &mainios();
    if (!text) return;
    DocumentWriter main(folder / "main.m");
    main.write(*text);
    main.destroy();
    if (main.failed()) postBuildError(target, main.failure(), target);
}

std::vector<ElementPtr> ObjectiveCBuilder::interfaceOrder() const
{
    std::vector<ElementPtr> order;
    std::unordered_set<const Element*> placed;
    for (const auto& item : *classList) {
        ElementPtr e = item.as<Element>();
        if (!isClassLike(e)) continue;
        std::vector<ElementPtr> chain;
        std::unordered_set<const Element*> seen;
        for (ElementPtr c = e; c && isGeneratedClass(c) && isClassLike(c) && !placed.count(c.get()) &&
                               seen.insert(c.get()).second;
             c = classSuperOf(c))
            chain.push_back(c);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            placed.insert(it->get());
            order.push_back(*it);
        }
    }
    return order;
}

bool ObjectiveCBuilder::namesAreIdentifiers()
{
    bool valid = true;
    auto check = [&](const ElementPtr& element, const std::string& name, const char* what, bool respelt = false) {
        const auto problem = identifierProblem(name, respelt);
        if (!problem) return true;
        postBuildError(target, "The " + std::string(what) + " '" + name + "' cannot be a name in Objective-C: " +
                                   *problem + ".",
                       element);
        valid = false;
        return false;
    };
    for (const auto& item : *structuresList) check(item.as<Element>(), objCNameOf(item.as<Element>()), "name");
    for (const auto& item : *classList) {
        const ElementPtr e = item.as<Element>();
        if (!e) continue;
        // An object's own name is its instance variable's; the class name is made from it.
        if (hasType(e, "object") && !check(e, textOf(e, "name"), "object name")) continue;
        check(e, objCNameOf(e), "name");
        // Members written under their own names; an inherited one is checked where it
        // is defined.
        for (std::int32_t i = 0, n = e->childElementCount(); i < n; ++i) {
            const ElementPtr child = e->childElement(i);
            if (!child || hasRole(child, "handler") || hasType(child, "object")) continue;
            for (const char* type : {"method", "classMethod", "action", "event", "property", "valueSetter"})
                if (hasType(child, type))
                    check(child, textOf(child, "name"), "member name", std::string_view(type) == "property");
            // A parameter's name is respelt where C claims it; any other is written as given.
            const std::optional<std::string> paramaters = childValueText(child, "paramaters");
            if (!paramaters) continue;
            const VornAppCore::VornArrayPtr declared = BasicLanguage::getParamatersFromString(*paramaters);
            for (const Variant& item : *declared)
                if (auto parameter = item.as<BasicLanguage::ParamaterMember>();
                    parameter && !parameter->error && !parameter->Name.empty())
                    check(child, parameter->Name, "parameter name", true);
        }
    }
    return valid;
}

bool ObjectiveCBuilder::methodsAreDistinct()
{
    bool distinct = true;
    for (const auto& item : *classList) {
        const ElementPtr e = item.as<Element>();
        if (!e || !isClassLike(e)) continue;
        // The methods writeClassInto writes, by the selector of each kind ("-" or "+").
        std::map<std::string, std::pair<ElementPtr, WrittenMethodName>> written;
        for (std::int32_t i = 0, n = e->childElementCount(); i < n; ++i) {
            const ElementPtr child = e->childElement(i);
            if (!child || child->parentElement() != e) continue;
            const bool classMethod = hasType(child, "classMethod");
            if (!classMethod && !hasType(child, "method") && !hasType(child, "action")) continue;
            if (hasRole(child, "handler") && childValueText(child, "code").value_or("").empty()) continue;
            WrittenMethodName name = writtenMethodName(child);
            const auto [earlier, first] =
                written.try_emplace((classMethod ? "+" : "-") + name.selector, child, name);
            if (first) continue;
            const ElementPtr& other = earlier->second.first;
            const char* kind = classMethod ? "a class method" : hasType(other, "action") ? "an action" : "a method";
            postBuildError(target,
                           "'" + textOf(e, "name") + "' already has " + kind + " '" + earlier->second.second.declared +
                               "', called with the same name and parameters as this '" + name.declared +
                               "': give one of them another name",
                           child);
            distinct = false;
        }
    }
    return distinct;
}

namespace {

// The name a superclass link gives: the class's name, or the name of the class it holds.
std::string linkedName(const VornDocCore::superClassAssociation& link)
{
    if (link.value.isText()) return std::string(link.value.text());
    if (auto e = link.value.as<Element>()) return textOf(e, "name");
    return {};
}

// The name of the first superclass the element's links give, or empty when they give none
// (a class of no superclass, an empty link the user has not filled in yet).
std::string firstLinkedName(const ElementPtr& element)
{
    std::vector<VornDocCore::superClassAssociationPtr> links;
    // Only read: a "supers" that holds no list is left as it is.
    if (const VornAppCore::VornArrayPtr supers = element->storedList("supers"))
        for (const Variant& v : *supers)
            if (auto link = v.as<VornDocCore::superClassAssociation>()) links.push_back(link);
    if (element->attributeHas("superBase"))
        if (auto base = element->superClassBaseNode()) links.push_back(base);
    for (const auto& link : links)
        if (std::string name = linkedName(*link); !name.empty()) return name;
    return {};
}

// Posts an error for each class or object whose superclass the target cannot reach (a
// name no class answers to, a class the target leaves out); false when any did.
bool superclassesAreFound(const VornArray& classList, const ElementPtr& target)
{
    bool found = true;
    for (const auto& item : classList) {
        const ElementPtr e = item.as<Element>();
        if (!e || !isClassLike(e) || classSuperOf(e)) continue;
        const std::string wanted = firstLinkedName(e);
        // A class written without a superclass of the project's is written as an NSObject:
        // one that asks for NSObject gets what it names, catalogued or not.
        if (wanted.empty() || wanted == "NSObject") continue;
        // Written with another superclass, the product would build and do something else.
        postBuildError(target, "'" + textOf(e, "name") + "' inherits from '" + wanted +
                                   "', which is not a class of the project or of a framework the target uses.",
                       e);
        found = false;
    }
    return found;
}

}  // namespace

void ObjectiveCBuilder::buildSourceFiles(const fs::path& folder, bool /*flag*/)
{
    // A name the compiler would misread, two methods under one selector, or a superclass
    // that is not there stop the build before anything is written.
    const bool namesValid = namesAreIdentifiers();
    const bool methodsDistinct = methodsAreDistinct();
    if (!superclassesAreFound(*classList, target) || !methodsDistinct || !namesValid) return;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        postBuildError(target, "Could not create the folder '" + folder.string() + "'", target);
        return;
    }
    clearSourcesFolder(folder);
    createAllNecessaryNibless(folder);

    // The project stays as it is while the sources are written, so every method body
    // can share the answers of the name lookups.
    VornCodeCore::LookupMemoScope lookups;

    writerM = std::make_unique<DocumentWriter>(folder / "classes.m");
    writerM->trackLineCount = true;
    writerM->write(std::string("#import \"classes.h\"") + LF);
    writerH = std::make_unique<DocumentWriter>(folder / "classes.h");
    writerH->trackLineCount = true;

    auto frameworks = VornDocCore::catalogueFrameworks();
    for (const auto& item : *frameworks) {
        auto framework = item.as<VornDocCore::Document>();
        ElementPtr root = framework ? framework->root() : nullptr;
        if (!root || !frameworkIsAcceptedByTarget(root, target) || !sameText(textOf(root, "frameworkType"), "ObjC"))
            continue;
        const std::string name = textOf(root, "name");
        writerH->write("#import <" + name + "/" + name + ".h>" + LF);
    }
    for (const auto& item : *classList) writerH->write("@class " + objCNameOf(item.as<Element>()) + ";" + LF);

    // Implementations go out in collection order; each interface is kept aside and
    // written afterwards, superclasses first.
    std::map<const Element*, std::unique_ptr<DocumentWriter>> interfaces;
    for (const auto& item : *classList) {
        ElementPtr e = item.as<Element>();
        if (!isClassLike(e)) continue;
        auto block = std::make_unique<DocumentWriter>();
        block->trackLineCount = true;
        writeClassInto(*block, e);
        interfaces[e.get()] = std::move(block);
    }
    for (const ElementPtr& e : interfaceOrder()) writerH->appendWriter(*interfaces[e.get()]);

    writerH->destroy();
    writerM->destroy();
    for (DocumentWriter* w : {writerH.get(), writerM.get()})
        if (w->failed()) postBuildError(target, w->failure(), target);
    status(target, "Finished Compiling", -1, -1);
}

void ObjectiveCBuilder::writeClass(const ElementPtr& element)
{
    if (!writerH || !writerM) throw vorn::NilObjectException("ObjectiveCBuilder.writeClass");
    writeClassInto(*writerH, element);
}

void ObjectiveCBuilder::writeClassInto(DocumentWriter& header, const ElementPtr& element)
{
    DocumentWriter& implementation = *writerM;
    status(target, "Compiling: " + textOf(element, "name"), 0, 0);
    const std::int32_t count = element->childElementCount();
    const std::string name = objCNameOf(element);
    ElementPtr parent = element->parentElement();
    const bool isObject = hasType(element, "object");

    writeInterfaceHead(header, element, isObject && parent ? objCNameOf(parent) : std::string(), true);
    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = element->childElement(i);
        if (!child) continue;
        if ((hasType(child, "property") && hasRole(child, "definition")) || hasType(child, "object"))
            writeIvarDecelerationForPropertyHeader(header, child, element, target);
    }
    header.write(std::string("}") + LF);

    implementation.addSourceLine(implementation.lineCount, element);
    implementation.write("@implementation " + name + LF);

    writeDeclarationForAssignIvarValuesHeader(header, element, target);
    writeDeclarationForForAssignIvarValuesImplementation(implementation, element, nullptr, target, this);
    writeDeclarationForSetupObjectsHeader(header, element, target);
    writeDeclarationForSetupObjectsImplementation(implementation, element, target, this);

    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = element->childElement(i);
        if (!child) continue;
        if ((hasType(child, "method") || hasType(child, "classMethod")) && child->parentElement() == element) {
            // An inherited method the subclass does not override has no code of its own;
            // written, it would replace the inherited method with an empty one.
            if (hasRole(child, "handler") && childValueText(child, "code").value_or("").empty()) continue;
            writeDecelerationForMethodHeader(header, child, element, target);
            writeDecelerationForMethodImplementation(implementation, child, element, nullptr, target, this);
        } else if (hasType(child, "action")) {
            // An object's action is code of the class that owns the object: its names
            // are the class's members, reached through the container object.
            ElementPtr owner = isObject && parent ? parent : element;
            writeDecelerationForMethodHeader(header, child, element, target);
            writeDecelerationForMethodImplementation(implementation, child, owner, element, target, this);
        } else if (hasType(child, "event") && hasRole(child, "definition")) {
            writeDecelerationForEventDefinitionHeader(header, child, element, target);
            writeDecelerationForEventDefinitionImplementation(implementation, child, element, nullptr, target, this);
            writeDefaultEventHandlerHeader(header, child, element, target);
            writeDefaultEventHandlerImplementation(implementation, child, element, target);
        } else if (hasType(child, "event") && hasRole(child, "handler")) {
            writeEventHandlerHeader(header, child, element, target, *this);
            writeEventHandlerImplementation(implementation, child, element, target, *this);
        }
    }

    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = element->childElement(i);
        if (!child) continue;
        if ((hasType(child, "property") && hasRole(child, "definition")) || hasType(child, "object")) {
            writeDecelerationForPropertyHeader(header, child, element, target);
            writeDecelerationForPropertyImplementation(implementation, child, element, target);
        }
    }

    if (isObject) {
        implementation.write(std::string("@synthesize containerObject;") + LF);
        header.write("@property (assign) " + objCNameOf(parent) + "* containerObject;" + LF);
    }
    header.write(std::string("@end") + LF);
    implementation.write(std::string("@end") + LF);
}

void ObjectiveCBuilder::writeInterfaceHead(DocumentWriter& header, const ElementPtr& element,
                                           const std::string& containerType, bool withIvars)
{
    const std::string name = objCNameOf(element);
    ElementPtr superclass = classSuperOf(element);
    header.write("//" + temporaryText(element, "classArchy", textOf(element, "name")) + LF);
    header.addSourceLine(header.lineCount, element);
    header.write("@interface " + name + " : " + (superclass ? objCNameOf(superclass) : std::string("NSObject")) + "{" +
                 LF);
    if (!containerType.empty()) header.write(containerType + "* containerObject;" + LF);
    if (withIvars) {
        header.write("BOOL automatic_setupObjects_loaded_for" + name + ";" + LF);
        header.write("BOOL automatic_assignIvarValues_loaded_for" + name + ";" + LF);
    }
}

void ObjectiveCBuilder::writeObject(const ElementPtr& element)
{
    if (!writerH || !writerM) throw vorn::NilObjectException("ObjectiveCBuilder.writeObject");
    DocumentWriter& header = *writerH;
    DocumentWriter& implementation = *writerM;
    status(target, "Compiling: " + textOf(element, "name"), 0, 0);
    const std::int32_t count = element->childElementCount();
    ElementPtr module = element->moduleNode();
    const std::string moduleName = module ? objCNameOf(module) : textOf(element, "name");

    writeInterfaceHead(header, element, moduleName, false);
    header.write(std::string("}") + LF);
    implementation.addSourceLine(implementation.lineCount, module);
    implementation.write("@implementation " + objCNameOf(element) + LF);
    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = element->childElement(i);
        if (!child) continue;
        if (hasType(child, "method") || hasType(child, "action")) {
            writeDecelerationForMethodHeader(header, child, element, target);
            writeDecelerationForMethodImplementation(implementation, child, module, element, target, this);
        } else if (hasType(child, "event") && hasRole(child, "definition")) {
            writeDecelerationForEventDefinitionHeader(header, child, element, target);
            writeDecelerationForEventDefinitionImplementation(implementation, child, module, element, target, this);
        }
    }
    implementation.write(std::string("@synthesize containerObject;") + LF);
    header.write("@property (assign) " + moduleName + "* containerObject;" + LF);
    header.write(std::string("@end") + LF);
    implementation.write(std::string("@end") + LF);
}

}  // namespace VornCodeCore
