// The README's first project with the keyboard alone, in the real program's windows: the
// template browser's Create, the project picked and its class opened from the element
// tree, a button added from the library palette with Return, an action given to it from
// the add-member bar, its code typed, Save and Run. No mouse event is sent. After an add
// from the library and after a tab is picked the keyboard stays where the user acted, and
// the settings page's Tab order reads as the page does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "app_fixture.h"
#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "real_program.h"
#include "ui/app_services.h"
#include "ui/browser/element_browser.h"
#include "ui/browser/results_view.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"
#include "ui/editors/list_box.h"
#include "ui/members/event_method_editor.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/settings/target_editor.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_tab_view.h"
#include "ui/windows/project_toolbar.h"
#include "ui/windows/template_browser.h"

namespace { namespace VORN_UNITY_ID {

using namespace app_test;
using VornDocCore::ElementPtr;

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

std::string describe(const QWidget* widget)
{
    if (!widget) return "nothing";
    std::string text = std::string(widget->metaObject()->className()) + " \"" + widget->objectName().toStdString() + "\"";
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text += " " + button->text().toStdString();
    return text;
}

// One key pressed and released on the widget with the keyboard.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_TRUE(focused()) << "no widget has the keyboard for key " << key;
    QTest::keyClick(focused(), key, modifiers);
    settle();
}

// Presses the key until the test holds, at most a number of times.
bool pressUntil(Qt::Key key, const std::function<bool()>& holds, int most = 60)
{
    for (int i = 0; i < most && !holds(); ++i) {
        if (!focused()) return false;
        QTest::keyClick(focused(), key);
        settle();
    }
    return holds();
}

// The row of the element tree the keyboard stands on.
ElementPtr treeRow(VornProjectWindow& window)
{
    return window.ElementBrowser1->rowElement(window.ElementBrowser1->Listbox1->listIndex());
}

ElementPtr childNamed(const ElementPtr& parent, const std::string& name)
{
    for (std::int32_t i = 0; parent && i < parent->childElementCount(); ++i)
        if (const ElementPtr child = parent->childElement(i); child && child->name() == name) return child;
    return nullptr;
}

}  // namespace

TEST(KeyboardPath, TheReadmesFirstProjectIsDoneWithTheKeyboardAlone)
{
    RealProgram program;
    // 1. The template browser: the arrows pick "Cocoa Application", Tab reaches Create,
    // Space presses it and the save dialog names the package.
    TemplateBrowser* templates = TemplateBrowser::existing();
    ASSERT_TRUE(templates && templates->isVisible());
    activate(templates);
    templates->Listbox1->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(pressUntil(Qt::Key_Down, [&] {
        return templates->Listbox1->listIndex() >= 0 &&
               templates->Listbox1->cell(templates->Listbox1->listIndex(), 1).startsWith("Cocoa Application");
    }));
    ASSERT_TRUE(pressUntil(Qt::Key_Tab, [&] { return focused() == templates->PushButton1; }, 10)) << describe(focused());
    const fs::path package = program.scratch.top / "Keys.vornproject";
    program.dialogs.paths = {package.string()};
    press(Qt::Key_Space);
    VornProjectWindow* window = program.app->projectWindows().empty() ? nullptr : program.app->projectWindows().front();
    ASSERT_TRUE(window) << "Create opened no project";
    activate(window);
    const ElementPtr root = window->mainDocument->root();
    const ElementPtr mainView = childNamed(root, "MainView");
    ASSERT_TRUE(mainView);

    // 2. The element tree has the keyboard: the arrows pick the project and open it.
    ASSERT_TRUE(focused() && focused()->window() == window) << describe(focused());
    ASSERT_TRUE(pressUntil(Qt::Key_Tab, [&] { return focused() == window->ElementBrowser1->Listbox1; }, 40))
        << describe(focused());
    ASSERT_TRUE(pressUntil(Qt::Key_Up, [&] { return treeRow(*window) == root; }));
    EXPECT_EQ(window->selectedElement, root);
    press(Qt::Key_Right);
    // 3. Down to MainView, and Return opens its class browser on the layout page.
    ASSERT_TRUE(pressUntil(Qt::Key_Down, [&] { return treeRow(*window) == mainView; }));
    press(Qt::Key_Return);
    auto* browser = dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(vorn::Variant(mainView)));
    ASSERT_TRUE(browser);
    // The library with the keyboard; the arrows go to the push button, Return adds it to
    // the class in front, and the keyboard comes back to the designer with it picked.
    press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    Library* library = Library::existing();
    ASSERT_TRUE(library && library->isVisible());
    ASSERT_TRUE(focused() && focused()->window() == library) << describe(focused());
    auto* rows = qobject_cast<QListWidget*>(library->Listbox1);
    ASSERT_TRUE(rows);
    if (rows->currentRow() < 0) press(Qt::Key_Down);
    ASSERT_TRUE(pressUntil(Qt::Key_Down, [&] {
        const ElementPtr row = library->rowElement(rows->currentRow());
        return row && row->name() == "pushButton";
    }));
    const std::int32_t before = mainView->childElementCount();
    press(Qt::Key_Return);
    ASSERT_EQ(mainView->childElementCount(), before + 1);
    const ElementPtr button = childNamed(mainView, "pushButton1");
    ASSERT_TRUE(button);
    EXPECT_EQ(window->selectedElement, button);
    ASSERT_TRUE(focused() && focused()->window() == window) << describe(focused());
    EXPECT_TRUE(window->isActiveWindow());
    EXPECT_TRUE(browser->ClassLayoutScrollViewCC1->isAncestorOf(focused()) ||
                focused() == browser->ClassLayoutScrollViewCC1)
        << describe(focused());

    // 4. Tab reaches "Action" in the add-member bar; Space gives the button its action and
    // shows its code page.
    ASSERT_TRUE(pressUntil(Qt::Key_Tab, [&] {
        const auto* bar = dynamic_cast<VornAquaButton*>(focused());
        return bar && bar->Caption == "Action";
    }, 60)) << describe(focused());
    press(Qt::Key_Space);
    const ElementPtr action = childNamed(button, "pushButton1_myAction1");
    ASSERT_TRUE(action);
    // Tab goes on to the code, where the typing lands.
    ASSERT_TRUE(browser->EventMethodEditor1);
    QPlainTextEdit* codeArea = browser->EventMethodEditor1->codeTextArea();
    ASSERT_TRUE(pressUntil(Qt::Key_Tab, [&] { return focused() == codeArea; }, 30)) << describe(focused());
    QTest::keyClicks(focused(), "beep");
    settle();
    EXPECT_TRUE(codeArea->toPlainText().contains("beep")) << codeArea->toPlainText().toStdString();
    // What was typed is the action's code, not only the area's text.
    const auto codeOf = [](const ElementPtr& member) {
        const ElementPtr code = member ? member->elementByName("code") : nullptr;
        return code ? code->value()->data().toString() : std::string("(no code element)");
    };
    EXPECT_EQ(codeOf(action), codeArea->toPlainText().toStdString());
    EXPECT_NE(codeOf(action).find("beep"), std::string::npos) << codeOf(action);
    QDir().mkpath(VORN_RENDER_DIR);
    window->grab().save(QString(VORN_RENDER_DIR) + "/keyboard_action_code.png");
    EXPECT_TRUE(window->hasUnsavedChanges());

    // 5. Save and Run.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->hasUnsavedChanges());
    {
        auto saved = std::make_shared<VornDocCore::Document>();
        ASSERT_TRUE(VornDocCore::loadProject(*saved, package));
        const ElementPtr savedView = childNamed(saved->root(), "MainView");
        const ElementPtr savedAction = childNamed(childNamed(savedView, "pushButton1"), "pushButton1_myAction1");
        EXPECT_NE(codeOf(savedAction).find("beep"), std::string::npos) << codeOf(savedAction);
    }
    press(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(window->currentResultsView);
    EXPECT_EQ(window->ViewTabView1->tabs->selectedIndex(),
              window->ViewTabView1->tabContainers.indexOf(window->currentResultsView.data()));
    window->discardUnsavedChanges();
}

// Where the user acted keeps the keyboard: a click on a tab leaves it on the strip or the
// tab's page, and an object dropped from the library leaves it in the designer; neither
// hands it to a toolbar command, which Space would then press.
TEST(KeyboardPath, TheKeyboardStaysWhereTheUserActedAfterATabClickOrADrop)
{
    RealProgram program;
    VornProjectWindow* window = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(window);
    const ElementPtr root = window->mainDocument->root();
    const ElementPtr mainView = childNamed(root, "MainView");
    ASSERT_TRUE(mainView);
    window->mainDocument->invoke_selectElement(root, true, -1);
    window->mainDocument->invoke_selectElement(mainView, true, -1);
    settle();
    auto* browser = dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(vorn::Variant(mainView)));
    ASSERT_TRUE(browser);
    TabsCell* strip = window->ViewTabView1->tabs;
    ASSERT_GE(strip->tabs.size(), 3);
    auto* newFolder = qobject_cast<QToolButton*>(window->Toolbar11->widgetForAction(window->Toolbar11->newFolder));
    ASSERT_TRUE(newFolder);
    activate(window);
    for (SingleTabCell* tab : strip->tabs) {
        SCOPED_TRACE(tab->title().toStdString());
        // The keyboard is in the page in front, which the click puts away.
        View* shown = window->ViewTabView1->tabContainers.value(strip->selectedIndex());
        ASSERT_TRUE(shown);
        QWidget* inPage = shown;
        for (QWidget* child : shown->findChildren<QWidget*>())
            if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
                inPage = child;
                break;
            }
        inPage->setFocus(Qt::MouseFocusReason);
        settle();
        ASSERT_EQ(focused(), inPage) << describe(inPage);
        const SingleTabCell* other = strip->tabs.value((tab->index + 1) % strip->tabs.size());
        QTest::mouseClick(const_cast<SingleTabCell*>(other), Qt::LeftButton, {},
                          QPoint(other->width() / 3, other->height() / 2));
        settle();
        ASSERT_TRUE(focused());
        EXPECT_NE(focused(), static_cast<QWidget*>(newFolder));
        EXPECT_TRUE(focused() == strip || window->ViewTabView1->tabContainers.value(other->index)->isAncestorOf(focused()))
            << describe(focused());
    }
    // A drop from the library into MainView's designer.
    window->ViewTabView1->selectTabWithTag(vorn::Variant(mainView));
    settle();
    Library* library = Library::shared();
    ElementPtr pushButton;
    for (int row = 0; row < library->rowCount() && !pushButton; ++row)
        if (library->rowElement(row) && library->rowElement(row)->name() == "pushButton") pushButton = library->rowElement(row);
    ASSERT_TRUE(pushButton);
    vorn::appServices().setDraggedItem(pushButton);
    ASSERT_TRUE(browser->ClassLayoutScrollViewCC1->Canvas1->dropDraggedItemInView());
    settle();
    ASSERT_TRUE(childNamed(mainView, "pushButton1"));
    ASSERT_TRUE(focused());
    EXPECT_NE(focused(), static_cast<QWidget*>(newFolder));
    EXPECT_TRUE(browser->ClassLayoutScrollViewCC1->isAncestorOf(focused()) ||
                focused() == browser->ClassLayoutScrollViewCC1)
        << describe(focused());
    window->discardUnsavedChanges();
}

// Tab walks the target's settings as the page reads, top to bottom and left to right:
// Product Type, Platform, Product Name, Extension, the tab bar, then the page of the tab;
// and at 640 pixels the page scrolls only down to the field with the keyboard, never
// sideways.
TEST(KeyboardPath, TabWalksTheTargetSettingsAsTheyReadAndThePageKeepsStillSideways)
{
    RealProgram program;
    VornProjectWindow* window = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(window);
    window->resize(640, 480);
    const ElementPtr root = window->mainDocument->root();
    ElementPtr target;
    for (std::int32_t i = 0; i < root->childElementCount() && !target; ++i)
        if (vorn::equalsIgnoreCase(root->childElement(i)->type(), "target")) target = root->childElement(i);
    ASSERT_TRUE(target);
    window->mainDocument->invoke_selectElement(target, true, -1);
    settle();
    auto* form = dynamic_cast<TargetEditor*>(window->ViewTabView1->getTabWithTag(vorn::Variant(target)));
    ASSERT_TRUE(form);
    QScrollArea* page = nullptr;
    for (QWidget* up = form; up && !page; up = up->parentWidget()) page = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(page);
    activate(window);
    form->ValuePopupEditor1->PopupMenu1->setFocus(Qt::TabFocusReason);
    settle();
    const int sideways = page->horizontalScrollBar()->value();
    std::vector<QWidget*> walked = {focused()};
    for (int i = 0; i < 30 && focused() && form->isAncestorOf(focused()); ++i) {
        press(Qt::Key_Tab);
        EXPECT_EQ(page->horizontalScrollBar()->value(), sideways) << "after Tab to " << describe(focused());
        if (focused() && form->isAncestorOf(focused()) && focused() != walked.back()) walked.push_back(focused());
    }
    auto at = [&](const QWidget* widget) { return widget->mapTo(form, QPoint(0, 0)); };
    std::string order;
    for (QWidget* widget : walked) order += describe(widget) + " at " + std::to_string(at(widget).y()) + "\n";
    ASSERT_GE(walked.size(), 6u) << order << " then " << describe(focused());
    for (std::size_t i = 1; i < walked.size(); ++i) {
        const QPoint before = at(walked[i - 1]), now = at(walked[i]);
        EXPECT_TRUE(now.y() > before.y() || (now.y() == before.y() && now.x() > before.x())) << order;
    }
    const auto index = [&](const QWidget* widget) {
        return std::find(walked.begin(), walked.end(), widget) - walked.begin();
    };
    EXPECT_LT(index(form->ValueTextEditor3->findChild<QLineEdit*>()), index(form->TabPanel1->tabBar())) << order;
    EXPECT_LT(index(form->TabPanel1->tabBar()), static_cast<std::ptrdiff_t>(walked.size())) << order;
    window->grab().save(QString(VORN_RENDER_DIR) + "/keyboard_target_settings_640.png");
}

// A class page wider than a small window: Tab to a field out of sight to the right moves
// the page sideways, and Tab on to a field seen from the page's left edge brings the page
// back there, so that the member list is not left cut off beside the code.
TEST(KeyboardPath, AClassPageMovedSidewaysForAFieldComesBackForOneSeenFromItsLeftEdge)
{
    RealProgram program;
    VornProjectWindow* window = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(window);
    window->resize(640, 480);
    const ElementPtr mainView = childNamed(window->mainDocument->root(), "MainView");
    ASSERT_TRUE(mainView);
    window->mainDocument->invoke_selectElement(mainView, true, -1);
    settle();
    auto* browser = dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(vorn::Variant(mainView)));
    ASSERT_TRUE(browser);
    QScrollArea* page = nullptr;
    for (QWidget* up = browser; up && !page; up = up->parentWidget()) page = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(page);
    activate(window);
    browser->ClassLayoutScrollViewCC1->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(page->horizontalScrollBar()->value(), 0);
    const int inSight = page->viewport()->width() - 16;
    bool movedAway = false, cameBack = false;
    for (int i = 0; i < 60 && !cameBack && focused() && browser->isAncestorOf(focused()); ++i) {
        press(Qt::Key_Tab);
        if (!focused() || !browser->isAncestorOf(focused())) break;
        const int left = focused()->mapTo(browser, QPoint(0, 0)).x();
        const int sideways = page->horizontalScrollBar()->value();
        SCOPED_TRACE(describe(focused()) + " at " + std::to_string(left));
        EXPECT_GE(left, sideways);
        EXPECT_LE(left, sideways + inSight);
        if (left <= inSight) {
            EXPECT_EQ(sideways, 0);
            cameBack = movedAway;
        } else {
            movedAway = true;
        }
    }
    EXPECT_TRUE(movedAway) << "no field out of sight to the right at 640 pixels";
    EXPECT_TRUE(cameBack) << describe(focused());
}

} }  // namespace
