// The element the user picked is the one the window names, the toolbar works on and the
// inspector edits, in the real program's windows: a click on a row of the element tree
// picks its element even when the row is highlighted already (a member was picked in the
// class browser since), and the inspector follows the project window in front.

#include <gtest/gtest.h>

#include <QTest>

#include "app_fixture.h"
#include "document/project_package.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/model/made_elements.h"
#include "ui/browser/element_browser.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_text_editors.h"
#include "ui/views/view_tab_view.h"
#include "ui/views/view_shells.h"
#include "ui/windows/element_editor_list.h"
#include "ui/windows/inspector_window.h"
#include "ui/windows/project_toolbar.h"
#include "ui/windows/project_window.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;
using VornDocCore::ElementPtr;

namespace {

using made_elements::addElement;

// A package in the SQLite store holding the class Greeter with its method count; the
// project's row left expanded.
fs::path greeterPackage(const fs::path& folder, const std::string& name)
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "database";
    const fs::path package = folder / (name + ".vornproject");
    EXPECT_TRUE(VornDocCore::createNewDocumentAt(*doc, package));
    doc->root()->setAttributeValuePrimitive("un.d_eB", vorn::Variant(true));
    ElementPtr greeter = addElement(*doc, doc->root(), "class", "Greeter");
    addElement(*doc, greeter, "method", "count");
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

// Closes every window without asking about the edits the test left unsaved.
void discardAndCloseEverything()
{
    for (VornProjectWindow* window : vorn::appServices().projectWindows()) window->discardUnsavedChanges();
    closeEverything();
}

QPoint centreOf(QTreeWidget& list, QTreeWidgetItem* item) { return list.visualItemRect(item).center(); }

// A click, or a double click, on the element's row of the window's element tree.
void clickRow(VornProjectWindow& window, const ElementPtr& element, bool twice = false)
{
    ListBox& list = *window.ElementBrowser1->Listbox1;
    const int row = window.ElementBrowser1->rowOf(element);
    ASSERT_GE(row, 0) << element->name();
    const QPoint at = centreOf(list, list.itemAt(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    settle();
}

// What the inspector shows: the element it edits, or nothing.
VornDocCore::NodePtr inspected()
{
    InspectorWindow* inspector = InspectorWindow::existing();
    return inspector ? inspector->ElementEditorList1->lastEditedNode() : nullptr;
}

}  // namespace

TEST(PickedElement, AClickOnTheHighlightedRowPicksItsElementAgainAndTheInspectorRenamesIt)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    const fs::path package = greeterPackage(scratch.top, "Demo");
    vorn::App app(scratch.places());
    app.openDocument(package);
    app.Event_Open();
    settle();
    ASSERT_EQ(app.projectWindows().size(), 1u);
    VornProjectWindow* window = app.projectWindows()[0];
    makeActive(window);
    ASSERT_TRUE(InspectorWindow::existing());
    const ElementPtr greeter = window->mainDocument->root()->elementByName("Greeter");
    ASSERT_TRUE(greeter);
    const ElementPtr count = greeter->elementByName("count");
    ASSERT_TRUE(count);

    // The class is opened with a double click on its row, and its method picked in the
    // class browser's member list.
    clickRow(*window, greeter, true);
    auto* browser = dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(vorn::Variant(greeter)));
    ASSERT_TRUE(browser);
    ASSERT_TRUE(browser->revealMember(count));
    HierarchicalListBox& members = *browser->ClassListBox;
    int memberRow = -1;
    for (int row = 0; row < members.rowCount() && memberRow < 0; ++row)
        if (members.rowTag(row).as<VornDocCore::Element>() == count) memberRow = row;
    ASSERT_GE(memberRow, 0);
    QTest::mouseClick(members.viewport(), Qt::LeftButton, {}, centreOf(members, members.itemAt(memberRow)));
    settle();
    ASSERT_EQ(window->selectedElement, count);
    ASSERT_EQ(inspected(), count);
    EXPECT_EQ(window->windowTitle(), "Demo[*] (count)");
    EXPECT_FALSE(window->Toolbar11->addClass->isEnabled());

    // The class's row is still highlighted; a click on it picks the class.
    ASSERT_EQ(window->ElementBrowser1->Listbox1->listIndex(), window->ElementBrowser1->rowOf(greeter));
    clickRow(*window, greeter);
    EXPECT_EQ(window->selectedElement, greeter);
    EXPECT_EQ(window->windowTitle(), "Demo[*] (Greeter)");
    EXPECT_TRUE(window->Toolbar11->addClass->isEnabled());
    ASSERT_EQ(inspected(), greeter);

    // A new name typed into the inspector's Name field names the class.
    InspectorWindow* inspector = InspectorWindow::existing();
    const auto fields = inspector->ElementEditorList1->findChildren<ValueTextEditor*>();
    ValueTextEditor* name = nullptr;
    for (ValueTextEditor* field : fields)
        if (field->TextField1->text() == "Greeter") name = field;
    ASSERT_TRUE(name);
    name->TextField1->selectAll();
    QTest::keyClicks(name->TextField1, "Welcomer");
    QTest::keyClick(name->TextField1, Qt::Key_Return);
    settle();
    EXPECT_EQ(greeter->name(), "Welcomer");
    EXPECT_EQ(count->name(), "count");
    EXPECT_EQ(window->windowTitle(), "Demo[*] (Welcomer)");
    discardAndCloseEverything();
}

TEST(PickedElement, TheInspectorShowsWhatTheProjectWindowInFrontPicked)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    const fs::path first = greeterPackage(scratch.top, "First");
    const fs::path second = greeterPackage(scratch.top, "Second");
    vorn::App app(scratch.places());
    app.openDocument(first);
    app.Event_Open();
    settle();
    ASSERT_EQ(app.projectWindows().size(), 1u);
    VornProjectWindow* one = app.projectWindows()[0];
    makeActive(one);
    const ElementPtr oneRoot = one->mainDocument->root();
    clickRow(*one, oneRoot);
    ASSERT_EQ(inspected(), oneRoot);

    // The second project comes to the front with nothing picked: nothing of the first
    // stays in the inspector.
    app.openDocument(second);
    settle();
    ASSERT_EQ(app.projectWindows().size(), 2u);
    VornProjectWindow* two = app.projectWindows()[1];
    makeActive(two);
    EXPECT_EQ(inspected(), nullptr);
    const ElementPtr twoClass = two->mainDocument->root()->elementByName("Greeter");
    clickRow(*two, twoClass);
    ASSERT_EQ(inspected(), twoClass);

    // Each window brought to the front shows its own pick again.
    makeActive(one);
    EXPECT_EQ(inspected(), oneRoot);
    makeActive(two);
    EXPECT_EQ(inspected(), twoClass);
    discardAndCloseEverything();
}
} }  // namespace
