// The habits of the desktop, in the real program's windows and through its own commands:
// the palettes belong to the application and come back with one command whatever became
// of them, a run of typing is one step of Undo however the keyboard makes its characters,
// Ctrl+W closes a project window as its close button does, the title marks unsaved
// changes, a second project window opens offset from the first, and a framework's class
// is shown in the inspector for reading only.

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <functional>

#include "app_fixture.h"
#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "foundation/vorn_array.h"
#include "model/element.h"
#include "real_program.h"
#include "ui/app_services.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/value_text_area_editor_two_scroll_bars.h"
#include "ui/editors/value_text_editors.h"
#include "ui/settings/project_editor.h"
#include "ui/settings/value_imported_frameworks.h"
#include "ui/views/view_shells.h"
#include "ui/windows/element_editor_list.h"
#include "ui/windows/inspector_window.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;
using VornDocCore::ElementPtr;

namespace {

std::string describe(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

// On the screen: shown and not minimised.
bool onScreen(const QWidget* window) { return window->isVisible() && !window->isMinimized(); }

// Types text as a keyboard sends it: a capital or a shifted sign comes with the Shift
// key's own press before it and its release after it.
void typeAsTheKeyboardDoes(QWidget* widget, const QString& text)
{
    static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    for (const QChar c : text) {
        const bool shift = c.isUpper() || shifted.contains(c);
        if (c == u'\r')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::keyClick(widget, c.toLatin1(), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

void pick(VornProjectWindow& window, const ElementPtr& element)
{
    window.mainDocument->invoke_selectElement(element, false, -1);
}

// The edits a test leaves are not asked about when the program closes its windows.
void discardUnsavedChanges()
{
    for (VornProjectWindow* window : vorn::appServices().projectWindows()) window->discardUnsavedChanges();
}

}  // namespace

TEST(Palettes, MinimisingAProjectWindowLeavesThemAndOneCommandBringsEitherBack)
{
    RealProgram program;
    VornProjectWindow* project = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(project);
    program.trigger("WindowLibrary");
    activate(project);
    const std::vector<std::pair<const char*, QWidget*>> palettes = {{"WindowInspector", InspectorWindow::existing()},
                                                                    {"WindowLibrary", Library::existing()}};
    for (const auto& [item, palette] : palettes) {
        ASSERT_TRUE(palette) << item;
        ASSERT_TRUE(onScreen(palette)) << item;
        // The application's, not the project window's: a window manager minimises a window
        // that is transient for another along with it.
        ASSERT_TRUE(palette->windowHandle()) << item;
        EXPECT_EQ(palette->windowHandle()->transientParent(), nullptr) << item;
    }

    program.trigger("WindowMinimize");
    EXPECT_TRUE(project->isMinimized());
    for (const auto& [item, palette] : palettes) EXPECT_TRUE(onScreen(palette)) << item;

    // The palette's command hides it whenever it is on the screen, wherever the keyboard
    // is; from any other state it brings it on the screen in front with the keyboard.
    struct State {
        const char* what;
        std::function<void(QWidget*)> put;
        bool onScreenAfter;
    };
    const State states[] = {
        {"minimised", [](QWidget* p) { p->showMinimized(); }, true},
        {"hidden", [](QWidget* p) { p->hide(); }, true},
        {"minimised, then hidden", [](QWidget* p) { p->showMinimized(); p->hide(); }, true},
        {"on the screen behind the project window", [&](QWidget* p) { p->showNormal(); activate(project); }, false},
        {"in front with the keyboard", [](QWidget* p) { activate(p); }, false},
    };
    for (const auto& [item, palette] : palettes)
        for (const State& state : states) {
            SCOPED_TRACE(std::string(item) + ", " + state.what);
            state.put(palette);
            settle();
            program.trigger(item);
            settle();
            EXPECT_EQ(onScreen(palette), state.onScreenAfter);
            EXPECT_EQ(QGuiApplication::focusWindow() == palette->windowHandle(), state.onScreenAfter);
            EXPECT_FALSE(palette->isMinimized());
        }
    // Brought back with the project window, they float over it again.
    activate(project);
    for (const auto& [item, palette] : palettes) {
        program.trigger(item);
        EXPECT_TRUE(onScreen(palette)) << item;
        EXPECT_EQ(palette->windowHandle()->transientParent(), nullptr) << item;
    }
}

TEST(Typing, ARunTypedWithShiftForItsCapitalsQuotesAndParenthesesIsOneUndoStep)
{
    RealProgram program;
    VornProjectWindow* project = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(project);
    VornDocCore::Document& doc = *project->mainDocument;
    const ElementPtr view = doc.root()->elementByName("MainView");
    ASSERT_TRUE(view);
    const ElementPtr method = view->elementByName("showGreeting");
    ASSERT_TRUE(method);
    doc.invoke_selectElement(method, true, -1);
    settle();
    EditorTextArea* area = nullptr;
    for (auto* editor : project->findChildren<ValueTextAreaEditorTwoScrollBars*>())
        if (editor->isVisible()) area = editor->TextArea1;
    ASSERT_TRUE(area);
    activate(project);
    area->setFocus();
    area->moveCursor(QTextCursor::End);
    const QString before = area->toPlainText();
    const auto steps = doc.undoStack().count();

    const QString typed = QStringLiteral("\rDim A As Integer\rA = Len(\"Hi\")");
    typeAsTheKeyboardDoes(area, typed);
    ASSERT_EQ(area->toPlainText(), before + QString(typed).replace(u'\r', u'\n'));
    EXPECT_EQ(doc.undoStack().count(), steps + 1);

    // Edit > Undo takes the whole run back, Redo puts it back whole.
    program.trigger("EditUndo");
    EXPECT_EQ(area->toPlainText(), before);
    EXPECT_EQ(doc.undoStack().count(), steps);
    program.trigger("EditRedo");
    EXPECT_EQ(area->toPlainText(), before + QString(typed).replace(u'\r', u'\n'));

    // Shift, Control or Caps Lock pressed and let go alone ends nothing; an arrow key
    // still ends the run.
    area->moveCursor(QTextCursor::End);
    typeAsTheKeyboardDoes(area, " x");
    const auto run = doc.undoStack().count();
    for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_CapsLock})
        QTest::keyClick(area, modifier);
    typeAsTheKeyboardDoes(area, "Y");
    EXPECT_EQ(doc.undoStack().count(), run);
    QTest::keyClick(area, Qt::Key_Left);
    QTest::keyClick(area, Qt::Key_Right);
    typeAsTheKeyboardDoes(area, "z");
    EXPECT_EQ(doc.undoStack().count(), run + 1);
    discardUnsavedChanges();
}

TEST(ProjectWindows, TheTitleMarksUnsavedChangesAndCtrlWClosesAsTheCloseButtonDoes)
{
    RealProgram program;
    QPointer<VornProjectWindow> window = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(window);
    const fs::path package = window->mainDocument->file;
    const ElementPtr root = window->mainDocument->root();
    auto shownTitle = [&] { return window->windowHandle()->title().toStdString(); };
    auto addClass = [&] {
        pick(*window, root);
        window->Toolbar11_Action("addClass");
        settle();
    };
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(shownTitle(), window->windowTitle().remove("[*]").toStdString());

    // An edit marks the title; Undo back to the saved project, or a save, takes the mark off.
    addClass();
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(shownTitle().rfind("Demo* (", 0), 0u) << shownTitle();
    program.trigger("EditUndo");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(shownTitle().find('*'), std::string::npos) << shownTitle();
    addClass();
    EXPECT_TRUE(window->isWindowModified());
    program.trigger("FileSave");
    EXPECT_FALSE(window->isWindowModified());
    addClass();
    ASSERT_TRUE(window->isWindowModified());

    // Ctrl+W asks about the unsaved class: Cancel keeps the window, Don't Save closes it.
    activate(window);
    program.dialogs.saveAnswers = {vorn::Dialogs::Choice::Cancel};
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(program.dialogs.saveQuestions, 1);
    program.dialogs.saveAnswers = {vorn::Dialogs::Choice::DontSave};
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(window);
    EXPECT_EQ(program.dialogs.saveQuestions, 2);
    // The package holds the class saved, not the one left unsaved.
    auto saved = std::make_shared<VornDocCore::Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*saved, package));
    EXPECT_TRUE(saved->root()->elementByName("Class1"));
    EXPECT_FALSE(saved->root()->elementByName("Class2"));

    // A window without changes closes with Ctrl+W at once.
    QPointer<VornProjectWindow> clean = program.openWithProjectPicked("Clean");
    ASSERT_TRUE(clean);
    QTest::keyClick(clean, Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(clean);
    EXPECT_EQ(program.dialogs.saveQuestions, 2);
}

// Each new project window opens one step right of and below the last, the last one's
// title bar in sight, and the cascade starts again at the top left once it would leave
// the screen.
TEST(ProjectWindows, EachNewWindowOpensAStepRightAndDownFromTheLastAndWrapsAtTheScreensEdge)
{
    RealProgram program;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<VornProjectWindow*> windows{program.open("Window0")};
    ASSERT_TRUE(windows[0]);
    int wraps = 0;
    int taken = 0;  // the step the cascade takes
    for (int i = 1; i < 40 && wraps == 0; ++i) {
        windows.push_back(program.open("Window" + std::to_string(i)));
        ASSERT_TRUE(windows.back());
        const QRect last = windows[windows.size() - 2]->frameGeometry();
        const QRect next = windows.back()->frameGeometry();
        EXPECT_TRUE(screen.contains(next)) << i;
        const QPoint step = next.topLeft() - last.topLeft();
        if (step.x() < 0) {
            // Back at the top left, where the earlier step would have left the screen.
            ++wraps;
            EXPECT_FALSE(screen.contains(QRect(last.topLeft() + QPoint(taken, taken), next.size()))) << i;
            EXPECT_LE(next.left() - screen.left(), 20) << i;
            EXPECT_LE(next.top() - screen.top(), 20) << i;
            continue;
        }
        // The step is a title bar's height at least, the same to the right as down.
        EXPECT_EQ(step.x(), step.y()) << i;
        EXPECT_GE(step.y(), windows.back()->geometry().top() - next.top()) << i;
        EXPECT_GE(step.y(), 20) << i;
        taken = step.y();
    }
    EXPECT_EQ(wraps, 1);
    QDir().mkpath(VORN_RENDER_DIR);
    windows[1]->grab().save(QString(VORN_RENDER_DIR) + "/second_project_window.png");
    discardUnsavedChanges();
}

// Cascaded project windows never run under the palettes: where a step would slide a
// window under one, the window is made narrower to end at the palette's edge (its forms
// scroll), and where that would leave it narrower than two thirds of its width the
// cascade starts again at the top left. Every window stays on the screen, each title bar
// in sight.
TEST(ProjectWindows, CascadedWindowsStopAtThePalettesEdgeAndStayOnTheScreen)
{
    RealProgram program;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Projects saved at a frame small enough for a cascade beside the inspector and the
    // library's column at the screen's right.
    auto open = [&](const std::string& name) -> VornProjectWindow* {
        const fs::path package = program.copyOfEmptyProject(name);
        auto doc = std::make_shared<VornDocCore::Document>();
        if (!VornDocCore::loadProject(*doc, package)) return nullptr;
        doc->setAttributeValue("windowFrame", vorn::Variant("0 0 300 300"));
        if (!VornDocCore::saveProject(*doc)) return nullptr;
        program.app->openDocument(package);
        settle();
        for (VornProjectWindow* window : program.app->projectWindows())
            if (window->mainDocument->file.stem() == name) return window;
        return nullptr;
    };
    std::vector<VornProjectWindow*> windows{open("Window0")};
    ASSERT_TRUE(windows[0]);
    const int width = windows[0]->frameGeometry().width();
    QWidget* inspector = InspectorWindow::existing();
    ASSERT_TRUE(inspector && inspector->isVisible());
    int narrowed = 0;
    int wraps = 0;
    for (int i = 1; i < 30 && wraps == 0; ++i) {
        SCOPED_TRACE("window " + std::to_string(i + 1));
        windows.push_back(open("Window" + std::to_string(i)));
        ASSERT_TRUE(windows.back());
        const QRect frame = windows.back()->frameGeometry();
        const QRect last = windows[windows.size() - 2]->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << describe(frame);
        EXPECT_FALSE(frame.intersects(inspector->frameGeometry()))
            << describe(frame) << " under " << describe(inspector->frameGeometry());
        EXPECT_GE(frame.width(), width * 2 / 3) << describe(frame);
        const QPoint step = frame.topLeft() - last.topLeft();
        if (step.x() < 0) {
            ++wraps;
            EXPECT_LE(frame.left() - screen.left(), 20) << describe(frame);
            EXPECT_LE(frame.top() - screen.top(), 20) << describe(frame);
            continue;
        }
        EXPECT_EQ(step.x(), step.y()) << describe(frame) << " after " << describe(last);
        EXPECT_GE(step.y(), 20);
        if (frame.width() < width) {
            // It ends where the one before it ends, at the edge of the room the palettes
            // leave (the library not shown yet keeps a column at the screen's right).
            if (narrowed++ > 0) {
                EXPECT_EQ(frame.right(), last.right()) << describe(frame);
            }
        }
    }
    EXPECT_GT(narrowed, 1);
    EXPECT_EQ(wraps, 1);
    discardUnsavedChanges();
}

// Zoomed to fill the screen, a project window keeps its settings page beside the palettes
// floating at its side: none of the page, its frameworks' Add and Remove buttons included,
// lies under them; zoomed back, the page fills the window again.
TEST(ProjectWindows, AMaximisedWindowKeepsItsSettingsBesideThePalettes)
{
    RealProgram program;
    VornProjectWindow* project = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(project);
    const ElementPtr root = project->mainDocument->root();
    project->mainDocument->invoke_selectElement(root, true, -1);
    project->ViewTabView1->selectTabWithTag(vorn::Variant(root));
    auto* settings = dynamic_cast<ProjectEditor*>(project->ViewTabView1->getTabWithTag(vorn::Variant(root)));
    ASSERT_TRUE(settings);
    program.trigger("WindowLibrary");
    activate(project);
    const std::vector<QWidget*> palettes = {InspectorWindow::existing(), Library::existing()};
    for (QWidget* palette : palettes) ASSERT_TRUE(palette && onScreen(palette));
    // The palettes stand at the screen's right edge, as on a screen too narrow for them
    // beside the window.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget* inspector = palettes[0];
    QWidget* library = palettes[1];
    inspector->move(screen.right() + 1 - inspector->frameGeometry().width(), screen.top());
    settle();
    const int below = inspector->frameGeometry().bottom() + 1;
    library->setGeometry(screen.right() + 1 - library->width(), below, library->width(), screen.bottom() + 1 - below);
    settle();

    program.trigger("WindowZoom");
    settle();
    ASSERT_TRUE(project->isMaximized());
    const QRect content(project->centralWidget()->mapToGlobal(QPoint(0, 0)), project->centralWidget()->size());
    EXPECT_GE(content.width(), project->width() / 3);
    // The screen as the user sees it: the window with the palettes over it.
    QImage shot(screen.size(), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    {
        QPainter painter(&shot);
        for (QWidget* window : std::vector<QWidget*>{project, palettes[0], palettes[1]})
            painter.drawPixmap(window->geometry().topLeft() - screen.topLeft(), window->grab());
    }
    QDir().mkpath(VORN_RENDER_DIR);
    shot.save(QString(VORN_RENDER_DIR) + "/maximised_beside_palettes.png");

    for (QWidget* palette : palettes) {
        SCOPED_TRACE(palette->windowTitle().toStdString());
        EXPECT_FALSE(content.intersects(palette->frameGeometry()))
            << describe(content) << " under " << describe(palette->frameGeometry()) << " in " << describe(project->geometry());
        // Reached as the keyboard reaches them: the page scrolls them into sight.
        for (QPushButton* button :
             {settings->ValueImportedFrameworks1->BevelButton1, settings->ValueImportedFrameworks1->BevelButton2}) {
            ASSERT_TRUE(button->isVisibleTo(project));
            QScrollArea* area = nullptr;
            for (QWidget* up = button->parentWidget(); up && !area; up = up->parentWidget())
                area = qobject_cast<QScrollArea*>(up);
            if (area) area->ensureWidgetVisible(button);
            settle();
            EXPECT_EQ(button->visibleRegion(), QRegion(button->rect())) << button->text().toStdString();
            EXPECT_FALSE(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()).intersects(palette->frameGeometry()))
                << button->text().toStdString();
        }
    }
    // Put away, the palettes give the room back.
    for (QWidget* palette : palettes) palette->hide();
    settle();
    EXPECT_EQ(project->contentsMargins(), QMargins());
    for (QWidget* palette : palettes) palette->show();
    settle();
    EXPECT_NE(project->contentsMargins(), QMargins());
    program.trigger("WindowZoom");
    settle();
    EXPECT_FALSE(project->isMaximized());
    EXPECT_EQ(project->contentsMargins(), QMargins());
    discardUnsavedChanges();
}

TEST(Inspector, AFrameworkClassIsShownForReadingAndAProjectClassForEditing)
{
    RealProgram program;
    VornProjectWindow* project = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(project);
    // A framework of the catalogue with one class.
    ASSERT_TRUE(VornDocCore::frameworks);
    auto framework = std::make_shared<VornDocCore::Document>();
    const ElementPtr frameworkRoot = framework->newElement();
    frameworkRoot->setAttributeValuePrimitive("type", vorn::Variant("project"));
    framework->addChildElementPrimitive(frameworkRoot);
    const ElementPtr widget = framework->newElement();
    widget->setAttributeValuePrimitive("type", vorn::Variant("class"));
    widget->setAttributeValuePrimitive("name", vorn::Variant("NSWidget"));
    frameworkRoot->addChildElementPrimitive(widget);
    VornDocCore::frameworks->append(vorn::Variant(std::static_pointer_cast<VornDocCore::Document>(framework)));
    InspectorWindow* inspector = InspectorWindow::existing();
    ASSERT_TRUE(inspector);

    const ElementPtr delegate = project->mainDocument->root()->elementByName("AppDelegate");
    ASSERT_TRUE(delegate);
    struct Case {
        ElementPtr element;
        std::string name;
        bool editable;
    };
    for (const Case& c : {Case{widget, "NSWidget", false}, Case{delegate, "AppDelegate", true}}) {
        SCOPED_TRACE(c.name);
        vorn::appServices().elementSelected(c.element, -1);
        settle();
        ASSERT_EQ(inspector->ElementEditorList1->lastEditedNode(), c.element);
        ValueTextEditor* name = nullptr;
        for (ValueTextEditor* field : inspector->ElementEditorList1->findChildren<ValueTextEditor*>())
            if (!name && field->TextField1->text().toStdString() == c.name) name = field;
        ASSERT_TRUE(name);
        EXPECT_EQ(name->TextField1->isEnabled(), c.editable);
        QDir().mkpath(VORN_RENDER_DIR);
        inspector->grab().save(QString(VORN_RENDER_DIR) + "/inspector_" + QString::fromStdString(c.name) + ".png");
        // Typed into as a user would: only the project's class takes the new name.
        activate(inspector);
        name->TextField1->setFocus();
        name->TextField1->selectAll();
        QTest::keyClicks(name->TextField1, "Renamed");
        QTest::keyClick(name->TextField1, Qt::Key_Return);
        settle();
        EXPECT_EQ(c.element->name(), c.editable ? "Renamed" : c.name);
    }
    VornDocCore::frameworks->removeObject(vorn::Variant(std::static_pointer_cast<VornDocCore::Document>(framework)));
    discardUnsavedChanges();
}

TEST(ProjectWindows, EveryProjectsTitleIsItsNameWhicheverStoreHoldsIt)
{
    RealProgram program;
    // Opened from a package, and made new in each of the three stores.
    VornProjectWindow* opened = program.open("Opened");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->windowTitle().toStdString(), "Opened[*]");
    struct Made {
        const char* item;
        const char* name;
    };
    for (const Made& made : {Made{"FileNew", "Plain"}, Made{"FileNewProjectSQLite", "Lite"},
                             Made{"FileNewProjectFromBridgeSupport", "Bridged"}}) {
        SCOPED_TRACE(made.item);
        program.dialogs.paths = {(program.scratch.top / (std::string(made.name) + ".vornproject")).string()};
        program.trigger(made.item);
        settle();
        VornProjectWindow* window = nullptr;
        for (VornProjectWindow* open : program.app->projectWindows())
            if (open->mainDocument->file.stem() == made.name) window = open;
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle().toStdString(), std::string(made.name) + "[*]");
        pick(*window, window->mainDocument->root());
        EXPECT_EQ(window->windowTitle().toStdString(), std::string(made.name) + "[*] (" +
                                                           window->mainDocument->root()->name() + ")");
    }
    discardUnsavedChanges();
}
} }  // namespace
