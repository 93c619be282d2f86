// Methods, actions, instance variables, properties, event forwarders and event handlers.

#include <cstdint>
#include <optional>
#include <string>

#include "codegen/code_translation.h"
#include "codegen/element_values.h"
#include "codegen/member_writers.h"
#include "codegen/objective_c_builder.h"
#include "language/basic_language.h"
#include "language/lookup_memo.h"
#include "language/paramater_member.h"
#include "model/data_holder.h"
#include "model/element.h"

namespace VornCodeCore {

namespace {

// What the head of a method, forwarder or handler is made of.
struct MethodParts {
    // Stays unset when neither the declaration nor the methods it stands for have the child, which
    // is not the same as a present but empty text; methodParts turns both into "" before it
    // converts them.
    std::optional<std::string> paramaters;  // the "paramaters" child's text, when there is one
    std::string resultPart;                  // "(void)", "(int)", "(NSString*)"
    // Emptiness is the test for "no result": the forwarder then leaves out its return, and the
    // default handler writes an empty body.
    std::string resultType;                  // the Objective-C result type with its star; empty for none
    std::string paramaterPart;               // ":(int )a to:(int )b "
};

// A missing returnType, an empty one and "void" all count as no result, so a head always gets a
// result part and never an empty pair of brackets.
bool hasNoResult(const std::optional<std::string>& returnType)
{
    return !returnType || returnType->empty() || sameText(*returnType, "void");
}

// The values of the "paramaters" and "returnType" children (the first of each name), read
// in one walk over the children.
struct HeadTexts {
    std::optional<std::string> paramaters, returnType;
};
// A child that is present with an empty value still fills its slot, so the caller can tell
// "written but empty" from "not there". A null element gives two unset texts.
HeadTexts headChildTexts(const ElementPtr& element)
{
    HeadTexts texts;
    if (!element) return texts;
    const std::int32_t n = element->childElementCount();
    // The walk ends as soon as both texts are found, and the test of the slot below keeps a later
    // child of the same name from replacing the first.
    for (std::int32_t i = 0; i < n && !(texts.paramaters && texts.returnType); ++i) {
        const ElementPtr child = element->childElement(i);
        if (!child) continue;
        const std::string name = child->name();
        std::optional<std::string>* slot = sameText(name, "paramaters")   ? &texts.paramaters
                                           : sameText(name, "returnType") ? &texts.returnType
                                                                          : nullptr;
        if (slot && !*slot) *slot = child->value()->data().toString();
    }
    return texts;
}

// The values of the children that make up a method's head. A handler, or a method that
// overrides one of its superclass, whose child is missing or empty takes that of the
// method it stands for, so that it overrides the inherited method under the same
// selector and with the same result.
HeadTexts headTexts(const ElementPtr& declaration)
{
    HeadTexts texts = headChildTexts(declaration);
    const auto lacking = [](const std::optional<std::string>& text) { return !text || text->empty(); };
    // An inherited text replaces a missing one even when it is empty, but replaces an empty one
    // only when it has content itself. So a missing "paramaters" can become "", while an own "" is
    // not exchanged for another "".
    const auto take = [&](std::optional<std::string>& text, std::optional<std::string>& inherited) {
        if (inherited && (!text || !inherited->empty())) text = std::move(inherited);
    };
    // The callback answers true once both texts have content. Until then each further source fills
    // just what is still lacking, so a text taken from an earlier source is not overwritten by a
    // later one. An explicit "void" has content and is kept.
    headSource(declaration, [&](const ElementPtr& from) {
        if (from != declaration) {
            HeadTexts inherited = headChildTexts(from);
            if (lacking(texts.paramaters)) take(texts.paramaters, inherited.paramaters);
            if (lacking(texts.returnType)) take(texts.returnType, inherited.returnType);
        }
        return !lacking(texts.paramaters) && !lacking(texts.returnType);
    });
    return texts;
}

// Parameters and result of declaration, read from the children of declaration and
// converted in the context of cls.
MethodParts methodParts(const ElementPtr& declaration, const ElementPtr& cls, const ElementPtr& target)
{
    // The star of a reference type goes into resultType itself and not just into the bracketed
    // part, because the default handler declares a variable with that type: "NSString" becomes
    // "NSString*", and the result part "(NSString*)".
    MethodParts parts;
    HeadTexts texts = headTexts(declaration);
    parts.paramaters = std::move(texts.paramaters);
    const std::optional<std::string> returnType = std::move(texts.returnType);
    if (hasNoResult(returnType)) {
        parts.resultPart = "(void)";
    } else {
        parts.resultType = BasicLanguage::convertDataTypeToObjectiveC(*returnType, cls, target);
        if (BasicLanguage::variableIsRef(*returnType, cls, target)) parts.resultType += "*";
        parts.resultPart = "(" + parts.resultType + ")";
    }
    parts.paramaterPart = BasicLanguage::convertBasicParamatersToObjectiveC(parts.paramaters.value_or(""), cls, target);
    return parts;
}

// A class method named add with result "(int)" and parameters ":(int )a to:(int )b " gives "+
// (int)add:(int )a to:(int )b ". There is no semicolon or brace yet: the header adds the one and
// the implementation the other.
std::string makeMethodHead(const ElementPtr& method, const ElementPtr& cls, const ElementPtr& target)
{
    const MethodParts parts = methodParts(method, cls, target);
    return std::string(hasType(method, "classMethod") ? "+ " : "- ") + parts.resultPart + textOf(method, "name") +
           parts.paramaterPart;
}

// The header and the implementation write the same head: within a generation it is
// made once.
std::string methodHead(const ElementPtr& method, const ElementPtr& cls, const ElementPtr& target)
{
    // Method, class and target are all part of the key, since types are converted in the context
    // of the class and the target. Without a shared memo the head is made anew at each call, with
    // the same text as the result.
    if (LookupMemo* memo = LookupMemo::shared())
        return memo->text('h', method, cls, target, [&] { return makeMethodHead(method, cls, target); });
    return makeMethodHead(method, cls, target);
}

// ":title times:count ": the arguments that pass a forwarder's parameters on.
std::string argumentPart(const std::optional<std::string>& paramaters)
{
    std::string out;
    auto list = BasicLanguage::getParamatersFromString(paramaters.value_or(""));
    // The first parameter's label is left out, because the name of the called method already
    // stands before its colon; later labels separate the arguments. Without parameters the result
    // is empty and the call becomes a plain "[self name]".
    for (std::int32_t i = 0; i < list->count(); ++i) {
        auto p = list->item(i).as<BasicLanguage::ParamaterMember>();
        if (!p) continue;
        if (i > 0) out += p->paramaterName;
        out += ":" + BasicLanguage::objectiveCSpelling(p->Name) + " ";
    }
    return out;
}

const char* const warningOption = "\"-Wundeclared-selector\"";

// A handler without code of its own is not written: written empty, it would hide the
// handler its class inherits.
bool hasCode(const ElementPtr& handler)
{
    // Blanks, tabs and line ends alone do not count as code. Any other character does, so a body
    // that holds just a comment is written and overrides the inherited handler.
    const std::optional<std::string> code = childValueText(handler, "code");
    return code && code->find_first_not_of(" \t\r\n") != std::string::npos;
}

// The generated definition of the event a handler stands for; nullptr when that
// definition is not written in this build (its class is excluded or not generated).
ElementPtr generatedDefinition(const ElementPtr& handler, const ObjectiveCBuilder& builder)
{
    // The tests run from the handler to its definition and then to the class that owns the
    // definition. Both handler and definition must be valid for the current target, as a handler
    // whose definition is not written would have no forwarder to call it.
    if (!hasType(handler, "event") || !hasRole(handler, "handler")) return nullptr;
    if (!temporaryOf(handler, "validforCurrentTarget").toBool()) return nullptr;
    ElementPtr definition = handler->definition();
    if (!definition || !hasRole(definition, "definition")) return nullptr;
    if (!temporaryOf(definition, "validforCurrentTarget").toBool()) return nullptr;
    ElementPtr owner = definition->parentElement();
    if (!owner || !builder.isGeneratedClass(owner->moduleNode())) return nullptr;
    // Since a definition without a handler name is refused here, the handler writers can read
    // objectiveCHandlerName with "" as fallback and still get a selector with a name.
    if (temporaryText(definition, "objectiveCHandlerName", "").empty()) return nullptr;
    return definition;
}

}  // namespace

// ------------------------------------------------------------------ methods

void writeDecelerationForMethodHeader(DocumentWriter& writer, const ElementPtr& method, const ElementPtr& cls,
                                      const ElementPtr& target)
{
    // The line count is read before the head is written, so that the entry ties the method to
    // where its text starts. The other writers that record a source line keep the same order.
    writer.addSourceLine(writer.lineCount, method);
    writer.write(methodHead(method, cls, target) + ";" + LF);
}

// The head comes from the same function as in the header, so declaration and definition agree in
// selector and types. The whole method is put together first and handed to the writer in one
// piece.
void writeDecelerationForMethodImplementation(DocumentWriter& writer, const ElementPtr& method, const ElementPtr& cls,
                                              const ElementPtr& object, const ElementPtr& target,
                                              const ObjectiveCBuilder* /*builder*/)
{
    writer.addSourceLine(writer.lineCount, method);
    std::string text = methodHead(method, cls, target) + "{" + LF;
    text += translateMethodBody(method, method->elementByName("code"), cls, object, target);
    text += "}";
    text += LF;
    writer.write(text);
}

// Must run before writeDecelerationForPropertyHeader for the same member: it works out the type
// and leaves it on the member as objCReturnType, where the property writer picks it up.
void writeIvarDecelerationForPropertyHeader(DocumentWriter& writer, const ElementPtr& member, const ElementPtr& cls,
                                            const ElementPtr& target)
{
    writer.addSourceLine(writer.lineCount, member);
    std::string type;
    if (hasType(member, "property")) {
        const std::string dataType = childValueText(member, "dataType").value_or("");
        type = BasicLanguage::convertDataTypeToObjectiveC(dataType, cls, target) + " ";
        // The space comes before the star, so a reference of type NSString is declared as
        // "NSString *name;" and a plain int as "int name;".
        if (BasicLanguage::variableIsRef(dataType, cls, target)) type += "*";
    } else if (!temporaryText(member, "objCname", "").empty()) {
        // An object is an instance of the class generated for it, which answers its
        // container and its actions.
        type = temporaryText(member, "objCname", "") + "* ";
    } else if (ElementPtr memberClass = member->firstSuperForTarget(target)) {
        type = temporaryText(memberClass, "objCname", "") + "* ";
    }
    // The stored text includes its trailing space or star, so a reader can put the name right
    // after it.
    setTemporary(member, "objCReturnType", Variant(type));
    writer.write(type + BasicLanguage::objectiveCSpelling(textOf(member, "name")) + ";" + LF);
}

void writeDecelerationForPropertyHeader(DocumentWriter& writer, const ElementPtr& member, const ElementPtr& /*cls*/,
                                        const ElementPtr& /*target*/)
{
    writer.addSourceLine(writer.lineCount, member);
    // The type is not worked out again here but read from what the instance variable's declaration
    // stored. Without that earlier step the fallback is empty and the property would be declared
    // without a type.
    writer.write("@property (assign) " + temporaryText(member, "objCReturnType", "") + " " +
                 BasicLanguage::objectiveCSpelling(textOf(member, "name")) + ";" + LF);
}

// A bare @synthesize binds the property to the instance variable of the same name. The name
// therefore passes through objectiveCSpelling here just as in the variable's and the property's
// declarations; spelling it differently in one place would break the link.
void writeDecelerationForPropertyImplementation(DocumentWriter& writer, const ElementPtr& member,
                                                const ElementPtr& /*cls*/, const ElementPtr& /*target*/)
{
    writer.write("@synthesize " + BasicLanguage::objectiveCSpelling(textOf(member, "name")) + ";" + LF);
}

// For a method add whose parameters have the labels "" and "to", the result is "add:to:". Without
// a "paramaters" child it is the bare name. Just the method's own child is read here, so nothing
// is taken over from an overridden method.
std::string getMethodSelectorName(const ElementPtr& method)
{
    std::string selector = textOf(method, "name");
    const std::optional<std::string> paramaters = childValueText(method, "paramaters");
    if (!paramaters) return selector;
    auto list = BasicLanguage::getParamatersFromString(*paramaters);
    for (const auto& item : *list)
        if (auto p = item.as<BasicLanguage::ParamaterMember>()) selector += p->paramaterName + ":";
    return selector;
}

WrittenMethodName writtenMethodName(const ElementPtr& method)
{
    WrittenMethodName name{textOf(method, "name"), textOf(method, "name")};
    // The parameters come from headTexts, so an override that leaves its own empty is named with
    // those it inherits, in line with the head that is written for it.
    const std::string paramaters = headTexts(method).paramaters.value_or("");
    // With blank parameters both names stay the plain method name: no "()" is added to the
    // declared form and no colon to the selector.
    if (paramaters.find_first_not_of(" \t") == std::string::npos) return name;
    name.declared += "(" + paramaters + ")";
    auto list = BasicLanguage::getParamatersFromString(paramaters);
    for (const auto& item : *list)
        if (auto p = item.as<BasicLanguage::ParamaterMember>()) name.selector += p->paramaterName + ":";
    return name;
}

// ------------------------------------------------------------------ events

void writeDecelerationForEventDefinitionHeader(DocumentWriter& writer, const ElementPtr& event,
                                               const ElementPtr& cls, const ElementPtr& target)
{
    const MethodParts parts = methodParts(event, cls, target);
    writer.addSourceLine(writer.lineCount, event);
    writer.write("- " + parts.resultPart + temporaryText(event, "objCname", textOf(event, "name")) +
                 parts.paramaterPart + ";" + LF);
}

// The forwarder is a method of the class that owns the event. It sends the handler's selector to
// self with the arguments it was given, so that a subclass which overrides the handler receives
// the event.
void writeDecelerationForEventDefinitionImplementation(DocumentWriter& writer, const ElementPtr& event,
                                                       const ElementPtr& cls, const ElementPtr& /*object*/,
                                                       const ElementPtr& target, const ObjectiveCBuilder* builder)
{
    const MethodParts parts = methodParts(event, cls, target);
    writer.addSourceLine(writer.lineCount, event);
    const bool clang = builder && sameText(builder->tool, "clang");
    const std::string name = textOf(event, "name");

    std::string text = "- " + parts.resultPart + temporaryText(event, "objCname", name + "Error") +
                       parts.paramaterPart + "{" + LF;
    // Clang saves its diagnostic state here and gets it back after the call. The other branch
    // saves nothing and sets the option to "warning" after the call.
    if (clang) {
        text += std::string("#pragma clang diagnostic push") + LF;
        text += std::string("#pragma clang diagnostic ignored ") + warningOption + LF;
    } else {
        text += std::string("#pragma GCC diagnostic ignored ") + warningOption + LF;
    }
    // For a result of type int and parameters a and b labelled "" and "to", a handler named h
    // gives "return [self h:a to:b ];". Without a result just the call is written.
    text += std::string(parts.resultType.empty() ? "" : "return ") + "[self " +
            temporaryText(event, "objectiveCHandlerName", name) + argumentPart(parts.paramaters) + "];" + LF;
    if (clang)
        text += std::string("#pragma clang diagnostic pop") + LF;
    else
        text += std::string("#pragma GCC diagnostic warning ") + warningOption + LF;
    text += "}";
    text += LF;
    writer.write(text);
}

void writeDefaultEventHandlerHeader(DocumentWriter& writer, const ElementPtr& event, const ElementPtr& cls,
                                    const ElementPtr& target)
{
    const MethodParts parts = methodParts(event, cls, target);
    writer.addSourceLine(writer.lineCount, event);
    writer.write("- " + parts.resultPart + temporaryText(event, "objectiveCHandlerName", textOf(event, "name")) +
                 parts.paramaterPart + ";" + LF);
}

// This is the handler that the forwarder reaches when no subclass has one of its own. Its name is
// the objectiveCHandlerName that writeEventHandlerImplementation also uses, so a written handler
// in a subclass overrides it.
void writeDefaultEventHandlerImplementation(DocumentWriter& writer, const ElementPtr& event, const ElementPtr& cls,
                                            const ElementPtr& target)
{
    const MethodParts parts = methodParts(event, cls, target);
    writer.addSourceLine(writer.lineCount, event);
    // A static variable without an initialiser starts as zero in C, whatever its type. So one form
    // serves numbers, pointers and structures, where a literal such as 0 would not fit a
    // structure. Without a result the body stays empty.
    std::string text = "- " + parts.resultPart +
                       temporaryText(event, "objectiveCHandlerName", textOf(event, "name")) + parts.paramaterPart +
                       "{" + LF;
    // A zero of any result type, structures included.
    if (!parts.resultType.empty())
        text += "static " + parts.resultType + " noHandlerResult;" + LF + "return noHandlerResult;" + LF;
    text += "}";
    text += LF;
    writer.write(text);
}

namespace {

// A handler is written with its event's parameters, whatever its own head says: where
// the user wrote others (other names, types or labels), the body would name parameters
// the handler is not given, so a warning names both heads.
void warnOfOwnParamaters(const ElementPtr& handler, const ElementPtr& definition, const ElementPtr& cls,
                         const ElementPtr& target)
{
    // A handler that declares no parameters of its own cannot contradict the event, so there is
    // nothing to compare.
    const std::string own = childValueText(handler, "paramaters").value_or("");
    if (own.find_first_not_of(" \t\r\n") == std::string::npos) return;
    const std::string event = childValueText(definition, "paramaters").value_or("");
    // The converted forms are compared and not the raw texts: two spellings that lead to the same
    // Objective-C parameters raise no warning.
    if (BasicLanguage::convertBasicParamatersToObjectiveC(own, cls, target) ==
        BasicLanguage::convertBasicParamatersToObjectiveC(event, cls, target))
        return;
    const auto document = handler->mainDocument();
    if (!document) return;
    document->postError("Compiler", "warning", 0,
                        "the handler of '" + definition->name() + "' in '" + textOf(cls, "name") +
                            "' declares the parameters '(" + own + ")', and the event '" + definition->name() +
                            "' has '(" + event + ")': the handler is given the event's parameters; declare them as "
                            "the event does",
                        handler);
}

}  // namespace

// The warning about differing parameters is posted here and not in the implementation writer,
// which would report each handler twice. Both writers apply the same tests first, so a handler is
// either declared and defined or left out of both.
void writeEventHandlerHeader(DocumentWriter& writer, const ElementPtr& handler, const ElementPtr& cls,
                             const ElementPtr& target, const ObjectiveCBuilder& builder)
{
    ElementPtr definition = generatedDefinition(handler, builder);
    if (!definition || !hasCode(handler)) return;
    warnOfOwnParamaters(handler, definition, cls, target);
    const MethodParts parts = methodParts(definition, cls, target);
    writer.addSourceLine(writer.lineCount, handler);
    writer.write("- " + parts.resultPart + temporaryText(definition, "objectiveCHandlerName", "") +
                 parts.paramaterPart + ";" + LF);
}

void writeEventHandlerImplementation(DocumentWriter& writer, const ElementPtr& handler, const ElementPtr& cls,
                                     const ElementPtr& target, const ObjectiveCBuilder& builder)
{
    ElementPtr definition = generatedDefinition(handler, builder);
    ElementPtr code = handler->elementByName("code");
    if (!definition || !hasCode(handler)) return;
    // The head is made from the definition, so selector and types match what the forwarder calls,
    // while the body below comes from the handler. Taking the head from the handler could give
    // another selector, and the event would go to the inherited handler instead.
    const MethodParts parts = methodParts(definition, cls, target);
    writer.addSourceLine(writer.lineCount, handler);
    std::string text = "- " + parts.resultPart + temporaryText(definition, "objectiveCHandlerName", "") +
                       parts.paramaterPart + "{" + LF;
    text += translateMethodBody(handler, code, cls, nullptr, target);
    text += "}";
    text += LF;
    writer.write(text);
}

}  // namespace VornCodeCore
