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

std::function<void()>& backgroundHook()
{
    static std::function<void()> hook;
    return hook;
}

std::string textOf(const VornDocCore::NodePtr& holder)
{
    if (!holder) return {};
    return holder->value()->data().toString();
}

}  // namespace VORN_UNITY_ID
}  // namespace

VornBasicCodeParser::VornBasicCodeParser(ElementPtr method, const VornDocCore::NodePtr& codeHolder, ElementPtr cls,
                                         ElementPtr object, const ElementPtr& target)
    : VornBasicCodeParser(std::move(method), VORN_UNITY_ID::textOf(codeHolder), std::move(cls), std::move(object), target)
{
}

VornBasicCodeParser::VornBasicCodeParser(ElementPtr method, std::string text, ElementPtr cls, ElementPtr object,
                                         const ElementPtr& /*target*/)
    : TextParser(std::move(text), parser_parts::wordSet()),
      mainClass(std::move(cls)),
      mainMethod(std::move(method)),
      mainObject(std::move(object))
{
    if (mainClass) mainDocument = mainClass->mainDocument();
}

void VornBasicCodeParser::setBackgroundTaskHook(std::function<void()> hook) { VORN_UNITY_ID::backgroundHook() = std::move(hook); }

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
    if (auto& hook = VORN_UNITY_ID::backgroundHook()) hook();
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
    if (parser_parts::isOneOf(std::string_view(&all[next], 1), "\r\n),.}]+-*/<>=&;:")) return false;
    if (next == cursor || !std::isalpha(static_cast<unsigned char>(all[next]))) return true;
    std::uint64_t end = next;
    while (end < all.size() && std::isalnum(static_cast<unsigned char>(all[end]))) ++end;
    const std::string_view word(&all[next], end - next);
    return !parser_parts::isStopWord(word) && !sameWord(word, "mod");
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

}  // namespace VornCodeCore
