// What a newcomer meets first in the real program, by keyboard and by mouse: every menu
// opens with Alt and its letter and its items act on Return; Return in the template list
// creates the picked template; the Edit menu names an addition as a sentence; the about
// box, the inspector with nothing picked and the class page say what they show; a path
// that is not there is named as missing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <set>
#include <QStyle>
#include <QStyleOptionFrame>

#include "model/document.h"
#include "model/element.h"
#include "real_program.h"
#include "ui/browser/element_browser.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_text_editors.h"
#include "ui/views/small_toolbar.h"
#include "ui/views/view_collapsable_list.h"
#include "ui/views/view_forum_row.h"
#include "ui/views/view_shells.h"
#include "ui/views/view_tab_view.h"
#include "ui/views/vorn_aqua_button.h"
#include "ui/windows/about_box.h"
#include "ui/windows/element_editor_list.h"
#include "ui/windows/help_window.h"
#include "ui/windows/inspector_window.h"
#include "ui/windows/project_toolbar.h"
#include "model/undo_redo.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/windows/library_palette.h"
#include "ui/designer/class_layout_scroll_view.h"
#include "ui/windows/template_browser.h"

namespace { namespace VORN_UNITY_ID {

using namespace app_test;
using VornDocCore::ElementPtr;

namespace {

// A program with one project window in front, its project picked and its tree expanded.
struct Newcomer {
    // As a member it outlives the destructor's body, so the windows it lists can still be reached
    // there.
    RealProgram program;
    // Null when the project did not open. A constructor cannot hold an ASSERT, so the tests assert
    // this themselves before they call the helpers below, which use it unchecked.
    VornProjectWindow* window = nullptr;

    Newcomer()
    {
        window = program.openWithProjectPicked("Demo");
        settle();
    }
    // A failed ASSERT returns from the test early, so the cleaning up sits here, where it runs on
    // that path too: a popup still open is closed, and the windows drop the changes made to their
    // projects.
    ~Newcomer()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        for (VornProjectWindow* open : program.app->projectWindows()) open->discardUnsavedChanges();
    }
    // Asks the project's root by name; the callers assert the result before they use it.
    ElementPtr named(const char* name) const { return window->mainDocument->root()->elementByName(name); }
    // A window class made with the toolbar. The test has no SDK: a class of the project
    // stands in for the framework's window class.
    ElementPtr addWindowClass() const
    {
        const ElementPtr root = window->mainDocument->root();
        if (!root->elementByName("NSWindow")) {
            const ElementPtr standIn = window->mainDocument->newElement();
            standIn->setAttributeValuePrimitive("type", vorn::Variant("class"));
            standIn->setAttributeValuePrimitive("name", vorn::Variant("NSWindow"));
            root->addChildElement(standIn, false);
        }
        // The children are remembered by identity. After a second call two classes can have names
        // that begin alike, and only the set tells the new one from the one made before.
        std::set<ElementPtr> before;
        for (std::int32_t i = 0; i < root->childElementCount(); ++i) before.insert(root->childElement(i));
        // With the project itself picked, the toolbar adds the class directly under the root,
        // which is where the loop below looks for it.
        window->mainDocument->invoke_selectElement(root, false, -1);
        settle();
        window->Toolbar11->addNSWindow->trigger();
        settle();
        // The new child must be absent from the set and have a name that starts with MyNSWindow;
        // rfind with position 0 tests just the start, so whatever follows the prefix does not
        // matter. Null means the toolbar added no such class.
        for (std::int32_t i = 0; i < root->childElementCount(); ++i)
            if (const ElementPtr child = root->childElement(i);
                child && !before.count(child) && child->name().rfind("MyNSWindow", 0) == 0)
                return child;
        return nullptr;
    }
    // The library's row of the given name dragged onto the class page's design at p (in
    // the designed view) and dropped there; the object it added, or nullptr.
    ElementPtr dropFromLibrary(ClassBrowser& page, const char* name, QPoint p) const
    {
        Library* library = Library::shared();
        ClassLayoutEditor* top = page.ClassLayoutScrollViewCC1->theClassLayout.data();
        QWidget* canvas = page.ClassLayoutScrollViewCC1->Canvas1;
        const ElementPtr cls = page.representedElement();
        // Stays -1 when the library has no row of that name. The loop runs to the end, so with two
        // rows of one name the later one is taken.
        int row = -1;
        for (int i = 0; i < library->rowCount(); ++i)
            if (library->rowElement(i)->name() == name) row = i;
        // Without a row, a design on the page or a class behind it there is nothing to drop or
        // nowhere to drop it.
        if (row < 0 || !top || !cls) return nullptr;
        const std::int32_t before = cls->childElementCount();
        // The events below carry a bare pointer to this data and do not own it, so it has to live
        // until the last of them has been handled.
        std::unique_ptr<QMimeData> data(library->Listbox1_DragRow(row, QPoint(4, 4)));
        // The caller's point is in the designed view, while the events go to the canvas around it
        // and need canvas coordinates.
        const QPoint c = top->mapTo(canvas, p);
        // A drag reaches a widget as enter, move and drop, in this order. They are sent straight
        // to the canvas, so Qt's own drag loop, which would block the test, never starts.
        QDragEnterEvent enter(c, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        QDragMoveEvent move(c, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QDropEvent dropped(QPointF(c), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &dropped);
        settle();
        // Exactly one child more is accepted. With 2 children before, the count must now be 3 and
        // the new object is the child at index 2, as it is added at the end.
        if (cls->childElementCount() != before + 1) return nullptr;
        return cls->childElement(before);
    }
    // Opens the element's class tab with a double click on its row of the element tree.
    ClassBrowser* openClass(const ElementPtr& element) const
    {
        // Revealed before its row is asked for: Qt gives an empty rectangle for an item under a
        // collapsed parent, and the clicks below would then miss it.
        window->ElementBrowser1->revealElement(element);
        ListBox& list = *window->ElementBrowser1->Listbox1;
        const int row = window->ElementBrowser1->rowOf(element);
        // ASSERT works only in functions that return void, so the failure is noted here and the
        // null returned next stops the caller at its own ASSERT.
        EXPECT_GE(row, 0) << element->name() << " has no row in the element tree";
        if (row < 0) return nullptr;
        // visualItemRect answers in coordinates of the viewport, which is why the clicks go to the
        // viewport and not to the list.
        const QPoint at = list.visualItemRect(list.itemAt(row)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        settle();
        // The tab is found by the element it was opened for. A tab that is not a class page gives
        // null through the cast, and the callers assert on that.
        return dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(vorn::Variant(element)));
    }
};

// Looks by object name, not by the caption the user reads, through every menu bar in the window
// and at any depth below it, submenus included. Null when no bar has such a menu.
QMenu* menuOf(QWidget& window, const char* name)
{
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        if (QMenu* menu = bar->findChild<QMenu*>(name)) return menu;
    return nullptr;
}

// The name comes without its extension. An earlier picture of the same name is overwritten, and no
// test here compares the pictures, so a change in looks alone fails nothing through them.
void savePicture(QWidget& widget, const char* name)
{
    QDir().mkpath(VORN_RENDER_DIR);
    widget.grab().save(QString(VORN_RENDER_DIR) + "/" + name + ".png");
}

}  // namespace

TEST(Keyboard, AltAndItsLetterOpensEveryMenuOfTheProjectWindow)
{
    Newcomer n;
    ASSERT_TRUE(n.window);
    // The object names do not follow the letters: Alt+W leads to UntitledMenu2, and Alt+H to
    // WindowMenu, the one that holds the developer reference.
    const std::pair<Qt::Key, const char*> menus[] = {
        {Qt::Key_F, "FileMenu"},    {Qt::Key_E, "EditMenu"},      {Qt::Key_P, "ProjectMenu"},
        {Qt::Key_V, "ViewMenu"},    {Qt::Key_W, "UntitledMenu2"}, {Qt::Key_H, "WindowMenu"},
    };
    for (const auto& [key, name] : menus) {
        QMenu* menu = menuOf(*n.window, name);
        ASSERT_TRUE(menu) << name;
        activate(n.window);
        QTest::keyClick(n.window, key, Qt::AltModifier);
        settle();
        EXPECT_EQ(QApplication::activePopupWidget(), menu) << name;
        // Closes whichever popup came up, even a wrong one. Left open, it would take the keyboard
        // and the next letter would fail as well.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        settle();
    }
}

TEST(Keyboard, EveryTabStopOfTheClassPageShowsThatItHasTheKeyboard)
{
    Newcomer n;
    ASSERT_TRUE(n.window);
    const ElementPtr windowClass = n.addWindowClass();
    ASSERT_TRUE(windowClass);
    ClassBrowser* browser = n.openClass(windowClass);
    ASSERT_TRUE(browser);
    activate(n.window);
    browser->ClassListBox->setFocus(Qt::TabFocusReason);
    settle();
    // The walk starts at the member list and collects the widgets Tab reaches from there, in
    // order.
    std::vector<QWidget*> stops{browser->ClassListBox};
    // The bound ends the walk even if Tab circles among widgets without coming back to the member
    // list.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // The round is over when the focus is gone, leaves the page or is back at the start. A
        // null focus has to end it here, as the next Tab would have no widget to go to.
        if (!now || !browser->isAncestorOf(now) || now == browser->ClassListBox) break;
        stops.push_back(now);
    }
    ASSERT_GE(stops.size(), 2u);
    for (QWidget* stop : stops) {
        SCOPED_TRACE(std::string(stop->metaObject()->className()) + " \"" + stop->objectName().toStdString() + "\"");
        // The focus goes to the element tree, outside the page, before each stop, so the first
        // picture shows the page with no focus in it. It is taken anew each time because an
        // earlier stop may have changed the page.
        n.window->ElementBrowser1->Listbox1->setFocus(Qt::TabFocusReason);
        settle();
        const QImage without = browser->grab().toImage();
        stop->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), stop);
        // The whole page is compared, not just the widget, so a mark drawn around the stop by its
        // parent counts too.
        EXPECT_NE(browser->grab().toImage(), without);
    }
    savePicture(*browser, "newcomer_class_page_focus");
}

TEST(Keyboard, ReturnOnTheHighlightedHelpItemOpensTheDeveloperReference)
{
    Newcomer n;
    ASSERT_TRUE(n.window);
    // With an earlier window gone, the one found at the end must have been opened by Return.
    // Deleting null does nothing, so it need not have been there.
    delete HelpWindow::existing();
    settle();
    QMenu* help = menuOf(*n.window, "WindowMenu");
    ASSERT_TRUE(help);
    activate(n.window);
    QTest::keyClick(n.window, Qt::Key_H, Qt::AltModifier);
    settle();
    ASSERT_EQ(QApplication::activePopupWidget(), help);
    QTest::keyClick(help, Qt::Key_Down);
    ASSERT_TRUE(help->activeAction());
    EXPECT_EQ(help->activeAction()->objectName(), "HelpDeveloperReference");
    QTest::keyClick(help, Qt::Key_Return);
    settle();
    ASSERT_TRUE(HelpWindow::existing());
    EXPECT_TRUE(HelpWindow::existing()->isVisible());
    EXPECT_FALSE(help->isVisible());
}

TEST(DeveloperReference, EveryArticleFitsThePageAtTheWindowsSize)
{
    RealProgram program;
    // The articles are in place before the reference window is made, and a window left from
    // earlier is deleted next, so the one opened below is built with them.
    fs::copy(bundleContents / "VornHelpFiles", program.scratch.contents / "VornHelpFiles", fs::copy_options::recursive);
    delete HelpWindow::existing();
    settle();
    program.trigger("HelpDeveloperReference");
    settle();
    HelpWindow* reference = HelpWindow::existing();
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->windowTitle(), "Developer References");
    int articles = 0;
    for (int row = 0; row < reference->ArticlesBox->rowCount(); ++row) {
        const vorn::Variant tag = reference->ArticlesBox->rowTag(row);
        // Rows whose tag is no text, or a text that does not end in .html, are passed over as not
        // being articles.
        if (!tag.isText() || !QString::fromUtf8(tag.text().data(), qsizetype(tag.text().size())).endsWith(".html")) continue;
        ++articles;
        reference->ArticlesBox->setListIndex(row);
        settle();
        const QString name = reference->ArticlesBox->cell(row, 0);
        // A maximum of 0 means the page has nowhere to scroll sideways, so nothing in it is wider
        // than the view.
        EXPECT_EQ(reference->HTMLViewer1->horizontalScrollBar()->maximum(), 0) << name.toStdString();
        // No line of text reaches the page's margin on the right.
        const QTextDocument& page = *reference->HTMLViewer1->document();
        // The right edge the text must respect. With a text width of 600 and a margin of 8 it is
        // 592, and the check below lets a line end at 593 at most, one unit over for rounding.
        const qreal right = page.textWidth() - page.documentMargin();
        EXPECT_GE(page.documentMargin(), 8);
        // A paragraph is one block with as many lines as its wrapping made, so each laid out line
        // is measured on its own.
        for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
            for (int i = 0; block.layout() && i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                const qreal left = page.documentLayout()->blockBoundingRect(block).left();
                // naturalTextWidth is the width the text really takes, not the width the line was
                // given. The block's left edge is added because a line's x counts from its block,
                // which may be indented.
                EXPECT_LE(left + line.x() + line.naturalTextWidth(), right + 1)
                    << name.toStdString() << ": " << block.text().toStdString();
            }
        savePicture(*reference, ("newcomer_reference_" + QString::number(articles)).toUtf8().constData());
    }
    // Keeps the test from passing when the list has no articles and the loop looked at nothing.
    EXPECT_GE(articles, 4);
    reference->close();
}

TEST(Keyboard, ReturnInTheTemplateListCreatesThePickedTemplate)
{
    RealProgram program;
    // Nothing in this test opens the template browser: it is expected to be there once the program
    // has started.
    TemplateBrowser* browser = TemplateBrowser::existing();
    ASSERT_TRUE(browser);
    activate(browser);
    browser->Listbox1->setFocus(Qt::TabFocusReason);
    // Return acts on the picked row, so one has to be picked without the user's help.
    ASSERT_GE(browser->Listbox1->listIndex(), 0);
    const fs::path made = program.scratch.top / "Made.vornproject";
    // The answer is queued before the key press, because the dialog that asks where to put the
    // project takes it while Return is being handled.
    program.dialogs.paths.push_back(made.string());
    QTest::keyClick(browser->Listbox1, Qt::Key_Return);
    settle();
    EXPECT_TRUE(fs::is_directory(made));
    ASSERT_EQ(program.app->projectWindows().size(), 1u);
    // Only the last part of the path is compared, so another spelling of the scratch folder makes
    // no difference.
    EXPECT_EQ(program.app->projectWindows()[0]->mainDocument->file.filename(), "Made.vornproject");
    program.app->projectWindows()[0]->discardUnsavedChanges();
}

TEST(EditMenu, AMemberAddedByTheBarIsNamedInTheUndoItemAsASentence)
{
    Newcomer n;
    ASSERT_TRUE(n.window);
    const ElementPtr delegate = n.named("AppDelegate");
    ASSERT_TRUE(delegate);
    ClassBrowser* browser = n.openClass(delegate);
    ASSERT_TRUE(browser);
    VornAquaButton* method = browser->SmallToolbar1->buttonByCaption("Method");
    ASSERT_TRUE(method && method->isVisible());
    QTest::mouseClick(method, Qt::LeftButton);
    settle();
    const ElementPtr made = delegate->elementByName("method1");
    ASSERT_TRUE(made);
    // Qt keeps the mark of the access key in an item's text, so it is taken out before comparing.
    // text() returns a copy and the item itself stays as it is.
    EXPECT_EQ(n.program.app->menuItem("EditUndo")->text().remove(QChar('&')), "Undo Add method1 to AppDelegate");
    n.program.trigger("EditUndo");
    settle();
    // The same sentence moves to Redo, which shows that both items name the one step.
    EXPECT_EQ(n.program.app->menuItem("EditRedo")->text().remove(QChar('&')), "Redo Add method1 to AppDelegate");
}

TEST(ClassPage, ABarWithNothingToAddForThePickedMemberSaysWhy)
{
    Newcomer n;
    ASSERT_TRUE(n.window);
    const ElementPtr delegate = n.named("AppDelegate");
    ASSERT_TRUE(delegate);
    ClassBrowser* browser = n.openClass(delegate);
    ASSERT_TRUE(browser);
    EXPECT_FALSE(browser->SmallToolbarNote->isVisible());
    QTest::mouseClick(browser->SmallToolbar1->buttonByCaption("Method"), Qt::LeftButton);
    settle();
    const ElementPtr made = delegate->elementByName("method1");
    ASSERT_TRUE(made);
    // Brings the new method's row into the member list, so that the loop below can find it and the
    // click can hit it.
    ASSERT_TRUE(browser->revealMember(made));
    HierarchicalListBox& members = *browser->ClassListBox;
    int row = -1;
    // The row is matched by the element in its tag, not by its caption, and the search stops at
    // the first match.
    for (int r = 0; r < members.rowCount() && row < 0; ++r)
        if (members.rowTag(r).as<VornDocCore::Element>() == made) row = r;
    ASSERT_GE(row, 0);
    // A real click is used, as the bar's note has to follow a pick made by the user.
    QTest::mouseClick(members.viewport(), Qt::LeftButton, {}, members.visualItemRect(members.itemAt(row)).center());
    settle();
    ASSERT_TRUE(browser->SmallToolbarNote->isVisible());
    EXPECT_EQ(browser->SmallToolbarNote->text(),
              "A method \"method1\" holds no members: pick a class, an object or a property to add members to it.");
    savePicture(*browser, "newcomer_bar_of_a_method");
}

TEST(ClassPage, AClassThatBuildsNoViewSaysSoWhereAWindowClassShowsItsDesign)
{
    Newcomer n;
    ASSERT_TRUE(n.window);
    const ElementPtr delegate = n.named("AppDelegate");
    ASSERT_TRUE(delegate);
    ClassBrowser* browser = n.openClass(delegate);
    ASSERT_TRUE(browser);
    auto* note = browser->findChild<QLabel*>("LayoutNote");
    ASSERT_TRUE(note);
    // The note and the designer take turns: here the note shows and the designer is hidden, and
    // for the window class below it is the other way round.
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(browser->ClassLayoutScrollViewCC1->isVisible());
    EXPECT_TRUE(note->text().startsWith("\"AppDelegate\" is neither a view nor a window"));
    savePicture(*browser, "newcomer_class_page_of_a_delegate");

    // A window class made with the toolbar is laid out in the designer.
    const ElementPtr windowClass = n.addWindowClass();
    ASSERT_TRUE(windowClass);
    ClassBrowser* design = n.openClass(windowClass);
    ASSERT_TRUE(design);
    EXPECT_FALSE(design->findChild<QLabel*>("LayoutNote")->isVisible());
    EXPECT_TRUE(design->ClassLayoutScrollViewCC1->isVisible());
}

// Objects dragged from the library into a window class made with the toolbar, each picked
// with a click in the designer and one of them dragged, then taken out with the toolbar's
// Remove: nothing of them stays drawn, a click where they stood picks the window and a
// drag there moves nothing. Undo, Redo, a rename and a change of how an object is
// attached show what the class holds each time, with one view for each object it shows.
TEST(Designer, ObjectsRemovedWithTheToolbarLeaveTheDesignAndEveryChangeShowsWhatTheClassHolds)
{
    Newcomer n;
    ASSERT_TRUE(n.window);
    const ElementPtr windowClass = n.addWindowClass();
    ASSERT_TRUE(windowClass);
    ClassBrowser* page = n.openClass(windowClass);
    ASSERT_TRUE(page);
    ClassLayoutScrollViewCC* scroll = page->ClassLayoutScrollViewCC1;
    QWidget* canvas = scroll->Canvas1;
    // A function and not a pointer, because the page is closed and opened again further down. It
    // reads scroll at each call and so gives the design on the page of that moment.
    auto top = [&] { return scroll->theClassLayout.data(); };
    ASSERT_TRUE(top());
    auto& doc = *n.window->mainDocument;
    Library* library = Library::shared();
    settle();

    // Every view of the design standing for the element, shown or not, closed or not.
    auto viewsOf = [&](const ElementPtr& e) {
        int count = 0;
        // What counts is a view that is open and visible, at any depth below the top view; closed
        // or hidden ones are left out, as is the top view itself.
        for (ClassLayoutEditor* v : top()->findChildren<ClassLayoutEditor*>())
            if (v->representedElement() == e && !v->isClosed() && v->isVisible()) ++count;
        return count;
    };
    auto centreOf = [&](const ElementPtr& e) -> QPoint {
        // Looks only at the direct children of the design. An element without a view gives the
        // point 0, 0, so this is meant for elements known to have one.
        for (ClassLayoutEditor* v : top()->childEditors())
            if (v->representedElement() == e) return v->mapTo(canvas, v->rect().center());
        return {};
    };
    auto moveTo = [&](QPoint p) {
        // In a move no button changes, hence NoButton, while the left one is reported as held;
        // without that the canvas would see a plain move and no drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(canvas->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    };
    auto dragBy = [&](QPoint from, QPoint by) {
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        // Multiplying before dividing makes the last step land exactly on the target. A drag by
        // (30, 10) passes (10, 3) and (20, 7), rounded, and ends at (30, 10).
        for (int i = 1; i <= 3; ++i) moveTo(from + by * i / 3);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + by);
        settle();
    };
    // The newest step of the undo stack. Comparing it before and after an action tells whether the
    // action recorded anything.
    auto lastStep = [&] { return doc.undoStack().lastItem(); };

    // The two drop points are 80 apart in height, so that each object can be clicked by itself.
    const ElementPtr button = n.dropFromLibrary(*page, "pushButton", QPoint(40, 60));
    const ElementPtr label = n.dropFromLibrary(*page, "label", QPoint(40, 140));
    ASSERT_TRUE(button && label) << library->rowCount() << " library rows";
    ASSERT_EQ(button->name(), "pushButton1");
    ASSERT_EQ(label->name(), "label1");
    ASSERT_EQ(viewsOf(button), 1);
    ASSERT_EQ(viewsOf(label), 1);
    // Each picked with a click, the button then dragged aside.
    for (const ElementPtr& o : {label, button}) {
        // The button comes second, so it is the one picked when the drag below begins.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centreOf(o));
        settle();
        ASSERT_EQ(n.window->selectedElement, o) << o->name();
    }
    dragBy(centreOf(button), QPoint(30, 10));
    ASSERT_EQ(n.window->selectedElement, button);
    // Saved, and the class's tab closed and opened again.
    n.program.trigger("FileSave");
    settle();
    // Closes the tab whose tag is this class; other tabs stay.
    n.window->ViewTabView1->closeTabsWhere([&](const vorn::Variant& tag) { return tag == vorn::Variant(windowClass); });
    settle();
    // page, scroll and canvas belonged to the closed tab, so all three are taken again before any
    // use. The lambdas hold these variables by reference and follow along.
    page = n.openClass(windowClass);
    ASSERT_TRUE(page);
    scroll = page->ClassLayoutScrollViewCC1;
    canvas = scroll->Canvas1;
    ASSERT_EQ(viewsOf(button), 1);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centreOf(button));
    settle();
    ASSERT_EQ(n.window->selectedElement, button);
    // Both places are noted while the views still exist, since centreOf has nothing to find once
    // the objects are removed.
    const QPoint buttonAt = centreOf(button);
    const QPoint labelAt = centreOf(label);

    // The pick of the designer is what the toolbar's Remove takes out.
    n.program.dialogs.answers = {0, 0};
    // Each removal asks first, and takes one of the two answers queued above.
    n.window->Toolbar11->Remove->trigger();
    settle();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, labelAt);
    settle();
    ASSERT_EQ(n.window->selectedElement, label);
    n.window->Toolbar11->Remove->trigger();
    settle();
    ASSERT_EQ(windowClass->elementByName("pushButton1"), nullptr);
    ASSERT_EQ(windowClass->elementByName("label1"), nullptr);
    // The test's own pointers keep the removed elements alive, so they can still be compared with
    // what the design shows, and Undo is expected to bring back these same elements.
    EXPECT_EQ(viewsOf(button), 0);
    EXPECT_EQ(viewsOf(label), 0);
    EXPECT_EQ(top()->childEditors().size(), 0);
    savePicture(*n.window, "designer_objects_removed");
    // Where they stood a click picks the window and a drag moves nothing.
    const auto removal = lastStep();
    // The last step recorded is the label's removal. A drag that moved something would put a new
    // step on top of it.
    for (const QPoint at : {buttonAt, labelAt}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        settle();
        EXPECT_EQ(n.window->selectedElement, windowClass);
        dragBy(at, QPoint(20, 20));
        EXPECT_EQ(lastStep(), removal);
    }

    // Undo brings back each in turn, Redo takes the button out again.
    n.program.trigger("EditUndo");
    settle();
    // Undo goes backwards: the label was removed last and returns first, while the button is still
    // out.
    EXPECT_EQ(viewsOf(label), 1);
    EXPECT_EQ(viewsOf(button), 0);
    n.program.trigger("EditUndo");
    settle();
    EXPECT_EQ(viewsOf(label), 1);
    EXPECT_EQ(viewsOf(button), 1);
    n.program.trigger("EditRedo");
    settle();
    EXPECT_EQ(viewsOf(label), 1);
    EXPECT_EQ(viewsOf(button), 0);
    n.program.trigger("EditUndo");
    settle();
    EXPECT_EQ(viewsOf(button), 1);

    // A rename keeps one view; attached otherwise the button leaves the design, and Undo
    // of that brings it back.
    button->setAttributeValue("name", vorn::Variant(std::string("okButton")));
    settle();
    EXPECT_EQ(viewsOf(button), 1);
    button->setAttributeValue("assignment", vorn::Variant(std::string("setTitleView")));
    settle();
    EXPECT_EQ(viewsOf(button), 0);
    // Takes back the change of assignment alone; the button is still called okButton at this
    // point.
    n.program.trigger("EditUndo");
    settle();
    EXPECT_EQ(viewsOf(button), 1);
    // The second Undo reaches the rename, so each of the two changes above has to be a step of its
    // own.
    n.program.trigger("EditUndo");
    settle();
    EXPECT_EQ(button->name(), "pushButton1");
    EXPECT_EQ(viewsOf(button), 1);
    EXPECT_EQ(viewsOf(label), 1);
    // Counts the views without asking whose they are, so a doubled or leftover one would show
    // here.
    EXPECT_EQ(top()->childEditors().size(), 2);
    savePicture(*n.window, "designer_objects_back");
}

// An object of a window class dragged out of the class's member list onto another window
// class in the element tree leaves the first class's design and list and shows in the
// other's; Undo puts it back in both, Redo moves it again.
TEST(Designer, AnObjectDraggedOntoAnotherClassInTheTreeLeavesTheDesignAndListItCameFrom)
{
    Newcomer n;
    ASSERT_TRUE(n.window);
    const ElementPtr from = n.addWindowClass();
    const ElementPtr to = n.addWindowClass();
    ASSERT_TRUE(from && to && from != to);
    ClassBrowser* toPage = n.openClass(to);
    // Opened last, so the page the button is dropped on is the tab in front.
    ClassBrowser* fromPage = n.openClass(from);
    ASSERT_TRUE(toPage && fromPage);
    const ElementPtr button = n.dropFromLibrary(*fromPage, "pushButton", QPoint(40, 60));
    ASSERT_TRUE(button);
    // The views of the page's design standing for the object, and the rows of its member list.
    auto viewsOn = [&](ClassBrowser* page, const ElementPtr& e) {
        // Visibility is not asked here, unlike in the test above: one of the two pages is in a tab
        // behind the other, where even a view that belongs there is not visible.
        int count = 0;
        if (ClassLayoutEditor* top = page->ClassLayoutScrollViewCC1->theClassLayout.data())
            for (ClassLayoutEditor* v : top->childEditors())
                if (v->representedElement() == e && !v->isClosed()) ++count;
        return count;
    };
    auto rowsOn = [&](ClassBrowser* page, const ElementPtr& e) {
        // The Objects group is opened first so that its rows are listed and can be counted. This
        // leaves it open, which the search for the button's row below relies on.
        HierarchicalListBox& list = *page->ClassListBox;
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.cell(r, 0).trimmed() == "Objects") list.setExpanded(r, true);
        int count = 0;
        // A match adds 1 and anything else 0, so a row listed twice gives 2 and fails the check.
        for (int r = 0; r < list.rowCount(); ++r) count += list.rowTag(r).as<VornDocCore::Element>() == e;
        return count;
    };
    // The object must be on one page exactly once, in design and list alike, and on the other not
    // at all. The trace names the stage in a failure, as the same four checks run at each.
    auto expectShownOn = [&](ClassBrowser* shown, ClassBrowser* other, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(viewsOn(shown, button), 1);
        EXPECT_EQ(rowsOn(shown, button), 1);
        EXPECT_EQ(viewsOn(other, button), 0);
        EXPECT_EQ(rowsOn(other, button), 0);
    };
    expectShownOn(fromPage, toPage, "dropped from the library");

    // The button's row of the member list dragged onto the other class's row of the tree.
    HierarchicalListBox& list = *fromPage->ClassListBox;
    int buttonRow = -1;
    for (int r = 0; r < list.rowCount(); ++r)
        if (list.rowTag(r).as<VornDocCore::Element>() == button) buttonRow = r;
    ASSERT_GE(buttonRow, 0);
    // Stands for the start of the drag: the list hands over the data for the row, and it is kept
    // here until the tree has taken the drop.
    std::unique_ptr<QMimeData> drag(list.handlers.dragOut(buttonRow));
    ASSERT_TRUE(drag);
    ElementBrowser& tree = *n.window->ElementBrowser1;
    // The tree's drop handler is called directly with the row of the receiving class, and true
    // means that it took the object.
    ASSERT_TRUE(tree.Listbox1_DropObject(drag.get(), tree.rowOf(to)));
    settle();
    ASSERT_EQ(button->parentElement(), to);
    expectShownOn(toPage, fromPage, "moved");
    savePicture(*n.window, "designer_object_moved_to_another_class");

    n.program.trigger("EditUndo");
    settle();
    ASSERT_EQ(button->parentElement(), from);
    expectShownOn(fromPage, toPage, "undone");
    n.window->mainDocument->invoke_selectElement(from, true, -1);
    settle();
    savePicture(*n.window, "designer_object_moved_back");
    n.program.trigger("EditRedo");
    settle();
    ASSERT_EQ(button->parentElement(), to);
    expectShownOn(toPage, fromPage, "redone");
}

TEST(AboutBox, ShowsNoMenuBarAndKeepsItsSize)
{
    RealProgram program;
    program.trigger("AboutVornProject");
    settle();
    AboutWindow* about = AboutWindow::existing();
    ASSERT_TRUE(about);
    // findChildren looks at every depth, so a menu bar inside a nested widget would be found too.
    EXPECT_TRUE(about->findChildren<QMenuBar*>().isEmpty());
    EXPECT_EQ(about->size(), QSize(350, 400));
    savePicture(*about, "newcomer_about_box");
    about->close();
}

TEST(Inspector, WithNothingPickedSaysSoAndItsIdFieldShowsTheWholeId)
{
    RealProgram program;
    delete InspectorWindow::existing();
    settle();
    // This item puts a visible inspector away. With the old one deleted it can only bring up a new
    // one, which has had nothing picked yet.
    program.trigger("WindowInspector");
    settle();
    InspectorWindow* inspector = InspectorWindow::existing();
    ASSERT_TRUE(inspector);
    auto* note = inspector->ElementEditorList1->findChild<QLabel*>("EmptyNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_NE(note->text().indexOf("Nothing is picked"), -1);
    savePicture(*inspector, "newcomer_inspector_empty");

    // The project is opened only now, after the empty state was checked. The same inspector has to
    // follow the pick made in it.
    VornProjectWindow* window = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(window);
    const ElementPtr delegate = window->mainDocument->root()->elementByName("AppDelegate");
    ASSERT_TRUE(delegate);
    window->mainDocument->invoke_selectElement(delegate, false, -1);
    settle();
    ASSERT_EQ(inspector->ElementEditorList1->lastEditedNode(), delegate);
    EXPECT_FALSE(note->isVisible());
    ValueTextEditor* id = nullptr;
    // The row is known by its window title, which holds its caption; the editor inside it is the
    // one that shows the id.
    for (auto* row : inspector->findChildren<ViewForumRow*>())
        if (row->windowTitle() == "ID:") id = row->findChild<ValueTextEditor*>();
    ASSERT_TRUE(id);
    QLineEdit& field = *id->TextField1;
    EXPECT_EQ(field.text().toStdString(), delegate->id());
    QStyleOptionFrame option;
    // The style is asked for the room it leaves to the text inside the frame, which is less than
    // the width of the field.
    option.initFrom(&field);
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    // The id, measured in the field's own font, must leave 4 pixels free: in a room of 200 it may
    // be 196 wide at most.
    EXPECT_LE(field.fontMetrics().horizontalAdvance(field.text()), contents.width() - 4) << "the ID field cuts its id";
    savePicture(*inspector, "newcomer_inspector_class");
    window->discardUnsavedChanges();
}

TEST(Opening, APathThatIsNotThereIsSaidNotToExist)
{
    RealProgram program;
    const fs::path file = program.scratch.top / "file.vornproject";
    // A plain file with the ending of a project package: it exists, so it has to get the other
    // message than the missing path does.
    Scratch::write(file, "text");
    struct Case {
        fs::path path;
        const char* told;
    };
    const Case cases[] = {
        {program.scratch.top / "Nowhere.vornproject", "does not exist"},
        {file, "is not a project package folder"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count of 1 below stands for this path alone.
        program.dialogs.details.clear();
        program.app->openDocument(c.path);
        settle();
        ASSERT_EQ(program.dialogs.details.size(), 1u) << c.path;
        // The whole sentence is compared, with the full path in quotes, so the user can see which
        // path was meant.
        EXPECT_EQ(program.dialogs.details[0], "\"" + c.path.string() + "\" " + c.told + ".");
    }
    // Neither failed opening may leave a project window behind.
    EXPECT_TRUE(program.app->projectWindows().empty());
}

} }  // namespace
