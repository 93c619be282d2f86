#include "language/block_nodes.h"

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "model/document.h"

namespace VornCodeCore {

namespace {

constexpr char CR = '\r';

void visitLines(VornArray& lines, ChildVisitor& visitor)
{
    for (const Variant& item : lines)
        if (CompileAble* node = CompileAble::nodeOf(item)) visitor.visit(*node);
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

// "{", CR, each line's text with ";" and CR, "}"; every line takes owner as parent.
void appendBraced(CompileAble& owner, VornArray& lines, std::string& out)
{
    out += '{';
    out += CR;
    for (const Variant& item : lines) {
        if (CompileAble* node = CompileAble::nodeOf(item)) {
            node->setParentCompileable(&owner);
            node->appendObjC(out);
        }
        out += ';';
        out += CR;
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

}  // namespace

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
        out += CR;
    }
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

void BlockFor::reportUncompilable()
{
    auto* top = root();
    auto* method = top && top->isBlock() ? static_cast<Block*>(top) : nullptr;
    if (method && method->mainDocument)
        method->mainDocument->postError("Pre Compile", "error", postedLine(lineNumber),
                                        "Pre Compile Error: Could Not Compile A Loop",
                                        method->mainMethod);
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

// For c = a To l [Step s]: "for (c=a;c<=l;c++){", or with a step "c+=s" (a step
// written with a leading minus counts down, so the test becomes ">="). DownTo
// counts down: "c>=l" and "c--" or "c-=s". The limit is evaluated on every pass,
// as C evaluates it. A "Step" without a value cannot be written.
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
    std::string test;
    std::string advance;
    if (step.empty()) {
        test = down ? ">=" : "<=";
        advance = variable + (down ? "--" : "++");
    } else if (down) {
        test = ">=";
        advance = variable + "-=" + step;
    } else {
        test = step.front() == '-' ? ">=" : "<=";
        advance = variable + "+=" + step;
    }
    // A limit that a message answers is compared in the counter's own type: a count of
    // a list is unsigned, and "count - 1" of an empty list must stay below a counter
    // starting at 0.
    if (limit.find('[') != std::string::npos)
        limit = "(__typeof__(" + variable + "))(" + limit + ")";
    return "for (" + counter->getObjC() + ";" + variable + test + limit + ";" + advance + ")";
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
