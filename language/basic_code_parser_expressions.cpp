// How the BASIC parser reads expressions: conditions, comparisons, sums and the code
// units they are made of, with their arguments.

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

namespace { namespace VORN_UNITY_ID {

const VornDocCore::DelimiterSet& directiveSet()
{
    if (VornDocCore::directiveDelimiter) return *VornDocCore::directiveDelimiter;
    static const VornDocCore::DelimiterSet set{"\r", "\n", ")"};
    return set;
}

}  // namespace VORN_UNITY_ID
}  // namespace


BooleanLogicExpressionPtr VornBasicCodeParser::retrieveBooleanLogicExpression(bool allowEmpty)
{
    auto expression = make<BooleanLogicExpression>(lineNumber(), nodes_.memory());
    const VornDocCore::DelimiterSet& words = *currentWordDelimiters();
    while (!atEnd()) {
        skipBlanks();
        if (atEnd()) break;
        if (wordIs("and") || wordIs("or") || wordIs("not")) {
            expression->terms.append(std::string(lineWord()));
            acceptWord();
            continue;
        }
        if (at("//")) break;
        // Only the stop words end a construct; any other word needs no lookup.
        const std::string_view word = lineWord();
        const std::string construct = parser_parts::isStopWord(word) ? BasicLanguage::endOfFieldWordFor(word) : std::string();
        if (!construct.empty()) {
            if (!reading(construct)) post("syntax", "Syntax Error: Unexpected End of Line.");
            break;
        }
        if (words.contains(letter1()[0]) && !parser_parts::isOneOf(letter1(), "\"({<=-+*/")) break;
        const auto before = iteration();
        expression->terms.append(retrieveBooleanValueExpression(expression->terms.count() == 0 ? allowEmpty : false));
        if (iteration() == before) break;
    }
    return expression;
}

BooleanValueExpressionPtr VornBasicCodeParser::retrieveBooleanValueExpression(bool allowEmpty)
{
    auto comparison = make<BooleanValueExpression>(lineNumber());
    readingValueExpression_ = true;
    ++comparisonDepth_;
    skipBlanks();
    const auto leftStart = iteration();
    comparison->sideLeft = retrieveMathmaticalStatement(allowEmpty);
    bool compared = true;
    if (at("<=") || at(">=") || at("<>") || at("==")) {
        comparison->sign.assign(letter2());
        iterateProgress(2);
    } else if (at('<') || at('>')) {
        comparison->sign.assign(letter1());
        iterateProgress(1);
    } else if (at('=')) {
        comparison->sign = assignmentClause_ && comparisonDepth_ == 1 ? "=" : "==";
        iterateProgress(1);
    } else if (wordIs("isa")) {
        comparison->sign.assign(currentWord());
        acceptWord();
    } else {
        compared = false;
    }
    if (compared)
        comparison->sideRight = retrieveMathmaticalStatement(allowEmpty);
    else if (atIsWord())
        readIsComparison(*comparison, leftStart, allowEmpty);
    --comparisonDepth_;
    readingValueExpression_ = false;
    return comparison;
}

MathmaticalStatementPtr VornBasicCodeParser::retrieveMathmaticalStatement(bool allowEmpty)
{
    auto arithmetic = make<MathmaticalStatement>(nodes_.memory());
    const VornDocCore::DelimiterSet& words = *currentWordDelimiters();
    bool operandRead = false;
    bool lastWasOperand = false;
    std::uint64_t operandStart = iteration();
    std::string lastOperator;
    while (!atEnd()) {
        skipBlanks();
        if (atEnd()) break;
        const std::string_view byte = letter1();
        if (at('&') && readHexNumber(*arithmetic)) {
            operandRead = lastWasOperand = true;
            continue;
        }
        if (at('&')) {
            // Texts are joined with stringByAppendingString:, which C has no operator for.
            post("syntax check", "Syntax Error: Unexpected character '&': join texts with stringByAppendingString");
            arithmetic->terms.append(std::string(byte));
            iterateProgress(1);
            lastWasOperand = false;
            continue;
        }
        if (parser_parts::isOneOf(byte, "+-*/") && !at("//")) {
            // "*" and "/" need a value before them: "1 * * 2" is no more C than "* 2".
            if (!lastWasOperand && (at('*') || at('/')))
                post("syntax check", "Syntax Error: Unexpected character '" + std::string(byte) + "'");
            lastOperator = std::string(byte);
            arithmetic->terms.append(std::string(byte));
            iterateProgress(1);
            lastWasOperand = false;
            continue;
        }
        if (words.contains(byte[0]) && !parser_parts::isOneOf(byte, "\"({")) {
            if (!operandRead && !allowEmpty) post("syntax check", "Unexpected end of line.");
            break;
        }
        if (parser_parts::isStopWord(currentWord())) {
            if (!operandRead && !allowEmpty)
                post("syntax check", "Syntax Error: Unexpected word " + quotedToken());
            break;
        }
        if (lastWasOperand) {
            const AfterValue after = readWordAfterValue(operandStart);
            if (after == AfterValue::operatorWord) {
                lastWasOperand = false;
                continue;
            }
            if (after == AfterValue::endsValue) break;
            if (after == AfterValue::goesOn) continue;
        }
        const auto before = iteration();
        operandStart = before;
        arithmetic->terms.append(retrieveCodeUnit(nullptr));
        operandRead = lastWasOperand = true;
        if (iteration() == before) break;
    }
    // An operator that ends the expression ("x = 3 -") has nothing to work on.
    if (!lastOperator.empty() && !lastWasOperand)
        post("syntax check", "Syntax Error: Expected a value after '" + lastOperator + "'");
    else if (!operandRead && !allowEmpty && atEnd())
        post("syntax check", "Unexpected end of line.");
    return arithmetic;
}

FunctionSymbolPtr VornBasicCodeParser::retrieveCodeUnit(const FunctionSymbolPtr& lastCall)
{
    NestingGuard guard(*this);
    skipBlanks();
    auto unit = make<FunctionSymbol>(lineNumber());
    unit->mainDocument = mainDocument;
    unit->lastCall = lastCall;
    // A "[" starts no value: the check of the line's end names it.
    if (!guard.ok() || atEnd() || at('[')) return unit;
    const bool mayBeKeyword = readUnitHead(*unit);
    skipBlanks();
    if (at('.'))
        readNextLink(unit);
    else if (mayBeKeyword)
        readKeywordOperand(*unit, !lastCall);
    return unit;
}

bool VornBasicCodeParser::readUnitHead(FunctionSymbol& unit)
{
    if (at('"')) {
        const auto opening = iteration();
        unit.symbol = retrieveQuotedStringData();
        // A doubled quote inside a string stands for one quote.
        while (at('"')) unit.symbol += '"' + retrieveQuotedStringData();
        if (textLeftOpen(unit.symbol))
            closeTextAtLineEnd(unit, opening);
        else
            countLinesIn(unit.symbol);
        unit.type = stringLiteral;
        return false;
    }
    if (at('@')) {
        readAtDirective(unit);
        return false;
    }
    if (at('{')) {
        unit.symbol = "array";
        if (loadParentheticalCurlyBracketDataInto(unit)) unit.curlyList = CurlyList::bare;
        unit.type = structureValue;
    } else if (at('(')) {
        loadParentheticalInto(unit);
        unit.type = parenthesized;
    } else if (const std::string_view word = currentWord();
               std::find(word.begin(), word.end(), '^') != word.end()) {
        // "x^2" is one word: the power is named, and the base read in its place. (A word
        // is a few bytes: the loop of std::find costs less than the library call of
        // string_view::find, and every operand read is asked.)
        const std::size_t caret = word.find('^');
        refusePower(std::string(word.substr(0, caret)), std::string(word.substr(caret + 1)));
        unit.symbol.assign(word.substr(0, caret));
        unit.type = !unit.symbol.empty() && std::isdigit(static_cast<unsigned char>(unit.symbol[0])) ? numberLiteral
                                                                                                    : plainName;
        acceptWord();
        skipBlanks();
    } else if (letter1()[0] >= '0' && letter1()[0] <= '9') {
        unit.symbol.assign(currentWord());
        acceptWord();
        skipBlanks();
        unit.type = numberLiteral;
    } else {
        readNamedUnit(unit);
    }
    return true;
}

void VornBasicCodeParser::readAtDirective(FunctionSymbol& unit)
{
    unit.symbol.assign(currentWord());
    acceptWord();
    skipBlanks();
    if (at('(')) {
        unit.type = atDirective;
        loadDirectiveInto(unit);
    } else if (at('"')) {
        post("syntax", "Syntax Error: Unsupported @ Directive");
        unit.symbol = retrieveQuotedStringData();
        countLinesIn(unit.symbol);
        unit.type = stringLiteral;
    } else {
        post("syntax", "Syntax Error: Expected '(' but got " + quotedToken());
    }
}

void VornBasicCodeParser::readNamedUnit(FunctionSymbol& unit)
{
    // A misspelt "Return" is read as the keyword.
    unit.symbol.assign(respeltAt_ == iteration() ? respelt_ : currentWord());
    acceptWord();
    skipBlanks();
    // "Return (n - 1) + 10": a parenthesis after the keyword opens the value returned.
    if (at('(') && !sameWord(unit.symbol, "return")) {
        loadParentheticalInto(unit);
        unit.type = callWithArguments;
    } else if (at('{')) {
        if (loadParentheticalCurlyBracketDataInto(unit)) unit.curlyList = CurlyList::named;
        unit.type = structureValue;
    } else if (sameWord(unit.symbol, "true") || sameWord(unit.symbol, "false")) {
        unit.type = booleanLiteral;
    } else if (!unit.symbol.empty()) {
        unit.type = plainName;
    }
}

void VornBasicCodeParser::readNextLink(const FunctionSymbolPtr& unit)
{
    iterateProgress(1);
    const bool quoted = at('"');
    const auto afterDot = iteration();
    unit->nextCall = retrieveCodeUnit(unit);
    // "a..b" and a "." at the end of a line name no member to send: the message quotes
    // what follows the dot.
    if (quoted || !unit->nextCall->symbol.empty() || unit->nextCall->type != stringLiteral) return;
    const auto resume = iteration();
    setIteration(afterDot);
    iterateUpdate(true);
    const std::string after = quotedToken();
    setIteration(resume);
    iterateUpdate(true);
    post("syntax", "Syntax Error: Expected a name after '.' but got " + after);
}

void VornBasicCodeParser::readKeywordOperand(FunctionSymbol& unit, bool chainHead)
{
    if (chainHead && sameWord(unit.symbol, "new")) {
        unit.isKeyWord = true;
        unit.newClass = retrieveCodeUnit(nullptr);
        unit.newClass->isNewStatement = true;
        if (unit.newClass->symbol.empty() && unit.newClass->type == stringLiteral)
            post("syntax", "Syntax Error: Expected a class after 'new' but got " + quotedToken());
    } else if (sameWord(unit.symbol, "raiseEvent")) {
        unit.isKeyWord = true;
        unit.eventToCall = retrieveCodeUnit(nullptr);
        if (unit.eventToCall->symbol.empty() && unit.eventToCall->type == stringLiteral)
            post("syntax", "Syntax Error: Expected an event after 'RaiseEvent' but got " + quotedToken());
    } else if (sameWord(unit.symbol, "return")) {
        unit.isKeyWord = true;
        unit.paramaters(nodes_).append(retrieveBooleanLogicExpression(true));
    }
}

void VornBasicCodeParser::loadDirectiveInto(FunctionSymbol& unit)
{
    iterateProgress(1);
    skipBlanks();
    unit.directiveString = retrieveWordUsingDelimiter(VORN_UNITY_ID::directiveSet());
    if (!at(')')) {
        post("syntax check", "Syntax Error: Expected ')' but got " + quotedToken());
        return;  // a line break stays for the line loops to count
    }
    iterateProgress(1);
}

// Every item is kept, plain names included: the list is written out item by item. A
// list that breaks off posts an error and is not written as a list.
bool VornBasicCodeParser::loadParentheticalCurlyBracketDataInto(FunctionSymbol& unit)
{
    iterateProgress(1);
    while (!atEnd()) {
        skipBlanks();
        if (at('}')) {
            iterateProgress(1);
            return true;
        }
        const auto before = iteration();
        FunctionSymbolPtr item = retrieveCodeUnit(nullptr);
        if (iteration() == before) break;
        unit.arrayMembers().append(item);
        if (at('}')) {
            iterateProgress(1);
            return true;
        }
        if (!at(',')) break;
        iterateProgress(1);
    }
    if (atEnd())
        post("syntax", "Syntax Error: Unexpected End of Line.");
    else
        abandonList("'}'");
    return false;
}

void VornBasicCodeParser::loadParentheticalInto(FunctionSymbol& unit) { loadArguments(&unit, nullptr); }

void VornBasicCodeParser::loadParentheticalParamatersIntoBlock(Block& block) { loadArguments(nullptr, &block); }

// The call argument list (unit) or the declared parameter list (block), the cursor
// on its "(".
void VornBasicCodeParser::loadArguments(FunctionSymbol* unit, Block* block)
{
    iterateProgress(1);
    skipBlanks();
    if (at(')')) {
        iterateProgress(1);
        return;
    }
    bool first = true;
    while (true) {
        if (atEnd()) {
            post("syntax", "Syntax Error: Unexpected End of Line.");
            return;
        }
        skipBlanks();
        std::string label;
        if (nextLetter1() == ":") {
            label = std::string(currentWord());
            acceptWord();
            iterateProgress(1);
        }
        if (unit) {
            unit->paramaterNames(nodes_).append(label);
            auto argument = retrieveBooleanLogicExpression(!first);
            skipBlanks();
            // "f(a, , b)" and "f(a, )" would leave a hole in the message the call is written as.
            if (argument->terms.count() == 0 && (at(',') || at(')')))
                post("syntax", "Syntax Error: Expected a value but got " + quotedToken());
            unit->paramaters(nodes_).append(std::move(argument));
        } else {
            block->paramaters.append(retrieveVarialbeDeclaration());
        }
        first = false;
        skipBlanks();
        if (at(')')) {
            iterateProgress(1);
            return;
        }
        if (at(',')) {
            iterateProgress(1);
            continue;
        }
        if (atEnd()) continue;
        if (atLineEnd() || at("//")) {
            // A line whose error was told already (a text left open) ends the list; the
            // lines after it are read as they stand.
            if (std::find(quietLines_.begin(), quietLines_.end(), lineNumber()) != quietLines_.end()) return;
            post("syntax", "Syntax Error: Unexpected End of Line. Expected ' or ')' but got " + quotedToken());
            abandonText();
            return;
        }
        abandonList("')'");
        return;
    }
}

std::shared_ptr<Variable> VornBasicCodeParser::retrieveVarialbeDeclaration()
{
    auto variable = make<Variable>(lineNumber());
    skipBlanks();
    variable->symbol.assign(currentWord());
    acceptWord();
    skipBlanks();
    // Other BASICs' "Optional name As Type = value": every parameter is given here.
    const bool optional = sameWord(variable->symbol, "optional") && !currentWord().empty() &&
                          std::isalpha(static_cast<unsigned char>(currentWord()[0]));
    if (optional) {
        variable->symbol.assign(currentWord());
        acceptWord();
        skipBlanks();
        const std::string type = wordIs("as") ? lineTextFrom(iteration() - 1) : std::string();
        std::string declared = variable->symbol + " " + type.substr(0, type.find_first_of("=,)"));
        while (!declared.empty() && declared.back() == ' ') declared.pop_back();
        post("syntax", "Syntax Error: 'Optional' is not part of the language: declare '" + declared +
                           "' and give it at every call");
    } else {
        refuseKeywordName(variable->symbol, "parameter");
    }
    // "AsRef" and a trailing "named <label>" are part of the declarations the
    // method head is written from, so the body accepts them too.
    variable->passedByReference = wordIs("asRef");
    if (!wordIs("as") && !wordIs("asWeak") && !variable->passedByReference)
        post("syntax", "Syntax Error: Expected 'as' or 'asWeak' but got " + quotedToken());
    readDeclaredType(*variable);
    if (optional && at('=')) {
        // The default value is passed over, up to the next parameter.
        bool quoted = false;
        while (!atLineEnd() && (quoted || (!at(',') && !at(')')))) {
            if (at('"')) quoted = !quoted;
            iterateProgress(1);
        }
    }
    if (wordIs("named")) {
        acceptWord();
        skipBlanks();
        acceptWord();
        skipBlanks();
    }
    return variable;
}

}  // namespace VornCodeCore
