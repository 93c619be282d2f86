// The words a BASIC method writes otherwise than the language does: other dialects'
// blocks and forms, named with what to write instead, and keywords respelt as written.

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

bool VornBasicCodeParser::startsTryBlock()
{
    if (!wordIs("try")) return false;
    const auto start = iteration();
    acceptWord();
    skipBlanks();
    const bool alone = atLineEnd() || at("//");
    setIteration(start);
    iterateUpdate(true);
    return alone;
}

// "Do ... Loop", "Select Case ... End Select", "With ... End With" and "Try ... End
// Try" are other dialects' blocks: the user is told what to write instead, and the
// block up to its closing line is passed over (its lines would only echo the error).
void VornBasicCodeParser::skipForeignBlock()
{
    const bool loop = wordIs("do");
    const bool trial = !loop && wordIs("try");
    const bool with = !loop && !trial && wordIs("with");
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
            closes = wordIs(with ? "with" : trial ? "try" : "select");
        }
        iterateToNextLine();
        if (closes) break;
    }
    if (example.empty()) example = object + ".width = 3";
    postAt(opening, "syntax",
           loop    ? "Syntax Error: 'Do ... Loop' is not part of the language: write 'While ... Wend'"
           : trial ? "Syntax Error: 'Try ... Catch' is not part of the language: " + std::string(parser_parts::nothingTrapped)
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

namespace { namespace VORN_UNITY_ID {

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

}  // namespace VORN_UNITY_ID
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
    const std::string_view keyword = VORN_UNITY_ID::misspeltKeyword(word);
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
    if (after < text.size() && !parser_parts::wordSet()->contains(text[after])) return false;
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

}  // namespace VornCodeCore
