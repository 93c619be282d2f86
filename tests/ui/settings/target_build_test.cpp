// A target edited in its settings form builds with GNUstep: the product carries the
// name, Info values and copied resource the form stored.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "codegen/compile_shell.h"
#include "codegen/compiler_command.h"
#include "codegen/objective_c_builder.h"
#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/developer_root.h"
#include "platform/process_runner.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/codegen/generation_fixture.h"
#include "tests/foundation/temp_folder.h"
#include "tests/ui/qt_app.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_list_box_class_tree.h"
#include "ui/editors/value_list_box_include_in_array.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/settings/target_editor.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using generation_test::onPath;
using generation_test::RecordingDocument;
using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {

// Collects notifications in a list and shows nothing. The test registers it by raw pointer, so it
// has to be unregistered before it goes out of scope.
struct QuietNotifier : vorn::UserNotifier {
    std::vector<std::string> messages;
    void showMessage(const std::string& message) override { messages.push_back(message); }
};

// Looks at the direct children only, skips null entries and returns the first whose type matches,
// whatever its case. The result is null when there is no match, so callers have to check it.
ElementPtr childOfType(const ElementPtr& parent, const std::string& type)
{
    for (std::int32_t i = 0; i < parent->childElementCount(); ++i)
        if (auto child = parent->childElement(i); child && vorn::equalsIgnoreCase(child->type(), type)) return child;
    return nullptr;
}

// Replaces a field's text as a user would: with everything selected, the first key typed
// overwrites the old value, and Return commits the new one. An empty text would leave the old
// value in place, because no key is pressed to replace the selection.
void type(ValueTextEditor* editor, const QString& text)
{
    editor->TextField1->selectAll();
    QTest::keyClicks(editor->TextField1, text);
    QTest::keyClick(editor->TextField1, Qt::Key_Return);
}

TEST(TargetBuild, ATargetEditedInTheFormBuildsWithItsNameInfoValuesAndCopiedResource)
{
    // Skipping comes before any process-wide setting is changed, so there is nothing to restore on
    // this path.
    if (onPath("gcc").empty() || onPath("gnustep-config").empty()) GTEST_SKIP() << "gcc or GNUstep is not installed";
    vorn_test::TempFolder scratch;
    QuietNotifier notifier;
    vorn::setUserNotifier(&notifier);
    vorn::setDeveloperRoot(VORN_BUILT_DEVELOPER_FOLDER);
    VornDocCore::installFrameworkCatalogue();
    VornDocCore::loadAFrameworkOrSDK(
        vorn::FileItem(fs::path(VORN_SOURCE_DIR) / "resources/frameworks/Vorn Primitive Framework.vornproject"), nullptr);
    VornDocCore::loadSDKInformation(vorn::FileItem(fs::path(VORN_BUILT_DEVELOPER_FOLDER) / "SDKs"));
    VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources/templates");
    // The product is written below the desktop folder, so pointing that into the temporary folder
    // keeps the build away from the user's real desktop.
    const fs::path desktop = scratch.path / "Desktop";
    VornCodeCore::setDesktopFolder(desktop);

    // The form edits and the build work on a copy, which leaves the shared template as it was.
    const fs::path package = scratch.path / "Edited.vornproject";
    ASSERT_TRUE(FolderItemExtends::CopyFileorFolderWithName(
        vorn::FileItem(fs::path(VORN_TEMPLATES_DIR) / "Cocoa Application.vornproject"), vorn::FileItem(scratch.path),
        package.filename().string()));
    auto document = std::make_shared<RecordingDocument>();
    ASSERT_TRUE(VornDocCore::loadProject(*document, package));
    ElementPtr target = childOfType(document->root(), "target");
    ASSERT_TRUE(target);
    document->setActiveTarget(target);

    // A folder holding one file, to be copied into the product.
    vorn_test::writeFile(scratch.path / "notes.txt", "read me");
    auto art = document->newElement();
    art->setType("folder");
    art->setName("Art");
    document->root()->addChildElement(art, false);
    auto notes = document->newElement();
    notes->setType("file");
    notes->setName("notes.txt");
    notes->file = scratch.path / "notes.txt";
    art->addChildElementPrimitive(notes);

    {
        // The form lives in its own scope and is gone before the build starts, so the build can
        // only use what was stored in the target.
        TargetEditor form;
        form.openNode(target, -1);
        type(form.ValueTextEditor1, "Edited App");
        // This field and the next are found by object name, and type() dereferences the result, so
        // the names here have to match those the form sets.
        type(form.findChild<ValueTextEditor*>("ValueTextEditor7"), "org.vorn.edited");
        type(form.findChild<ValueTextEditor*>("ValueTextEditor10"), "2.5");
        QComboBox* sdk = form.ValuePopupEditor4->PopupMenu1;
        ASSERT_GE(sdk->count(), 1);
        sdk->setCurrentIndex(0);
        // Only x86_64, whatever the template ticked.
        ListBox* architectures = form.ValueListBoxIncludeInArray2->Listbox1;
        // Toggles only the rows whose check differs from the wanted one. A ticked i386 gives true
        // != false and is switched off; a ticked x86_64 gives true != true and is left alone.
        // Toggling without the test would untick a row that was already right.
        for (int r = 0; r < architectures->rowCount(); ++r)
            if (architectures->cellCheck(r, 1) != (architectures->cell(r, 0) == "x86_64"))
                architectures->userToggleCheck(r, 1);
        auto* resources = form.ValueListBoxIncludeClassOrFolder1->Listbox1;
        // Stays -1 when no row is called "Art"; the assertion below then stops the test before the
        // value is used as a row.
        int artRow = -1;
        for (int r = 0; r < resources->rowCount(); ++r)
            if (resources->cell(r, 0) == "Art") artRow = r;
        ASSERT_GE(artRow, 0);
        resources->userToggleCheck(artRow, 1);
    }
    EXPECT_EQ(target->attributeValue("productName").toString(), "Edited App");
    EXPECT_FALSE(target->attributeValue("sdk").toString().empty());

    // The runner is synchronous, so the exit status and output can be read as soon as compile()
    // returns.
    auto runner = std::make_shared<vorn::SynchronousProcessRunner>(std::chrono::seconds(120));
    auto shell = std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner);
    auto compiler = VornCodeCore::ObjectiveCCompiler::create(shell);
    auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(target);
    // The sources have to be generated before the builder is handed to the compiler and compile()
    // is called.
    builder->buildSourceFiles(document->file / "sourcefiles", true);
    compiler->addBuilder(builder);
    compiler->compile(target, true);
    // Joined into one text, the postings can be compared with the empty string and also printed in
    // full when the build fails.
    std::string postings;
    for (const auto& p : document->postings) postings += p.category + " " + p.kind + " " + p.message + "\n";
    // The status is optional, so its presence is asserted before the next line dereferences it.
    ASSERT_TRUE(shell->exitStatus) << "the compiler did not finish";
    ASSERT_TRUE(shell->exitStatus->succeeded()) << postings << shell->data;
    // The template's code knows every class and method it uses from the SDK it links.
    EXPECT_EQ(postings, "");

    // The bar marks the end of each argument, so " -arch x86_64|" cannot match a longer name that
    // merely starts with x86_64. The leading space means the flag is expected inside a larger
    // argument, not as one of its own.
    std::string arguments;
    for (const auto& a : compiler->command.arguments) arguments += a + "|";
    EXPECT_NE(arguments.find(" -arch x86_64|"), std::string::npos) << arguments;
    EXPECT_EQ(arguments.find("i386"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find(" -isysroot "), std::string::npos) << arguments;

    // The product name typed in the form shows up twice: in the bundle's folder name and in the
    // executable inside it.
    const fs::path product = desktop / "Edited App.app";
    EXPECT_EQ(compiler->executableLocation, product / "Edited App");
    EXPECT_TRUE(fs::is_regular_file(product / "Edited App"));
    EXPECT_EQ(vorn_test::readFile(product / "Resources" / "notes.txt"), "read me");
    const std::string info = vorn_test::readFile(product / "Resources" / "Info.plist");
    EXPECT_NE(info.find("org.vorn.edited"), std::string::npos) << info;
    EXPECT_NE(info.find("2.5"), std::string::npos) << info;

    // These settings are process-wide. Clearing them keeps later tests from using folders that are
    // about to be deleted, this test's catalogues, or a pointer to the local notifier.
    VornCodeCore::setDesktopFolder({});
    VornCodeCore::setSourceTemplateFolder({});
    VornDocCore::resetFrameworkCatalogue();
    VornDocCore::resetSDKCatalogue();
    vorn::setDeveloperRoot({});
    vorn::setUserNotifier(nullptr);
}

}  // namespace
} }  // namespace
