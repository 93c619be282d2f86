// The once-only set-up methods of every generated class: automatic_assignIvarValues
// (initial values of properties) and automatic_setupObjects (value setters, actions and
// owned objects), with the statements they run and the values of value setters.

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codegen/code_translation.h"
#include "codegen/element_values.h"
#include "codegen/member_writers.h"
#include "codegen/objective_c_builder.h"
#include "language/basic_language.h"
#include "model/data_holder.h"
#include "model/element.h"
#include "model/target_acceptance.h"

namespace VornCodeCore {

namespace {

const char DQ = '"';

// The statement that hands a set-up method on to the superclass. A generated superclass
// is called directly: a perform through super would dispatch on the instance's own class,
// whose flag is already set, and the superclass's set-up would never run.
std::string superSetupCall(const ElementPtr& cls, const ObjectiveCBuilder* builder, const char* selector)
{
    // A missing builder, a missing superclass or one that is not generated leads to the perform
    // form: "[super performSelector:@selector(automatic_setupObjects)];" in place of "[super
    // automatic_setupObjects];".
    ElementPtr superclass = temporaryOf(cls, "classSuper").as<Element>();
    if (builder && superclass && builder->isGeneratedClass(superclass))
        return std::string("[super ") + selector + "];";
    return std::string("[super performSelector:@selector(") + selector + ")];";
}

// The value none stands for a text that schemeOf does not know. No statement can be made from it,
// so assignmentStatement returns an empty text.
enum class Scheme { property, setterMethod, keyValueCoding, none };

// Two spellings are accepted for the property scheme and two for the method scheme; key-value
// coding has one.
Scheme schemeOf(const std::string& text)
{
    if (sameText(text, "Property") || sameText(text, "Property Setter")) return Scheme::property;
    if (sameText(text, "Setter Method") || sameText(text, "Method")) return Scheme::setterMethod;
    if (sameText(text, "Key Value Coding")) return Scheme::keyValueCoding;
    return Scheme::none;
}

// "self.name=value;", "[receiver name:value];" or the key-value form; empty for no scheme.
std::string assignmentStatement(Scheme scheme, const std::string& receiver, const std::string& key,
                                const std::string& value)
{
    // With receiver self, key title and value v the three forms are "self.title=v;", "[self
    // title:v];" and "[self setValue:v forKey:@"title"];". Key and value are inserted as they
    // come, so they must already be valid Objective-C.
    switch (scheme) {
    case Scheme::property:
        return receiver + "." + key + "=" + value + ";" + LF;
    case Scheme::setterMethod: {
        // "addSubview" and "addSubview:" name one method.
        const std::string selector = !key.empty() && key.back() == ':' ? key.substr(0, key.size() - 1) : key;
        // Since the value follows the colon directly, it may carry further labelled arguments: key
        // "add" with value "1 to:2" gives "[self add:1 to:2];".
        return "[" + receiver + " " + selector + ":" + value + "];" + LF;
    }
    case Scheme::keyValueCoding:
        return "[" + receiver + " setValue:" + value + " forKey:@" + DQ + key + DQ + "];" + LF;
    case Scheme::none:
        break;
    }
    return {};
}

void writeValueSetter(DocumentWriter& writer, const ElementPtr& setter, const ElementPtr& owner,
                      const ElementPtr& other, const std::string& receiver, const ElementPtr& target,
                      const ObjectiveCBuilder* builder)
{
    // A handler takes its scheme from the definition it belongs to; a setter with another role, or
    // a handler without a definition, uses its own.
    ElementPtr definition = hasRole(setter, "handler") ? setter->definition() : nullptr;
    const std::string schemeText = textOf(definition ? definition : setter, "setterScheme");
    const Scheme scheme = schemeOf(schemeText);
    // The scheme is tested before the value is translated. An unknown one leaves a build error and
    // no statement, while the caller goes on with the remaining children.
    if (scheme == Scheme::none) {
        postBuildError(target, "Unknown Scheme:" + schemeText, setter);
        return;
    }
    const std::string value = getSetterValue(setter, owner, other, target, builder);
    writer.write(assignmentStatement(scheme, receiver, textOf(setter, "name"), value));
}

// The receiver is made its own target, so the action's method is looked up on the object that
// sends it. The name is placed in @selector as it stands, without an added colon.
void writeAction(DocumentWriter& writer, const ElementPtr& action, const std::string& receiver)
{
    writer.write("[" + receiver + " setAction: @selector(" + textOf(action, "name") + ")];" + LF + "[" + receiver +
                 " setTarget: " + receiver + "];" + LF);
}

// Whether cls is NSWindow or a class below it, as the target sees its superclasses.
bool isWindowClass(const ElementPtr& cls, const ElementPtr& target)
{
    // The set of classes already visited ends the walk if the superclass chain leads back to
    // itself; without it such a model would loop for ever. A null class gives false at once.
    std::unordered_set<const Element*> seen;
    for (ElementPtr c = cls; c && seen.insert(c.get()).second; c = memberEsSupperClass(c, target))
        if (sameText(textOf(c, "name"), "NSWindow")) return true;
    return false;
}

}  // namespace

// For a window as owner, "self" becomes "[self contentView]", and the finished statement reads
// "[[self contentView] addSubview:name];". The assignment is compared first, so the superclass
// chain is walked only for a subview.
std::string objectAssignmentReceiver(const std::string& receiver, const ElementPtr& receiverClass,
                                     const std::string& assignment, const ElementPtr& target)
{
    // A window holds its views in its content view: what is added to a window as a
    // subview goes there.
    if ((sameText(assignment, "addSubview") || sameText(assignment, "addSubview:")) &&
        isWindowClass(receiverClass, target))
        return "[" + receiver + " contentView]";
    return receiver;
}

// Returns nothing when the assignment can be used. An unknown scheme also gives nothing, because
// without a scheme there is no rule to hold the text against.
std::optional<std::string> objectAssignmentProblem(const std::string& scheme, const std::string& assignment)
{
    const Scheme kind = schemeOf(scheme);
    if (kind == Scheme::none) return std::nullopt;
    const bool setter = kind == Scheme::setterMethod;
    // Just one closing colon is taken off, and just for the method scheme: "addSubview:" is tested
    // as "addSubview", whereas for a property or a key the colon stays in the tested word.
    const std::string word = setter && !assignment.empty() && assignment.back() == ':'
                                 ? assignment.substr(0, assignment.size() - 1)
                                 : assignment;
    const char* what = setter ? "the name of a method that takes the object (such as \"addSubview\")"
                       : kind == Scheme::property ? "the name of a property of the owner"
                                                  : "a key of the owner";
    auto problem = identifierProblem(word);
    if (!problem) return std::nullopt;
    if (assignment.empty()) return "\"Assign To\" is empty; it must be " + std::string(what) + ".";
    // The message quotes the text as the user wrote it, closing colon included, although the
    // shortened word was the one tested.
    return "'" + assignment + "' is not " + what + ": " + *problem +
           (setter ? std::string(" (one \":\" may end it).") : std::string("."));
}

std::string objectAssignmentStatement(const ElementPtr& member, const ElementPtr& owner, const ElementPtr& other,
                                      const std::string& name, const std::string& assignment,
                                      const ElementPtr& target)
{
    // Receiver and class must describe the same object: the other element with its superclass for
    // the target, or self with the owner. A mismatch would make the content view test look at the
    // wrong class.
    const std::string receiver = other ? textOf(other, "name") : std::string("self");
    const ElementPtr receiverClass = other ? memberEsSupperClass(other, target) : owner;
    return assignmentStatement(schemeOf(textOf(member, "setterScheme")),
                               objectAssignmentReceiver(receiver, receiverClass, assignment, target), assignment,
                               name);
}

namespace {

void writeObjectMember(DocumentWriter& writer, const ElementPtr& member, const ElementPtr& owner,
                       const ElementPtr& other, const ElementPtr& target)
{
    // Without a superclass for this target there is no class to create an instance of, so the
    // member is passed over without an error.
    ElementPtr memberClass = memberEsSupperClass(member, target);
    if (!memberClass) return;
    const std::string name = textOf(member, "name");
    const std::string assignment = textOf(member, "assignment");
    const std::string initializer = textOf(member, "initializer");
    const std::string classTypeName = textOf(memberClass, "name");
    // The class generated for this object is preferred, so that its own set-up methods exist on
    // the instance; the plain superclass name is the fallback.
    const std::string className = temporaryText(member, "objCname", classTypeName);

    // Tested before the first write, so a refused object leaves no trace in the method: it is
    // neither created nor set up.
    if (auto problem = objectAssignmentProblem(textOf(member, "setterScheme"), assignment)) {
        postBuildError(target, "The object '" + name + "' cannot be assigned: " + *problem, member);
        return;
    }
    // An initializer written in the model wins. Otherwise an object directly of class NSView or
    // UIView gets a frame at 0,0 that is 60 wide and 22 high, and everything else, subclasses of
    // those two included, is created with new. The comparison uses the superclass's name, because
    // the generated class has a name of its own.
    std::string creation;
    if (!initializer.empty())
        creation = translateValueText(member, className + ".alloc." + initializer, owner, owner, target);
    else if (sameText(classTypeName, "NSView"))
        creation = "[[" + className + " alloc ] initWithFrame: NSMakeRect(0,0,60,22)]";
    else if (sameText(classTypeName, "UIView"))
        creation = "[[" + className + " alloc ] initWithFrame: CGRectMake(0,0,60,22)]";
    else
        creation = "[" + className + " new]";
    writer.write(name + "=" + creation + ";" + LF);
    // The container is self even when the object is assigned to another receiver. It is set before
    // the two set-up methods run, so statements in them can already reach it.
    writer.write("[" + name + " setContainerObject: self];" + LF);
    // Property values are assigned before the object's own members are built, and both are done
    // before the object is handed to its receiver below. As automatic_setupObjects does the same
    // for the objects it owns, nested objects are set up from the outside in. The checks let
    // classes without these methods pass.
    writer.write("if ([" + name + " respondsToSelector: @selector(automatic_assignIvarValues)]) {" + LF + "[" + name +
                 " performSelector:@selector(automatic_assignIvarValues)];" + LF + "};" + LF + "if ([" + name +
                 " respondsToSelector: @selector(automatic_setupObjects)]) {" + LF + "[" + name +
                 " performSelector:@selector(automatic_setupObjects)];" + "};" + LF);
    writer.write(objectAssignmentStatement(member, owner, other, name, assignment, target));
}

}  // namespace

// ------------------------------------------------------------------ declarations

void writeDeclarationForAssignIvarValuesHeader(DocumentWriter& writer, const ElementPtr& cls,
                                               const ElementPtr& /*target*/)
{
    writer.addSourceLine(writer.lineCount, cls);
    // A generated subclass sends this message to super directly, and the compiler knows the method
    // there through this declaration.
    writer.write(std::string("- (id) automatic_assignIvarValues;") + LF);
}

void writeDeclarationForSetupObjectsHeader(DocumentWriter& writer, const ElementPtr& /*cls*/,
                                           const ElementPtr& /*target*/)
{
    // Needed for the same direct call to super as the declaration of automatic_assignIvarValues.
    writer.write(std::string("- (id) automatic_setupObjects;") + LF);
}

// ------------------------------------------------------------------ automatic_assignIvarValues

void writeDeclarationForForAssignIvarValuesImplementation(DocumentWriter& writer, const ElementPtr& cls,
                                                          const ElementPtr& object, const ElementPtr& target,
                                                          const ObjectiveCBuilder* builder)
{
    // The class name is part of the flag's name, so each class in a chain has its own. With one
    // shared name the subclass's flag would stop the superclass's set-up.
    const std::string n = objCNameOf(cls);
    std::string frame;
    frame += std::string("-(id) automatic_assignIvarValues {") + LF;
    frame += "if (automatic_assignIvarValues_loaded_for" + n + ")" + "{return self;};" + LF;
    // The flag must be set before the call to super. Where that call is a perform, it arrives at
    // this same method again, and only the set flag ends it; set later, the method would call
    // itself without end.
    frame += "automatic_assignIvarValues_loaded_for" + n + "=YES;" + LF;
    frame += std::string("if (self!=nil) {") + LF;
    frame += std::string("if ([super respondsToSelector: @selector(automatic_assignIvarValues)]) {") + LF;
    frame += superSetupCall(cls, builder, "automatic_assignIvarValues") + LF;
    frame += std::string("};") + LF;
    frame += std::string("};") + LF;
    // The superclass part is written first, so a value the class gives to an inherited property
    // replaces the one assigned by the superclass.
    writer.write(frame);

    const std::int32_t count = cls->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = cls->childElement(i);
        // The target's verdict is the dearest test: it is asked last.
        if (!child || !hasType(child, "property") || !flagOf(child, "applyValue")) continue;
        if (!acceptedByTarget(child, target, false)) continue;
        ElementPtr valueHolder = child->elementByName("value");
        // A property without a value, or with an empty one, gets no statement and keeps what it
        // has. Its children are passed over as well, since the call that writes them comes later
        // in the same round.
        if (!valueHolder || valueHolder->value()->data().toString().empty()) continue;
        const std::string value = translateValue(child, valueHolder, cls, object, target);
        writer.write("self." + BasicLanguage::objectiveCSpelling(textOf(child, "name")) + "=" + value + ";" + LF);
        // The property is both owner and receiver here, so its children act on it and not on self:
        // a value setter title inside the property button becomes "button.title=...;". It follows
        // the assignment, because the property must hold its object by then.
        writeDeclarationForSetupObjectsImplementationMethod(writer, child, child, target, builder);
    }
    writer.write(std::string("return self;}") + LF);
}

// ------------------------------------------------------------------ automatic_setupObjects

void writeDeclarationForSetupObjectsImplementation(DocumentWriter& writer, const ElementPtr& cls,
                                                   const ElementPtr& target, const ObjectiveCBuilder* builder)
{
    const std::string n = objCNameOf(cls);
    std::string frame;
    frame += std::string("-(id) automatic_setupObjects {") + LF;
    frame += std::string("NSInvocation* preform_automatic_setupObjects_invocation;") + LF;
    frame += std::string("NSInvocation* preform_automatic_assignIvarValues_invocation;") + LF;
    frame += "if (automatic_setupObjects_loaded_for" + n + ")" + "{return self;};" + LF;
    // Set ahead of the call to super for the same reason as in automatic_assignIvarValues.
    frame += "automatic_setupObjects_loaded_for" + n + "=YES;" + LF;
    frame += std::string("if (self!=nil) {") + LF;
    frame += std::string("if ([super respondsToSelector: @selector(automatic_setupObjects)]) {") + LF;
    frame += superSetupCall(cls, builder, "automatic_setupObjects") + "};" + "};" +
             "preform_automatic_setupObjects_invocation=[NSInvocation new];" + LF;
    frame += std::string("[preform_automatic_setupObjects_invocation setSelector:@selector(automatic_setupObjects)];") + LF;
    frame += std::string("preform_automatic_assignIvarValues_invocation=[NSInvocation new];") + LF;
    frame += std::string("[preform_automatic_assignIvarValues_invocation "
                         "setSelector:@selector(automatic_assignIvarValues)];") +
             LF;
    writer.write(frame);
    // With no other element the receiver is self, so the statements act on the instance of the
    // class itself.
    writeDeclarationForSetupObjectsImplementationMethod(writer, cls, nullptr, target, builder);
    writer.write(std::string("return self;") + LF);
    writer.write(std::string("}") + LF);
}

// Serves two callers: a class, whose members act on self, and a property, whose children act on
// the property by its name. Statements follow the order of the children, so what a later child
// refers to must come earlier.
void writeDeclarationForSetupObjectsImplementationMethod(DocumentWriter& writer, const ElementPtr& owner,
                                                         const ElementPtr& other, const ElementPtr& target,
                                                         const ObjectiveCBuilder* builder)
{
    const std::string receiver = other ? textOf(other, "name") : std::string("self");
    const std::int32_t count = owner->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = owner->childElement(i);
        if (!child) continue;
        if (hasType(child, "valueSetter")) {
            // A setter cut off from its definition, or one whose value is not to be applied, stays
            // in the model but writes nothing.
            if (flagOf(child, "disconnectedFromDefinition") || !flagOf(child, "applyValue")) continue;
            writeValueSetter(writer, child, owner, other, receiver, target, builder);
        } else if (hasType(child, "action")) {
            // Below a property an action is written just when the property is a group; directly
            // below a class it is always written.
            if (other && !flagOf(other, "isGroup")) continue;
            writeAction(writer, child, receiver);
        } else if (hasType(child, "object")) {
            writeObjectMember(writer, child, owner, other, target);
        }
    }
}

// ------------------------------------------------------------------ value setter values

std::string getSetterValue(const ElementPtr& valueSetter, const ElementPtr& owner, const ElementPtr& other,
                           const ElementPtr& target, const ObjectiveCBuilder* /*builder*/)
{
    const std::string scheme = textOf(valueSetter, "setterScheme");
    const bool severalValues = sameText(scheme, "Setter Method");

    std::vector<std::pair<std::int32_t, ElementPtr>> arguments;
    const std::int32_t count = valueSetter->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = valueSetter->childElement(i);
        if (!child || !hasType(child, "argument") || flagOf(child, "disconnectedFromDefinition")) continue;
        // The position comes from the midx attribute and not from the order of the children, which
        // need not follow the order of the method's labels.
        arguments.emplace_back(attributeOf(child, "midx").toInt32(), child);
    }
    // The sort is stable, so arguments with the same midx keep the order they have as children and
    // the generated text does not change from one run to the next.
    std::stable_sort(arguments.begin(), arguments.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::string result;
    for (std::size_t position = 0; position < arguments.size(); ++position) {
        const ElementPtr& argument = arguments[position].second;
        if (position > 0) {
            // The first argument's name is not written, since the setter's own name stands before
            // its colon. Values 1 and 2, the second named to, give "1 to:2".
            if (severalValues)
                result += " " + textOf(argument, "name") + ":";
            else
                postBuildError(target, "Value Setters which use the scheme '" + scheme + "' can only have one value",
                               valueSetter);
        }
        result += translateValue(valueSetter, argument, owner, other, target);
    }
    return result;
}

}  // namespace VornCodeCore
