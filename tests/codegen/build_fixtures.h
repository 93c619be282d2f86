#pragma once

// A project document with a root and a build target, recording every posting, for the
// tests of the product build.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codegen/compile_shell.h"
#include "codegen/compiler_command.h"
#include "codegen/product_layout.h"
#include "compiler_tools.h"
#include "document/framework_catalogue.h"
#include "foundation/ci_text.h"
#include "generation_fixture.h"
#include "model/name_lookup.h"
#include "platform/developer_root.h"
#include "platform/process_runner.h"

#include "foundation/vorn_array.h"
#include "model/document.h"
#include "model/element.h"

namespace vorn_test {

using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::Variant;

using generation_test::Posting;
using PostingDocument = generation_test::RecordingDocument;
using generation_test::listOf;
using generation_test::onPath;

// The postings that are errors ("error" or "fatal error"), in order.
inline std::vector<Posting> errorsAmong(const std::vector<Posting>& postings)
{
    std::vector<Posting> found;
    for (const auto& p : postings)
        if (vorn::equalsIgnoreCase(p.kind, "error") || vorn::equalsIgnoreCase(p.kind, "fatal error"))
            found.push_back(p);
    return found;
}

struct ProjectFixture {
    std::shared_ptr<PostingDocument> doc = std::make_shared<PostingDocument>();
    ElementPtr root;
    ElementPtr target;

    ProjectFixture()
    {
        doc->projectSaveType = "xml";
        root = element("Project", "project");
        doc->addChildElementPrimitive(root);
        target = element("Demo", "target");
        root->addChildElementPrimitive(target);
        target->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
        doc->setActiveTarget(target);
        // The framework catalogue as the program sees it; tests fill it.
        VornDocCore::setFrameworkCatalogueAccess({[] { return VornDocCore::frameworks; }, [] { return nullptr; }});
    }
    ~ProjectFixture()
    {
        VornDocCore::setFrameworkCatalogueAccess({});
        VornDocCore::resetFrameworkCatalogue();
    }

    ElementPtr element(const std::string& name, const std::string& type)
    {
        auto e = doc->newElement();
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        return e;
    }

    void set(const std::string& attribute, const Variant& value) { target->setAttributeValuePrimitive(attribute, value); }

    bool errorReported() const { return target->temporaryAtts()->value(Variant("errorReported")).toBool(); }
};

// A runner that only records what it was asked to start, like a program that has not
// finished yet.
class RecordingRunner : public vorn::ProcessRunner {
public:
    std::vector<vorn::ProcessCommand> started;
    void start(const vorn::ProcessCommand& command, OutputHandler, FinishedHandler) override
    {
        started.push_back(command);
    }
    bool isRunning() const override { return false; }
    void kill() override {}
};

// A package folder with generated sources, a Desktop, and a compiler on a shell.
struct BuildFixture : ProjectFixture {
    TempFolder scratch;
    std::filesystem::path desktop = scratch.path / "Desktop";
    std::filesystem::path sources = scratch.path / "Demo.vornproject" / "sourcefiles";
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    VornCodeCore::ObjectiveCCompileShellPtr shell = std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner);
    VornCodeCore::ObjectiveCCompilerPtr compiler = VornCodeCore::ObjectiveCCompiler::create(shell);

    BuildFixture()
    {
        doc->file = scratch.path / "Demo.vornproject";
        VornCodeCore::setDesktopFolder(desktop);
        for (const char* name : {"classes.h", "classes.m", "main.m"}) writeFile(sources / name, "//\r");
        set("productName", Variant("Demo"));
        set("productExtension", Variant(".app"));
        set("productType", Variant("Application"));
        set("architectures", Variant(listOf({})));
        set("includedFrameworks", Variant(listOf({"Foundation.framework"})));
    }
    ~BuildFixture() { VornCodeCore::setDesktopFolder({}); }
};

// The lines of a generated text whose lines end in carriage returns.
inline std::vector<std::string> crLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A build with the real compiler driver the test's parameter names, into a desktop
// folder of the given name; skipped where the compilers, GNUstep or Xvfb are missing.
struct RealBuild : ::testing::TestWithParam<std::string> {
    TempFolder scratch;
    std::filesystem::path desktop;
    std::shared_ptr<vorn::SynchronousProcessRunner> runner =
        std::make_shared<vorn::SynchronousProcessRunner>(std::chrono::seconds(120));
    VornCodeCore::ObjectiveCCompileShellPtr shell = std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner);
    VornCodeCore::ObjectiveCCompilerPtr compiler = VornCodeCore::ObjectiveCCompiler::create(shell);

    explicit RealBuild(const std::string& desktopName) : desktop(scratch.path / desktopName) {}

    void SetUp() override
    {
        if (onPath("gcc").empty() || onPath("gnustep-config").empty() || onPath("Xvfb").empty())
            GTEST_SKIP() << "gcc, GNUstep or Xvfb is not installed";
        if (GetParam() == "clang" && onPath("clang").empty()) GTEST_SKIP() << "clang is not installed";
        vorn::setDeveloperRoot(VORN_BUILT_DEVELOPER_FOLDER);
        VornCodeCore::setDesktopFolder(desktop);
    }
    void TearDown() override
    {
        VornCodeCore::setDesktopFolder({});
        vorn::setDeveloperRoot({});
    }

    // The built product run under a virtual display, in the desktop folder.
    vorn::SynchronousProcessRunner::Result launchProduct() const
    {
        vorn::SynchronousProcessRunner launcher(std::chrono::seconds(60));
        return launcher.run(
            vorn::ProcessCommand(generation_test::onVirtualDisplay, {compiler->executableLocation.string()}, desktop));
    }
};

}  // namespace vorn_test
