// BASIC method bodies in, exact Objective-C text and exact postings out.

#include <gtest/gtest.h>

#include "language_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

// Builds an expected posting of the kind "syntax", which the tables use mainly for lines and
// blocks that do not fit the grammar, such as a For without its Next. The message is passed whole,
// with the "Syntax Error: " in front, and the line is the one the parser blames: for a block that
// is never closed that is the line that opened it, not the end of the text.
Posting syntax(int line, std::string message) { return {"syntax", "error", line, std::move(message)}; }
// The kind "syntax check" stands mostly for trouble inside an expression: an operator without a
// value, or two operands side by side. No prefix is added here because not every such message has
// one: "If a =" gets the bare "Unexpected end of line.", while "x = " gets "Syntax Error: Expected
// a value after '='". A new case has to choose between the two kinds, since they are different
// postings even when message and line agree.
Posting check(int line, std::string message) { return {"syntax check", "error", line, std::move(message)}; }
std::string strayBranch(const std::string& word)
{
    return "Syntax Error: " + word + " has no 'If' to belong to: it goes between an 'If' line and its 'End If'";
}
// Takes the word as the source spells it and the keyword as the parser writes it, so "nad" is
// answered with 'And' and "DwonTo" with 'DownTo'. Whether a word counts as misspelt depends on the
// rest of its line: "Whiel n < 100" is read as a While, but "whiel.run" is a plain message to a
// name and "fore = 1" a plain assignment, both expected without this error.
std::string misspelt(const std::string& word, const std::string& keyword)
{
    // Only the first misspelling of a line is posted, though the later ones are still understood:
    // "For i = 9 DwonTo 1 Setp 2" names DwonTo alone, yet the loop comes out with i-=2. Likewise
    // "Fro i = 1" gets this message and not the one about a missing 'to' that "For i = 1" gets.
    return "Syntax Error: Unknown word '" + word + "': write '" + keyword + "'";
}
// The first argument is "comparison" for =, <> and isa, and "condition" for And and Not. The
// second is the full line to write instead, not just its right side. It keeps the spacing of the
// source but not a trailing comment: "done=a And b // why" is quoted back as "done=(a And b)".
// Slashes inside a text are no comment, so the line that compares with "//" keeps them.
std::string bare(const std::string& what, const std::string& line)
{
    // The translation keeps what stood before the operator: "playing = guess <> secret" still
    // gives "playing=guess;". With Not nothing stands before it, so a declaration falls back to
    // the starting value of its type, "BOOL ok=NO;", and an assignment is left empty, "x=;".
    return "Syntax Error: Put the " + what + " in parentheses to assign it: write '" + line + "'";
}
Posting preCompile(int line) { return {"Pre Compile", "error", line, "Pre Compile Error: Could Not Compile A Loop"}; }

// Constructs that translate without a message.
const std::vector<TranslationCase> constructs = {
    {"EmptyBody", "", "", {}},
    {"Assignment", "a = 1", "a=1;\n", {}},
    {"BlankLinesAreEmptyStatements", "\r\n", ";\n;\n", {}},
    {"TrailingBlanksAtTheEnd", "a = 1  ", "a=1;\n", {}},
    {"PlainName", "foo\r", "foo;\n", {}},
    {"MessageWithoutArguments", "items.count", "[items count];\n", {unknown(1, "items")}},
    {"MessageWithOneArgument", "items.addObject(entry)", "[items addObject:entry ];\n", {unknown(1, "items")}},
    {"LabelledLaterArgument", "items.insertObject(entry, atIndex: 0)", "[items insertObject:entry atIndex:0 ];\n", {unknown(1, "items")}},
    {"UnlabelledLaterArgument", "items.insertObject(entry, 0)", "[items insertObject:entry :0 ];\n", {unknown(1, "items")}},
    {"FirstLabelIsNotWritten", "items.addObject(object: entry)", "[items addObject:entry ];\n", {unknown(1, "items")}},
    {"ChainOfSends", "a.b.c(1)", "[[a b] c:1 ];\n", {unknown(1, "a"), unknown(1, "b")}},
    {"CFunctionCall", "NSMakeRect(0, 0, 100, 20)", "NSMakeRect(0, 0, 100, 20);\n", {}},
    {"EmptyCall", "f()", "f();\n", {}},
    {"Arithmetic", "x = (a + b) * 2 / c - 1", "x=(a+b)*2/c-1;\n", {}},
    {"LeadingMinus", "x = -y", "x=-y;\n", {}},
    {"MinusBeforeNegativeNumber", "x = a - -1 + +b", "x=a- -1+ +b;\n", {}},
    {"NumberWithExponent", "x = 1.5e3", "x=1.5e3;\n", {}},
    {"SendToGroup", "(counter).reset", "[(counter) reset];\n", {unknown(1, "")}},
    {"Return", "return total", "return total;\n", {}, false, true},
    {"BareReturn", "return", "return ;\n", {}},
    {"StringLiteral", "s = \"hi there\"", "s=@\"hi there\";\n", {}},
    {"LineBreakInStringIsEscapedAndKeepsItsLine", "s = \"a\rb\"\rx", "s=@\"a\\r\"\n@\"b\";\nx;\n", {}},
    {"TextOverLinesBeforeAKeywordOrOperator", "If s = \"a\rb\" Then\rx = \"c\rd\".length + 1\rEnd If",
     "if([@\"a\\r\"\n@\"b\" isEqualToString:s]){\nx=(int)[@\"c\\r\"\n@\"d\" length]+1;\n};\n", {}},
    {"BooleanLiterals", "b = TRUE\rc = false", "b=YES;\nc=NO;\n", {}},
    {"Directive", "s = @selector(run:)", "s=@selector(run:);\n", {}},
    {"StringLiteralTakesMessages", "x = \"a\".length", "x=[@\"a\" length];\n", {}},
    {"CommentLineAndTrailingComment", "// note\ra = 1 // tail", ";\na=1;\n", {}},
    {"CommentLinesKeepTheLinesInStep", "If a Then\r  // note\rEnd If\r// last", "if(a){\n;\n};\n;\n", {}},
    {"IfElseIfElse", "If a = 1 Then\r  b = 2\rElseIf a > 1 Then\r  b = 3\rElse\r  b = 4\rEnd If",
     "if(a==1){\nb=2;\n}else if(a>1){\nb=3;\n}else{\nb=4;\n};\n", {}},
    {"IfWithoutThen", "IF a <> b\rEND IF", "if(a!=b){\n};\n", {}},
    {"NestedIf", "If a Then\rIf b Then\rc\rEnd If\rEnd If", "if(a){\nif(b){\nc;\n};\n};\n", {}},
    {"EndWithAnyWordClosesIf", "If a Then\rx\rEnd While\ry", "if(a){\nx;\n};\ny;\n", {}},
    {"ComparisonsAndLogic", "If a <= 1 And b >= 2 Or c < 3 Then\rEnd If", "if((a<=1 && b>=2) || c<3){\n};\n", {}},
    // And is taken before Or, and the parentheses say so.
    {"AndIsGroupedBeforeOr", "If a Or b And c Or Not d And e Or f Then\rEnd If\rx = (a Or b And c)",
     "if(a || (b && c) || ( ! d && e) || f){\n};\nx=(a || (b && c));\n", {}},
    {"OneKindOfJoinNeedsNoGroups", "If a Or b Or c Then\rElseIf a And Not b And c Then\rEnd If",
     "if(a || b || c){\n}else if(a &&  ! b && c){\n};\n", {}},
    {"NotNegatesTheWholeComparison", "If Not a = b Then\rEnd If", "if( ! (a==b)){\n};\n", {}},
    {"NotBeforeAValue", "If a And Not b Then\rEnd If", "if(a &&  ! b){\n};\n", {}},
    {"DoubleEqualsCompares", "If a == b Then\rEnd If", "if(a==b){\n};\n", {}},
    {"IsaSendsIsKindOfClass", "If x isa Foo Then\rEnd If", "if([x isKindOfClass:[Foo class]]){\n};\n", {}},
    {"While", "While i < 10\r  i = i + 1\rWend", "while(i<10){\ni=i+1;\n};\n", {}},
    {"ForTo", "For i = 1 To 10\r  total = total + i\rNext", "for (i=1;i<=10;i++){\ntotal=total+i;\n};\n", {}},
    {"ForToStep", "For i = 0 To n - 1 Step 2\rNext i", "for (i=0;i<=n-1;i+=2){\n};\n", {}},
    {"ForToNegativeStep", "For i = 10 To 1 Step -1\rNext", "for (i=10;i>=1;i+=-1){\n};\n", {}},
    {"ForDownTo", "FOR i = 10 DOWNTO 1\rNEXT", "for (i=10;i>=1;i--){\n};\n", {}},
    {"ForDownToStep", "For i = 10 DownTo 0 Step 5\rNext", "for (i=10;i>=0;i-=5){\n};\n", {}},
    {"StepsWrittenAsNumbers", "For i = 1 To 3 Step - -2\rNext\rFor i = 3 DownTo 1 Step -0.5\rNext",
     "for (i=1;i<=3;i+=- -2){\n};\nfor (i=3;i<=1;i-=-0.5){\n};\n", {}},
    {"StepSignAskedOnEveryPass", "For i = 9 To 0 Step stride\rNext\rFor i = 0 DownTo 9 Step -n\rNext",
     "for (i=9;((stride)<0?i>=0:i<=0);i+=stride){\n};\nfor (i=0;((-n)<0?i<=9:i>=9);i-=-n){\n};\n", {}},
    {"ExitIsAlsoTheCFunction", "exit(0)", "exit(0);\n", {}},
    {"ForWhileWith", "For i = 0 While i < 10 With i = i + 1\r  x = i\rNext",
     "for (i=0;i<10;i=i+1){\nx=i;\n};\n", {}},
    {"ForWhileUsing", "For i = 0 While i <> n Using i = f(a = b)\rNext", "for (i=0;i!=n;i=f(a==b)){\n};\n", {}},
    {"LoopsNestInBranches", "If a Then\rWhile b\rFor i = 1 To 2\rx\rNext\rWend\rEnd If",
     "if(a){\nwhile(b){\nfor (i=1;i<=2;i++){\nx;\n};\n};\n};\n", {}},
    {"DimIntrinsic", "Dim i As Integer\rDim b asWeak Boolean\rDim d As Double", "int i=0;\nBOOL b=NO;\ndouble d=0;\n", {}},
    {"StaticDeclaration", "Static n As Integer", "static int n;\n", {}},
    {"DimWithInitialValue", "Dim n As Integer = 5 * k", "int n=5*k;\n", {}},
    {"ThenInsideAnAssignmentEndsIt", "x = a", "x=a;\n", {}},
    {"ReturnOfAValueInParentheses", "return (n - 1) + 10\rReturn(f - 32) * 5 / 9", "return (n-1)+10;\nreturn (f-32)*5/9;\n",
     {}, false, true},
    // Names that look like keywords are names where the line is a statement.
    {"NamesLikeKeywordsInStatements", "fore = 1\rwhiel.run\rnxt(2)", "fore=1;\n[whiel run];\nnxt(2);\n",
     {unknown(2, "whiel")}},
    {"ParenthesesOpenConditionsAndArguments", "If (a > 1) And (b) Then\rEnd If\rWhile (a)\rWend\rx = f((a + 1) * 2, (b))",
     "if((a>1) && (b)){\n};\nwhile((a)){\n};\nx=f((a+1)*2, (b));\n", {}},
};

// Has no members because each case builds its own project inside the test. The three tables of the
// file are run through the one test body below by separate instantiations, so a new case is a new
// row in a table and needs no new code.
class Translation : public testing::TestWithParam<TranslationCase> {};

// Translates one method body and compares both results, the Objective-C text and the list of
// postings. Take ForTo: the lines "For i = 1 To 10", "total = total + i" and "Next" must give "for
// (i=1;i<=10;i++){", "total=total+i;" and "};", with no posting. Every row states both results, so
// a row with an empty list also claims that the parser stays silent, and a row with errors also
// claims what is still translated.
TEST_P(Translation, GivesExactObjectiveCAndPostings)
{
    const TranslationCase& c = GetParam();
    // A new project for each case, so that no posting or result type from one row can turn up in
    // the next, and rows can be run alone or in another order.
    TinyProject project;
    // Has to come before translate, which does all its work in one call; a type set afterwards
    // could no longer affect the text or the postings.
    if (c.withResult) project.setReturnType("Integer");
    const std::string objC = project.translate(c.basic);
    // Compared for the rows with errors too, since recovery is part of the contract. In "f(a;b)"
    // followed by "c = 1" the call is cut to "f(a);" and the next line is still translated. In
    // "f(a" followed by "b = 1" the open parenthesis meets the line break, the rest of the text is
    // given up, and only "f(a);" comes out. Both sides go through the same visible call, so the
    // comparison stays even.
    EXPECT_EQ(visible(objC), visible(c.objC));
    EXPECT_EQ(project.document->postings, c.postings);
}

// The last argument names each test after its row, giving names like
// Constructs/Translation.GivesExactObjectiveCAndPostings/ForTo. GoogleTest accepts only letters,
// digits and underscores there and refuses two equal names in one instantiation. The Step rows
// need the most care when changed: a step written as a number fixes the direction at once, so To 1
// Step -1 tests i>=1, and - -2 counts as positive and tests i<=3. For a step such as stride the
// sign is unknown, so the loop's condition asks for it on every pass.
INSTANTIATE_TEST_SUITE_P(Constructs, Translation, testing::ValuesIn(constructs),
                         [](const auto& info) { return std::string(info.param.name); });

// Every message of the parser and of the loops, with what is still translated.
const std::vector<TranslationCase> errors = {
    {"ForWithoutToDownToOrWhile", "For i = 1\rx\rNext", ";\n",
     {syntax(1, "Syntax Error: Expected 'to', 'downto' or 'while' but got the end of the line")}},
    {"ForWhileWithoutWith", "For i = 0 While i < 3\rNext", ";\n",
     {syntax(1, "Syntax Error: Expected 'with' but got the end of the line"), preCompile(1)}},
    {"ForToWithoutAssignment", "x\rFor i To 3\rNext", "x;\n;\n", {preCompile(2)}},
    {"StepWithoutValue", "For i = 1 To 3 Step\rNext", ";\n", {preCompile(1)}},
    {"NextInWhile", "While a\rNext\rx = 1", "while(a){\n};\nx=1;\n",
     {syntax(2, "Syntax Error: Expected 'wend' but got 'Next'")}},
    {"WendInFor", "For i = 1 To 2\rWend", "for (i=1;i<=2;i++){\n};\n",
     {syntax(2, "Syntax Error: Expected 'next' but got 'Wend'")}},
    {"NextInIfBranch", "If a Then\rNext\rEnd If", "if(a){\n};\n",
     {syntax(2, "Syntax Error: Expected 'end if' but got 'Next'")}},
    {"LineAfterBrokenBranchEndsTheIf", "If a Then\rWend\rx = 1", "if(a){\n};\nx=1;\n",
     {syntax(2, "Syntax Error: Expected 'end if' but got 'Wend'")}},
    {"StrayNextIsPassedOver", "Next\rx = 1", "x=1;\n", {syntax(1, "Syntax Error: Unexpected end of line near 'Next'")}},
    {"StrayEndIsPassedOver", "a = 1\rEnd If\rb = 2", "a=1;\nb=2;\n",
     {syntax(2, "Syntax Error: Unexpected end of line near 'End'")}},
    {"StrayElseIsPassedOver", "Else\rb = 2", "b=2;\n", {syntax(1, strayBranch("'Else'"))}},
    // The End If of a branch without its If closes that branch quietly.
    {"ElseAfterItsIfWasClosed", "If a Then\rx\rEnd If\rElse\ry\rEnd If\rz\rEnd If",
     "if(a){\nx;\n};\ny;\nz;\n", {syntax(4, strayBranch("'Else'")), syntax(8, "Syntax Error: Unexpected end of line near 'End'")}},
    {"ElseIfAndElseWithoutIfAreOneError", "For i = 1 To 2\rElseIf a Then\rx\rElse\ry\rEnd If\rNext",
     "for (i=1;i<=2;i++){\nx;\ny;\n};\n", {syntax(2, strayBranch("'ElseIf'"))}},
    // A misspelt keyword is named with the keyword to write, and its line is read as the
    // keyword's, so the words that close its block find it.
    {"MisspeltKeywordsAreNamedAndRead",
     "Whiel n < 100\rn = n * 2\rWend\rFro i = 1 To 3\rNext\rDmi x As Integer\rIff a Then\rx\rElsif b Then\ry\rNed If\r"
     "Retrun x",
     "while(n<100){\nn=n*2;\n};\nfor (i=1;i<=3;i++){\n};\nint x=0;\nif(a){\nx;\n}else if(b){\ny;\n};\nreturn x;\n",
     {syntax(1, misspelt("Whiel", "While")), syntax(4, misspelt("Fro", "For")), syntax(6, misspelt("Dmi", "Dim")),
      syntax(7, misspelt("Iff", "If")), syntax(9, misspelt("Elsif", "ElseIf")), syntax(11, misspelt("Ned", "End")),
      syntax(12, misspelt("Retrun", "Return"))},
     false, true},
    // What the recovered line says further only echoes its error.
    {"MisspeltKeywordGetsOneError", "Fro i = 1\rx\rNext", ";\n", {syntax(1, misspelt("Fro", "For"))}},
    // A word between two values is named with the keyword that may stand there, and read
    // as it (the first of a line: the line says no more); a word near no such keyword is
    // only quoted.
    {"MisspeltWordsInsideALineAreNamedAndRead",
     "For i = 1 Nto 3\rNext\rIf a > 1 Thn\rEnd If\rWhile a nad b\rWend\rFor i = 9 DwonTo 1 Setp 2\rNext\rx = a Nto b",
     "for (i=1;i<=3;i++){\n};\nif(a>1){\n};\nwhile(a && b){\n};\nfor (i=9;i>=1;i-=2){\n};\nx=aNtob;\n",
     {syntax(1, misspelt("Nto", "To")), syntax(3, misspelt("Thn", "Then")), syntax(5, misspelt("nad", "And")),
      syntax(7, misspelt("DwonTo", "DownTo")), check(9, "Syntax Error: near 'Nto'"),
      check(9, "Syntax Error: near 'b'")}},
    // A comparison or condition is assigned in parentheses: the line to write is quoted.
    {"ComparisonAssignedWithoutParentheses",
     "playing = guess <> secret\rdone=a And b // why\rDim ok As Boolean = Not done\rDim same As Boolean = a = \"//\"\r"
     "x = a isa NSString",
     "playing=guess;\ndone=a;\nBOOL ok=NO;\nBOOL same=a;\nx=a;\n",
     {syntax(1, bare("comparison", "playing = (guess <> secret)")), syntax(2, bare("condition", "done=(a And b)")),
      syntax(3, bare("condition", "Dim ok As Boolean = (Not done)")),
      syntax(4, bare("comparison", "Dim same As Boolean = (a = \"//\")")),
      syntax(5, bare("comparison", "x = (a isa NSString)"))}},
    {"ThenLine", "Then x\ry", "y;\n", {syntax(1, "Syntax Error: Unexpected end of line near 'Then'")}},
    {"DimWithoutAs", "Dim x Integer", "@\"\" x={0};\n",
     {syntax(1, "Syntax Error: Expected 'as' or 'asWeak' but got 'Integer'"),
      syntax(1, "Syntax Error: Expected a type but got the end of the line")}},
    {"DimWithoutType", "Dim x As\ry", "@\"\" x={0};\ny;\n",
     {syntax(1, "Syntax Error: Expected a type but got the end of the line")}},
    {"StatementAfterThen", "If a Then b = 1\rEnd If", "if(a){\n};\n",
     {syntax(1, "Syntax Error: Expected end of line but got 'b'")}},
    {"StatementAfterElse", "If a Then\rElse If b\rEnd If", "if(a){\n}else{\n};\n",
     {syntax(2, "Syntax Error: Expected end of line but got 'If'")}},
    {"SecondStatementOnALine", "a = 1 : b = 2", "a=1;\n",
     {syntax(1, "Syntax Error: Expected end of line but got ':'")}},
    {"BracketStatement", "[foo bar]", ";\n", {syntax(1, "Syntax Error: Expected end of line but got '['")}},
    {"UnexpectedCharacter", "x = * 2", "x=*2;\n", {check(1, "Syntax Error: Unexpected character '*'")}},
    {"ComparisonWithoutRightSide", "If a =\rEnd If", "if(a==){\n};\n", {check(1, "Unexpected end of line.")}},
    {"StopWordBeforeOperand", "If a = Then\rEnd If", "if(a==){\n};\n",
     {check(1, "Syntax Error: Unexpected word 'Then'")}},
    {"TwoOperands", "x = a b", "x=ab;\n", {check(1, "Syntax Error: near 'b'")}},
    {"StopWordOutsideItsConstruct", "While a then\rWend", "while(a){\n};\n",
     {syntax(1, "Syntax Error: Unexpected End of Line."),
      syntax(1, "Syntax Error: Expected end of line but got 'then'")}},
    {"AtWithQuotedString", "x = @\"s\"", "x=@\"s\";\n", {syntax(1, "Syntax Error: Unsupported @ Directive")}},
    {"AtWordWithoutParenthesis", "x = @foo", "x=@\"@foo\";\n",
     {syntax(1, "Syntax Error: Expected '(' but got the end of the line")}},
    {"DirectiveNotClosed", "x = @selector(run:\ry = 1", "x=@selector(run:);\ny=1;\n",
     {check(1, "Syntax Error: Expected ')' but got the end of the line")}},
    {"LineBreakInArgumentsAbandonsTheText", "f(a\rb = 1", "f(a);\n",
     {syntax(1, "Syntax Error: Unexpected End of Line. Expected ' or ')' but got the end of the line")}},
    {"ArgumentsEndWithTheText", "f(a,", "f(a);\n", {syntax(1, "Syntax Error: Unexpected End of Line.")}},
    {"UnexpectedByteInArguments", "f(a;b)\rc = 1", "f(a);\nc=1;\n",
     {syntax(1, "Syntax Error: Unexpected End of Line. Expected ' or ')' but got ';'")}},
    {"UnexpectedByteInBraces", "x = {1, 2 3}\ry", "x=array;\ny;\n",
     {syntax(1, "Syntax Error: Unexpected End of Line. Expected ' or '}' but got '3'")}},
    {"LineBreakInBraces", "x = {1,\ry", "x=array;\ny;\n",
     {syntax(1, "Syntax Error: Unexpected End of Line. Expected ' or '}' but got the end of the line")}},
    {"WhileWithoutCondition", "While\rx = 1\rWend", "while(){\nx=1;\n};\n",
     {syntax(1, "Syntax Error: Expected a condition after 'While'")}},
    {"IfWithoutCondition", "If Then\rx = 1\rEnd If", "if(){\nx=1;\n};\n",
     {syntax(1, "Syntax Error: Expected a condition after 'If'")}},
    {"ElseIfWithoutCondition", "If a Then\rElseIf\rEnd If", "if(a){\n}else if(){\n};\n",
     {syntax(2, "Syntax Error: Expected a condition after 'ElseIf'")}},
    {"DimAsNew", "x\rDim c As New Counter", "x;\nCounter c={0};\n",
     {syntax(2, "Syntax Error: 'As New' is not supported: write 'Dim c As <class> = new <class>'")}},
    {"AmpersandJoinsNothing", "s = s & \"x\"", "s=s&@\"x\";\n",
     {check(1, "Syntax Error: Unexpected character '&': join texts with stringByAppendingString")}},
    {"NotAsAValue", "x = not a", "x=;\n", {syntax(1, bare("condition", "x = (not a)"))}},
    {"NewWithoutClass", "x = new", "x=[[@\"\" automatic_assignIvarValues] automatic_setupObjects];\n",
     {syntax(1, "Syntax Error: Expected a class after 'new' but got the end of the line")}},
    {"RaiseEventWithoutEvent", "RaiseEvent", "self;\n",
     {syntax(1, "Syntax Error: Expected an event after 'RaiseEvent' but got the end of the line")}},
    {"LineBreaksInAStringCountAsLines", "s = \"a\r\nb\"\rx = * 1", "s=@\"a\\r\"\n@\"\\n\"\n@\"b\";\nx=*1;\n",
     {check(4, "Syntax Error: Unexpected character '*'")}},
    {"ErrorOnThirdLineCarriesLineThree", "a\rb\rx = * 1", "a;\nb;\nx=*1;\n",
     {check(3, "Syntax Error: Unexpected character '*'")}},
    {"CrLfCountsTwoLines", "a\r\nx = * 1", "a;\n;\nx=*1;\n", {check(3, "Syntax Error: Unexpected character '*'")}},
    {"AssignmentWithoutValue", "x = \ry = 1", "x=;\ny=1;\n", {check(1, "Syntax Error: Expected a value after '='")}},
    {"OperatorEndsTheExpression", "a\rx = 3 -", "a;\nx=3-;\n", {check(2, "Syntax Error: Expected a value after '-'")}},
    {"OperatorAfterOperator", "x = 1 * * 2", "x=1**2;\n", {check(1, "Syntax Error: Unexpected character '*'")}},
    {"StaticStartsWithACall", "Static a As Integer = 1 + f(2)\rStatic b As Integer = x.count\rStatic c As Integer = 3 - sizeof(int)",
     "static int a=1+f(2);\nstatic int b=[x count];\nstatic int c=3-sizeof(int);\n",
     {syntax(1, "Syntax Error: A Static variable starts with a constant value, not a call of 'f'"),
      syntax(2, "Syntax Error: A Static variable starts with a constant value, not a call of 'x'"), unknown(2, "x")}},
    {"InitialValueMissingAtTheEnd", "Dim v As Integer =", "int v=;\n", {check(1, "Unexpected end of line.")}},
    {"EmptyArgument", "f(1, , 2)", "f(1, , 2);\n", {syntax(1, "Syntax Error: Expected a value but got ','")}},
    {"NoMemberAfterDot", "x = a..b\ry", "x=[[a ] b];\ny;\n",
     {syntax(1, "Syntax Error: Expected a name after '.' but got '.'")}},
    {"IfWithoutEndIf", "x\rIf a Then\ry", "x;\nif(a){\ny;\n};\n", {syntax(2, "Syntax Error: 'If' has no 'End If'")}},
    {"ForWithoutNext", "For i = 1 To 2\rx", "for (i=1;i<=2;i++){\nx;\n};\n", {syntax(1, "Syntax Error: 'For' has no 'Next'")}},
    {"WhileClosedByTheIfAroundIt", "If a Then\rWhile b\rEnd If", "if(a){\nwhile(b){\n};\n};\n",
     {syntax(2, "Syntax Error: 'While' has no 'Wend'")}},
    {"ForClosedByElse", "If a Then\rFor i = 1 To 2\rElse\rEnd If", "if(a){\nfor (i=1;i<=2;i++){\n};\n}else{\n};\n",
     {syntax(2, "Syntax Error: 'For' has no 'Next'")}},
    {"EveryOpenBlockIsNamed", "While a\rIf b Then\rFor i = 1 To 2", "while(a){\nif(b){\nfor (i=1;i<=2;i++){\n};\n};\n};\n",
     {syntax(3, "Syntax Error: 'For' has no 'Next'"), syntax(2, "Syntax Error: 'If' has no 'End If'"),
      syntax(1, "Syntax Error: 'While' has no 'Wend'")}},
    {"AnAbandonedTextSaysNoMore", "For i = 1 To 2\rf(a\rNext", "for (i=1;i<=2;i++){\nf(a);\n};\n",
     {syntax(2, "Syntax Error: Unexpected End of Line. Expected ' or ')' but got the end of the line")}},
    {"ReturnedValueRunsToTheLineEnd", "return (a) b", "return (a)b;\n", {check(1, "Syntax Error: near 'b'")}, false, true},
    // "Loop" alone may be a method of the class.
    {"LoopUntilWithoutDoIsNamed", "x = 1\rLoop Until x > 3\rLoop While x\rLoop\ry = 2", "x=1;\nLoop;\ny=2;\n",
     {syntax(2, "Syntax Error: 'Loop Until' ends a 'Do ... Loop', which is not part of the language: write "
                "'While ... Wend'"),
      syntax(3, "Syntax Error: 'Loop While' ends a 'Do ... Loop', which is not part of the language: write "
                "'While ... Wend'")}},
    // Outside an If, "End While" closes the While it stands for.
    {"EndWhileIsNamedAndReadAsWend", "While a\rx\rEnd While\ry\rend  while // done\rz",
     "while(a){\nx;\n};\ny;\nz;\n",
     {syntax(3, "Syntax Error: 'End While' is not part of the language: write 'Wend'"),
      syntax(5, "Syntax Error: 'End While' is not part of the language: write 'Wend'")}},
    // A text may go on over lines; one whose closing quote is missing is reported on its
    // own line, which it ends, and the lines after it are read as they stand.
    {"TextWithoutClosingQuote", "NSLog(\"counting)\rNSLog(\"done\")\rx = * 1\rs = \"a\rt = \"b\"\ru = \"c",
     "NSLog(@\"counting)\");\nNSLog(@\"done\");\nx=*1;\ns=@\"a\";\nt=@\"b\";\nu=@\"c\";\n",
     {syntax(1, "Syntax Error: The text \"counting) has no closing quote: end it with '\"' on the same line"),
      check(3, "Syntax Error: Unexpected character '*'"),
      syntax(4, "Syntax Error: The text \"a has no closing quote: end it with '\"' on the same line"),
      syntax(6, "Syntax Error: The text \"c has no closing quote: end it with '\"' on the same line")}},
    {"DoLoopIsNamedAndPassedOver", "Do While a\rx = 1\rLoop\ry = 2", "y=2;\n",
     {syntax(1, "Syntax Error: 'Do ... Loop' is not part of the language: write 'While ... Wend'")}},
    {"SelectCaseIsNamedAndPassedOver", "select(1)\rSelect Case a\rCase 1\rEnd Select\ry = 2", "select(1);\ny=2;\n",
     {syntax(2, "Syntax Error: 'Select Case' is not part of the language: write 'If ... ElseIf ... End If'")}},
    {"StepOfZero", "x\rFor i = 1 To 3 Step 0.0\rNext", "x;\n;\n",
     {syntax(2, "Syntax Error: A 'Step' of 0 never moves the counter: give the loop a step other than 0")}},
    {"IfLeftOpenInAWhile", "While a\rIf b Then\rx\rWend\ry", "while(a){\nif(b){\nx;\n};\n};\ny;\n",
     {syntax(2, "Syntax Error: 'If' has no 'End If'")}},
    {"BlocksLeftOpenInAFor", "For i = 1 To 2\rIf a Then\rWhile b\rNext\ry",
     "for (i=1;i<=2;i++){\nif(a){\nwhile(b){\n};\n};\n};\ny;\n",
     {syntax(3, "Syntax Error: 'While' has no 'Wend'"), syntax(2, "Syntax Error: 'If' has no 'End If'")}},
    {"StrayEndInALoopIsPassedOver", "While a\rEnd If\rx\rWend", "while(a){\nx;\n};\n",
     {syntax(2, "Syntax Error: Unexpected end of line near 'End'")}},
    {"StrayWendEndsItsIf", "If a Then\rWend", "if(a){\n};\n",
     {syntax(2, "Syntax Error: Expected 'end if' but got 'Wend'")}},
    {"QuotedTextIsQuotedWhole", "x = a \"b c\" d\ry", "x=a@\"b c\"d;\ny;\n",
     {check(1, "Syntax Error: near '\"b c\"'"), check(1, "Syntax Error: near 'd'")}},
    {"ExitFor", "For i = 1 To 3\rExit For\rNext", "for (i=1;i<=3;i++){\n};\n",
     {syntax(2, "Syntax Error: 'Exit For' is not part of the language: let the loop's condition end it, as in "
                "'While i <= n And Not found'")}},
    {"ExitSub", "If a Then\rExit Sub\rEnd If", "if(a){\n};\n",
     {syntax(2, "Syntax Error: 'Exit Sub' is not part of the language: write 'Return'")}},
    {"Const", "Const LIMIT = 10\ry", "y;\n",
     {syntax(1, "Syntax Error: 'Const' is not part of the language: write 'Dim LIMIT As <type> = <value>'")}},
    {"ArrayDeclaredBySize", "Dim squares(4) As Integer\ry", ";\ny;\n",
     {syntax(1, "Syntax Error: An array is not declared by its size: write 'Dim squares As NSMutableArray = "
                "NSMutableArray.array'")}},
    {"Mod", "x = a Mod b", "x=ab;\n",
     {check(1, "Syntax Error: 'Mod' is not part of the language: write 'a - (a / b) * b' for the remainder of a / b")}},
    {"BranchAfterElse", "If a Then\rElse\rElse\rEnd If", "if(a){\n}else{\n}else{\n};\n",
     {syntax(3, "Syntax Error: Expected 'end if' but got 'Else'")}},
};

INSTANTIATE_TEST_SUITE_P(Errors, Translation, testing::ValuesIn(errors),
                         [](const auto& info) { return std::string(info.param.name); });

// Differs from syntax only in the severity "warning", for lines that are translated as they stand
// but may not mean what they say. Its messages carry no "Syntax Error: " in front. It is expected
// for a Next that names the counter of another loop; "Next I" after "For i" draws none, because
// letter case does not matter there.
Posting warning(int line, std::string message) { return {"syntax", "warning", line, std::move(message)}; }
// The form is given as the source spells it, so "call reset" is answered with 'call' and "Call
// f(1)" with 'Call', and it may be two words, as in 'Is Not'. The helper quotes the form but not
// the advice, which can be a whole sentence with several quoted parts, as the one for Print is.
// For "If x Is Nil Then" the full message ends in "write 'x = nil'".
std::string notInTheLanguage(const std::string& form, const std::string& instead)
{
    // The advice quotes the code of the line itself and not a fixed pattern: "Call f(1)" is told
    // to write 'f(1)', and "While x.next IsNot Nothing" to write 'x.next <> nil'. There the
    // message says nil, while the translated condition keeps the word of the source, "[x
    // next]!=Nothing".
    return "Syntax Error: '" + form + "' is not part of the language: " + instead;
}

// Habits of other BASICs: each is named with what to write in this one, and the line is
// read as that, so nothing after it echoes the error.
const std::vector<TranslationCase> habits = {
    {"AndAlsoAndOrElseAreAndAndOr", "If a AndAlso b Then\rElseIf a OrElse b Then\rEnd If",
     "if(a && b){\n}else if(a || b){\n};\n",
     {syntax(1, notInTheLanguage("AndAlso", "write 'And'")), syntax(2, notInTheLanguage("OrElse", "write 'Or'"))}},
    {"CallIsTheCallAlone", "Call f(1)\rcall reset // again", "f(1);\nreset;\n",
     {syntax(1, notInTheLanguage("Call", "write the call alone: 'f(1)'")),
      syntax(2, notInTheLanguage("call", "write the call alone: 'reset'"))}},
    {"IsComparesWithTheEqualsSign",
     "If x Is Nil Then\rEnd If\rWhile x.next IsNot Nothing\rWend\rIf a Is Not b Then\rEnd If",
     "if(x==Nil){\n};\nwhile([x next]!=Nothing){\n};\nif(a!=b){\n};\n",
     {syntax(1, notInTheLanguage("Is", "write 'x = nil'")), syntax(3, notInTheLanguage("IsNot", "write 'x.next <> nil'")),
      syntax(5, notInTheLanguage("Is Not", "write 'a <> b'")), unknown(3, "x")}},
    {"ForDoesNotDeclareItsCounter", "For i As Integer = 1 To 3 // count\rx = i\rNext",
     "for (i=1;i<=3;i++){\nx=i;\n};\n",
     {syntax(1, "Syntax Error: A For line does not declare its counter: write 'Dim i As Integer' on a line before it, "
                "and 'For i = 1 To 3'")}},
    {"PrintIsNSLog", "Print total\rprint \"done\"\rx = 1", "x=1;\n",
     {syntax(1, notInTheLanguage("Print", "write 'NSLog(\"%d\", total)' for a number, or 'NSLog(\"%@\", total)' for "
                                          "an object or a text")),
      syntax(2, notInTheLanguage("print", "write 'NSLog(\"done\")'"))}},
    // Names that are the words of those forms stay names where the line is a statement.
    {"TheirWordsStayNamesInStatements", "call = 1\rprint.run\rx = is + 1\rprint (x)",
     "call=1;\n[print run];\nx=is+1;\nprint(x);\n", {unknown(2, "print")}},
    // The loops stay as they nest; a Next naming another loop's counter is told which
    // loop it closes.
    {"NextNamingAnotherCounterClosesTheInnermostLoop",
     "For row = 1 To 2\rFor col = 1 To 3\rx = row * col\rNext row\rNext col\rFor i = 1 To 2\rNext I",
     "for (row=1;row<=2;row++){\nfor (col=1;col<=3;col++){\nx=row*col;\n};\n};\nfor (i=1;i<=2;i++){\n};\n",
     {warning(4, "'Next row' closes the loop of 'col', the loop opened last: write 'Next col'"),
      warning(5, "'Next col' closes the loop of 'row', the loop opened last: write 'Next row'")}},
};

INSTANTIATE_TEST_SUITE_P(OtherBasics, Translation, testing::ValuesIn(habits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
} }  // namespace
