/*
 * Turns a syntax tree node back into BASIC text by recursion. writtenBasic picks the form by node
 * type: calls and names go to writtenUnit, sums and logic to writtenTerms, comparisons are joined
 * here, and other nodes give their own getBasic text. Both helpers call writtenBasic again for
 * nested nodes, and a null node gives an empty text, so a missing operand adds nothing.
 */
#include "language/written_basic.h"

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "language/function_symbol.h"

namespace VornCodeCore {

namespace {

std::string writtenUnit(FunctionSymbol& unit)
{
    std::string text;
    if (unit.isKeyWord && sameWord(unit.symbol, "new")) {
        text = "new " + writtenBasic(unit.newClass.get());
    } else if (unit.isKeyWord && sameWord(unit.symbol, "return")) {
        text = "Return";
        if (unit.hasParamaters()) text += " " + writtenBasic(CompileAble::nodeOf(unit.paramaters().item(0)));
    } else if (unit.type == stringLiteral) {
        text = "\"" + unit.symbol + "\"";
    } else {
        text = unit.symbol;
        // These two types get parentheses even without arguments, as in "Foo()"; another unit
        // without arguments stays a bare name.
        if (unit.type == parenthesized || unit.type == callWithArguments || unit.hasParamaters()) {
            text += '(';
            const std::int32_t count = unit.hasParamaters() ? unit.paramaters().count() : 0;
            for (std::int32_t i = 0; i < count; ++i) {
                if (i > 0) text += ", ";
                const std::string label = unit.paramaterNames().item(i).toString();
                // Labels are written from the second argument on, giving "Foo(a, size: b)".
                if (i > 0 && !label.empty()) text += label + ": ";
                text += writtenBasic(CompileAble::nodeOf(unit.paramaters().item(i)));
            }
            text += ')';
        }
    }
    // The rest of a dotted chain follows by recursion, after whichever form was written above.
    if (unit.nextCall) text += "." + writtenUnit(*unit.nextCall);
    return text;
}

// The items of a list: nodes by their texts, words and operators between blanks. A sign
// before a value ("-x") stays beside it.
std::string writtenTerms(const TermList& terms)
{
    std::string text;
    // Starts true so that no blank precedes the first word.
    bool afterWord = true;
    for (std::int32_t i = 0; i < terms.count(); ++i) {
        const Variant& item = terms.at(i);
        if (CompileAble* node = CompileAble::nodeOf(item)) {
            text += writtenBasic(node);
            afterWord = false;
            continue;
        }
        if (!afterWord) text += ' ';
        text += item.toString();
        // A "-" or "+" that follows another word, or opens the list, is a sign and gets no blank
        // after it: "a", "*", "-", "b" gives "a * -b", while "a", "-", "b" gives "a - b".
        if (i + 1 < terms.count() && !(afterWord && text.size() > 0 && (text.back() == '-' || text.back() == '+')))
            text += ' ';
        afterWord = true;
    }
    return text;
}

}  // namespace

std::string writtenBasic(CompileAble* node)
{
    if (!node) return {};
    if (auto* unit = exactly<FunctionSymbol>(node)) return writtenUnit(*unit);
    if (auto* sum = exactly<MathmaticalStatement>(node)) return writtenTerms(sum->terms);
    if (auto* logic = exactly<BooleanLogicExpression>(node)) return writtenTerms(logic->terms);
    if (auto* comparison = exactly<BooleanValueExpression>(node)) {
        std::string text = writtenBasic(comparison->sideLeft.get());
        // Without a sign the node is just its left side.
        if (comparison->sign.empty()) return text;
        const std::string sign = comparison->sign == "==" ? "=" : comparison->sign == "!=" ? "<>" : comparison->sign;
        return text + " " + sign + " " + writtenBasic(comparison->sideRight.get());
    }
    return node->getBasic();
}

std::string withArticle(const std::string& word)
{
    // Setting bit 0x20 lowers an ASCII capital, so "Integer" is tested as 'i' and gets "an"; an
    // empty word counts as a consonant.
    const char first = word.empty() ? 'x' : static_cast<char>(word[0] | 0x20);
    return (std::string_view("aeiou").find(first) != std::string_view::npos ? "an " : "a ") + word;
}

}  // namespace VornCodeCore
