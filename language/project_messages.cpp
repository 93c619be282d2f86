// Messages sent to an object whose class the translator does not know (an id, or a
// reference of a framework class) that classes of the project define.

#include "language/function_symbol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <vector>

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/block_nodes.h"
#include "language/folded_text.h"
#include "language/framework_headers.h"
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

// A type the project declares ("Integer", "String", "Title", "NSRect"), keyed as
// frameworkTypeKey does; byReference for a parameter declared AsRef.
std::string declaredTypeKey(const std::string& typeName, bool byReference)
{
    const std::size_t start = typeName.find_first_not_of(" \t");
    const std::size_t end = typeName.find_last_not_of(" \t");
    const std::string_view name =
        start == std::string::npos ? std::string_view() : std::string_view(typeName).substr(start, end - start + 1);
    const std::string c = BasicLanguage::convertIntrinsicDataTypeToObjectiveC(name);
    // A number type is written as C's; a text, an id and a class's name are objects.
    const bool intrinsic = BasicLanguage::isIntrinsicType(name) && !sameWord(name, "string") && !sameWord(name, "id");
    return frameworkTypeKey(c, (intrinsic || isValueTypeName(c) || c == "void" ? 0 : 1) + (byReference ? 1 : 0));
}

// Whether a value of one key is passed and answered as one of the other: the same
// type, or two objects (an object is passed as a pointer, whatever its class).
bool sameTypeKeys(const std::string& one, const std::string& other)
{
    if (one == other) return true;
    return !one.empty() && !other.empty() && one[0] == '@' && other[0] == '@';
}

// What a member of the project is declared to take and answer, as the user wrote it
// ("area As Integer", "scale(by As Double) As Double"), and the same as the compiler
// sees it: two members whose types match are sent alike whichever receives the message.
// keys holds the result's type key, then each parameter's.
struct Declaration {
    std::string written;
    std::string types;
    std::vector<std::string> keys;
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
        declaration.keys.push_back(declaredTypeKey(typeName, false));
        return declaration;
    }
    // An override that leaves its head empty takes the head of the method it overrides.
    const std::string result = declaredHeadChild(member, "returnType").data().toString();
    const std::string parameters = declaredHeadChild(member, "paramaters").data().toString();
    declaration.written = member->name() + "(" + parameters + ")";
    if (result.find_first_not_of(" \t") != std::string::npos) declaration.written += " As " + result;
    declaration.types = typeKey(result);
    declaration.keys.push_back(declaredTypeKey(result, false));
    const VornAppCore::VornArrayPtr declared = BasicLanguage::getParamatersFromString(parameters);
    for (const Variant& item : *declared) {
        auto parameter = item.as<BasicLanguage::ParamaterMember>();
        if (!parameter) continue;
        // A parameter passed by reference takes a pointer to its value.
        const bool byReference = sameWord(parameter->AsType, "AsRef");
        declaration.types += (byReference ? ",&" : ",") + typeKey(parameter->DataType);
        declaration.keys.push_back(declaredTypeKey(parameter->DataType, byReference));
    }
    return declaration;
}

// The types of memberDeclaration, made once a member for each memo: every message of a
// selector the classes share compares the declarations of all of them.
const std::string& declarationTypes(LookupMemo& memo, const ElementPtr& member)
{
    return memo.text('T', member, nullptr, nullptr, [&] { return memberDeclaration(memo, member).types; });
}

// Whether a framework's declaration takes and answers what the project's declares.
bool sameTypes(const Declaration& declared, const HeaderMethodDeclaration& framework, LookupMemo& memo,
               const VornDocCore::DocumentPtr& project)
{
    if (declared.keys.size() != framework.arguments.size() + 1) return false;
    if (!sameTypeKeys(declared.keys.front(), memo.headerTypeKey(framework.result, project))) return false;
    for (std::size_t i = 0; i < framework.arguments.size(); ++i)
        if (!sameTypeKeys(declared.keys[i + 1], memo.headerTypeKey(framework.arguments[i], project))) return false;
    return true;
}

// A type as a header writes it, without the blanks around its stars.
std::string tidyHeaderType(const std::string& written)
{
    std::string tidy;
    for (char c : written) {
        if (c == '*')
            while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
        if ((c == ' ' || c == '\t') && (tidy.empty() || tidy.back() == ' ')) continue;
        tidy += c == '\t' ? ' ' : c;
    }
    while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    return tidy;
}

// A framework's declaration as the BASIC would write it: "NSControl.tag As NSInteger",
// "NSArray.objectAtIndex(NSUInteger) As id".
std::string writtenFrameworkDeclaration(const std::string& name, const HeaderMethodDeclaration& framework)
{
    std::string written = framework.owner + "." + name;
    if (!framework.arguments.empty()) {
        written += '(';
        for (std::size_t i = 0; i < framework.arguments.size(); ++i)
            written += (i > 0 ? ", " : "") + tidyHeaderType(framework.arguments[i]);
        written += ')';
    }
    const std::string result = tidyHeaderType(framework.result);
    if (result != "void") written += " As " + result;
    return written;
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

// Where a class of the frameworks declares the message with other types, the compiler
// would send it with whichever declaration it picks; an object of no known class may be
// of either, so no one cast fits, and the line is refused.
void refuseFrameworkAlike(FunctionSymbol& link, const ElementPtr& projectClass, const Declaration& declared,
                          const std::string& frameworkDeclaration, const Block& frame)
{
    const std::string receiver = receiverText(link);
    const std::string className = projectClass->name();
    link.mainDocument->postError("semantic check", "error", postedLine(link.lineNumber),
                                 "Semantic Error: '" + link.symbol + "' is declared '" + className + "." +
                                     declared.written + "' and by the frameworks' '" + frameworkDeclaration +
                                     "', and '" + receiver + "' may hold an object of either class: " +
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
            if (!chosenTypes) chosenTypes = &declarationTypes(memo, chosen);
            if (declarationTypes(memo, member) == *chosenTypes) continue;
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
    if (alike == FrameworksAlike::byAnswer) {
        const FunctionSymbolPtr previous = lastCall.lock();
        alike = !previous || symbol_parts::answersAnyObject(*previous, memo) ? FrameworksAlike::compareTypes
                                                                     : FrameworksAlike::leaveToFramework;
    }
    // An object of no known class may be of a framework class that declares the message:
    // the compiler sends it with the types of that declaration.
    const std::vector<HeaderMethodDeclaration>* declarations = nullptr;
    if (alike == FrameworksAlike::compareTypes) {
        declarations = &memo.headerDeclarations(sentSelector(), false, mainDocument);
    }
    const bool frameworkDeclares =
        declarations ? !declarations->empty()
                     : alike == FrameworksAlike::leaveToFramework && !memo.frameworkClassDefining(symbol).empty();
    if (frameworkDeclares && alike == FrameworksAlike::leaveToFramework) return false;
    if (!chosen) {
        // Only a framework's method may take the arguments given.
        if (frameworkDeclares) return false;
        chosenClass = std::move(firstClass);
        chosen = std::move(first);
        checkArguments(chosen, chosenClass, memo, frame);
    } else if (other) {
        refuseDifferingDeclarations(*this, chosenClass, memberDeclaration(memo, chosen), otherClass,
                                    memberDeclaration(memo, other), frame);
    } else if (frameworkDeclares) {
        // Where every framework declaration takes and answers the types the project's
        // does, the cast to the project's class sends the message as any of them would.
        const Declaration declared = memberDeclaration(memo, chosen);
        for (const HeaderMethodDeclaration& declaration : *declarations) {
            if (sameTypes(declared, declaration, memo, mainDocument)) continue;
            refuseFrameworkAlike(*this, chosenClass, declared,
                                 writtenFrameworkDeclaration(symbol, declaration), frame);
            break;
        }
    }
    sentAs = chosenClass;
    applyMeaningIn(chosen, true, top, memo);
    return true;
}

}  // namespace VornCodeCore
