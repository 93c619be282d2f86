// BASIC method bodies in, exact Objective-C text and exact postings out.

#include <gtest/gtest.h>

#include "language_fixture.h"

using namespace vorn_test;

namespace {

Posting syntax(int line, std::string message) { return {"syntax", "error", line, std::move(message)}; }
Posting check(int line, std::string message) { return {"syntax check", "error", line, std::move(message)}; }
Posting preCompile(int line) { return {"Pre Compile", "error", line, "Pre Compile Error: Could Not Compile A Loop"}; }

// Constructs that translate without a message.
const std::vector<TranslationCase> constructs = {
    {"EmptyBody", "", "", {}},
    {"Assignment", "a = 1", "a=1;\r", {}},
    {"BlankLinesAreEmptyStatements", "\r\n", ";\r;\r", {}},
    {"TrailingBlanksAtTheEnd", "a = 1  ", "a=1;\r", {}},
    {"PlainName", "foo\r", "foo;\r", {}},
    {"MessageWithoutArguments", "items.count", "[items count];\r", {unknown(1, "items")}},
    {"MessageWithOneArgument", "items.addObject(entry)", "[items addObject:entry ];\r", {unknown(1, "items")}},
    {"LabelledLaterArgument", "items.insertObject(entry, atIndex: 0)", "[items insertObject:entry atIndex:0 ];\r", {unknown(1, "items")}},
    {"UnlabelledLaterArgument", "items.insertObject(entry, 0)", "[items insertObject:entry :0 ];\r", {unknown(1, "items")}},
    {"FirstLabelIsNotWritten", "items.addObject(object: entry)", "[items addObject:entry ];\r", {unknown(1, "items")}},
    {"ChainOfSends", "a.b.c(1)", "[[a b] c:1 ];\r", {unknown(1, "a"), unknown(1, "b")}},
    {"CFunctionCall", "NSMakeRect(0, 0, 100, 20)", "NSMakeRect(0, 0, 100, 20);\r", {}},
    {"EmptyCall", "f()", "f();\r", {}},
    {"Arithmetic", "x = (a + b) * 2 / c - 1", "x=(a+b)*2/c-1;\r", {}},
    {"LeadingMinus", "x = -y", "x=-y;\r", {}},
    {"MinusBeforeNegativeNumber", "x = a - -1 + +b", "x=a- -1+ +b;\r", {}},
    {"NumberWithExponent", "x = 1.5e3", "x=1.5e3;\r", {}},
    {"SendToGroup", "(counter).reset", "[(counter) reset];\r", {unknown(1, "")}},
    {"Return", "return total", "return total;\r", {}, false, true},
    {"BareReturn", "return", "return ;\r", {}},
    {"StringLiteral", "s = \"hi there\"", "s=@\"hi there\";\r", {}},
    {"LineBreakInStringIsEscapedAndKeepsItsLine", "s = \"a\rb\"\rx", "s=@\"a\\r\"\r@\"b\";\rx;\r", {}},
    {"BooleanLiterals", "b = TRUE\rc = false", "b=YES;\rc=NO;\r", {}},
    {"Directive", "s = @selector(run:)", "s=@selector(run:);\r", {}},
    {"StringLiteralTakesMessages", "x = \"a\".length", "x=[@\"a\" length];\r", {}},
    {"CommentLineAndTrailingComment", "// note\ra = 1 // tail", ";\ra=1;\r", {}},
    {"CommentLinesKeepTheLinesInStep", "If a Then\r  // note\rEnd If\r// last", "if(a){\r;\r};\r;\r", {}},
    {"IfElseIfElse", "If a = 1 Then\r  b = 2\rElseIf a > 1 Then\r  b = 3\rElse\r  b = 4\rEnd If",
     "if(a==1){\rb=2;\r}else if(a>1){\rb=3;\r}else{\rb=4;\r};\r", {}},
    {"IfWithoutThen", "IF a <> b\rEND IF", "if(a!=b){\r};\r", {}},
    {"NestedIf", "If a Then\rIf b Then\rc\rEnd If\rEnd If", "if(a){\rif(b){\rc;\r};\r};\r", {}},
    {"EndWithAnyWordClosesIf", "If a Then\rx\rEnd While\ry", "if(a){\rx;\r};\ry;\r", {}},
    {"ComparisonsAndLogic", "If a <= 1 And b >= 2 Or c < 3 Then\rEnd If", "if(a<=1 && b>=2 || c<3){\r};\r", {}},
    {"NotNegatesTheWholeComparison", "If Not a = b Then\rEnd If", "if( ! (a==b)){\r};\r", {}},
    {"NotBeforeAValue", "If a And Not b Then\rEnd If", "if(a &&  ! b){\r};\r", {}},
    {"DoubleEqualsCompares", "If a == b Then\rEnd If", "if(a==b){\r};\r", {}},
    {"IsaSendsIsKindOfClass", "If x isa Foo Then\rEnd If", "if([x isKindOfClass:[Foo class]]){\r};\r", {}},
    {"While", "While i < 10\r  i = i + 1\rWend", "while(i<10){\ri=i+1;\r};\r", {}},
    {"ForTo", "For i = 1 To 10\r  total = total + i\rNext", "for (i=1;i<=10;i++){\rtotal=total+i;\r};\r", {}},
    {"ForToStep", "For i = 0 To n - 1 Step 2\rNext i", "for (i=0;i<=n-1;i+=2){\r};\r", {}},
    {"ForToNegativeStep", "For i = 10 To 1 Step -1\rNext", "for (i=10;i>=1;i+=-1){\r};\r", {}},
    {"ForDownTo", "FOR i = 10 DOWNTO 1\rNEXT", "for (i=10;i>=1;i--){\r};\r", {}},
    {"ForDownToStep", "For i = 10 DownTo 0 Step 5\rNext", "for (i=10;i>=0;i-=5){\r};\r", {}},
    {"ForWhileWith", "For i = 0 While i < 10 With i = i + 1\r  x = i\rNext",
     "for (i=0;i<10;i=i+1){\rx=i;\r};\r", {}},
    {"ForWhileUsing", "For i = 0 While i <> n Using i = f(a = b)\rNext", "for (i=0;i!=n;i=f(a==b)){\r};\r", {}},
    {"LoopsNestInBranches", "If a Then\rWhile b\rFor i = 1 To 2\rx\rNext\rWend\rEnd If",
     "if(a){\rwhile(b){\rfor (i=1;i<=2;i++){\rx;\r};\r};\r};\r", {}},
    {"DimIntrinsic", "Dim i As Integer\rDim b asWeak Boolean\rDim d As Double", "int i=0;\rBOOL b=NO;\rdouble d=0;\r", {}},
    {"StaticDeclaration", "Static n As Integer", "static int n;\r", {}},
    {"DimWithInitialValue", "Dim n As Integer = 5 * k", "int n=5*k;\r", {}},
    {"ThenInsideAnAssignmentEndsIt", "x = a", "x=a;\r", {}},
    {"ReturnOfAValueInParentheses", "return (n - 1) + 10\rReturn(f - 32) * 5 / 9", "return (n-1)+10;\rreturn (f-32)*5/9;\r",
     {}, false, true},
    {"ParenthesesOpenConditionsAndArguments", "If (a > 1) And (b) Then\rEnd If\rWhile (a)\rWend\rx = f((a + 1) * 2, (b))",
     "if((a>1) && (b)){\r};\rwhile((a)){\r};\rx=f((a+1)*2, (b));\r", {}},
};

class Translation : public testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, GivesExactObjectiveCAndPostings)
{
    const TranslationCase& c = GetParam();
    TinyProject project;
    if (c.withResult) project.setReturnType("Integer");
    const std::string objC = project.translate(c.basic);
    EXPECT_EQ(visible(objC), visible(c.objC));
    EXPECT_EQ(project.document->postings, c.postings);
}

INSTANTIATE_TEST_SUITE_P(Constructs, Translation, testing::ValuesIn(constructs),
                         [](const auto& info) { return std::string(info.param.name); });

// Every message of the parser and of the loops, with what is still translated.
const std::vector<TranslationCase> errors = {
    {"ForWithoutToDownToOrWhile", "For i = 1\rx\rNext", ";\r",
     {syntax(1, "Syntax Error: Expected 'to', 'downto' or 'while' but got '\rx\rNext'")}},
    {"ForWhileWithoutWith", "For i = 0 While i < 3\rNext", ";\r",
     {syntax(1, "Syntax Error: Expected 'with' but got '\rNext'"), preCompile(1)}},
    {"ForToWithoutAssignment", "x\rFor i To 3\rNext", "x;\r;\r", {preCompile(2)}},
    {"StepWithoutValue", "For i = 1 To 3 Step\rNext", ";\r", {preCompile(1)}},
    {"NextInWhile", "While a\rNext\rx = 1", "while(a){\r};\rx=1;\r",
     {syntax(2, "Syntax Error: Expected 'wend' but got 'Next\rx = 1'")}},
    {"WendInFor", "For i = 1 To 2\rWend", "for (i=1;i<=2;i++){\r};\r",
     {syntax(2, "Syntax Error: Expected 'next' but got 'Wend'")}},
    {"NextInIfBranch", "If a Then\rNext\rEnd If", "if(a){\r};\r",
     {syntax(2, "Syntax Error: Expected 'end if' but got 'Next\rEnd I'")}},
    {"LineAfterBrokenBranchEndsTheIf", "If a Then\rWend\rx = 1", "if(a){\r};\rx=1;\r",
     {syntax(2, "Syntax Error: Expected 'end if' but got 'Wend\rx = 1'"),
      syntax(3, "Syntax Error: Expected 'end if' but got 'x = 1'")}},
    {"StrayNextEndsTheBody", "Next\rx = 1", "", {syntax(1, "Syntax Error: Unexpected end of line near 'Next\rx = 1'")}},
    {"StrayEndIsReported", "a = 1\rEnd If\rb = 2", "a=1;\r",
     {syntax(2, "Syntax Error: Unexpected end of line near 'End If\rb ='")}},
    {"StrayElseIsReported", "Else\rb = 2", "", {syntax(1, "Syntax Error: Unexpected end of line near 'Else\rb = 2'")}},
    {"ThenLine", "Then x\ry", "y;\r", {syntax(1, "Syntax Error: Unexpected end of line near 'Then x\ry'")}},
    {"DimWithoutAs", "Dim x Integer", "@\"\" x={0};\r",
     {syntax(1, "Syntax Error: Expected 'as' or 'asWeak' but got 'Integer'"),
      syntax(1, "Syntax Error: Expected a type but got ''")}},
    {"DimWithoutType", "Dim x As\ry", "@\"\" x={0};\ry;\r", {syntax(1, "Syntax Error: Expected a type but got '\ry'")}},
    {"StatementAfterThen", "If a Then b = 1\rEnd If", "if(a){\r};\r",
     {syntax(1, "Syntax Error: Expected end of line but got 'b = 1\rEnd '")}},
    {"StatementAfterElse", "If a Then\rElse If b\rEnd If", "if(a){\r}else{\r};\r",
     {syntax(2, "Syntax Error: Expected end of line but got 'If b\rEnd I'")}},
    {"SecondStatementOnALine", "a = 1 : b = 2", "a=1;\r", {syntax(1, "Syntax Error: Expected end of line but got ': b = 2'")}},
    {"BracketStatement", "[foo bar]", ";\r", {syntax(1, "Syntax Error: Expected end of line but got '[foo bar]'")}},
    {"UnexpectedCharacter", "x = * 2", "x=*2;\r", {check(1, "Syntax Error: Unexpected character '*'")}},
    {"ComparisonWithoutRightSide", "If a =\rEnd If", "if(a==){\r};\r", {check(1, "Unexpected end of line.")}},
    {"StopWordBeforeOperand", "If a = Then\rEnd If", "if(a==){\r};\r",
     {check(1, "Syntax Error: Unexpected word 'Then\rEnd I'")}},
    {"TwoOperands", "x = a b", "x=ab;\r", {check(1, "Syntax Error: near 'b'")}},
    {"StopWordOutsideItsConstruct", "While a then\rWend", "while(a){\r};\r",
     {syntax(1, "Syntax Error: Unexpected End of Line."), syntax(1, "Syntax Error: Expected end of line but got 'then\rWend'")}},
    {"AtWithQuotedString", "x = @\"s\"", "x=@\"s\";\r", {syntax(1, "Syntax Error: Unsupported @ Directive")}},
    {"AtWordWithoutParenthesis", "x = @foo", "x=@\"@foo\";\r", {syntax(1, "Syntax Error: Expected '(' but got ''")}},
    {"DirectiveNotClosed", "x = @selector(run:\ry = 1", "x=@selector(run:);\ry=1;\r",
     {check(1, "Syntax Error: Expected ')' but got '\r'")}},
    {"LineBreakInArgumentsAbandonsTheText", "f(a\rb = 1", "f(a);\r",
     {syntax(1, "Syntax Error: Unexpected End of Line. Expected ' or ')' but got '\r'")}},
    {"ArgumentsEndWithTheText", "f(a,", "f(a);\r", {syntax(1, "Syntax Error: Unexpected End of Line.")}},
    {"UnexpectedByteInArguments", "f(a;b)\rc = 1", "f(a);\rc=1;\r",
     {syntax(1, "Syntax Error: Unexpected End of Line. Expected ' or ')' but got ';'")}},
    {"UnexpectedByteInBraces", "x = {1, 2 3}\ry", "x=array;\ry;\r",
     {syntax(1, "Syntax Error: Unexpected End of Line. Expected ' or '}' but got '3'")}},
    {"LineBreakInBraces", "x = {1,\ry", "x=array;\ry;\r",
     {syntax(1, "Syntax Error: Unexpected End of Line. Expected ' or '}' but got '\r'")}},
    {"WhileWithoutCondition", "While\rx = 1\rWend", "while(){\rx=1;\r};\r",
     {syntax(1, "Syntax Error: Expected a condition after 'While'")}},
    {"IfWithoutCondition", "If Then\rx = 1\rEnd If", "if(){\rx=1;\r};\r",
     {syntax(1, "Syntax Error: Expected a condition after 'If'")}},
    {"ElseIfWithoutCondition", "If a Then\rElseIf\rEnd If", "if(a){\r}else if(){\r};\r",
     {syntax(2, "Syntax Error: Expected a condition after 'ElseIf'")}},
    {"DimAsNew", "x\rDim c As New Counter", "x;\rCounter c={0};\r",
     {syntax(2, "Syntax Error: 'As New' is not supported: write 'Dim c As <class> = new <class>'")}},
    {"AmpersandJoinsNothing", "s = s & \"x\"", "s=s&@\"x\";\r",
     {check(1, "Syntax Error: Unexpected character '&': join texts with stringByAppendingString")}},
    {"NotAsAValue", "x = not a", "x=;\r", {syntax(1, "Syntax Error: Expected end of line but got 'not a'")}},
    {"NewWithoutClass", "x = new", "x=[[@\"\" automatic_assignIvarValues] automatic_setupObjects];\r",
     {syntax(1, "Syntax Error: Expected a class after 'new' but got ''")}},
    {"RaiseEventWithoutEvent", "RaiseEvent", "self;\r",
     {syntax(1, "Syntax Error: Expected an event after 'RaiseEvent' but got ''")}},
    {"LineBreaksInAStringCountAsLines", "s = \"a\r\nb\"\rx = * 1", "s=@\"a\\r\"\r@\"\\n\"\r@\"b\";\rx=*1;\r",
     {check(4, "Syntax Error: Unexpected character '*'")}},
    {"ErrorOnThirdLineCarriesLineThree", "a\rb\rx = * 1", "a;\rb;\rx=*1;\r",
     {check(3, "Syntax Error: Unexpected character '*'")}},
    {"CrLfCountsTwoLines", "a\r\nx = * 1", "a;\r;\rx=*1;\r", {check(3, "Syntax Error: Unexpected character '*'")}},
    {"AssignmentWithoutValue", "x = \ry = 1", "x=;\ry=1;\r", {check(1, "Syntax Error: Expected a value after '='")}},
    {"OperatorEndsTheExpression", "a\rx = 3 -", "a;\rx=3-;\r", {check(2, "Syntax Error: Expected a value after '-'")}},
    {"OperatorAfterOperator", "x = 1 * * 2", "x=1**2;\r", {check(1, "Syntax Error: Unexpected character '*'")}},
    {"StaticStartsWithACall", "Static a As Integer = 1 + f(2)\rStatic b As Integer = x.count\rStatic c As Integer = 3 - sizeof(int)",
     "static int a=1+f(2);\rstatic int b=[x count];\rstatic int c=3-sizeof(int);\r",
     {syntax(1, "Syntax Error: A Static variable starts with a constant value, not a call of 'f'"),
      syntax(2, "Syntax Error: A Static variable starts with a constant value, not a call of 'x'"), unknown(2, "x")}},
    {"InitialValueMissingAtTheEnd", "Dim v As Integer =", "int v=;\r", {check(1, "Unexpected end of line.")}},
    {"EmptyArgument", "f(1, , 2)", "f(1, , 2);\r", {syntax(1, "Syntax Error: Expected a value but got ','")}},
    {"NoMemberAfterDot", "x = a..b\ry", "x=[[a ] b];\ry;\r",
     {syntax(1, "Syntax Error: Expected a name after '.' but got '.b\ry'")}},
    {"IfWithoutEndIf", "x\rIf a Then\ry", "x;\rif(a){\ry;\r};\r", {syntax(2, "Syntax Error: 'If' has no 'End If'")}},
    {"ForWithoutNext", "For i = 1 To 2\rx", "for (i=1;i<=2;i++){\rx;\r};\r", {syntax(1, "Syntax Error: 'For' has no 'Next'")}},
    {"WhileClosedByTheIfAroundIt", "If a Then\rWhile b\rEnd If", "if(a){\rwhile(b){\r};\r};\r",
     {syntax(2, "Syntax Error: 'While' has no 'Wend'")}},
    {"ForClosedByElse", "If a Then\rFor i = 1 To 2\rElse\rEnd If", "if(a){\rfor (i=1;i<=2;i++){\r};\r}else{\r};\r",
     {syntax(2, "Syntax Error: 'For' has no 'Next'")}},
    {"EveryOpenBlockIsNamed", "While a\rIf b Then\rFor i = 1 To 2", "while(a){\rif(b){\rfor (i=1;i<=2;i++){\r};\r};\r};\r",
     {syntax(3, "Syntax Error: 'For' has no 'Next'"), syntax(2, "Syntax Error: 'If' has no 'End If'"),
      syntax(1, "Syntax Error: 'While' has no 'Wend'")}},
    {"AnAbandonedTextSaysNoMore", "For i = 1 To 2\rf(a\rNext", "for (i=1;i<=2;i++){\rf(a);\r};\r",
     {syntax(2, "Syntax Error: Unexpected End of Line. Expected ' or ')' but got '\r'")}},
    {"ReturnedValueRunsToTheLineEnd", "return (a) b", "return (a)b;\r", {check(1, "Syntax Error: near 'b'")}, false, true},
    {"DoLoopIsNamedAndPassedOver", "Do While a\rx = 1\rLoop\ry = 2", "y=2;\r",
     {syntax(1, "Syntax Error: 'Do ... Loop' is not part of the language: write 'While ... Wend'")}},
    {"SelectCaseIsNamedAndPassedOver", "select(1)\rSelect Case a\rCase 1\rEnd Select\ry = 2", "select(1);\ry=2;\r",
     {syntax(2, "Syntax Error: 'Select Case' is not part of the language: write 'If ... ElseIf ... End If'")}},
    {"BranchAfterElse", "If a Then\rElse\rElse\rEnd If", "if(a){\r}else{\r}else{\r};\r",
     {syntax(3, "Syntax Error: Expected 'end if' but got 'Else\rEnd I'")}},
};

INSTANTIATE_TEST_SUITE_P(Errors, Translation, testing::ValuesIn(errors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
