// The pieces of source generation one by one: the line map, collection and naming,
// the member writers' exact text, the set-up statements and the sources folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "codegen/element_values.h"
#include "codegen/member_writers.h"
#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "generation_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace generation_test;
using namespace VornCodeCore;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ line map

TEST(DocumentWriter, CountsLineFeedsOnly)
{
    // The count is the number of the line being written, so it starts at 1. One line feed takes it
    // to 2 and two more to 4.
    DocumentWriter w;
    w.trackLineCount = true;
    EXPECT_EQ(w.lineCount, 1);
    w.write("#import \"classes.h\"\n");
    EXPECT_EQ(w.lineCount, 2);
    w.write("\n\n");
    EXPECT_EQ(w.lineCount, 4);
    // Carriage returns reach the data but leave the count at 4. If they were counted, every record
    // after such text would point too far down.
    w.write("a\rb\r");
    EXPECT_EQ(w.lineCount, 4);
    w.write("one ");
    w.write("line");
    w.write("\n");
    EXPECT_EQ(w.lineCount, 5);
    EXPECT_EQ(w.data, "#import \"classes.h\"\n\n\na\rb\rone line\n");
    w.destroy();

    // Counting is off unless trackLineCount is set: three line feeds leave the count at 1.
    DocumentWriter untracked;
    untracked.write("\n\n\n");
    EXPECT_EQ(untracked.lineCount, 1);
}

TEST(DocumentWriter, SectionsRunToTheNextRecord)
{
    ProjectBase p;
    auto a = p.add(p.root, "class", "A"), b = p.add(p.root, "class", "B"), c = p.add(p.root, "class", "C");
    DocumentWriter w;
    w.trackLineCount = true;
    // A writer without records answers null, so callers have to check before they read the
    // element.
    EXPECT_EQ(w.getSourceLineForNumber(1), nullptr);
    w.write("\n\n\n\n");
    // Four line feeds take the count from 1 to 5, so A's section starts at 5. Four more take it to
    // 9, where B starts, although the call for B passes 0.
    w.addSourceLine(w.lineCount, a);
    w.write("\n\n\n\n");
    w.addSourceLine(0, b);  // the writer's own count is kept
    struct Case {
        int line;
        ElementPtr expected;
    };
    for (const Case& c : {Case{5, a}, Case{8, a}, Case{9, b}, Case{500, b}, Case{3, b}}) {
        ASSERT_NE(w.getSourceLineForNumber(c.line), nullptr);
        EXPECT_EQ(w.getSourceLineForNumber(c.line)->theElement, c.expected) << c.line;
    }
    EXPECT_EQ(w.getSourceLineForNumber(9)->lineNumber, 9);
    // The count is still 9, so this record shares its line with B's. The loop's own c has ended,
    // and the name means class C again.
    w.addSourceLine(w.lineCount, c);
    EXPECT_EQ(w.getSourceLineForNumber(9)->theElement, c);  // the last of equal lines wins

    // With a single record the number asked for makes no difference: even -4, below the first
    // line, finds it.
    DocumentWriter single;
    single.addSourceLine(1, a);
    EXPECT_EQ(single.getSourceLineForNumber(-4)->theElement, a);
    EXPECT_EQ(single.getSourceLineForNumber(40)->theElement, a);
}

TEST(DocumentWriter, AppendedBlocksKeepTheirRecordsOnTheirLines)
{
    ProjectBase p;
    auto a = p.add(p.root, "class", "A");
    DocumentWriter block;
    block.trackLineCount = true;
    block.write("//\n");
    block.addSourceLine(block.lineCount, a);
    block.write("@interface A\n");
    DocumentWriter w;
    w.trackLineCount = true;
    w.write("x\ny\n");
    w.appendWriter(block);
    EXPECT_EQ(w.data, "x\ny\n//\n@interface A\n");
    ASSERT_EQ(w.sourceLines.size(), 1u);
    EXPECT_EQ(w.sourceLines[0].lineNumber, 4);
    EXPECT_EQ(w.lineCount, 5);
}

// ------------------------------------------------------------------ collection and naming

// The worked example: UI/MainWindow (an NSWindow) with the object okButton and the event
// closed, the structure Point3D, and Special (a MainWindow) handling closed.
struct NamingExample : ::testing::Test, ProjectBase {
    ElementPtr ui, mainWindow, okButton, closed, point, special, handler;
    void SetUp() override
    {
        ui = add(root, "folder", "UI");
        mainWindow = addClass(ui, "MainWindow", nsWindow);
        okButton = addObject(mainWindow, "okButton", nsButton, "", "");
        closed = add(mainWindow, "event", "closed", "definition");
        point = add(root, "structure", "Point3D");
        special = addClass(root, "Special", mainWindow);
        // Linking the superclass may already have made the handler; a second one is added only
        // when none is found by name.
        handler = special->elementByName("closed");
        if (!handler) {
            handler = add(special, "event", "closed", "handler");
            handler->setAttributeValuePrimitive("definition", Variant(closed));
        }
    }
    // Lists the temporary names in the order of classList. The builder fills both in its
    // constructor, so no build has to run first.
    std::vector<std::string> collected(ObjectiveCBuilder& b)
    {
        std::vector<std::string> names;
        for (const auto& item : *b.classList) names.push_back(temporary(item.as<VornDocCore::Element>(), "objCname"));
        return names;
    }
};

TEST_F(NamingExample, CollectsAndNamesInTreeOrder)
{
    // Building the object is enough to collect and name everything; the checks below only read
    // what it left on the elements. The root leads the list and an owned object follows its class,
    // while the folder and the structure are not in it.
    ObjectiveCBuilder b(target);
    EXPECT_EQ(collected(b), (std::vector<std::string>{"Project", "Project_UI_MainWindow",
                                                      "Project_UI_MainWindow_okButton", "Project_Special"}));
    EXPECT_EQ(temporary(mainWindow, "basicName"), "Project.UI.MainWindow");
    EXPECT_EQ(temporary(okButton, "basicName"), "Project.UI.MainWindow.okButton");
    // The chain runs from the topmost ancestor down to the direct superclass and leaves out the
    // class itself.
    EXPECT_EQ(temporary(mainWindow, "classArchy"), "NSObject.NSResponder.NSWindow");
    EXPECT_EQ(temporary(okButton, "classArchy"), "NSObject.NSResponder.NSView.NSButton");
    // The chain is empty although classSuper below does find MainWindow. The root lists only Mac
    // OS X here; the next test shows the chain once the root lists all platforms.
    EXPECT_EQ(temporary(special, "classArchy"), "");
    EXPECT_EQ(temporaryOf(mainWindow, "classSuper").as<VornDocCore::Element>(), nsWindow);
    EXPECT_EQ(temporaryOf(special, "classSuper").as<VornDocCore::Element>(), mainWindow);
    EXPECT_TRUE(temporaryOf(root, "classSuper").isNil());
    ASSERT_EQ(b.structuresList->count(), 1);
    EXPECT_EQ(temporary(point, "objCname"), "Project_Point3D");
    EXPECT_EQ(temporary(point, "basicName"), "Project.Point3D");
    // An event carries two names, one for the method that raises it and one for the method that
    // handles it, both ending in the name of the class that defines it. The handler in Special is
    // named after Special instead.
    EXPECT_EQ(temporary(closed, "objCname"), "raiseEvent_closed_Project_UI_MainWindow");
    EXPECT_EQ(temporary(closed, "objectiveCHandlerName"), "handleEvent_closed_Project_UI_MainWindow");
    EXPECT_EQ(temporary(handler, "objCname"), "handleEvent_closed_Project_Special");
    // A folder lends its name to the classes inside it but gets no Objective-C name of its own,
    // though it is still marked as valid for the target.
    EXPECT_FALSE(ui->temporaryAtts()->hasKey(Variant("objCname")));
    EXPECT_TRUE(temporaryOf(ui, "validforCurrentTarget").toBool());
    // The structure's basic name is Project.Point3D, yet the entry is found under the lower-case
    // spelling.
    EXPECT_EQ(b.fullBasicNameToFullObjName->value(Variant("project.point3d")).toString(), "Project_Point3D");
    EXPECT_EQ(b.classToFullObjCName->value(Variant(special)).toString(), "Project_Special");
    EXPECT_EQ(b.fullBasicNameToClass->value(Variant("Project.Special")).as<VornDocCore::Element>(), special);
}

TEST_F(NamingExample, ArchyReachesProjectClassesWhenTheRootListsAllPlatforms)
{
    root->setAttributeValuePrimitive("platforms", Variant(listOf({"All"})));
    ObjectiveCBuilder b(target);
    // The last link is the plain name MainWindow, not the full Project_UI_MainWindow.
    EXPECT_EQ(temporary(special, "classArchy"), "NSObject.NSResponder.NSWindow.MainWindow");
}

// An excluded part turns empty but keeps its underscore, so Project, nothing and MainWindow give
// Project__MainWindow. An explicit name replaces everything before it and joins its direct child
// without an underscore: UIX gives UIXMainWindow, and the level below has its underscore again,
// UIXMainWindow_okButton.
TEST_F(NamingExample, ExplicitAndExcludedNames)
{
    struct Case {
        const char* what;
        std::function<void(NamingExample&)> change;
        std::string mainWindowName, okButtonName;
    };
    const Case cases[] = {
        {"folder excluded", [](NamingExample& f) { f.ui->setAttributeValuePrimitive("excludeInObjectiveCName", Variant(true)); },
         "Project__MainWindow", "Project__MainWindow_okButton"},
        {"folder named", [](NamingExample& f) { f.ui->setAttributeValuePrimitive("objCname", Variant("UIX")); },
         "UIXMainWindow", "UIXMainWindow_okButton"},
        {"class named", [](NamingExample& f) { f.mainWindow->setAttributeValuePrimitive("objCname", Variant("MyWindow")); },
         "MyWindow", "MyWindowokButton"},
        {"root excluded", [](NamingExample& f) { f.root->setAttributeValuePrimitive("excludeInObjectiveCName", Variant(true)); },
         "_UI_MainWindow", "_UI_MainWindow_okButton"},
    };
    for (const Case& c : cases) {
        // The cases share one tree, so both attributes are first set to nil on all three elements.
        // Otherwise the folder name of one case would still shape the names of the next.
        for (const char* a : {"excludeInObjectiveCName", "objCname"})
            for (auto e : {ui, mainWindow, root}) e->setAttributeValuePrimitive(a, Variant());
        c.change(*this);
        // The names are worked out in the constructor, so each change needs a new builder.
        ObjectiveCBuilder b(target);
        EXPECT_EQ(temporary(mainWindow, "objCname"), c.mainWindowName) << c.what;
        EXPECT_EQ(temporary(okButton, "objCname"), c.okButtonName) << c.what;
        // Neither attribute touches the basic name, which stays the dotted path through the tree.
        EXPECT_EQ(temporary(mainWindow, "basicName"), "Project.UI.MainWindow") << c.what;
    }
    // The last case is still in force: the class is _UI_MainWindow, and the underscore that joins
    // it to the event name makes two in a row.
    EXPECT_EQ(temporary(closed, "objCname"), "raiseEvent_closed__UI_MainWindow");
}

TEST_F(NamingExample, DisabledClassesLeaveWithEverythingInside)
{
    // The class is disabled through the target's editable list here and through the attribute
    // further down; the builder honours both.
    target->disabledClassesForEditing()->append(Variant(special->id()));
    ObjectiveCBuilder one(target);
    EXPECT_EQ(collected(one), (std::vector<std::string>{"Project", "Project_UI_MainWindow",
                                                        "Project_UI_MainWindow_okButton"}));
    EXPECT_FALSE(temporaryOf(special, "validforCurrentTarget").toBool());

    // Setting the attribute replaces the whole list, so Special returns while MainWindow leaves
    // and takes its okButton along.
    target->setAttributeValuePrimitive("disabledClasses", Variant(listOf({mainWindow->id()})));
    ObjectiveCBuilder two(target);
    EXPECT_EQ(collected(two), (std::vector<std::string>{"Project", "Project_Special"}));
    // Special stays in the target although its superclass does not, and its classSuper is then
    // nil.
    EXPECT_TRUE(temporaryOf(special, "classSuper").isNil());

    // With the root disabled nothing is left to collect, and the structures go as well as the
    // classes.
    target->setAttributeValuePrimitive("disabledClasses", Variant(listOf({root->id()})));
    ObjectiveCBuilder three(target);
    EXPECT_EQ(three.classList->count(), 0);
    EXPECT_EQ(three.structuresList->count(), 0);
}

// A target without the attribute gets gcc. Upper and lower case do not matter, and an unknown
// compiler gives an empty tool, not the default.
TEST(ObjectiveCBuilder, ChoosesTheToolFromTheCompilerAttribute)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "gcc"}, {"GCC", "gcc"}, {"gcc", "gcc"}, {"Clang", "clang"}, {"clang", "clang"}, {"icc", ""}};
    for (const auto& [attribute, tool] : cases) {
        ProjectBase p;
        // An empty text in the table stands for an attribute that was never set.
        if (*attribute) p.target->setAttributeValuePrimitive("compiler", Variant(attribute));
        EXPECT_EQ(ObjectiveCBuilder(p.target).tool, tool) << attribute;
    }
}

// ------------------------------------------------------------------ member text

struct Members : ::testing::Test, ProjectBase {
    ElementPtr cls;
    DocumentWriter w;
    void SetUp() override
    {
        cls = addClass(root, "Shape", nullptr);
        w.trackLineCount = true;
    }
    // Empties the text but keeps the line count and the records, which go on growing through a
    // test. Checks of either must therefore compare with an earlier value or allow for what was
    // written before.
    std::string take()
    {
        std::string text = w.data;
        w.data.clear();
        return text;
    }
};

TEST_F(Members, MethodHeads)
{
    // This method has no returnType child at all, which reads as void just like the empty results
    // further down.
    auto reset = add(cls, "classMethod", "reset");
    addValue(reset, "paramaters", "");
    writeDecelerationForMethodHeader(w, reset, cls, target);
    EXPECT_EQ(take(), "+ (void)reset;\n");

    // The words "named to" give the second argument its selector label, while b remains the
    // variable. The first argument has no label, so its colon follows the method's name.
    auto add2 = addMethod(cls, "method", "add", "a As Integer, b As Integer named to", "Integer", "");
    writeDecelerationForMethodHeader(w, add2, cls, target);
    EXPECT_EQ(take(), "- (int)add:(int )a to:(int )b ;\n");
    // An empty body with a result answers its type's zero.
    writeDecelerationForMethodImplementation(w, add2, cls, nullptr, target, nullptr);
    EXPECT_EQ(take(), "- (int)add:(int )a to:(int )b {\nreturn 0;\n}\n");

    // Void in either spelling and no result all give (void). In the argument list AsRef makes a
    // pointer, so "n AsRef Integer named count" becomes count:(int *)n.
    const std::pair<const char*, const char*> results[] = {
        {"void", "(void)"}, {"Void", "(void)"}, {"", "(void)"}, {"String", "(NSString*)"}, {"Boolean", "(BOOL)"}};
    for (const auto& [type, part] : results) {
        auto m = addMethod(cls, "method", "m", "s As String, n AsRef Integer named count", type, "");
        writeDecelerationForMethodHeader(w, m, cls, target);
        EXPECT_EQ(take(), std::string("- ") + part + "m:(NSString *)s count:(int *)n ;\n") << type;
    }
    // Built only for its effect on the elements: once Shape has its temporary name, the result
    // type "Shape" is written as a pointer to Project_Shape.
    ObjectiveCBuilder naming(target);  // names Shape
    auto view = addMethod(cls, "method", "view", "", "Shape", "");
    writeDecelerationForMethodHeader(w, view, cls, target);
    EXPECT_EQ(take(), "- (Project_Shape*)view;\n");

    // A method without a result gets an empty body and no return line.
    auto doIt = addMethod(cls, "method", "doIt", "", "", "");
    DocumentWriter m;
    m.trackLineCount = true;
    m.write("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    writeDecelerationForMethodImplementation(m, doIt, cls, nullptr, target, nullptr);
    EXPECT_EQ(m.data.substr(m.data.find("- ")), "- (void)doIt{\n}\n");
    EXPECT_EQ(m.sourceLines.back().lineNumber, 11);
}

TEST_F(Members, PropertiesAndObjects)
{
    auto count = addProperty(cls, "count", "Integer");
    auto title = addProperty(cls, "title", "String");
    auto button = addObject(cls, "PushButton1", nsButton, "", "");
    // An object member's type comes from its superclass, here NSButton, while a property's comes
    // from its dataType child.
    for (auto m : {count, title, button}) writeIvarDecelerationForPropertyHeader(w, m, cls, target);
    EXPECT_EQ(take(), "int count;\nNSString *title;\nNSButton* PushButton1;\n");
    for (auto m : {count, title, button}) writeDecelerationForPropertyHeader(w, m, cls, target);
    EXPECT_EQ(take(), "@property (assign) int  count;\n@property (assign) NSString * title;\n"
                      "@property (assign) NSButton*  PushButton1;\n");
    writeDecelerationForPropertyImplementation(w, count, cls, target);
    EXPECT_EQ(take(), "@synthesize count;\n");
    // Seven lines have been written by now but only six records kept. take() does not clear the
    // records, so this number covers the whole test.
    EXPECT_EQ(w.sourceLines.size(), 6u);

    // An object with no class is still declared, with its type left out; the writers neither skip
    // it nor stop.
    auto orphan = add(cls, "object", "Lost");
    writeIvarDecelerationForPropertyHeader(w, orphan, cls, target);
    writeDecelerationForPropertyHeader(w, orphan, cls, target);
    EXPECT_EQ(take(), "Lost;\n@property (assign)  Lost;\n");
}

// An override made by the inheritance has its head children, empty until the user fills
// them: it keeps the inherited selector and result. An event handler without code is
// not written, so the one its class inherits still runs.
TEST_F(Members, OverridesWithEmptyHeadsKeepTheInheritedOneAndEmptyHandlersAreLeftOut)
{
    auto greeting = addMethod(cls, "method", "greeting", "times As Integer, loud As Boolean named shouting", "String",
                              "return \"hi\"");
    auto changed = addMethod(cls, "event", "changed", "value As Integer", "Boolean", "");
    auto circle = addClass(root, "Circle", cls);
    // Makes a handler whose head children exist but hold empty texts, tied to its definition. This
    // differs from a method whose children are missing, and both must lead to the inherited head.
    auto handlerOf = [&](const ElementPtr& definition, const std::string& code) {
        auto h = add(circle, definition->type(), definition->name(), "handler");
        h->setAttributeValuePrimitive("definition", Variant(definition));
        for (const char* name : {"paramaters", "returnType"}) addValue(h, name, "");
        addValue(h, "code", code);
        return h;
    };
    auto override = handlerOf(greeting, "return \"hello\"");
    writeDecelerationForMethodHeader(w, override, circle, target);
    EXPECT_EQ(take(), "- (NSString*)greeting:(int )times shouting:(BOOL )loud ;\n");
    // A method the subclass defines under the inherited one's name overrides it the
    // same way, through any number of classes.
    auto redefined = addMethod(circle, "method", "greeting", "", "", "return \"hey\"");
    auto dot = addClass(root, "Dot", circle);
    auto redefinedAgain = addMethod(dot, "method", "greeting", "", "", "return \"yo\"");
    for (const ElementPtr& method : {redefined, redefinedAgain}) {
        writeDecelerationForMethodHeader(w, method, method->parentElement(), target);
        EXPECT_EQ(take(), "- (NSString*)greeting:(int )times shouting:(BOOL )loud ;\n");
    }

    auto handled = handlerOf(changed, "return true");
    // Code made of blanks and carriage returns counts as no code, just like an empty text.
    const ElementPtr quietOnes[] = {handlerOf(changed, ""), handlerOf(changed, " \r\r")};
    ObjectiveCBuilder builder(target);  // names the event's forwarder and handler
    writeEventHandlerHeader(w, handled, circle, target, builder);
    // The written selector ends in Shape, the class that defines the event, not in Circle. The
    // forwarder in Shape calls exactly this selector, so the subclass's method is the one that
    // runs.
    EXPECT_EQ(take(), "- (BOOL)handleEvent_changed_Project_Shape:(int )value ;\n");
    for (const ElementPtr& quiet : quietOnes) {
        const std::string empty = childValueText(quiet, "code").value_or("?");
        // Header and implementation must agree: a handler declared without a body would hide the
        // inherited one from a reader, and a body without a declaration would be just as odd.
        writeEventHandlerHeader(w, quiet, circle, target, builder);
        writeEventHandlerImplementation(w, quiet, circle, target, builder);
        EXPECT_EQ(take(), "") << '"' << empty << '"';
    }
}

// The method's name carries the first colon. A later argument adds its label and a colon, or a
// bare colon when it has no label, so two plain arguments give "move::". A label on the first
// argument is joined straight to the name, as in "movewith:".
TEST_F(Members, SelectorNames)
{
    const std::pair<const char*, const char*> cases[] = {{"", "move"},
                                                         {"x As Integer, y As Integer", "move::"},
                                                         {"x As Integer, y As Integer named andY", "move:andY:"},
                                                         {"with:x As Integer", "movewith:"}};
    for (const auto& [paramaters, selector] : cases)
        EXPECT_EQ(getMethodSelectorName(addMethod(cls, "method", "move", paramaters, "", "")), selector);
    // A method with no parameter child at all gives the same selector as one whose child is empty.
    EXPECT_EQ(getMethodSelectorName(add(cls, "method", "move")), "move");
}

TEST_F(Members, EventForwardersInBothPragmaForms)
{
    auto closed = addMethod(cls, "event", "closed", "title As String, count As Integer named times", "Boolean", "");
    // Each builder settles its tool when it is made, so changing the attribute between the two
    // leaves one clang and one gcc builder for the same target.
    target->setAttributeValuePrimitive("compiler", Variant("CLANG"));
    ObjectiveCBuilder clang(target);
    target->setAttributeValuePrimitive("compiler", Variant("gcc"));
    ObjectiveCBuilder gcc(target);
    // Set after both builders are made, because a builder writes its own names onto the events and
    // would replace these.
    closed->temporaryAtts()->setValue(Variant("objCname"), Variant("raiseEvent_closed_Project_UI_MainWindow"));
    closed->temporaryAtts()->setValue(Variant("objectiveCHandlerName"),
                                      Variant("handleEvent_closed_Project_UI_MainWindow"));
    const std::string head = "- (BOOL)raiseEvent_closed_Project_UI_MainWindow:(NSString *)title times:(int )count ";
    // The forwarder passes its arguments on under the same labels it received them with, so the
    // handler's selector differs only in its first part.
    const std::string call = "return [self handleEvent_closed_Project_UI_MainWindow:title times:count ];\n";
    writeDecelerationForEventDefinitionHeader(w, closed, cls, target);
    EXPECT_EQ(take(), head + ";\n");

    // Clang can save and restore its warning state, so the call is wrapped in push and pop. The
    // gcc form below turns the warning off and then back on by name.
    writeDecelerationForEventDefinitionImplementation(w, closed, cls, nullptr, target, &clang);
    EXPECT_EQ(visible(take()), visible(head + "{\n#pragma clang diagnostic push\n"
                                              "#pragma clang diagnostic ignored \"-Wundeclared-selector\"\n" +
                                       call + "#pragma clang diagnostic pop\n}\n"));
    writeDecelerationForEventDefinitionImplementation(w, closed, cls, nullptr, target, &gcc);
    EXPECT_EQ(visible(take()), visible(head + "{\n#pragma GCC diagnostic ignored \"-Wundeclared-selector\"\n" + call +
                                       "#pragma GCC diagnostic warning \"-Wundeclared-selector\"\n}\n"));

    // Added after the builders and then cleared, so the event has no temporary names. The header
    // falls back to the plain name tick and the implementation to tickError, which calls tick.
    auto bare = addMethod(cls, "event", "tick", "", "", "");
    bare->temporaryAtts()->clear();
    writeDecelerationForEventDefinitionHeader(w, bare, cls, target);
    writeDecelerationForEventDefinitionImplementation(w, bare, cls, nullptr, target, &gcc);
    EXPECT_EQ(visible(take()), visible("- (void)tick;\n- (void)tickError{\n"
                                       "#pragma GCC diagnostic ignored \"-Wundeclared-selector\"\n[self tick];\n"
                                       "#pragma GCC diagnostic warning \"-Wundeclared-selector\"\n}\n"));
}

TEST_F(Members, SetupFramesOfAnEmptyClass)
{
    ObjectiveCBuilder b(target);
    writeDeclarationForAssignIvarValuesHeader(w, cls, target);
    writeDeclarationForSetupObjectsHeader(w, cls, target);
    EXPECT_EQ(take(), "- (id) automatic_assignIvarValues;\n- (id) automatic_setupObjects;\n");
    // Taken after the two header lines, so that only the implementations are measured. The first
    // adds 9 lines and the second 13, 22 together; take() in between leaves the count alone.
    const std::int32_t before = w.lineCount;
    writeDeclarationForForAssignIvarValuesImplementation(w, cls, nullptr, target, &b);
    EXPECT_EQ(w.lineCount - before, 9);
    // The flag's name contains the full class name, which gives each generated class a flag of its
    // own.
    EXPECT_NE(take().find("automatic_assignIvarValues_loaded_forProject_Shape=YES;\n"), std::string::npos);
    writeDeclarationForSetupObjectsImplementation(w, cls, target, &b);
    EXPECT_EQ(w.lineCount - before, 22);
    EXPECT_NE(take().find("[super performSelector:@selector(automatic_setupObjects)];};};"
                          "preform_automatic_setupObjects_invocation=[NSInvocation new];\n"),
              std::string::npos);
}

TEST_F(Members, InitialValuesAndTheirOwnSetters)
{
    // A zero is written like any other value. The property blank has no initial value and leaves
    // no statement.
    auto count = addProperty(cls, "count", "Integer", "0");
    auto label = addProperty(cls, "label", "NSTextField", "NSTextField.new");
    // The property's own setter must follow its assignment, since it is sent to the new object:
    // label.stringValue comes right after self.label.
    addValueSetter(label, "stringValue", "Property", {{"value", "\"x\""}});
    addProperty(cls, "blank", "Integer");
    auto other = addProperty(cls, "other", "Integer", "5");
    // The target is for Mac OS X, so a property meant for another platform must not appear in the
    // output.
    other->setAttributeValuePrimitive("platforms", Variant(listOf({"Apple iOS"})));
    (void)count;
    writeDeclarationForForAssignIvarValuesImplementation(w, cls, nullptr, target, nullptr);
    const std::string text = take();
    EXPECT_NE(text.find("};\n};\nself.count=0;\nself.label=[NSTextField new];\nlabel.stringValue=@\"x\";\n"
                        "return self;}\n"),
              std::string::npos)
        << visible(text);
}

// ------------------------------------------------------------------ set-up statements

struct Statements : Members {
    std::string statementsFor(const ElementPtr& owner, const ElementPtr& other)
    {
        writeDeclarationForSetupObjectsImplementationMethod(w, owner, other, target, nullptr);
        return take();
    }
};

// Five spellings lead to three forms: a dotted assignment, a message and a setValue:forKey: call.
// The short word METHOD is accepted as well as the full name, in any of the cases shown.
TEST_F(Statements, ValueSettersInEveryScheme)
{
    auto property = addProperty(cls, "box", "NSBox");
    struct Case {
        const char* scheme;
        std::string toSelf, toMember;
    };
    const Case cases[] = {
        {"Property", "self.v=1;\n", "box.v=1;\n"},
        {"property setter", "self.v=1;\n", "box.v=1;\n"},
        {"Setter Method", "[self v:1];\n", "[box v:1];\n"},
        {"METHOD", "[self v:1];\n", "[box v:1];\n"},
        {"Key Value Coding", "[self setValue:1 forKey:@\"v\"];\n", "[box setValue:1 forKey:@\"v\"];\n"},
    };
    for (const Case& c : cases) {
        // A new owner for each case holds just one setter, so the text of one scheme cannot mix
        // with that of another.
        auto owner = add(cls, "class", "Owner");
        addValueSetter(owner, "v", c.scheme, {{"a", "1"}});
        EXPECT_EQ(statementsFor(owner, nullptr), c.toSelf) << c.scheme;
        EXPECT_EQ(statementsFor(owner, property), c.toMember) << c.scheme;
    }
    EXPECT_TRUE(doc->postings.empty());
}

TEST_F(Statements, UnknownSchemesArePostedAndSkipped)
{
    // An empty scheme is posted as well; the message then ends at the colon. Postings follow the
    // order of the members.
    auto unknown = addValueSetter(cls, "v", "", {{"a", "1"}});
    auto odd = addValueSetter(cls, "w", "Odd", {{"a", "1"}});
    // A setter that is not applied is passed over before its scheme is looked at, so its unknown
    // name causes no posting.
    auto off = addValueSetter(cls, "x", "Nonsense", {{"a", "1"}});
    off->setAttributeValuePrimitive("applyValue", Variant(false));
    EXPECT_EQ(statementsFor(cls, nullptr), "");
    ASSERT_EQ(doc->postings.size(), 2u);
    EXPECT_EQ(doc->postings[0].message, "Unknown Scheme:");
    EXPECT_EQ(doc->postings[0].element, unknown);
    EXPECT_EQ(doc->postings[1].category + "|" + doc->postings[1].kind + "|" + doc->postings[1].message,
              "Compiler|Error|Unknown Scheme:Odd");
    EXPECT_EQ(doc->postings[1].element, odd);
    // Besides the posting, the target itself is marked, so later steps can tell that an error
    // occurred.
    EXPECT_TRUE(temporaryOf(target, "errorReported").toBool());
}

TEST_F(Statements, HandlersTakeTheSchemeOfTheirDefinition)
{
    // The definition has no arguments and the handler no scheme of its own. The result joins the
    // two: the form comes from the definition and the value 2 from the handler.
    auto definition = addValueSetter(cls, "v", "Key Value Coding", {});
    auto sub = addClass(root, "Sub", nullptr);
    auto handler = addValueSetter(sub, "v", "", {{"a", "2"}});
    handler->setAttributeValuePrimitive("role", Variant("handler"));
    handler->setAttributeValuePrimitive("definition", Variant(definition));
    EXPECT_EQ(statementsFor(sub, nullptr), "[self setValue:2 forKey:@\"v\"];\n");
}

// An action gives two statements, one for the selector and one for the receiver of the message.
// Under a plain property it writes nothing, until isGroup is set.
TEST_F(Statements, ActionsOnlyUnderClassesAndGroups)
{
    add(cls, "action", "pressed");
    auto property = addProperty(cls, "button", "NSButton");
    add(property, "action", "clicked");
    EXPECT_EQ(statementsFor(cls, nullptr), "[self setAction: @selector(pressed)];\n[self setTarget: self];\n");
    EXPECT_EQ(statementsFor(property, property), "");
    property->setAttributeValuePrimitive("isGroup", Variant(true));
    EXPECT_EQ(statementsFor(property, property),
              "[button setAction: @selector(clicked)];\n[button setTarget: button];\n");
}

TEST_F(Statements, ObjectMembersAreCreatedLinkedSetUpAndAssigned)
{
    auto view = addObject(cls, "content", nsView, "Setter Method", "setContentView");
    // The order matters: the object is linked to its container first, then receives its values,
    // then sets up its own objects, and only then is assigned. The respondsToSelector tests let a
    // framework class such as NSView, which lacks these methods, pass through.
    const std::string setup = "[content setContainerObject: self];\n"
                              "if ([content respondsToSelector: @selector(automatic_assignIvarValues)]) {\n"
                              "[content performSelector:@selector(automatic_assignIvarValues)];\n};\n"
                              "if ([content respondsToSelector: @selector(automatic_setupObjects)]) {\n"
                              "[content performSelector:@selector(automatic_setupObjects)];};\n";
    EXPECT_EQ(visible(statementsFor(cls, nullptr)),
              visible("content=[[NSView alloc ] initWithFrame: NSMakeRect(0,0,60,22)];\n" + setup +
                      "[self setContentView:content];\n"));

    // With a temporary name of its own the object is made from its generated class instead of
    // NSView, and the initializer's call is rewritten as an Objective-C message.
    view->temporaryAtts()->setValue(Variant("objCname"), Variant("Project_Shape_content"));
    view->setAttributeValuePrimitive("setterScheme", Variant("Property"));
    view->setAttributeValuePrimitive("initializer", Variant("initWithFrame(NSMakeRect(0, 0, 9, 9))"));
    auto property = addProperty(cls, "holder", "NSView");
    std::string text = statementsFor(cls, property);
    // Only the first line is compared here, the one that creates the object. The next check takes
    // what follows the last closing brace of the set-up, which is the assignment.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "content=[[Project_Shape_content alloc] initWithFrame:NSMakeRect(0, 0, 9, 9) ];\n");
    EXPECT_EQ(text.substr(text.rfind("};\n") + 3), "holder.setContentView=content;\n");

    // An empty initializer brings back the default frame, and "No Assignment" ends the text right
    // after the set-up.
    view->setAttributeValuePrimitive("initializer", Variant(""));
    view->setAttributeValuePrimitive("setterScheme", Variant("No Assignment"));
    view->temporaryAtts()->remove(Variant("objCname"));
    text = statementsFor(cls, nullptr);
    EXPECT_EQ(text, "content=[[NSView alloc ] initWithFrame: NSMakeRect(0,0,60,22)];\n" + setup);

    // The default frame belongs to NSView; an NSButton, although it descends from NSView, is made
    // with new. The earlier view is removed so that the text describes this object alone.
    auto button = addObject(cls, "ok", nsButton, "Key Value Coding", "okButton");
    cls->removeChildElement(view, false);
    text = statementsFor(cls, nullptr);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "ok=[NSButton new];\n");
    EXPECT_EQ(text.substr(text.rfind("};\n") + 3), "[self setValue:ok forKey:@\"okButton\"];\n");
    (void)button;
    // An object without a class adds no statement, so the text stays as it was.
    add(cls, "object", "nobody");
    EXPECT_EQ(statementsFor(cls, nullptr), text);
}

// What is added to a window as a subview goes into the window's content view, whether
// the window is the class itself, a class below a window class or a property of one.
TEST_F(Statements, ASubviewOfAWindowGoesIntoItsContentView)
{
    auto window = addClass(root, "MyWindow", nsWindow);
    auto below = addClass(root, "MyOtherWindow", window);
    auto panel = addClass(root, "Panel", nsView);
    auto holder = addClass(root, "Holder", nullptr);
    auto property = addProperty(holder, "win", "MyWindow");
    // The dataType is only a text; the superclass link is what ties the property to the window
    // class.
    property->addSuperClass(Variant(window), true);
    struct Case {
        ElementPtr owner, other;
        std::string assignment, statement;
    };
    // Only addSubview, with or without its colon, is redirected. Setting the content view must
    // still address the window, and a plain view takes its subviews itself.
    const Case cases[] = {
        {window, nullptr, "addSubview", "[[self contentView] addSubview:button1];\n"},
        {window, nullptr, "addSubview:", "[[self contentView] addSubview:button1];\n"},
        {below, nullptr, "addSubview", "[[self contentView] addSubview:button1];\n"},
        {property, property, "addSubview", "[[win contentView] addSubview:button1];\n"},
        {window, nullptr, "setContentView", "[self setContentView:button1];\n"},
        {panel, nullptr, "addSubview", "[self addSubview:button1];\n"},
    };
    for (const Case& c : cases) {
        auto button = addObject(c.owner, "button1", nsButton, "Setter Method", c.assignment);
        const std::string text = statementsFor(c.owner, c.other);
        EXPECT_EQ(text.substr(text.rfind("};\n") + 3), c.statement) << c.owner->name() << " " << c.assignment;
        // Several cases share the same window, so the button is removed before the next one;
        // otherwise the text would hold two buttons.
        c.owner->removeChildElement(button, false);
    }
    EXPECT_TRUE(doc->postings.empty());
}

// An "Assign To" the scheme cannot write is posted against the object, which is then
// neither made nor assigned; the object page refuses it with the same reason.
TEST_F(Statements, AnAssignToThatIsNoNameOfItsSchemeIsPostedAndNotWritten)
{
    struct Case {
        const char* scheme;
        const char* assignment;
        bool refused;
    };
    // Refused are a dotted path, a selector with two arguments, an empty text, a name with a blank
    // and the word self. One trailing colon is accepted for a method, and "No Assignment" ignores
    // the text altogether.
    const Case cases[] = {
        {"Setter Method", "contentView.addSubview", true},
        {"Setter Method", "setObject:forKey:", true},
        {"Setter Method", "", true},
        {"Property", "a b", true},
        {"Key Value Coding", "self", true},
        {"Setter Method", "addSubview:", false},
        {"Property", "contentView", false},
        {"No Assignment", "anything.goes here", false},
    };
    for (const Case& c : cases) {
        // Postings pile up in the document, so they are cleared to let each case count its own.
        doc->postings.clear();
        auto object = addObject(cls, "label1", nsButton, c.scheme, c.assignment);
        const std::string text = statementsFor(cls, nullptr);
        // The reason is asked for separately and then looked for in the posting, which ties the
        // two texts together without repeating the wording here.
        const auto problem = objectAssignmentProblem(c.scheme, c.assignment);
        EXPECT_EQ(problem.has_value(), c.refused) << c.scheme << " " << c.assignment;
        if (c.refused) {
            EXPECT_EQ(text, "") << c.assignment;
            ASSERT_EQ(doc->postings.size(), 1u) << c.assignment;
            EXPECT_EQ(doc->postings[0].message, "The object 'label1' cannot be assigned: " + *problem);
            EXPECT_EQ(doc->postings[0].element, object);
            EXPECT_NE(problem->find(c.assignment), std::string::npos) << *problem;
        } else {
            EXPECT_NE(text.find("label1=[NSButton new];"), std::string::npos) << text;
            EXPECT_TRUE(doc->postings.empty()) << c.assignment;
        }
        cls->removeChildElement(object, false);
    }
}

TEST_F(Statements, SetterValuesInArgumentOrder)
{
    auto several = addValueSetter(cls, "moveTo", "setter method", {{"x", "1"}, {"y", "2"}, {"z", "3"}});
    // The first argument, x, moves from place 0 to 5, so the order becomes y, z, x. The first
    // label is dropped because the method's name precedes it, which gives "2 z:3 x:1".
    several->childElement(0)->setAttributeValuePrimitive("midx", Variant(5));
    // Neither an argument cut off from its definition nor a child of another type may add to the
    // value, so 99 does not appear.
    auto ignored = add(several, "argument", "gone");
    ignored->setAttributeValuePrimitive("disconnectedFromDefinition", Variant(true));
    ignored->value()->changeValuePrimitive(Variant("99"));
    add(several, "method", "notAnArgument");
    EXPECT_EQ(getSetterValue(several, cls, nullptr, target, nullptr), "2 z:3 x:1");

    // The Property scheme joins the values without labels, and each value after the first is
    // posted: three arguments make two postings.
    auto single = addValueSetter(cls, "v", "Property", {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    EXPECT_EQ(getSetterValue(single, cls, nullptr, target, nullptr), "123");
    ASSERT_EQ(doc->postings.size(), 2u);
    EXPECT_EQ(doc->postings[0].message, "Value Setters which use the scheme 'Property' can only have one value");
    auto none = addValueSetter(cls, "n", "", {});
    EXPECT_EQ(getSetterValue(none, cls, nullptr, target, nullptr), "");
}

// ------------------------------------------------------------------ the sources folder and templates

struct SourcesFolder : ::testing::Test, ProjectBase {
    TempFolder scratch;
    fs::path sources = scratch.path / "sourcefiles";
    void SetUp() override
    {
        fs::create_directories(scratch.path / "templates");
        // The two templates differ in text and in line ends, so a test can tell which one was
        // copied and whether its bytes were kept.
        writeFile(scratch.path / "templates" / "main.m", "mac\r\n");
        writeFile(scratch.path / "templates" / "main-ios.m", "ios\n");
        setSourceTemplateFolder(scratch.path / "templates");
    }
    // The template folder is a setting shared by all tests, so it is reset here and does not go on
    // pointing into this test's scratch folder.
    void TearDown() override { setSourceTemplateFolder({}); }
};

TEST_F(SourcesFolder, KeepsFoldersAndLockedFilesAndWritesTheMainOfThePlatform)
{
    fs::create_directories(sources / "keep");
    writeFile(sources / "keep" / "inside.txt", "x");
    writeFile(sources / "old.m", "x");
    writeFile(sources / "locked.m", "x");
    // With every write permission removed, the file counts as locked and has to survive the
    // clearing that deletes old.m.
    fs::permissions(sources / "locked.m", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ObjectiveCBuilder(target).buildSourceFiles(sources, true);
    EXPECT_TRUE(fs::exists(sources / "keep" / "inside.txt"));
    EXPECT_TRUE(fs::exists(sources / "locked.m"));
    EXPECT_FALSE(fs::exists(sources / "old.m"));
    EXPECT_EQ(readFile(sources / "main.m"), "mac\r\n");
    // The import line is 20 characters long with its line feed, so the 21st shows that the first
    // class begins right below it.
    EXPECT_EQ(readFile(sources / "classes.m").substr(0, 21), "#import \"classes.h\"\n@");

    // With both platforms listed the iOS template is taken, and it replaces the main.m of the
    // build before.
    target->setAttributeValuePrimitive("platforms", Variant(listOf({"Apple iOS", "Mac OS X"})));
    ObjectiveCBuilder(target).buildSourceFiles(sources, true);
    EXPECT_EQ(readFile(sources / "main.m"), "ios\n");

    // A target for all platforms gets no main.m, and the one from the earlier build must be gone
    // too.
    target->setAttributeValuePrimitive("platforms", Variant(listOf({"All"})));
    ObjectiveCBuilder(target).buildSourceFiles(sources, true);
    EXPECT_FALSE(fs::exists(sources / "main.m"));
    fs::permissions(sources / "locked.m", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(SourcesFolder, AnEmptyTargetGetsTheImportsOnly)
{
    target->setAttributeValuePrimitive("disabledClasses", Variant(listOf({root->id()})));
    ObjectiveCBuilder(target).buildSourceFiles(sources, true);
    // The imports follow the order of includedFrameworks. Each path is reduced to its framework
    // name, which stands for both folder and header.
    EXPECT_EQ(readFile(sources / "classes.h"), "#import <Foundation/Foundation.h>\n#import <AppKit/AppKit.h>\n");
    EXPECT_EQ(readFile(sources / "classes.m"), "#import \"classes.h\"\n");
    // An empty target still counts as a finished build and reports it exactly once.
    EXPECT_EQ(doc->statusTexts, std::vector<std::string>{"Finished Compiling"});

    target->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({appKitPath})));
    // The framework type is matched without regard to case. Foundation is neither listed any more
    // nor of that type, so AppKit alone is imported.
    appKit.root->setAttributeValuePrimitive("frameworkType", Variant("objc"));
    foundation.root->setAttributeValuePrimitive("frameworkType", Variant("Vorn"));
    ObjectiveCBuilder(target).buildSourceFiles(sources, true);
    EXPECT_EQ(readFile(sources / "classes.h"), "#import <AppKit/AppKit.h>\n");
}

TEST_F(SourcesFolder, AnUnwritableFolderIsPostedAsABuildError)
{
    // A plain file stands where a folder is needed, so creating the path fails for any user, which
    // removing permissions would not ensure.
    writeFile(scratch.path / "blocker", "x");
    ObjectiveCBuilder(target).buildSourceFiles(scratch.path / "blocker" / "sourcefiles", true);
    // The failure arrives as a single posting that names the path; no exception reaches the
    // caller.
    ASSERT_EQ(doc->postings.size(), 1u);
    EXPECT_EQ(doc->postings[0].category, "Compiler");
    EXPECT_NE(doc->postings[0].message.find("blocker"), std::string::npos);
}

TEST_F(SourcesFolder, TemplatesAreReadOnceByteForByte)
{
    EXPECT_EQ(mainM(), "mac\r\n");
    // The file changes on disk after the first read, but the text already read is given again.
    writeFile(scratch.path / "templates" / "main.m", "changed");
    EXPECT_EQ(mainM(), "mac\r\n");

    setSourceTemplateFolder(scratch.path / "missing");
    // A missing template gives an empty text, and that answer is kept too: the file written
    // afterwards is not picked up.
    EXPECT_EQ(mainios(), "");
    fs::create_directories(scratch.path / "missing");
    writeFile(scratch.path / "missing" / "main-ios.m", "late");
    EXPECT_EQ(mainios(), "");
}

}  // namespace
} }  // namespace
