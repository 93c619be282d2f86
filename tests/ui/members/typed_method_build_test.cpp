// A method body typed into the class browser's code editor, saved with the project, read
// back and generated as Objective-C that GNU Objective-C with GNUstep compiles.

#include <QPlainTextEdit>
#include <QTest>
#include <fstream>

#include "../qt_app.h"
#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "document/project_package.h"
#include "model/super_class_association.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/codegen/generation_fixture.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/members/event_method_editor.h"

namespace { namespace VORN_UNITY_ID {

namespace {

namespace fs = std::filesystem;
using generation_test::ProjectBase;
using VornDocCore::ElementPtr;
using vorn::Variant;

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Holds a project whose class Counter has the property total and the method bump. Both names, and
// the argument amount, are used by the statements the test types.
struct TypedMethodBuild : ::testing::Test {
    vorn_test::TempFolder scratch;
    ProjectBase project;
    ElementPtr counter, bump;

    void SetUp() override
    {
        VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources" / "templates");
        // Linked by name, as a project read back from its package links framework classes.
        counter = project.add(project.root, "class", "Counter");
        counter->addSuperClass(
            Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant("NSObject"), "strong")), true);
        project.addProperty(counter, "total", "Integer", "1");
        bump = project.addMethod(counter, "method", "bump", "amount As Integer", "Integer", "");
        project.doc->file = scratch.path / "Demo.vornproject";
        // The package is a directory, and it exists on disk before the test saves into it.
        fs::create_directories(project.doc->file);
        project.doc->recordUndoRedo = true;
    }
    // The template folder is set through a free function and outlives the fixture, so it is
    // emptied again for the tests that follow.
    void TearDown() override { VornCodeCore::setSourceTemplateFolder({}); }
};

TEST_F(TypedMethodBuild, ATypedBodyIsSavedGeneratedAndCompiled)
{
    ClassBrowser browser;
    browser.openElement(counter);
    browser.openNodeAsSecondary(bump, -1);
    // The keys go to EventMethodEditor1, so its page must be the current one before anything is
    // typed.
    ASSERT_EQ(browser.currentPage(), 1);
    QPlainTextEdit* area = browser.EventMethodEditor1->codeTextArea();
    area->setFocus();
    QTest::keyClicks(area, "total = total + amount * 41");
    QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClicks(area, "return total");
    // Nothing is committed by hand between the last key and the save, so the typed text must
    // already have reached the method element.
    ASSERT_TRUE(VornDocCore::saveProject(*project.doc));

    // The project read back from its package holds the body.
    auto reread = std::make_shared<generation_test::RecordingDocument>();
    // Reading into a second document keeps the searches below from being satisfied by what the
    // first one still holds in memory.
    ASSERT_TRUE(VornDocCore::loadProject(*reread, project.doc->file));
    ElementPtr root = reread->root();
    ASSERT_TRUE(root);
    ElementPtr cls = root->elementByName("Counter");
    ASSERT_TRUE(cls);
    ElementPtr method = cls->elementByName("bump");
    ASSERT_TRUE(method);
    const std::string code = method->elementByName("code")->value()->data().toString();
    EXPECT_NE(code.find("total = total + amount * 41"), std::string::npos) << code;
    EXPECT_NE(code.find("return total"), std::string::npos) << code;

    ElementPtr target = root->elementByName("Demo");
    ASSERT_TRUE(target);
    reread->setActiveTarget(target);
    const fs::path sources = scratch.path / "sources";
    VornCodeCore::ObjectiveCBuilder builder(target);
    builder.buildSourceFiles(sources, true);
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(reread->postings.empty()) << reread->postings.front().message;
    const std::string implementation = readText(sources / "classes.m");
    // The generator drops the blanks around operators and ends the statement: "total = total +
    // amount * 41" becomes "total=total+amount*41;".
    EXPECT_NE(implementation.find("total=total+amount*41;"), std::string::npos) << implementation;

    // The skip ends the test, so it comes after the checks that need no compiler.
    if (generation_test::onPath("gcc").empty() || generation_test::onPath("gnustep-config").empty())
        GTEST_SKIP() << "gcc or GNUstep is not installed";
    std::vector<std::string> command = generation_test::objcFlags();
    command.insert(command.end(), {"-fdiagnostics-color=never", "-x", "objective-c", "-fsyntax-only", "classes.m"});
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(120));
    // Running inside the sources folder lets the bare name classes.m resolve. The C locale and the
    // uncoloured diagnostics keep the output plain, which the search for "error" relies on.
    const auto result = runner.run(vorn::ProcessCommand("gcc", command, sources, {{"LC_ALL", "C"}}));
    EXPECT_TRUE(result.exit.succeeded()) << result.output << implementation;
    EXPECT_EQ(result.output.find("error"), std::string::npos) << result.output;
}

}  // namespace
} }  // namespace
