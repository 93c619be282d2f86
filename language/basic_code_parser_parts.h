#pragma once

// What the sources of the BASIC parser share: the word sets it reads with, the words and
// bytes that end an operand, and the guard on how deep its readers recurse. Private to
// the language layer's parser sources.

#include <string_view>

#include "foundation/ci_text.h"
#include "language/basic_code_parser.h"
#include "language/folded_text.h"
#include "model/document.h"

namespace VornCodeCore {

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

}  // namespace VornCodeCore

namespace VornCodeCore::parser_parts {

// What a user of another BASIC's error trapping is told to write instead.
inline constexpr std::string_view nothingTrapped =
    "nothing is trapped: test what may fail before using it, as in 'If items.count > 0 Then' or "
    "'If found <> nil Then'";

// The module word set, or the standard one when start-up has not built the sets.
inline ParsingServices::DelimiterSetPtr wordSet()
{
    if (VornDocCore::wordDelimiter) return VornDocCore::wordDelimiter;
    return ParsingServices::DelimiterSetPtr(ParsingServices::DelimiterSetPtr(), &VornDocCore::standardWordDelimiters());
}

// The words that end a construct ("then", "to", "and", ...). Every operand read is
// asked, so a word is compared only with the stop words of its own length.
inline bool isStopWord(std::string_view word)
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
inline bool isOneOf(std::string_view byte, std::string_view bytes)
{
    if (byte.size() != 1) return false;
    for (char member : bytes)
        if (member == byte[0]) return true;
    return false;
}

}  // namespace VornCodeCore::parser_parts
