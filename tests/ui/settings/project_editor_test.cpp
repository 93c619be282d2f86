/*
 * Checks the project form as a whole, with its fields working on one project: the check box lists
 * for architectures and platforms, and the field for imported frameworks. A test may first set
 * attributes on project.root, then opens the form, toggles boxes as a user would, and reads the
 * result from the rows and from the stored lists. Opening the form adds no undo step, while each
 * toggle of an architecture or a platform adds one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model/attribute.h"
#include "settings_fixture.h"
#include "tests/ui/qt_app.h"
#include "ui/editors/list_box.h"
#include "ui/settings/project_editor.h"
#include "ui/editors/value_list_box_class_tree.h"
#include "ui/editors/value_list_box_include_in_array.h"
#include "ui/settings/value_imported_frameworks.h"

namespace { namespace VORN_UNITY_ID {
using namespace settings_test;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> rowTexts(const ListBox* list)
{
    std::vector<std::string> out;
    for (int r = 0; r < list->rowCount(); ++r) out.push_back(list->cell(r, 0).toStdString());
    return out;
}

// The check box is in column 1 in these lists, not in column 2 as in the imported frameworks
// field.
std::vector<std::string> checkedTexts(const ListBox* list)
{
    std::vector<std::string> out;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->cellCheck(r, 1)) out.push_back(list->cell(r, 0).toStdString());
    return out;
}

struct ProjectForm : ::testing::Test {
    Project project;
    ProjectEditor form;

    void open() { form.openNode(project.root, -1); }
    std::vector<std::string> stored(const char* name) { return texts(project.root->attributeValue(name)); }
    ListBox* architectures() { return form.ValueListBoxIncludeInArray2->Listbox1; }
    ListBox* platforms() { return form.ValueListBoxIncludeInArray3->Listbox1; }
};

TEST_F(ProjectForm, OpeningABareProjectStoresEmptyListsAndNoUndoStep)
{
    open();
    for (const char* name : {"platforms", "architectures", "frameworks", "includedFrameworks"}) {
        // This tells an empty array from a missing attribute: opening the form must have stored a
        // real array, which the next line then finds empty.
        EXPECT_TRUE(project.root->attributeValue(name).as<VornArray>()) << name;
        EXPECT_TRUE(stored(name).empty()) << name;
    }
    EXPECT_EQ(project.undoSteps(), 0);
    EXPECT_EQ(rowTexts(architectures()), (std::vector<std::string>{"All", "i386", "x86_64", "armv6", "armv7", "ppc",
                                                                   "ppc64", "ppc7400", "ppc970"}));
    EXPECT_EQ(rowTexts(platforms()), (std::vector<std::string>{"Mac OS X", "Apple iOS", "Vorn Database Primitive"}));
    EXPECT_TRUE(checkedTexts(architectures()).empty());
    EXPECT_TRUE(checkedTexts(platforms()).empty());
}

TEST_F(ProjectForm, CheckBoxesStoreTheCheckedRowsInRowOrderAndUndoBringsTheMarksBack)
{
    // The list holds a duplicate, an order unlike that of the rows, and "None", which has no row.
    // Opening the form leaves it as it is.
    project.root->setAttributeValuePrimitive("architectures", Variant(listOf({"x86_64", "All", "x86_64", "None"})));
    open();
    EXPECT_EQ(checkedTexts(architectures()), (std::vector<std::string>{"All", "x86_64"}));
    // Row 1 is i386. The whole list is rebuilt from the checked rows, so the duplicate and "None"
    // disappear and the order becomes that of the rows.
    architectures()->userToggleCheck(1, 1);
    EXPECT_EQ(stored("architectures"), (std::vector<std::string>{"All", "i386", "x86_64"}));
    platforms()->userToggleCheck(2, 1);
    EXPECT_EQ(stored("platforms"), (std::vector<std::string>{"Vorn Database Primitive"}));
    platforms()->userToggleCheck(2, 1);
    // Unchecking the last platform leaves an empty array behind, not a missing value.
    EXPECT_TRUE(project.root->attributeValue("platforms").as<VornArray>());
    EXPECT_TRUE(stored("platforms").empty());
    EXPECT_EQ(project.undoSteps(), 3);

    project.doc->invoke_Undo();
    project.doc->invoke_Undo();
    // The third undo reaches the architecture change and restores the first list with its
    // duplicate and "None". The marks follow without the form being opened again.
    project.doc->invoke_Undo();
    EXPECT_EQ(checkedTexts(architectures()), (std::vector<std::string>{"All", "x86_64"}));
    EXPECT_EQ(stored("architectures"), (std::vector<std::string>{"x86_64", "All", "x86_64", "None"}));
}

TEST_F(ProjectForm, TheImportedFrameworksFieldIsBoundToTheProjectsFrameworks)
{
    project.root->setAttributeValuePrimitive("frameworks", Variant(listOf({"/SDK/Kit.framework"})));
    open();
    ListBox* list = form.ValueImportedFrameworks1->Listbox1;
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 0), "Kit");
    list->userToggleCheck(0, 2);
    EXPECT_EQ(stored("includedFrameworks"), (std::vector<std::string>{"/SDK/Kit.framework"}));

    form.setBounds(0, 0, 800, 415);
    // The field ends at 166 + 613 = 779 and 226 + 169 = 395, which leaves 21 pixels at the right
    // of the form and 20 below.
    EXPECT_EQ(form.ValueImportedFrameworks1->geometry(), QRect(166, 226, 427 + 186, 169));
    form.show();
    // Saving a picture does not create folders, so the render folder has to exist first.
    fs::create_directories(VORN_RENDER_DIR);
    form.grab().save(QString(VORN_RENDER_DIR) + "/project_settings.png");
}

}  // namespace
} }  // namespace
