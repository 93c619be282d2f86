#pragma once

// The BASIC code parser: one object per text, a single forward pass that builds
// the syntax tree of a method body (retrieveBlock("method")) or of one value
// expression (retrieveBooleanLogicExpression(true)). Syntax errors are posted to
// the project document against the member whose code is read, and the pass goes
// on; it never hangs and never nests deeper than maximumNesting.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_parser.h"
#include "language/block_nodes.h"
#include "language/expression_nodes.h"
#include "language/function_symbol.h"
#include "language/node_arena.h"

namespace VornCodeCore {

class VornBasicCodeParser : public ParsingServices::TextParser {
public:
    // Parses the value of codeHolder (a member's child element "code").
    VornBasicCodeParser(ElementPtr method, const VornDocCore::NodePtr& codeHolder, ElementPtr cls, ElementPtr object,
                        const ElementPtr& target);
    // Parses text itself.
    VornBasicCodeParser(ElementPtr method, std::string text, ElementPtr cls, ElementPtr object,
                        const ElementPtr& target);

    ElementPtr mainClass;
    DocumentPtr mainDocument;
    ElementPtr mainMethod;
    // Declared; never set.
    ElementPtr mainTarget;
    ElementPtr mainObject;

    // Blocks and statements.
    BlockPtr retrieveBlock(std::string_view kind);
    MethodPtr newDefaultMethod(std::string_view kind);
    std::shared_ptr<Variable> retrieveDim();
    StatementPtr retrieveStatement();

    // Expressions and code units.
    BooleanLogicExpressionPtr retrieveBooleanLogicExpression(bool allowEmpty);
    BooleanValueExpressionPtr retrieveBooleanValueExpression(bool allowEmpty);
    FunctionSymbolPtr retrieveCodeUnit(const FunctionSymbolPtr& lastCall);
    MathmaticalStatementPtr retrieveMathmaticalStatement(bool allowEmpty);
    void loadDirectiveInto(FunctionSymbol& unit);
    // True when the list was read to its closing "}".
    bool loadParentheticalCurlyBracketDataInto(FunctionSymbol& unit);
    void loadParentheticalInto(FunctionSymbol& unit);
    void loadParentheticalParamatersIntoBlock(Block& block);
    std::shared_ptr<Variable> retrieveVarialbeDeclaration();

    // How deep blocks and code units may nest before the rest of the text is refused.
    static constexpr int maximumNesting = 100;

    // Called once per pass of the line loops, so a host can keep itself responsive.
    // Empty by default.
    static void setBackgroundTaskHook(std::function<void()> hook);

private:
    class NestingGuard;

    bool atEnd() const { return iteration() >= length(); }
    bool wordIs(std::string_view keyword) const;
    // The byte at the cursor is byte; the text at the cursor starts with bytes (at most
    // ten). The readers test the cursor many times per line: a byte test needs no text
    // comparison.
    bool at(char byte) const { return !letter1().empty() && letter1().front() == byte; }
    bool at(std::string_view bytes) const
    {
        // Compared byte by byte: the bytes are two or three, fewer than a call of memcmp
        // costs where the test is not inlined.
        const std::string_view ahead = letter10();
        if (ahead.size() < bytes.size()) return false;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (ahead[i] != bytes[i]) return false;
        return true;
    }
    bool atLineEnd() const;
    // What a message quotes of the text at the cursor, in quotes: the word there, a
    // quoted text or one byte, never anything of the lines after it; "the end of the
    // line" where the line ends.
    std::string quotedToken() const;
    // The scanner is asked only when there is a blank to skip: most calls find none.
    void skipBlanks()
    {
        if (at(' ') || at('\t')) iteratePastWhiteSpaces(false);
    }
    void abandonText();
    void post(const char* category, const std::string& message);
    void postWarning(const std::string& message);
    void postAt(std::int32_t line, const char* category, const std::string& message);
    // Posts, on the line that opened block, that the text ended before its closing word.
    void reportUnclosed(const Block& block, const char* opener, const char* closer);
    // Whether the construct of that name ("if", "for", "valueExpression") is being read.
    bool reading(std::string_view construct) const;
    void backgroundTask();
    // Posts when anything but a comment is left on the line (which is about to be skipped).
    void expectLineEnd();
    // Posts a broken list and leaves the cursor on the line break that ends the line.
    void abandonList(const char* expected);
    void expectCondition(const BooleanLogicExpression& condition, const std::string& keyword);
    void readBodyLines(Block& block, std::string_view kind);
    // What the block whose lines are read is; what a closing word does depends on it.
    struct BodyKind {
        bool isFor = false;
        bool isWhile = false;
        bool isIfNode = false;
    };
    // Whether a line read the block's end (or the end of a block around it) or the block goes on.
    enum class BodyLine { goesOn, endsBlock };
    // "ElseIf", "Else" or "End": the If around the block reads it; outside any If its
    // line is passed over with its error.
    BodyLine readBranchWord(const Block& block, BodyKind body);
    // "Next" or "Wend": the block's own closing word, the closing word of a loop around
    // it (the block was left open), or a word that closes nothing.
    BodyLine readLoopEnd(const Block& block, BodyKind body);
    // A loop ended by the closing word of a block around it (or by the text's end) was
    // never closed: its body would take in what the user meant to follow it.
    void reportLeftOpen(const Block& block, BodyKind body);
    // Whether the line starts "Select Case"; the cursor stays where it is.
    bool startsSelectCase();
    // Whether the line is "Try" alone; the cursor stays where it is.
    bool startsTryBlock();
    void skipForeignBlock();
    // "Exit For", "Const" and the like: the form is named with what to write instead and
    // its line is passed over. False when the line is none of them. Most lines are
    // turned away by the length of their first word alone.
    // "Call f(1)", "Set x = 1", "Print x", "Rem", "Option Explicit", "On Error ...",
    // "ReDim" are named the same way: a call or an assignment is read as written after
    // the word; the other lines are passed over.
    bool skipMissingForm(Block& block)
    {
        const std::size_t length = currentWord().size();
        return length >= 2 && length <= 6 && (skipMissingWordForm() || readOtherBasicsStatement(block));
    }
    bool skipMissingWordForm();
    bool readOtherBasicsStatement(Block& block);
    // A label line ("again:") or a "GoTo again": named once in a body with the loop to
    // write instead, and passed over. False when the line is neither.
    bool skipGoToForm();
    // Posts an error when name, declared by a Dim or as a parameter (what), is a word of
    // the language ("step", "self"), which could never be read as the name.
    void refuseKeywordName(const std::string& name, const char* what);
    // What a word (or any byte) right after a value is: an operator of another BASIC
    // ("Mod"), a word that ends the value (a keyword, or one of another BASIC that is
    // named and read as the keyword, such as "AndAlso"), the type of a For counter
    // declared in its head (passed over, the value goes on), or a stray word, which is
    // posted. "^" is named with the call of pow to write; operandStart is the cursor at
    // the value before it.
    enum class AfterValue { operatorWord, endsValue, goesOn, stray };
    AfterValue readWordAfterValue(std::uint64_t operandStart);
    // Posts that "a ^ b" is no power here, naming 'pow(a, b)'.
    void refusePower(const std::string& base, const std::string& exponent);
    // "&HFF" (the cursor on "&"): named with the number in decimal ('255'), and read as
    // it. False for any other "&".
    bool readHexNumber(MathmaticalStatement& arithmetic);
    // "x Is Nil", "x IsNot Nothing", "a Is Not b" (the cursor on "Is"): named with the
    // comparison to write, and read as it, right side included. leftStart is the cursor
    // at the left side.
    bool atIsWord() const { return wordIs("is") || wordIs("isnot"); }
    void readIsComparison(BooleanValueExpression& comparison, std::uint64_t leftStart, bool allowEmpty);
    // "For i As Integer = 1 To 3" (the cursor on the counter): named with the Dim line to
    // write before it; the type is passed over when the counter is read.
    void refuseDeclaredCounter();
    // A "Next" naming a counter other than its loop's (the cursor on "Next") is told
    // which loop it closes: the loops stay as they nest.
    void warnCrossedNext(const BlockFor& loop);
    // The text of the line from index (counted from 0 in the text) up to its end or its
    // comment, without the blanks at either end.
    std::string lineTextFrom(std::size_t index) const;
    // The text between two cursor positions, without the blanks at either end.
    std::string textBetween(std::uint64_t start, std::uint64_t end) const;
    // A line that starts with a misspelt keyword followed by more words ("Whiel n < 9"):
    // the word is named with the keyword to write, and the line is read as that keyword's
    // without further errors. False when the line is none of these.
    bool respellKeyword();
    // A word between two values that is a slip for a keyword which may stand there
    // ("For i = 1 Nto 9"): named with the keyword, and read as it. False otherwise.
    bool respellInlineKeyword();
    // "End While" outside an If is named with "Wend" and read as it. False for any
    // other line.
    bool respellEndLine();
    // The word at the cursor is read as keyword from now on; its line says nothing more.
    void readAs(std::string_view keyword);
    // The word at the cursor, or the keyword a misspelt one there is read as.
    std::string_view lineWord() const;
    // A misspelt keyword at the cursor is read as keyword.
    [[gnu::noinline]] bool respeltIs(std::string_view keyword) const;
    // "x = a <> b" and "Dim x As Boolean = a And b": a comparison or condition assigned
    // without parentheses is named with the line to write, and the rest of the line is
    // passed over. lineStart and valueStart are the cursor at the line's first word and
    // at the value.
    bool refuseBareCondition(std::uint64_t lineStart, std::uint64_t valueStart);
    // Moves the cursor to the line break that ends the line (or the end of the text).
    void toLineEnd();
    void readIfLines(Block& block);
    void readIfNodeHead(BlockIfNode& node);
    void readForHead(BlockFor& node);
    void readWhileHead(BlockWhile& node);
    void countLinesIn(std::string_view text);
    // Whether the quoted text just read (the cursor past it) lacks its closing quote: it
    // ran to the end, or over lines to a quote that opens a text of a later line.
    bool textLeftOpen(std::string_view text) const;
    // Takes the text opened at opening (the cursor at its quote) as ending with its line,
    // where its error is posted; the cursor moves to that line's break.
    void closeTextAtLineEnd(FunctionSymbol& unit, std::uint64_t opening);
    void loadArguments(FunctionSymbol* unit, Block* block);
    // The head of a code unit: a quoted text, an @-directive, a list in curly brackets, a
    // parenthesised group, a number or a name with what follows it. False when the
    // unit can be no keyword (a text or a directive).
    bool readUnitHead(FunctionSymbol& unit);
    void readAtDirective(FunctionSymbol& unit);
    // A name, as a call when arguments follow it, a typed list when a "{" does.
    void readNamedUnit(FunctionSymbol& unit);
    // The link after a "." (the cursor on it).
    void readNextLink(const FunctionSymbolPtr& unit);
    // What follows the keywords new (at the head of a chain), RaiseEvent and Return.
    void readKeywordOperand(FunctionSymbol& unit, bool chainHead);
    // From the word "as" (or "asWeak", "asRef") at the cursor: the type after it
    // becomes the variable's declared type; blanks after it are skipped.
    void readDeclaredType(Variable& variable);

    // A node of the tree, made in the parser's arena. The allocator is kept, not made
    // per node: each copy of it is a reference to the arena taken and given back.
    template <class Node, class... Arguments>
    std::shared_ptr<Node> make(Arguments&&... arguments)
    {
        return std::allocate_shared<Node>(nodes_, std::forward<Arguments>(arguments)...);
    }

    NodeAllocator<CompileAble> nodes_;
    int nesting_ = 0;
    bool nestingReported_ = false;
    bool textAbandoned_ = false;
    // A Dim or Static was read inside a block of the body.
    bool declaredInBlock_ = false;
    // Inside the counter and increment clauses of a For head, a single "=" of the
    // clause's own comparison assigns.
    bool assignmentClause_ = false;
    // A For head declared its counter's type, which was named: the type is passed over.
    bool skipCounterType_ = false;
    int comparisonDepth_ = 0;
    // The constructs being read, which decide whether a word that ends one is in place.
    bool readingIf_ = false;
    bool readingFor_ = false;
    bool readingValueExpression_ = false;
    // How many blocks of each kind are open around the cursor: a closing word that
    // belongs to one of them ends the blocks inside it, each reported as left open.
    int openIfs_ = 0;
    int openFors_ = 0;
    int openWhiles_ = 0;
    // A block just ended at a closing word meant for no block around it, with its error.
    bool closedByStrayWord_ = false;
    // An "Else" or "ElseIf" stood where no If was open, with its error: the "End If"
    // that closes it is passed over quietly.
    bool strayBranchOpen_ = false;
    bool goToNamed_ = false;
    // A misspelt keyword at the cursor position respeltAt_ is read as respelt_; 0 until
    // a keyword is found misspelt.
    std::uint64_t respeltAt_ = 0;
    std::string_view respelt_;
    // The lines a misspelt keyword was reported on: what the recovered line says
    // further only echoes that error.
    std::vector<std::int32_t> quietLines_;
};

}  // namespace VornCodeCore
