/*
 * Checks the editor that shows a project's imported frameworks as rows with a name, a place and a
 * check box. Two project attributes lie behind it: "frameworks" holds the paths and
 * "includedFrameworks" the enabled ones. Tests write both directly, open the editor on the first,
 * act on the list box or the add and remove actions, and compare the rows, both stored lists and
 * the number of undo steps. A toggled check box makes an undo step, while opening the editor and
 * adding a path make none. Paths are stored in shell form, with a space written as backslash and
 * space, and are shown without it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <filesystem>

#include "document/sdk_catalogue.h"
#include "foundation/vorn_array.h"
#include "model/attribute.h"
#include "platform/developer_root.h"
#include "settings_fixture.h"
#include "tests/foundation/temp_folder.h"
#include "tests/ui/qt_app.h"
#include "ui/editors/list_box.h"
#include "ui/settings/value_imported_frameworks.h"

namespace { namespace VORN_UNITY_ID {
using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// Members are destroyed in reverse order, so the editor goes first, before the project and the
// dialogs it works with.
struct ImportedFrameworks : ::testing::Test {
    Project project;
    ScriptedDialogs dialogs;
    vorn_test::TempFolder scratch;
    ValueImportedFrameworks editor;

    // Both lists must be in the project before openNode(), since the editor fills its rows and
    // check marks from them. Writing them this way leaves no undo step, so the tests can count
    // from 0.
    void open(std::initializer_list<std::string> frameworks, std::initializer_list<std::string> enabled)
    {
        project.root->setAttributeValuePrimitive("frameworks", Variant(listOf(frameworks)));
        project.root->setAttributeValuePrimitive("includedFrameworks", Variant(listOf(enabled)));
        editor.openNode(project.root->attributeByName("frameworks"), -1);
    }
    std::vector<std::string> included() const { return texts(project.root->attributeValue("includedFrameworks")); }
    std::vector<std::string> stored() const { return texts(project.root->attributeValue("frameworks")); }
    std::vector<bool> checks() const
    {
        std::vector<bool> out;
        // Column 2 holds the check box; columns 0 and 1 hold the name and the place.
        for (int r = 0; r < editor.Listbox1->rowCount(); ++r) out.push_back(editor.Listbox1->cellCheck(r, 2));
        return out;
    }
    // Makes a real folder and returns its plain path. The editor stores the shell form, so a
    // comparison with stored() needs shellPath() around the result.
    std::string folder(const std::string& name)
    {
        fs::create_directories(scratch.path / name);
        return (scratch.path / name).string();
    }
};

TEST_F(ImportedFrameworks, FillsARowPerEntryAndChecksTheEnabledOnesWithoutAnUndoStep)
{
    open({"/Library/Frameworks/Sparkle.framework", "/Users/Ann/My\\ Kit.framework"},
         {"/Users/Ann/My\\ Kit.framework"});
    ASSERT_EQ(editor.Listbox1->rowCount(), 2);
    EXPECT_EQ(editor.Listbox1->cell(0, 0), "Sparkle");
    EXPECT_EQ(editor.Listbox1->cell(1, 0), "My Kit");
    // The cell's tag keeps the path exactly as stored, backslash included, although the cell's
    // text is the plain "My Kit".
    EXPECT_EQ(editor.Listbox1->cellTag(1, 0).toString(), "/Users/Ann/My\\ Kit.framework");
    EXPECT_EQ(checks(), (std::vector<bool>{false, true}));
    EXPECT_EQ(included(), (std::vector<std::string>{"/Users/Ann/My\\ Kit.framework"}));
    EXPECT_EQ(project.undoSteps(), 0);
}

TEST_F(ImportedFrameworks, EachIsShownByItsNameAndWhereItComesFromWithTheWholePathInItsTip)
{
    const fs::path root = scratch.path / "Developer";
    vorn::setDeveloperRoot(root);
    const std::string home = QDir::homePath().toStdString();
    struct Case {
        std::string stored, name, place, path;
    };
    // One case for each way of naming a place: a path inside an SDK gives the SDK's name, one
    // elsewhere under the developer root starts with "Developer", one under the home folder starts
    // with "~", and any other gives its folder unchanged.
    const Case cases[] = {
        {VornDocCore::shellPath(root / "SDKs/GNUstep.sdk/System/Library/Frameworks/AppKit.framework"), "AppKit",
         "GNUstep SDK", (root / "SDKs/GNUstep.sdk/System/Library/Frameworks/AppKit.framework").string()},
        {VornDocCore::shellPath(root / "Library/Frameworks/Tools Kit.framework"), "Tools Kit",
         "Developer/Library/Frameworks", (root / "Library/Frameworks/Tools Kit.framework").string()},
        {VornDocCore::shellPath(fs::path(home) / "Frameworks/Mine.framework"), "Mine", "~/Frameworks",
         home + "/Frameworks/Mine.framework"},
        {"/Library/Frameworks/Sparkle.framework", "Sparkle", "/Library/Frameworks",
         "/Library/Frameworks/Sparkle.framework"},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) paths.push_back(c.stored);
    // The paths are worked out at run time, and open() takes only an initializer list, so the
    // array is filled by hand.
    auto list = std::make_shared<VornAppCore::VornArray>();
    for (const std::string& p : paths) list->append(Variant(p));
    project.root->setAttributeValuePrimitive("frameworks", Variant(list));
    editor.openNode(project.root->attributeByName("frameworks"), -1);
    ASSERT_EQ(editor.Listbox1->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(editor.Listbox1->cell(row, 0).toStdString(), c.name);
        EXPECT_EQ(editor.Listbox1->cell(row, 1).toStdString(), c.place);
        EXPECT_EQ(editor.Listbox1->cellHelpTag(row, 1).toStdString(), c.path);
    }
    // What the project stores is the paths as they were.
    EXPECT_EQ(stored(), paths);
    EXPECT_EQ(project.undoSteps(), 0);
    // The developer root is not part of the fixture and would outlast this test, so it is emptied
    // again for the tests that follow.
    vorn::setDeveloperRoot({});
}

TEST_F(ImportedFrameworks, OpeningDropsAnEnabledPathThatIsNoLongerImportedSilently)
{
    // "/Gone.framework" is enabled but not in the first list. Opening the editor rewrites the
    // enabled list without it, and that change adds no undo step.
    open({"/A.framework"}, {"/Gone.framework", "/A.framework"});
    EXPECT_EQ(included(), (std::vector<std::string>{"/A.framework"}));
    EXPECT_EQ(project.undoSteps(), 0);
}

TEST_F(ImportedFrameworks, ADamagedEntryIsSkippedAndTheStoredListKeepsEveryPath)
{
    auto list = listOf({"/A.framework"});
    // A number where a path belongs gets no row, so B is row 1 although it is entry 2 of the
    // stored list. The count of 3 below shows that the number itself stays stored.
    list->append(Variant(42));
    list->append(Variant("/B.framework"));
    project.root->setAttributeValuePrimitive("frameworks", Variant(list));
    project.root->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({"/B.framework"})));
    editor.openNode(project.root->attributeByName("frameworks"), -1);
    ASSERT_EQ(editor.Listbox1->rowCount(), 2);
    EXPECT_EQ(editor.Listbox1->cell(1, 0), "B");
    EXPECT_EQ(project.root->importedFrameworksForEditing()->count(), 3);
    EXPECT_EQ(included(), (std::vector<std::string>{"/B.framework"}));
}

TEST_F(ImportedFrameworks, ACheckBoxRewritesTheEnabledListInRowOrderAsOneUndoStep)
{
    open({"/A.framework", "/B.framework", "/A.framework"}, {"/B.framework"});
    // Rows 0 and 2 hold the same path, but only the clicked row 2 becomes checked. The enabled
    // list is then rebuilt from the top: row 1 gives B and row 2 gives A, hence B before A.
    editor.Listbox1->userToggleCheck(2, 2);
    // Both rows of the same path show it enabled; each checked row gives one entry.
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(included(), (std::vector<std::string>{"/B.framework", "/A.framework"}));
    EXPECT_EQ(project.undoSteps(), 1);
    project.doc->invoke_Undo();
    EXPECT_EQ(included(), (std::vector<std::string>{"/B.framework"}));
}

TEST_F(ImportedFrameworks, AddTellsFoldersApartByExtension)
{
    open({}, {});
    const std::string kit = folder("Kit.FRAMEWORK");
    const std::string bundle = folder("Plugin.bundle");
    const std::string plain = folder("Plain");
    // Each add action takes the next answer, and nullopt stands for a cancelled chooser. The
    // upper-case extension shows that letter case does not matter.
    dialogs.chosenPaths = {kit, bundle, plain, std::nullopt};
    editor.BevelButton1_Action();
    ASSERT_EQ(stored(), (std::vector<std::string>{VornDocCore::shellPath(kit)}));
    ASSERT_EQ(editor.Listbox1->rowCount(), 1);
    EXPECT_EQ(editor.Listbox1->cell(0, 0), "Kit");
    EXPECT_FALSE(editor.Listbox1->cellCheck(0, 2));
    EXPECT_TRUE(dialogs.messages.empty());
    // The path joins the list in place: no undo step.
    EXPECT_EQ(project.undoSteps(), 0);

    // The bundle and the plain folder each bring one message and no row.
    editor.BevelButton1_Action();
    editor.BevelButton1_Action();
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Unknown Framework Type.", "Unknown Framework Type."}));
    editor.BevelButton1_Action();  // cancelled
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(editor.Listbox1->rowCount(), 1);
}

TEST_F(ImportedFrameworks, AddingAnSdkLoadsItsFrameworksAndAddsNoRow)
{
    open({}, {});
    const fs::path sdk = fs::path(VORN_BUILT_DEVELOPER_FOLDER) / "SDKs" / "MacOSX10.6.sdk";
    ASSERT_TRUE(fs::is_directory(sdk));
    dialogs.chosenPaths = {sdk.string()};
    editor.BevelButton1_Action();
    // An SDK's frameworks go into the shared VornDocCore list and not into the project, so the
    // rows and the stored paths stay empty.
    EXPECT_EQ(VornDocCore::frameworks->count(), 3);
    EXPECT_EQ(editor.Listbox1->rowCount(), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ImportedFrameworks, RemoveTakesOutTheFirstEqualEntryAndItsEnabledPath)
{
    open({"/A.framework", "/B.framework", "/A.framework"}, {"/A.framework", "/B.framework"});
    editor.BevelButton2_Action();  // nothing selected: nothing happens
    EXPECT_EQ(stored().size(), 3u);
    // Row 2 is the second A, yet the first equal entry is taken out: A, B, A becomes B, A and not
    // A, B. The A that remains is still checked.
    editor.Listbox1->setListIndex(2);
    editor.BevelButton2_Action();
    EXPECT_EQ(stored(), (std::vector<std::string>{"/B.framework", "/A.framework"}));
    EXPECT_EQ(checks(), (std::vector<bool>{true, true}));
    editor.Listbox1->setListIndex(0);
    // Row 0 is now B, which leaves both the stored list and the enabled list.
    editor.BevelButton2_Action();
    EXPECT_EQ(stored(), (std::vector<std::string>{"/A.framework"}));
    EXPECT_EQ(included(), (std::vector<std::string>{"/A.framework"}));
}

}  // namespace
} }  // namespace
