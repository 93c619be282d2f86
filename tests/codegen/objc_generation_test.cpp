// A whole target generated from a project built in code: "classes.h", "classes.m" and
// "main.m" against expected files, and the generated sources given to gcc with GNUstep.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "codegen/element_values.h"
#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "foundation/ci_text.h"
#include "compiler_tools.h"
#include "generation_fixture.h"
#include "platform/process_runner.h"

namespace { namespace VORN_UNITY_ID {
using namespace generation_test;
namespace fs = std::filesystem;

namespace {

const fs::path expectedFolder = fs::path(VORN_TEST_DATA) / "generation";
const fs::path templateFolder = fs::path(VORN_SOURCE_DIR) / "resources" / "templates";

struct Generated {
    std::string header, implementation, main;
};

Generated generate(ProjectBase& project, const fs::path& folder)
{
    VornCodeCore::ObjectiveCBuilder builder(project.target);
    builder.buildSourceFiles(folder, true);
    return {readFile(folder / "classes.h"), readFile(folder / "classes.m"), readFile(folder / "main.m")};
}

// The expected file, or, with VORN_UPDATE_EXPECTED set, the generated text written as
// the new expected file.
void expectFile(const std::string& name, const std::string& generated)
{
    const fs::path file = expectedFolder / name;
    if (std::getenv("VORN_UPDATE_EXPECTED")) writeFile(file, generated);
    EXPECT_EQ(visible(generated), visible(readFile(file))) << name;
}

struct Compiled {
    bool succeeded;
    std::string output;
};

// gcc with GNUstep's flags on the given sources of folder; extra arguments go last.
Compiled runGcc(const fs::path& folder, std::vector<std::string> arguments, const std::vector<std::string>& extra)
{
    std::vector<std::string> command = objcFlags();
    command.insert(command.end(), {"-fdiagnostics-color=never", "-x", "objective-c"});
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.insert(command.end(), extra.begin(), extra.end());
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(120));
    auto result = runner.run(vorn::ProcessCommand("gcc", command, folder, {{"LC_ALL", "C"}}));
    return {result.exit.succeeded(), result.output};
}

Compiled syntaxCheck(const fs::path& folder, const std::vector<std::string>& sources)
{
    std::vector<std::string> arguments{"-fsyntax-only"};
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    return runGcc(folder, arguments, {});
}

bool haveObjectiveC() { return !onPath("gcc").empty() && !onPath("gnustep-config").empty(); }

struct Generation : ::testing::Test {
    TempFolder scratch;
    fs::path sources = scratch.path / "Demo.vornproject" / "sourcefiles";

    void SetUp() override { VornCodeCore::setSourceTemplateFolder(templateFolder); }
    void TearDown() override { VornCodeCore::setSourceTemplateFolder({}); }
};

TEST_F(Generation, DemoProjectGivesTheExpectedSources)
{
    DemoProject project;
    const Generated out = generate(project, sources);
    expectFile("classes.h", out.header);
    expectFile("classes.m", out.implementation);
    expectFile("main.m", out.main);
    EXPECT_EQ(out.main, readFile(templateFolder / "main.m"));
    EXPECT_TRUE(project.doc->postings.empty());
    ASSERT_FALSE(project.doc->statusTexts.empty());
    EXPECT_EQ(project.doc->statusTexts.back(), "Finished Compiling");
}

TEST_F(Generation, DemoProjectCompilesWithGnustep)
{
    if (!haveObjectiveC()) GTEST_SKIP() << "gcc or GNUstep is not installed";
    DemoProject project;
    generate(project, sources);
    const Compiled compiled = syntaxCheck(sources, {"classes.m", "main.m"});
    EXPECT_TRUE(compiled.succeeded) << compiled.output;
    EXPECT_EQ(compiled.output.find("error"), std::string::npos) << compiled.output;
}

// A subclass that comes before its superclass in the tree, and an object of it.
struct SubclassFirst : ProjectBase {
    ElementPtr panel, basePanel;
    SubclassFirst()
    {
        auto early = add(root, "folder", "A");
        auto late = add(root, "folder", "B");
        panel = add(early, "class", "Panel");
        basePanel = addClass(late, "BasePanel", nsWindow);
        addProperty(basePanel, "level", "Integer", "2");
        panel->addSuperClass(Variant(basePanel), true);
        addProperty(panel, "depth", "Integer", "5");
        addObject(root, "thePanel", panel, "No Assignment", "");
    }
};

TEST_F(Generation, SuperclassInterfacesComeFirst)
{
    SubclassFirst project;
    const Generated out = generate(project, sources);
    const auto super = out.header.find("@interface Project_B_BasePanel : NSWindow{");
    const auto sub = out.header.find("@interface Project_A_Panel : Project_B_BasePanel{");
    const auto object = out.header.find("@interface Project_thePanel : Project_A_Panel{");
    ASSERT_NE(super, std::string::npos) << visible(out.header);
    ASSERT_NE(sub, std::string::npos);
    ASSERT_NE(object, std::string::npos);
    EXPECT_LT(super, sub);
    EXPECT_LT(sub, object);
    // Implementations keep the order of the tree.
    EXPECT_LT(out.implementation.find("@implementation Project_A_Panel"),
              out.implementation.find("@implementation Project_B_BasePanel"));
}

TEST_F(Generation, SubclassBeforeItsSuperclassCompiles)
{
    if (!haveObjectiveC()) GTEST_SKIP() << "gcc or GNUstep is not installed";
    SubclassFirst project;
    generate(project, sources);
    const Compiled compiled = syntaxCheck(sources, {"classes.m", "main.m"});
    EXPECT_TRUE(compiled.succeeded) << compiled.output;
}

// Every line-map entry of "classes.h" still names the line its element's text begins on
// after the interfaces were reordered.
TEST_F(Generation, ReorderedInterfacesKeepTheirLineMap)
{
    SubclassFirst project;
    VornCodeCore::ObjectiveCBuilder builder(project.target);
    builder.buildSourceFiles(sources, true);
    const std::string header = readFile(sources / "classes.h");
    std::vector<std::string> lines{""};
    for (char c : header) c == '\n' ? lines.push_back("") : void(lines.back() += c);
    ASSERT_FALSE(builder.writerH->sourceLines.empty());
    for (const auto& entry : builder.writerH->sourceLines) {
        ASSERT_LT(static_cast<std::size_t>(entry.lineNumber), lines.size());
        const std::string& line = lines[entry.lineNumber - 1];
        const std::string name = entry.theElement->name();
        const bool setupDeclaration = line == "- (id) automatic_assignIvarValues;";
        EXPECT_TRUE(line.find(name) != std::string::npos || setupDeclaration) << line << " / " << name;
    }
    EXPECT_EQ(builder.writerH->lineCount, static_cast<std::int32_t>(lines.size()));
}

// A Foundation-only hierarchy whose subclass and owned object must run their
// superclasses' set-up: built, linked and run.
struct SetupChain : ProjectBase {
    SetupChain()
    {
        target->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({foundationPath})));
        auto base = addClass(root, "Base", nsObject);
        addProperty(base, "level", "Integer", "7");
        auto sub = addClass(root, "Sub", base);
        addProperty(sub, "depth", "Integer", "5");
        addObject(root, "item", sub, "No Assignment", "");
    }
};

TEST_F(Generation, GeneratedSuperclassSetupIsCalledDirectly)
{
    SetupChain project;
    const Generated out = generate(project, sources);
    // Sub's superclass is generated: its set-up is called through super itself.
    EXPECT_NE(out.implementation.find("@implementation Project_Sub\n-(id) automatic_assignIvarValues {\n"
                                      "if (automatic_assignIvarValues_loaded_forProject_Sub){return self;};\n"
                                      "automatic_assignIvarValues_loaded_forProject_Sub=YES;\n"
                                      "if (self!=nil) {\n"
                                      "if ([super respondsToSelector: @selector(automatic_assignIvarValues)]) {\n"
                                      "[super automatic_assignIvarValues];\n"),
              std::string::npos)
        << visible(out.implementation);
    EXPECT_NE(out.implementation.find("[super automatic_setupObjects];};};preform_automatic_setupObjects_invocation"),
              std::string::npos);
    // Base's superclass is a framework class: the perform form stays.
    EXPECT_NE(out.implementation.find("@implementation Project_Base\n-(id) automatic_assignIvarValues {\n"
                                      "if (automatic_assignIvarValues_loaded_forProject_Base){return self;};\n"
                                      "automatic_assignIvarValues_loaded_forProject_Base=YES;\n"
                                      "if (self!=nil) {\n"
                                      "if ([super respondsToSelector: @selector(automatic_assignIvarValues)]) {\n"
                                      "[super performSelector:@selector(automatic_assignIvarValues)];\n"),
              std::string::npos);
}

TEST_F(Generation, SubclassInstancesGetTheirSuperclassInitialValues)
{
    if (!haveObjectiveC()) GTEST_SKIP() << "gcc or GNUstep is not installed";
    SetupChain project;
    generate(project, sources);
    writeFile(sources / "probe.m",
              "#import <Foundation/Foundation.h>\n#import \"classes.h\"\n#include <stdio.h>\n"
              "int main(void) {\n"
              "  NSAutoreleasePool *pool = [NSAutoreleasePool new];\n"
              "  Project_Sub *sub = [[Project_Sub new] automatic_assignIvarValues];\n"
              "  Project *project = [[[Project new] automatic_assignIvarValues] automatic_setupObjects];\n"
              "  id item = [project item];\n"
              "  printf(\"sub %d %d item %d %d\\n\", [sub level], [sub depth], [item level], [item depth]);\n"
              "  [pool release];\n  return 0;\n}\n");
    const Compiled built =
        runGcc(sources, {"-o", (sources / "probe").string(), "classes.m", "probe.m"}, gnustepConfig("--base-libs"));
    ASSERT_TRUE(built.succeeded) << built.output;
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(60));
    auto result = runner.run(vorn::ProcessCommand((sources / "probe").string(), {}, sources));
    EXPECT_TRUE(result.exit.succeeded()) << result.output;
    EXPECT_NE(result.output.find("sub 7 5 item 7 5"), std::string::npos) << result.output;
}

}  // namespace

// A name is written into the source as it stands: one that is no identifier was
// misread by the compiler, and a crafted one could add code to the product.
// Two methods of a class that the compiler would take for one (the same name and
// labels, the same kind) are refused against the second, naming both as declared.
TEST_F(Generation, TwoMethodsOfOneMessageArePostedAgainstTheSecondAndNothingIsWritten)
{
    struct Method {
        const char* type;
        const char* name;
        const char* paramaters;
    };
    struct Case {
        const char* what;
        Method first, second;
        const char* message;  // empty when both are written
    };
    const Case cases[] = {
        {"same name and parameters", {"method", "increment", "step As Integer"}, {"method", "increment", "by As Integer"},
         "'Clicks' already has a method 'increment(step As Integer)', called with the same name and parameters as "
         "this 'increment(by As Integer)': give one of them another name"},
        {"class methods without parameters", {"classMethod", "shared", ""}, {"classMethod", "shared", " "},
         "'Clicks' already has a class method 'shared', called with the same name and parameters as this 'shared': "
         "give one of them another name"},
        {"an action and a method", {"action", "clicked", "sender As id"}, {"method", "clicked", "from As NSButton"},
         "'Clicks' already has an action 'clicked(sender As id)'"},
        {"another number of parameters", {"method", "increment", ""}, {"method", "increment", "by As Integer"}, ""},
        {"other labels", {"method", "move", "x As Integer, y As Integer named to"},
         {"method", "move", "x As Integer, y As Integer named by"}, ""},
        {"a class method and a method", {"classMethod", "count", ""}, {"method", "count", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectBase project;
        const ElementPtr cls = project.addClass(project.root, "Clicks", project.nsObject);
        const auto add = [&](const Method& m) {
            return project.addMethod(cls, m.type, m.name, m.paramaters, "", "NSLog(\"x\")");
        };
        add(c.first);
        const ElementPtr second = add(c.second);
        const fs::path folder = scratch.path / c.what;
        VornCodeCore::ObjectiveCBuilder builder(project.target);
        builder.buildSourceFiles(folder, true);
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(project.doc->postings.empty()) << project.doc->postings.front().message;
            EXPECT_TRUE(fs::exists(folder / "classes.m"));
            continue;
        }
        ASSERT_EQ(project.doc->postings.size(), 1u);
        const Posting& p = project.doc->postings[0];
        EXPECT_EQ(p.element, second);
        EXPECT_EQ(p.kind, "Error");
        EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
        EXPECT_FALSE(fs::exists(folder));
    }
}

// A handler is written with its event's parameters; one whose own head declares others
// (names, types or labels) is warned of, naming both heads, and still written.
TEST_F(Generation, HandlerDeclaringOtherParametersThanItsEventIsWarnedOf)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"value As Integer", false}, {"v As Integer", true}, {"value As Double", true},
        {"value As Integer, more As Integer", true},
    };
    for (const auto& [own, differs] : cases) {
        SCOPED_TRACE(own);
        ProjectBase project;
        const ElementPtr shape = project.addClass(project.root, "Shape", project.nsObject);
        const ElementPtr changed = project.addMethod(shape, "event", "changed", "value As Integer", "", "");
        const ElementPtr circle = project.addClass(project.root, "Circle", shape);
        const ElementPtr handler = project.add(circle, "event", "changed", "handler");
        handler->setAttributeValuePrimitive("definition", vorn::Variant(changed));
        project.addValue(handler, "paramaters", own);
        project.addValue(handler, "code", "NSLog(\"%d\", value)");
        const fs::path folder = scratch.path / (std::string("own ") + own);
        const Generated out = generate(project, folder);
        EXPECT_NE(out.implementation.find("- (void)handleEvent_changed_Project_Shape:(int )value {"), std::string::npos)
            << out.implementation;
        if (!differs) {
            EXPECT_TRUE(project.doc->postings.empty()) << project.doc->postings.front().message;
            continue;
        }
        ASSERT_EQ(project.doc->postings.size(), 1u);
        const Posting& p = project.doc->postings[0];
        EXPECT_EQ(p.element, handler);
        EXPECT_EQ(p.kind, "warning");
        EXPECT_EQ(p.message, "the handler of 'changed' in 'Circle' declares the parameters '(" + std::string(own) +
                                 ")', and the event 'changed' has '(value As Integer)': the handler is given the "
                                 "event's parameters; declare them as the event does");
    }
}

TEST_F(Generation, ANameThatIsNoIdentifierIsPostedAgainstItsElementAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::function<ElementPtr(ProjectBase&)> make;
        const char* name;  // as the message quotes it
    };
    const Case cases[] = {
        {"hostile class", [](ProjectBase& p) { return p.addClass(p.root, "C$(touch x) \"x\" `id`; */ /*", p.nsObject); },
         "Project_C$(touch x) \"x\" `id`; */ /*"},
        {"class in a folder with a blank",
         [](ProjectBase& p) { return p.addClass(p.add(p.root, "folder", "UI"), "Main Window", p.nsWindow); },
         "Project_UI_Main Window"},
        {"method beginning with a digit",
         [](ProjectBase& p) { return p.addMethod(p.addClass(p.root, "A", p.nsObject), "method", "1st", "", "", ""); },
         "1st"},
        {"method that is a keyword",
         [](ProjectBase& p) { return p.addMethod(p.addClass(p.root, "A", p.nsObject), "method", "in", "", "", ""); },
         "in"},
        {"parameter with a dash",
         [](ProjectBase& p) {
             return p.addMethod(p.addClass(p.root, "A", p.nsObject), "method", "add", "a-b As Integer", "", "");
         },
         "a-b"},
        {"object with a line break",
         [](ProjectBase& p) {
             return p.addObject(p.addClass(p.root, "A", p.nsObject), "b\r[self dealloc];", p.nsButton, "Property", "");
         },
         "b\r[self dealloc];"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectBase project;
        const ElementPtr bad = c.make(project);
        const fs::path folder = scratch.path / c.what;
        VornCodeCore::ObjectiveCBuilder builder(project.target);
        builder.buildSourceFiles(folder, true);
        ASSERT_EQ(project.doc->postings.size(), 1u);
        const Posting& p = project.doc->postings[0];
        EXPECT_EQ(p.element, bad);
        EXPECT_EQ(p.kind, "Error");
        EXPECT_NE(p.message.find(std::string("'") + c.name + "'"), std::string::npos) << p.message;
        EXPECT_FALSE(fs::exists(folder));
    }
    // The same projects with plain names generate.
    ProjectBase plain;
    plain.addProperty(plain.addClass(plain.add(plain.root, "folder", "UI"), "MainWindow", plain.nsWindow), "count_2",
                      "Integer");
    VornCodeCore::ObjectiveCBuilder builder(plain.target);
    builder.buildSourceFiles(scratch.path / "plain", true);
    EXPECT_TRUE(plain.doc->postings.empty());
    EXPECT_TRUE(fs::exists(scratch.path / "plain" / "classes.h"));
}

// A superclass link names its class; a name no class answers to, or a class the target
// leaves out, was written as NSObject and the build succeeded with a product that did
// something else.
TEST_F(Generation, ASuperclassThatCannotBeFoundIsPostedAgainstItsElementAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::function<ElementPtr(ProjectBase&)> make;
        const char* wanted;  // the superclass as the message names it
    };
    const Case cases[] = {
        {"object of a renamed class",
         [](ProjectBase& p) {
             auto window = p.addClass(p.root, "MainWindow", p.nsWindow);
             auto object = p.add(window, "object", "mainView");
             object->addSuperClass(Variant("MainView"), true);
             return object;
         },
         "MainView"},
        {"subclass of a missing class",
         [](ProjectBase& p) {
             auto c = p.add(p.root, "class", "Special");
             c->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant("Gone"), "weak")), false);
             return c;
         },
         "Gone"},
        {"subclass of a class the target leaves out",
         [](ProjectBase& p) {
             auto base = p.addClass(p.root, "Base", p.nsObject);
             p.target->disabledClassesForEditing()->append(Variant(base->id()));
             return p.addClass(p.root, "Special", base);
         },
         "Base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectBase project;
        const ElementPtr bad = c.make(project);
        const fs::path folder = scratch.path / c.what;
        VornCodeCore::ObjectiveCBuilder builder(project.target);
        builder.buildSourceFiles(folder, true);
        ASSERT_EQ(project.doc->postings.size(), 1u);
        const Posting& p = project.doc->postings[0];
        EXPECT_EQ(p.element, bad);
        EXPECT_EQ(p.kind, "Error");
        EXPECT_NE(p.message.find("'" + bad->name() + "' inherits from '" + c.wanted + "'"), std::string::npos)
            << p.message;
        EXPECT_TRUE(VornCodeCore::temporaryOf(project.target, "errorReported").toBool());
        EXPECT_FALSE(fs::exists(folder / "classes.h"));
    }
    // A class of no superclass at all, an empty link not filled in yet, or a link to
    // NSObject where no framework lists it, is written as an NSObject: nothing is missing.
    ProjectBase plain;
    plain.add(plain.root, "class", "Plain");
    plain.frameworks->removeAll();
    plain.add(plain.root, "class", "Named")->addSuperClass(Variant("NSObject"), true);
    plain.add(plain.root, "class", "Unfilled")->supersForEditing()->append(Variant(std::make_shared<VornDocCore::superClassAssociation>()));
    VornCodeCore::ObjectiveCBuilder builder(plain.target);
    builder.buildSourceFiles(scratch.path / "plain", true);
    EXPECT_TRUE(plain.doc->postings.empty());
    EXPECT_NE(readFile(scratch.path / "plain" / "classes.h").find(" : NSObject{"), std::string::npos);
}
} }  // namespace
