/*
 * Tests the project tree against real documents, from filtering and expansion through selection,
 * keys, removal and drops to painting. The usual path is to build a Project, hand it to a browser
 * with showDocument, expand row 0 and compare the list as indented text. Row numbers shift as rows
 * open, close or move, so rows are looked up by caption when needed. A selection goes from the
 * list to the browser, then to the recording document and the application's observers. Dialogs,
 * menu items, the file launcher, pictures and the palette are shared by the whole process, so
 * tests put them back.
 */
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <functional>

#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "model/attribute.h"
#include "model/document.h"
#include "model/edit_menu.h"
#include "model/element.h"
#include "model/file_store.h"
#include "model/super_class_association.h"
#include "model/undo_redo.h"
#include "tests/foundation/temp_folder.h"
#include "tests/ui/qt_app.h"
#include "tests/ui/recording_dialogs.h"
#include "ui/app_services.h"
#include "ui/browser/element_browser.h"
#include "ui/browser/element_removal.h"
#include "ui/browser/file_launcher.h"
#include "ui/editors/list_box.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/dialogs.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::Variant;
using vorn_test::TempFolder;
using vorn_test::writeFile;
using vorn_test::readFile;

namespace {

// Methods, properties and constants are left out, so under this filter the fixture's class has no
// rows beneath it and kLimit does not show.
const char* const ProjectKinds = "project,class,target,file,folder,protocol";

// A project document as its window handles it: every selection is recorded.
class WindowDocument : public Document {
public:
    // A single click is recorded with open false and line -1, a double click or Return with open
    // true.
    struct Selection {
        ElementPtr element;
        bool open;
        std::int32_t line;
    };
    std::vector<Selection> selections;
    // Passes selections on to the application, as a project window does.
    bool passOn = false;

protected:
    void elementSelected(const ElementPtr& element, bool open, std::int32_t line) override
    {
        selections.push_back({element, open, line});
        // With this on, the application could hear of one selection twice, from the document and
        // from the browser; the selection test checks that it does not.
        if (passOn) vorn::appServices().elementSelected(element, line);
    }
};

// Builds without leaving undo steps and then restores the recording setting it found, so a caller
// that switched recording off for a long build keeps it off. The parent may be the document
// itself, which is how a root is added.
ElementPtr addElement(Document& doc, const ElementPtr& parent, const std::string& name, const std::string& type)
{
    const bool recording = doc.recordUndoRedo;
    doc.recordUndoRedo = false;
    auto e = doc.newElement();
    e->setAttributeValue("name", Variant(name));
    e->setAttributeValue("type", Variant(type));
    parent->addChildElement(e, false);
    doc.recordUndoRedo = recording;
    return e;
}

// Project / Demo (target), AppDelegate (class, shown by its Objective-C name) with a
// method and a property, Resources (folder) holding the class Inner with a method,
// Proto (protocol) and a framework constant.
struct Project {
    std::shared_ptr<WindowDocument> doc = std::make_shared<WindowDocument>();
    ElementPtr root, demo, app, run, title, resources, inner, innerRun, proto, constant;

    Project() : Project(nullptr) {}
    // With a package: the document is made there in the given store first.
    explicit Project(const fs::path* package, const std::string& store = "xml")
    {
        if (package) {
            // The store is chosen before the document is created, since creation already writes to
            // it.
            doc->projectSaveType = store;
            EXPECT_TRUE(VornDocCore::createNewDocumentAt(*doc, *package));
            root = doc->root();
        } else {
            root = doc->newElement();
            doc->addChildElement(root, false);
            root->setAttributeValue("name", Variant("Project"));
            root->setAttributeValue("type", Variant("project"));
        }
        demo = addElement(*doc, root, "Demo", "target");
        app = addElement(*doc, root, "AppDelegate", "class");
        // The row shows VAppDelegate, but the model still finds the class as AppDelegate; tests
        // use the first for rows and the second for elements.
        app->setAttributeValue("objCname", Variant("VAppDelegate"));
        run = addElement(*doc, app, "run", "method");
        title = addElement(*doc, app, "title", "property");
        resources = addElement(*doc, root, "Resources", "folder");
        inner = addElement(*doc, resources, "Inner", "class");
        innerRun = addElement(*doc, inner, "go", "method");
        proto = addElement(*doc, root, "Proto", "protocol");
        constant = addElement(*doc, root, "kLimit", "constant");
        // Recording starts only when the tree stands, so the undo stack of a plain project is
        // empty and a test's first step is item 0.
        doc->recordUndoRedo = true;
    }

    std::int32_t undoCount() const { return doc->undoStack().count(); }
};

std::unique_ptr<ElementBrowser> makeBrowser(const std::string& filter)
{
    auto browser = std::make_unique<ElementBrowser>();
    // Kinds separated by commas; an empty text lets every kind through.
    browser->acceptableMemberTypes = filter;
    return browser;
}

// The rows as the user reads them: two spaces of indent per level.
std::vector<std::string> rows(const ElementBrowser& b)
{
    std::vector<std::string> texts;
    // Project has depth 0, so a class inside the Resources folder, at depth 2, reads as four
    // spaces and its name.
    for (int row = 0; row < b.Listbox1->rowCount(); ++row)
        texts.push_back(std::string(2 * std::size_t(b.Listbox1->rowDepth(row)), ' ') +
                        b.Listbox1->cell(row, 0).toStdString());
    return texts;
}

// Compares the caption without indent and returns the first match, or -1 when there is none. The
// number holds only until rows are added or removed above it.
int rowNamed(const ElementBrowser& b, const std::string& text)
{
    for (int row = 0; row < b.Listbox1->rowCount(); ++row)
        if (b.Listbox1->cell(row, 0).toStdString() == text) return row;
    return -1;
}

bool expandedAttribute(const ElementPtr& e)
{
    // The browser keeps a row's open state in the element under this attribute, which is how it
    // survives collapsing, saving and reopening.
    return e->attributeValue("un.d_eB").toBool();
}

// Reads the model and not the rows, so it also returns what the filter hides, in stored order.
std::vector<ElementPtr> childrenOf(const ElementPtr& e)
{
    std::vector<ElementPtr> list;
    for (std::int32_t i = 0; i < e->childElementCount(); ++i) list.push_back(e->childElement(i));
    return list;
}

// The caller owns the data. A temporary passed as .get() lives until the drop call returns; a test
// that sends two events with the same data has to keep it in a variable.
std::unique_ptr<QMimeData> filesDrag(const std::vector<fs::path>& files)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const fs::path& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
    data->setUrls(urls);
    return data;
}

QString renderPath(const QString& name)
{
    // Saving a picture does not create its folder, so the folder is made here first; an existing
    // one is left as it is.
    QDir().mkpath(VORN_RENDER_DIR);
    return QString(VORN_RENDER_DIR) + "/" + name + ".png";
}

}  // namespace

// ---------------------------------------------------------------- rows and filter

struct FilterCase {
    // The label becomes part of the test's name, where only letters, digits and underscores are
    // allowed, so the filter text itself cannot serve.
    const char* label;
    const char* filter;
    std::vector<std::string> rows;
    // Lets a failure show the filter text instead of the raw bytes of the structure.
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << '"' << c.filter << '"'; }
};

class ElementBrowserFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ElementBrowserFilter, ExpandingTheRootListsTheChildrenOfTheFilteredKindsInStoredOrder)
{
    Project p;
    auto b = makeBrowser(GetParam().filter);
    b->showDocument(p.doc);
    // No row has been opened before, so the root stands alone until it is expanded.
    ASSERT_EQ(rows(*b), std::vector<std::string>{"Project"});
    b->Listbox1->setExpanded(0, true);
    EXPECT_EQ(rows(*b), GetParam().rows);
}

// The root's row is there even when the filter does not name its kind. The third filter comes down
// to CLASS and Folder; in the fourth the kind with a leading space matches nothing, which leaves
// only the target.
INSTANTIATE_TEST_SUITE_P(
    Filters, ElementBrowserFilter,
    ::testing::Values(
        FilterCase{"ProjectKinds", ProjectKinds, {"Project", "  Demo", "  VAppDelegate", "  Resources", "  Proto"}},
        FilterCase{"NoFilter", "", {"Project", "  Demo", "  VAppDelegate", "  Resources", "  Proto", "  kLimit"}},
        // Empty fields are dropped and kinds compare ignoring case ...
        FilterCase{"EmptyFieldsAndCase", ",,CLASS,,Folder,", {"Project", "  VAppDelegate", "  Resources"}},
        // ... but spaces are part of the kind.
        FilterCase{"SpaceInAKind", " class,target", {"Project", "  Demo"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ElementBrowser, ExpansionIsKeptInTheElementsAndCollapsingRemovesTheRowsBelow)
{
    Project p;
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    const int resources = rowNamed(*b, "Resources");
    b->Listbox1->setExpanded(resources, true);
    EXPECT_EQ(rows(*b), (std::vector<std::string>{"Project", "  Demo", "  VAppDelegate", "  Resources", "    Inner",
                                                  "  Proto"}));
    EXPECT_TRUE(expandedAttribute(p.root));
    EXPECT_TRUE(expandedAttribute(p.resources));
    // A class is a folder row even when the filter hides all it holds.
    const int app = rowNamed(*b, "VAppDelegate");
    EXPECT_TRUE(b->Listbox1->isFolder(app));
    b->Listbox1->setExpanded(app, true);
    // The filter names neither method nor property, so opening the class adds nothing to the six
    // rows already there.
    EXPECT_EQ(b->Listbox1->rowCount(), 6);
    EXPECT_EQ(p.undoCount(), 0);  // the expanded state is no undo step

    b->Listbox1->setExpanded(0, false);
    EXPECT_EQ(rows(*b), std::vector<std::string>{"Project"});
    EXPECT_FALSE(expandedAttribute(p.root));
    // Closing the root clears only its own state. Resources keeps its mark although its row is
    // gone, which is what brings Inner back when the root opens again.
    EXPECT_TRUE(expandedAttribute(p.resources));

    // Reopened, the rows come back as they were left.
    b->Listbox1->setExpanded(0, true);
    EXPECT_EQ(rows(*b), (std::vector<std::string>{"Project", "  Demo", "  VAppDelegate", "  Resources", "    Inner",
                                                  "  Proto"}));
}

// Expanding "Project" of a chain of 20,000 classes, each taking the next by name as its
// base, under a class with an event: every class row asks for its children, which makes
// its inherited members from its whole super tree; the rows share those trees, and each
// class's first refresh follows the one above it rather than running inside it, so the
// chain shows at once, every class with its triangle and, opened, its class X and its
// handler of the event.
TEST(ElementBrowser, ExpandingTheProjectOfAChainOf20000ClassesShowsEachClassItsMembers)
{
    // Large enough that work which recursed along the chain, or walked it anew for each class,
    // would show as a crash or a very long run.
    constexpr int classes = 20000;
    Project p;
    // The links and members below are set up directly; recording comes back on afterwards so that
    // the count at the end covers only what the browser did.
    p.doc->recordUndoRedo = false;
    // Every class is taken by the active target, so each link finds the class it names.
    auto every = std::make_shared<VornAppCore::VornArray>();
    every->append(Variant("All"));
    p.root->setAttributeValue("architectures", Variant(every));
    std::vector<ElementPtr> chain;
    for (int i = 0; i < classes; ++i) {
        const ElementPtr c = chain.emplace_back(addElement(*p.doc, p.root, "C" + std::to_string(i), "class"));
        // As a store reads them: no class has made its inherited members yet.
        const ElementPtr x = p.doc->newElement();
        x->setAttributeValuePrimitive("name", Variant("X"));
        x->setAttributeValuePrimitive("type", Variant("class"));
        c->addChildElementPrimitive(x);
        // The last class, C19999, names no base and ends the chain.
        if (i + 1 < classes) {
            auto link = std::make_shared<VornDocCore::superClassAssociation>(Variant("C" + std::to_string(i + 1)),
                                                                              "strong");
            link->controllingClass = c;
            c->setAttributeValuePrimitive("superBase", Variant(link));
        }
    }
    // The only definition of the event sits in the last class, so C0 can get its handler only
    // through all 19,999 links.
    const ElementPtr fired = p.doc->newElement();
    fired->setAttributeValuePrimitive("name", Variant("Fired"));
    fired->setAttributeValuePrimitive("type", Variant("event"));
    fired->setAttributeValuePrimitive("role", Variant("definition"));
    chain.back()->addChildElementPrimitive(fired);
    p.doc->recordUndoRedo = true;

    auto b = makeBrowser("");
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    // Samples the start, the middle and the last class that still has a base: 19,998 is the
    // highest index for which a next class can follow in the rows.
    for (const int i : {0, 1, classes / 2, classes - 2}) {
        SCOPED_TRACE(i);
        const int row = rowNamed(*b, "C" + std::to_string(i));
        ASSERT_GE(row, 0);
        // The triangle must show before the row is opened, so the class has to know its inherited
        // members by then.
        EXPECT_EQ(b->Listbox1->itemAt(row)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        b->Listbox1->setExpanded(row, true);
        EXPECT_EQ(b->Listbox1->cell(row + 1, 0).toStdString(), "X");
        // X is the class's own member; Fired was not put there by the test but made from the
        // inherited event. The next class's row right after it shows that nothing else was listed.
        EXPECT_EQ(b->Listbox1->cell(row + 2, 0).toStdString(), "Fired");
        EXPECT_EQ(b->Listbox1->cell(row + 3, 0).toStdString(), "C" + std::to_string(i + 1));
        b->Listbox1->setExpanded(row, false);
        // The handler in each class leads back to the one definition at the end of the chain, not
        // to a copy in the class above.
        EXPECT_EQ(chain[i]->elementByName("Fired")->definition(), fired);
    }
    // Inherited members made while showing rows must not become steps the user could undo.
    EXPECT_EQ(p.undoCount(), 0);
}

TEST(ElementBrowser, AFolderTreeNestedTwentyThousandDeepWithItsRowsRememberedOpenShowsWhole)
{
    // Each folder holds the next, and each was left open: showing the project opens
    // every row again, down to the deepest. A second folder under the first shows
    // that rows opened later still land under their own parent.
    constexpr int depth = 20000;
    // The depth is a limit test too: opening the rows by one nested call per level would risk
    // running out of stack.
    Project p;
    p.doc->recordUndoRedo = false;
    // Made from the deepest up, each folder taking the one below before it has a parent
    // of its own, so that no addition walks up the whole tree.
    ElementPtr deepest, top;
    // Counts down from 19,999, so the first folder made is the deepest and the last one, F0, ends
    // up in top.
    for (int level = depth - 1; level >= 0; --level) {
        auto folder = p.doc->newElement();
        folder->setAttributeValue("name", Variant("F" + std::to_string(level)));
        folder->setAttributeValue("type", Variant("folder"));
        // Set by hand to what the browser would have stored had the user opened each row.
        folder->setAttributeValue("un.d_eB", Variant(true));
        if (top) folder->addChildElementPrimitive(top);
        else deepest = folder;
        top = folder;
    }
    // F0 joins Resources behind Inner, and Sibling is added after it, so the long branch has to be
    // finished before Sibling's rows are placed.
    p.resources->addChildElementPrimitive(top);
    auto sibling = addElement(*p.doc, p.resources, "Sibling", "folder");
    sibling->setAttributeValue("un.d_eB", Variant(true));
    addElement(*p.doc, sibling, "Leaf", "folder");
    // The two outer elements are marked open last, once everything beneath them is in place.
    p.root->setAttributeValue("un.d_eB", Variant(true));
    p.resources->setAttributeValue("un.d_eB", Variant(true));

    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    // Project, Demo, VAppDelegate, Resources, Inner, the folders, Sibling, Leaf, Proto.
    ASSERT_EQ(b->Listbox1->rowCount(), 5 + depth + 3);
    const int last = rowNamed(*b, "F" + std::to_string(depth - 1));
    ASSERT_GE(last, 0);
    // Resources is at depth 1 and F0 at 2, so F19999 is at 2 + 19,999 = 20,001, which is depth +
    // 1.
    EXPECT_EQ(b->Listbox1->rowDepth(last), depth + 1);
    EXPECT_TRUE(b->Listbox1->expanded(last - 1));
    EXPECT_EQ(b->rowElement(last), deepest);
    const int leaf = rowNamed(*b, "Leaf");
    EXPECT_EQ(b->Listbox1->rowDepth(leaf), 3);
    EXPECT_EQ(b->Listbox1->cell(leaf - 1, 0).toStdString(), "Sibling");

    // Closing the project's row takes every row below it away.
    b->Listbox1->setExpanded(0, false);
    EXPECT_EQ(b->Listbox1->rowCount(), 1);
}

TEST(ElementBrowser, LiftingTheFilterActsOnExpansionsFromThenOn)
{
    Project p;
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    // Changing the filter touches no existing row; it is read when a row's children are next
    // listed.
    b->acceptableMemberTypes.clear();
    b->Listbox1->setExpanded(rowNamed(*b, "VAppDelegate"), true);
    // The class opened after the change lists its method and property, while the root, listed
    // before it, still lacks kLimit.
    EXPECT_EQ(rows(*b), (std::vector<std::string>{"Project", "  Demo", "  VAppDelegate", "    run", "    title",
                                                  "  Resources", "  Proto"}));
    // Refreshing the open root lists its children anew under the empty filter, and kLimit comes
    // last as it does in the model.
    b->refreshElement(p.root);
    EXPECT_EQ(rows(*b).back(), "  kLimit");
}

TEST(ElementBrowser, AFileElementIsAPlainRowWithItsNameAndRefreshUpdatesTexts)
{
    TempFolder scratch;
    writeFile(scratch.path / "notes.txt", "n");
    Project p;
    // Opening a file only makes its element; the next line puts it into the project.
    auto file = VornDocCore::openFileAsElement(scratch.path / "notes.txt", p.root, p.doc);
    p.root->addChildElement(file, false);
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    const int row = rowNamed(*b, "notes.txt");
    ASSERT_GE(row, 0);
    EXPECT_FALSE(b->Listbox1->isFolder(row));

    // A renamed element whose row is collapsed gets its new text and nothing else.
    p.resources->setName("Assets");
    b->refreshElement(p.resources);
    EXPECT_GE(rowNamed(*b, "Assets"), 0);
    EXPECT_FALSE(b->Listbox1->expanded(rowNamed(*b, "Assets")));
    // An element without a row changes nothing.
    const auto before = rows(*b);
    // The method has no row, as its folder Resources is closed and the filter leaves methods out.
    b->refreshElement(p.innerRun);
    EXPECT_EQ(rows(*b), before);
}

// ---------------------------------------------------------------- stored expansion

class ElementBrowserStores : public ::testing::TestWithParam<const char*> {};

TEST_P(ElementBrowserStores, ExpandedRowsComeBackAfterSavingAndReopening)
{
    TempFolder scratch;
    const fs::path package = scratch.path / "Tree.vornproject";
    std::vector<std::string> shown;
    {
        // The project and its browser live only inside this block, so what comes back later can
        // have come only from the package.
        Project p(&package, GetParam());
        auto b = makeBrowser("");
        b->showDocument(p.doc);
        b->Listbox1->setExpanded(0, true);
        b->Listbox1->setExpanded(rowNamed(*b, "Resources"), true);
        b->Listbox1->setExpanded(rowNamed(*b, "Inner"), true);
        b->Listbox1->setExpanded(rowNamed(*b, "VAppDelegate"), true);
        // Opened and closed again: a closed state must be stored just as faithfully as an open
        // one, or the class would show its members after loading.
        b->Listbox1->setExpanded(rowNamed(*b, "VAppDelegate"), false);
        shown = rows(*b);
        ASSERT_TRUE(VornDocCore::saveProject(*p.doc));
    }
    ASSERT_EQ(shown, (std::vector<std::string>{"Project", "  Demo", "  VAppDelegate", "  Resources", "    Inner",
                                               "      go", "  Proto", "  kLimit"}));
    auto doc = std::make_shared<WindowDocument>();
    ASSERT_TRUE(VornDocCore::loadProject(*doc, package));
    auto b = makeBrowser("");
    b->showDocument(doc);
    // No row is expanded by hand this time; showing the document has to open them from the stored
    // states.
    EXPECT_EQ(rows(*b), shown);
}

TEST_P(ElementBrowserStores, TwoDroppedFilesOfOneNameUnderDifferentParentsKeepTheirOwnContents)
{
    TempFolder scratch;
    const fs::path package = scratch.path / "Files.vornproject";
    fs::create_directories(scratch.path / "one");
    fs::create_directories(scratch.path / "two");
    writeFile(scratch.path / "one" / "notes.txt", "first");
    writeFile(scratch.path / "two" / "notes.txt", "second");
    {
        Project p(&package, GetParam());
        auto b = makeBrowser(ProjectKinds);
        b->showDocument(p.doc);
        b->Listbox1->setExpanded(0, true);
        // The selected row decides the parent of a dropped file, so the selection changes before
        // each drop.
        b->Listbox1->setListIndex(rowNamed(*b, "Resources"));
        EXPECT_TRUE(b->Listbox1_DropObject(filesDrag({scratch.path / "one" / "notes.txt"}).get(), -1));
        b->Listbox1->setListIndex(rowNamed(*b, "Demo"));
        EXPECT_TRUE(b->Listbox1_DropObject(filesDrag({scratch.path / "two" / "notes.txt"}).get(), -1));
        ASSERT_TRUE(VornDocCore::saveProject(*p.doc));
    }
    auto doc = std::make_shared<WindowDocument>();
    ASSERT_TRUE(VornDocCore::loadProject(*doc, package));
    // A missing parent or file is reported but gives an empty text instead of ending the test, so
    // the other parent's file is checked all the same.
    auto content = [&](const std::string& parentName) {
        auto parent = doc->root()->elementByName(parentName);
        EXPECT_TRUE(parent);
        auto file = parent ? parent->elementByName("notes.txt") : nullptr;
        EXPECT_TRUE(file);
        // Reads through the path that the reopened document gives the element. Were both files
        // kept under the bare name notes.txt, one would have overwritten the other.
        return file ? readFile(file->file) : std::string();
    };
    EXPECT_EQ(content("Resources"), "first");
    EXPECT_EQ(content("Demo"), "second");
}

// The values go to projectSaveType, so each test of the suite runs once per store.
INSTANTIATE_TEST_SUITE_P(Stores, ElementBrowserStores, ::testing::Values("database", "xml"));

TEST(ElementBrowserDatabase, OpeningListsTheFirstLevelWithoutReadingTheRowsBelowIt)
{
    TempFolder scratch;
    const fs::path package = scratch.path / "Lazy.vornproject";
    {
        Project p(&package, "database");
        auto b = makeBrowser(ProjectKinds);
        b->showDocument(p.doc);
        // The root is saved open, so the reopened project shows its first level without a call to
        // setExpanded.
        b->Listbox1->setExpanded(0, true);
        ASSERT_TRUE(VornDocCore::saveProject(*p.doc));
    }
    auto doc = std::make_shared<WindowDocument>();
    ASSERT_TRUE(VornDocCore::loadProject(*doc, package));
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(doc);
    EXPECT_EQ(rows(*b), (std::vector<std::string>{"Project", "  Demo", "  VAppDelegate", "  Resources", "  Proto"}));
    // The policy tells whether a row draws a triangle while it has no child rows yet, which is the
    // case for an unread element.
    auto policy = [&](const std::string& text) { return b->Listbox1->itemAt(rowNamed(*b, text))->childIndicatorPolicy(); };
    // The classes' and the folder's children are not read: their rows name children, so
    // the triangles show.
    for (const char* name : {"AppDelegate", "Resources"}) {
        // The element is looked up by its model name AppDelegate, the row by its caption
        // VAppDelegate.
        const ElementPtr e = doc->root()->elementByName(name);
        ASSERT_TRUE(e) << name;
        // Checked before any row is opened: showing the first level must not have loaded what lies
        // below it.
        EXPECT_FALSE(e->elementsLoaded) << name;
    }
    EXPECT_EQ(policy("VAppDelegate"), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(policy("Resources"), QTreeWidgetItem::ShowIndicator);
    b->grab().save(renderPath("element_browser_stored_first_level"));
    // Expanding reads them: AppDelegate holds nothing the tree lists, and loses its triangle.
    b->Listbox1->setExpanded(rowNamed(*b, "VAppDelegate"), true);
    // Now that the children are read, the filter proves to hide both the method and the property,
    // so the guess made from the stored row is corrected.
    EXPECT_EQ(policy("VAppDelegate"), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    b->Listbox1->setExpanded(rowNamed(*b, "Resources"), true);
    // Inner passes the filter, so this folder rightly keeps its triangle.
    EXPECT_EQ(policy("Resources"), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(rows(*b),
              (std::vector<std::string>{"Project", "  Demo", "  VAppDelegate", "  Resources", "    Inner", "  Proto"}));
    b->grab().save(renderPath("element_browser_stored_expanded"));
}

// ---------------------------------------------------------------- selection

TEST(ElementBrowser, AClickAndADoubleClickReachTheDocumentAndTheApplication)
{
    Project p;
    std::vector<VornDocCore::NodePtr> followed;
    // The application's services outlive the test and the observer writes to a local list, so the
    // number is kept to remove it later.
    const int observer = vorn::appServices().addSelectionObserver(
        [&](const VornDocCore::NodePtr& node, std::int32_t) { followed.push_back(node); });
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    // The clicks go to real places in the viewport, so the list has to be shown and laid out
    // first.
    b->show();
    auto* viewport = b->Listbox1->viewport();
    auto centre = [&](const std::string& text) {
        return b->Listbox1->visualItemRect(b->Listbox1->itemAt(rowNamed(*b, text))).center();
    };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre("Demo"));
    ASSERT_EQ(p.doc->selections.size(), 1u);
    EXPECT_EQ(p.doc->selections[0].element, p.demo);
    EXPECT_FALSE(p.doc->selections[0].open);
    EXPECT_EQ(p.doc->selections[0].line, -1);
    EXPECT_EQ(b->selectedElement, p.demo);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre("VAppDelegate"));
    // Only the last selection is examined after this, since the presses of a click and a double
    // click may report the element more than once.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre("VAppDelegate"));
    ASSERT_FALSE(p.doc->selections.empty());
    EXPECT_EQ(p.doc->selections.back().element, p.app);
    EXPECT_TRUE(p.doc->selections.back().open);
    EXPECT_EQ(b->selectedElement, p.app);
    // A double click does not expand the row.
    EXPECT_FALSE(b->Listbox1->expanded(rowNamed(*b, "VAppDelegate")));
    ASSERT_FALSE(followed.empty());
    EXPECT_EQ(followed.back(), p.app);
    // The application hears of each selection once, whether or not the document passes it on.
    EXPECT_EQ(followed.size(), p.doc->selections.size());
    // The document now passes selections on itself. The equal counts afterwards show that the
    // browser does not add a notice of its own.
    p.doc->passOn = true;
    b->Listbox1->setListIndex(rowNamed(*b, "Proto"));
    EXPECT_EQ(followed.size(), p.doc->selections.size());
    EXPECT_EQ(followed.back(), p.proto);
    vorn::appServices().removeObserver(observer);
    b->Listbox1->setListIndex(rowNamed(*b, "VAppDelegate"));

    // Rebuilding the selected row's parent selects it again and tells nobody.
    const auto reported = p.doc->selections.size();
    // Refreshing the root makes its child rows anew, so the list's current row is lost and set
    // again. The flag checked below must be down afterwards, or later selections would be taken
    // for part of the rebuild.
    b->refreshElement(p.root);
    EXPECT_EQ(b->rowElement(b->Listbox1->listIndex()), p.app);
    EXPECT_EQ(p.doc->selections.size(), reported);
    EXPECT_FALSE(b->refreshing);

    // A click below the rows clears the selection.
    b->Listbox1->setListIndex(-1);
    EXPECT_EQ(b->selectedElement, nullptr);
}

TEST(ElementBrowser, DoubleClickedNibsAndPicturesOpenOnTheDesktopOtherFilesInTheDocument)
{
    struct Case {
        const char* file;
        bool desktop;
    };
    // The mixed cases NIB and Html show that endings compare without regard to case; README has no
    // ending at all and stays in the document.
    for (const Case& c : {Case{"Main.NIB", true}, Case{"logo.png", true}, Case{"page.Html", true},
                          Case{"notes.txt", false}, Case{"README", false}}) {
        SCOPED_TRACE(c.file);
        TempFolder scratch;
        writeFile(scratch.path / c.file, "x");
        Project p;
        auto file = VornDocCore::openFileAsElement(scratch.path / c.file, p.root, p.doc);
        p.root->addChildElement(file, false);
        std::vector<fs::path> launched;
        // Catches launches in a list, so no program opens on the desktop during the test.
        vorn::setFileLauncher([&](const fs::path& f) { launched.push_back(f); });
        auto b = makeBrowser(ProjectKinds);
        b->showDocument(p.doc);
        b->Listbox1->setExpanded(0, true);
        b->Listbox1->setListIndex(rowNamed(*b, c.file));
        // Selecting the row was itself recorded; clearing leaves only what the double click adds.
        p.doc->selections.clear();
        b->Listbox1_DoubleClick();
        // Reset before the results are examined, because the launcher refers to a list that ends
        // with this pass of the loop.
        vorn::setFileLauncher({});
        if (c.desktop) {
            EXPECT_EQ(launched, std::vector<fs::path>{scratch.path / c.file});
            EXPECT_TRUE(p.doc->selections.empty());
        } else {
            EXPECT_TRUE(launched.empty());
            ASSERT_EQ(p.doc->selections.size(), 1u);
            EXPECT_EQ(p.doc->selections[0].element, file);
            EXPECT_TRUE(p.doc->selections[0].open);
        }
    }
}

// ---------------------------------------------------------------- keyboard

// The browser in a window of its own after a field, as the project window places it
// (the browser itself takes no focus; its list does).
struct KeyboardWindow {
    // Declared first because the other two are made as its children; the window deletes them, so
    // they need no cleanup of their own.
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    // Made after the field, which puts it next in the Tab order.
    ElementBrowser* browser = new ElementBrowser(&window);

    explicit KeyboardWindow(Project& p)
    {
        field->setGeometry(0, 0, 250, 22);
        browser->setBounds(0, 29, 250, 300);
        browser->setFocusPolicy(Qt::NoFocus);
        browser->acceptableMemberTypes = ProjectKinds;
        browser->showDocument(p.doc);
        browser->Listbox1->setExpanded(0, true);
        window.resize(250, 330);
        window.show();
        window.activateWindow();
        // Qt gives keyboard focus only in an active window, so without this wait the focus checks
        // could fail by chance.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    QString selectedText() const { return browser->Listbox1->cell(browser->Listbox1->listIndex(), 0); }
};

TEST(ElementBrowserKeyboard, TabAndAClickGiveTheListTheFocus)
{
    Project p;
    KeyboardWindow w(p);
    ASSERT_TRUE(w.field->hasFocus());
    QTest::keyClick(w.field, Qt::Key_Tab);
    EXPECT_TRUE(w.browser->Listbox1->hasFocus());

    // Focus goes back to the field, so the click has to move it to the list by itself.
    w.field->setFocus();
    ASSERT_FALSE(w.browser->Listbox1->hasFocus());
    auto* list = w.browser->Listbox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->itemAt(rowNamed(*w.browser, "Demo"))).center());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(w.browser->selectedElement, p.demo);
}

TEST(ElementBrowserKeyboard, ArrowsMoveTheSelectionAndReturnOpensAsADoubleClickDoes)
{
    Project p;
    KeyboardWindow w(p);
    auto* list = w.browser->Listbox1;
    list->setFocus();
    list->setListIndex(0);
    // Selecting row 0 was recorded too; the list is emptied so that only the key presses count.
    p.doc->selections.clear();

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(w.selectedText(), "Demo");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(w.selectedText(), "VAppDelegate");
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Down);
    // Down, Down, Up, Down select Demo, VAppDelegate, Demo and VAppDelegate: one notice per key,
    // ending on the class.
    ASSERT_EQ(p.doc->selections.size(), 4u);
    EXPECT_EQ(p.doc->selections.back().element, p.app);
    EXPECT_FALSE(p.doc->selections.back().open);

    // Qt reports the main key and the one on the number pad as different keys, and both must open
    // the element.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        p.doc->selections.clear();
        QTest::keyClick(list, key);
        ASSERT_EQ(p.doc->selections.size(), 1u) << key;
        EXPECT_EQ(p.doc->selections[0].element, p.app);
        EXPECT_TRUE(p.doc->selections[0].open);
        // As with a double click the row does not expand.
        EXPECT_FALSE(list->expanded(list->listIndex()));
    }

    // A class whose members the tree does not list has nothing to open; Right and Left
    // still open and close a folder row with rows beneath it.
    QTest::keyClick(list, Qt::Key_Right);
    // The filter hides the class's members, so Right finds nothing to unfold.
    EXPECT_FALSE(list->expanded(list->listIndex()));
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(w.selectedText(), "Resources");
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_TRUE(list->expanded(list->listIndex()));
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_FALSE(list->expanded(list->listIndex()));
}

// The test's dialogs for as long as it runs; a removal never informs.
struct AnsweringDialogs : vorn_test::RecordingDialogs {
    // The dialogs are reached through one pointer for the whole process, so it is set here and
    // cleared in the destructor before the object is gone.
    AnsweringDialogs() { vorn::setDialogs(this); }
    ~AnsweringDialogs() override
    {
        EXPECT_EQ(informed, std::vector<std::string>{});
        vorn::setDialogs(nullptr);
    }
};

// The Edit menu's Undo item as the document captions it.
struct UndoItem : VornDocCore::EditMenuItem {
    std::string text;
    // Registers for as long as the object lives, so the caption can be read from text after each
    // step.
    UndoItem() { VornDocCore::setEditMenuItems(this, nullptr); }
    ~UndoItem() override { VornDocCore::setEditMenuItems(nullptr, nullptr); }
    void setText(const std::string& t) override { text = t; }
    void setAutoEnable(bool) override {}
    void setEnabled(bool) override {}
};

TEST(ElementBrowserKeyboard, DeleteAndBackspaceRemoveTheSelectedElementAfterAsking)
{
    Project p;
    KeyboardWindow w(p);
    AnsweringDialogs dialogs;
    UndoItem undo;
    auto* list = w.browser->Listbox1;
    list->setFocus();
    list->setExpanded(rowNamed(*w.browser, "Resources"), true);

    // The cases share one project and run in order: the rows expected after the second also lack
    // what the first removed.
    struct Case {
        Qt::Key key;
        const char* row;
        ElementPtr element;
        const char* question;
        const char* undoCaption;
        std::vector<std::string> rowsAfter;
    };
    const Case cases[] = {
        {Qt::Key_Delete, "Demo", p.demo, "Are you sure you want to delete the Element 'Demo'?",
         "Undo Remove Demo from Project", {"Project", "  VAppDelegate", "  Resources", "    Inner", "  Proto"}},
        // A folder leaves with what it holds.
        {Qt::Key_Backspace, "Resources", p.resources, "Are you sure you want to delete the Element 'Resources'?",
         "Undo Remove Resources from Project", {"Project", "  VAppDelegate", "  Proto"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        list->setListIndex(rowNamed(*w.browser, c.row));
        const auto rowsBefore = rows(*w.browser);
        // The count grows from case to case, so each one is compared with its own start.
        const std::int32_t stepsBefore = p.undoCount();
        // Cancel is the default: nothing goes.
        dialogs.questions.clear();
        dialogs.answer.reset();
        QTest::keyClick(list, c.key);
        ASSERT_EQ(dialogs.questions.size(), 1u);
        const vorn::Dialogs::Question& q = dialogs.questions[0];
        EXPECT_EQ(q.message, c.question);
        EXPECT_EQ(q.detail, "It is taken out of the project with everything it holds. Edit > Undo puts it back.");
        // Answers are positions in this list: 0 deletes and 1, the default, cancels.
        EXPECT_EQ(q.buttons, (std::vector<std::string>{"Delete", "Cancel"}));
        EXPECT_EQ(q.defaultButton, 1);
        EXPECT_EQ(rows(*w.browser), rowsBefore);
        EXPECT_EQ(p.undoCount(), stepsBefore);

        // The same key again, this time answered with Delete. The earlier question is still in the
        // list, which is why two are expected.
        dialogs.answer = 0;
        p.doc->selections.clear();
        QTest::keyClick(list, c.key);
        EXPECT_EQ(dialogs.questions.size(), 2u);
        EXPECT_EQ(c.element->parentElement(), p.root);  // detached, not destroyed
        // The element still names its old parent, so whether it was really taken out shows only in
        // the parent's own list.
        EXPECT_FALSE(p.root->childElements()->hasObject(Variant(c.element)));
        EXPECT_EQ(rows(*w.browser), c.rowsAfter);
        EXPECT_EQ(p.undoCount(), stepsBefore + 1);
        EXPECT_EQ(undo.text, c.undoCaption);
        // The parent's row takes the selection, and the document hears of it.
        EXPECT_EQ(w.selectedText(), "Project");
        // Removing the selected row leaves the highlight without an element; it must pass to the
        // parent and be reported like a selection the user made.
        ASSERT_FALSE(p.doc->selections.empty());
        EXPECT_EQ(p.doc->selections.back().element, p.root);
        EXPECT_TRUE(list->hasFocus());
    }
    w.browser->grab().save(renderPath("element_browser_after_delete"));

    // The project root is never removed, nor asked about.
    dialogs.questions.clear();
    list->setListIndex(0);
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(p.doc->root(), p.root);

    // Each key press was one step.
    p.doc->invoke_Undo();
    p.doc->invoke_Undo();
    // Undone in reverse order, Resources first and Demo second, and each returns to its old place
    // rather than to the end.
    EXPECT_EQ(childrenOf(p.root), (std::vector<ElementPtr>{p.demo, p.app, p.resources, p.proto, p.constant}));
    // The folder comes back with its content, although its removal was a single step.
    EXPECT_EQ(childrenOf(p.resources), std::vector<ElementPtr>{p.inner});
}

TEST(ElementRemoval, OnlyElementsStandingInAProjectTreeMayBeRemoved)
{
    Project p;
    AnsweringDialogs dialogs;
    // Any question would be answered with Delete, so an element that stays was held back by the
    // check and not by a cancelled dialog.
    dialogs.answer = 0;
    // Resources goes first, which gives the table an element already removed and, with Inner, one
    // that sits inside a removed folder.
    ASSERT_TRUE(vorn::askAndRemoveElement(nullptr, p.resources));
    // A framework of the catalogue, with a class as a project has one.
    auto framework = std::make_shared<WindowDocument>();
    const ElementPtr frameworkRoot = addElement(*framework, framework, "Foundation", "project");
    const ElementPtr frameworkClass = addElement(*framework, frameworkRoot, "NSObject", "class");
    // The catalogue holds its entries as Document, hence the cast from the recording class. It is
    // shared by the process and reset at the end.
    VornDocCore::frameworks->append(Variant(std::static_pointer_cast<Document>(framework)));
    // An element made but never added, and one whose parent lost it outside the model.
    const ElementPtr loose = p.doc->newElement();
    const ElementPtr stray = addElement(*p.doc, p.app, "stray", "method");
    // Taken from the list directly, so the method still names the class as its parent while the
    // class no longer holds it. Following parents upward alone would wrongly accept it.
    p.app->childElements()->removeObject(Variant(stray));

    struct Case {
        const char* label;
        ElementPtr element;
        bool removable;
    };
    const Case cases[] = {
        {"a class", p.app, true},
        {"a member", p.title, true},
        {"a target", p.demo, true},
        {"nothing", nullptr, false},
        {"the project root", p.root, false},
        {"the document", p.doc, false},
        {"an element already removed", p.resources, false},
        {"an element inside a removed folder", p.inner, false},
        {"an element never added", loose, false},
        {"an element its parent no longer holds", stray, false},
        {"a framework's class", frameworkClass, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(vorn::removableElement(c.element), c.removable);
        // Removable elements are only asked about and stay where they are, as later cases and the
        // final check rely on them.
        if (c.removable) continue;
        // Nothing is asked and nothing is recorded.
        dialogs.questions.clear();
        const std::int32_t steps = p.undoCount();
        EXPECT_FALSE(vorn::askAndRemoveElement(nullptr, c.element));
        EXPECT_TRUE(dialogs.questions.empty());
        EXPECT_EQ(p.undoCount(), steps);
    }
    VornDocCore::resetFrameworkCatalogue();
    // Only Resources, removed at the start, is gone.
    EXPECT_EQ(childrenOf(p.root), (std::vector<ElementPtr>{p.demo, p.app, p.proto, p.constant}));
}

TEST(ElementBrowserKeyboard, TheSelectedRowIsHighlightedOnlyWhileTheListHasTheFocus)
{
    Project p;
    KeyboardWindow w(p);
    auto* list = w.browser->Listbox1;
    list->setListIndex(rowNamed(*w.browser, "Demo"));
    // Taken from the active colours, as the window is active throughout and only the focus
    // changes.
    const QColor highlight = w.browser->palette().color(QPalette::Active, QPalette::Highlight);
    // A point of the selected row right of its text and left of the badges.
    const QRect demo = list->visualItemRect(list->itemAt(list->listIndex()));
    // The picture is of the whole browser, so the point is carried over from the list's viewport
    // to the browser's coordinates.
    const QPoint inRow = list->viewport()->mapTo(w.browser, QPoint(demo.left() + 150, demo.center().y()));
    // The style may shade the selection a little.
    auto highlighted = [&](const char* picture) {
        const QImage shot = w.browser->grab().toImage();
        shot.save(renderPath(picture));
        const QColor c = shot.pixelColor(inRow);
        // Adds up the distances of the three channels: 3 off in each makes 9 and still counts as
        // highlighted, 4 off in each makes 12 and does not.
        return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                   std::abs(c.blue() - highlight.blue()) < 12;
    };

    ASSERT_FALSE(list->hasFocus());
    // Demo is selected all along; what this compares is the drawing of the same row with and
    // without focus.
    EXPECT_FALSE(highlighted("element_browser_unfocused"));
    QTest::keyClick(w.field, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(highlighted("element_browser_focused"));
    w.field->setFocus();
    EXPECT_FALSE(highlighted("element_browser_unfocused"));
}

TEST(ElementBrowserKeyboard, TheSelectionColoursFollowANewApplicationPalette)
{
    Project p;
    KeyboardWindow w(p);
    auto* list = w.browser->Listbox1;
    list->setListIndex(rowNamed(*w.browser, "Demo"));
    const QPalette before = QApplication::palette();
    auto selection = [](const ElementBrowser& b) {
        const QPalette colours = b.Listbox1->palette();
        // The inactive highlight is compared too, so a list that adapted only its active colours
        // would fail.
        return std::vector<QColor>{colours.color(QPalette::Active, QPalette::Highlight),
                                   colours.color(QPalette::Active, QPalette::HighlightedText),
                                   colours.color(QPalette::Inactive, QPalette::Highlight)};
    };
    const auto lightUnfocused = selection(*w.browser);

    // A dark palette with its own highlight, as a desktop's dark mode brings.
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(200, 90, 20));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 240));
    QApplication::setPalette(dark);
    // Lets the palette change reach the widgets before their colours are read.
    QCoreApplication::processEvents();

    // The browser made before the change draws its selection as one made after it.
    const ElementBrowser fresh;
    ASSERT_FALSE(list->hasFocus());
    // Guards the comparison below: the colours have to differ from the light ones, or equality
    // would prove little.
    EXPECT_NE(selection(*w.browser), lightUnfocused);
    EXPECT_EQ(selection(*w.browser), selection(fresh));
    w.browser->grab().save(renderPath("element_browser_dark_unfocused"));

    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    // With the focus, the application's own highlight is used as it stands.
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Highlight), QColor(200, 90, 20));
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(255, 255, 240));
    // The rest of the list follows the application too.
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Base), QColor(30, 30, 30));
    w.browser->grab().save(renderPath("element_browser_dark_focused"));

    // And back, while the list has the focus.
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Highlight),
              before.color(QPalette::Active, QPalette::Highlight));
}

// ---------------------------------------------------------------- drag and drop

TEST(ElementBrowser, DraggingARowOntoAFolderMovesTheElementAsOneUndoStep)
{
    Project p;
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    b->Listbox1->setExpanded(rowNamed(*b, "Resources"), true);
    // Proto lies below Resources: a drag downwards must not land in the row after it.
    b->Listbox1->setListIndex(rowNamed(*b, "Demo"));
    b->Listbox1->userDropRow(rowNamed(*b, "Demo"), 0, rowNamed(*b, "Resources"));

    // The moved element goes behind those the folder already holds.
    EXPECT_EQ(childrenOf(p.resources), (std::vector<ElementPtr>{p.inner, p.demo}));
    EXPECT_EQ(childrenOf(p.root), (std::vector<ElementPtr>{p.app, p.resources, p.proto, p.constant}));
    // One step named move, not a removal and an addition, so a single Undo takes the whole drag
    // back.
    ASSERT_EQ(p.undoCount(), 1);
    EXPECT_EQ(p.doc->undoStack().item(0).as<VornDocCore::UndoRedo>()->action, "move");
    EXPECT_EQ(rows(*b), (std::vector<std::string>{"Project", "  VAppDelegate", "  Resources", "    Inner",
                                                  "    Demo", "  Proto"}));

    p.doc->invoke_Undo();
    EXPECT_EQ(p.demo->parentElement(), p.root);
    EXPECT_EQ(childrenOf(p.resources), std::vector<ElementPtr>{p.inner});
}

TEST(ElementBrowser, TheSelectedElementKeepsTheHighlightInAClosedFolderOrHandsItUpWhenItLeaves)
{
    Project p;
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    ASSERT_FALSE(b->Listbox1->expanded(rowNamed(*b, "Resources")));
    // Dropped into a closed folder: the folder opens on it, and no other row (the one
    // that took its place in the list) is highlighted.
    b->Listbox1->setListIndex(rowNamed(*b, "Demo"));
    b->Listbox1->userDropRow(rowNamed(*b, "Demo"), 0, rowNamed(*b, "Resources"));
    ASSERT_EQ(p.demo->parentElement(), p.resources);
    EXPECT_TRUE(b->Listbox1->expanded(rowNamed(*b, "Resources")));
    EXPECT_EQ(b->rowElement(b->Listbox1->listIndex()), p.demo);
    // Taken out of the project (as Undo of its adding does): its parent's row.
    p.resources->removeChildElement(p.demo, true);
    b->refreshElement(p.resources);
    // Gives work that the refresh may have put off until the event loop a chance to run before the
    // selection is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(b->rowElement(b->Listbox1->listIndex()), p.resources);
}

TEST(ElementBrowser, RefusedDropsChangeNothing)
{
    TempFolder scratch;
    writeFile(scratch.path / "notes.txt", "n");
    struct Case {
        const char* dragged;
        const char* onto;  // nullptr: outside any folder
    };
    for (const Case& c : {Case{"Resources", "Resources"},  // onto itself
                          Case{"Project", "Inner"},        // into its own subtree
                          Case{"Resources", "Inner"},
                          Case{"Demo", nullptr},
                          Case{"Demo", "Project"},         // into its own parent
                          Case{"Demo", "notes.txt"}}) {    // onto a file
        SCOPED_TRACE(std::string(c.dragged) + " onto " + (c.onto ? c.onto : "nothing"));
        Project p;
        // Gives the last case a file's row to drop onto. Each case builds its own project, so one
        // wrong move cannot upset the next.
        p.root->addChildElement(VornDocCore::openFileAsElement(scratch.path / "notes.txt", p.root, p.doc), false);
        auto b = makeBrowser(ProjectKinds);
        b->showDocument(p.doc);
        b->Listbox1->setExpanded(0, true);
        // Inner needs a row of its own to be a target.
        b->Listbox1->setExpanded(rowNamed(*b, "Resources"), true);
        const auto rowsBefore = rows(*b);
        const auto rootChildren = childrenOf(p.root);
        const auto resourcesChildren = childrenOf(p.resources);
        b->Listbox1->setListIndex(rowNamed(*b, c.dragged));
        // The last argument is the row dropped onto; -1 means that no folder was hit.
        b->Listbox1->userDropRow(rowNamed(*b, c.dragged), 0, c.onto ? rowNamed(*b, c.onto) : -1);
        EXPECT_EQ(childrenOf(p.root), rootChildren);
        EXPECT_EQ(childrenOf(p.resources), resourcesChildren);
        // Inner holds just its method, so neither the project nor the folder ended up inside its
        // own subtree.
        EXPECT_TRUE(childrenOf(p.inner).size() == 1u);
        EXPECT_EQ(p.undoCount(), 0);
        EXPECT_EQ(rows(*b), rowsBefore);
    }
}

TEST(ElementBrowser, AFileDropAddsOneFileElementUnderTheSelectionThatUndoTakesBack)
{
    TempFolder scratch;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(scratch.path / name, name);
    fs::create_directories(scratch.path / "pics");
    Project p;
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    b->Listbox1->setExpanded(rowNamed(*b, "Resources"), true);

    // Nothing selected: nothing is added.
    EXPECT_FALSE(b->Listbox1_DropObject(filesDrag({scratch.path / "a.txt"}).get(), 0));
    b->Listbox1->setListIndex(rowNamed(*b, "Resources"));
    // Text is not a file.
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(b->Listbox1_DropObject(&text, 0));
    EXPECT_EQ(p.undoCount(), 0);

    // Of three files only the first is taken.
    EXPECT_TRUE(b->Listbox1_DropObject(
        filesDrag({scratch.path / "a.txt", scratch.path / "b.txt", scratch.path / "c.txt"}).get(), 0));
    // Inner and the one new file; b.txt and c.txt are ignored.
    ASSERT_EQ(p.resources->childElementCount(), 2);
    const ElementPtr dropped = p.resources->childElement(1);
    EXPECT_EQ(dropped->name(), "a.txt");
    EXPECT_EQ(dropped->type(), "file");
    EXPECT_EQ(dropped->actionOnSave(), "copyIn");
    EXPECT_TRUE(dropped->isInFileStore);
    ASSERT_EQ(p.undoCount(), 1);
    EXPECT_EQ(p.doc->undoStack().item(0).as<VornDocCore::UndoRedo>()->action, "add");
    EXPECT_GE(rowNamed(*b, "a.txt"), 0);

    // A folder becomes a "folder" element; nothing can be dropped onto a file element.
    EXPECT_TRUE(b->Listbox1_DropObject(filesDrag({scratch.path / "pics"}).get(), 0));
    // The drop is a directory, so the type follows what is on disk and not the file case above.
    EXPECT_EQ(p.resources->childElement(2)->type(), "folder");
    b->Listbox1->setListIndex(rowNamed(*b, "a.txt"));
    EXPECT_FALSE(b->Listbox1_DropObject(filesDrag({scratch.path / "b.txt"}).get(), 0));

    // One Undo each for the folder and for a.txt; the two refused drops left no steps.
    p.doc->invoke_Undo();
    p.doc->invoke_Undo();
    EXPECT_EQ(childrenOf(p.resources), std::vector<ElementPtr>{p.inner});

    // Dropped from the desktop onto the list itself.
    b->Listbox1->setListIndex(rowNamed(*b, "Resources"));
    // Kept in a variable because both events below point to the same data.
    auto drag = filesDrag({scratch.path / "c.txt"});
    b->show();
    // Sent before the drop, as in a real drag, where a widget that refuses the entering drag gets
    // no drop.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b->Listbox1->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b->Listbox1->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(p.resources->childElementCount(), 2);
    // The drop at a point in the list still adds to the selected Resources, as a direct call does.
    EXPECT_EQ(p.resources->childElement(1)->name(), "c.txt");
}

// ---------------------------------------------------------------- painting

TEST(ElementBrowser, DisconnectedHandlersAreRedAndPlatformsGetBadges)
{
    Project p;
    // The project's own platforms are what an element without any falls back to.
    p.root->platformsForEditing()->append(Variant("Mac OS X"));
    p.app->setDisconnectedFromDefinition(true);
    p.inner->platformsForEditing()->append(Variant("Mac OS X"));
    p.inner->platformsForEditing()->append(Variant("Apple iOS"));
    p.proto->platformsForEditing()->append(Variant("Apple iOS"));
    p.demo->platformsForEditing()->append(Variant("Linux"));

    // The numbers are the row's width, top and height, so the layout can be checked without
    // drawing.
    const ElementRowPaint app = elementRowPaint(p.app, 300, 44, 22);
    ASSERT_TRUE(app.textColour);
    EXPECT_EQ(*app.textColour, QColor(255, 0, 0));
    // An element without platforms of its own follows the project's.
    ASSERT_EQ(app.badges.size(), 1u);
    EXPECT_EQ(app.badges[0].picture, "MacOSX_16.png");
    // The Mac badge starts 52 pixels from the right edge, 300 - 52 = 248, and a 16 pixel picture
    // is centred in the row: 44 + (22 - 16) / 2 = 47.
    EXPECT_EQ(app.badges[0].topLeft, QPoint(248, 47));

    const ElementRowPaint inner = elementRowPaint(p.inner, 300, 0, 23);
    EXPECT_FALSE(inner.textColour);
    ASSERT_EQ(inner.badges.size(), 2u);
    // In a row 23 high half of the spare 7 pixels rounds down to 3. The second badge follows 26
    // pixels further right, at 274.
    EXPECT_EQ(inner.badges[0].topLeft, QPoint(248, 3));
    EXPECT_EQ(inner.badges[1].picture, "iPhone_16.png");
    EXPECT_EQ(inner.badges[1].topLeft, QPoint(274, 3));

    EXPECT_EQ(elementRowPaint(p.proto, 300, 0, 22).badges.size(), 1u);
    // Linux has no badge. Demo names a platform of its own, so it does not take over the project's
    // Mac badge either.
    EXPECT_TRUE(elementRowPaint(p.demo, 300, 0, 22).badges.empty());
    // A row without an element must still be paintable.
    EXPECT_TRUE(elementRowPaint(nullptr, 300, 0, 22).badges.empty());
}

TEST(ElementBrowser, RowsAreDrawnWithTheirIconsBadgesAndRedText)
{
    Project p;
    p.root->platformsForEditing()->append(Variant("Mac OS X"));
    p.root->platformsForEditing()->append(Variant("Apple iOS"));
    p.demo->platformsForEditing()->append(Variant("Apple iOS"));
    p.app->setDisconnectedFromDefinition(true);
    auto b = makeBrowser(ProjectKinds);
    b->showDocument(p.doc);
    b->Listbox1->setExpanded(0, true);
    b->Listbox1->setExpanded(rowNamed(*b, "Resources"), true);
    b->show();
    b->Listbox1->setListIndex(rowNamed(*b, "Inner"));
    const int demo = rowNamed(*b, "Demo");
    EXPECT_TRUE(b->Listbox1->itemAt(demo)->icon(0).isNull());  // not before its first painting
    // Grabbing the picture paints the rows, and that first painting is what sets their icons.
    QImage shot = b->grab().toImage();
    shot.save(renderPath("element_browser"));
    EXPECT_FALSE(b->Listbox1->itemAt(demo)->icon(0).isNull());

    // With pictures of plain colours the badges and the red text can be found.
    TempFolder pictures;
    // Writes a picture of one colour under the file name that the badges ask for, so a badge can
    // be told by its colour.
    auto solid = [&](const char* name, QColor colour) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        image.save(QString::fromStdString((pictures.path / name).string()));
    };
    solid("MacOSX_16.png", QColor(0, 0, 255));
    solid("iPhone_16.png", QColor(0, 255, 0));
    vorn::resources::setResourcesFolderForTesting(QString::fromStdString(pictures.path.string()));
    // Folder and cache go together: the real pictures were loaded by the first grab and would be
    // drawn again from the cache.
    vorn::resources::clearPictureCacheForTesting();
    b->Listbox1->viewport()->update();
    shot = b->grab(b->Listbox1->geometry()).toImage();
    // The real folder comes back as soon as the picture is taken, and the cache is emptied again
    // so that no plain square reaches a later test.
    vorn::resources::setResourcesFolderForTesting(VORN_PICTURES_DIR);
    vorn::resources::clearPictureCacheForTesting();

    // The picture shows the whole list while row places are counted from its viewport; this is the
    // distance between the two corners.
    const QPoint viewportAt = b->Listbox1->viewport()->mapTo(b->Listbox1, QPoint(0, 0));
    // Badges start 26 and 52 pixels from the right edge and are 16 wide, so 18 and 44 from the
    // right hit their centres.
    auto pixel = [&](int row, int xFromRight) {
        const QRect r = b->Listbox1->visualItemRect(b->Listbox1->itemAt(row));
        return shot.pixelColor(viewportAt.x() + b->Listbox1->viewport()->width() - xFromRight,
                               viewportAt.y() + r.center().y());
    };
    EXPECT_EQ(pixel(demo, 18), QColor(0, 255, 0));  // iOS only
    // The column of the Mac badge stays empty, as Demo's own platform replaces the project's two.
    EXPECT_NE(pixel(demo, 44), QColor(0, 0, 255));
    const int inner = rowNamed(*b, "Inner");  // follows the project: both
    EXPECT_EQ(pixel(inner, 18), QColor(0, 255, 0));
    EXPECT_EQ(pixel(inner, 44), QColor(0, 0, 255));

    const QRect app = b->Listbox1->visualItemRect(b->Listbox1->itemAt(rowNamed(*b, "VAppDelegate")))
                          .translated(viewportAt);
    int red = 0;
    // Only the first 120 pixels are searched, which covers the icon and the start of the caption
    // and stays away from the badges.
    for (int y = app.top(); y <= app.bottom(); ++y)
        for (int x = app.left(); x < app.left() + 120; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Smoothed letters blend into the background, so a pixel counts when it is clearly red
            // and need not be pure red. More than ten of them rules out a stray dot.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        }
    EXPECT_GT(red, 10);
}
} }  // namespace
