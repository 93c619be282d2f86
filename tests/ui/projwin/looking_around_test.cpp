// Looking around a project changes nothing. Every shipped template and every fixture
// project, in each store, is opened in a project window and saved once; then it is
// walked as a user looks around: every folder of the element tree expanded, every row
// clicked and double clicked, every member opened in its editor tab and the tab closed,
// every target chosen, generated and built. Afterwards the window has no unsaved
// changes, Undo and Redo have nothing, closing asks nothing, and a second save writes
// what the first wrote (the view state, rows left expanded, aside). A user's edit, by
// contrast, is one undo step that marks the window changed until Undo takes it back.

#include <QCoreApplication>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <fstream>

#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/folder_item_extends.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/undo_redo.h"
#include "platform/developer_root.h"
#include "tests/document/package_contents.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "ui/browser/file_launcher.h"
#include "ui/browser/results_view.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_shells.h"
#include "ui/views/view_tab_view.h"

namespace { namespace VORN_UNITY_ID {
using namespace projwin_test;
using vorn::Variant;

namespace {

const fs::path templatesFolder = VORN_TEMPLATES_DIR;
const fs::path builtDeveloperFolder = VORN_BUILT_DEVELOPER_FOLDER;
const fs::path primitivePackage =
    fs::path(VORN_SOURCE_DIR) / "resources/frameworks/Vorn Primitive Framework.vornproject";

const char* const kStores[] = {"database", "xml", "VornBinaryFormat", "vornDocumentFormat"};

// The source of a project: its package as Vorn ships or a test keeps it.
struct Source {
    std::string name;
    std::function<fs::path(const fs::path& folder)> package;
};

fs::path packageOfStoreFile(const fs::path& folder, const fs::path& storeFile, const std::string& storeName)
{
    const fs::path package = folder / (storeFile.stem().string() + ".vornproject");
    fs::create_directories(package);
    fs::copy_file(storeFile, package / storeName);
    return package;
}

std::vector<Source> sources()
{
    std::vector<Source> list;
    std::error_code ec;
    std::vector<fs::path> templates;
    for (const auto& entry : fs::directory_iterator(templatesFolder, ec))
        if (entry.path().extension() == ".vornproject") templates.push_back(entry.path());
    std::sort(templates.begin(), templates.end());
    for (const fs::path& shipped : templates)
        list.push_back({shipped.stem().string(), [shipped](const fs::path& folder) {
                            const fs::path copy = folder / shipped.filename();
                            fs::copy(shipped, copy, fs::copy_options::recursive);
                            return copy;
                        }});
    list.push_back({"Demo", [](const fs::path& folder) { return makeDemo(folder, "xml"); }});
    list.push_back({"small_tree.xml", [](const fs::path& folder) {
                        return packageOfStoreFile(folder, fs::path(VORN_SOURCE_DIR) / "tests/model/data/small_tree.xml",
                                                  "database.xml");
                    }});
    list.push_back({"small_tree.vdf", [](const fs::path& folder) {
                        return packageOfStoreFile(
                            folder, fs::path(VORN_SOURCE_DIR) / "tests/document/data/small_tree.vdf", "database.vdf");
                    }});
    return list;
}

// The project of source written anew in store, as "Save As" in that store would.
fs::path inStore(const Source& source, const std::string& store, const fs::path& folder)
{
    fs::create_directories(folder / "original");
    const fs::path original = source.package(folder / "original");
    // Read whole and written as XML first, so that no store is written over its source.
    const fs::path between = folder / "between.vornproject";
    {
        auto doc = std::make_shared<Document>();
        EXPECT_TRUE(VornDocCore::loadProject(*doc, original));
        fs::create_directories(between);
        doc->file = between;
        doc->projectSaveType = "xml";
        EXPECT_TRUE(VornDocCore::saveProject(*doc));
    }
    const fs::path package = folder / "Walked.vornproject";
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(VornDocCore::loadProject(*doc, between));
    fs::create_directories(package);
    doc->file = package;
    doc->projectSaveType = store;
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

// A Developer folder like the one the build lays out, whose compiler drivers end at once
// with success: building shows the whole path through the window without compiling.
fs::path developerFolderWithQuickCompiler(const fs::path& folder)
{
    const fs::path root = folder / "Developer";
    fs::create_directories(root / "usr" / "bin");
    for (const auto& entry : fs::directory_iterator(builtDeveloperFolder))
        if (entry.path().filename() != "usr") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    for (const char* tool : {"gcc", "clang"}) {
        std::ofstream(root / "usr" / "bin" / tool) << "#!/bin/sh\nexit 0\n";
        fs::permissions(root / "usr" / "bin" / tool, fs::perms::owner_all);
    }
    return root;
}

void collectElements(const ElementPtr& e, std::vector<ElementPtr>& out)
{
    if (!e) return;
    out.push_back(e);
    const std::int32_t n = e->childElementCount();
    for (std::int32_t i = 0; i < n; ++i) collectElements(e->childElement(i), out);
}

void closeEveryTab(VornProjectWindow& window)
{
    TabsCell& tabs = *window.ViewTabView1->tabs;
    while (!tabs.tabs.isEmpty()) tabs.cellTabClosed(tabs.tabs.first());
}

// As a user looks around the project in the window.
void walk(VornProjectWindow& window)
{
    HierarchicalListBox& list = *window.ElementBrowser1->Listbox1;
    // Every folder of the tree opened, top to bottom, the rows below growing as it goes.
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.isFolder(row) && !list.expanded(row)) list.setExpanded(row, true);
    std::vector<ElementPtr> rows;
    for (int row = 0; row < list.rowCount(); ++row)
        if (ElementPtr e = window.ElementBrowser1->rowElement(row)) rows.push_back(e);
    // Every row clicked, then double clicked, which opens its editor; the tab is closed.
    for (const ElementPtr& e : rows) {
        const int row = window.ElementBrowser1->rowOf(e);
        if (row < 0) continue;
        QTreeWidgetItem* item = list.itemAt(row);
        list.scrollToItem(item);
        const QPoint at = list.visualItemRect(item).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        closeEveryTab(window);
    }
    // Every element of the project opened in its editor, a member inside its class's.
    std::vector<ElementPtr> all;
    collectElements(window.mainDocument->root(), all);
    for (const ElementPtr& e : all) {
        window.mainDocument->invoke_selectElement(e, true, -1);
        QCoreApplication::processEvents();
        closeEveryTab(window);
    }
    // Every target chosen in the popup, generated and built.
    for (int i = 0; i < window.targetPopupMenu->count(); ++i) {
        window.targetPopupMenu->setCurrentIndex(i);
        window.StatusText->setText(QString());
        window.buildProject(false);
        EXPECT_TRUE(vorn_test::waitUntil([&] { return window.StatusText->text().startsWith("Build"); }, 60000, 50))
            << window.targetPopupMenu->currentText().toStdString();
    }
    closeEveryTab(window);
}

// Puts the view state the walk changed ("un." attributes) back as the package holds it,
// as a user closing again the folders they opened would.
void putViewStateBack(Document& walked, const fs::path& package)
{
    auto stored = std::make_shared<Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*stored, package));
    std::vector<ElementPtr> elements;
    collectElements(walked.root(), elements);
    for (const ElementPtr& e : elements) {
        std::vector<std::string> names;
        e->forEachAttribute([&](const std::string& name, const Variant&) {
            if (vorn::equalsIgnoreCase(name.substr(0, 3), "un.")) names.push_back(name);
        });
        const ElementPtr before = stored->getElementByID(e->tag);
        for (const std::string& name : names) {
            const Variant was = before ? before->attributeValueIfAny(name) : Variant();
            if (before && before->attributeHas(name)) e->attributeByName(name)->value()->setData(was);
            else e->removeAttributePrimitive(name);
        }
    }
}

struct LookingAround : ::testing::TestWithParam<std::tuple<std::size_t, const char*>> {
    Environment env;
    Scratch scratch;
    std::vector<fs::path> launched;

    void SetUp() override
    {
        vorn::setFileLauncher([this](const fs::path& file) { launched.push_back(file); });
        VornDocCore::installFrameworkCatalogue();
        VornDocCore::loadAFrameworkOrSDK(vorn::FileItem(primitivePackage), nullptr);
        vorn::setDeveloperRoot(developerFolderWithQuickCompiler(scratch.path));
        VornDocCore::loadSDKInformation(vorn::FileItem(builtDeveloperFolder / "SDKs"));
        VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources/templates");
        VornCodeCore::setDesktopFolder(scratch.path / "Desktop");
    }
    void TearDown() override
    {
        VornCodeCore::setDesktopFolder({});
        VornCodeCore::setSourceTemplateFolder({});
        VornDocCore::resetSDKCatalogue();
        VornDocCore::resetFrameworkCatalogue();
        vorn::setDeveloperRoot({});
        vorn::setFileLauncher({});
    }
};

TEST_P(LookingAround, ChangesNothingAndTheNextSaveWritesWhatTheLastOneWrote)
{
    const auto [index, store] = GetParam();
    const std::vector<Source> all = sources();
    ASSERT_LT(index, all.size());
    const Source& source = all[index];
    SCOPED_TRACE(source.name + " in " + store);

    const fs::path package = inStore(source, store, scratch.path);
    VornProjectWindow* window = openProjectWindow(package);
    ASSERT_TRUE(window);
    window->show();
    EXPECT_FALSE(window->hasUnsavedChanges());
    ASSERT_TRUE(window->menuCommand("FileSave"));
    const std::string saved = vorn_test::packageContents(package);
    const fs::path firstSave = scratch.path / "first-save.vornproject";
    fs::copy(package, firstSave, fs::copy_options::recursive);
    env.notifier.messages.clear();

    walk(*window);

    Document& doc = *window->mainDocument;
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_EQ(doc.undoStack().count(), 0) << doc.undoStack().lastItem().as<VornDocCore::UndoRedo>()->title();
    EXPECT_EQ(doc.redoStack().count(), 0);
    putViewStateBack(doc, firstSave);
    ASSERT_TRUE(window->menuCommand("FileSave"));
    EXPECT_EQ(vorn_test::packageContents(package), saved);

    // Closing asks nothing.
    EXPECT_TRUE(window->close());
    Environment::flushDeletes();
    EXPECT_TRUE(env.dialogs.saveQuestions.empty());
}

TEST(LookingAroundEdits, ARecipeADropAndARenameAreEachOneStepThatUndoTakesBackToNoChange)
{
    Environment env;
    Scratch scratch;
    std::ofstream(scratch.path / "notes.txt") << "notes";
    struct Case {
        const char* edit;
        std::function<void(VornProjectWindow&, const ElementPtr& root)> make;
    };
    const Case cases[] = {
        {"the toolbar's class recipe",
         [](VornProjectWindow& window, const ElementPtr& root) {
             window.ElementBrowser1->selectElement(root);
             window.Toolbar11_Action("addClass");
         }},
        {"a file dropped on the tree",
         [&scratch](VornProjectWindow& window, const ElementPtr& root) {
             window.ElementBrowser1->selectElement(root->elementByName("Resources"));
             QMimeData drop;
             drop.setUrls({QUrl::fromLocalFile(QString::fromStdString((scratch.path / "notes.txt").string()))});
             EXPECT_TRUE(window.ElementBrowser1->Listbox1_DropObject(&drop, -1));
         }},
        {"a row dragged onto a folder",
         [](VornProjectWindow& window, const ElementPtr& root) {
             ElementBrowser& tree = *window.ElementBrowser1;
             tree.Listbox1->setListIndex(tree.rowOf(root->elementByName("Views")));
             tree.Listbox1_DragReorderRows(0, tree.rowOf(root->elementByName("Resources")));
         }},
        {"a class renamed", [](VornProjectWindow&, const ElementPtr& root) { root->elementByName("Views")->setName("Screens"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        VornProjectWindow* window = openProjectWindow(makeDemo(scratch.path, "xml", std::string("Demo") + std::to_string(&c - cases)));
        ASSERT_TRUE(window);
        window->show();
        window->ElementBrowser1->Listbox1->setExpanded(0, true);
        Document& doc = *window->mainDocument;
        c.make(*window, doc.root());
        EXPECT_EQ(doc.undoStack().count(), 1);
        EXPECT_TRUE(window->hasUnsavedChanges());
        ASSERT_TRUE(window->menuCommand("EditUndo"));
        EXPECT_FALSE(window->hasUnsavedChanges());
        ASSERT_TRUE(window->menuCommand("EditRedo"));
        EXPECT_TRUE(window->hasUnsavedChanges());
        // Saved, the edit is no change any more; undone after the save, it is one again.
        ASSERT_TRUE(window->menuCommand("FileSave"));
        EXPECT_FALSE(window->hasUnsavedChanges());
        EXPECT_EQ(doc.undoStack().count(), 1);
        ASSERT_TRUE(window->menuCommand("EditUndo"));
        EXPECT_TRUE(window->hasUnsavedChanges());
        env.dialogs.saveChoice = vorn::Dialogs::Choice::DontSave;
        EXPECT_TRUE(window->close());
        Environment::flushDeletes();
        EXPECT_EQ(env.dialogs.saveQuestions.size(), std::size_t(&c - cases + 1));
    }
}

std::string caseName(const ::testing::TestParamInfo<LookingAround::ParamType>& info)
{
    const std::vector<Source> all = sources();
    const std::size_t index = std::get<0>(info.param);
    std::string name = (index < all.size() ? all[index].name : "missing") + "_" + std::get<1>(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Four shipped templates and three fixture projects.
INSTANTIATE_TEST_SUITE_P(EveryProjectInEachStore, LookingAround,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 7), ::testing::ValuesIn(kStores)),
                         caseName);

}  // namespace
} }  // namespace
