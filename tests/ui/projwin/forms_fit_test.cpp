// The forms shown in the project window's tabs (the project's settings and the class
// browser) at every size of the window: each control lies inside the form, and the form
// inside the area under the tabs or reachable with its scroll bars; after the window was
// made large and small again, the form takes its first layout back. Pictures of both forms
// at the smallest and the largest size are kept in the render folder.

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include "foundation/folder_item_extends.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/settings/project_editor.h"
#include "ui/settings/value_imported_frameworks.h"
#include "ui/views/view_shells.h"

namespace { namespace VORN_UNITY_ID {
using namespace projwin_test;
using vorn::Variant;

namespace {

// Where every shown control of the form lies, in the form's own coordinates; what a
// scrolling control (a list, a text area, the layout designer) holds is its own affair.
void collectPlaces(const QWidget& form, const QWidget& holder, std::vector<QRect>& places)
{
    for (const QWidget* control : holder.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isWindow() || !control->isVisibleTo(&form)) continue;
        places.push_back(QRect(control->mapTo(&form, QPoint(0, 0)), control->size()));
        if (!qobject_cast<const QAbstractScrollArea*>(control)) collectPlaces(form, *control, places);
    }
}
std::vector<QRect> controlPlaces(const QWidget& form)
{
    std::vector<QRect> places;
    collectPlaces(form, form, places);
    return places;
}

// The scroll area under the tabs that shows the form.
const QScrollArea* areaOf(const QWidget& form)
{
    const QWidget* viewport = form.parentWidget();
    return viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
}

// Whether the whole form can be seen: it lies inside the area that shows it, or a scroll
// bar of that area is shown for each side it passes.
std::string unreachablePart(const QWidget& form)
{
    const QScrollArea* area = areaOf(form);
    if (!area) return "the form has no area";
    const bool wide = area->horizontalScrollBar()->isVisibleTo(area);
    const bool tall = area->verticalScrollBar()->isVisibleTo(area);
    const QWidget* shown = area->viewport();
    if (form.width() > shown->width() && !wide) return "the form is wider than its area, with no scroll bar";
    if (form.height() > shown->height() && !tall) return "the form is taller than its area, with no scroll bar";
    for (const QRect& place : controlPlaces(form))
        if (!form.rect().contains(place))
            return "a control at " + std::to_string(place.x()) + "," + std::to_string(place.y()) + " " +
                   std::to_string(place.width()) + "x" + std::to_string(place.height()) + " lies outside the form";
    return {};
}

void keepPicture(QWidget& window, const std::string& name)
{
    fs::create_directories(VORN_RENDER_DIR);
    window.grab().save(QString::fromStdString(std::string(VORN_RENDER_DIR) + "/" + name + ".png"));
}

// A project window on a copy of the "Cocoa Application" template, shown on the screen.
VornProjectWindow* openTemplateCopy(const Scratch& scratch)
{
    EXPECT_TRUE(FolderItemExtends::CopyFileorFolderWithName(
        vorn::FileItem(fs::path(VORN_TEMPLATES_DIR) / "Cocoa Application.vornproject"), vorn::FileItem(scratch.path),
        "Forms.vornproject"));
    VornProjectWindow* window = openProjectWindow(scratch.path / "Forms.vornproject");
    if (!window) return nullptr;
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return window;
}

}  // namespace

TEST(FormsInTheProjectWindow, FitTheWindowOrScrollAtEverySizeAndTakeTheirLayoutBack)
{
    Environment env;
    Scratch scratch;
    VornProjectWindow* window = openTemplateCopy(scratch);
    ASSERT_TRUE(window);
    const ElementPtr root = window->mainDocument->root();
    const ElementPtr view = root->elementByName("MainView");
    ASSERT_TRUE(view);
    window->mainDocument->invoke_selectElement(view, true, -1);
    window->mainDocument->invoke_selectElement(root, true, -1);
    window->ViewTabView1->selectTabWithTag(Variant(root));
    auto* settings = dynamic_cast<ProjectEditor*>(window->ViewTabView1->getTabWithTag(Variant(root)));
    auto* browser = dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(Variant(view)));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(browser);
    const QSize normal = window->size();
    QCoreApplication::processEvents();
    const std::vector<QRect> settingsLayout = controlPlaces(*settings);
    QPushButton* add = settings->ValueImportedFrameworks1->BevelButton1;
    const QRect addPlace(add->mapTo(settings, QPoint(0, 0)), add->size());

    struct Size {
        const char* name;
        QSize size;
    };
    // The smallest window shows too little to look at: its picture is taken at a small
    // size a user still works in.
    for (const Size& s : {Size{"largest", QSize(2400, 1600)}, Size{"smallest", window->minimumSize()},
                          Size{"small", QSize(640, 420)}, Size{"normal", normal}}) {
        SCOPED_TRACE(s.name);
        window->resize(s.size);
        QCoreApplication::processEvents();
        for (QWidget* form : {static_cast<QWidget*>(settings), static_cast<QWidget*>(browser)}) {
            window->ViewTabView1->selectTabWithTag(Variant(form == settings ? root : view));
            QCoreApplication::processEvents();
            EXPECT_EQ(unreachablePart(*form), "") << (form == settings ? "settings" : "class browser");
            if (std::string(s.name) == "largest" || std::string(s.name) == "small")
                keepPicture(*window, std::string("forms_") + (form == settings ? "settings_" : "class_browser_") + s.name);
        }
    }
    // Back at its first size, the settings form has its first layout again.
    window->ViewTabView1->selectTabWithTag(Variant(root));
    QCoreApplication::processEvents();
    EXPECT_EQ(controlPlaces(*settings), settingsLayout);
    EXPECT_EQ(QRect(add->mapTo(settings, QPoint(0, 0)), add->size()), addPlace);
    // Maximised and shown normal again, likewise.
    window->showMaximized();
    QCoreApplication::processEvents();
    window->showNormal();
    window->resize(normal);
    QCoreApplication::processEvents();
    EXPECT_EQ(controlPlaces(*settings), settingsLayout);
    EXPECT_EQ(unreachablePart(*settings), "");
}

// In a small window the settings form is taller than its area: the mouse wheel over the
// form moves it, and Tab into a control below the edge brings that control into sight.
TEST(FormsInTheProjectWindow, TheSettingsScrollByTheWheelAndFollowTheKeyboardFocus)
{
    Environment env;
    Scratch scratch;
    VornProjectWindow* window = openTemplateCopy(scratch);
    ASSERT_TRUE(window);
    const ElementPtr root = window->mainDocument->root();
    window->mainDocument->invoke_selectElement(root, true, -1);
    window->ViewTabView1->selectTabWithTag(Variant(root));
    auto* settings = dynamic_cast<ProjectEditor*>(window->ViewTabView1->getTabWithTag(Variant(root)));
    ASSERT_TRUE(settings);
    window->resize(640, 420);
    // The area shows its bars once the event loop has run after the resize.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QScrollArea* area = areaOf(*settings);
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisibleTo(area));
    ASSERT_EQ(bar->value(), 0);

    // Two notches of the wheel over the form, which passes them on to the area showing it
    // (an event sent by a test goes straight to its receiver: here the first that takes it).
    QWidget* viewport = area->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    for (int notch = 0; notch < 2; ++notch) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_GT(bar->value(), 0);
    keepPicture(*window, "forms_settings_small_wheel");

    // From the top, Tab after Tab: each control that takes the focus in the form is in sight.
    bar->setValue(0);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // The first control of the form that takes the focus.
    QWidget* first = settings->nextInFocusChain();
    while (first != settings && (!settings->isAncestorOf(first) || !(first->focusPolicy() & Qt::TabFocus) ||
                                 !first->isVisibleTo(settings)))
        first = first->nextInFocusChain();
    ASSERT_NE(first, settings);
    first->setFocus(Qt::TabFocusReason);
    bool scrolled = false;
    for (int press = 0; press < 80; ++press) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !settings->isAncestorOf(focus)) break;
        const QRect place(focus->mapTo(area->viewport(), QPoint(0, 0)), focus->size());
        EXPECT_TRUE(area->viewport()->rect().intersects(place)) << press << " " << focus->metaObject()->className();
        if (bar->value() > 0 && !scrolled) {
            scrolled = true;
            keepPicture(*window, "forms_settings_small_tab");
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_TRUE(scrolled);
}

} }  // namespace
