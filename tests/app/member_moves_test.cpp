// Members moved between classes in the real program's windows: a member dragged out of the
// class browser onto a class in the element tree and a member cut and pasted are named as
// a paste names them, beside a member of their name, and one Undo gives back exactly what
// was there, names included. Edit > Cut, Copy and Paste act on the picked element only
// where the focus is in the element tree, the member list or the designer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "app_fixture.h"
#include "real_program.h"
#include "document/project_package.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/model/made_elements.h"
#include "ui/browser/element_browser.h"
#include "ui/browser/element_clipboard.h"
#include "ui/browser/results_view.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/editors/list_box.h"
#include "ui/views/view_shells.h"
#include "ui/windows/project_window.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;
using VornDocCore::ElementPtr;

namespace {

// A package holding the class Shape with the methods draw and area, and the class Circle
// with a draw of its own; the project's row left expanded.
fs::path shapesPackage(const fs::path& folder)
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "database";
    const fs::path package = folder / "Shapes.vornproject";
    EXPECT_TRUE(VornDocCore::createNewDocumentAt(*doc, package));
    doc->root()->setAttributeValuePrimitive("un.d_eB", vorn::Variant(true));
    made_elements::addShapes(*doc, doc->root());
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

ElementPtr childNamed(const ElementPtr& parent, const std::string& name)
{
    for (int i = 0; i < parent->childElementCount(); ++i)
        if (parent->childElement(i)->name() == name) return parent->childElement(i);
    return nullptr;
}

// The names of the class's members, in order.
std::string memberNames(const ElementPtr& cls)
{
    std::string names;
    for (int i = 0; i < cls->childElementCount(); ++i) names += (i ? " " : "") + cls->childElement(i)->name();
    return names;
}

struct MemberMoves : ::testing::Test {
    RealProgram program;
    VornProjectWindow* window = nullptr;
    ElementPtr shape, circle, draw;

    void SetUp() override
    {
        vorn::elementClipboard::clear();
        program.app->openDocument(shapesPackage(program.scratch.top));
        settle();
        ASSERT_EQ(program.app->projectWindows().size(), 1u);
        window = program.app->projectWindows().front();
        activate(window);
        const ElementPtr root = window->mainDocument->root();
        shape = childNamed(root, "Shape");
        circle = childNamed(root, "Circle");
        ASSERT_TRUE(shape && circle);
        draw = childNamed(shape, "draw");
        ASSERT_TRUE(draw);
    }
    void TearDown() override
    {
        vorn::elementClipboard::clear();
        for (VornProjectWindow* w : vorn::appServices().projectWindows()) w->discardUnsavedChanges();
    }

    // Picks the element in the element tree, its row clicked, the tree focused.
    void pickInTree(const ElementPtr& element)
    {
        ElementBrowser& browser = *window->ElementBrowser1;
        const int row = browser.rowOf(element);
        ASSERT_GE(row, 0) << element->name();
        QTest::mouseClick(browser.Listbox1->viewport(), Qt::LeftButton, {},
                          browser.Listbox1->visualItemRect(browser.Listbox1->itemAt(row)).center());
        browser.Listbox1->setFocus();
        settle();
        ASSERT_EQ(window->selectedElement, element);
    }
    // Opens Shape's class browser, as a double click on its row does, and picks draw in
    // its member list, the list focused.
    ClassBrowser* openAndPickMember()
    {
        window->mainDocument->invoke_selectElement(shape, true, -1);
        settle();
        auto* browser = dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(vorn::Variant(shape)));
        if (!browser) return nullptr;
        // The Methods folder opened, draw's row clicked.
        HierarchicalListBox& list = *browser->ClassListBox;
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.cell(r, 0).trimmed() == "Methods") list.setExpanded(r, true);
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.rowTag(r).as<VornDocCore::Element>() == draw) {
                list.setFocus();
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.itemAt(r)).center());
            }
        settle();
        return list.rowTag(list.listIndex()).as<VornDocCore::Element>() == draw ? browser : nullptr;
    }
};

}  // namespace

TEST_F(MemberMoves, AMemberDroppedOnAClassHoldingItsNameIsNamedAsAPasteNamesItAndOneUndoTakesItBack)
{
    // draw dragged out of the member list of Shape's class browser.
    ClassBrowser* browser = openAndPickMember();
    ASSERT_TRUE(browser);
    std::unique_ptr<QMimeData> drag(browser->ClassListBox->handlers.dragOut(browser->ClassListBox->listIndex()));
    ASSERT_TRUE(drag);
    ASSERT_EQ(drag->data(vorn::elementClipboard::memberDragType).toStdString(), draw->id());
    ElementBrowser& tree = *window->ElementBrowser1;
    const int circleRow = tree.rowOf(circle);
    ASSERT_TRUE(tree.acceptsDrop(drag.get(), circleRow));
    const int steps = window->mainDocument->undoStack().count();
    ASSERT_TRUE(tree.Listbox1_DropObject(drag.get(), circleRow));
    settle();
    EXPECT_EQ(memberNames(circle), "draw draw1");
    EXPECT_EQ(memberNames(shape), "area");
    EXPECT_EQ(draw->parentElement(), circle);
    EXPECT_EQ(window->mainDocument->undoStack().count(), steps + 1);

    program.trigger("EditUndo");
    settle();
    EXPECT_EQ(memberNames(circle), "draw");
    EXPECT_EQ(memberNames(shape), "draw area");
    EXPECT_EQ(draw->name(), "draw");
    program.trigger("EditRedo");
    settle();
    EXPECT_EQ(memberNames(circle), "draw draw1");
    EXPECT_EQ(memberNames(shape), "area");
}

TEST_F(MemberMoves, CutAndPasteBesideAMemberOfItsNameThenUndoOfBothGivesTheMemberBackUnderItsName)
{
    ASSERT_TRUE(openAndPickMember());
    ASSERT_EQ(window->selectedElement, draw);
    program.trigger("EditCut");
    settle();
    EXPECT_EQ(memberNames(shape), "area");
    pickInTree(circle);
    program.trigger("EditPaste");
    settle();
    EXPECT_EQ(memberNames(circle), "draw draw1");
    EXPECT_EQ(draw->parentElement(), circle);

    program.trigger("EditUndo");
    settle();
    EXPECT_EQ(memberNames(circle), "draw");
    EXPECT_EQ(draw->name(), "draw");
    program.trigger("EditUndo");
    settle();
    EXPECT_EQ(memberNames(shape), "draw area");
    EXPECT_EQ(draw->name(), "draw");
    EXPECT_EQ(draw->parentElement(), shape);

    // Redone, the paste names it as it did.
    program.trigger("EditRedo");
    program.trigger("EditRedo");
    settle();
    EXPECT_EQ(memberNames(circle), "draw draw1");
    EXPECT_EQ(memberNames(shape), "area");
}

TEST_F(MemberMoves, TheEditCommandsActOnThePickedElementOnlyWhereTheFocusPicksElements)
{
    pickInTree(shape);
    const ElementPtr root = window->mainDocument->root();
    const int classes = root->childElementCount();
    // A results list with two rows, one of them picked.
    window->mainDocument->postError("Compiler", "Error", 3, "missing semicolon", shape);
    window->mainDocument->postError("Compiler", "Warning", 7, "unused value", circle);
    settle();
    ResultsView* results = window->currentResultsView;
    ASSERT_TRUE(results);
    ASSERT_EQ(results->Listbox1->topLevelItemCount(), 2);
    results->Listbox1->topLevelItem(1)->setSelected(true);
    activate(window);
    results->Listbox1->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), results->Listbox1);
    ASSERT_EQ(window->selectedElement, shape);
    program.app->updateEditCommands();
    EXPECT_FALSE(program.app->menuItem("EditCut")->isEnabled());
    EXPECT_FALSE(program.app->menuItem("EditPaste")->isEnabled());
    ASSERT_TRUE(program.app->menuItem("EditCopy")->isEnabled());
    QApplication::clipboard()->setText("kept");
    program.trigger("EditCopy");
    program.trigger("EditCut");
    program.trigger("EditPaste");
    settle();
    // The row's text, cells apart by tabs; the class neither copied nor cut.
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains("unused value")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("Warning")) << copied.toStdString();
    EXPECT_FALSE(copied.contains("missing semicolon")) << copied.toStdString();
    EXPECT_EQ(root->childElementCount(), classes);
    EXPECT_EQ(vorn::elementClipboard::pasteTarget(root), nullptr);

    // Back in the element tree the same commands act on the class.
    pickInTree(shape);
    program.app->updateEditCommands();
    EXPECT_TRUE(program.app->menuItem("EditCut")->isEnabled());
    program.trigger("EditCopy");
    program.trigger("EditPaste");
    settle();
    EXPECT_EQ(root->childElementCount(), classes + 1);
}

}}  // namespace
