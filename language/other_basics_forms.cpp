// The parser's readers of what users of other BASICs write out of habit: "Call f()",
// "Print x", "AndAlso", "x Is Nil" and a For head that declares its counter. Each is
// named on its line with what to write in this dialect, and read as that where it can
// be, so the rest of the line says nothing more.

#include <cctype>

#include "foundation/ci_text.h"
#include "language/basic_code_parser.h"
#include "language/folded_text.h"

namespace VornCodeCore {

namespace {

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

// The index of the first byte after the blanks from index on.
std::size_t pastBlanks(const std::string& text, std::size_t index)
{
    while (index < text.size() && isBlankByte(text[index])) ++index;
    return index;
}

std::string notInTheLanguage(const std::string& form, const std::string& instead)
{
    return "Syntax Error: '" + form + "' is not part of the language: " + instead;
}

}  // namespace

bool VornBasicCodeParser::readOtherBasicsStatement(Block& block)
{
    const bool call = wordIs("call");
    if (!call && !wordIs("print")) return false;
    // A member of the class may be named so: only the word with a value after it, past
    // a blank, is the other dialect's statement ("call = 1", "print.run" and the call
    // "print (x)" are not).
    const std::string& text = data();
    const std::string word(currentWord());
    const std::size_t afterWord = iteration() - 1 + word.size();
    if (afterWord >= text.size() || !isBlankByte(text[afterWord])) return false;
    const std::size_t valueAt = pastBlanks(text, afterWord);
    if (valueAt >= text.size()) return false;
    const auto first = static_cast<unsigned char>(text[valueAt]);
    const bool name = std::isalpha(first) || first == '_';
    if (!name && (call || !(std::isdigit(first) || first == '"'))) return false;
    const std::string value = lineTextFrom(valueAt);
    if (call) {
        post("syntax", notInTheLanguage(word, "write the call alone: '" + value + "'"));
        acceptWord();
        skipBlanks();
        block.lines.append(retrieveStatement());
        expectLineEnd();
    } else {
        const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
        post("syntax", notInTheLanguage(word, quoted ? "write 'NSLog(" + value + ")'"
                                                     : "write 'NSLog(\"%d\", " + value +
                                                           ")' for a number, or 'NSLog(\"%@\", " + value +
                                                           ")' for an object or a text"));
    }
    iterateToNextLine();
    return true;
}

VornBasicCodeParser::AfterValue VornBasicCodeParser::readWordAfterValue()
{
    if (wordIs("mod")) {
        post("syntax check", "Syntax Error: 'Mod' is not part of the language: write 'a - (a / b) * b' for the "
                             "remainder of a / b");
        acceptWord();
        return AfterValue::operatorWord;
    }
    const bool andAlso = wordIs("andalso");
    if (andAlso || wordIs("orelse")) {
        const char* keyword = andAlso ? "And" : "Or";
        post("syntax", notInTheLanguage(std::string(currentWord()), std::string("write '") + keyword + "'"));
        readAs(keyword);
        return AfterValue::endsValue;
    }
    // The comparison reader names the form with the whole comparison.
    if (atIsWord()) return AfterValue::endsValue;
    if (skipCounterType_ && wordIs("as")) {
        acceptWord();
        skipBlanks();
        acceptWord();
        skipCounterType_ = false;
        return AfterValue::goesOn;
    }
    // A word between two values is most often a misspelt keyword ("For i = 1 Nto 9"):
    // it is named with the keyword, which ends the value as the keyword would.
    if (respellInlineKeyword()) return AfterValue::endsValue;
    post("syntax check", "Syntax Error: near " + quotedToken());
    return AfterValue::stray;
}

void VornBasicCodeParser::readIsComparison(BooleanValueExpression& comparison, std::uint64_t leftStart,
                                           bool allowEmpty)
{
    const std::string left = textBetween(leftStart, iteration());
    std::string form(currentWord());
    bool negated = wordIs("isnot");
    acceptWord();
    skipBlanks();
    if (!negated && wordIs("not")) {
        form += " " + std::string(currentWord());
        negated = true;
        acceptWord();
        skipBlanks();
    }
    comparison.sign = negated ? "!=" : "==";
    const auto rightStart = iteration();
    comparison.sideRight = retrieveMathmaticalStatement(allowEmpty);
    std::string right = textBetween(rightStart, iteration());
    if (right.empty() || sameWord(right, "nil") || sameWord(right, "nothing") || sameWord(right, "null")) right = "nil";
    post("syntax", notInTheLanguage(form, "write '" + left + (negated ? " <> " : " = ") + right + "'"));
    // What the rest of the line says would only echo this.
    quietLines_.push_back(lineNumber());
}

void VornBasicCodeParser::refuseDeclaredCounter()
{
    const std::string_view counter = currentWord();
    if (counter.empty() || !std::isalpha(static_cast<unsigned char>(counter[0]))) return;
    const std::string& text = data();
    const std::size_t asAt = pastBlanks(text, iteration() - 1 + counter.size());
    if (asAt + 2 >= text.size() || !sameWord(std::string_view(text).substr(asAt, 2), "as") ||
        !isBlankByte(text[asAt + 2]))
        return;
    const std::size_t typeAt = pastBlanks(text, asAt + 2);
    std::size_t typeEnd = typeAt;
    while (typeEnd < text.size() && (std::isalnum(static_cast<unsigned char>(text[typeEnd])) || text[typeEnd] == '_'))
        ++typeEnd;
    if (typeEnd == typeAt) return;
    const std::string name(counter);
    std::string head = lineTextFrom(typeEnd);
    if (head.empty()) head = "= <first> To <last>";
    post("syntax", "Syntax Error: A For line does not declare its counter: write 'Dim " + name + " As " +
                       text.substr(typeAt, typeEnd - typeAt) + "' on a line before it, and 'For " + name + " " + head +
                       "'");
    skipCounterType_ = true;
}

}  // namespace VornCodeCore
