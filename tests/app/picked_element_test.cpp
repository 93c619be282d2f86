// The element the user picked is the one the window names, the toolbar works on and the
// inspector edits, in the real program's windows: a click on a row of the element tree
// picks its element even when the row is highlighted already (a member was picked in the
// class browser since), and the inspector follows the project window in front. However
// the pick changes (a tab brought to the front, Undo and Redo, Paste, a drop, a row of
// Results, a view picked in the designer), the title, the inspector, the tree's highlight,
// the page in front and its list row all name one element, and a name typed into the
// inspector lands on it.

#include <gtest/gtest.h>

#include <QDir>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "app_fixture.h"
#include "real_program.h"
#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "tests/model/made_elements.h"
#include "ui/browser/element_browser.h"
#include "ui/browser/element_clipboard.h"
#include "ui/browser/results_view.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_text_editors.h"
#include "ui/views/tabs_cell.h"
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

namespace {

// A package holding the views MainView and Panel, each with a button pushButton1 whose
// action is named pushButton1_myAction1 in both, and the shapes: Shape (draw, area) and
// Circle (draw). The project's row left expanded.
fs::path twinsPackage(const fs::path& folder)
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "database";
    const fs::path package = folder / "Twins.vornproject";
    EXPECT_TRUE(VornDocCore::createNewDocumentAt(*doc, package));
    const ElementPtr root = doc->root();
    root->setAttributeValuePrimitive("un.d_eB", vorn::Variant(true));
    auto super = [](const char* name) {
        return vorn::Variant(std::make_shared<VornDocCore::superClassAssociation>(vorn::Variant(name), "weak"));
    };
    for (const char* name : {"MainView", "Panel"}) {
        const ElementPtr view = addElement(*doc, root, "class", name);
        view->addSuperClass(super("NSView"), false);
        const ElementPtr button = addElement(*doc, view, "object", "pushButton1");
        button->setAttributeValuePrimitive("assignment", vorn::Variant("addSubview"));
        button->addSuperClass(super("NSButton"), false);
        addElement(*doc, button, "action", "pushButton1_myAction1");
    }
    made_elements::addShapes(*doc, root);
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

// The real program with the twins project open in front.
struct TwinsProgram {
    RealProgram program;
    VornProjectWindow* window = nullptr;

    TwinsProgram()
    {
        vorn::elementClipboard::clear();
        program.app->openDocument(twinsPackage(program.scratch.top));
        settle();
        if (program.app->projectWindows().size() == 1) window = program.app->projectWindows().front();
        if (window) activate(window);
    }
    ~TwinsProgram()
    {
        vorn::elementClipboard::clear();
        for (VornProjectWindow* open : vorn::appServices().projectWindows()) open->discardUnsavedChanges();
    }
    // The element at a path of names from the project ("Panel.pushButton1").
    ElementPtr named(const std::string& path) const
    {
        ElementPtr e = window->mainDocument->root();
        std::size_t start = 0;
        while (e && start <= path.size()) {
            const std::size_t dot = std::min(path.find('.', start), path.size());
            e = e->elementByName(path.substr(start, dot - start));
            start = dot + 1;
        }
        return e;
    }
    ClassBrowser* classTab(const ElementPtr& cls) const
    {
        return dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(vorn::Variant(cls)));
    }
    // Opens the class with a double click on its row in the element tree.
    ClassBrowser* openClass(const ElementPtr& cls)
    {
        clickRow(*window, cls, true);
        return classTab(cls);
    }
    // A click on the member's row of the class's member list, its rows opened on the way.
    void clickMember(ClassBrowser& browser, const ElementPtr& member)
    {
        ASSERT_TRUE(browser.revealMember(member)) << member->name();
        HierarchicalListBox& list = *browser.ClassListBox;
        list.setFocus();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(list, list.currentItem()));
        settle();
        ASSERT_EQ(window->selectedElement, member);
    }
    // A click on the tab of the view in the window's tab strip.
    void clickTab(const View* view)
    {
        ViewTabView& tabs = *window->ViewTabView1;
        const int index = int(tabs.tabContainers.indexOf(const_cast<View*>(view)));
        ASSERT_GE(index, 0);
        SingleTabCell* tab = tabs.tabs->tabs[index];
        QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(tab->width() - 10, tab->height() / 2));
        settle();
    }
    // Drags the member out of its class's member list onto the class's row of the tree.
    void dropOnto(ClassBrowser& browser, const ElementPtr& member, const ElementPtr& cls)
    {
        clickMember(browser, member);
        std::unique_ptr<QMimeData> drag(browser.ClassListBox->handlers.dragOut(browser.ClassListBox->listIndex()));
        ASSERT_TRUE(drag);
        ElementBrowser& tree = *window->ElementBrowser1;
        ASSERT_TRUE(tree.acceptsDrop(drag.get(), tree.rowOf(cls)));
        ASSERT_TRUE(tree.Listbox1_DropObject(drag.get(), tree.rowOf(cls)));
        settle();
    }
};

std::string nameOf(const VornDocCore::NodePtr& node)
{
    const auto element = std::dynamic_pointer_cast<VornDocCore::Element>(node);
    if (!element) return "(none)";
    const ElementPtr parent = element->parentElement();
    return (parent ? parent->name() + "." : std::string()) + element->name();
}

// One way of changing the pick: what the user does, and the element then picked.
struct PickPath {
    const char* name;
    std::function<ElementPtr(TwinsProgram&)> walk;
};
void PrintTo(const PickPath& path, std::ostream* out) { *out << path.name; }

ElementPtr tabSwitch(TwinsProgram& t)
{
    const ElementPtr mainAction = t.named("MainView.pushButton1.pushButton1_myAction1");
    const ElementPtr panelAction = t.named("Panel.pushButton1.pushButton1_myAction1");
    ClassBrowser* mainView = t.openClass(t.named("MainView"));
    if (!mainView) return nullptr;
    t.clickMember(*mainView, mainAction);
    ClassBrowser* panel = t.openClass(t.named("Panel"));
    if (!panel) return nullptr;
    t.clickMember(*panel, panelAction);
    t.clickTab(mainView);
    return mainAction;
}

ElementPtr tabSwitchedBack(TwinsProgram& t)
{
    if (!tabSwitch(t)) return nullptr;
    t.clickTab(t.classTab(t.named("Panel")));
    return t.named("Panel.pushButton1.pushButton1_myAction1");
}

ElementPtr drop(TwinsProgram& t)
{
    const ElementPtr draw = t.named("Shape.draw");
    ClassBrowser* shape = t.openClass(t.named("Shape"));
    if (!shape) return nullptr;
    t.dropOnto(*shape, draw, t.named("Circle"));
    return draw;
}

ElementPtr undoOfADrop(TwinsProgram& t)
{
    const ElementPtr draw = drop(t);
    t.program.trigger("EditUndo");
    settle();
    return draw && draw->parentElement() == t.named("Shape") ? draw : nullptr;
}

ElementPtr redoOfADrop(TwinsProgram& t)
{
    const ElementPtr draw = undoOfADrop(t);
    t.program.trigger("EditRedo");
    settle();
    return draw && draw->parentElement() == t.named("Circle") ? draw : nullptr;
}

ElementPtr paste(TwinsProgram& t)
{
    const ElementPtr draw = t.named("Shape.draw");
    ClassBrowser* shape = t.openClass(t.named("Shape"));
    if (!shape) return nullptr;
    t.clickMember(*shape, draw);
    t.program.trigger("EditCopy");
    // Circle's page in front, with Circle's own draw picked; the copy goes in beside it.
    ClassBrowser* circle = t.openClass(t.named("Circle"));
    if (!circle) return nullptr;
    t.clickMember(*circle, t.named("Circle.draw"));
    t.program.trigger("EditPaste");
    settle();
    return t.named("Circle.draw1");
}

ElementPtr resultsRow(TwinsProgram& t)
{
    const ElementPtr panelAction = t.named("Panel.pushButton1.pushButton1_myAction1");
    ClassBrowser* mainView = t.openClass(t.named("MainView"));
    if (!mainView) return nullptr;
    t.clickMember(*mainView, t.named("MainView.pushButton1.pushButton1_myAction1"));
    // The compiler's error about Panel's action, double-clicked in Results.
    t.window->mainDocument_errorPosted("Compiler", "Error", 1, "'pushButton1' undeclared", panelAction);
    settle();
    ResultsView* results = t.window->currentResultsView;
    if (!results || results->Listbox1->topLevelItemCount() != 1) return nullptr;
    QTreeWidget& rows = *results->Listbox1;
    const QPoint at = rows.visualItemRect(rows.topLevelItem(0)).center();
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, at);
    settle();
    return panelAction;
}

// A click on MainView's button in MainView's designer; answers the button, or nullptr
// when the designer shows none.
ElementPtr designerPick(TwinsProgram& t)
{
    const ElementPtr button = t.named("MainView.pushButton1");
    ClassBrowser* mainView = t.openClass(t.named("MainView"));
    if (!mainView || !mainView->ClassLayoutScrollViewCC1->theClassLayout) return nullptr;
    QWidget* canvas = mainView->ClassLayoutScrollViewCC1->Canvas1;
    for (ClassLayoutEditor* view : mainView->ClassLayoutScrollViewCC1->theClassLayout->childEditors()) {
        if (view->representedElement() != button || !view->overlay) continue;
        QTest::mouseClick(canvas, Qt::LeftButton, {}, view->overlay->mapTo(canvas, view->overlay->rect().center()));
        settle();
        return button;
    }
    return nullptr;
}

// Types a new name for the element into the inspector's Name field; false when the
// inspector shows no field holding its name.
bool renameInInspector(const ElementPtr& element, const char* name)
{
    ValueTextEditor* field = nullptr;
    for (ValueTextEditor* shown : InspectorWindow::existing()->ElementEditorList1->findChildren<ValueTextEditor*>())
        if (shown->isVisible() && shown->TextField1->text() == QString::fromStdString(element->name())) field = shown;
    if (!field) return false;
    field->TextField1->setFocus();
    field->TextField1->selectAll();
    QTest::keyClicks(field->TextField1, name);
    QTest::keyClick(field->TextField1, Qt::Key_Return);
    settle();
    return true;
}

// A view picked in the designer and renamed in the inspector, and the rename undone: the
// designer stays in front.
ElementPtr undoOfARenameOfAViewPickedInTheDesigner(TwinsProgram& t)
{
    const ElementPtr button = designerPick(t);
    if (!button || !renameInInspector(button, "okButton") || button->name() != "okButton") return nullptr;
    t.program.trigger("EditUndo");
    settle();
    return button->name() == "pushButton1" ? button : nullptr;
}

class OnePick : public ::testing::TestWithParam<PickPath> {};

TEST_P(OnePick, TheTitleInspectorTreePageAndListNameThePickAndTheInspectorRenamesIt)
{
    TwinsProgram t;
    ASSERT_TRUE(t.window);
    const ElementPtr picked = GetParam().walk(t);
    ASSERT_TRUE(picked);
    VornProjectWindow& window = *t.window;
    const ElementPtr cls = window.ElementBrowser1->nearestListed(picked);
    ASSERT_TRUE(cls && cls != picked);

    EXPECT_EQ(nameOf(window.selectedElement), nameOf(picked));
    EXPECT_TRUE(window.selectedElement == picked);
    EXPECT_TRUE(window.windowTitle().endsWith(QString::fromStdString(" (" + picked->name() + ")")))
        << window.windowTitle().toStdString();
    EXPECT_EQ(nameOf(inspected()), nameOf(picked));
    EXPECT_TRUE(inspected() == picked);
    ElementBrowser& tree = *window.ElementBrowser1;
    EXPECT_EQ(nameOf(tree.rowElement(tree.Listbox1->listIndex())), nameOf(cls));
    auto* page = qobject_cast<ClassBrowser*>(window.ViewTabView1->frontView());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(nameOf(page->representedElement()), nameOf(cls));
    HierarchicalListBox& list = *page->ClassListBox;
    EXPECT_TRUE(list.rowTag(list.listIndex()).as<VornDocCore::Element>() == picked)
        << nameOf(list.rowTag(list.listIndex()).as<VornDocCore::Element>());
    // The page shows the member; a view picked in the designer keeps the designer.
    if (vorn::equalsIgnoreCase(picked->type(), "object")) EXPECT_TRUE(page->ClassLayoutScrollViewCC1->isVisible());
    else EXPECT_TRUE(page->pageEditor() && page->pageEditor()->representedElement() == picked)
        << nameOf(page->pageEditor() ? page->pageEditor()->representedElement() : nullptr);
    QDir().mkpath(VORN_RENDER_DIR);
    window.grab().save(QString("%1/one_pick_%2.png").arg(VORN_RENDER_DIR, GetParam().name));

    // A new name typed into the inspector's Name field lands on the pick and on nothing else.
    std::vector<std::pair<ElementPtr, std::string>> before;
    for (const char* path : {"MainView.pushButton1.pushButton1_myAction1", "Panel.pushButton1.pushButton1_myAction1",
                             "MainView.pushButton1", "Panel.pushButton1", "Circle.draw"})
        if (const ElementPtr e = t.named(path); e && e != picked) before.emplace_back(e, e->name());
    ASSERT_TRUE(renameInInspector(picked, "renamed"));
    EXPECT_EQ(picked->name(), "renamed");
    for (const auto& [element, was] : before) EXPECT_EQ(element->name(), was) << nameOf(element);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OnePick,
    ::testing::Values(PickPath{"TabSwitch", tabSwitch}, PickPath{"TabSwitchedBack", tabSwitchedBack},
                      PickPath{"Drop", drop}, PickPath{"UndoOfADrop", undoOfADrop},
                      PickPath{"RedoOfADrop", redoOfADrop}, PickPath{"Paste", paste},
                      PickPath{"ResultsRow", resultsRow}, PickPath{"DesignerPick", designerPick},
                      PickPath{"UndoOfARenameOfAViewPickedInTheDesigner", undoOfARenameOfAViewPickedInTheDesigner}),
    [](const ::testing::TestParamInfo<PickPath>& info) { return std::string(info.param.name); });

}  // namespace
} }  // namespace
