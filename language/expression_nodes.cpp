#include "language/expression_nodes.h"

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/folded_text.h"
#include "language/block_nodes.h"
#include "language/function_symbol.h"
#include "language/function_symbol_parts.h"
#include "language/lookup_memo.h"
#include "language/paramater_member.h"
#include "language/written_basic.h"
#include "model/document.h"
#include "model/element.h"

namespace VornCodeCore {

using symbol_parts::answersUnsigned;
using symbol_parts::declaredTypeOf;

namespace {

void visitNodes(const TermList& terms, ChildVisitor& visitor)
{
    for (std::int32_t i = 0; i < terms.count(); ++i)
        if (CompileAble* node = CompileAble::nodeOf(terms.at(i))) visitor.visit(*node);
}

void visitSides(const CompileAblePtr& left, const CompileAblePtr& right, ChildVisitor& visitor)
{
    if (left) visitor.visit(*left);
    if (right) visitor.visit(*right);
}

std::string basicOf(const CompileAblePtr& node) { return node ? node->getBasic() : std::string(); }
void appendObjCOf(const CompileAblePtr& node, std::string& out)
{
    if (node) node->appendObjC(out);
}

// A word or operator item as written.
void appendWord(const Variant& item, std::string& out)
{
    if (item.isText())
        out += item.text();
    else
        out += item.toString();
}

// The BASIC text of a list of words, operators and nodes, as written.
std::string basicOfTerms(const TermList& terms)
{
    std::string text;
    for (std::int32_t i = 0; i < terms.count(); ++i) {
        const Variant& item = terms.at(i);
        if (CompileAble* node = CompileAble::nodeOf(item))
            text += node->getBasic();
        else
            text += item.toString();
    }
    return text;
}

// open, the first node's text, middle, the second node's text, close.
void appendBetween(std::string& out, std::string_view open, const CompileAblePtr& first, std::string_view middle,
                   const CompileAblePtr& second, std::string_view close)
{
    out += open;
    appendObjCOf(first, out);
    out += middle;
    appendObjCOf(second, out);
    out += close;
}

// What a side of a comparison is known to hold: a text written in quotes, a text of a
// declared or described type (NSString or String, or a framework method known to answer
// one), nil, a number, or something else (an object, or a value of no known type).
enum class TextSide { other, literal, string, nil, number };

// precise tells numbers and nil from other values, which matters only opposite a text.
TextSide textSide(const CompileAblePtr& side, bool precise);

// The one value a parenthesised group holds, or nullptr.
const CompileAblePtr* groupValue(FunctionSymbol& group)
{
    if (!group.hasParamaters() || group.paramaters().count() != 1) return nullptr;
    const auto* logic = exactly<BooleanLogicExpression>(CompileAble::nodeOf(group.paramaters().item(0)));
    if (!logic || logic->terms.count() != 1) return nullptr;
    const auto* value = exactly<BooleanValueExpression>(CompileAble::nodeOf(logic->terms.at(0)));
    if (!value || !value->sign.empty()) return nullptr;
    return &value->sideLeft;
}

}  // namespace

bool isNumberTypeName(std::string_view name)
{
    return BasicLanguage::isNumberType(name) || sameWord(name, "boolean") || sameWord(name, "BOOL");
}

namespace {

// What an operand unit (with the chain after it) holds. A parenthesised group holds what
// its one value does.
TextSide unitTextSide(FunctionSymbol* unit, bool precise)
{
    if (!unit) return TextSide::other;
    if (!unit->nextCall && !unit->isKeyWord) {
        switch (unit->type) {
        case stringLiteral: return TextSide::literal;
        case numberLiteral:
        case booleanLiteral: return TextSide::number;
        case parenthesized: {
            const CompileAblePtr* value = groupValue(*unit);
            return value ? textSide(*value, precise) : TextSide::other;
        }
        case plainName:
            if (sameWord(unit->symbol, "nil") || unit->symbol == "NULL") return TextSide::nil;
            break;
        default: break;
        }
    }
    switch (unit->chainFrameworkResult()) {
    case BasicLanguage::FrameworkResult::text: return TextSide::string;
    case BasicLanguage::FrameworkResult::unsignedNumber: return TextSide::number;
    default: break;
    }
    while (unit->nextCall) unit = unit->nextCall.get();
    if (unit->type == intrinsicType)
        return precise && isNumberTypeName(unit->representedReturnTypeString) ? TextSide::number : TextSide::other;
    if (unit->type != objectValue) {
        // A local or parameter of a number type.
        if (!precise) return TextSide::other;
        const Variable* variable = exactly<Variable>(unit->represented.object());
        const bool number = variable && variable->dataType && variable->dataType->type == intrinsicType &&
                            !variable->dataType->nextCall && isNumberTypeName(variable->dataType->symbol);
        return number ? TextSide::number : TextSide::other;
    }
    if (!unit->representedResolved) return TextSide::other;
    VornDocCore::Element& cls = *unit->representedResolved;
    return cls.nameIs("NSString") || cls.nameIs("NSMutableString") ? TextSide::string : TextSide::other;
}

TextSide textSide(const CompileAblePtr& side, bool precise)
{
    const auto* arithmetic = exactly<MathmaticalStatement>(side.get());
    if (!arithmetic || arithmetic->terms.count() == 0) return TextSide::other;
    // A sum is a number (one with a text in it is refused on its line).
    if (arithmetic->terms.count() > 1) return TextSide::number;
    return unitTextSide(exactly<FunctionSymbol>(CompileAble::nodeOf(arithmetic->terms.at(0))), precise);
}

bool isText(TextSide side) { return side == TextSide::literal || side == TextSide::string; }

// An unsigned result is read as signed: "list.count - 1" of an empty list is -1, not
// the largest count there is. In a sum it is an Integer (an int, as "%d" prints it);
// compared, it keeps the frameworks' width, so that a comparison with NSNotFound still
// finds it.
constexpr std::string_view integerCast = "(int)";
constexpr std::string_view signedCast = "(NSInteger)";

// A side of a comparison, an unsigned result read as signed.
void appendSide(const CompileAblePtr& side, std::string& out)
{
    if (!side) return;
    const auto* arithmetic = exactly<MathmaticalStatement>(side.get());
    if (arithmetic && arithmetic->terms.count() == 1 &&
        answersUnsigned(exactly<FunctionSymbol>(CompileAble::nodeOf(arithmetic->terms.at(0)))))
        out += signedCast;
    side->appendObjC(out);
}

bool isOrdering(std::string_view sign) { return sign == "<" || sign == ">" || sign == "<=" || sign == ">="; }

}  // namespace

void BooleanLogicExpression::forEachChild(ChildVisitor& visitor) { visitNodes(terms, visitor); }

std::string BooleanLogicExpression::Event_getBasic() { return basicOfTerms(terms); }

namespace {

// The word an item of a logic expression holds, or "" for a node.
std::string_view wordOf(const Variant& item, std::string& converted)
{
    if (CompileAble::nodeOf(item)) return {};
    return item.isText() ? std::string_view(item.text()) : std::string_view(converted = item.toString());
}

// Whether the terms from start up to the next "or" hold an "and".
bool andBeforeNextOr(const TermList& terms, std::int32_t start)
{
    std::string converted;
    for (std::int32_t i = start; i < terms.count(); ++i) {
        const std::string_view word = wordOf(terms.at(i), converted);
        if (sameWord(word, "or")) return false;
        if (sameWord(word, "and")) return true;
    }
    return false;
}

}  // namespace

void BooleanLogicExpression::Event_appendObjC(std::string& out)
{
    // And is taken before Or, as C takes && before ||. Where both are written, each run
    // joined by And stands in parentheses, so the text says the order rather than
    // leaving it to the reader (the compilers warn about the bare form).
    bool mixed = false;
    if (terms.count() > 4) {
        bool sawAnd = false, sawOr = false;
        std::string converted;
        for (std::int32_t i = 0; i < terms.count() && !(sawAnd && sawOr); ++i) {
            const std::string_view word = wordOf(terms.at(i), converted);
            sawAnd = sawAnd || sameWord(word, "and");
            sawOr = sawOr || sameWord(word, "or");
        }
        mixed = sawAnd && sawOr;
    }
    bool grouped = mixed && andBeforeNextOr(terms, 0);
    if (grouped) out += '(';
    bool afterNot = false;
    for (std::int32_t i = 0; i < terms.count(); ++i) {
        const Variant& item = terms.at(i);
        if (CompileAble* node = nodeOf(item)) {
            // "not a = b" negates the comparison, not its left side.
            auto* comparison = afterNot ? dynamic_cast<BooleanValueExpression*>(node) : nullptr;
            if (comparison && !comparison->sign.empty()) {
                out += '(';
                node->appendObjC(out);
                out += ')';
            } else {
                node->appendObjC(out);
            }
            afterNot = false;
            continue;
        }
        std::string converted;
        const std::string_view word = wordOf(item, converted);
        afterNot = sameWord(word, "not");
        if (sameWord(word, "and")) {
            out += " && ";
        } else if (sameWord(word, "or")) {
            if (grouped) out += ')';
            out += " || ";
            grouped = mixed && andBeforeNextOr(terms, i + 1);
            if (grouped) out += '(';
        } else if (afterNot) {
            out += " ! ";
        } else {
            out += word;
        }
    }
    if (grouped) out += ')';
}

void BooleanValueExpression::forEachChild(ChildVisitor& visitor) { visitSides(sideLeft, sideRight, visitor); }

std::string BooleanValueExpression::Event_getBasic() { return basicOf(sideLeft) + sign + basicOf(sideRight); }

void BooleanValueExpression::Event_appendObjC(std::string& out)
{
    if (sameWord(sign, "isa")) return appendBetween(out, "[", sideLeft, " isKindOfClass:[", sideRight, " class]]");
    // Compared as a view: a sign is one or two bytes, fewer than a call costs.
    const std::string_view op = sign;
    const bool equality = op == "==" || op == "<>";
    if (!equality && !isOrdering(op)) return appendBetween(out, "", sideLeft, sign, sideRight, "");
    // Texts are compared by what they say. A side is a text when its type says so, or a
    // framework method known to answer one; the other side is then taken for one too,
    // unless it is a number (an error the compiler names) or nil (which a text equals
    // only when it is nil itself).
    TextSide left = textSide(sideLeft, false);
    TextSide right = textSide(sideRight, false);
    // Opposite a text, a number or nil is told apart from other values.
    if (isText(left) && right == TextSide::other) right = textSide(sideRight, true);
    if (isText(right) && left == TextSide::other) left = textSide(sideLeft, true);
    const bool texts = (isText(left) || isText(right)) && left != TextSide::number && right != TextSide::number &&
                       left != TextSide::nil && right != TextSide::nil;
    if (texts && equality) {
        // Two texts are equal when they say the same; nil equals only nil. A text in
        // quotes is never nil, so it asks; otherwise each side is taken once.
        if (op == "<>") out += '!';
        if (left == TextSide::literal || right == TextSide::literal) {
            const bool literalFirst = left == TextSide::literal;
            return appendBetween(out, "[", literalFirst ? sideLeft : sideRight, " isEqualToString:",
                                 literalFirst ? sideRight : sideLeft, "]");
        }
        return appendBetween(out, "({NSString* vornLeft=", sideLeft, ";NSString* vornRight=", sideRight,
                             ";vornLeft==vornRight || [vornLeft isEqualToString:vornRight];})");
    }
    if (texts) {
        // Texts are put in order by what they say; nil comes before every text.
        appendBetween(out, "({NSString* vornLeft=", sideLeft, ";NSString* vornRight=", sideRight,
                      ";(vornLeft==vornRight ? 0 : !vornLeft ? -1 : !vornRight ? 1 : (int)[vornLeft compare:vornRight])");
        out += op;
        out += "0;})";
        return;
    }
    appendSide(sideLeft, out);
    out += op == "<>" ? std::string_view("!=") : op;
    appendSide(sideRight, out);
}

void MathmaticalStatement::forEachChild(ChildVisitor& visitor) { visitNodes(terms, visitor); }

void MathmaticalStatement::Event_prepare()
{
    prepareChildren();
    checkOperands();
}

void MathmaticalStatement::Event_applySemantics()
{
    CompileAble::Event_applySemantics();
    checkOperands();
}

void MathmaticalStatement::checkOperands()
{
    if (semanticsApplied || terms.count() == 0) return;
    semanticsApplied = true;
    // A line of its own, or the target of an assignment, gives its value nowhere: it may
    // call a method that answers nothing, and no type is declared where it goes.
    const auto* statement = exactly<Statement>(parentCompileable());
    const bool givesValue = !statement || statement->sideLeft.get() != this;
    if (givesValue) checkValuesGiven();
    if (terms.count() == 1) {
        if (givesValue) checkTextIntoNumber();
        return;
    }
    checkTextOperands();
    if (terms.count() >= 3) checkIntegerDivision();
}

// C would take "+" and "-" on a text as arithmetic on its address, and the product
// would fail at run time: an operator with a text operand is refused on its line.
void MathmaticalStatement::checkTextOperands()
{
    std::string sign;
    FunctionSymbol* text = nullptr;
    for (std::int32_t i = 0; i < terms.count() && !(text && !sign.empty()); ++i) {
        const Variant& item = terms.at(i);
        if (auto* unit = exactly<FunctionSymbol>(nodeOf(item))) {
            if (!text && isText(unitTextSide(unit, false))) text = unit;
        } else if (sign.empty() && item.isText() && item.text().size() == 1 &&
                   std::string_view("+-*/").find(item.text()[0]) != std::string_view::npos) {
            sign = item.text();
        }
    }
    if (!text || sign.empty()) return;
    CompileAble* top = root();
    auto* frame = top && top->isBlock() ? static_cast<Block*>(top) : nullptr;
    if (!frame || !frame->mainDocument) return;
    frame->mainDocument->postError(
        "semantic check", "error", postedLine(text->lineNumber),
        "Semantic Error: '" + sign + "' works on numbers, not texts: join texts with "
            "first.stringByAppendingString(second), or make one with NSString.stringWithFormat(\"Item %d\", n)",
        frame->mainMethod);
}

namespace {

// The type of the value a chain stands for: its last link's declared variable, or the
// intrinsic type of the member it names.
std::string_view chainTypeOf(const FunctionSymbol& unit)
{
    const FunctionSymbol* last = &unit;
    while (last->nextCall) last = last->nextCall.get();
    const std::string_view declared = declaredTypeOf(*last);
    if (!declared.empty()) return declared;
    return last->type == intrinsicType ? std::string_view(last->representedReturnTypeString) : std::string_view();
}

bool isIntegerOperand(FunctionSymbol* unit);

bool allOperandsInteger(const TermList& terms)
{
    bool any = false;
    for (std::int32_t i = 0; i < terms.count(); ++i) {
        CompileAble* node = CompileAble::nodeOf(terms.at(i));
        if (!node) continue;
        if (!isIntegerOperand(exactly<FunctionSymbol>(node))) return false;
        any = true;
    }
    return any;
}

// Whether an operand is an Integer: a whole number written, a local, parameter, property
// or method of an Integer type, a framework count, or a group of such.
bool isIntegerOperand(FunctionSymbol* unit)
{
    if (!unit || unit->isKeyWord) return false;
    if (!unit->nextCall) {
        if (unit->type == numberLiteral) return unit->symbol.find_first_not_of("0123456789") == std::string::npos;
        if (unit->type == parenthesized) {
            const CompileAblePtr* value = groupValue(*unit);
            const auto* arithmetic = value ? exactly<MathmaticalStatement>(value->get()) : nullptr;
            return arithmetic && allOperandsInteger(arithmetic->terms);
        }
    }
    if (answersUnsigned(unit)) return true;
    return BasicLanguage::numberKindOf(chainTypeOf(*unit)) == BasicLanguage::NumberKind::whole;
}

bool isNumberLiteral(const CompileAble* node)
{
    const auto* unit = exactly<FunctionSymbol>(node);
    return unit && unit->type == numberLiteral && !unit->nextCall;
}

// The BASIC of the items from first to last, operators between blanks.
std::string writtenRange(const TermList& terms, std::int32_t first, std::int32_t last)
{
    std::string text;
    for (std::int32_t i = first; i <= last; ++i) {
        if (CompileAble* node = CompileAble::nodeOf(terms.at(i)))
            text += writtenBasic(node);
        else
            text += " " + terms.at(i).toString() + " ";
    }
    return text;
}

// The declared result type of the method a tree is the body of ("" when it declares none).
std::string resultTypeOf(Block& frame)
{
    if (!frame.mainMethod || !frame.isMethod()) return {};
    return static_cast<Method&>(frame).lookups().headFacts(frame.mainMethod).typeName;
}

// The type of the declared parameter index of a method of the project, or "".
std::string parameterTypeOf(const ElementPtr& method, std::int32_t index, Block& frame)
{
    if (!method || !frame.mainDocument || method->mainDocument() != frame.mainDocument || !frame.isMethod()) return {};
    LookupMemo& memo = static_cast<Method&>(frame).lookups();
    using Kind = LookupMemo::MemberFacts::Kind;
    const Kind kind = memo.facts(method).kindCode;
    if (kind != Kind::method && kind != Kind::classMethod) return {};
    auto declared = BasicLanguage::getParamatersFromString(memo.declaredParamaters(method));
    auto parameter = declared->item(index).as<BasicLanguage::ParamaterMember>();
    return parameter ? parameter->DataType : std::string();
}

// Where a value goes: an assignment's target, a Dim's variable, the property it is the
// initial value of, the method's result given it by Return, or an argument of a message.
struct Destination {
    enum class Kind : std::uint8_t { none, target, variable, property, result, argument };
    Kind kind = Kind::none;
    // The target's unit, or the message given the argument.
    FunctionSymbol* unit = nullptr;
    Variable* variable = nullptr;
    std::int32_t argument = 0;
};

// Whether node is the root of its tree (its parent link is empty or itself).
bool isRoot(CompileAble* node)
{
    CompileAble* up = node ? node->parentCompileable() : nullptr;
    return node && (!up || up == node);
}

// Where value goes, read from the tree alone: most values go nowhere typed, and are
// passed over before any type is looked up. A group's value goes wherever the value
// around the group goes.
Destination destinationOf(const MathmaticalStatement& value)
{
    using Kind = Destination::Kind;
    CompileAble* parent = value.parentCompileable();
    if (auto* statement = exactly<Statement>(parent)) {
        auto* target = exactly<MathmaticalStatement>(statement->sideLeft.get());
        if (statement->sideRight.get() != &value || std::string_view(statement->sign) != "=" || !target ||
            target->terms.count() != 1)
            return {};
        auto* unit = exactly<FunctionSymbol>(CompileAble::nodeOf(target->terms.at(0)));
        return unit ? Destination{Kind::target, unit} : Destination{};
    }
    auto* comparison = exactly<BooleanValueExpression>(parent);
    if (!comparison) {
        auto* variable = exactly<Variable>(parent);
        if (!variable || variable->initialValue.get() != &value || !variable->dataType || variable->dataType->nextCall)
            return {};
        return {Kind::variable, nullptr, variable};
    }
    if (!comparison->sign.empty() || comparison->sideLeft.get() != &value) return {};
    auto* logic = exactly<BooleanLogicExpression>(comparison->parentCompileable());
    if (!logic || logic->terms.count() != 1) return {};
    // A property's initial value is translated as the one line of a root of its own.
    if (isRoot(logic->parentCompileable())) return {Kind::property};
    auto* unit = exactly<FunctionSymbol>(logic->parentCompileable());
    if (!unit || !unit->hasParamaters()) return {};
    if (unit->type == parenthesized && !unit->nextCall) {
        auto* around = exactly<MathmaticalStatement>(unit->parentCompileable());
        return around ? destinationOf(*around) : Destination{};
    }
    if (unit->isKeyWord) return sameWord(unit->symbol, "return") ? Destination{Kind::result} : Destination{};
    const std::pmr::vector<Variant>& arguments = unit->paramaters().items();
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (CompileAble::nodeOf(arguments[i]) == logic)
            return {Kind::argument, unit, nullptr, static_cast<std::int32_t>(i)};
    return {};
}

// Whether the method a tree is the body of is a property (or class property): the root
// then holds the property's initial value.
bool framesProperty(Block& frame)
{
    if (!frame.mainMethod || !frame.isMethod()) return false;
    using Kind = LookupMemo::MemberFacts::Kind;
    const Kind kind = static_cast<Method&>(frame).lookups().facts(frame.mainMethod).kindCode;
    return kind == Kind::property || kind == Kind::classProperty;
}

// The type declared where a value goes, or "" where none is.
std::string destinationType(const Destination& to, Block& frame)
{
    using Kind = Destination::Kind;
    switch (to.kind) {
    case Kind::none: return {};
    case Kind::target: return std::string(chainTypeOf(*to.unit));
    case Kind::variable: return to.variable->dataType->symbol;
    case Kind::property:
        return framesProperty(frame) ? static_cast<Method&>(frame).lookups().facts(frame.mainMethod).typeName
                                     : std::string();
    case Kind::result: return frame.mainMethod ? resultTypeOf(frame) : std::string();
    case Kind::argument: {
        FunctionSymbol& unit = *to.unit;
        const std::int32_t i = to.argument;
        std::string type = parameterTypeOf(unit.represented.as<VornDocCore::Element>(), i, frame);
        // The frameworks' descriptions give no parameter types, but their selectors name
        // a double where they take one ("numberWithDouble:", "setFloatValue:").
        if (type.empty() && !unit.lastCall.expired()) {
            const std::string part = i == 0 ? unit.symbol : unit.paramaterNames().item(i).toString();
            if (part.find("Double") != std::string::npos || part.find("Float") != std::string::npos) type = "Double";
        }
        return type;
    }
    }
    return {};
}

// Where a value goes, as a message names it.
std::string destinationName(const Destination& to, Block& frame)
{
    using Kind = Destination::Kind;
    switch (to.kind) {
    case Kind::none: return {};
    case Kind::target: return "'" + writtenBasic(to.unit) + "'";
    case Kind::variable: return "'" + to.variable->symbol + "'";
    case Kind::property: return frame.mainMethod ? "'" + frame.mainMethod->name() + "'" : std::string();
    case Kind::result: return frame.mainMethod ? "the result of '" + frame.mainMethod->name() + "'" : std::string();
    case Kind::argument: return "argument " + std::to_string(to.argument + 1) + " of '" + to.unit->symbol + "'";
    }
    return {};
}

}  // namespace

namespace {

// The first division of two Integers in a sum: the index of the Integer after the "/",
// with the first item of the product of Integers before it (from the last "+" or "-" on)
// in runStart; -1 when there is none.
std::int32_t firstIntegerDivision(const TermList& terms, std::int32_t& runStart)
{
    // Most sums divide nothing: their operands' types need no reading.
    bool divides = false;
    for (std::int32_t i = 1; i < terms.count() && !divides; i += 1) {
        const Variant& item = terms.at(i);
        divides = item.isText() && item.text() == "/";
    }
    if (!divides) return -1;
    runStart = 0;
    bool runInteger = true;
    bool dividing = false;
    for (std::int32_t i = 0; i < terms.count(); ++i) {
        const Variant& item = terms.at(i);
        CompileAble* node = CompileAble::nodeOf(item);
        if (!node) {
            const std::string_view sign = item.isText() ? std::string_view(item.text()) : std::string_view();
            if (sign == "+" || sign == "-") {
                runStart = i + 1;
                runInteger = true;
            }
            dividing = sign == "/" && runInteger && i > runStart;
            continue;
        }
        const bool integer = isIntegerOperand(exactly<FunctionSymbol>(node));
        if (dividing && integer) return i;
        dividing = false;
        runInteger = runInteger && integer;
    }
    return -1;
}

}  // namespace

namespace {

// The method of the project that the chain of unit ends in, when it declares no return
// type (nor does the definition a handler or an override stands for); nullptr for any
// other chain. The tree the unit is in is looked at only for the links that may be such
// a method. frame is the tree's root block, found on first need.
ElementPtr methodWithoutResult(FunctionSymbol* unit, CompileAble& node, Block*& frame)
{
    if (!unit || unit->isKeyWord) return nullptr;
    const FunctionSymbol* previous = nullptr;
    while (unit->nextCall) {
        previous = unit;
        unit = unit->nextCall.get();
    }
    // A message to super stands for the superclass's method, which is found (or reported
    // missing) by the superclass.
    if (previous && std::string_view(previous->symbol) == "super") return nullptr;
    // A method that answers a value has its type as the link's; most links are turned
    // away by that alone.
    if (unit->type != plainName && unit->type != callWithArguments) return nullptr;
    ElementPtr method = unit->represented.as<VornDocCore::Element>();
    if (!method) return nullptr;
    if (!frame) {
        CompileAble* top = node.root();
        if (!top || !top->isBlock()) return nullptr;
        frame = static_cast<Block*>(top);
    }
    if (!frame->isMethod() || !frame->mainDocument || method->mainDocument() != frame->mainDocument) return nullptr;
    LookupMemo& memo = static_cast<Method&>(*frame).lookups();
    using Kind = LookupMemo::MemberFacts::Kind;
    const LookupMemo::MemberFacts& facts = memo.facts(method);
    if ((facts.kindCode != Kind::method && facts.kindCode != Kind::classMethod) || !facts.typeName.empty())
        return nullptr;
    return memo.headFacts(method).typeName.empty() ? method : nullptr;
}

}  // namespace

void MathmaticalStatement::checkValuesGiven()
{
    Block* frame = nullptr;
    for (std::int32_t i = 0; i < terms.count(); ++i) {
        auto* unit = exactly<FunctionSymbol>(nodeOf(terms.at(i)));
        const ElementPtr method = methodWithoutResult(unit, *this, frame);
        if (!method) continue;
        frame->mainDocument->postError("semantic check", "error", postedLine(unit->lineNumber),
                                       "Semantic Error: '" + writtenBasic(unit) + "' gives no value: '" +
                                           method->name() +
                                           "' declares no return type. Call it on a line of its own, or give it "
                                           "a return type",
                                       frame->mainMethod);
        return;
    }
}

void MathmaticalStatement::checkTextIntoNumber()
{
    // Most values go nowhere a type is declared: that is read from the tree before
    // what the value holds is worked out.
    const Destination to = destinationOf(*this);
    if (to.kind == Destination::Kind::none) return;
    auto* unit = exactly<FunctionSymbol>(nodeOf(terms.at(0)));
    if (!isText(unitTextSide(unit, false))) return;
    // A group is a part of the value around it ("2 * (entry)"), which says what it holds.
    const auto* comparison = exactly<BooleanValueExpression>(parentCompileable());
    const auto* logic = comparison ? exactly<BooleanLogicExpression>(comparison->parentCompileable()) : nullptr;
    const auto* group = logic ? exactly<FunctionSymbol>(logic->parentCompileable()) : nullptr;
    if (group && group->type == parenthesized) return;
    CompileAble* top = root();
    auto* frame = top && top->isBlock() ? static_cast<Block*>(top) : nullptr;
    if (!frame || !frame->mainDocument) return;
    const std::string type = destinationType(to, *frame);
    if (type.empty() || !isNumberTypeName(type)) return;
    const std::string place = destinationName(to, *frame);
    const std::string text = writtenBasic(unit);
    const bool whole = BasicLanguage::numberKindOf(type) == BasicLanguage::NumberKind::whole;
    const bool truth = sameWord(type, "boolean") || sameWord(type, "BOOL");
    const std::string reading = text + (truth ? ".boolValue" : whole ? ".intValue" : ".doubleValue");
    frame->mainDocument->postError("semantic check", "error", postedLine(unit->lineNumber),
                                   "Semantic Error: " + place + " is " + withArticle(type) + ", and '" + text +
                                       "' is a text (String): write '" + reading + "' for the number the text says",
                                   frame->mainMethod);
}

void MathmaticalStatement::checkIntegerDivision()
{
    std::int32_t runStart = 0;
    const std::int32_t divisor = firstIntegerDivision(terms, runStart);
    if (divisor < 0) return;
    CompileAble* top = root();
    auto* frame = top && top->isBlock() ? static_cast<Block*>(top) : nullptr;
    if (!frame || !frame->mainDocument) return;
    const Destination to = destinationOf(*this);
    if (BasicLanguage::numberKindOf(destinationType(to, *frame)) != BasicLanguage::NumberKind::fraction) return;
    const std::string place = destinationName(to, *frame);
    const std::string dividend = writtenRange(terms, runStart, divisor - 2);
    CompileAble* divisorNode = nodeOf(terms.at(divisor));
    const std::string divisorText = writtenBasic(divisorNode);
    const std::string fix = isNumberLiteral(divisorNode) ? dividend + " / " + divisorText + ".0"
                                                         : dividend + " * 1.0 / " + divisorText;
    frame->mainDocument->postError("semantic check", "warning", postedLine(divisorNode->lineNumber),
                                   "'" + dividend + " / " + divisorText +
                                       "' divides an Integer by an Integer, which drops the fraction (7 / 2 is 3) "
                                       "before " + place + ", a Double, gets it: write '" + fix +
                                       "' to keep the fraction",
                                   frame->mainMethod);
}

std::string MathmaticalStatement::Event_getBasic() { return basicOfTerms(terms); }

void MathmaticalStatement::Event_appendObjC(std::string& out)
{
    const bool sum = terms.count() > 1;
    for (std::int32_t i = 0; i < terms.count(); ++i) {
        const Variant& item = terms.at(i);
        if (CompileAble* node = nodeOf(item)) {
            node->setParentCompileable(this);
            // In a sum an unsigned result is an Integer, as in a comparison.
            if (sum && answersUnsigned(exactly<FunctionSymbol>(node))) out += integerCast;
            node->appendObjC(out);
        } else {
            // "a - -1" run together would read "a--1", a decrement.
            if (item.isText() && (item.text() == "-" || item.text() == "+") && !out.empty() &&
                out.back() == item.text()[0])
                out += ' ';
            appendWord(item, out);
        }
    }
}

void Statement::forEachChild(ChildVisitor& visitor) { visitSides(sideLeft, sideRight, visitor); }

void Statement::Event_prepare()
{
    prepareChildren();
    if (std::string_view(sign) != "=" || !sideRight) return;
    std::string slot;
    if (ElementPtr slotClass = declaredProjectClass(sideLeft.get(), &slot))
        checkObjectGiven(*this, slotClass, "'" + slot + "'", sideRight.get());
}

std::string Statement::Event_getBasic() { return basicOf(sideLeft) + sign + basicOf(sideRight); }

void Statement::Event_appendObjC(std::string& out)
{
    appendObjCOf(sideLeft, out);
    out += sign;
    appendObjCOf(sideRight, out);
}

}  // namespace VornCodeCore
