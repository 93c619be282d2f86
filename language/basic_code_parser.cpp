#include "language/basic_code_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "language/basic_language.h"
#include "language/lookup_memo.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

namespace VornCodeCore {

namespace {

std::function<void()>& backgroundHook()
{
    static std::function<void()> hook;
    return hook;
}

// The module word set, or the standard one when start-up has not built the sets.
ParsingServices::DelimiterSetPtr wordSet()
{
    if (VornDocCore::wordDelimiter) return VornDocCore::wordDelimiter;
    return ParsingServices::DelimiterSetPtr(ParsingServices::DelimiterSetPtr(), &VornDocCore::standardWordDelimiters());
}

const VornDocCore::DelimiterSet& directiveSet()
{
    if (VornDocCore::directiveDelimiter) return *VornDocCore::directiveDelimiter;
    static const VornDocCore::DelimiterSet set{"\r", "\n", ")"};
    return set;
}

std::string textOf(const VornDocCore::NodePtr& holder)
{
    if (!holder) return {};
    return holder->value()->data().toString();
}

// The words that end a construct ("then", "to", "and", ...). Every operand read is
// asked, so a word is compared only with the stop words of its own length.
bool isStopWord(std::string_view word)
{
    switch (word.size()) {
    case 2: return sameWord(word, "or") || sameWord(word, "to");
    case 3: return sameWord(word, "and") || sameWord(word, "not") || sameWord(word, "isa");
    case 4: return sameWord(word, "then") || sameWord(word, "step") || sameWord(word, "with");
    case 5: return sameWord(word, "while") || sameWord(word, "using");
    case 6: return sameWord(word, "downto");
    default: return false;
    }
}

// The sets are a few bytes written in the code: a loop the compiler unrolls, where a
// search of the text would be a library call for every operand read.
bool isOneOf(std::string_view byte, std::string_view bytes)
{
    if (byte.size() != 1) return false;
    for (char member : bytes)
        if (member == byte[0]) return true;
    return false;
}

}  // namespace

// Counts how deep the readers have recursed; past the limit the rest of the text
// is refused once, with an error, so neither parsing nor the tree's passes can
// exhaust the stack.
class VornBasicCodeParser::NestingGuard {
public:
    explicit NestingGuard(VornBasicCodeParser& parser) : parser_(parser)
    {
        ok_ = ++parser_.nesting_ <= maximumNesting;
        if (!ok_) {
            if (!parser_.nestingReported_) parser_.post("syntax", "Syntax Error: Code is nested too deeply.");
            // What the unwinding readers would say next only echoes this.
            parser_.nestingReported_ = true;
            parser_.abandonText();
        }
    }
    ~NestingGuard() { --parser_.nesting_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool ok() const { return ok_; }

private:
    VornBasicCodeParser& parser_;
    bool ok_;
};

VornBasicCodeParser::VornBasicCodeParser(ElementPtr method, const VornDocCore::NodePtr& codeHolder, ElementPtr cls,
                                         ElementPtr object, const ElementPtr& target)
    : VornBasicCodeParser(std::move(method), textOf(codeHolder), std::move(cls), std::move(object), target)
{
}

VornBasicCodeParser::VornBasicCodeParser(ElementPtr method, std::string text, ElementPtr cls, ElementPtr object,
                                         const ElementPtr& /*target*/)
    : TextParser(std::move(text), wordSet()),
      mainClass(std::move(cls)),
      mainMethod(std::move(method)),
      mainObject(std::move(object))
{
    if (mainClass) mainDocument = mainClass->mainDocument();
}

void VornBasicCodeParser::setBackgroundTaskHook(std::function<void()> hook) { backgroundHook() = std::move(hook); }

// ---- scanning helpers

bool VornBasicCodeParser::wordIs(std::string_view keyword) const
{
    // A misspelt keyword, reported already, is read as the keyword it was taken for,
    // and as nothing else ("End While" is read as "Wend", not as "End").
    if (respeltAt_ != 0) [[unlikely]]
        if (respeltAt_ == iteration()) return respeltIs(keyword);
    // Lines test the word against many keywords; most differ in length already.
    const std::string_view word = currentWord();
    return word.size() == keyword.size() && sameWord(word, keyword);
}

bool VornBasicCodeParser::respeltIs(std::string_view keyword) const
{
    return respeltAt_ == iteration() && respelt_.size() == keyword.size() && sameWord(respelt_, keyword);
}

void VornBasicCodeParser::readAs(std::string_view keyword)
{
    quietLines_.push_back(lineNumber());
    respeltAt_ = iteration();
    respelt_ = keyword;
}

std::string_view VornBasicCodeParser::lineWord() const
{
    return respeltAt_ == iteration() ? respelt_ : currentWord();
}

bool VornBasicCodeParser::atLineEnd() const
{
    return atEnd() || at('\r') || at('\n');
}

std::string VornBasicCodeParser::quotedToken() const
{
    if (atLineEnd()) return "the end of the line";
    std::string_view token = currentWord();
    if (at('"')) {
        // A quoted text up to its closing quote, or to the end of its line.
        const std::string_view rest = std::string_view(data()).substr(iteration() - 1);
        const auto close = rest.find_first_of("\"\r\n", 1);
        token = rest.substr(0, close != std::string_view::npos && rest[close] == '"' ? close + 1 : close);
    } else if (token.empty()) {
        token = letter1();
    }
    return "'" + std::string(token) + "'";
}

void VornBasicCodeParser::abandonText()
{
    textAbandoned_ = true;
    setIteration(length());
    iterateUpdate(true);
}

void VornBasicCodeParser::post(const char* category, const std::string& message)
{
    postAt(lineNumber(), category, message);
}

void VornBasicCodeParser::postWarning(const std::string& message)
{
    if (mainDocument && !nestingReported_)
        mainDocument->postError("syntax", "warning", postedLine(lineNumber()), message, mainMethod);
}

void VornBasicCodeParser::postAt(std::int32_t line, const char* category, const std::string& message)
{
    if (!quietLines_.empty() && std::find(quietLines_.begin(), quietLines_.end(), line) != quietLines_.end()) return;
    if (mainDocument && !nestingReported_) mainDocument->postError(category, "error", postedLine(line), message, mainMethod);
}

void VornBasicCodeParser::reportUnclosed(const Block& block, const char* opener, const char* closer)
{
    // A text given up on has had its error; the blocks it leaves open say nothing more.
    if (textAbandoned_) return;
    postAt(block.lineNumber, "syntax", std::string("Syntax Error: '") + opener + "' has no '" + closer + "'");
}

bool VornBasicCodeParser::reading(std::string_view construct) const
{
    if (sameWord(construct, "if")) return readingIf_;
    if (sameWord(construct, "for")) return readingFor_;
    if (sameWord(construct, "valueExpression")) return readingValueExpression_;
    return false;
}

void VornBasicCodeParser::backgroundTask()
{
    if (auto& hook = backgroundHook()) hook();
}

void VornBasicCodeParser::expectLineEnd()
{
    skipBlanks();
    if (atLineEnd() || at("//")) return;
    post("syntax", "Syntax Error: Expected end of line but got " + quotedToken());
}

// An If, ElseIf or While without a condition would be written "if()" and fail only in
// the compiler.
void VornBasicCodeParser::expectCondition(const BooleanLogicExpression& condition, const std::string& keyword)
{
    if (condition.terms.count() > 0) return;
    post("syntax", "Syntax Error: Expected a condition after '" + keyword + "'");
}

void VornBasicCodeParser::abandonList(const char* expected)
{
    post("syntax",
         std::string("Syntax Error: Unexpected End of Line. Expected ' or ") + expected + " but got " + quotedToken());
    toLineEnd();
}

void VornBasicCodeParser::toLineEnd()
{
    if (atLineEnd()) return;
    const std::string& text = data();
    const auto lineBreak = text.find_first_of("\r\n", iteration() - 1);
    setIteration(lineBreak == std::string::npos ? length() : lineBreak + 1);
    iterateUpdate(true);
}

bool VornBasicCodeParser::refuseBareCondition(std::uint64_t lineStart, std::uint64_t valueStart)
{
    // Most values end their line.
    if (atLineEnd()) return false;
    const bool comparison = at('<') || at('>') || at('=') || wordIs("isa");
    if (!comparison && !wordIs("and") && !wordIs("or") && !wordIs("not")) return false;
    // The value runs to the end of the line or to its comment.
    const std::string& text = data();
    const std::size_t start = valueStart - 1;
    const std::string value = lineTextFrom(start);
    post("syntax", std::string("Syntax Error: Put the ") + (comparison ? "comparison" : "condition") +
                       " in parentheses to assign it: write '" + text.substr(lineStart - 1, start + 1 - lineStart) +
                       "(" + value + ")'");
    toLineEnd();
    return true;
}

std::string VornBasicCodeParser::lineTextFrom(std::size_t index) const
{
    // A "//" in quotes is text.
    const std::string& text = data();
    std::size_t end = std::min(index, text.size());
    for (bool quoted = false; end < text.size() && text[end] != '\r' && text[end] != '\n'; ++end) {
        if (text[end] == '"')
            quoted = !quoted;
        else if (!quoted && text.compare(end, 2, "//") == 0)
            break;
    }
    while (index < end && (text[index] == ' ' || text[index] == '\t')) ++index;
    while (end > index && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(index, end - index);
}

std::string VornBasicCodeParser::textBetween(std::uint64_t start, std::uint64_t end) const
{
    const std::string& text = data();
    std::size_t from = std::min<std::size_t>(start - 1, text.size());
    std::size_t to = std::min<std::size_t>(end - 1, text.size());
    while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
    return text.substr(from, to - from);
}

bool VornBasicCodeParser::textLeftOpen(std::string_view text) const
{
    const std::string& all = data();
    // The byte before the cursor is the closing quote, unless the text ran to the end.
    const std::uint64_t cursor = iteration() - 1;
    if (cursor > all.size() || all[cursor - 1] != '"') return true;
    // A text on one line is closed where the user closed it.
    if (text.find_first_of("\r\n") == std::string_view::npos) return false;
    // A text may go on over lines; but when what follows its closing quote cannot follow
    // a value, that quote opened a text of a later line ("done" in 'NSLog("done")').
    std::uint64_t next = cursor;
    while (next < all.size() && (all[next] == ' ' || all[next] == '\t')) ++next;
    if (next >= all.size()) return false;
    if (isOneOf(std::string_view(&all[next], 1), "\r\n),.}]+-*/<>=&;:")) return false;
    if (next == cursor || !std::isalpha(static_cast<unsigned char>(all[next]))) return true;
    std::uint64_t end = next;
    while (end < all.size() && std::isalnum(static_cast<unsigned char>(all[end]))) ++end;
    const std::string_view word(&all[next], end - next);
    return !isStopWord(word) && !sameWord(word, "mod");
}

void VornBasicCodeParser::closeTextAtLineEnd(FunctionSymbol& unit, std::uint64_t opening)
{
    const std::string& all = data();
    std::size_t lineEnd = all.find_first_of("\r\n", opening);
    if (lineEnd == std::string::npos) lineEnd = all.size();
    unit.symbol = all.substr(opening, lineEnd - opening);
    post("syntax",
         "Syntax Error: The text \"" + unit.symbol + " has no closing quote: end it with '\"' on the same line");
    // The rest of the line says nothing more; the lines after it are read as they stand.
    quietLines_.push_back(lineNumber());
    setIteration(lineEnd + 1);
    iterateUpdate(true);
}

void VornBasicCodeParser::countLinesIn(std::string_view text)
{
    std::int32_t breaks = 0;
    for (char c : text)
        if (c == '\r' || c == '\n') ++breaks;
    if (breaks) setLineNumber(lineNumber() + breaks);
}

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

namespace {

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

}  // namespace

void VornBasicCodeParser::readBodyLines(Block& block, std::string_view kind)
{
    const BodyKind body{sameWord(kind, "for"), sameWord(kind, "while"), sameWord(kind, "ifnode")};
    const OpenBlock open(body.isFor ? &openFors_ : body.isWhile ? &openWhiles_ : nullptr);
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
        } else if (wordIs("do") || wordIs("with") || startsSelectCase()) {
            skipForeignBlock();
        } else if (!skipMissingForm(block)) {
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

namespace {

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

}  // namespace

void VornBasicCodeParser::warnCrossedNext(const BlockFor& loop)
{
    const std::string closer(lineWord());
    acceptWord();
    skipBlanks();
    const std::string named(currentWord());
    if (named.empty() || !std::isalpha(static_cast<unsigned char>(named[0]))) return;
    const std::string counter = counterNameOf(loop);
    if (counter.empty() || sameWord(counter, named)) return;
    postWarning("'" + closer + " " + named + "' closes the loop of '" + counter + "', the loop opened last: write '" +
                closer + " " + counter + "'");
}

bool VornBasicCodeParser::startsSelectCase()
{
    if (!wordIs("select")) return false;
    const auto start = iteration();
    acceptWord();
    skipBlanks();
    const bool selectCase = wordIs("case");
    setIteration(start);
    iterateUpdate(true);
    return selectCase;
}

// "Do ... Loop", "Select Case ... End Select" and "With ... End With" are other
// dialects' blocks: the user is told what to write instead, and the block up to its
// closing line is passed over (its lines would only echo the error).
void VornBasicCodeParser::skipForeignBlock()
{
    const bool loop = wordIs("do");
    const bool with = !loop && wordIs("with");
    const std::int32_t opening = lineNumber();
    // "With box" names the object its lines' dots stand for.
    const std::string object = with ? lineTextFrom(iteration() - 1 + currentWord().size()) : std::string();
    std::string example;
    iterateToNextLine();
    while (!atEnd()) {
        backgroundTask();
        skipBlanks();
        if (with && example.empty() && at('.')) example = object + lineTextFrom(iteration() - 1);
        bool closes = loop && wordIs("loop");
        if (!loop && wordIs("end")) {
            acceptWord();
            skipBlanks();
            closes = wordIs(with ? "with" : "select");
        }
        iterateToNextLine();
        if (closes) break;
    }
    if (example.empty()) example = object + ".width = 3";
    postAt(opening, "syntax",
           loop   ? "Syntax Error: 'Do ... Loop' is not part of the language: write 'While ... Wend'"
           : with ? "Syntax Error: 'With " + object +
                        "' is not part of the language: write the object before each dot, as in '" + example + "'"
                  : "Syntax Error: 'Select Case' is not part of the language: write 'If ... ElseIf ... End If'");
}

bool VornBasicCodeParser::skipMissingWordForm()
{
    const bool exit = wordIs("exit");
    const bool loop = !exit && wordIs("loop");
    if (!exit && !loop && !wordIs("const")) return false;
    const auto start = iteration();
    const std::string keyword(currentWord());
    acceptWord();
    skipBlanks();
    // "exit(0)" is the C function; "Loop" alone may be a method of the class.
    const std::string name(currentWord());
    if (name.empty() || (loop && !sameWord(name, "until") && !sameWord(name, "while"))) {
        setIteration(start);
        iterateUpdate(true);
        return false;
    }
    std::string message;
    if (loop)
        message = "'" + keyword + " " + name +
                  "' ends a 'Do ... Loop', which is not part of the language: write 'While ... Wend'";
    else if (!exit)
        message = "'" + keyword + "' is not part of the language: write 'Dim " + name + " As <type> = <value>'";
    else if (sameWord(name, "sub") || sameWord(name, "function"))
        message = "'" + keyword + " " + name + "' is not part of the language: write 'Return'";
    else
        message = "'" + keyword + " " + name +
                  "' is not part of the language: let the loop's condition end it, as in 'While i <= n And Not found'";
    post("syntax", "Syntax Error: " + message);
    iterateToNextLine();
    return true;
}

namespace {

// The keywords that begin a line, as the language writes them.
constexpr std::string_view lineKeywords[] = {"If",   "ElseIf", "Else", "End", "While",  "Wend",
                                             "For",  "Next",   "Dim",  "Static", "Return"};

// The keyword that word is a slip of the keyboard for: it begins with the keyword's
// letter (or its first two letters swapped) and is one slip away from it, two for the
// longer keywords. Empty when there is none.
std::string_view misspeltKeyword(std::string_view word)
{
    std::string_view best;
    std::size_t bestDistance = 3;
    for (std::string_view keyword : lineKeywords) {
        auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
        const bool sameStart = lower(word[0]) == lower(keyword[0]) ||
                               (lower(word[0]) == lower(keyword[1]) && lower(word[1]) == lower(keyword[0]));
        if (!sameStart) continue;
        const std::size_t limit = keyword.size() >= 5 ? 2 : 1;
        const std::size_t distance = BasicLanguage::spellingDistance(word, keyword, limit);
        if (distance == 0) return {};
        if (distance <= limit && distance < bestDistance) {
            best = keyword;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

bool VornBasicCodeParser::respellKeyword()
{
    const std::string_view word = currentWord();
    if (word.size() < 2 || word.size() > 8 || respeltAt_ == iteration() ||
        !std::isalpha(static_cast<unsigned char>(word[0])) || wordIs("return"))
        return false;
    // A statement never has a second word after its first: "Whiel n" can be no
    // statement, "Whiel = 1" and "Whiel.run" can.
    const std::string& text = data();
    std::size_t next = iteration() - 1 + word.size();
    if (next >= text.size() || (text[next] != ' ' && text[next] != '\t')) return false;
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
    if (next >= text.size()) return false;
    const char c = text[next];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '"') return false;
    for (std::string_view operatorWord : {"and", "or", "not", "isa", "mod", "new", "then", "to", "step"})
        if (sameWord(word, operatorWord)) return false;
    const std::string_view keyword = misspeltKeyword(word);
    if (keyword.empty()) return false;
    post("syntax", "Syntax Error: Unknown word '" + std::string(word) + "': write '" + std::string(keyword) + "'");
    readAs(keyword);
    return true;
}

bool VornBasicCodeParser::respellEndLine()
{
    // Inside an If, "End" with any word after it ends the If.
    if (openIfs_ > 0 || !wordIs("end")) return false;
    const std::string& text = data();
    std::size_t next = iteration() - 1 + currentWord().size();
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
    constexpr std::string_view loopWord = "while";
    if (text.size() - next < loopWord.size() ||
        !sameWord(std::string_view(text).substr(next, loopWord.size()), loopWord))
        return false;
    const std::size_t after = next + loopWord.size();
    if (after < text.size() && !wordSet()->contains(text[after])) return false;
    post("syntax", "Syntax Error: 'End While' is not part of the language: write 'Wend'");
    readAs("Wend");
    return true;
}

bool VornBasicCodeParser::respellInlineKeyword()
{
    const std::string_view word = currentWord();
    if (word.empty() || word.size() > 8 || !std::isalpha(static_cast<unsigned char>(word[0]))) return false;
    // Only the words that may stand here: a For head goes on with its bounds, an If head
    // with "Then"; conditions anywhere join with "And" and "Or".
    static constexpr std::string_view inFor[] = {"To", "DownTo", "Step", "While", "With", "Using", "And", "Or"};
    static constexpr std::string_view inIf[] = {"Then", "And", "Or"};
    static constexpr std::string_view elsewhere[] = {"And", "Or"};
    const std::span<const std::string_view> candidates = readingFor_  ? std::span<const std::string_view>(inFor)
                                                         : readingIf_ ? std::span<const std::string_view>(inIf)
                                                                      : std::span<const std::string_view>(elsewhere);
    std::string_view best;
    std::size_t bestDistance = 3;
    for (std::string_view keyword : candidates) {
        const std::size_t limit = keyword.size() >= 5 ? 2 : 1;
        const std::size_t distance = BasicLanguage::spellingDistance(word, keyword, limit);
        if (distance <= limit && distance < bestDistance) {
            best = keyword;
            bestDistance = distance;
        }
    }
    if (best.empty()) return false;
    post("syntax", "Syntax Error: Unknown word '" + std::string(word) + "': write '" + std::string(best) + "'");
    readAs(best);
    return true;
}

void VornBasicCodeParser::readIfLines(Block& block)
{
    const OpenBlock open(&openIfs_);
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

// ---- expressions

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
        const std::string construct = isStopWord(word) ? BasicLanguage::endOfFieldWordFor(word) : std::string();
        if (!construct.empty()) {
            if (!reading(construct)) post("syntax", "Syntax Error: Unexpected End of Line.");
            break;
        }
        if (words.contains(letter1()[0]) && !isOneOf(letter1(), "\"({<=-+*/")) break;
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
        if (isOneOf(byte, "+-*/") && !at("//")) {
            // "*" and "/" need a value before them: "1 * * 2" is no more C than "* 2".
            if (!lastWasOperand && (at('*') || at('/')))
                post("syntax check", "Syntax Error: Unexpected character '" + std::string(byte) + "'");
            lastOperator = std::string(byte);
            arithmetic->terms.append(std::string(byte));
            iterateProgress(1);
            lastWasOperand = false;
            continue;
        }
        if (words.contains(byte[0]) && !isOneOf(byte, "\"({")) {
            if (!operandRead && !allowEmpty) post("syntax check", "Unexpected end of line.");
            break;
        }
        if (isStopWord(currentWord())) {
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
    } else if (const std::string_view word = currentWord(); word.find('^') != std::string_view::npos) {
        // "x^2" is one word: the power is named, and the base read in its place.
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
    unit.directiveString = retrieveWordUsingDelimiter(directiveSet());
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
    // "AsRef" and a trailing "named <label>" are part of the declarations the
    // method head is written from, so the body accepts them too.
    variable->passedByReference = wordIs("asRef");
    if (!wordIs("as") && !wordIs("asWeak") && !variable->passedByReference)
        post("syntax", "Syntax Error: Expected 'as' or 'asWeak' but got " + quotedToken());
    readDeclaredType(*variable);
    if (wordIs("named")) {
        acceptWord();
        skipBlanks();
        acceptWord();
        skipBlanks();
    }
    return variable;
}

}  // namespace VornCodeCore
