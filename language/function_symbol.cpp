#include "language/function_symbol.h"

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/block_nodes.h"
#include "model/data_holder.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace VornCodeCore {

namespace {

// A raw line break would end an Objective-C string literal; write it as an escape.
std::string escapedLiteral(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 3);
    out += "@\"";
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    out += '"';
    return out;
}

std::string objectiveCNameOf(const ElementPtr& element)
{
    if (!element) return {};
    return element->temporaryAtts()->lookup("objCname", element->name()).toString();
}

bool hasKind(const ElementPtr& element, std::string_view kind)
{
    return element && vorn::equalsIgnoreCase(element->type(), kind);
}

// The class an object element is an instance of: its first superclass link that
// resolves, else its base link.
// TODO(model): filter by the active target once Element offers firstSuperForTarget.
ElementPtr firstSuperOf(const ElementPtr& object)
{
    if (VornDocCore::ElementArrayPtr links = object->supers()) {
        for (const Variant& link : *links) {
            if (auto association = link.as<VornDocCore::superClassAssociation>()) {
                if (ElementPtr found = association->resolve()) return found;
            } else if (auto element = link.as<VornDocCore::Element>()) {
                return element;
            }
        }
    }
    if (auto base = object->superClassBaseNode()) return base->resolve();
    return nullptr;
}

}  // namespace

VornArray& FunctionSymbol::paramaters()
{
    if (!paramaters_) paramaters_ = std::make_shared<VornArray>();
    return *paramaters_;
}

VornArray& FunctionSymbol::arrayMembers()
{
    if (!arrayMembers_) arrayMembers_ = std::make_shared<VornArray>();
    return *arrayMembers_;
}

VornArray& FunctionSymbol::paramaterNames()
{
    if (!ParamaterNames_) ParamaterNames_ = std::make_shared<VornArray>();
    return *ParamaterNames_;
}

void FunctionSymbol::forEachChild(ChildVisitor& visitor)
{
    if (newClass) visitor.visit(*newClass);
    if (eventToCall) visitor.visit(*eventToCall);
    if (nextCall) visitor.visit(*nextCall);
    if (arrayMembers_)
        for (const Variant& item : *arrayMembers_)
            if (CompileAble* node = nodeOf(item)) visitor.visit(*node);
    if (paramaters_)
        for (const Variant& item : *paramaters_)
            if (CompileAble* node = nodeOf(item)) visitor.visit(*node);
}

void FunctionSymbol::Event_linkParents()
{
    if (nextCall) nextCall->lastCall = std::static_pointer_cast<FunctionSymbol>(shared_from_this());
    CompileAble::Event_linkParents();
}

// ---- text

std::string FunctionSymbol::argumentText(std::int32_t index)
{
    CompileAble* argument = paramaters_ ? nodeOf(paramaters_->item(index)) : nullptr;
    return argument ? argument->getObjC() : std::string();
}

std::string FunctionSymbol::label(std::int32_t index)
{
    return ParamaterNames_ ? ParamaterNames_->item(index).toString() : std::string();
}

std::string FunctionSymbol::objectiveCName() const { return objectiveCNameOf(representedResolved); }

std::string FunctionSymbol::Event_getBasic()
{
    if (type == intrinsicType) return symbol;
    std::string text = symbol;
    if (type != classReference) {
        text += '(';
        const std::int32_t count = paramaters_ ? paramaters_->count() : 0;
        for (std::int32_t i = 0; i < count; ++i) {
            if (i > 0) text += ", ";
            if (CompileAble* argument = nodeOf(paramaters_->item(i))) text += argument->getBasic();
        }
        text += ')';
    }
    if (nextCall) text += "." + nextCall->getBasic();
    return text;
}

std::string FunctionSymbol::Event_getObjC()
{
    if (type == intrinsicType) return BasicLanguage::convertIntrinsicDataTypeToObjectiveC(symbol);
    if (nextCall) nextCall->lastCall = std::static_pointer_cast<FunctionSymbol>(shared_from_this());
    switch (type) {
    case atDirective:
        return symbol + "(" + directiveString + ")";
    case stringLiteral:
        return escapedLiteral(symbol);
    case booleanLiteral:
        if (vorn::equalsIgnoreCase(symbol, "true")) return "YES";
        if (vorn::equalsIgnoreCase(symbol, "false")) return "NO";
        return {};
    default:
        return buildObjC();
    }
}

std::vector<FunctionSymbolPtr> FunctionSymbol::truncate(const std::vector<FunctionSymbolPtr>& chain)
{
    std::vector<FunctionSymbolPtr> kept;
    kept.reserve(chain.size());
    for (const FunctionSymbolPtr& unit : chain) {
        const bool qualifiesNext = unit->type == classReference && unit->nextCall &&
                                   (unit->nextCall->type == classReference || unit->nextCall->type == structureValue);
        if (!qualifiesNext) kept.push_back(unit);
    }
    return kept;
}

std::string FunctionSymbol::buildObjC()
{
    CompileAble* top = root();
    CompileAble* headParent = parentCompileable();
    std::vector<FunctionSymbolPtr> chain;
    if (needsSelf) {
        auto receiver = std::make_shared<FunctionSymbol>(lineNumber);
        receiver->symbol = top->mainObject ? "containerObject" : "self";
        receiver->type = implicitReceiver;
        receiver->represented = top->mainClass;
        receiver->representedResolved = top->mainClass;
        chain.push_back(std::move(receiver));
    } else if (objectNeeded) {
        auto receiver = std::make_shared<FunctionSymbol>(lineNumber);
        receiver->symbol = "Object";
        receiver->type = classReference;
        receiver->represented = objectNeeded;
        receiver->representedResolved = objectNeeded;
        chain.push_back(std::move(receiver));
    }
    for (FunctionSymbolPtr unit = std::static_pointer_cast<FunctionSymbol>(shared_from_this()); unit;
         unit = unit->nextCall)
        chain.push_back(unit);
    chain = truncate(chain);

    std::string text;
    for (std::size_t position = 0; position < chain.size(); ++position) {
        FunctionSymbol& unit = *chain[position];
        unit.setParentCompileable(headParent);
        const std::int32_t arguments = unit.paramaters_ ? unit.paramaters_->count() : 0;
        if (position == 0) {
            if (isKeyWord && vorn::equalsIgnoreCase(symbol, "return")) {
                text += unit.symbol + " " + unit.argumentText(0);
            } else if (isKeyWord && vorn::equalsIgnoreCase(symbol, "new")) {
                if (newClass) text = "[[" + newClass->getObjC() + " automatic_assignIvarValues] automatic_setupObjects]";
            } else if (unit.type == parenthesized || unit.type == callWithArguments) {
                text += unit.symbol + "(";
                for (std::int32_t i = 0; i < arguments; ++i) {
                    if (i > 0) text += ", ";
                    text += unit.argumentText(i);
                }
                text += ")";
            } else if (unit.type == classReference && top->mainClass) {
                text += unit.objectiveCName();
                if (isNewStatement && position + 1 == chain.size()) {
                    text = "[" + text + " ";
                    if (arguments == 0) {
                        text += " new";
                    } else {
                        text = "[" + text + " alloc] ";
                        for (std::int32_t i = 0; i < arguments; ++i) {
                            std::string name = unit.label(i);
                            if (i == 0 && name.empty()) name = "constructor";
                            text += name + ":" + unit.argumentText(i) + " ";
                        }
                    }
                    text += "]";
                }
            } else {
                text += unit.symbol;
            }
            continue;
        }
        if (unit.type == structureMember || unit.useDotNotation) {
            text += "." + unit.symbol;
            continue;
        }
        text = "[" + text + " " + (unit.type == classReference ? unit.objectiveCName() : unit.symbol);
        for (std::int32_t i = 0; i < arguments; ++i)
            text += (i == 0 ? std::string() : unit.label(i)) + ":" + unit.argumentText(i) + " ";
        text += "]";
    }
    return text;
}

// ---- meaning

void FunctionSymbol::applyMeaning(const Variant& value, bool followType)
{
    represented = value;
    auto element = value.as<VornDocCore::Element>();
    if (!followType) {
        if (!element) return;
        representedResolved = element;
        if (hasKind(element, "class"))
            type = classReference;
        else if (hasKind(element, "structure"))
            type = structureValue;
        return;
    }
    if (element) {
        ElementPtr typeHolder;
        const std::string kind = element->type();
        if (vorn::equalsIgnoreCase(kind, "method") || vorn::equalsIgnoreCase(kind, "classMethod") ||
            vorn::equalsIgnoreCase(kind, "event")) {
            typeHolder = element->elementByName("returnType");
        } else if (vorn::equalsIgnoreCase(kind, "property") || vorn::equalsIgnoreCase(kind, "classProperty")) {
            typeHolder = element->elementByName("dataType");
            useDotNotation = true;
        } else if (vorn::equalsIgnoreCase(kind, "object")) {
            // The object's class as the target sees it: the first of its superclass
            // links that the model resolves.
            representedResolved = firstSuperOf(element);
            type = objectValue;
        } else if (vorn::equalsIgnoreCase(kind, "class")) {
            representedResolved = element;
            type = isDelceration || isNewStatement ? classReference : objectValue;
        }
        if (!typeHolder) return;
        if (!vorn::equalsIgnoreCase(typeHolder->name(), "returnType") &&
            !vorn::equalsIgnoreCase(typeHolder->name(), "dataType"))
            return;
        const Variant data = typeHolder->value()->data();
        if (!data.isText()) return;
        const std::string& typeName = data.text();
        if (BasicLanguage::isIntrinsicType(typeName)) {
            representedReturnTypeString = typeName;
            type = intrinsicType;
            return;
        }
        CompileAble* top = root();
        ElementPtr resolved = top && top->mainClass ? top->mainClass->resolveMemberPath(typeName, 0, "") : nullptr;
        representedResolved = resolved;
        if (hasKind(resolved, "class")) type = objectValue;
        return;
    }
    if (auto variable = value.as<Variable>()) {
        if (!variable->dataType) return;
        representedResolved = variable->dataType->absoluteRepresentedResolve().as<VornDocCore::Element>();
        type = variable->dataType->type == classReference ? objectValue : structureValue;
    }
}

Variant FunctionSymbol::absoluteRepresentedResolve() const
{
    const FunctionSymbol* unit = this;
    while (unit->nextCall) unit = unit->nextCall.get();
    return Variant(unit->representedResolved);
}

// ---- resolution

void FunctionSymbol::Event_applySemantics()
{
    if (eventToCall) eventToCall->applySemantics();
    if (newClass) newClass->applySemantics();
    if (semanticsApplied) return;
    semanticsApplied = true;

    if (lastCall.expired() && BasicLanguage::isIntrinsicType(symbol)) type = intrinsicType;
    resolveName();

    if (nextCall) {
        nextCall->isNewStatement = isNewStatement;
        nextCall->isDelceration = isDelceration;
        nextCall->applySemantics();
    }
    if (arrayMembers_)
        for (const Variant& item : *arrayMembers_)
            if (CompileAble* node = nodeOf(item)) node->applySemantics();
    if (paramaters_)
        for (const Variant& item : *paramaters_)
            if (CompileAble* node = nodeOf(item)) node->applySemantics();
}

void FunctionSymbol::resolveName()
{
    // Name lookup against the model (locals, class members, classes and structures,
    // the keywords) is the resolver's work; until it is in place a unit keeps the
    // meaning the parser gave it.
}

}  // namespace VornCodeCore
