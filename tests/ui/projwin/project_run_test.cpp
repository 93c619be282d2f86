// Run from the project window with the real tools: the "Cocoa Application" template made
// by the build is generated, compiled with GNUstep through the Developer folder's compiler
// driver and launched on a virtual display, where its window appears. A broken method
// stops the build after generation with its error row and nothing is launched.

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/data_holder.h"
#include "model/super_class_association.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"
#include <QTreeWidget>
#include <QLabel>
#include "platform/developer_root.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "tests/ui/virtual_display.h"
#include "ui/browser/results_view.h"
#include "ui/platform/qt_process_runner.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_shells.h"
#include "ui/windows/project_toolbar.h"

namespace { namespace VORN_UNITY_ID {
using namespace projwin_test;
using generation_test::onPath;
using vorn::Variant;

namespace {

using vorn_test::waitUntil;

// The build folder holds the test programs in tests/ui; what the build makes lies beside.
const fs::path buildFolder = fs::path(VORN_RENDER_DIR).parent_path().parent_path().parent_path();
const fs::path developerFolder = buildFolder / "app" / "Developer";
const fs::path templatesFolder = buildFolder / "generated" / "Templates";
const fs::path primitivePackage = fs::path(VORN_SOURCE_DIR) / "resources/frameworks/Vorn Primitive Framework.vornproject";


// The window titles on the virtual display.
std::string windowTree()
{
    QProcess info;
    info.start("xwininfo", {"-root", "-tree"});
    info.waitForFinished(10000);
    return info.readAllStandardOutput().toStdString();
}

struct ProjectRun : ::testing::Test {
    static inline std::unique_ptr<vorn_test::VirtualDisplay> display;
    std::unique_ptr<Environment> env;
    std::unique_ptr<Scratch> scratch;

    static void SetUpTestSuite()
    {
        // The launched products find the display through DISPLAY.
        display = std::make_unique<vorn_test::VirtualDisplay>();
        if (display->name().isEmpty()) display.reset();
        else qputenv("DISPLAY", display->name().toLatin1());
    }
    static void TearDownTestSuite() { display.reset(); }

    void SetUp() override
    {
        if (onPath("gcc").empty() || onPath("gnustep-config").empty() || onPath("xwininfo").empty() ||
            onPath("xdotool").empty() || onPath("xprop").empty() || !display)
            GTEST_SKIP() << "gcc, GNUstep, Xvfb, xwininfo, xprop or xdotool is missing";
        if (!fs::exists(developerFolder / "SDKs") || !fs::exists(templatesFolder / "Cocoa Application.vornproject"))
            GTEST_SKIP() << "build the Developer folder and the project templates first";
        env = std::make_unique<Environment>();
        scratch = std::make_unique<Scratch>();
        vorn::setDeveloperRoot(developerFolder);
        VornDocCore::installFrameworkCatalogue();
        VornDocCore::loadAFrameworkOrSDK(vorn::FileItem(primitivePackage), nullptr);
        VornDocCore::loadSDKInformation(vorn::FileItem(developerFolder / "SDKs"));
        VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources/templates");
        VornCodeCore::setDesktopFolder(scratch->path / "Desktop");
    }
    void TearDown() override
    {
        if (!env) return;
        env.reset();
        VornCodeCore::setDesktopFolder({});
        VornCodeCore::setSourceTemplateFolder({});
        VornDocCore::resetFrameworkCatalogue();
        VornDocCore::resetSDKCatalogue();
        vorn::setDeveloperRoot({});
    }

    VornProjectWindow* openTemplateCopy(const std::string& shipped = "Cocoa Application")
    {
        EXPECT_TRUE(FolderItemExtends::CopyFileorFolderWithName(
            vorn::FileItem(templatesFolder / (shipped + ".vornproject")), vorn::FileItem(scratch->path),
            "Greeter.vornproject"));
        return openProjectWindow(scratch->path / "Greeter.vornproject");
    }
};

std::string render(QWidget& window, const std::string& name)
{
    fs::create_directories(VORN_RENDER_DIR);
    const std::string path = std::string(VORN_RENDER_DIR) + "/" + name + ".png";
    window.grab().save(QString::fromStdString(path));
    return path;
}

}  // namespace

TEST_F(ProjectRun, ABrokenMethodStopsTheBuildAndAFixedOneRunsTheProduct)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    ASSERT_TRUE(env->notifier.messages.empty()) << env->notifier.messages.front();
    ASSERT_EQ(window->targetPopupMenu->currentText(), "Application");
    ElementPtr view = window->mainDocument->root()->elementByName("MainView");
    ASSERT_TRUE(view);
    ElementPtr code = view->elementByName("showGreeting")->elementByName("code");
    ASSERT_TRUE(code);
    const Variant good = code->value()->data();
    code->value()->changeValueTo(Variant("label.setStringValue(\"unfinished\""));

    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    ResultsView* first = window->currentResultsView;
    ASSERT_TRUE(first);
    int errorRow = -1;
    for (int row = 0; row < first->Listbox1->topLevelItemCount() && errorRow < 0; ++row)
        if (first->Listbox1->topLevelItem(row)->text(1).toLower() == "error") errorRow = row;
    ASSERT_GE(errorRow, 0);
    ASSERT_TRUE(first->rowElement(errorRow));
    EXPECT_EQ(first->rowElement(errorRow)->name(), "showGreeting");
    EXPECT_EQ(env->dialogs.informed, std::vector<std::string>{"Error building | "});
    EXPECT_EQ(env->dialogs.errors, std::vector<std::string>{"Error building | "});  // with the error icon
    EXPECT_FALSE(first->Shell1->commandHistory);  // no compiler was started
    EXPECT_FALSE(first->launchCommand());
    render(*window, "project_window_build_error");

    // The method mended, the next build is not held back by the earlier error.
    code->value()->changeValueTo(good);
    window->Toolbar11_Action("runProject");
    // The one results tab shows this build, without the earlier error.
    ResultsView* second = window->currentResultsView;
    ASSERT_EQ(second, first);
    EXPECT_EQ(window->ViewTabView1->tabs->tabs.size(), 1);
    EXPECT_EQ(window->ViewTabView1->tabs->selectedIndex(), 0);
    EXPECT_EQ(window->ViewTabView1->tabs->tabs.front()->title(), "Results (Errors and Warnings)");
    const std::shared_ptr<ResultsViewShell> secondBuild = second->Shell1;
    // A Run while the compiler works starts no second compiler: this build launches
    // nothing, and once it has ended the project is built and run again.
    window->Toolbar11_Action("runProject");
    EXPECT_EQ(window->currentResultsView, second);

    ASSERT_TRUE(waitUntil([&] { return second->Shell1 != secondBuild; }, 180000)) << second->text();
    EXPECT_FALSE(secondBuild->launchWhenFinished);
    ResultsView* third = window->currentResultsView;
    ASSERT_EQ(third, second);
    ASSERT_TRUE(waitUntil([&] { return third->launchCommand().has_value(); }, 180000)) << third->text();
    // Warnings alone do not hold back the launch.
    for (int row = 0; row < third->Listbox1->topLevelItemCount(); ++row)
        EXPECT_NE(third->Listbox1->topLevelItem(row)->text(1).toLower(), "error") << third->text();
    EXPECT_FALSE(
        vorn_test::launchedProductWindow("^My Application$", QProcessEnvironment::systemEnvironment(), 120000).id.isEmpty())
        << third->text() << windowTree();
    EXPECT_TRUE(fs::exists(window->mainDocument->file / "sourcefiles" / "classes.m"));
    render(*window, "project_window_after_run");
    // Closing the results tab ends the product.
    window->ViewTabView1->tabs->cellTabClosed(window->ViewTabView1->tabs->tabs.back());
    Environment::flushDeletes();
    EXPECT_TRUE(waitUntil([] { return windowTree().find("\"My Application\"") == std::string::npos; }, 10000));
}

TEST_F(ProjectRun, ATargetMadeWithTheToolbarRunsAtOnce)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The project's row is picked with a click, and Target adds a target to it.
    ListBox& tree = *window->ElementBrowser1->Listbox1;
    const ElementPtr root = window->mainDocument->root();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.itemAt(window->ElementBrowser1->rowOf(root))).center());
    ASSERT_EQ(window->selectedElement, root);
    window->Toolbar11->addTarget->trigger();
    const ElementPtr target = root->elementByName("Target1");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->attributeValue("productName").toString(), "Greeter");
    ASSERT_EQ(target->platformsForEditing()->count(), 1);
    EXPECT_EQ(target->platformsForEditing()->item(0).toString(), "Mac OS X");
    // One step of Undo takes the whole target back.
    window->mainDocument->invoke_Undo();
    EXPECT_FALSE(root->elementByName("Target1"));
    window->mainDocument->invoke_Redo();
    ASSERT_EQ(root->elementByName("Target1"), target);

    const int row = window->targetPopupMenu->findText("Target1");
    ASSERT_GE(row, 0);
    window->targetPopupMenu->setCurrentIndex(row);
    window->Toolbar11->runProject->trigger();
    ResultsView* results = window->currentResultsView;
    ASSERT_TRUE(results);
    ASSERT_TRUE(waitUntil([&] { return results->launchCommand().has_value(); }, 180000)) << results->text();
    for (int r = 0; r < results->Listbox1->topLevelItemCount(); ++r)
        EXPECT_NE(results->Listbox1->topLevelItem(r)->text(1).toLower(), "error")
            << results->Listbox1->topLevelItem(r)->text(3).toStdString();
    EXPECT_TRUE(fs::is_regular_file(scratch->path / "Desktop" / "Greeter.app" / "Greeter"));
    render(*window, "project_window_new_target_run");
    // Closing the results tab ends the product.
    window->ViewTabView1->tabs->cellTabClosed(window->ViewTabView1->tabs->tabs.back());
    Environment::flushDeletes();
}

// A window class made with the toolbar's "Add NSWindow", made and shown by the product's
// code, opens at the size its recipe gives it, on the screen.
TEST_F(ProjectRun, AWindowClassMadeWithTheToolbarShowsAtItsSizeOnTheScreen)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    const ElementPtr root = window->mainDocument->root();
    window->mainDocument->invoke_selectElement(root, false, -1);
    window->Toolbar11->addNSWindow->trigger();
    ASSERT_TRUE(root->elementByName("MyNSWindow1"));
    // The code that runs at launch makes one and shows it.
    ElementPtr code = root->elementByName("setDelegate")->elementByName("code");
    ASSERT_TRUE(code);
    code->value()->changeValueTo(Variant(code->value()->data().toString() +
                                         "\rDim w As MyNSWindow1\rw = new MyNSWindow1\rw.setTitle(\"Second\")\r"
                                         "w.makeKeyAndOrderFront(nil)"));
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    ResultsView* results = window->currentResultsView;
    ASSERT_TRUE(results);
    ASSERT_TRUE(waitUntil([&] { return results->launchCommand().has_value(); }, 180000)) << results->text();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const vorn_test::ShownWindow second =
        vorn_test::launchedProductWindow("^Second$", environment, 120000, "^My Application$");
    ASSERT_FALSE(second.id.isEmpty()) << results->text() << windowTree();
    EXPECT_EQ(second.frame.size(), QSize(600, 600)) << windowTree();
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(second.frame)) << windowTree();
    QProcessEnvironment onDisplay = environment;  // the picture is taken of the display itself
    onDisplay.insert("QT_QPA_PLATFORM", "xcb");
    vorn_test::saveDisplayPicture(onDisplay,
                                  (display->pictureFolder(VORN_RENDER_DIR) / "toolbar_window_class_shown.png").string(),
                                  "VirtualDisplay.SavesAPictureWhenAskedTo");
    window->ViewTabView1->tabs->cellTabClosed(window->ViewTabView1->tabs->tabs.back());
    Environment::flushDeletes();
}

// ---- a button in a window class, shown by the product

// A button as the library's row makes it, added to a window class made with the
// toolbar: the product shows the window with the button in its content view.
TEST_F(ProjectRun, AButtonInAWindowClassIsShownInThatWindowsContentView)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    const ElementPtr root = window->mainDocument->root();
    window->mainDocument->invoke_selectElement(root, false, -1);
    window->Toolbar11->addNSWindow->trigger();
    const ElementPtr cls = root->elementByName("MyNSWindow1");
    ASSERT_TRUE(cls);
    const ElementPtr button = window->mainDocument->newElement();
    button->setName("pushButton1");
    button->setType("object");
    button->setAttributeValue("instance", Variant(true));
    button->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant("NSButton"), "weak")),
                          false);
    button->setAttributeValue("setterScheme", Variant("Setter Method"));
    button->setAttributeValue("assignment", Variant("addSubview"));
    ClassBrowser::addViewSetter(button, "setFrame", "NSMakeRect(20, 20, 120, 32)");
    cls->addChildElement(button, true);
    // The code that runs at launch makes the window, names it by what its content view
    // holds and shows it.
    ElementPtr code = root->elementByName("setDelegate")->elementByName("code");
    ASSERT_TRUE(code);
    code->value()->changeValueTo(Variant(code->value()->data().toString() +
                                         "\rDim w As MyNSWindow1\rw = new MyNSWindow1\rw.setTitle(\"No button\")\r"
                                         "If w.contentView.subviews.count = 1 Then\rw.setTitle(\"One button\")\rEnd If\r"
                                         "w.makeKeyAndOrderFront(nil)"));
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    ResultsView* results = window->currentResultsView;
    ASSERT_TRUE(results);
    ASSERT_TRUE(waitUntil([&] { return results->launchCommand().has_value(); }, 180000)) << results->text();
    const vorn_test::ShownWindow shown = vorn_test::launchedProductWindow(
        "^One button$", QProcessEnvironment::systemEnvironment(), 120000, "^My Application$");
    EXPECT_FALSE(shown.id.isEmpty()) << results->text() << windowTree();
    for (int r = 0; r < results->Listbox1->topLevelItemCount(); ++r)
        EXPECT_NE(results->Listbox1->topLevelItem(r)->text(1).toLower(), "error")
            << results->Listbox1->topLevelItem(r)->text(3).toStdString();
    window->ViewTabView1->tabs->cellTabClosed(window->ViewTabView1->tabs->tabs.back());
    Environment::flushDeletes();
}

// ---- commands whose class the project cannot reach

// A project that imports no AppKit offers no window class: the toolbar item is disabled
// and says what to import; a project that imports it offers one.
TEST_F(ProjectRun, AddNSWindowIsOfferedOnlyWhereTheProjectImportsItsFramework)
{
    struct Case {
        const char* shipped;
        bool offered;
    };
    for (const Case c : {Case{"Bundle", false}, Case{"Cocoa Application", true}}) {
        SCOPED_TRACE(c.shipped);
        VornProjectWindow* window = openTemplateCopy(c.shipped);
        ASSERT_TRUE(window);
        const ElementPtr root = window->mainDocument->root();
        window->mainDocument->invoke_selectElement(root, false, -1);
        QAction* add = window->Toolbar11->addNSWindow;
        EXPECT_EQ(add->isEnabled(), c.offered);
        EXPECT_EQ(add->toolTip().contains("import AppKit"), !c.offered) << add->toolTip().toStdString();
        // The command itself refuses where the button is disabled.
        const std::int32_t before = root->childElementCount();
        window->Toolbar11_Action("addNSWindow");
        EXPECT_EQ(root->childElementCount(), before + (c.offered ? 1 : 0));
        window->discardUnsavedChanges();
        window->close();
        Environment::flushDeletes();
        fs::remove_all(scratch->path / "Greeter.vornproject");
    }
}

// ---- deleting a class still in use

// The question before a class goes names what uses it: the object of it in another
// class, a subclass, a property typed with it and code naming it.
TEST_F(ProjectRun, DeletingAClassInUseNamesWhatUsesItInTheQuestion)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    const ElementPtr root = window->mainDocument->root();
    const ElementPtr view = root->elementByName("MainView");
    ASSERT_TRUE(view);
    const ElementPtr sub = window->mainDocument->newElement();
    sub->setName("WideView");
    sub->setType("class");
    sub->addSuperClass(Variant(view), true);
    root->addChildElement(sub, true);
    ElementPtr code = root->elementByName("setDelegate")->elementByName("code");
    ASSERT_TRUE(code);
    code->value()->changeValueTo(Variant(code->value()->data().toString() + "\rDim v As MainView"));

    env->dialogs.questions.clear();
    env->dialogs.answer = 1;  // Cancel
    window->mainDocument->invoke_selectElement(view, false, -1);
    window->Toolbar11_Action("Remove");
    ASSERT_EQ(env->dialogs.questions.size(), 1u);
    const auto& question = env->dialogs.questions[0];
    EXPECT_NE(question.message.find("'MainView' is used elsewhere"), std::string::npos) << question.message;
    for (const char* user : {"the object 'mainView' in 'MainWindow'", "the subclass 'WideView'", "the code of"})
        EXPECT_NE(question.detail.find(user), std::string::npos) << user << "\n" << question.detail;
    EXPECT_EQ(root->elementByName("MainView"), view);

    // A class nothing uses gets the usual question.
    env->dialogs.questions.clear();
    window->mainDocument->invoke_selectElement(sub, false, -1);
    window->Toolbar11_Action("Remove");
    ASSERT_EQ(env->dialogs.questions.size(), 1u);
    EXPECT_EQ(env->dialogs.questions[0].message, "Are you sure you want to delete the Element 'WideView'?");
}

// ---- removed objects leave the designer

// Objects taken out of a window class with the toolbar's Remove leave its design; Undo
// brings them back and Redo takes them out again.
TEST_F(ProjectRun, ObjectsRemovedFromAWindowClassLeaveItsDesign)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    auto& doc = *window->mainDocument;
    const ElementPtr root = doc.root();
    doc.invoke_selectElement(root, false, -1);
    window->Toolbar11->addNSWindow->trigger();
    const ElementPtr cls = root->elementByName("MyNSWindow1");
    ASSERT_TRUE(cls);
    doc.invoke_selectElement(cls, true, -1);
    auto* page = dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(Variant(cls)));
    ASSERT_TRUE(page);
    ClassLayoutEditor* design = page->ClassLayoutScrollViewCC1->theClassLayout;
    ASSERT_TRUE(design);
    // Each dropped as the library's rows are: a copy of a palette's object, picked.
    auto palette = std::make_shared<VornDocCore::Document>();
    std::vector<ElementPtr> objects;
    int y = 60;
    for (const char* name : {"pushButton", "label"}) {
        const ElementPtr row = palette->newElement();
        row->setName(name);
        row->setType("object");
        row->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant("NSButton"), "weak")),
                           false);
        row->setAttributeValue("setterScheme", Variant("Setter Method"));
        row->setAttributeValue("assignment", Variant("addSubview"));
        ClassBrowser::addViewSetter(row, "setFrame", "NSMakeRect(0, 0, 120, 32)");
        env->app.setDraggedItem(row);
        design->Event_DropObject(QRect(20, y, 120, 32));
        y += 60;
        ASSERT_EQ(cls->childElementCount(), std::int32_t(objects.size()) + 2);
        objects.push_back(cls->childElement(cls->childElementCount() - 1));
    }
    env->app.setDraggedItem(nullptr);
    ASSERT_EQ(objects[0]->name(), "pushButton1");
    auto shown = [&](const ElementPtr& o) {
        View* v = design->subViewWithTag(Variant(o));
        return v && !v->isClosed() && v->isVisible();
    };
    for (const ElementPtr& o : objects) ASSERT_TRUE(shown(o)) << o->name();

    env->dialogs.answer = 0;  // Delete
    for (const ElementPtr& o : objects) {
        doc.invoke_selectElement(o, false, -1);
        window->Toolbar11_Action("Remove");
    }
    for (const ElementPtr& o : objects) EXPECT_FALSE(shown(o)) << o->name();
    // Nothing of them is left to pick or drag: the undo step is still the removal.
    EXPECT_EQ(design->childEditors().size(), 0) << "editors left in the design";
    render(*window, "window_class_objects_removed");
    doc.invoke_Undo();
    EXPECT_FALSE(shown(objects[0]));
    EXPECT_TRUE(shown(objects[1]));
    doc.invoke_Redo();
    for (const ElementPtr& o : objects) EXPECT_FALSE(shown(o)) << o->name();
    window->discardUnsavedChanges();
    window->close();
    Environment::flushDeletes();
}

// ---- a product that ends on an exception nothing catches

// The product's own words about the exception reach the results as an error row, and
// the status line says the product ended so.
TEST_F(ProjectRun, AProductThatEndsOnAnUncaughtExceptionIsListedWithTheExceptionsText)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    const ElementPtr root = window->mainDocument->root();
    ElementPtr code = root->elementByName("setDelegate")->elementByName("code");
    ASSERT_TRUE(code);
    code->value()->changeValueTo(Variant(code->value()->data().toString() +
                                         "\rDim a As NSArray = NSArray.array\ra.objectAtIndex(3)"));
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    ResultsView* results = window->currentResultsView;
    ASSERT_TRUE(results);
    ASSERT_TRUE(waitUntil([&] { return results->launchCommand().has_value(); }, 180000)) << results->text();
    auto row = [&]() -> QTreeWidgetItem* {
        for (int r = 0; r < results->Listbox1->topLevelItemCount(); ++r)
            if (results->Listbox1->topLevelItem(r)->text(0) == "Run") return results->Listbox1->topLevelItem(r);
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return row() != nullptr; }, 120000)) << results->text() << windowTree();
    EXPECT_EQ(row()->text(1), "error");
    const std::string message = row()->text(3).toStdString();
    EXPECT_NE(message.find("ended on an uncaught exception"), std::string::npos) << message;
    EXPECT_NE(message.find("NSRangeException"), std::string::npos) << message;
    EXPECT_NE(window->StatusText->text().indexOf("uncaught exception"), -1) << window->StatusText->text().toStdString();
    EXPECT_FALSE(results->LaunchShell->isRunning());
    window->ViewTabView1->tabs->cellTabClosed(window->ViewTabView1->tabs->tabs.back());
    Environment::flushDeletes();
}

// The product windows now on the display: those that take input (a launching product's
// short-lived measuring windows and its icon do not).
int productWindows()
{
    int shown = 0;
    for (const vorn_test::ShownWindow& window :
         vorn_test::windowsTitled("^My Application$", QProcessEnvironment::systemEnvironment()))
        if (window.takesInput) ++shown;
    return shown;
}

TEST_F(ProjectRun, ASecondRunEndsTheProductTheFirstLaunched)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    ResultsView* first = window->currentResultsView;
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitUntil([&] { return first->launchCommand().has_value(); }, 180000)) << first->text();
    ASSERT_FALSE(
        vorn_test::launchedProductWindow("^My Application$", QProcessEnvironment::systemEnvironment(), 120000).id.isEmpty())
        << first->text() << windowTree();
    ASSERT_TRUE(first->LaunchShell->isRunning());
    QPointer<vorn::QtProcessRunner> firstLaunch = first->LaunchShell;

    // The second Run ends the first product before its build starts; the results tab,
    // showing the new build, says first why the product ended.
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    ResultsView* second = window->currentResultsView;
    ASSERT_EQ(second, first);
    EXPECT_TRUE(waitUntil([&] { return !firstLaunch || !firstLaunch->isRunning(); }, 10000));
    EXPECT_EQ(second->text().find("Ended"), 0u) << second->text();
    ASSERT_TRUE(waitUntil([&] { return second->launchCommand().has_value(); }, 180000)) << second->text();
    ASSERT_FALSE(
        vorn_test::launchedProductWindow("^My Application$", QProcessEnvironment::systemEnvironment(), 120000).id.isEmpty())
        << second->text() << windowTree();
    EXPECT_EQ(productWindows(), 1) << windowTree();
    window->close();
    Environment::flushDeletes();
    EXPECT_TRUE(waitUntil([] { return productWindows() == 0; }, 10000)) << windowTree();
}

// Runs pressed one after another while the last one still settles are none of them lost.
// One pressed while a build runs runs the project anew once that build has ended (that
// build's own product is never launched: it would be ended at once); one pressed while the
// product starts ends it and builds again. At the end one product runs: the last Run's.
TEST_F(ProjectRun, EachRunPressedWhileTheLastOneStillSettlesRunsTheProjectAnew)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    QPointer<ResultsView> results = window->currentResultsView;
    ASSERT_TRUE(results);
    ASSERT_TRUE(results->Shell1->runner().isRunning()) << results->text();
    const std::shared_ptr<ResultsViewShell> firstBuild = results->Shell1;
    // Two more while the first builds.
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    EXPECT_TRUE(window->StatusText->text().contains("again")) << window->StatusText->text().toStdString();
    // One more build, shown in the same tab, launches.
    ASSERT_TRUE(waitUntil([&] { return results && results->Shell1 != firstBuild && results->launchCommand().has_value(); },
                          360000))
        << results->text() << "\nstatus: " << window->StatusText->text().toStdString();
    EXPECT_EQ(window->currentResultsView, results);
    EXPECT_FALSE(firstBuild->launchWhenFinished);
    QPointer<vorn::QtProcessRunner> secondLaunch = results->LaunchShell;

    // Once more while that product starts.
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    EXPECT_EQ(window->currentResultsView, results);
    EXPECT_TRUE(waitUntil([&] { return !secondLaunch || !secondLaunch->isRunning(); }, 10000)) << results->text();
    ASSERT_TRUE(waitUntil([&] { return results->launchCommand().has_value(); }, 180000)) << results->text();
    ASSERT_FALSE(
        vorn_test::launchedProductWindow("^My Application$", QProcessEnvironment::systemEnvironment(), 120000).id.isEmpty())
        << results->text() << windowTree();
    EXPECT_TRUE(vorn_test::holdsOnceSettled([] { return productWindows() == 1; })) << windowTree();
    EXPECT_TRUE(results->LaunchShell->isRunning()) << results->text();
    EXPECT_NE(results->LaunchShell, secondLaunch.data());
    window->close();
    Environment::flushDeletes();
    EXPECT_TRUE(waitUntil([] { return productWindows() == 0; }, 10000)) << windowTree();
}

// A project that imports no framework (made before new projects imported Foundation and
// AppKit, or with them removed) is given a target: Run stops before generating anything
// with one error row against the target naming what to import, and no compiler starts.
TEST_F(ProjectRun, ATargetThatLinksNoFrameworkStopsTheBuildWithOneErrorOnTheTarget)
{
    const fs::path package = scratch->path / "Bare.vornproject";
    {
        auto bare = std::make_shared<Document>();
        ASSERT_TRUE(VornDocCore::createNewDocumentAt(*bare, package));
    }
    VornProjectWindow* window = openProjectWindow(package);
    ASSERT_TRUE(window);
    const ElementPtr root = window->mainDocument->root();
    window->mainDocument_elementSelected(root, false, -1);
    window->Toolbar11->addClass->trigger();
    window->mainDocument_elementSelected(root, false, -1);
    window->Toolbar11->addTarget->trigger();
    const ElementPtr target = root->elementByName("Target1");
    ASSERT_TRUE(target);
    window->targetPopupMenu->setCurrentIndex(window->targetPopupMenu->findText("Target1"));
    ASSERT_TRUE(window->menuCommand("ProjectRun"));
    ResultsView* results = window->currentResultsView;
    ASSERT_TRUE(results);
    ASSERT_EQ(results->Listbox1->topLevelItemCount(), 1);
    EXPECT_EQ(results->Listbox1->topLevelItem(0)->text(1).toLower(), "error");
    EXPECT_EQ(results->rowElement(0), target);
    const std::string message = results->Listbox1->topLevelItem(0)->text(3).toStdString();
    EXPECT_NE(message.find("Foundation and AppKit"), std::string::npos) << message;
    EXPECT_NE(message.find((developerFolder / "SDKs").string()), std::string::npos) << message;
    EXPECT_FALSE(results->Shell1->commandHistory);
    EXPECT_FALSE(fs::exists(package / "sourcefiles" / "classes.m"));
    EXPECT_EQ(env->dialogs.errors, std::vector<std::string>{"Error building | "});
}

TEST_F(ProjectRun, RunWithoutAChosenTargetOrAPackageFolderBuildsNothing)
{
    VornProjectWindow* window = openTemplateCopy();
    ASSERT_TRUE(window);
    window->targetPopupMenu->setCurrentIndex(-1);
    window->menuCommand("ProjectRun");
    EXPECT_FALSE(window->currentResultsView);
    EXPECT_TRUE(window->ViewTabView1->tabContainers.isEmpty());
    ASSERT_EQ(env->dialogs.informed.size(), 1u);
    EXPECT_NE(env->dialogs.informed[0].find("no target to run"), std::string::npos);

    window->targetPopupMenu->setCurrentIndex(0);
    window->mainDocument->file.clear();
    window->menuCommand("ProjectRun");
    EXPECT_FALSE(window->currentResultsView);
    ASSERT_EQ(env->dialogs.informed.size(), 2u);
    EXPECT_NE(env->dialogs.informed[1].find("no folder yet"), std::string::npos);
}

// A bundle and a framework are loaded by applications: Run builds them, says where the
// product is, and starts nothing.
TEST_F(ProjectRun, ABundleOrFrameworkIsBuiltAndNotLaunched)
{
    for (const std::string shipped : {"Bundle", "Framework"}) {
        SCOPED_TRACE(shipped);
        VornProjectWindow* window = openTemplateCopy(shipped);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->menuCommand("ProjectRun"));
        ResultsView* results = window->currentResultsView;
        ASSERT_TRUE(results);
        ASSERT_TRUE(waitUntil([&] { return results->Shell1->exitStatus.has_value(); }, 180000)) << results->text();
        EXPECT_TRUE(results->Shell1->exitStatus->succeeded()) << results->text();
        QCoreApplication::processEvents();
        const ElementPtr target = window->mainDocument->activeTarget();
        ASSERT_TRUE(target);
        const std::string product = target->attributeValue("productName").toString() +
                                    target->attributeValue("productExtension").toString();
        const fs::path built = scratch->path / "Desktop" / product;
        EXPECT_TRUE(fs::exists(built));
        EXPECT_NE(results->text().find("Built: " + built.string()), std::string::npos) << results->text();
        EXPECT_EQ(results->text().find("Launching"), std::string::npos) << results->text();
        EXPECT_FALSE(results->launchCommand());
        render(*window, "project_window_built_" + vorn::lowerAscii(shipped));
        window->close();
        Environment::flushDeletes();
        fs::remove_all(scratch->path / "Greeter.vornproject");
    }
}
} }  // namespace
