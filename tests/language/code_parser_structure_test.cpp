// What the parser builds: the shape of the tree behind the text, declared
// parameters, value expressions, and termination on any input.

#include <gtest/gtest.h>

#include <random>

#include "language_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornCodeCore;
using namespace vorn_test;

namespace {

// The first code unit of a value expression's first comparison.
FunctionSymbolPtr firstUnit(const BooleanLogicExpressionPtr& expression)
{
    // The expression must start with a comparison: for empty text there is no item 0, and for "not
    // a" that item is the word "not", not a node.
    auto comparison = expression->terms.item(0).as<BooleanValueExpression>();
    // The cast is unchecked, so it relies on the left side of a comparison being a
    // MathmaticalStatement.
    return std::static_pointer_cast<MathmaticalStatement>(comparison->sideLeft)->terms.item(0).as<FunctionSymbol>();
}

// The parser is local and gone when this returns, so callers work on a tree that has outlived it.
BooleanLogicExpressionPtr valueExpression(TinyProject& project, const std::string& text)
{
    VornBasicCodeParser parser(project.method, text, project.counter, nullptr, nullptr);
    return parser.retrieveBooleanLogicExpression(true);
}

}  // namespace

TEST(CodeParser, DeclaredParametersBecomeVariablesOfTheRoot)
{
    TinyProject project;
    project.setParamaters("x As Integer, with:y AsRef String named other, z asWeak Foo");
    auto root = project.parseBody("");
    EXPECT_TRUE(project.document->postings.empty());
    ASSERT_EQ(root->paramaters.count(), 3);
    // The variable takes the name y; neither of its labels, "with" or "other", becomes the symbol.
    auto y = root->paramaters.item(1).as<Variable>();
    EXPECT_EQ(y->symbol, "y");
    EXPECT_TRUE(y->passedByReference);
    EXPECT_EQ(y->dataType->symbol, "String");
    EXPECT_TRUE(y->dataType->isDelceration);
    EXPECT_EQ(root->paramaters.item(2).as<Variable>()->dataType->symbol, "Foo");
    // Lookup ignores case and must return the very node held in the parameter list, since the
    // pointers are compared.
    EXPECT_EQ(root->findVariable("X"), root->paramaters.item(0).as<Variable>());
}

// The lists inside the nodes keep their items in the memory of the tree, which
// outlives the parser that made it: they still grow once the parser is gone.
TEST(CodeParser, ATreeGrowsItsListsAfterItsParserIsGone)
{
    TinyProject project;
    auto root = project.parseBody("x = 1");
    const std::string written = root->getObjC();
    // An empty Variant stands for a line without content and is written as a bare semicolon and
    // newline.
    for (int i = 0; i < 64; ++i) root->lines.append(Variant());
    std::string expected = written;
    for (int i = 0; i < 64; ++i) expected += ";\n";
    EXPECT_EQ(visible(root->getObjC()), visible(expected));

    auto expression = valueExpression(project, "a");
    std::string basic = expression->getBasic();
    // Even steps append "or" and odd ones "a", so 64 terms make 32 pairs. Word terms are written
    // without blanks, which is why the expected text grows by "ora" each time.
    for (int i = 0; i < 64; ++i) expression->terms.append(Variant(i % 2 ? "a" : "or"));
    for (int i = 0; i < 32; ++i) basic += "ora";
    EXPECT_EQ(expression->getBasic(), basic);
}

TEST(CodeParser, ParameterErrorsCountLinesWithinTheParameterText)
{
    TinyProject project;
    project.setParamaters("x Integer");
    project.parseBody("a\rb");
    EXPECT_EQ(project.document->postings,
              (std::vector<Posting>{{"syntax", "error", 1, "Syntax Error: Expected 'as' or 'asWeak' but got 'Integer'"},
                                    {"syntax", "error", 1, "Syntax Error: Expected a type but got ')'"}}));
    ASSERT_EQ(project.document->elements.size(), 2u);
    EXPECT_EQ(project.document->elements[0], project.method);
}

TEST(CodeParser, PostingsNameTheMethodAndMarkTheActiveTarget)
{
    TinyProject project;
    // An operator with no left operand gives one posting. The elements list runs alongside the
    // postings, and the error also sets a flag among the active target's temporary attributes.
    project.translate("x = * 1");
    ASSERT_EQ(project.document->elements.size(), 1u);
    EXPECT_EQ(project.document->elements[0], project.method);
    EXPECT_TRUE(project.document->activeTarget()->temporaryAtts()->value("errorReported").toBool());
}

TEST(CodeParser, CallArgumentsKeepTheirLabels)
{
    TinyProject project;
    auto call = firstUnit(valueExpression(project, "f(x, size: y)"));
    EXPECT_EQ(call->type, callWithArguments);
    ASSERT_EQ(call->paramaters().count(), 2);
    // An argument without a label still gets an empty entry, so names and parameters share the
    // same indices.
    EXPECT_EQ(call->paramaterNames().item(0).toString(), "");
    EXPECT_EQ(call->paramaterNames().item(1).toString(), "size");
    // The parentheses decide the type, not the arguments: f() is a call with arguments whose two
    // lists are empty.
    auto empty = firstUnit(valueExpression(project, "f()"));
    EXPECT_EQ(empty->type, callWithArguments);
    EXPECT_EQ(empty->paramaters().count(), 0);
    EXPECT_EQ(empty->paramaterNames().count(), 0);
}

TEST(CodeParser, UnitKindsAndChains)
{
    TinyProject project;
    // A group has no symbol of its own; the expression inside it is held as its single parameter.
    auto group = firstUnit(valueExpression(project, "(a + b)"));
    EXPECT_EQ(group->type, parenthesized);
    EXPECT_EQ(group->symbol, "");
    EXPECT_EQ(group->paramaters().count(), 1);

    // The text between the parentheses is kept as written, so the colon in "run:" does not become
    // an argument label.
    auto directive = firstUnit(valueExpression(project, "@selector(run:)"));
    EXPECT_EQ(directive->type, atDirective);
    EXPECT_EQ(directive->symbol, "@selector");
    EXPECT_EQ(directive->directiveString, "run:");

    auto list = firstUnit(valueExpression(project, "{1, 2, x}"));
    EXPECT_EQ(list->type, structureValue);
    EXPECT_EQ(list->symbol, "array");
    EXPECT_EQ(list->arrayMembers().count(), 3);

    // The dot belongs to the literal, so 1.5 stays one unit instead of starting a member chain.
    auto number = firstUnit(valueExpression(project, "1.5"));
    EXPECT_EQ(number->type, numberLiteral);
    EXPECT_EQ(number->symbol, "1.5");

    auto chain = firstUnit(valueExpression(project, "a.b.c"));
    ASSERT_TRUE(chain->nextCall && chain->nextCall->nextCall);
    EXPECT_EQ(chain->nextCall->nextCall->symbol, "c");
    // The link backwards is a weak reference and has to be locked before use; the head of the
    // chain reaches the later units through nextCall.
    EXPECT_EQ(chain->nextCall->lastCall.lock(), chain);
    EXPECT_TRUE(project.document->postings.empty());
}

TEST(CodeParser, KeywordUnits)
{
    TinyProject project;
    // The keyword unit and the class are separate nodes: "new" holds the call Foo(1) in newClass,
    // and that inner call carries the isNewStatement mark.
    auto creation = firstUnit(valueExpression(project, "new Foo(1)"));
    EXPECT_TRUE(creation->isKeyWord);
    ASSERT_TRUE(creation->newClass);
    EXPECT_EQ(creation->newClass->type, callWithArguments);
    EXPECT_TRUE(creation->newClass->isNewStatement);

    // After a dot, "new" is an ordinary member name.
    auto member = firstUnit(valueExpression(project, "x.new"));
    EXPECT_FALSE(member->nextCall->isKeyWord);

    auto raise = firstUnit(valueExpression(project, "RaiseEvent Changed(1)"));
    EXPECT_TRUE(raise->isKeyWord);
    ASSERT_TRUE(raise->eventToCall);
    EXPECT_EQ(raise->eventToCall->symbol, "Changed");

    // A bare return still has one parameter, an expression with no terms, so code that reads the
    // returned value must check the terms and not the parameter count.
    auto bare = firstUnit(valueExpression(project, "return"));
    EXPECT_TRUE(bare->isKeyWord);
    ASSERT_EQ(bare->paramaters().count(), 1);
    EXPECT_EQ(bare->paramaters().item(0).as<BooleanLogicExpression>()->terms.count(), 0);

    // Quoted text that spells a keyword remains a literal.
    auto text = firstUnit(valueExpression(project, "\"return\""));
    EXPECT_FALSE(text->isKeyWord);
}

TEST(CodeParser, ComparisonSignsAndLogicWords)
{
    TinyProject project;
    // The four terms are "not", the comparison a, "and", and the comparison b isa Foo. Logic words
    // are plain strings in the list, whereas isa is the sign inside a comparison.
    auto logic = valueExpression(project, "not a and b isa Foo");
    ASSERT_EQ(logic->terms.count(), 4);
    EXPECT_EQ(logic->terms.item(0).toString(), "not");
    EXPECT_EQ(logic->terms.item(2).toString(), "and");
    EXPECT_EQ(logic->terms.item(3).as<BooleanValueExpression>()->sign, "isa");
    // Inside a value expression a single equals sign is a comparison and is stored as "==". As a
    // statement it remains an assignment, as "a = 2" shows further down.
    EXPECT_EQ(valueExpression(project, "a = b")->terms.item(0).as<BooleanValueExpression>()->sign, "==");
    EXPECT_EQ(valueExpression(project, "a>=b")->terms.item(0).as<BooleanValueExpression>()->sign, ">=");
}

TEST(CodeParser, ValueExpressionUnderADefaultMethod)
{
    TinyProject project;
    VornBasicCodeParser parser(project.method, "items.count + 1", project.counter, nullptr, nullptr);
    auto expression = parser.retrieveBooleanLogicExpression(true);
    // The expression was parsed on its own, so it is hung in a fresh method root before parents
    // are linked and semantics applied. Its Objective-C text is read last, with the member count
    // written as a message to items.
    auto root = parser.newDefaultMethod("method");
    root->lines.append(expression);
    root->linkParents();
    root->applySemantics();
    EXPECT_EQ(expression->getObjC(), "(int)[items count]+1");
    EXPECT_EQ(root->mainClass, project.counter);
    EXPECT_EQ(root->mainMethod, project.method);
    EXPECT_EQ(root->mainDocument, project.document);
    EXPECT_EQ(root->mainTarget, nullptr);

    // Empty text yields an expression without terms, not a null pointer.
    VornBasicCodeParser empty(project.method, "", project.counter, nullptr, nullptr);
    EXPECT_EQ(empty.retrieveBooleanLogicExpression(true)->terms.count(), 0);
    // items names nothing here, which resolution reports once.
    EXPECT_EQ(project.document->postings,
              (std::vector<Posting>{{"semantic check", "warning", 1, "unknown symbol 'items'"}}));
}

TEST(CodeParser, CodeHolderConstructorReadsTheNodeValue)
{
    TinyProject project;
    auto code = project.element("code", "code");
    // The code text is the element's value and is set before the parser is built on that element.
    code->value()->changeValuePrimitive(std::string("a = 2"));
    VornBasicCodeParser parser(project.method, code, project.counter, nullptr, nullptr);
    EXPECT_EQ(parser.retrieveBlock("method")->getObjC(), "a=2;\n");
}

TEST(CodeParser, ObjectCodeCarriesTheObject)
{
    TinyProject project;
    auto object = project.element("object", "button");
    // The fourth constructor argument ends up as mainObject of the root; the other tests here pass
    // null for it.
    VornBasicCodeParser parser(project.method, "x", project.counter, object, nullptr);
    EXPECT_EQ(parser.retrieveBlock("method")->mainObject, object);
}

TEST(CodeParser, DeepNestingIsRefusedOnceAndTheTreeStaysUsable)
{
    TinyProject project;
    // Each text opens thousands of levels and closes none. A long run of ".a" counts as nesting
    // too, although it looks flat, and the If and While blocks test the limit for statements as
    // well as for expressions.
    for (const std::string& text : {"x = " + std::string(5000, '('), "x = " + std::string(5000, '{'),
                                    std::string("a") + [] { std::string s; for (int i = 0; i < 5000; ++i) s += ".a"; return s; }(),
                                    [] { std::string s; for (int i = 0; i < 3000; ++i) s += "If a Then\r"; return s; }(),
                                    [] { std::string s; for (int i = 0; i < 3000; ++i) s += "While a\r"; return s; }()}) {
        // One project serves all the texts, so the postings of the previous round must go before
        // counting.
        project.document->postings.clear();
        auto root = project.parseBody(text);
        // Both writers walk the tree left by the refused parse, so a half-built node that they
        // cannot handle would show up here.
        root->getObjC();
        root->getBasic();
        // Name resolution may warn about the unknown names too; the parser speaks once.
        std::vector<Posting> syntax;
        for (const Posting& p : project.document->postings)
            if (p.category != "semantic check") syntax.push_back(p);
        // Exactly one message is allowed: after the refusal the parser must not go on to report
        // the thousands of unclosed levels. The assertion also protects the read of syntax[0].
        ASSERT_EQ(syntax.size(), 1u) << text.substr(0, 20);
        EXPECT_EQ(syntax[0].message, "Syntax Error: Code is nested too deeply.");
    }
}

TEST(CodeParser, BackgroundHookRunsOncePerLinePass)
{
    int calls = 0;
    VornBasicCodeParser::setBackgroundTaskHook([&] { ++calls; });
    TinyProject project;
    project.parseBody("a\rb\rc");
    // The hook is shared by all parsers and captures a local by reference, so it must be cleared
    // before the test returns, or a later parse would write to a dead variable.
    VornBasicCodeParser::setBackgroundTaskHook(nullptr);
    EXPECT_EQ(calls, 3);
}

// Random bytes from the dialect's alphabet: every parse ends, within bounds.
TEST(CodeParser, RandomTextAlwaysTerminates)
{
    const std::vector<std::string> pieces = {
        "if ", "then", "else", "elseif ", "end ", "for ", "next", "while ", "wend", "to ", "downto ", "step ",
        "with ", "using ", "dim ", "static ", "as ", "asRef ", "named ", "new ", "return ", "raiseEvent ", "and ",
        "or ", "not ", "isa ", "x", "y", "1", "2.5e", "\"", "@", "(", ")", "{", "}", "[", "]", ",", ";", ":", ".",
        "=", "<", ">", "+", "-", "*", "/", "//", " ", "\t", "\r", "\n", "\r\n", "\xc3\xa9",
        // Keywords misspelt, which the parser reads as the keywords.
        "whiel ", "iff ", "elsif ", "esle ", "ned ", "fro ", "nxet ", "wnd ", "dmi ", "retrun ",
    };
    // The fixed seed gives the same sequence of texts on each run, so a failing round can be
    // repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
        TinyProject project;
        // The first third of the text also serves as the parameter list. The cut is made by bytes,
        // so it may fall inside a word or between the two bytes of the accented letter.
        project.setParamaters(text.substr(0, text.size() / 3));
        auto root = project.parseBody(text);
        // Results are not compared; the round passes when parsing and both writers return,
        // whatever tree the text gave.
        root->getObjC();
        root->getBasic();
    }
}
} }  // namespace
