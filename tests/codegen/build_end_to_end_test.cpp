/*
 * Builds small Objective-C applications with the real gcc and clang drivers, runs them, and checks
 * that build errors land on the right project element and line. BuildEndToEnd compiles prepared
 * sources with a line map made by hand, while GeneratedBuild has ObjectiveCBuilder write the
 * sources from a project model. In both, SetUp prepares the project, the test may still change it,
 * and build() then compiles and requires the shell to have finished. After that the tests read the
 * postings, the exit status and the launch decision, and the successful cases run the product.
 */
#include <gtest/gtest.h>

#include "build_fixtures.h"
#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "compiler_tools.h"
#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "generation_fixture.h"
#include "platform/developer_root.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using generation_test::onPath;
namespace fs = std::filesystem;

namespace {

// Replaces every occurrence, searching from the start again after each one. The new text must
// therefore not contain the searched text, and the searched text must not be empty, or the loop
// would never end.
std::string replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.replace(at, what.size(), with);
    return text;
}

// Builds products from generated-style sources (tests/codegen/data/end_to_end, LF line
// ends) with the real compiler drivers and runs them under a virtual display.
struct BuildEndToEnd : RealBuild, ProjectFixture {
    // The space, quotes and dollar sign in the package name show whether paths survive the trip
    // through the shell unchanged.
    fs::path sources = scratch.path / "My \"$Demo\" Project.vornproject" / "sourcefiles";
    // These elements stand for the classes and the method in the prepared sources; the line map in
    // build() ties them to line numbers.
    ElementPtr base = element("Base", "class"), special = element("Special", "class"),
               greet = element("greet", "method");

    BuildEndToEnd() : RealBuild("Desk top") {}

    void SetUp() override
    {
        RealBuild::SetUp();
        // A skip in the base SetUp returns only from that function, so the rest of this one has to
        // be left by hand.
        if (IsSkipped()) return;
        doc->file = sources.parent_path();

        // A stand-alone document whose root describes Cocoa for all platforms and architectures.
        // Its frameworkPath equals the path in the target's includedFrameworks below, which is how
        // the two can be matched.
        auto cocoa = std::make_shared<Document>();
        auto cocoaRoot = cocoa->newElement();
        cocoaRoot->setAttributeValuePrimitive("name", Variant("Cocoa"));
        cocoaRoot->setAttributeValuePrimitive("platforms", Variant(listOf({"all"})));
        cocoaRoot->setAttributeValuePrimitive("architectures", Variant(listOf({"all"})));
        cocoaRoot->setAttributeValuePrimitive("frameworkPath", Variant("/Developer/Cocoa.framework"));
        cocoa->addChildElementPrimitive(cocoaRoot);
        VornDocCore::frameworks->append(Variant(cocoa));

        set("productName", Variant("Tom's \"$Demo\""));
        set("productExtension", Variant(".app"));
        set("productType", Variant("Application"));
        set("productIdentifier", Variant("org.vorn.demo & co"));
        set("architectures", Variant(listOf({})));
        set("includedFrameworks", Variant(listOf({"/Developer/Cocoa.framework"})));
        set("compiler", Variant(GetParam()));
    }
    void TearDown() override
    {
        RealBuild::TearDown();
        // The catalogue is shared by the whole process, so the Cocoa entry added in SetUp has to
        // go or later tests would find it.
        VornDocCore::resetFrameworkCatalogue();
    }

    // Writes the sources with greet's body, maps them and compiles through the shell.
    void build(const std::string& greetBody)
    {
        const fs::path data = fs::path(VORN_TEST_DATA) / "end_to_end";
        writeFile(sources / "classes.h", readFile(data / "classes.h"));
        // The method body under test takes the place of the @GREET@ mark; the rest of the file is
        // the same for each test, so the line numbers of the map hold up to the start of greet.
        writeFile(sources / "classes.m", replaced(readFile(data / "classes.m"), "@GREET@", greetBody));
        writeFile(sources / "main.m", readFile(data / "main.m"));
        // The line map the generator keeps: each element at the line its text begins.
        const std::vector<std::pair<std::int32_t, ElementPtr>> records = {
            {2, root}, {7, base}, {15, special}, {21, greet}};
        // The entry made below is to be the sole one, so that errors are traced through this map
        // and no other.
        compiler->cBuilders.clear();
        // The lookup keeps its own copy of the records, because it stays in the compiler's list
        // after this function has returned.
        compiler->cBuilders.push_back(
            {sources / "classes.m",
             [records](std::int32_t line) -> std::optional<VornCodeCore::SourceLineRecord> {
                 for (std::size_t i = records.size(); i-- > 0;)
                     if (records[i].first <= line) return VornCodeCore::SourceLineRecord{records[i].first, records[i].second};
                 return VornCodeCore::SourceLineRecord{records.back().first, records.back().second};
             },
             nullptr});
        compiler->compile(target, true);
        // The exit status is empty until the shell is done, and the tests dereference it.
        ASSERT_TRUE(shell->exitStatus) << "the compiler did not finish";
    }

    std::vector<Posting> errors() const { return errorsAmong(doc->postings); }

    // What the results view decides once the shell has completed.
    bool wouldLaunch() const { return shell->launchWhenFinished && !errorReported(); }

    // Explains a failed check: one line for each posting, then the raw output of the shell.
    std::string describePostings() const
    {
        std::string text;
        for (const auto& p : doc->postings) text += p.kind + " " + std::to_string(p.line) + " " + p.message + "\n";
        return text + shell->data;
    }
};

TEST_P(BuildEndToEnd, ProductRunsItsSetupSuperclassFirstAndReadsItsInfoPlist)
{
    // The format string's line break is escaped twice, so the source file holds a backslash and an
    // n rather than a real line break.
    build("printf(\"greet: count %d\\n\", count);");
    ASSERT_TRUE(shell->exitStatus->succeeded()) << describePostings();
    ASSERT_TRUE(errors().empty()) << describePostings();
    ASSERT_TRUE(wouldLaunch());
    const fs::path product = desktop / "Tom's \"$Demo\".app";
    // The executable carries the product name without the extension, inside the folder that has
    // it.
    EXPECT_EQ(compiler->executableLocation, product / "Tom's \"$Demo\"");
    ASSERT_TRUE(fs::is_regular_file(product / "Resources" / "Info.plist"));

    const auto run = launchProduct();
    ASSERT_TRUE(run.exit.succeeded()) << run.output;
    const std::size_t baseRan = run.output.find("Base setup ran\n");
    const std::size_t specialRan = run.output.find("Special setup ran\n");
    ASSERT_NE(baseRan, std::string::npos) << run.output;
    ASSERT_NE(specialRan, std::string::npos) << run.output;
    // The output positions give the order in which the two setups ran.
    EXPECT_LT(baseRan, specialRan);
    EXPECT_NE(run.output.find("greet: count 41\n"), std::string::npos) << run.output;
    // The identifier contains an ampersand, which XML must escape in the Info.plist; the running
    // product has to read it back as the plain character.
    EXPECT_NE(run.output.find("Info.plist identifier: org.vorn.demo & co\n"), std::string::npos) << run.output;
}

TEST_P(BuildEndToEnd, ABrokenMethodBodyIsOneErrorOnThatMethodAndNoLaunch)
{
    build("count = undefinedThing;");
    const auto found = errors();
    // Exactly one error is wanted, and the check also guards the indexing below.
    ASSERT_EQ(found.size(), 1u) << describePostings();
    EXPECT_EQ(found[0].category, "compiler");
    EXPECT_EQ(found[0].kind, "error");
    EXPECT_EQ(found[0].element, greet);
    // The line is counted within the method, not within classes.m, so the first line of the body
    // gives 1.
    EXPECT_EQ(found[0].line, 1);
    EXPECT_TRUE(errorReported());
    EXPECT_FALSE(wouldLaunch());
    // The failed compilation must not leave an executable that could be started by mistake.
    EXPECT_FALSE(fs::exists(compiler->executableLocation));
}

TEST_P(BuildEndToEnd, ALinkerOnlyFailureIsOneErrorOnTheLineThatCallsTheMissingFunction)
{
    // The call stands on the second line of the body, which is where the error is expected.
    build("count = 1;\n  vorn_missing_function();");
    EXPECT_FALSE(shell->exitStatus->succeeded());
    const auto found = errors();
    ASSERT_EQ(found.size(), 1u) << describePostings();
    // The message is compared whole, so it must arrive without the file or object name that a
    // linker puts before it. The driver's closing complaint about the failed link must not count
    // as a second error either.
    EXPECT_EQ(found[0].message, "undefined reference to `vorn_missing_function'");
    EXPECT_EQ(found[0].element, greet);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_TRUE(errorReported());
    EXPECT_FALSE(wouldLaunch());
}

TEST_P(BuildEndToEnd, AnIOSTargetIsLaidOutButRefusedByTheDriver)
{
    // SetUp left the target as a desktop application; the platform has to change before build(),
    // which lays out the product.
    target->setAttributeValuePrimitive("platforms", Variant(listOf({"Apple iOS"})));
    build("return;");
    const auto found = errors();
    ASSERT_EQ(found.size(), 1u) << describePostings();
    EXPECT_NE(found[0].message.find("the Apple iOS platform cannot be built on this system"), std::string::npos);
    // The iOS layout puts a lower-case info.plist directly in the application folder, where the
    // desktop product has Resources/Info.plist. It is written even though the driver refuses the
    // build.
    EXPECT_TRUE(fs::is_regular_file(desktop / "Tom's \"$Demo\".app" / "info.plist"));
    EXPECT_FALSE(wouldLaunch());
}

// Runs each test once per compiler; the parameter reaches the target in SetUp and also names the
// test, as in Tools/BuildEndToEnd.
INSTANTIATE_TEST_SUITE_P(Tools, BuildEndToEnd, ::testing::Values("gcc", "clang"),
                         [](const auto& info) { return info.param; });

}  // namespace

// ---- the generator's own sources, built and run

namespace {

// A superclass and a subclass with initial values, the subclass's depending on the
// superclass's, and the project object owning an instance of the subclass.
struct SetupProject : generation_test::ProjectBase {
    // The classes and the object are kept so that tests can add methods to them before building.
    ElementPtr base, sub, item;
    SetupProject()
    {
        base = addClass(root, "Base", nsObject);
        addProperty(base, "level", "Integer", "7");
        sub = addClass(root, "Sub", base);
        // The initial value refers to the inherited level, which makes the order of setup visible
        // in the result.
        addProperty(sub, "depth", "Integer", "level + 1");
        item = addObject(root, "item", sub, "No Assignment", "");
        target->setAttributeValuePrimitive("productName", Variant("Setup Demo"));
        target->setAttributeValuePrimitive("productExtension", Variant(".app"));
        target->setAttributeValuePrimitive("productType", Variant("Application"));
        target->setAttributeValuePrimitive("productIdentifier", Variant("org.vorn.setup"));
        target->setAttributeValuePrimitive("architectures", Variant(generation_test::listOf({})));
    }
};

struct GeneratedBuild : RealBuild {
    SetupProject project;

    GeneratedBuild() : RealBuild("Desktop") {}

    void SetUp() override
    {
        RealBuild::SetUp();
        if (IsSkipped()) return;
        // The template folder is a setting for the whole process; TearDown puts it back to the
        // empty path so that other tests do not generate from the harness.
        VornCodeCore::setSourceTemplateFolder(fs::path(VORN_TEST_DATA) / "end_to_end" / "harness");
        // The package path must be set before build(), which derives the sourcefiles folder from
        // it.
        project.doc->file = scratch.path / "Setup Demo.vornproject";
        project.target->setAttributeValuePrimitive("compiler", Variant(GetParam()));
    }
    void TearDown() override
    {
        VornCodeCore::setSourceTemplateFolder({});
        RealBuild::TearDown();
    }

    // Generates the sources as Run does and, when that posted no error, compiles them.
    void build()
    {
        auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(project.target);
        builder->buildSourceFiles(project.doc->file / "sourcefiles", true);
        // Stopping here keeps an error of the generator from being mistaken for one of the
        // compiler.
        ASSERT_FALSE(errorReported()) << describe();
        // The compiler gets the same builder that wrote the sources, so errors can be traced with
        // the line records of that very run.
        compiler->addBuilder(builder);
        compiler->compile(project.target, true);
        ASSERT_TRUE(shell->exitStatus) << "the compiler did not finish";
    }
    bool errorReported() const
    {
        // The flag lives among the target's temporary attributes, and this reads it from this
        // fixture's own project.
        return project.target->temporaryAtts()->value(Variant("errorReported")).toBool();
    }
    // A finished compilation may ask for the launch, but a reported error still prevents it.
    bool wouldLaunch() const { return shell->launchWhenFinished && !errorReported(); }
    std::vector<Posting> errors() const { return errorsAmong(project.doc->postings); }
    std::string describe() const
    {
        std::string text;
        for (const auto& p : project.doc->postings)
            text += p.category + " " + p.kind + " " + std::to_string(p.line) + " " + p.message + "\n";
        return text + shell->data;
    }
};

TEST_P(GeneratedBuild, GeneratedProductSetsUpSuperclassFirstAndReadsItsInfoPlist)
{
    build();
    ASSERT_TRUE(errors().empty()) << describe();
    ASSERT_TRUE(wouldLaunch());
    EXPECT_EQ(compiler->executableLocation, desktop / "Setup Demo.app" / "Setup Demo");

    const auto run = launchProduct();
    ASSERT_TRUE(run.exit.succeeded()) << run.output;
    // depth is level + 1: 8 only when the superclass's initial values were set first.
    EXPECT_NE(run.output.find("item level 7 depth 8\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Info.plist identifier: org.vorn.setup\n"), std::string::npos) << run.output;
}

TEST_P(GeneratedBuild, ABrokenMethodIsOneErrorAtItsLineAndNoLaunch)
{
    auto broken = project.addMethod(project.sub, "method", "lower", "", "", "level = level - 1\rlevel = undefinedThing");
    build();
    const auto found = errors();
    ASSERT_EQ(found.size(), 1u) << describe();
    EXPECT_EQ(found[0].category, "compiler");
    // The error must name the method just added, which the generator's records have to find from a
    // line in the written file.
    EXPECT_EQ(found[0].element, broken);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_TRUE(errorReported());
    EXPECT_FALSE(wouldLaunch());
}

TEST_P(GeneratedBuild, ALinkerOnlyFailureStopsTheLaunch)
{
    // Without AppKit the application object of main.m is never linked in.
    project.target->setAttributeValuePrimitive("includedFrameworks",
                                               Variant(generation_test::listOf({generation_test::foundationPath})));
    build();
    EXPECT_FALSE(shell->exitStatus->succeeded());
    // The number of linker errors is left open, since one missing framework can leave several
    // symbols undefined.
    ASSERT_FALSE(errors().empty()) << describe();
    // A linker error about no method belongs to the target.
    for (const auto& e : errors()) EXPECT_EQ(e.element, project.target) << e.message;
    EXPECT_TRUE(errorReported());
    EXPECT_FALSE(wouldLaunch());
}

INSTANTIATE_TEST_SUITE_P(Tools, GeneratedBuild, ::testing::Values("gcc", "clang"),
                         [](const auto& info) { return info.param; });

}  // namespace
} }  // namespace
