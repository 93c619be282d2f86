// Method bodies of a fixture project resolved against the shipped frameworks: BASIC
// in, exact Objective-C and exact postings out.

#include <gtest/gtest.h>

#include "language/function_symbol_parts.h"
#include "language/lookup_memo.h"
#include "model/element_array.h"
#include "project_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

// The error for a call whose arguments no method of its name takes.
Posting arguments(int line, const std::string& message)
{
    return {"semantic check", "error", line, "Semantic Error: " + message};
}

// The error for an arithmetic operator with a text operand.
Posting textOperand(int line, const std::string& sign)
{
    return arguments(line, "'" + sign + "' works on numbers, not texts: join texts with "
                                        "first.stringByAppendingString(second), or make one with "
                                        "NSString.stringWithFormat(\"Item %d\", n)");
}

const std::vector<TranslationCase> worked = {
    {"Variable", "total", "total;\n"},
    {"MemberOfTheClass", "reset", "[self reset];\n"},
    {"MemberInAnObjectsCode", "reset", "[containerObject reset];\n", {}, true},
    {"PropertyOfTheClass", "title", "self.title;\n"},
    {"ExplicitSelfInAnObjectsCode", "self.reset", "[containerObject reset];\n", {}, true},
    {"SuperInAnyLetterCase", "SUPER.reset\rSuper.title", "[super reset];\nsuper.title;\n"},
    {"MessageWithoutArguments", "items.count", "[items count];\n"},
    {"MessageWithOneArgument", "items.addObject(entry)", "[items addObject:entry ];\n"},
    {"LabelledLaterArgument", "items.insertObject(entry, atIndex: 0)", "[items insertObject:entry atIndex:0 ];\n"},
    // A later argument without its label names a selector no method has.
    {"UnlabelledLaterArgument", "items.insertObject(entry, 0)", "[items insertObject:entry :0 ];\n",
     {arguments(1, "'insertObject' of 'NSMutableArray' takes 'insertObject:atIndex:', not 'insertObject::'")}},
    {"LabelOfTheFirstArgument", "items.addObject(object: entry)", "[items addObject:entry ];\n"},
    {"PropertyOfAnObject", "other.title", "other.title;\n"},
    {"StructureFields", "frame.origin.x", "frame.origin.x;\n"},
    {"ClassMethodThenAMethodOfItsResult", "Counter.shared.reset", "[[Counter shared] reset];\n"},
    {"QualifiedClassReference", "Shapes.Circle.shared", "[Circle shared];\n"},
    {"CFunctionCall", "NSMakeRect(0, 0, 100, 20)", "NSMakeRect(0, 0, 100, 20);\n"},
    {"ParenthesisedGroup", "(total)", "(total);\n"},
    {"Return", "return total", "return total;\n", {}, false, true},
    {"New", "new Counter", "[[[Counter  new] automatic_assignIvarValues] automatic_setupObjects];\n"},
    {"NewWithAnUnlabelledArgument", "new Counter(10)",
     "[[[[Counter  alloc] automatic_assignIvarValues] automatic_setupObjects] constructor:10 ];\n"},
    {"NewWithLabelledArguments", "new Counter(start: 10, step: 2)",
     "[[[[Counter  alloc] automatic_assignIvarValues] automatic_setupObjects] start:10 step:2 ];\n"},
    {"NewWithAClassMethod", "new Counter.shared", "[[[Counter shared] automatic_assignIvarValues] automatic_setupObjects];\n"},
};

// Resolution against the model: declarations, own members, framework classes,
// nested classes, structures, me and self, RaiseEvent and the warnings.
const std::vector<TranslationCase> resolved = {
    {"DimOfStringIsAnNSString", "Dim s As String", "NSString* s=nil;\n"},
    {"DimOfAFrameworkClass", "Dim a As NSMutableArray", "NSMutableArray* a=nil;\n"},
    {"DimOfAProjectClass", "Dim c As Counter", "Counter* c=nil;\n"},
    {"DimOfAnIntrinsicType", "Dim i As Integer", "int i=0;\n"},
    {"DimOfAStructure", "Dim r As NSRect", "NSRect r={0};\n"},
    {"DimOfANestedClass", "Dim c As Shapes.Circle", "Circle* c=nil;\n"},
    {"DimOfOtherTypesStartsAtZero", "Dim b As Boolean\rDim o As id\rDim s As SEL\rDim n As NSInteger",
     "BOOL b=NO;\nid o=nil;\nSEL s={0};\nNSInteger n={0};\n"},
    {"DeclaredLocalTakesSends", "Dim c As Counter\rc.reset", "Counter* c=nil;\n[c reset];\n"},
    {"LocalsOfALoopBodyAreKnown",
     "For total = 0 To 2\rDim c As Counter = other\rc.title = entry\rc.reset\rDim r As NSRect = frame\rr.size.width = 1\rNext",
     "for (total=0;total<=2;total++){\nCounter* c=other;\nc.title=entry;\n[c reset];\nNSRect r=frame;\nr.size.width=1;\n};\n"},
    {"InnerDeclarationHidesFromItsLineOn",
     "Dim c As Counter\rIf total > 0 Then\rc.reset\rDim c As NSRect\rc.size.width = 2\rElse\rc.title = entry\rEnd If",
     "Counter* c=nil;\nif(total>0){\n[c reset];\nNSRect c={0};\nc.size.width=2;\n}else{\nc.title=entry;\n};\n"},
    {"LocalOfABranchIsNotSeenAfterIt", "If total > 0 Then\rDim c As Counter\rEnd If\rc.reset",
     "if(total>0){\nCounter* c=nil;\n};\n[c reset];\n", {unknown(4, "c")}},
    {"TextsCompareWhatTheySay", "If entry = title Then\rEnd If",
     "if(({NSString* vornLeft=entry;NSString* vornRight=self.title;vornLeft==vornRight || "
     "[vornLeft isEqualToString:vornRight];})){\n};\n"},
    {"TextAgainstAQuotedText", "If entry <> \"no\" Or \"yes\" = describe Then\rEnd If",
     "if(![@\"no\" isEqualToString:entry] || [@\"yes\" isEqualToString:[self describe]]){\n};\n"},
    // A value whose type the translator does not know, compared with a text in quotes,
    // is taken for a text: a framework method's answer, an item of a list, an id.
    {"QuotedTextAgainstAValueOfNoKnownType",
     "Dim v As id = other\rIf items.objectAtIndex(0) = \"a\" Or \"b\" <> items.objectAtIndex(1).lowercaseString Or "
     "v = \"c\" Then\rEnd If",
     "id v=other;\nif([@\"a\" isEqualToString:[items objectAtIndex:0 ]] || ![@\"b\" isEqualToString:[[items "
     "objectAtIndex:1 ] lowercaseString]] || [@\"c\" isEqualToString:v]){\n};\n"},
    {"QuotedTextOrderedAgainstAValueOfNoKnownType", "If \"m\" < items.lastObject Then\rEnd If",
     "if(({NSString* vornLeft=@\"m\";NSString* vornRight=[items lastObject];(vornLeft==vornRight ? 0 : !vornLeft ? -1 : "
     "!vornRight ? 1 : (int)[vornLeft compare:vornRight])<0;})){\n};\n"},
    {"TextsAreOrderedByWhatTheySay", "If entry < title Or (describe) >= \"m\" Then\rEnd If",
     "if(({NSString* vornLeft=entry;NSString* vornRight=self.title;(vornLeft==vornRight ? 0 : !vornLeft ? -1 : "
     "!vornRight ? 1 : (int)[vornLeft compare:vornRight])<0;}) || ({NSString* vornLeft=([self describe]);NSString* "
     "vornRight=@\"m\";(vornLeft==vornRight ? 0 : !vornLeft ? -1 : !vornRight ? 1 : (int)[vornLeft "
     "compare:vornRight])>=0;})){\n};\n"},
    {"ArithmeticOnATextIsRefused", "title = \"Item \" + total\rtotal = 2 * (entry)\rtotal = other.title - 1",
     "self.title=@\"Item \"+total;\ntotal=2*(entry);\ntotal=other.title-1;\n",
     {textOperand(1, "+"), textOperand(2, "*"), textOperand(3, "-")}},
    {"ReturnOfAValueWhereTheMethodDeclaresNone", "If total > 1 Then\rreturn total\rEnd If\rreturn",
     "if(total>1){\nreturn total;\n};\nreturn ;\n",
     {arguments(2, "Return cannot give a value in 'run', which declares no return type")}},
    {"ReturnWithoutAValueWhereTheMethodDeclaresOne", "return\rreturn total", "return ;\nreturn total;\n",
     {arguments(1, "Return needs a value in 'run', which returns Integer")}, false, true},
    {"OtherObjectsAndNilCompareAsObjects", "If entry = nil Or other = nil Or items = other.items Then\rEnd If",
     "if(entry==nil || other==nil || items==other.items){\n};\n"},
    {"TooManyArgumentsForAMethodOfTheClass", "total = sum(1, 2, 3)", "total=[self sum:1 :2 :3 ];\n",
     {arguments(1, "'sum' of 'Counter' takes 2 arguments, not 3")}},
    // A framework's description is not the whole framework: a count it does not list is
    // left to the compiler.
    {"FrameworkMethodsTheDescriptionLeavesOut",
     "Dim r As NSRange = entry.rangeOfString(\"x\", options: 0, range: NSMakeRange(0, 1))\r"
     "other.performSelector(@selector(reset), withObject: nil, afterDelay: 1)\r"
     "Dim center As NSNotificationCenter\rcenter.removeObserver(other, name: nil, object: nil)\ritems.insertObject(entry)",
     "NSRange r=[entry rangeOfString:@\"x\" options:0 range:NSMakeRange(0, 1) ];\n"
     "[other performSelector:@selector(reset) withObject:nil afterDelay:1 ];\n"
     "NSNotificationCenter* center=nil;\n[center removeObserver:other name:nil object:nil ];\n[items insertObject:entry ];\n"},
    {"ArgumentsForMethodsThatTakeNone", "other.reset(1)\rCounter.shared(2)", "[other reset:1 ];\n[Counter shared:2 ];\n",
     {arguments(1, "'reset' of 'Counter' takes 0 arguments, not 1"),
      arguments(2, "'shared' of 'Counter' takes 0 arguments, not 1")}},
    {"MethodWithIntrinsicResultKeepsReceiverAndArguments", "total = sum(1, total)", "total=[self sum:1 :total ];\n"},
    {"MethodWithIntrinsicResultWithoutArguments", "If sum Then\rEnd If", "if([self sum]){\n};\n",
     {arguments(1, "'sum' of 'Counter' takes 2 arguments, not 0")}},
    {"OwnIntrinsicPropertyIsItsInstanceVariable", "count = count + 1", "count=count+1;\n"},
    {"ResultOfAClassTypedMethodTakesSends", "total = describe.length", "total=[[self describe] length];\n"},
    {"PropertyOfTheClassThenASend", "title.length", "[self.title length];\n"},
    {"ClassMethodOfAFrameworkClass", "color = NSColor.redColor", "color=[NSColor redColor];\n"},
    {"ClassMethodReturningAStructure", "frame = Counter.defaultFrame", "frame=[Counter defaultFrame];\n"},
    {"NestedClassIsAClassReference", "x = Shapes.Circle", "x=Circle;\n"},
    {"FieldAssignment", "frame.origin.x = 5", "frame.origin.x=5;\n"},
    {"MeInTheClassesCode", "me.reset", "[self reset];\n"},
    {"SelfInTheClassesCode", "self.title = entry", "self.title=entry;\n"},
    {"MeInAnObjectsCodeIsTheObject", "me.setEditable(true)", "[self setEditable:YES ];\n", {}, true},
    {"SelfInAnObjectsCodeIsTheContainer", "self.title = \"t\"", "containerObject.title=@\"t\";\n", {}, true},
    {"PropertyInAnObjectsCode", "title = \"t\"", "containerObject.title=@\"t\";\n", {}, true},
    {"ObjectOfTheClassInAnObjectsCode", "label.setStringValue(title)",
     "[[containerObject label] setStringValue:containerObject.title ];\n", {}, true},
    {"ObjectOfTheClassThroughSelfInAnObjectsCode", "self.label.setIntValue(count)",
     "[[containerObject label] setIntValue:containerObject.count ];\n", {}, true},
    {"SharedApplicationOfTheFrameworks", "x = NSApplication.sharedApplication.mainWindow",
     "x=[[NSApplication sharedApplication] mainWindow];\n"},
    {"IntrinsicPropertyInAnObjectsCode", "count = count + 1", "containerObject.count=containerObject.count+1;\n", {},
     true},
    {"IsaAskesIsKindOfClass", "If entry isa NSString Then\rEnd If", "if([entry isKindOfClass:[NSString class]]){\n};\n"},
    {"RaiseEventSendsTheForwarder", "RaiseEvent Changed(total, \"why not\")",
     "[self raiseEvent_Changed_Counter:total why:@\"why not\" ];\n"},
    {"RaiseEventWithoutArguments", "RaiseEvent Changed", "[self raiseEvent_Changed_Counter];\n"},
    {"RaiseEventInAnObjectsCode", "RaiseEvent Changed(1, entry)", "[containerObject raiseEvent_Changed_Counter:1 why:entry ];\n",
     {}, true},
    {"RaiseEventOfAnUnknownEvent", "x\rRaiseEvent Missing(1)", "x;\n[self Missing:1 ];\n", {unknown(2, "Missing")}},
    {"UnknownFirstLinkWarnsAtTheNextLink", "x\rstray.doIt", "x;\n[stray doIt];\n", {unknown(2, "stray")}},
    {"UnknownFirstLinkAloneIsQuiet", "stray", "stray;\n"},
    {"EveryUnresolvedLinkIsNamed", "a.b.c", "[[a b] c];\n", {unknown(1, "a"), unknown(1, "b")}},
    {"AllocIsAcceptedAfterAnything", "x = stray.alloc", "x=[stray alloc];\n"},
    {"UnknownMemberOfAClassWarnsAtTheNextLink", "Counter.nothing.reset", "[[Counter nothing] reset];\n",
     {arguments(1, "'Counter' has no method or property named 'nothing'"), unknown(1, "nothing")}},
    // The project's classes are known whole: a message none of their members takes, nor
    // the root class, would end the product.
    {"MessageNoMemberOfAProjectClassTakes", "other.resett\rtotal = me.summ(1, 2)\rCounter.reset\rother.shared",
     "[other resett];\ntotal=[self summ:1 :2 ];\n[Counter reset];\n[other shared];\n",
     {arguments(1, "'Counter' has no method or property named 'resett'"),
      arguments(2, "'Counter' has no method or property named 'summ'"),
      arguments(3, "'reset' belongs to the objects of 'Counter', not to the class: send it to an object made with "
                   "new Counter"),
      arguments(4, "'shared' belongs to the class 'Counter', not to its objects: send it to Counter.shared")}},
    {"MessagesTheRootClassAndSettersTake",
     "If other.respondsToSelector(@selector(reset)) Then\rother.setTitle(entry)\rother.setCount(2)\rEnd If\r"
     "x = Counter.className\rx = other.valueForKey(\"title\")",
     "if([other respondsToSelector:@selector(reset) ]){\n[other setTitle:entry ];\n[other setCount:2 ];\n};\n"
     "x=[Counter className];\nx=[other valueForKey:@\"title\" ];\n"},
    {"AQuotedClassNameStaysAText", "title = \"Counter\"", "self.title=@\"Counter\";\n"},
    {"AQuotedTypeNameStaysAText", "title = \"Integer\"", "self.title=@\"Integer\";\n"},
    {"AQuotedMemberNameStaysAText", "title = \"reset\"", "self.title=@\"reset\";\n"},
    {"LocalHidesAMemberOfTheSameName", "Dim reset As Integer\rreset = 1", "int reset=0;\nreset=1;\n"},
    {"NewNamesTheClassNotALocalOfTheSameName", "Dim counter As Counter\rcounter = new Counter(3)",
     "Counter* counter=nil;\ncounter=[[[[Counter  alloc] automatic_assignIvarValues] automatic_setupObjects] constructor:3 ];\n"},
    {"NewOfAFrameworkClassOnlyAllocates", "items = new NSMutableArray", "items=[NSMutableArray  new];\n"},
    {"NewOfAFrameworkClassWithItsInitialiser", "x = new NSWindow(initWithContentRect: frame, styleMask: 1)",
     "x=[[NSWindow  alloc] initWithContentRect:frame styleMask:1 ];\n"},
    {"VariadicFrameworkMethodTakesCArguments", "entry = NSString.stringWithFormat(\"%d-%d\", total, 2)",
     "entry=[NSString stringWithFormat:@\"%d-%d\", total, 2 ];\n"},
    {"VariadicPartAfterALabel", "x = stray.initWithFormat(\"%d\", total)", "x=[stray initWithFormat:@\"%d\", total ];\n",
     {unknown(1, "stray")}},
    {"ResultStructureTakesFields", "total = entry.rangeOfString(\"x\").location",
     "total=[entry rangeOfString:@\"x\" ].location;\n"},
    {"StructureMadeByAFunctionTakesFields", "total = NSMakeRect(0, 0, 7, 8).size.height",
     "total=NSMakeRect(0, 0, 7, 8).size.height;\n"},
    // A message a class of the project defines (Counter's count) is sent as that class
    // declares it; any other is sent as written, a count as an Integer in a sum.
    {"DotOnAnIdOrAClassSendsAMessage",
     "Dim item As id = items.objectAtIndex(0)\rtotal = item.sum(1, 2) + item.doubleValue\rDim k As Class\rentry = k.description\r"
     "total = item.length - 1",
     "id item=[items objectAtIndex:0 ];\ntotal=[(Counter*)item sum:1 :2 ]+[item doubleValue];\nClass k=nil;\nentry=[k "
     "description];\ntotal=(int)[item length]-1;\n"},
    {"ResultOfAMessageToAnObjectTakesSendsQuietly", "total = items.objectAtIndex(0).intValue",
     "total=[[items objectAtIndex:0 ] intValue];\n"},
    {"DoubledQuoteIsOneQuoteAndBackslashIsKept", "entry = \"a \"\"b\"\" c:\\d\"",
     "entry=@\"a \\\"b\\\" c:\\\\d\";\n"},
    {"NumberTypesInAnyLetterCase", "Dim d As Double\rDim s As Single\rDim w As Int16\rDim b As Byte\rDim m As Currency",
     "double d=0;\nfloat s=0;\nshort w=0;\nunsigned char b=0;\ndouble m=0;\n"},
    // A framework method known to answer a text makes either side of a comparison a
    // text, an item of a list or an id opposite it included; nil stays a pointer.
    {"FrameworkTextsCompareByWhatTheySay",
     "If title <> entry.uppercaseString Or items.objectAtIndex(0) < title Or entry.substringToIndex(1) = nil Then\r"
     "End If",
     "if(!({NSString* vornLeft=self.title;NSString* vornRight=[entry uppercaseString];vornLeft==vornRight || "
     "[vornLeft isEqualToString:vornRight];}) || ({NSString* vornLeft=[items objectAtIndex:0 ];NSString* "
     "vornRight=self.title;(vornLeft==vornRight ? 0 : !vornLeft ? -1 : !vornRight ? 1 : (int)[vornLeft "
     "compare:vornRight])<0;}) || [entry substringToIndex:1 ]==nil){\n};\n"},
    // A count is an Integer in a sum, and compared at the frameworks' width.
    {"CountsAreSignedInSumsAndComparisons",
     "While total < items.count - 1\rWend\rIf items.indexOfObject(entry) = NSNotFound And (entry.length) > 2 Then\r"
     "End If\rtotal = items.count",
     "while(total<(int)[items count]-1){\n};\nif((NSInteger)[items indexOfObject:entry ]==NSNotFound && "
     "(NSInteger)([entry length])>2){\n};\ntotal=[items count];\n"},
    // An id takes a message the project's class defines as that class declares it.
    {"IdTakesTheProjectsMethodAsItsClassDeclaresIt",
     "Dim pet As id = items.objectAtIndex(0)\rentry = pet.describe.uppercaseString\rpet.title = entry",
     "id pet=[items objectAtIndex:0 ];\nentry=[[(Counter*)pet describe] uppercaseString];\n((Counter*)pet).title=entry;\n"},
    {"ObjectOfAnUnrelatedClassOfTheProject", "Dim c As Counter = Shapes.Circle.shared\rother = c",
     "Counter* c=[Circle shared];\nother=c;\n",
     {arguments(1, "'c' is of class 'Counter', and 'Shapes.Circle.shared' is of class 'Circle', which is neither "
                   "'Counter' nor a subclass of it")}},
    // A path that reaches the end of a method with a result answers its type's zero.
    {"FunctionThatReachesItsEnd", "If total > 1 Then\rReturn 1\rEnd If\r\r",
     "if(total>1){\nreturn 1;\n};\n;\nreturn 0;\n",
     {{"semantic check", "warning", 3,
       "'run' can reach its end without a Return, and then answers 0: end it with 'Return' and the value it should "
       "answer"}},
     false, true},
    {"FunctionWhoseEveryPathReturns", "If total > 1 Then\rReturn 1\rElse\rReturn 2\rEnd If",
     "if(total>1){\nreturn 1;\n}else{\nreturn 2;\n};\n", {}, false, true},
    // A property or an object is read as it stands: arguments given to it are refused,
    // not dropped.
    {"ArgumentsGivenToAPropertyOrAnObject", "total = other.count(2024)\rtitle(1)\rlabel(2, 3)\rtotal = Counter.shared(1).count",
     "total=other.count;\nself.title;\n[self label:2 :3 ];\ntotal=[Counter shared:1 ].count;\n",
     {arguments(1, "'count' of 'Counter' is a property and takes 0 arguments, not 1"),
      arguments(2, "'title' of 'Counter' is a property and takes 0 arguments, not 1"),
      arguments(3, "'label' of 'Counter' is an object and takes 0 arguments, not 2"),
      arguments(4, "'shared' of 'Counter' takes 0 arguments, not 1")}},
    // A count is an Integer where a format in quotes prints it with a plain "%d", wherever
    // the format stands among a C function's arguments; a prototype or a declared
    // parameter converts it itself, and a format that asks for the frameworks' own width
    // ("%lu") gets it.
    {"CountsAreIntegersAsArgumentsNoParameterTypes",
     "NSLog(\"%d of %d\", (entry.length), items.count)\rentry = NSString.stringWithFormat(\"%5.*f %d\", 2, 1.5, items.count)\r"
     "total = sum(items.count, 1)\rentry = entry.substringToIndex(entry.length)\r"
     "NSLog(\"%%%d %lu %zu %ld\", items.count, items.count, entry.length, items.count)\r"
     "frame = NSMakeRect(0, items.count, entry.length, 1)\rwriteCounts(total, \"%lu and %x\", items.count, entry.length)\r"
     "NSLog(entry, items.count)",
     "NSLog(@\"%d of %d\", (int)([entry length]), (int)[items count]);\n"
     "entry=[NSString stringWithFormat:@\"%5.*f %d\", 2, 1.5, (int)[items count] ];\ntotal=[self sum:[items count] :1 ];\n"
     "entry=[entry substringToIndex:[entry length] ];\n"
     "NSLog(@\"%%%d %lu %zu %ld\", (int)[items count], [items count], [entry length], [items count]);\n"
     "frame=NSMakeRect(0, [items count], [entry length], 1);\nwriteCounts(total, @\"%lu and %x\", [items count], "
     "(int)[entry length]);\nNSLog(entry, [items count]);\n"},
    // So is any whole number a framework method answers at its own width (an NSInteger,
    // an NSUInteger, or a type named for its use that is one).
    {"FrameworkWholeNumbersAreIntegersInFormats",
     "NSLog(\"%d\", \"  42 apples\".integerValue)\rNSLog(\"%d %ld\", entry.integerValue, entry.integerValue)\r"
     "NSLog(\"%x %d\", NSDateFormatter.new.dateStyle, entry.intValue)",
     "NSLog(@\"%d\", (int)[@\"  42 apples\" integerValue]);\nNSLog(@\"%d %ld\", (int)[entry integerValue], "
     "[entry integerValue]);\nNSLog(@\"%x %d\", (int)[[NSDateFormatter new] dateStyle], [entry intValue]);\n"},
    // A function an imported framework's header declares answers what the header says:
    // its result takes messages without a warning, and a link after them too.
    {"ResultOfAFunctionTheHeadersDeclareTakesMessages",
     "entry = NSHomeDirectory().stringByAppendingPathComponent(\"notes.txt\")\r"
     "total = NSTemporaryDirectory().lastPathComponent.length",
     "entry=[NSHomeDirectory() stringByAppendingPathComponent:@\"notes.txt\" ];\n"
     "total=[[NSTemporaryDirectory() lastPathComponent] length];\n"},
    {"ResultOfAFunctionNoHeaderDeclaresIsUnknown", "entry = NoSuchFunction().lastPathComponent",
     "entry=[NoSuchFunction() lastPathComponent];\n", {unknown(1, "NoSuchFunction")}},
    // nil where a framework method takes the address of something that is no object (an
    // NSError **, a BOOL *) is a null pointer; where it takes an object it stays nil.
    {"NilWhereAFrameworkMethodTakesAPointerIsNull",
     "entry = NSString.stringWithContentsOfFile(entry, encoding: NSUTF8StringEncoding, error: nil)\r"
     "entry.writeToFile(entry, atomically: True, encoding: NSUTF8StringEncoding, error: nil)\r"
     "Dim files As NSFileManager\rfiles.fileExistsAtPath(entry, isDirectory: nil)\r"
     "items.addObject(nil)\rentry = entry.stringByAppendingString(nil)",
     "entry=[NSString stringWithContentsOfFile:entry encoding:NSUTF8StringEncoding error:NULL ];\n"
     "[entry writeToFile:entry atomically:YES encoding:NSUTF8StringEncoding error:NULL ];\n"
     "NSFileManager* files=nil;\n[files fileExistsAtPath:entry isDirectory:NULL ];\n"
     "[items addObject:nil ];\nentry=[entry stringByAppendingString:nil ];\n"},
    {"ForLimitIsComparedInTheCountersType", "For total = 0 To items.count - 1\rNext",
     "for (total=0;total<=(__typeof__(total))((int)[items count]-1);total++){\n};\n"},
};

class MessageSend : public testing::TestWithParam<TranslationCase> {};

TEST_P(MessageSend, GivesExactObjectiveCAndPostings)
{
    expectTranslation(GetParam());
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, MessageSend, testing::ValuesIn(worked),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

INSTANTIATE_TEST_SUITE_P(Resolution, MessageSend, testing::ValuesIn(resolved),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageSend, ClassesAreWrittenByTheNamesTheGeneratorGaveThem)
{
    FixtureProject project;
    project.counter->temporaryAtts()->setValue(vorn::Variant("objCname"), vorn::Variant("VornCounter"));
    project.changed->temporaryAtts()->setValue(vorn::Variant("objCname"), vorn::Variant("fireChanged"));
    EXPECT_EQ(visible(project.translate("Dim c As Counter\rc = new Counter\rRaiseEvent Changed(1, entry)")),
              visible("VornCounter* c=nil;\nc=[[[VornCounter  new] automatic_assignIvarValues] automatic_setupObjects];\n"
                      "[self fireChanged:1 why:entry ];\n"));
}

// A parameter of type id takes messages, and one declared AsRef is reached through its
// pointer first.
TEST(MessageSend, ParametersOfTypeIdTakeMessages)
{
    FixtureProject project;
    auto keep = project.member(project.counter, "method", "keep", "", "item As id, slot AsRef id");
    VornCodeCore::VornBasicCodeParser parser(keep, "item.lastObject\rslot.description\rslot = item", project.counter,
                                             nullptr, nullptr);
    EXPECT_EQ(visible(parser.retrieveBlock("method")->getObjC()),
              visible("[item lastObject];\n[(*slot) description];\n(*slot)=item;\n"));
    EXPECT_TRUE(project.document->postings.empty());
}

// With a class "Vorn.Object" in reach, "new" still allocates once.
TEST(MessageSend, NewAllocatesOnceWhenVornObjectIsReachable)
{
    FixtureProject project;
    auto vorn = project.addTo(project.root, "class", "Vorn");
    auto object = project.addTo(vorn, "class", "Object");
    VornCodeCore::VornBasicCodeParser parser(project.run, "x = new Counter(3)", project.counter, nullptr, nullptr);
    auto body = parser.retrieveBlock("method");
    EXPECT_EQ(body->newKeywordObject, object);
    EXPECT_EQ(visible(body->getObjC()),
              visible("x=[[[[Counter  alloc] automatic_assignIvarValues] automatic_setupObjects] constructor:3 ];\n"));
}

// A value passed to a parameter declared AsRef with a type that is no class is passed
// by its address; an object is passed as it stands.
TEST(MessageSend, ArgumentsForReferenceParametersArePassedByAddress)
{
    FixtureProject project;
    project.member(project.counter, "method", "grow", "", "r AsRef NSRect, by AsRef Integer, c AsRef Counter");
    EXPECT_EQ(visible(project.translate("grow(frame, total, other)\rother.grow(frame, count, me)")),
              visible("[self grow:&(frame) :&(total) :other ];\n[other grow:&(frame) :&(count) :self ];\n"));
    EXPECT_TRUE(project.document->postings.empty());
}

// A parameter declared AsRef with a type that is no class arrives as a pointer to
// the value: the body reads and writes the value through it. A class-typed one is
// an object pointer either way and is used as it stands.
TEST(MessageSend, ReferenceParametersAreReadAndWrittenThroughTheirPointer)
{
    FixtureProject project;
    auto bump = project.member(project.counter, "method", "bump", "",
                               "n AsRef Integer, r AsRef NSRect, c AsRef Counter, m As Integer");
    VornCodeCore::VornBasicCodeParser parser(
        bump, "n = n + m\rr.origin.x = 1\rc.reset\rIf n > 1 Then\rEnd If\rFor n = 1 To m\rNext", project.counter, nullptr,
        nullptr);
    EXPECT_EQ(visible(parser.retrieveBlock("method")->getObjC()),
              visible("(*n)=(*n)+m;\n(*r).origin.x=1;\n[c reset];\nif((*n)>1){\n};\nfor ((*n)=1;(*n)<=m;(*n)++){\n};\n"));
    EXPECT_EQ(project.document->postings, std::vector<Posting>{});
}

// A subclass overrides a method by defining one of the same name: left empty, its return
// type is the overridden method's, and "super" sends to the superclass, which must take
// the message.
TEST(MessageSend, OverrideInheritsItsReturnTypeAndSuperSendsToTheSuperclass)
{
    FixtureProject project;
    auto animal = project.addTo(project.root, "class", "Animal");
    animal->addSuperClass(vorn::Variant(std::make_shared<VornDocCore::superClassAssociation>(vorn::Variant("NSObject"),
                                                                                          "weak")),
                          true);
    auto animalDescribe = project.member(animal, "method", "describe", "NSString", "");
    auto dog = project.addTo(project.root, "class", "Dog");
    dog->addSuperClass(vorn::Variant(animal), true);
    auto dogDescribe = project.member(dog, "method", "describe", "", "");
    auto puppy = project.addTo(project.root, "class", "Puppy");
    puppy->addSuperClass(vorn::Variant(dog), true);
    auto puppyDescribe = project.member(puppy, "method", "describe", "", "");
    auto translate = [&](const VornDocCore::ElementPtr& method, const VornDocCore::ElementPtr& cls,
                         const std::string& text) {
        project.document->postings.clear();
        VornCodeCore::VornBasicCodeParser parser(method, text, cls, nullptr, nullptr);
        return parser.retrieveBlock("method")->getObjC();
    };
    EXPECT_EQ(visible(translate(dogDescribe, dog, "Return Super.describe.stringByAppendingString(\", a dog\")")),
              visible("return [[super describe] stringByAppendingString:@\", a dog\" ];\n"));
    EXPECT_EQ(project.document->postings, std::vector<Posting>{});
    EXPECT_EQ(translate(puppyDescribe, puppy, "Return"), "return ;\n");
    EXPECT_EQ(project.document->postings,
              (std::vector<Posting>{arguments(1, "Return needs a value in 'describe', which returns NSString")}));

    // The superclass's method renamed: the override's "super.describe" finds nothing.
    animalDescribe->setName("describeAnimal");
    translate(dogDescribe, dog, "NSLog(\"%@\", self)\rNSLog(\"%@\", Super.describe)");
    EXPECT_EQ(project.document->postings,
              (std::vector<Posting>{arguments(2, "'Animal' has no method or property named 'describe', only its "
                                                 "subclass 'Dog' has: declare 'describe' in 'Animal' itself")}));
}

// An object of no known class takes a message of the project's classes cast to one of
// them only where every class declaring it declares it alike (an override that leaves
// its head empty takes its superclass's); otherwise the line is refused, naming both.
TEST(MessageSend, MessageThroughAnIdIsCastOnlyWhereItsDeclarationsAgree)
{
    struct Case {
        const char* basic;
        const char* objC;
        std::vector<Posting> postings;
    };
    const std::string differ = "may hold an object of either class: ";
    const std::vector<Case> cases = {
        {"Dim s As id = items.lastObject\rtotal = s.perimeter + s.sides", "id s=[items lastObject];\n"
         "total=[(Shape*)s perimeter]+((Shape*)s).sides;\n", {}},
        {"Dim s As id = items.lastObject\rtotal = total + s.area",
         "id s=[items lastObject];\ntotal=total+((Square*)s).area;\n",
         {arguments(2, "'area' is declared 'Square.area As Integer' and 'Disc.area() As Double', and 's' " + differ +
                           "declare 's' as one class (Dim s As Square), or declare 'area' with the same types in both")}},
        {"total = items.objectAtIndex(0).area", "total=((Square*)[items objectAtIndex:0 ]).area;\n",
         {arguments(1, "'area' is declared 'Square.area As Integer' and 'Disc.area() As Double', and "
                       "'items.objectAtIndex(0)' " + differ + "keep 'items.objectAtIndex(0)' in a variable of one "
                       "class (Dim item As Square = items.objectAtIndex(0)), or declare 'area' with the same types in both")}},
        {"Dim s As id = other\rs.grow(total)", "id s=other;\n[(Square*)s grow:total ];\n",
         {arguments(2, "'grow' is declared 'Square.grow(by As Integer)' and 'Disc.grow(by AsRef Integer)', and 's' " +
                           differ + "declare 's' as one class (Dim s As Square), or declare 'grow' with the same "
                                    "types in both")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.basic);
        FixtureProject project;
        auto shape = project.addTo(project.root, "class", "Shape");
        project.member(shape, "method", "perimeter", "Double", "");
        project.property(shape, "sides", "Integer");
        auto square = project.addTo(project.root, "class", "Square");
        square->addSuperClass(vorn::Variant(shape), true);
        project.member(square, "method", "perimeter", "", "");
        project.property(square, "area", "Integer");
        project.member(square, "method", "grow", "", "by As Integer");
        auto disc = project.addTo(project.root, "class", "Disc");
        project.property(disc, "perimeter", "double");
        project.property(disc, "sides", "Int32");
        project.member(disc, "method", "area", "Double", "");
        project.member(disc, "method", "grow", "", "by AsRef Integer");
        EXPECT_EQ(visible(project.translate(c.basic)), visible(c.objC));
        EXPECT_EQ(project.document->postings, c.postings);
    }
}

// A dot after whatever holds an object sends a message with its arguments: a property
// typed id or NSNumber as a local of those types; a method's answer included.
TEST(MessageSend, PropertiesTypedIdOrNSNumberTakeMessagesWithTheirArguments)
{
    FixtureProject project;
    project.property(project.counter, "listener", "id");
    project.property(project.counter, "amount", "NSNumber");
    project.member(project.counter, "method", "latest", "id", "");
    auto watcher = project.addTo(project.root, "class", "Watcher");
    project.member(watcher, "method", "progressed", "", "percent As Integer");
    project.member(watcher, "method", "finished", "Boolean", "name As String");
    EXPECT_EQ(visible(project.translate("listener.progressed(total * 2)\rIf listener.finished(entry) Then\rEnd If\r"
                                        "total = amount.intValue * 2\rlatest.progressed(1)\rlistener = nil")),
              visible("[(Watcher*)self.listener progressed:total*2 ];\nif([(Watcher*)self.listener finished:entry ]){\n};\n"
                      "total=[self.amount intValue]*2;\n[(Watcher*)[self latest] progressed:1 ];\nself.listener=nil;\n"));
    EXPECT_TRUE(project.document->postings.empty()) << project.document->postings.size();
}

// Whatever holds an object of no known class (a local, a parameter, an action's sender,
// a property, a method's answer, a framework method's answer typed id, an element of a
// collection), a message a class of the project declares is sent cast to that class
// where every framework declaration of it takes and answers the same types, and is
// refused, naming both declarations, where one differs. A framework answer of a known
// class is the framework's object.
TEST(MessageSend, MessageThroughAnyHolderOfAnIdIsSentWithTypesBothSidesDeclare)
{
    struct Case {
        const char* holder;
        const char* basic;
        const char* objC;
        std::string refusal;
    };
    const std::string either = "may hold an object of either class: ";
    const std::string year = "'year' is declared 'DatedEvent.year As Integer' and by the frameworks' "
                             "'NSDateComponents.year As NSInteger', and ";
    const std::string tag = "'tag' is declared 'Gadget.tag As String' and by the frameworks' "
                            "'NSCell.tag As NSInteger', and ";
    const std::vector<Case> cases = {
        {"local, types alike", "Dim p As id = items.lastObject\rentry = p.name",
         "id p=[items lastObject];\nentry=((Pupil*)p).name;\n", ""},
        {"local, types differ", "Dim b As id = NSButton.new\rentry = b.tag",
         "id b=[NSButton new];\nentry=((Gadget*)b).tag;\n",
         tag + "'b' " + either + "declare 'b' as one class (Dim b As Gadget)"},
        {"element of a collection, types alike", "entry = items.objectAtIndex(0).name",
         "entry=((Pupil*)[items objectAtIndex:0 ]).name;\n", ""},
        {"element of a collection, types differ", "total = items.objectAtIndex(0).year",
         "total=((DatedEvent*)[items objectAtIndex:0 ]).year;\n",
         year + "'items.objectAtIndex(0)' " + either +
             "keep 'items.objectAtIndex(0)' in a variable of one class (Dim item As DatedEvent = items.objectAtIndex(0))"},
        {"framework answer typed id, no framework declares it", "Dim n As NSNotification\rtotal = n.object.score",
         "NSNotification* n=nil;\ntotal=((Pupil*)[n object]).score;\n", ""},
        {"framework answer typed id, types differ", "total = NSApplication.sharedApplication.delegate.year",
         "total=((DatedEvent*)[[NSApplication sharedApplication] delegate]).year;\n",
         year + "'NSApplication.sharedApplication.delegate' " + either +
             "keep 'NSApplication.sharedApplication.delegate' in a variable of one class (Dim item As DatedEvent = "
             "NSApplication.sharedApplication.delegate)"},
        {"property typed id, types alike", "entry = listener.name", "entry=((Pupil*)self.listener).name;\n", ""},
        {"property typed id, types differ", "total = listener.year", "total=((DatedEvent*)self.listener).year;\n",
         year + "'listener' " + either + "declare 'listener' as one class (Dim listener As DatedEvent)"},
        {"method answering id, types differ", "total = latest.year", "total=((DatedEvent*)[self latest]).year;\n",
         year + "'latest' " + either + "declare 'latest' as one class (Dim latest As DatedEvent)"},
        {"framework answer of a known class", "total = entry.uppercaseString.length",
         "total=[[entry uppercaseString] length];\n", ""},
        {"framework answer of the class it is sent to", "total = NSMutableArray.arrayWithCapacity(2).count",
         "total=[[NSMutableArray arrayWithCapacity:2 ] count];\n", ""},
        {"framework answer the translator knows is a text", "total = NSString.stringWithFormat(\"%d\", total).length",
         "total=[[NSString stringWithFormat:@\"%d\", total ] length];\n", ""},
        {"local, objects of other classes", "Dim b As id = NSButton.new\rDim noise As NSString = b.sound",
         "id b=[NSButton new];\nNSString* noise=((Gadget*)b).sound;\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        FixtureProject project;
        auto pupil = project.addTo(project.root, "class", "Pupil");
        project.property(pupil, "name", "String");
        project.property(pupil, "score", "Integer");
        project.property(pupil, "length", "Integer");
        auto gadget = project.addTo(project.root, "class", "Gadget");
        project.property(gadget, "tag", "String");
        project.property(gadget, "sound", "String");
        auto event = project.addTo(project.root, "class", "DatedEvent");
        project.property(event, "year", "Integer");
        project.property(project.counter, "listener", "id");
        project.member(project.counter, "method", "latest", "id", "");
        EXPECT_EQ(visible(project.translate(c.basic)), visible(c.objC));
        const int line = std::string(c.basic).find('\r') == std::string::npos ? 1 : 2;
        EXPECT_EQ(project.document->postings,
                  c.refusal.empty() ? std::vector<Posting>{} : std::vector<Posting>{arguments(line, c.refusal)});
    }

    // An action's sender and a parameter typed id are holders as any local is.
    FixtureProject project;
    auto gadget = project.addTo(project.root, "class", "Gadget");
    project.property(gadget, "tag", "String");
    auto clicked = project.member(project.counter, "action", "clicked", "", "sender As id");
    VornCodeCore::VornBasicCodeParser parser(clicked, "Dim entry As String = sender.tag", project.counter, nullptr,
                                             nullptr);
    EXPECT_EQ(visible(parser.retrieveBlock("method")->getObjC()),
              visible("NSString* entry=((Gadget*)sender).tag;\n"));
    EXPECT_EQ(project.document->postings,
              std::vector<Posting>{arguments(1, tag + "'sender' " + either + "declare 'sender' as one class (Dim sender As Gadget)")});
}

// A text, a number, a Boolean or an object of an unrelated framework class given where a
// class of the project is declared is refused on its line, on every path that gives a
// value: a property, a Dim, an argument of a project method or event and a Return. Nil, an id
// and objects of the class pass.
TEST(MessageSend, ValueThatIsNoObjectOfTheDeclaredProjectClassIsRefused)
{
    struct Case {
        const char* basic;
        std::string refusal;  // empty where the value is taken
    };
    const std::string counter = "is of class 'Counter', and ";
    const std::string notCounter = ", not an object of 'Counter'";
    const std::vector<Case> cases = {
        {"partner = \"Dune\"", "'partner' " + counter + "'\"Dune\"' is a text" + notCounter},
        {"other.partner = total", "'other.partner' " + counter + "'total' is a number" + notCounter},
        {"other.partner = total * 2", "'other.partner' " + counter + "'total*2' is a number" + notCounter},
        {"Dim c As Counter = entry", "'c' " + counter + "'entry' is a text" + notCounter},
        {"Dim c As Counter = True", "'c' " + counter + "'True' is a Boolean" + notCounter},
        {"adopt(color)", "argument 1 of 'adopt' " + counter +
                             "'color' is of the frameworks' class 'NSColor', which is neither 'Counter' nor a subclass "
                             "of it"},
        {"other.adopt(entry.length)", "argument 1 of 'adopt' " + counter + "'entry.length' is a number" + notCounter},
        {"RaiseEvent Adopted(1, \"Dune\")", "argument 2 of 'Adopted' " + counter + "'\"Dune\"' is a text" + notCounter},
        {"RaiseEvent Adopted(1, other)", ""},
        {"partner = nil", ""},
        {"partner = items.lastObject", ""},
        {"other.adopt(other)", ""},
        {"Dim c As Counter = Counter.shared", ""},
        {"Dim o As NSObject = other\rpartner = o", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.basic);
        FixtureProject project;
        project.property(project.counter, "partner", "Counter");
        project.member(project.counter, "method", "adopt", "", "c As Counter");
        project.member(project.counter, "event", "Adopted", "", "n As Integer, c As Counter")->setRole("definition");
        project.translate(c.basic);
        EXPECT_EQ(project.document->postings,
                  c.refusal.empty() ? std::vector<Posting>{} : std::vector<Posting>{arguments(1, c.refusal)});
    }

    // A Return of a method declared to answer a Counter.
    FixtureProject project;
    auto make = project.member(project.counter, "method", "make", "Counter", "");
    VornCodeCore::VornBasicCodeParser parser(make, "Return 3", project.counter, nullptr, nullptr);
    EXPECT_EQ(parser.retrieveBlock("method")->getObjC(), "return 3;\n");
    EXPECT_EQ(project.document->postings,
              std::vector<Posting>{arguments(1, "the result of 'make' " + counter + "'3' is a number" + notCounter)});
}

// In a class method Self and Me are the class and Super its superclass: they send class
// methods, and a message only the objects take is refused.
TEST(MessageSend, SelfMeAndSuperInAClassMethodAreClasses)
{
    FixtureProject project;
    auto tally = project.member(project.counter, "classMethod", "tally", "Integer", "values As NSMutableArray, p As Integer");
    VornCodeCore::VornBasicCodeParser parser(
        tally, "Dim c As Counter = Self.shared\rc.reset\rIf p > 0 Then\rReturn Me.tally(values, p - 1) + Self.sum\rEnd If\r"
               "Return Self.tally(values, 0)",
        project.counter, nullptr, nullptr);
    EXPECT_EQ(visible(parser.retrieveBlock("method")->getObjC()),
              visible("Counter* c=[self shared];\n[c reset];\nif(p>0){\nreturn [self tally:values :p-1 ]+[self sum];\n};\n"
                      "return [self tally:values :0 ];\n"));
    EXPECT_EQ(project.document->postings,
              (std::vector<Posting>{arguments(4, "'sum' belongs to the objects of 'Counter', not to the class: send it "
                                                 "to an object made with new Counter")}));

    // Super in a class method is the superclass, whose class methods it sends.
    project.document->postings.clear();
    auto subclass = project.addTo(project.root, "class", "Tally");
    subclass->addSuperClass(vorn::Variant(project.counter), true);
    auto shared = project.member(subclass, "classMethod", "shared", "", "");
    VornCodeCore::VornBasicCodeParser overriding(shared, "NSLog(\"%@\", super.className)\rReturn Super.shared", subclass,
                                                 nullptr, nullptr);
    EXPECT_EQ(visible(overriding.retrieveBlock("method")->getObjC()),
              visible("NSLog(@\"%@\", [super className]);\nreturn [super shared];\n"));
    EXPECT_EQ(project.document->postings, std::vector<Posting>{});
}

// Whether one class is a subclass of another is read from their superclass lists
// without making one where a class has none, and a value of another kind there is left
// as it is.
TEST(MessageSend, ClassRelationsAreReadWithoutMakingSuperclassLists)
{
    FixtureProject project;
    project.shapes->setAttributeValuePrimitive("supers", vorn::Variant("not a list"));
    EXPECT_FALSE(VornCodeCore::symbol_parts::isKindOf(project.counter, project.shapes));
    EXPECT_FALSE(VornCodeCore::symbol_parts::isKindOf(project.shapes, project.counter));
    EXPECT_FALSE(VornCodeCore::hasSuperLinks(*project.shapes));
    EXPECT_FALSE(project.counter->attributeHas("supers"));
    EXPECT_EQ(project.shapes->attributeValue("supers").toString(), "not a list");
}

TEST(MessageSend, UnitsCarryTheirMeaning)
{
    FixtureProject project;
    VornCodeCore::VornBasicCodeParser parser(project.run, "title\rShapes.Circle.shared\ritems.count", project.counter,
                                             nullptr, nullptr);
    auto body = parser.retrieveBlock("method");
    body->getObjC();
    auto head = [&](int line) {
        auto statement = std::static_pointer_cast<VornCodeCore::Statement>(body->lines.item(line).object());
        auto arithmetic = std::static_pointer_cast<VornCodeCore::MathmaticalStatement>(statement->sideLeft);
        return std::static_pointer_cast<VornCodeCore::FunctionSymbol>(arithmetic->terms.item(0).object());
    };
    // Lines 0 and 1 are the hidden self and super.
    auto title = head(2);
    EXPECT_TRUE(title->needsSelf);
    EXPECT_TRUE(title->useDotNotation);
    EXPECT_EQ(title->type, VornCodeCore::objectValue);
    EXPECT_EQ(title->representedResolved, frameworkRoot("Foundation")->resolveMemberPathEntry("NSString", "class"));

    auto shapes = head(3);
    EXPECT_EQ(shapes->type, VornCodeCore::classReference);
    EXPECT_EQ(shapes->nextCall->type, VornCodeCore::classReference);
    EXPECT_EQ(shapes->nextCall->representedResolved, project.circle);
    EXPECT_EQ(shapes->nextCall->nextCall->type, VornCodeCore::objectValue);
    EXPECT_EQ(shapes->nextCall->nextCall->representedResolved, project.circle);

    auto items = head(4);
    EXPECT_FALSE(items->needsSelf);
    EXPECT_EQ(items->type, VornCodeCore::objectValue);
    EXPECT_EQ(items->represented.as<VornCodeCore::Variable>(), body->findVariable("items"));
}

TEST(MessageSend, TranslatingTwiceGivesTheSameTextAndWarnsOnce)
{
    FixtureProject project;
    VornCodeCore::VornBasicCodeParser parser(project.run, "stray.doIt(new Counter)", project.counter, nullptr, nullptr);
    auto body = parser.retrieveBlock("method");
    const std::string first = body->getObjC();
    EXPECT_EQ(body->getObjC(), first);
    EXPECT_EQ(project.document->postings, (std::vector<Posting>{unknown(1, "stray")}));
}

}  // namespace

namespace {

// A memo scope shares the model's answers across translations; without one, every
// translation asks the model afresh.
TEST(MessageSend, LookupMemoScopeSharesAnswersAcrossTranslations)
{
    FixtureProject project;
    EXPECT_EQ(project.translate("Dim c As Shapes"), "Shapes* c=nil;\n");
    {
        VornCodeCore::LookupMemoScope generation;
        EXPECT_EQ(project.translate("Dim c As Shapes"), "Shapes* c=nil;\n");
        project.shapes->setName("Figures");
        // The old name still finds the class, now written by its new name.
        EXPECT_EQ(project.translate("Dim c As Shapes"), "Figures* c=nil;\n");
    }
    EXPECT_EQ(project.translate("Dim c As Shapes"), "Shapes c={0};\n");
    EXPECT_EQ(project.translate("Dim c As Figures"), "Figures* c=nil;\n");
}

}  // namespace
} }  // namespace

namespace { namespace VORN_UNITY_ID {

// The classes that may take a message are found through every link of a chain, however
// deep: a chain of 5,000 classes under the one that declares "draw" is found whole. The
// links are stored as a reader stores them, without the inheritance's refresh.
TEST(MessageSend, EveryClassOfAChainDeeperThanFourThousandIsFoundTakingItsMessage)
{
    vorn_test::TinyProject project;
    std::vector<VornDocCore::ElementPtr> chain;
    for (int i = 0; i < 5000; ++i) {
        VornDocCore::ElementPtr cls = project.element("class", "Link" + std::to_string(i));
        project.root->addChildElementPrimitive(cls);
        if (!chain.empty()) {
            auto links = std::make_shared<VornDocCore::ElementArray>();
            links->append(vorn::Variant(std::make_shared<VornDocCore::superClassAssociation>(
                vorn::Variant(chain.back()), "strong")));
            cls->setAttributeValuePrimitive("supers", vorn::Variant(links));
        }
        chain.push_back(cls);
    }
    chain.front()->addChildElementPrimitive(project.element("method", "draw"));
    VornCodeCore::LookupMemo memo;
    const std::vector<VornDocCore::ElementPtr>& naming = memo.projectClassesNaming(project.document, "draw");
    ASSERT_EQ(naming.size(), chain.size());
    EXPECT_EQ(naming.front(), chain.front());
    EXPECT_EQ(naming.back(), chain.back());
    EXPECT_TRUE(memo.projectClassesNaming(project.document, "erase").empty());
}

} }  // namespace
