// Messages sent to an object whose class the translator does not know (an id, or a
// reference of a framework class) that classes of the project define.

#include "language/function_symbol.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <vector>

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/block_nodes.h"
#include "language/folded_text.h"
#include "language/function_symbol_parts.h"
#include "language/paramater_member.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace VornCodeCore {

using symbol_parts::isKindOf;
using symbol_parts::soleUnit;

namespace {

// A declared type as the compiler sees it, in one letter case: "Integer" and "int" are
// one type, as are "String" and "NSString".
std::string typeKey(const std::string& typeName)
{
    const std::size_t start = typeName.find_first_not_of(" \t");
    const std::size_t end = typeName.find_last_not_of(" \t");
    std::string key = BasicLanguage::convertIntrinsicDataTypeToObjectiveC(
        start == std::string::npos ? std::string_view() : std::string_view(typeName).substr(start, end - start + 1));
    for (char& c : key) c = vorn::foldAscii(c);
    return key;
}

// What a member of the project is declared to take and answer, as the user wrote it
// ("area As Integer", "scale(by As Double) As Double"), and the same as the compiler
// sees it: two members whose types match are sent alike whichever receives the message.
struct Declaration {
    std::string written;
    std::string types;
};

Declaration memberDeclaration(LookupMemo& memo, const ElementPtr& member)
{
    using Kind = LookupMemo::MemberFacts::Kind;
    const LookupMemo::MemberFacts& facts = memo.facts(member);
    Declaration declaration;
    if (facts.kindCode != Kind::method && facts.kindCode != Kind::classMethod) {
        std::string typeName = facts.typeName;
        if (facts.kindCode == Kind::object && inDocument(member))
            if (ElementPtr cls = member->firstSuperForTarget(nullptr)) typeName = cls->name();
        declaration.written = member->name() + " As " + typeName;
        declaration.types = typeKey(typeName);
        return declaration;
    }
    // An override that leaves its head empty takes the head of the method it overrides.
    const std::string result = declaredHeadChild(member, "returnType").data().toString();
    const std::string parameters = declaredHeadChild(member, "paramaters").data().toString();
    declaration.written = member->name() + "(" + parameters + ")";
    if (result.find_first_not_of(" \t") != std::string::npos) declaration.written += " As " + result;
    declaration.types = typeKey(result);
    const VornAppCore::VornArrayPtr declared = BasicLanguage::getParamatersFromString(parameters);
    for (const Variant& item : *declared) {
        auto parameter = item.as<BasicLanguage::ParamaterMember>();
        if (!parameter) continue;
        // A parameter passed by reference takes a pointer to its value.
        declaration.types += (sameWord(parameter->AsType, "AsRef") ? ",&" : ",") + typeKey(parameter->DataType);
    }
    return declaration;
}

// The types of memberDeclaration, made once a member for each memo: every message of a
// selector the classes share compares the declarations of all of them.
const std::string& declaredTypes(LookupMemo& memo, const ElementPtr& member)
{
    return memo.text('T', member, nullptr, nullptr, [&] { return memberDeclaration(memo, member).types; });
}

// The receiver of link as written: its chain up to the link before it.
std::string receiverText(const FunctionSymbol& link)
{
    std::vector<FunctionSymbolPtr> chain;
    for (FunctionSymbolPtr before = link.lastCall.lock(); before && chain.size() < 64; before = before->lastCall.lock())
        chain.push_back(before);
    std::string text;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        FunctionSymbol& unit = **at;
        if (!text.empty()) text += '.';
        text += unit.symbol;
        if (!unit.hasParamaters()) continue;
        // A literal or a name is written as it is, anything longer as an ellipsis.
        text += '(';
        for (std::int32_t i = 0; i < unit.paramaters().count(); ++i) {
            if (i > 0) text += ", ";
            const FunctionSymbol* argument = soleUnit(CompileAble::nodeOf(unit.paramaters().item(i)));
            if (!argument || argument->nextCall || argument->hasParamaters())
                text += "...";
            else if (argument->type == stringLiteral)
                text += '"' + argument->symbol + '"';
            else
                text += argument->symbol;
        }
        text += ')';
    }
    return text;
}

// What the user can write so that a message reaches objects of one class: declare the
// receiver as that class, or keep it in a local of that class.
std::string oneClassRemedy(const std::string& receiver, const std::string& className)
{
    const bool named = receiver.find_first_of(".(") == std::string::npos;
    return named ? "declare '" + receiver + "' as one class (Dim " + receiver + " As " + className + ")"
                 : "keep '" + receiver + "' in a variable of one class (Dim item As " + className + " = " + receiver +
                       ")";
}

// The object a message reaches answers with the types its own class declares: where two
// classes of the project declare the message with other types, no one cast fits every
// object the receiver may hold, so the line is refused.
void refuseDifferingDeclarations(FunctionSymbol& link, const ElementPtr& oneClass, const Declaration& one,
                                 const ElementPtr& otherClass, const Declaration& other, const Block& frame)
{
    const std::string receiver = receiverText(link);
    const std::string className = oneClass->name();
    link.mainDocument->postError("semantic check", "error", postedLine(link.lineNumber),
                                 "Semantic Error: '" + link.symbol + "' is declared '" + className + "." + one.written +
                                     "' and '" + otherClass->name() + "." + other.written + "', and '" + receiver +
                                     "' may hold an object of either class: " + oneClassRemedy(receiver, className) +
                                     ", or declare '" + link.symbol + "' with the same types in both",
                                 frame.mainMethod);
}

// Where a class of the frameworks declares the message too, the compiler would send it
// with whichever declaration it picks; an object of no known class may be of either, so
// neither the project's types nor the frameworks' are sure to fit, and the line is
// refused.
void refuseFrameworkAlike(FunctionSymbol& link, const ElementPtr& projectClass, const Declaration& declared,
                          const std::string& frameworkClass, const Block& frame)
{
    const std::string receiver = receiverText(link);
    const std::string className = projectClass->name();
    link.mainDocument->postError("semantic check", "error", postedLine(link.lineNumber),
                                 "Semantic Error: '" + link.symbol + "' is declared '" + className + "." +
                                     declared.written + "' and by the frameworks' '" + frameworkClass + "', and '" +
                                     receiver + "' may hold an object of either class: " +
                                     oneClassRemedy(receiver, className),
                                 frame.mainMethod);
}

}  // namespace

bool FunctionSymbol::sendAsProjectMethod(const ElementPtr& base, CompileAble* top, LookupMemo& memo,
                                         const Block& frame, FrameworksAlike alike)
{
    if (!mainDocument || isKeyWord || curlyList != CurlyList::none || symbol.empty()) return false;
    // What every object takes is sent as it stands.
    if (BasicLanguage::rootObjectAnswers(symbol)) return false;
    using Kind = LookupMemo::MemberFacts::Kind;
    // The first class whose member takes the arguments given, and the first other one
    // whose member declares other types; else the first class defining the name at all.
    // Every message of the selector with the same labels to a receiver of the same class
    // finds the same: the classes are scanned once for them.
    std::string key = symbol;
    key += '\x1f';
    key += std::to_string(reinterpret_cast<std::uintptr_t>(base.get()));
    const std::int32_t given = paramaters_ ? paramaters_->count() : 0;
    key += '\x1f' + std::to_string(given);
    for (std::int32_t i = 1; i < given; ++i) key += '\x1f' + label(i);
    bool scanned = false;
    LookupMemo::ProjectSend& found = memo.projectSend(key, scanned);
    ElementPtr chosenClass, chosen, otherClass, other, firstClass, first;
    if (scanned) {
        chosenClass = found.chosenClass;
        chosen = found.chosen;
        otherClass = found.otherClass;
        other = found.other;
        firstClass = found.firstClass;
        first = found.first;
    }
    const std::string* chosenTypes = nullptr;
    static const std::vector<ElementPtr> none;
    for (const ElementPtr& candidate : scanned ? none : memo.projectClassesNaming(mainDocument, symbol)) {
        if (base && !isKindOf(candidate, base)) continue;
        ElementPtr member = memo.member(candidate, symbol, "method,property definition,object");
        if (!member || member->mainDocument() != mainDocument) continue;
        const Kind kind = memo.facts(member).kindCode;
        const bool fits = kind == Kind::method ? argumentsFit(memo.signature(member)) : !hasParamaters();
        if (fits && !chosen) {
            chosenClass = candidate;
            chosen = std::move(member);
        } else if (fits && member != chosen) {
            // A subclass that inherits the member, or declares it alike, receives the
            // message as the chosen class does.
            if (!chosenTypes) chosenTypes = &declaredTypes(memo, chosen);
            if (declaredTypes(memo, member) == *chosenTypes) continue;
            otherClass = candidate;
            other = std::move(member);
            break;
        } else if (!fits && !first) {
            firstClass = candidate;
            first = std::move(member);
        }
    }
    if (!scanned) found = {chosenClass, chosen, otherClass, other, firstClass, first};
    if (!chosen && !first) return false;
    // An object of no known class may be of a framework class that declares the message.
    const std::string frameworkClass =
        alike != FrameworksAlike::castToProject ? memo.frameworkClassDefining(symbol) : std::string();
    if (!frameworkClass.empty() && alike == FrameworksAlike::leaveToFramework) return false;
    if (!chosen) {
        // Only a framework's method may take the arguments given.
        if (!frameworkClass.empty()) return false;
        chosenClass = std::move(firstClass);
        chosen = std::move(first);
        checkArguments(chosen, chosenClass, memo, frame);
    } else if (other) {
        refuseDifferingDeclarations(*this, chosenClass, memberDeclaration(memo, chosen), otherClass,
                                    memberDeclaration(memo, other), frame);
    } else if (!frameworkClass.empty()) {
        refuseFrameworkAlike(*this, chosenClass, memberDeclaration(memo, chosen), frameworkClass, frame);
    }
    sentAs = chosenClass;
    applyMeaningIn(chosen, true, top, memo);
    return true;
}

}  // namespace VornCodeCore
