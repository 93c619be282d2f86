#include "language/block_nodes.h"

#include <charconv>
#include <optional>

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/folded_text.h"
#include "language/function_symbol.h"
#include "model/document.h"
#include "model/element.h"

namespace VornCodeCore {

namespace {

// BASIC text, as the code editor stores it, ends its lines with carriage returns.
constexpr char CR = '\r';

void visitLines(VornArray& lines, ChildVisitor& visitor)
{
    for (const Variant& item : lines)
        if (CompileAble* node = CompileAble::nodeOf(item)) visitor.visit(*node);
}

// The value of a step written as a number with its signs ("-3", "- -1", "0.5"); none for
// any other step.
std::optional<double> literalNumber(const std::string& text)
{
    bool negative = false;
    std::size_t start = 0;
    for (; start < text.size() && (text[start] == '-' || text[start] == '+' || text[start] == ' '); ++start)
        if (text[start] == '-') negative = !negative;
    if (start == text.size() || text[start] < '0' || text[start] > '9') return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data() + start, end, value);
    if (failure != std::errc() || stop != end) return std::nullopt;
    return negative ? -value : value;
}

// Each line's BASIC text followed by a carriage return.
std::string basicLines(VornArray& lines)
{
    std::string text;
    for (const Variant& item : lines) {
        if (CompileAble* node = CompileAble::nodeOf(item)) text += node->getBasic();
        text += CR;
    }
    return text;
}

// "{", LF, each line's text with ";" and LF, "}"; every line takes owner as parent.
void appendBraced(CompileAble& owner, VornArray& lines, std::string& out)
{
    out += '{';
    out += LF;
    for (const Variant& item : lines) {
        if (CompileAble* node = CompileAble::nodeOf(item)) {
            node->setParentCompileable(&owner);
            node->appendObjC(out);
        }
        out += ';';
        out += LF;
    }
    out += '}';
}

// "(condition)" when there is a condition, then the braced lines; the condition
// and every line take owner as parent.
void appendConditionAndBody(CompileAble& owner, const BooleanLogicExpressionPtr& condition, VornArray& lines,
                            std::string& out)
{
    if (condition) {
        condition->setParentCompileable(&owner);
        out += '(';
        condition->appendObjC(out);
        out += ')';
    }
    appendBraced(owner, lines, out);
}

// Whether a line is a Return: a statement of the keyword alone.
bool isReturn(const CompileAble& line)
{
    const auto* statement = dynamic_cast<const Statement*>(&line);
    const auto* value = statement && statement->sign.empty()
                            ? dynamic_cast<const MathmaticalStatement*>(statement->sideLeft.get())
                            : nullptr;
    const auto* unit = value && value->terms.count() == 1
                           ? dynamic_cast<const FunctionSymbol*>(CompileAble::nodeOf(value->terms.at(0)))
                           : nullptr;
    return unit && unit->isKeyWord && sameWord(unit->symbol, "return");
}

// Whether a condition is the word True alone: the loop it heads ends only by a Return,
// since the language has no other way out of it.
bool alwaysTrue(const BooleanLogicExpressionPtr& condition)
{
    if (!condition || condition->terms.count() != 1) return false;
    const auto* value = dynamic_cast<const BooleanValueExpression*>(CompileAble::nodeOf(condition->terms.at(0)));
    const auto* side = value && value->sign.empty() ? dynamic_cast<const MathmaticalStatement*>(value->sideLeft.get())
                                                    : nullptr;
    const auto* unit = side && side->terms.count() == 1
                           ? dynamic_cast<const FunctionSymbol*>(CompileAble::nodeOf(side->terms.at(0)))
                           : nullptr;
    return unit && unit->type == booleanLiteral && !unit->nextCall && sameWord(unit->symbol, "true");
}

// Whether a line never lets the lines after it run: a Return, an If whose every branch,
// Else included, ends so, or a loop whose condition is True.
bool endsEveryPath(CompileAble& line)
{
    if (isReturn(line)) return true;
    if (auto* loop = dynamic_cast<BlockWhile*>(&line)) return alwaysTrue(loop->argument);
    if (auto* loop = dynamic_cast<BlockFor*>(&line))
        return sameWord(loop->incrimentType, "while") && alwaysTrue(loop->toDownTo);
    auto* branches = dynamic_cast<BlockIf*>(&line);
    if (!branches) return false;
    bool otherwise = false;
    for (const Variant& item : branches->lines) {
        auto* branch = dynamic_cast<BlockIfNode*>(CompileAble::nodeOf(item));
        if (!branch || reachesEnd(branch->lines)) return false;
        otherwise = otherwise || sameWord(branch->symbol, "else");
    }
    return otherwise;
}

}  // namespace

bool reachesEnd(VornArray& lines)
{
    for (const Variant& item : lines)
        if (CompileAble* node = CompileAble::nodeOf(item); node && !node->notIncludeable && endsEveryPath(*node))
            return false;
    return true;
}

// ---- Method

Method::~Method()
{
    releaseMeanings();
}

LookupMemo& Method::lookups()
{
    if (LookupMemo* shared = LookupMemo::shared()) return *shared;
    if (!lookups_) lookups_ = std::make_unique<LookupMemo>();
    return *lookups_;
}

// The declared parameters are visited too: their types must be resolved before the
// body's names that stand for them are.
void Method::forEachChild(ChildVisitor& visitor)
{
    visitLines(paramaters, visitor);
    visitLines(lines, visitor);
}

void Method::Event_appendObjC(std::string& out)
{
    // Links and resolves one parameter or line at a time, as linkParents and
    // applySemantics would: resolution reads only the parent links of the node's own
    // line and the root's declaration lists, so a line is resolved in the same walk
    // that links it.
    prepareChildren();
    for (const Variant& item : lines) {
        CompileAble* node = nodeOf(item);
        if (node && node->notIncludeable) continue;
        if (node) node->appendObjC(out);
        out += ';';
        out += LF;
    }
    out += endReturn();
}

const std::string& Method::endReturn()
{
    if (endChecked_) return endReturn_;
    endChecked_ = true;
    // Only a method body (a value has no method of its own) whose method answers a value.
    if (!mainDocument || !mainMethod || !mainClass) return endReturn_;
    LookupMemo& memo = lookups();
    using Kind = LookupMemo::MemberFacts::Kind;
    const Kind kind = memo.facts(mainMethod).kindCode;
    if (kind != Kind::method && kind != Kind::classMethod && kind != Kind::event) return endReturn_;
    const LookupMemo::MemberFacts* facts = &memo.headFacts(mainMethod);
    const std::string& typeName = facts->typeName;
    if (!facts->typed || facts->namedBySelector || typeName.empty() || sameWord(typeName, "void") ||
        !reachesEnd(lines))
        return endReturn_;
    std::string zero;
    std::string told;
    if (BasicLanguage::variableIsRef(typeName, mainClass, nullptr) || sameWord(typeName, "id") ||
        sameWord(typeName, "Class")) {
        zero = "nil";
        told = "nil";
    } else if (sameWord(typeName, "boolean") || sameWord(typeName, "BOOL")) {
        zero = "NO";
        told = "False";
    } else if (BasicLanguage::isNumberType(typeName)) {
        zero = "0";
        told = "0";
    } else {
        zero = "(" + BasicLanguage::convertDataTypeToObjectiveC(typeName, mainClass, nullptr) + "){0}";
        told = "a " + typeName + " of zeros";
    }
    endReturn_ = "return " + zero + ";" + LF;
    const std::string name = mainMethod->name();
    mainDocument->postError("semantic check", "warning", postedLine(lastLine),
                            "'" + name + "' can reach its end without a Return, and then answers " + told +
                                ": end it with 'Return' and the value it should answer",
                            mainMethod);
    return endReturn_;
}

std::string Method::Event_getBasic() { return basicLines(lines); }

// ---- BlockIf

void BlockIf::forEachChild(ChildVisitor& visitor) { visitLines(lines, visitor); }

void BlockIf::Event_appendObjC(std::string& out)
{
    for (const Variant& item : lines)
        if (CompileAble* node = nodeOf(item)) node->appendObjC(out);
}

std::string BlockIf::Event_getBasic()
{
    std::string text;
    for (const Variant& item : lines)
        if (CompileAble* node = nodeOf(item)) text += node->getBasic();
    return text + "End If";
}

// ---- BlockIfNode

void BlockIfNode::forEachChild(ChildVisitor& visitor)
{
    if (argument) visitor.visit(*argument);
    visitLines(lines, visitor);
}

void BlockIfNode::Event_appendObjC(std::string& out)
{
    if (sameWord(symbol, "if"))
        out += "if";
    else if (sameWord(symbol, "elseif"))
        out += "else if";
    else if (sameWord(symbol, "else"))
        out += "else";
    appendConditionAndBody(*this, argument, lines, out);
}

std::string BlockIfNode::Event_getBasic()
{
    std::string text = symbol;
    if (argument) text += argument->getBasic() + " then";
    text += CR;
    return text + basicLines(lines);
}

// ---- BlockWhile

void BlockWhile::forEachChild(ChildVisitor& visitor)
{
    if (argument) visitor.visit(*argument);
    if (endArgument) visitor.visit(*endArgument);
    visitLines(lines, visitor);
}

void BlockWhile::Event_appendObjC(std::string& out)
{
    out += "while";
    appendConditionAndBody(*this, argument, lines, out);
}

std::string BlockWhile::Event_getBasic()
{
    std::string text = symbol;
    if (argument) text += " " + argument->getBasic();
    text += CR;
    return text + basicLines(lines) + "Wend";
}

// ---- BlockFor

void BlockFor::forEachChild(ChildVisitor& visitor)
{
    if (counter) visitor.visit(*counter);
    if (toDownTo) visitor.visit(*toDownTo);
    if (incrimenter) visitor.visit(*incrimenter);
    visitLines(lines, visitor);
}

void BlockFor::reportUncompilable() { report("Pre Compile", "Pre Compile Error: Could Not Compile A Loop"); }

void BlockFor::report(const char* category, const std::string& message)
{
    auto* top = root();
    auto* method = top && top->isBlock() ? static_cast<Block*>(top) : nullptr;
    if (method && method->mainDocument)
        method->mainDocument->postError(category, "error", postedLine(lineNumber), message, method->mainMethod);
}

// For c While t With u: "for (c;t;u){" with the counter and increment clauses
// parsed as assignments.
std::string BlockFor::conditionalHead()
{
    if (!counter || !toDownTo || !incrimenter) {
        reportUncompilable();
        return {};
    }
    return "for (" + counter->getObjC() + ";" + toDownTo->getObjC() + ";" + incrimenter->getObjC() + ")";
}

// For c = a To l [Step s]: "for (c=a;c<=l;c++){", or with a step "c+=s". DownTo
// counts down: "c>=l" and "c--" or "c-=s". A step of the other sign turns the test
// round: for a step written as a number it is chosen here, for any other step the loop
// asks the step's sign on every pass. The limit and the step are evaluated on every
// pass, as C evaluates them. A "Step" without a value cannot be written, and a step of
// 0 would never end.
std::string BlockFor::countingHead()
{
    const BooleanValueExpression* assignment = nullptr;
    if (counter && counter->terms.count() == 1)
        assignment = dynamic_cast<const BooleanValueExpression*>(nodeOf(counter->terms.item(0)));
    std::string variable = assignment && assignment->sign == "=" && assignment->sideLeft
                               ? assignment->sideLeft->getObjC()
                               : std::string();
    std::string limit = toDownTo ? toDownTo->getObjC() : std::string();
    std::string step = incrimenter ? incrimenter->getObjC() : std::string();
    if (variable.empty() || limit.empty() || (incrimenter && step.empty())) {
        reportUncompilable();
        return {};
    }
    const bool down = sameWord(incrimentType, "downto");
    const std::optional<double> literalStep = step.empty() ? std::nullopt : literalNumber(step);
    if (literalStep && *literalStep == 0) {
        report("syntax", "Syntax Error: A 'Step' of 0 never moves the counter: give the loop a step other than 0");
        return {};
    }
    // A limit that a message answers is compared in the counter's own type: a count of
    // a list is unsigned, and "count - 1" of an empty list must stay below a counter
    // starting at 0.
    if (limit.find('[') != std::string::npos)
        limit = "(__typeof__(" + variable + "))(" + limit + ")";
    const std::string upward = variable + "<=" + limit;
    const std::string downward = variable + ">=" + limit;
    std::string test;
    std::string advance;
    if (step.empty()) {
        test = down ? downward : upward;
        advance = variable + (down ? "--" : "++");
    } else {
        advance = variable + (down ? "-=" : "+=") + step;
        if (literalStep)
            test = (*literalStep < 0) != down ? downward : upward;
        else
            test = "((" + step + ")<0?" + (down ? upward : downward) + ":" + (down ? downward : upward) + ")";
    }
    return "for (" + counter->getObjC() + ";" + test + ";" + advance + ")";
}

void BlockFor::Event_appendObjC(std::string& out)
{
    std::string head;
    if (sameWord(incrimentType, "while"))
        head = conditionalHead();
    else if (sameWord(incrimentType, "to") || sameWord(incrimentType, "downto"))
        head = countingHead();
    if (head.empty()) return;
    out += head;
    appendBraced(*this, lines, out);
}

std::string BlockFor::Event_getBasic()
{
    std::string text = symbol;
    if (counter) text += " " + counter->getBasic();
    if (!incrimentType.empty()) text += " " + incrimentType;
    if (toDownTo) text += " " + toDownTo->getBasic();
    if (incrimenter)
        text += (sameWord(incrimentType, "while") ? " with " : " step ") + incrimenter->getBasic();
    text += CR;
    return text + basicLines(lines) + "Next";
}

}  // namespace VornCodeCore
