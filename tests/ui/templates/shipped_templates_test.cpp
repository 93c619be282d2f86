// The project templates the build makes: each one opens without a message, and the
// "Cocoa Application" template is generated, compiled with GNUstep through the Developer
// folder's compiler driver and run under a virtual display, where its window appears.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codegen/compile_shell.h"
#include "codegen/compiler_command.h"
#include "codegen/objective_c_builder.h"
#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/folder_item_extends.h"
#include "platform/developer_root.h"
#include "platform/process_runner.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/codegen/generation_fixture.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using generation_test::RecordingDocument;
using generation_test::onPath;
using generation_test::onVirtualDisplay;
using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {

const fs::path templatesFolder = VORN_TEMPLATES_DIR;
const fs::path primitivePackage = fs::path(VORN_SOURCE_DIR) / "resources/frameworks/Vorn Primitive Framework.vornproject";

struct RecordingNotifier : vorn::UserNotifier {
    std::vector<std::string> messages;
    void showMessage(const std::string& message) override { messages.push_back(message); }
};

// The catalogue as Vorn has it after start-up: the primitive framework and the
// Developer folder's SDK.
struct ShippedTemplates : ::testing::Test {
    RecordingNotifier notifier;
    vorn_test::TempFolder scratch;

    void SetUp() override
    {
        vorn::setUserNotifier(&notifier);
        vorn::setDeveloperRoot(VORN_BUILT_DEVELOPER_FOLDER);
        VornDocCore::installFrameworkCatalogue();
        VornDocCore::loadAFrameworkOrSDK(vorn::FileItem(primitivePackage), nullptr);
        VornDocCore::loadSDKInformation(vorn::FileItem(fs::path(VORN_BUILT_DEVELOPER_FOLDER) / "SDKs"));
    }
    void TearDown() override
    {
        VornDocCore::resetFrameworkCatalogue();
        VornDocCore::resetSDKCatalogue();
        vorn::setDeveloperRoot({});
        vorn::setUserNotifier(nullptr);
    }

    // A copy of the template, opened as "Create" opens it.
    std::shared_ptr<RecordingDocument> open(const std::string& name)
    {
        const fs::path copy = scratch.path / (name + ".vornproject");
        EXPECT_TRUE(FolderItemExtends::CopyFileorFolderWithName(vorn::FileItem(templatesFolder / (name + ".vornproject")),
                                                                vorn::FileItem(scratch.path), copy.filename().string()));
        auto document = std::make_shared<RecordingDocument>();
        EXPECT_TRUE(VornDocCore::loadProject(*document, copy));
        return document;
    }
};

std::vector<std::string> shippedNames()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(templatesFolder, ec))
        if (entry.path().extension() == ".vornproject") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

ElementPtr childOfType(const ElementPtr& parent, const std::string& type)
{
    for (std::int32_t i = 0; i < parent->childElementCount(); ++i)
        if (auto child = parent->childElement(i); child && vorn::equalsIgnoreCase(child->type(), type)) return child;
    return nullptr;
}

TEST_F(ShippedTemplates, TheBuildShipsTheFourTemplatesEachWithAnIcon)
{
    EXPECT_EQ(shippedNames(), (std::vector<std::string>{"Bundle", "Cocoa Application", "Empty Project", "Framework"}));
    for (const auto& name : shippedNames())
        EXPECT_TRUE(fs::is_regular_file(templatesFolder / (name + ".vornproject") / "icon.png")) << name;
}

TEST_F(ShippedTemplates, EveryTemplateDescribesItselfAndTheCocoaApplicationBuildsAnApplication)
{
    for (const auto& name : shippedNames()) {
        SCOPED_TRACE(name);
        const fs::path description = templatesFolder / (name + ".vornproject") / "description.txt";
        ASSERT_TRUE(fs::is_regular_file(description));
        EXPECT_GT(fs::file_size(description), 40u);
    }
    // The template browser opens on it: it must build a product that runs.
    auto document = open("Cocoa Application");
    const ElementPtr target = childOfType(document->root(), "target");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->attributeValue("productType").toString(), "Application");
}

TEST_F(ShippedTemplates, EveryTemplateOpensWithoutAMessageAndItsTargetLinksFrameworksTheCatalogueHolds)
{
    for (const auto& name : shippedNames()) {
        SCOPED_TRACE(name);
        auto document = open(name);
        ASSERT_TRUE(document->root());
        EXPECT_EQ(document->root()->name(), "Project");
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
        auto target = childOfType(document->root(), "target");
        if (name == "Empty Project") {
            EXPECT_FALSE(target);
            continue;
        }
        ASSERT_TRUE(target);
        // Opening the project loaded the frameworks it imports: each linked one is in the catalogue.
        for (const Variant& path : *target->includedFrameworksForEditing())
            EXPECT_TRUE(VornDocCore::isFrameworkLoaded(vorn::FileItem(VornCodeCore::pathFromShellPath(path.toString()))))
                << path.toString();
    }
}

// The generated, compiled and launched "Cocoa Application". The product's window is
// looked for by its title among the virtual display's windows, then the product is ended.
TEST_F(ShippedTemplates, CocoaApplicationBuildsWithGNUstepAndShowsItsWindow)
{
    if (onPath("gcc").empty() || onPath("gnustep-config").empty() || onPath("Xvfb").empty() ||
        onPath("xwininfo").empty())
        GTEST_SKIP() << "gcc, GNUstep, Xvfb or xwininfo is not installed";
    VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources/templates");
    const fs::path desktop = scratch.path / "Desktop";
    VornCodeCore::setDesktopFolder(desktop);

    auto document = open("Cocoa Application");
    ASSERT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    auto target = childOfType(document->root(), "target");
    ASSERT_TRUE(target);
    document->setActiveTarget(target);

    auto runner = std::make_shared<vorn::SynchronousProcessRunner>(std::chrono::seconds(120));
    auto shell = std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner);
    auto compiler = VornCodeCore::ObjectiveCCompiler::create(shell);
    auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(target);
    builder->buildSourceFiles(document->file / "sourcefiles", true);
    std::string postings;
    for (const auto& p : document->postings) postings += p.category + " " + p.kind + " " + p.message + "\n";
    ASSERT_FALSE(target->temporaryAtts()->value(Variant("errorReported")).toBool()) << postings;
    compiler->addBuilder(builder);
    compiler->compile(target, true);
    for (const auto& p : document->postings) postings += p.category + " " + p.kind + " " + p.message + "\n";
    ASSERT_TRUE(shell->exitStatus) << "the compiler did not finish";
    ASSERT_TRUE(shell->exitStatus->succeeded()) << postings << shell->data;
    ASSERT_EQ(compiler->executableLocation, desktop / "My Application.app" / "My Application");

    // Started in the background on the virtual display; its window is looked for every
    // half second, for up to two minutes on a loaded machine, until it has its frame and
    // its title (while the product starts, short-lived windows of another size carry its
    // name, and the window may have its frame a moment before its title).
    const std::string script =
        "\"$1\" & product=$!\n"
        "seen='no window'\n"
        "for i in $(seq 240); do\n"
        "  windows=$(xwininfo -root -tree | grep '\"My Application\"')\n"
        "  if [ -n \"$windows\" ]; then seen=$windows; fi\n"
        "  line=$(printf '%s\\n' \"$windows\" | grep 480x200 | grep -F '\"My Application\": (\"My Application\"' | head -1)\n"
        "  if [ -n \"$line\" ]; then echo \"$line\"; kill $product; exit 0; fi\n"
        "  kill -0 $product 2>/dev/null || { echo 'the product ended'; exit 1; }\n"
        "  sleep 0.5\n"
        "done\n"
        "echo \"$seen\"; kill $product; exit 1\n";
    vorn::SynchronousProcessRunner launcher(std::chrono::seconds(180));
    const auto run = launcher.run(vorn::ProcessCommand(
        onVirtualDisplay, {"sh", "-c", script, "sh", compiler->executableLocation.string()}, desktop,
        {{"TMPDIR", scratch.path.string()}}));
    EXPECT_EQ(run.exit.kind, vorn::ProcessExit::Kind::exited) << run.output;
    EXPECT_EQ(run.exit.exitCode, 0) << run.output;
    // The window's title and frame as the template sets them.
    EXPECT_NE(run.output.find("\"My Application\": (\"My Application\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("480x200"), std::string::npos) << run.output;

    VornCodeCore::setDesktopFolder({});
    VornCodeCore::setSourceTemplateFolder({});
}

}  // namespace
} }  // namespace
