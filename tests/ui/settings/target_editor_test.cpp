/*
 * Opens the target settings form on an in-memory project and checks both directions: what the form
 * shows for stored attributes, and what a change in a control writes back. Tests share a fixture
 * that owns the project and the form; they prepare attributes and catalogues first, then open the
 * form, then drive its real controls. Preparation uses the primitive setters, which record no undo
 * step, so the undo counts cover only what the form did. The SDK and framework catalogues are
 * process-wide and are reset when the fixture is torn down.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "document/sdk_catalogue.h"
#include "foundation/dictionary.h"
#include "model/attribute.h"
#include "settings_fixture.h"
#include "tests/ui/qt_app.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/editors/value_list_box_class_tree.h"
#include "ui/editors/value_list_box_include_in_array.h"
#include "ui/settings/target_editor.h"

namespace { namespace VORN_UNITY_ID {
using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// Returns the rows in order, so one comparison covers their number, order and texts.
std::vector<std::string> rowTexts(const QComboBox* menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < menu->count(); ++i) out.push_back(menu->itemText(i).toStdString());
    return out;
}

std::vector<std::string> rowTexts(const ListBox* list, int column = 0)
{
    std::vector<std::string> out;
    for (int r = 0; r < list->rowCount(); ++r) out.push_back(list->cell(r, column).toStdString());
    return out;
}

// Column 1 holds the check box, column 0 the name. The result runs parallel to rowTexts(), so
// entry 2 here belongs to text 2 there.
std::vector<bool> checks(const ListBox* list)
{
    std::vector<bool> out;
    for (int r = 0; r < list->rowCount(); ++r) out.push_back(list->cellCheck(r, 1));
    return out;
}

// The member order matters: the form is declared after the project and so is destroyed first,
// while the target and document it edits still exist. The SDK catalogue is reset before either
// goes, and the framework catalogue last, by the project's destructor.
struct TargetForm : ::testing::Test {
    Project project;
    TargetEditor form;

    ~TargetForm() override { VornDocCore::resetSDKCatalogue(); }

    // Kept apart from construction so that a test can set attributes and fill catalogues before
    // the form reads them.
    void open() { form.openNode(project.target, -1); }
    // Reads the target itself and not the form, so it shows what was really stored.
    Variant stored(const char* name) { return project.target->attributeValue(name); }
    // A text that is not in the menu gives row -1 and fails the assertion, which leaves this
    // helper only; the calling test carries on. Choosing the row that is already current changes
    // no index, so it is no way to trigger a store.
    void choose(QComboBox* menu, const QString& text)
    {
        const int row = menu->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        menu->setCurrentIndex(row);
    }
    void saveShot(const char* name)
    {
        form.show();
        fs::create_directories(VORN_RENDER_DIR);
        form.grab().save(QString(VORN_RENDER_DIR) + "/" + name);
    }
};

// Opening fills in whatever attributes the target lacks but keeps this off the undo stack, so just
// looking at a target gives the user nothing to undo.
TEST_F(TargetForm, OpeningABareTargetGivesItEveryAttributeWithoutAnUndoStep)
{
    open();
    for (const char* name : {"productType", "platforms", "productName", "productExtension", "disabledClasses",
                             "copyIntoResources", "copyInFrameworks", "includedFrameworks", "architectures", "compiler",
                             "sdk", "productIdentifier", "productMacType", "principalClass", "productVersion", "iconFile",
                             "mainNibFile"})
        EXPECT_TRUE(project.target->attributeHas(name)) << name;
    // These have to be real arrays even while empty, because their contents are read back as a
    // VornArray.
    for (const char* list : {"disabledClasses", "architectures", "platforms", "copyIntoResources"})
        EXPECT_TRUE(stored(list).as<VornArray>()) << list;
    // The target's choice of frameworks only reads the project's list: the project
    // is given none.
    EXPECT_FALSE(project.root->attributeHas("includedFrameworks"));
    EXPECT_EQ(project.undoSteps(), 0);

    // An empty product type is shown as an extra empty row; no platform is chosen.
    EXPECT_EQ(rowTexts(form.ValuePopupEditor1->PopupMenu1),
              (std::vector<std::string>{"Application", "Bundle", "Framework", "Library", ""}));
    // The two popups treat a missing value differently. The product type adds a fifth, empty row
    // and selects it, which is index 4; the platform popup keeps its two rows and selects none,
    // which is index -1.
    EXPECT_EQ(form.ValuePopupEditor1->PopupMenu1->currentIndex(), 4);
    EXPECT_EQ(rowTexts(form.ValuePopupEditor3->PopupMenu1), (std::vector<std::string>{"Mac OS X", "Apple iOS"}));
    EXPECT_EQ(form.ValuePopupEditor3->PopupMenu1->currentIndex(), -1);
    EXPECT_EQ(form.TabPanel1->tabText(form.TabPanel1->currentIndex()), "Classes");
    // The form has not been shown, so isVisible() would be false for every field. isVisibleTo()
    // asks whether the field would appear if the form did, which tells the current page from the
    // others.
    EXPECT_TRUE(form.ValueListBoxExcludeClass1->isVisibleTo(&form));
    EXPECT_FALSE(form.ValueListBoxIncludeInArray2->isVisibleTo(&form));
}

TEST_F(TargetForm, ThePopupsShowTheStoredValuesAndEachChoiceIsOneUndoStep)
{
    // The stored "bundle" matches the row "Bundle" despite its case, so no extra row is added and
    // the count stays at 4.
    project.target->setAttributeValuePrimitive("productType", Variant("bundle"));
    project.target->setAttributeValuePrimitive("platforms", Variant(listOf({"Apple iOS", "Mac OS X"})));
    open();
    EXPECT_EQ(form.ValuePopupEditor1->PopupMenu1->currentText(), "Bundle");
    EXPECT_EQ(form.ValuePopupEditor1->PopupMenu1->count(), 4);
    EXPECT_EQ(form.ValuePopupEditor3->PopupMenu1->currentText(), "Apple iOS");

    // With two platforms stored, the popup shows the first. A choice replaces the whole array, so
    // {Apple iOS, Mac OS X} becomes {Mac OS X} and the second entry does not survive.
    choose(form.ValuePopupEditor3->PopupMenu1, "Mac OS X");
    EXPECT_EQ(texts(stored("platforms")), (std::vector<std::string>{"Mac OS X"}));
    choose(form.ValuePopupEditor1->PopupMenu1, "Framework");
    EXPECT_EQ(stored("productType").toString(), "Framework");
    EXPECT_EQ(project.undoSteps(), 2);
    // Undo takes back the latest choice, the product type, and the open form has to follow the
    // attribute without being reopened.
    project.doc->invoke_Undo();
    EXPECT_EQ(form.ValuePopupEditor1->PopupMenu1->currentText(), "Bundle");
}

TEST_F(TargetForm, TheSdkPopupListsTheSdksOfTheDeveloperFolderAndStoresTheCanonicalName)
{
    VornDocCore::loadSDKInformation(vorn::FileItem(fs::path(VORN_BUILT_DEVELOPER_FOLDER) / "SDKs"));
    ASSERT_GE(VornDocCore::SDKes->count(), 1);
    // An SDK that names itself in neither way is still offered.
    VornDocCore::SDKes->append(Variant(std::make_shared<vorn::Dictionary>()));
    // The form object was built before the catalogue was filled, so its SDK rows have to be made
    // on opening or later.
    open();
    QComboBox* menu = form.ValuePopupEditor4->PopupMenu1;
    ASSERT_EQ(menu->count(), VornDocCore::SDKes->count());
    auto gnustep = VornDocCore::SDKes->item(0).as<vorn::Dictionary>();
    EXPECT_EQ(menu->itemText(0).toStdString(), gnustep->value(Variant("DisplayName")).toString());
    EXPECT_EQ(menu->itemText(menu->count() - 1), "untitled");
    EXPECT_EQ(menu->currentIndex(), -1);

    // The popup shows the display name but stores the canonical one. For the empty dictionary the
    // two fallbacks differ as well: the row reads "untitled" while "unknown" is stored.
    menu->setCurrentIndex(0);
    EXPECT_EQ(stored("sdk").toString(), gnustep->value(Variant("CanonicalName")).toString());
    menu->setCurrentIndex(menu->count() - 1);
    EXPECT_EQ(stored("sdk").toString(), "unknown");
    EXPECT_EQ(project.undoSteps(), 2);
}

TEST_F(TargetForm, ArchitecturesAreStoredInRowOrderAndUnknownOnesDropOut)
{
    project.target->setAttributeValuePrimitive("architectures", Variant(listOf({"ppc", "sparc"})));
    open();
    ListBox* list = form.ValueListBoxIncludeInArray2->Listbox1;
    EXPECT_EQ(rowTexts(list), (std::vector<std::string>{"i386", "x86_64", "armv6", "armv7", "ppc", "ppc64", "ppc7400",
                                                        "ppc970"}));
    // Only ppc, at row 4, is ticked. The stored sparc has no row, so nothing in the list stands
    // for it.
    EXPECT_EQ(checks(list), (std::vector<bool>{false, false, false, false, true, false, false, false}));
    // A toggle rebuilds the array from the ticked rows, top to bottom. Ticking i386 therefore puts
    // it ahead of the older ppc, and sparc is lost.
    list->userToggleCheck(0, 1);
    EXPECT_EQ(texts(stored("architectures")), (std::vector<std::string>{"i386", "ppc"}));
    // Unticking ppc leaves {i386}, ticking it again gives {i386, ppc}, and unticking i386 leaves
    // {ppc}. With the first toggle that makes four changes and four undo steps, even though two of
    // them cancel out.
    list->userToggleCheck(4, 1);
    list->userToggleCheck(4, 1);
    list->userToggleCheck(0, 1);
    EXPECT_EQ(texts(stored("architectures")), (std::vector<std::string>{"ppc"}));
    EXPECT_EQ(project.undoSteps(), 4);
}

TEST_F(TargetForm, FrameworkListsOfferTheCataloguesFrameworksTheProjectEnables)
{
    project.addCatalogueFramework("Foundation", "/SDK/Foundation.framework");
    project.addCatalogueFramework("Hidden", "/SDK/Hidden.framework");
    project.addCatalogueFramework("AppKit", "/SDK/AppKit.framework");
    // The project lists AppKit before Foundation, yet the form is expected to show Foundation
    // first: rows follow the catalogue's order, and the project's list only decides which of them
    // appear. Hidden is not in that list and so gets no row.
    project.root->setAttributeValuePrimitive("includedFrameworks",
                                             Variant(listOf({"/SDK/AppKit.framework", "/SDK/Foundation.framework"})));
    project.target->setAttributeValuePrimitive("includedFrameworks",
                                               Variant(listOf({"/Gone/Old.framework", "/SDK/AppKit.framework"})));
    open();
    ListBox* link = form.ValueListBoxIncludeInArrayTwoValues1->Listbox1;
    ListBox* copy = form.CopyIntoFrameworks->Listbox1;
    EXPECT_EQ(rowTexts(link), (std::vector<std::string>{"Foundation", "AppKit"}));
    // The row shows the name but carries the path as its tag, and paths are what the attribute
    // stores.
    EXPECT_EQ(link->rowTag(1).toString(), "/SDK/AppKit.framework");
    EXPECT_EQ(link->cellHelpTag(1, 0), "/SDK/AppKit.framework");
    EXPECT_EQ(checks(link), (std::vector<bool>{false, true}));
    // Both lists offer the same frameworks, but each keeps its own check marks in its own
    // attribute.
    EXPECT_EQ(rowTexts(copy), rowTexts(link));
    EXPECT_EQ(checks(copy), (std::vector<bool>{false, false}));

    // A check-box change stores the checked rows' paths: the stale path drops out.
    link->userToggleCheck(0, 1);
    EXPECT_EQ(texts(stored("includedFrameworks")),
              (std::vector<std::string>{"/SDK/Foundation.framework", "/SDK/AppKit.framework"}));
    copy->userToggleCheck(1, 1);
    EXPECT_EQ(texts(stored("copyInFrameworks")), (std::vector<std::string>{"/SDK/AppKit.framework"}));

    // A framework the project enables later joins the link list at the next platform or
    // architecture change, keeping the check marks; the copy list waits for a new form.
    project.root->includedFrameworksForEditing()->append(Variant("/SDK/Hidden.framework"));
    choose(form.ValuePopupEditor3->PopupMenu1, "Mac OS X");
    // Hidden lands between the two ticked rows, as in the catalogue, and arrives unticked. AppKit
    // moves from row 1 to row 2 and keeps its tick, so marks must be carried over by framework and
    // not by row number.
    EXPECT_EQ(rowTexts(link), (std::vector<std::string>{"Foundation", "Hidden", "AppKit"}));
    EXPECT_EQ(checks(link), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(copy->rowCount(), 2);
    project.root->includedFrameworksForEditing()->removeObject(Variant("/SDK/Hidden.framework"));
    // The x86_64 toggle serves only to refresh the link list, which now has to drop the framework
    // the project no longer enables.
    form.ValueListBoxIncludeInArray2->Listbox1->userToggleCheck(1, 1);
    EXPECT_EQ(rowTexts(link), (std::vector<std::string>{"Foundation", "AppKit"}));
}

TEST_F(TargetForm, TheClassesPageUnchecksAClassInPlaceWithoutAnUndoStep)
{
    // The attribute names the classes left out, so the check is the reverse of being stored:
    // Shapes is in the list and shows unticked. Its subclass Circle stays ticked, because a
    // parent's state does not pass down.
    project.target->setAttributeValuePrimitive("disabledClasses", Variant(listOf({project.shapes->id()})));
    open();
    auto* tree = form.ValueListBoxExcludeClass1->Listbox1;
    // The project root and the classes under it and under classes; a class inside a
    // folder has no row.
    EXPECT_EQ(rowTexts(tree), (std::vector<std::string>{"Project", "Shapes", "Circle"}));
    EXPECT_EQ(checks(tree), (std::vector<bool>{true, false, true}));

    // Unticking Circle appends its id after that of Shapes; ticking Shapes then removes its id and
    // leaves only Circle's.
    tree->userToggleCheck(2, 1);
    EXPECT_EQ(texts(stored("disabledClasses")), (std::vector<std::string>{project.shapes->id(), project.circle->id()}));
    tree->userToggleCheck(1, 1);
    EXPECT_EQ(texts(stored("disabledClasses")), (std::vector<std::string>{project.circle->id()}));
    EXPECT_EQ(project.undoSteps(), 0);
}

TEST_F(TargetForm, TheProductPageCopiesCheckedClassesAndFoldersIntoTheResources)
{
    open();
    auto* tree = form.ValueListBoxIncludeClassOrFolder1->Listbox1;
    EXPECT_EQ(rowTexts(tree), (std::vector<std::string>{"Project", "Shapes", "Circle", "Art", "Square"}));
    EXPECT_EQ(checks(tree), (std::vector<bool>(5, false)));
    // Here a tick means stored, the opposite of the classes page. Ticking Art at row 3 stores the
    // folder's id alone; the class inside it is not added.
    tree->userToggleCheck(3, 1);
    EXPECT_EQ(texts(stored("copyIntoResources")), (std::vector<std::string>{project.folder->id()}));
    tree->userToggleCheck(3, 1);
    EXPECT_TRUE(texts(stored("copyIntoResources")).empty());
}

TEST_F(TargetForm, TextFieldsStoreOnReturnAsOneUndoStep)
{
    open();
    auto* field = form.ValueTextEditor1->TextField1;
    field->setFocus();
    // Seven keys are typed, but the value is stored once, on Return, so they make a single undo
    // step.
    QTest::keyClicks(field, "Greeter");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(stored("productName").toString(), "Greeter");
    EXPECT_EQ(project.undoSteps(), 1);
    EXPECT_EQ(form.ValueTextEditor1->toolTip(), "${PRODUCT_NAME}");
}

TEST_F(TargetForm, FieldsFollowTheirEdgesWhenTheFormGrows)
{
    open();
    form.setBounds(0, 0, 900, 700);
    struct Case {
        const char* name;
        QRect expected;
    };
    // Each number is the design value plus the growth, 286 across and 141 down. The tab panel
    // shows where these come from: 900 - 286 gives a design width of 614, and 124 + 435 + 141
    // reaches the new bottom edge at 700. Growth added to a width or height means the field
    // stretches; added to x or y, it means the field moves with the right or bottom edge.
    const std::vector<Case> cases = {
        {"ValuePopupEditor1", QRect(167, 14, 427 + 286, 20)},
        {"TabPanel1", QRect(0, 124, 900, 435 + 141)},
        {"CopyIntoFrameworks", QRect(14, 423 + 141, 580 + 286, 116)},
        {"ValueTextEditor10", QRect(451 + 286, 189, 143, 22)},
        {"StaticText9", QRect(14, 510 + 141, 586 + 286, 39)},
    };
    for (const Case& c : cases) {
        auto* w = form.findChild<QWidget*>(c.name);
        // Stops the test on a misspelt name before the null pointer is used.
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(w->geometry(), c.expected) << c.name;
    }
}

TEST_F(TargetForm, EveryPageRendersItsFields)
{
    project.addCatalogueFramework("Foundation", "/SDK/Foundation.framework");
    project.root->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({"/SDK/Foundation.framework"})));
    VornDocCore::loadSDKInformation(vorn::FileItem(fs::path(VORN_BUILT_DEVELOPER_FOLDER) / "SDKs"));
    project.target->setAttributeValuePrimitive("productName", Variant("Demo"));
    open();
    QStringList labels;
    for (const QLabel* label : form.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("Identifier:")) << labels.join(" ").toStdString();
    const char* files[] = {"target_classes.png", "target_product.png", "target_frameworks.png",
                           "target_architecture.png", "target_build.png", "target_info.png"};
    // The pages are taken in tab order, so the file names above have to stay in that same order.
    for (int page = 0; page < 6; ++page) {
        form.TabPanel1->setCurrentIndex(page);
        int visibleOnPage = 0;
        // The fields are direct children of the form, not of the tab panel, and carry their page
        // number as a property. A child without the property reads as 0 and so counts for the
        // first page.
        for (QWidget* child : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->property("page").toInt() == page && child->isVisibleTo(&form)) ++visibleOnPage;
        EXPECT_GE(visibleOnPage, 1) << files[page];
        saveShot(files[page]);
    }
}

}  // namespace
} }  // namespace
