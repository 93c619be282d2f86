// How the BASIC parser reads a method's blocks: If, While and For with their bodies, Dim
// and the statements of a line.

#include "language/basic_code_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "foundation/ci_text.h"
#include "language/basic_code_parser_parts.h"
#include "language/basic_language.h"
#include "language/folded_text.h"
#include "language/lookup_memo.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

namespace VornCodeCore {

// ---- blocks

MethodPtr VornBasicCodeParser::newDefaultMethod(std::string_view kind)
{
    auto method = make<Method>(lineNumber(), nodes_.memory());
    if (sameWord(kind, "method")) {
        for (const char* name : {"self", "super"}) {
            auto variable = make<Variable>(lineNumber());
            variable->symbol = name;
            variable->notIncludeable = true;
            variable->semanticsApplied = true;
            auto type = make<FunctionSymbol>(lineNumber());
            type->mainDocument = mainDocument;
            type->type = classReference;
            type->represented = mainClass;
            type->representedResolved = mainClass;
            type->semanticsApplied = true;
            variable->dataType = std::move(type);
            method->lines.append(variable);
        }
    }
    // Its lines are the caller's: a single value, or a body read into it afterwards.
    method->declaresInBlocks = false;
    method->mainClass = mainClass;
    method->mainDocument = mainDocument;
    method->mainMethod = mainMethod;
    method->mainObject = mainObject;
    if (mainDocument) {
        static const std::string newKeywordClass = "Vorn.Object";
        method->newKeywordObject = method->lookups().newClassPath(mainDocument, newKeywordClass);
    }
    return method;
}

BlockPtr VornBasicCodeParser::retrieveBlock(std::string_view kind)
{
    NestingGuard guard(*this);
    if (sameWord(kind, "method")) {
        MethodPtr root = newDefaultMethod(mainMethod ? mainMethod->type() : std::string());
        if (!guard.ok()) return root;
        if (mainMethod) {
            // A handler or an override whose own declarations are empty has those of the
            // method it stands for, as the generator writes its head.
            VornDocCore::NamedChild declarations = declaredHeadChild(mainMethod, "paramaters");
            if (declarations) {
                VornBasicCodeParser parameters(mainMethod, "(" + declarations.data().toString() + ")", mainClass,
                                               nullptr, nullptr);
                parameters.loadParentheticalParamatersIntoBlock(*root);
            }
        }
        readBodyLines(*root, kind);
        root->declaresInBlocks = declaredInBlock_;
        // The line of the last text: the lines passed, less the line breaks among the
        // blanks after it.
        const std::string_view text = data();
        std::int32_t lastLine = lineNumber();
        for (std::size_t at = text.size(); at > 0 && lastLine > 0; --at) {
            const char c = text[at - 1];
            if (c == '\r' || c == '\n')
                --lastLine;
            else if (c != ' ' && c != '\t')
                break;
        }
        root->lastLine = lastLine;
        return root;
    }
    if (sameWord(kind, "if")) {
        auto node = make<BlockIf>(lineNumber(), nodes_.memory());
        if (guard.ok()) readIfLines(*node);
        return node;
    }
    // A block with a head line: the head is read, then the body up to its closing word.
    auto headedBlock = [&](auto node, auto readHead) -> BlockPtr {
        if (!guard.ok()) return node;
        (this->*readHead)(*node);
        readBodyLines(*node, kind);
        return node;
    };
    if (sameWord(kind, "ifnode"))
        return headedBlock(make<BlockIfNode>(lineNumber(), nodes_.memory()), &VornBasicCodeParser::readIfNodeHead);
    if (sameWord(kind, "while"))
        return headedBlock(make<BlockWhile>(lineNumber(), nodes_.memory()), &VornBasicCodeParser::readWhileHead);
    if (sameWord(kind, "for"))
        return headedBlock(make<BlockFor>(lineNumber(), nodes_.memory()), &VornBasicCodeParser::readForHead);
    skipBlanks();
    auto node = make<Block>(lineNumber(), nodes_.memory());
    if (guard.ok()) readBodyLines(*node, kind);
    return node;
}

void VornBasicCodeParser::readIfNodeHead(BlockIfNode& node)
{
    node.symbol.assign(lineWord());
    if (wordIs("if") || wordIs("elseif")) {
        readingIf_ = true;
        acceptWord();
        node.argument = retrieveBooleanLogicExpression(false);
        readingIf_ = false;
        expectCondition(*node.argument, node.symbol);
        skipBlanks();
        if (wordIs("then")) acceptWord();
    } else {
        acceptWord();
    }
    // A statement after "then" or "else" would otherwise be lost with the line.
    expectLineEnd();
    iterateToNextLine();
}

void VornBasicCodeParser::readWhileHead(BlockWhile& node)
{
    node.symbol.assign(lineWord());
    acceptWord();
    node.argument = retrieveBooleanLogicExpression(false);
    expectCondition(*node.argument, node.symbol);
    expectLineEnd();
    iterateToNextLine();
}

void VornBasicCodeParser::readForHead(BlockFor& node)
{
    readingFor_ = true;
    node.symbol.assign(lineWord());
    acceptWord();
    skipBlanks();
    refuseDeclaredCounter();
    assignmentClause_ = true;
    node.counter = retrieveBooleanLogicExpression(true);
    assignmentClause_ = false;
    skipCounterType_ = false;
    skipBlanks();
    bool reported = false;
    if (wordIs("to") || wordIs("downto")) {
        node.incrimentType.assign(lineWord());
        acceptWord();
        node.toDownTo = retrieveBooleanLogicExpression(true);
        skipBlanks();
        if (wordIs("step")) {
            acceptWord();
            node.incrimenter = retrieveBooleanLogicExpression(true);
        }
    } else if (wordIs("while")) {
        node.incrimentType = "while";
        acceptWord();
        node.toDownTo = retrieveBooleanLogicExpression(true);
        skipBlanks();
        if (wordIs("with") || wordIs("using")) {
            acceptWord();
            assignmentClause_ = true;
            node.incrimenter = retrieveBooleanLogicExpression(true);
            assignmentClause_ = false;
        } else {
            post("syntax", "Syntax Error: Expected 'with' but got " + quotedToken());
            reported = true;
        }
    } else {
        post("syntax", "Syntax Error: Expected 'to', 'downto' or 'while' but got " + quotedToken());
        reported = true;
    }
    if (!reported) expectLineEnd();
    iterateToNextLine();
    readingFor_ = false;
}

namespace { namespace VORN_UNITY_ID {

// Counts a block as open while its lines are read.
class OpenBlock {
public:
    explicit OpenBlock(int* count) : count_(count)
    {
        if (count_) ++*count_;
    }
    ~OpenBlock()
    {
        if (count_) --*count_;
    }
    OpenBlock(const OpenBlock&) = delete;
    OpenBlock& operator=(const OpenBlock&) = delete;

private:
    int* count_;
};

}  // namespace VORN_UNITY_ID
}  // namespace

void VornBasicCodeParser::readBodyLines(Block& block, std::string_view kind)
{
    const BodyKind body{sameWord(kind, "for"), sameWord(kind, "while"), sameWord(kind, "ifnode")};
    const VORN_UNITY_ID::OpenBlock open(body.isFor ? &openFors_ : body.isWhile ? &openWhiles_ : nullptr);
    while (!atEnd()) {
        backgroundTask();
        skipBlanks();
        // Only the word that ends this block itself counts.
        closedByStrayWord_ = false;
        if (wordIs("if")) {
            block.lines.append(retrieveBlock("if"));
        } else if (wordIs("elseif") || wordIs("else") || wordIs("end")) {
            // The line is read again as the closing word it stands for.
            if (respellEndLine()) continue;
            if (readBranchWord(block, body) == BodyLine::endsBlock) return;
        } else if (wordIs("next") || wordIs("wend")) {
            if (readLoopEnd(block, body) == BodyLine::endsBlock) return;
        } else if (wordIs("dim") || wordIs("static")) {
            declaredInBlock_ = declaredInBlock_ || !block.isMethod();
            block.lines.append(retrieveDim());
            iterateToNextLine();
        } else if (at("//")) {
            // A comment line is written as an empty statement, as a blank line is, so
            // that the Objective-C keeps to the lines of the BASIC and the compiler's
            // messages come back to the line they are about.
            block.lines.append(retrieveStatement());
            iterateToNextLine();
        } else if (wordIs("then")) {
            if (!readingIf_) post("syntax", "Syntax Error: Unexpected end of line near " + quotedToken());
            acceptWord();
            iterateToNextLine();
        } else if (wordIs("for")) {
            block.lines.append(retrieveBlock("for"));
        } else if (wordIs("while")) {
            block.lines.append(retrieveBlock("while"));
        } else if (wordIs("do") || wordIs("with") || startsSelectCase() || startsTryBlock()) {
            skipForeignBlock();
        } else if (!skipMissingForm(block) && !skipGoToForm()) {
            // The line is read again, its first word taken for the keyword.
            if (respellKeyword()) continue;
            block.lines.append(retrieveStatement());
            expectLineEnd();
            iterateToNextLine();
        }
    }
    // The text ended inside the block.
    closedByStrayWord_ = false;
    reportLeftOpen(block, body);
}

void VornBasicCodeParser::reportLeftOpen(const Block& block, BodyKind body)
{
    if (body.isFor) reportUnclosed(block, "For", "Next");
    if (body.isWhile) reportUnclosed(block, "While", "Wend");
}

VornBasicCodeParser::BodyLine VornBasicCodeParser::readBranchWord(const Block& block, BodyKind body)
{
    // The If around the block reads the word.
    if (body.isIfNode) return BodyLine::endsBlock;
    if (openIfs_ > 0) {
        reportLeftOpen(block, body);
        return BodyLine::endsBlock;
    }
    // The word closes nothing: its line is passed over. A branch without its If is
    // reported once; the "End If" after it then closes that branch.
    if (wordIs("end")) {
        if (!strayBranchOpen_) post("syntax", "Syntax Error: Unexpected end of line near " + quotedToken());
        strayBranchOpen_ = false;
    } else {
        if (!strayBranchOpen_)
            post("syntax", "Syntax Error: " + quotedToken() +
                               " has no 'If' to belong to: it goes between an 'If' line and its 'End If'");
        strayBranchOpen_ = true;
    }
    iterateToNextLine();
    return BodyLine::goesOn;
}

VornBasicCodeParser::BodyLine VornBasicCodeParser::readLoopEnd(const Block& block, BodyKind body)
{
    const bool next = wordIs("next");
    if (next ? body.isFor : body.isWhile) {
        if (body.isFor) warnCrossedNext(static_cast<const BlockFor&>(block));
        iterateToNextLine();
        return BodyLine::endsBlock;
    }
    // The word closes a loop around this block, which ends unclosed; an If branch
    // leaves the report to its If.
    if (next ? openFors_ > 0 : openWhiles_ > 0) {
        if (!body.isIfNode) reportLeftOpen(block, body);
        return BodyLine::endsBlock;
    }
    const char* message = body.isIfNode  ? "Syntax Error: Expected 'end if' but got "
                          : body.isWhile ? "Syntax Error: Expected 'wend' but got "
                          : body.isFor   ? "Syntax Error: Expected 'next' but got "
                                         : "Syntax Error: Unexpected end of line near ";
    post("syntax", message + quotedToken());
    iterateToNextLine();
    // A loop or a branch takes the word as its own closing word, having had its error;
    // the method's body passes over its line.
    if (!body.isFor && !body.isWhile && !body.isIfNode) return BodyLine::goesOn;
    closedByStrayWord_ = true;
    return BodyLine::endsBlock;
}

namespace { namespace VORN_UNITY_ID {

// The name a For head counts with ("i" of "For i = 1 To 9"), or "" when it is no name.
std::string counterNameOf(const BlockFor& loop)
{
    if (!loop.counter || loop.counter->terms.count() == 0) return {};
    const auto* comparison = exactly<BooleanValueExpression>(CompileAble::nodeOf(loop.counter->terms.at(0)));
    const auto* sum = comparison ? exactly<MathmaticalStatement>(comparison->sideLeft.get()) : nullptr;
    if (!sum || sum->terms.count() == 0) return {};
    const auto* unit = exactly<FunctionSymbol>(CompileAble::nodeOf(sum->terms.at(0)));
    return unit && !unit->nextCall && unit->type == plainName ? unit->symbol : std::string();
}

}  // namespace VORN_UNITY_ID
}  // namespace

void VornBasicCodeParser::warnCrossedNext(const BlockFor& loop)
{
    const std::string closer(lineWord());
    acceptWord();
    skipBlanks();
    const std::string named(currentWord());
    if (named.empty() || !std::isalpha(static_cast<unsigned char>(named[0]))) return;
    const std::string counter = VORN_UNITY_ID::counterNameOf(loop);
    if (counter.empty() || sameWord(counter, named)) return;
    postWarning("'" + closer + " " + named + "' closes the loop of '" + counter + "', the loop opened last: write '" +
                closer + " " + counter + "'");
}


void VornBasicCodeParser::readIfLines(Block& block)
{
    const VORN_UNITY_ID::OpenBlock open(&openIfs_);
    bool elseRead = false;
    // The last branch ended at a "Next" or "Wend" that closes no loop, with its error:
    // unless the If's own words follow, that word ended the If too.
    bool strayEnded = false;
    while (!atEnd()) {
        backgroundTask();
        skipBlanks();
        if ((wordIs("if") && block.lines.count() == 0) || wordIs("elseif") || wordIs("else")) {
            // Nothing may follow the Else branch but the If's end.
            if (elseRead) post("syntax", "Syntax Error: Expected 'end if' but got " + quotedToken());
            elseRead = elseRead || wordIs("else");
            block.lines.append(retrieveBlock("ifnode"));
            strayEnded = closedByStrayWord_;
        } else if (wordIs("end")) {
            acceptWord();
            skipBlanks();
            acceptWord();
            iterateToNextLine();
            return;
        } else if (strayEnded) {
            return;
        } else {
            // The "Next" or "Wend" of a loop around the If ended its branch: the If
            // was never closed, and the word is left for that loop.
            break;
        }
    }
    if (!strayEnded) reportUnclosed(block, "If", "End If");
}

void VornBasicCodeParser::readDeclaredType(Variable& variable)
{
    acceptWord();
    skipBlanks();
    if (wordIs("new")) {
        // The type is declared, then the object made: "Dim c As Counter = new Counter".
        post("syntax", "Syntax Error: 'As New' is not supported: write 'Dim " + variable.symbol +
                           " As <class> = new <class>'");
        acceptWord();
        skipBlanks();
    }
    FunctionSymbolPtr type = retrieveCodeUnit(nullptr);
    if (type->symbol.empty() && type->type == stringLiteral)
        post("syntax", "Syntax Error: Expected a type but got " + quotedToken());
    type->isDelceration = true;
    variable.dataType = std::move(type);
    skipBlanks();
}

std::shared_ptr<Variable> VornBasicCodeParser::retrieveDim()
{
    const auto lineStart = iteration();
    auto variable = make<Variable>(lineNumber());
    if (wordIs("static")) variable->varType = "static";
    acceptWord();
    skipBlanks();
    variable->symbol.assign(currentWord());
    refuseKeywordName(variable->symbol, "variable");
    acceptWord();
    skipBlanks();
    if (at('(')) {
        // The rest of the line is passed over with the declaration.
        post("syntax", "Syntax Error: An array is not declared by its size: write 'Dim " + variable->symbol +
                           " As NSMutableArray = NSMutableArray.array'");
        return variable;
    }
    if (!wordIs("as") && !wordIs("asWeak"))
        post("syntax", "Syntax Error: Expected 'as' or 'asWeak' but got " + quotedToken());
    readDeclaredType(*variable);
    if (at('=') && !at("==")) {
        iterateProgress(1);
        skipBlanks();
        const auto valueStart = iteration();
        // "Dim done As Boolean = Not found" has no value before its condition.
        if (!(wordIs("not") && refuseBareCondition(lineStart, valueStart))) {
            auto value = retrieveMathmaticalStatement(false);
            // A static local is set once, before the method first runs: C takes only a
            // constant there, never a call, a message or a new object.
            if (variable->varType == "static") {
                for (std::int32_t i = 0; i < value->terms.count(); ++i) {
                    const auto* unit = dynamic_cast<const FunctionSymbol*>(CompileAble::nodeOf(value->terms.at(i)));
                    if (unit && (unit->nextCall || unit->isKeyWord ||
                                 (unit->type == callWithArguments && !sameWord(unit->symbol, "sizeof")))) {
                        post("syntax", "Syntax Error: A Static variable starts with a constant value, not a call of '" +
                                           unit->symbol + "'");
                        break;
                    }
                }
            }
            const bool valueRead = value->terms.count() > 0;
            variable->initialValue = std::move(value);
            if (valueRead) refuseBareCondition(lineStart, valueStart);
        }
    }
    expectLineEnd();
    return variable;
}

StatementPtr VornBasicCodeParser::retrieveStatement()
{
    auto statement = make<Statement>(lineNumber());
    skipBlanks();
    const auto lineStart = iteration();
    statement->sideLeft = retrieveMathmaticalStatement(true);
    if (at('=')) {
        statement->sign = "=";
        iterateProgress(1);
        skipBlanks();
        const auto valueStart = iteration();
        auto value = retrieveMathmaticalStatement(true);
        // "x = " would be written "x=;" and fail only in the compiler.
        skipBlanks();
        const bool empty = value->terms.count() == 0;
        statement->sideRight = std::move(value);
        if (empty && (atLineEnd() || at("//")))
            post("syntax check", "Syntax Error: Expected a value after '='");
        else if (!empty || wordIs("not"))
            refuseBareCondition(lineStart, valueStart);
    }
    return statement;
}

}  // namespace VornCodeCore
