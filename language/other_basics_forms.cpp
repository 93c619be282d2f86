// The parser's readers of what users of other BASICs write out of habit: "Call f()",
// "Print x", "Set x = ...", "Rem", "On Error", "ReDim", "AndAlso", "^", "&HFF",
// "x Is Nil" and a For head that declares its counter. Each is
// named on its line with what to write in this dialect, and read as that where it can
// be, so the rest of the line says nothing more.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "foundation/ci_text.h"
#include "language/basic_code_parser.h"
#include "language/basic_code_parser_parts.h"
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

namespace {

// The statements of other BASICs that start with a word of their own, told by that word
// (and the word after it, where one is named).
enum class Habit { none, call, print, debugPrint, set, let, rem, option, onError, redim };

struct HabitWord {
    std::string_view word;
    std::string_view second;  // "" when the first word alone tells the statement
    Habit habit;
};

constexpr HabitWord habitWords[] = {
    {"call", "", Habit::call},     {"print", "", Habit::print}, {"debug", "", Habit::debugPrint},
    {"set", "", Habit::set},       {"let", "", Habit::let},     {"rem", "", Habit::rem},
    {"option", "", Habit::option}, {"on", "error", Habit::onError}, {"redim", "", Habit::redim},
};

// The word of the text that starts at index (letters, digits and "_").
std::string_view wordAt(const std::string& text, std::size_t index)
{
    std::size_t end = index;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    return std::string_view(text).substr(std::min(index, text.size()), end - std::min(index, text.size()));
}

}  // namespace

bool VornBasicCodeParser::readOtherBasicsStatement(Block& block)
{
    const std::string_view first = currentWord();
    Habit habit = Habit::none;
    for (const HabitWord& entry : habitWords)
        if (first.size() == entry.word.size() && sameWord(first, entry.word)) habit = entry.habit;
    if (habit == Habit::none) return false;
    // A member of the class may be named so: only the word with a value after it, past
    // a blank, is the other dialect's statement ("call = 1", "print.run" and the call
    // "print (x)" are not). "Debug.Print x" and a "Rem" that ends its line are the
    // exceptions.
    const std::string& text = data();
    std::string form(first);
    std::size_t afterWord = iteration() - 1 + form.size();
    if (habit == Habit::debugPrint) {
        if (afterWord >= text.size() || text[afterWord] != '.' || !sameWord(wordAt(text, afterWord + 1), "print"))
            return false;
        form += "." + std::string(wordAt(text, afterWord + 1));
        afterWord += 6;
    }
    const bool remAlone = habit == Habit::rem && (afterWord >= text.size() || text[afterWord] == '\r' ||
                                                  text[afterWord] == '\n');
    if (!remAlone && (afterWord >= text.size() || !isBlankByte(text[afterWord]))) return false;
    const std::size_t valueAt = pastBlanks(text, afterWord);
    const auto next = static_cast<unsigned char>(valueAt < text.size() ? text[valueAt] : '\r');
    const bool name = std::isalpha(next) || next == '_';
    const std::string value = lineTextFrom(valueAt);
    std::string instead;
    switch (habit) {
    case Habit::call:
    case Habit::set:
    case Habit::let:
        if (!name) return false;
        post("syntax", notInTheLanguage(form, habit == Habit::call ? "write the call alone: '" + value + "'"
                                                                   : "write the assignment alone: '" + value + "'"));
        acceptWord();
        skipBlanks();
        block.lines.append(retrieveStatement());
        expectLineEnd();
        iterateToNextLine();
        return true;
    case Habit::print:
    case Habit::debugPrint: {
        if (!name && !(std::isdigit(next) || next == '"')) return false;
        const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
        instead = quoted ? "write 'NSLog(" + value + ")'"
                         : "write 'NSLog(\"%d\", " + value + ")' for a number, or 'NSLog(\"%@\", " + value +
                               ")' for an object or a text";
        break;
    }
    case Habit::rem:
        if (next == '=' || next == '.') return false;
        instead = "write '// " + value + "' for a comment";
        break;
    case Habit::option:
        if (!name) return false;
        form += " " + std::string(wordAt(text, valueAt));
        instead = "every variable is declared with 'Dim' already: leave the line out";
        break;
    case Habit::onError:
        if (!sameWord(wordAt(text, valueAt), "error")) return false;
        form = lineTextFrom(iteration() - 1);
        instead = parser_parts::nothingTrapped;
        break;
    case Habit::redim: {
        if (!name) return false;
        std::size_t nameAt = valueAt;
        if (sameWord(wordAt(text, valueAt), "preserve")) {
            form += " " + std::string(wordAt(text, valueAt));
            nameAt = pastBlanks(text, valueAt + 8);
        }
        std::string list(wordAt(text, nameAt));
        if (list.empty()) list = "items";
        instead = "keep the items in a list, which grows as they are added: write 'Dim " + list +
                  " As NSMutableArray = NSMutableArray.array' once, and '" + list + ".addObject(item)' for each item";
        break;
    }
    case Habit::none: return false;
    }
    post("syntax", notInTheLanguage(form, instead));
    iterateToNextLine();
    return true;
}

bool VornBasicCodeParser::skipGoToForm()
{
    const std::string& text = data();
    const std::size_t wordStart = iteration() - 1;
    const std::string_view first = wordAt(text, wordStart);
    if (first.empty() || !std::isalpha(static_cast<unsigned char>(first[0]))) return false;
    std::string label;
    if (first.size() == 4 && sameWord(first, "goto")) {
        label = wordAt(text, pastBlanks(text, wordStart + 4));
    } else {
        // A label: the name, a colon, and nothing more on the line.
        const std::size_t colon = wordStart + first.size();
        if (colon >= text.size() || text[colon] != ':') return false;
        const std::size_t rest = pastBlanks(text, colon + 1);
        if (rest < text.size() && text[rest] != '\r' && text[rest] != '\n' && text.compare(rest, 2, "//") != 0)
            return false;
        label = first;
    }
    if (label.empty()) return false;
    // The label and the GoTo are one form: it is named on whichever line comes first.
    if (!goToNamed_)
        post("syntax", notInTheLanguage("GoTo " + label, "repeat the lines in a loop: 'While ... Wend'"));
    goToNamed_ = true;
    iterateToNextLine();
    return true;
}

void VornBasicCodeParser::refuseKeywordName(const std::string& name, const char* what)
{
    static constexpr std::string_view words[] = {
        "and",  "or",     "not",  "isa",  "mod",  "new",  "then", "to",   "step",   "downto", "true",
        "false", "self",  "super", "me",  "if",   "elseif", "else", "end", "for",  "next",   "while",
        "wend", "dim",    "static", "return", "raiseEvent"};
    for (std::string_view word : words)
        if (word.size() == name.size() && sameWord(word, name)) {
            post("syntax", "Syntax Error: '" + name + "' is a word of the language: give the " + what +
                               " another name");
            return;
        }
}

void VornBasicCodeParser::refusePower(const std::string& base, const std::string& exponent)
{
    post("syntax check", notInTheLanguage("^", "write 'pow(" + (base.empty() ? "a" : base) + ", " +
                                                   (exponent.empty() ? "b" : exponent) + ")' for a power"));
}

bool VornBasicCodeParser::readHexNumber(MathmaticalStatement& arithmetic)
{
    const std::string_view word = currentWord();
    if (word.size() < 3 || (word[1] != 'H' && word[1] != 'h') ||
        !std::all_of(word.begin() + 2, word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    // Numbers are written in decimal.
    std::uint64_t value = 0;
    const std::string_view digits = word.substr(2);
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    const bool read = failure == std::errc() && end == digits.data() + digits.size();
    post("syntax check",
         notInTheLanguage(std::string(word), read ? "write '" + std::to_string(value) + "'" : "write it in decimal"));
    auto unit = make<FunctionSymbol>(lineNumber());
    unit->mainDocument = mainDocument;
    unit->symbol = read ? std::to_string(value) : "0";
    unit->type = numberLiteral;
    arithmetic.terms.append(std::move(unit));
    acceptWord();
    return true;
}

VornBasicCodeParser::AfterValue VornBasicCodeParser::readWordAfterValue(std::uint64_t operandStart)
{
    if (at('^')) {
        const std::string base = textBetween(operandStart, iteration());
        iterateProgress(1);
        skipBlanks();
        std::string exponent(currentWord());
        if (at('(')) {
            const std::string rest = lineTextFrom(iteration() - 1);
            int depth = 0;
            std::size_t end = 0;
            while (end < rest.size()) {
                depth += rest[end] == '(' ? 1 : rest[end] == ')' ? -1 : 0;
                if (++end, depth == 0) break;
            }
            exponent = rest.substr(0, end);
        }
        refusePower(base, exponent);
        return AfterValue::operatorWord;
    }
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
