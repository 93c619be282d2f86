// The keyboard reaches every pane of the real program: Tab and Shift+Tab walk the project
// window's toolbar commands, its target popup, tree and tab strip and the page of the tab
// shown; a toolbar command acts on Space and Return; the Window menu's shortcuts bring each
// palette in front with the keyboard, and Escape or the shortcut again gives it back; the
// panes that draw themselves show when they have the keyboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <iostream>

#include "app_fixture.h"
#include "model/document.h"
#include "model/element.h"
#include "real_program.h"
#include "ui/browser/element_browser.h"
#include "ui/browser/results_view.h"
#include "ui/editors/list_box.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_tab_view.h"
#include "ui/windows/inspector_window.h"
#include "ui/windows/project_toolbar.h"

namespace { namespace VORN_UNITY_ID {

using namespace app_test;

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

std::string describe(const QWidget* widget)
{
    if (!widget) return "nothing";
    return std::string(widget->metaObject()->className()) + " \"" + widget->objectName().toStdString() + "\"";
}

// The widgets the key visits from the one with the keyboard, until it is back there.
std::vector<QWidget*> walk(Qt::Key key)
{
    std::vector<QWidget*> visited;
    QWidget* start = focused();
    for (int i = 0; i < 200 && focused(); ++i) {
        QTest::keyClick(focused(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        if (focused() == start) break;
        visited.push_back(focused());
    }
    return visited;
}

QToolButton* button(VornProjectWindow& window, QAction* item)
{
    return qobject_cast<QToolButton*>(window.Toolbar11->widgetForAction(item));
}

// A project window with its project picked, a tab opened on the project and an error
// posted in the results, the tree having the keyboard.
struct KeyboardProgram {
    RealProgram program;
    VornProjectWindow* window = nullptr;
    ResultsView* results = nullptr;

    KeyboardProgram()
    {
        window = program.openWithProjectPicked("Demo");
        if (!window) return;
        auto& doc = *window->mainDocument;
        doc.invoke_selectElement(doc.root(), true, -1);
        doc.postError("Compiler", "Error", 3, "expected ';'", doc.root());
        settle();
        results = window->currentResultsView;
        activate(window);
        window->ElementBrowser1->Listbox1->setFocus(Qt::MouseFocusReason);
    }
    ~KeyboardProgram()
    {
        for (VornProjectWindow* open : program.app->projectWindows()) open->discardUnsavedChanges();
    }
};

void savePicture(const QImage& image, const char* name)
{
    QDir().mkpath(VORN_RENDER_DIR);
    // Three times as large, so that a frame two pixels wide can be seen.
    image.scaled(image.size() * 3).save(QString(VORN_RENDER_DIR) + "/" + name + ".png");
}

}  // namespace

TEST(Keyboard, TabAndShiftTabWalkEveryPaneOfTheProjectWindow)
{
    KeyboardProgram k;
    ASSERT_TRUE(k.window && k.results);
    VornProjectWindow& window = *k.window;
    ASSERT_EQ(focused(), window.ElementBrowser1->Listbox1);

    const std::vector<QWidget*> forward = walk(Qt::Key_Tab);
    std::string seen;
    for (QWidget* widget : forward) seen += describe(widget) + "\n";
    auto place = [&](const QWidget* widget) {
        const auto at = std::find(forward.begin(), forward.end(), widget);
        return at == forward.end() ? -1 : int(at - forward.begin());
    };
    // Every enabled command of the toolbar, from left to right, then the popup, the tree
    // (where the walk started: the last one) and the tab strip; the table of the results
    // shown in the front tab is on the way.
    std::vector<QWidget*> commands;
    for (QAction* item : window.Toolbar11->actions())
        if (item->isEnabled() && !item->isSeparator() && button(window, item)) commands.push_back(button(window, item));
    ASSERT_GE(commands.size(), 3u);
    int last = -1;
    for (QWidget* command : commands) {
        EXPECT_GT(place(command), last) << describe(command) << "\n" << seen;
        last = std::max(last, place(command));
    }
    EXPECT_GT(place(window.targetPopupMenu), last) << seen;
    EXPECT_GE(place(window.ViewTabView1->tabs), 0) << seen;
    EXPECT_LT(place(window.ViewTabView1->tabs), place(commands.front())) << seen;
    EXPECT_GE(place(k.results->Listbox1), 0) << seen;
    EXPECT_EQ(forward.back(), static_cast<QWidget*>(window.targetPopupMenu)) << seen;

    // Shift+Tab walks the same round backwards.
    const std::vector<QWidget*> backward = walk(Qt::Key_Backtab);
    EXPECT_EQ(std::vector<QWidget*>(backward.rbegin(), backward.rend()), forward);
}

TEST(Keyboard, AToolbarCommandWithTheKeyboardActsOnSpaceAndOnReturn)
{
    KeyboardProgram k;
    ASSERT_TRUE(k.window);
    VornProjectWindow& window = *k.window;
    const VornDocCore::ElementPtr root = window.mainDocument->root();
    QToolButton* addClass = button(window, window.Toolbar11->addClass);
    ASSERT_TRUE(addClass);
    int n = 0;
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        ++n;
        window.mainDocument->invoke_selectElement(root, false, -1);
        window.ElementBrowser1->Listbox1->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < 50 && focused() && focused() != addClass; ++i) QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), static_cast<QWidget*>(addClass)) << describe(focused());
        QTest::keyClick(addClass, key);
        settle();
        EXPECT_TRUE(root->elementByName("Class" + std::to_string(n))) << "after key " << key;
    }
}

TEST(Keyboard, EachPalettesShortcutBringsItWithTheKeyboardAndEscapeOrTheShortcutGivesItBack)
{
    KeyboardProgram k;
    ASSERT_TRUE(k.window);
    VornProjectWindow& window = *k.window;
    struct Palette {
        const char* name;
        Qt::Key key;
        std::function<QWidget*()> existing;
        // How the keyboard leaves the palette: Escape leaves it shown, the shortcut hides it.
        bool byEscape;
    };
    const Palette palettes[] = {
        {"inspector", Qt::Key_I, [] { return static_cast<QWidget*>(InspectorWindow::existing()); }, true},
        {"library", Qt::Key_L, [] { return static_cast<QWidget*>(Library::existing()); }, true},
        {"inspector", Qt::Key_I, [] { return static_cast<QWidget*>(InspectorWindow::existing()); }, false},
        {"library", Qt::Key_L, [] { return static_cast<QWidget*>(Library::existing()); }, false},
    };
    for (const Palette& p : palettes) {
        SCOPED_TRACE(std::string(p.name) + (p.byEscape ? ", Escape" : ", the shortcut"));
        activate(&window);
        ASSERT_EQ(focused()->window(), &window);
        // A palette left on the screen (Escape leaves it there) is put away by its shortcut
        // pressed in the project window, which keeps the keyboard.
        if (QWidget* shown = p.existing(); shown && shown->isVisible()) {
            QTest::keyClick(focused(), p.key, Qt::ControlModifier | Qt::ShiftModifier);
            settle();
            EXPECT_FALSE(shown->isVisible());
            ASSERT_TRUE(focused());
            EXPECT_EQ(focused()->window(), &window) << describe(focused());
        }
        QTest::keyClick(focused(), p.key, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
        QWidget* palette = p.existing();
        ASSERT_TRUE(palette);
        EXPECT_TRUE(palette->isVisible());
        EXPECT_TRUE(palette->isActiveWindow());
        ASSERT_TRUE(focused());
        ASSERT_EQ(focused()->window(), palette) << describe(focused());
        if (p.byEscape) palette->grab().save(QString(VORN_RENDER_DIR) + "/keyboard_" + p.name + ".png");
        // Tab walks the palette's own fields.
        const std::vector<QWidget*> round = walk(Qt::Key_Tab);
        for (QWidget* field : round) EXPECT_EQ(field->window(), palette) << describe(field);
        if (p.byEscape) {
            QTest::keyClick(focused(), Qt::Key_Escape);
            settle();
            EXPECT_TRUE(palette->isVisible());
        } else {
            QTest::keyClick(focused(), p.key, Qt::ControlModifier | Qt::ShiftModifier);
            settle();
            EXPECT_FALSE(palette->isVisible());
        }
        EXPECT_TRUE(window.isActiveWindow());
        ASSERT_TRUE(focused());
        EXPECT_EQ(focused()->window(), &window) << describe(focused());
    }
    // The inspector's fields are many: Tab goes from one to the next.
    QTest::keyClick(focused(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_GE(walk(Qt::Key_Tab).size(), 3u);
}

TEST(Keyboard, TheToolbarsCommandTheTabStripAndTheResultsTableShowTheKeyboard)
{
    KeyboardProgram k;
    ASSERT_TRUE(k.window);
    VornProjectWindow& window = *k.window;
    struct Pane {
        const char* picture;
        QWidget* widget;
    };
    const Pane panes[] = {
        {"keyboard_toolbar_command", button(window, window.Toolbar11->runProject)},
        {"keyboard_tab_strip", window.ViewTabView1->tabs},
        {"keyboard_results_table", k.results->Listbox1},
    };
    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.picture);
        ASSERT_TRUE(pane.widget);
        window.ElementBrowser1->Listbox1->setFocus(Qt::MouseFocusReason);
        settle();
        const QImage without = pane.widget->grab().toImage();
        for (int i = 0; i < 50 && focused() != pane.widget; ++i) QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), pane.widget) << describe(focused());
        settle();
        const QImage with = pane.widget->grab().toImage();
        savePicture(with, pane.picture);
        EXPECT_NE(with, without);
    }
    window.grab().save(QString(VORN_RENDER_DIR) + "/keyboard_project_window.png");
}
} }  // namespace
