// The template browser: which templates it lists and in what order, when "Create" is
// enabled, and what "Create" does with the save dialog's answer.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>

#include "document/project_package.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/foundation/temp_folder.h"
#include "ui/editors/list_box.h"
#include "ui/windows/application_folders.h"
#include "ui/windows/template_browser.h"
#include "window_fakes.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using vorn_test::readFile;
using vorn_test::writeFile;

namespace {

// A bundle "Contents" folder and the folder beside the application, each with a
// "Templates" folder the tests fill.
struct TemplateBrowserTest : ::testing::Test {
    // Declared first because the paths below are built from scratch.path, and members are
    // initialised in declaration order.
    vorn_test::TempFolder scratch;
    // Installs the fake dialogs and application before the constructor body runs. Members are
    // destroyed after the destructor body, so the fakes are still in place while that body closes
    // the browser.
    vorn_test::FakeEnvironment fakes;
    // These four are paths and nothing more: the folders come into being when a test writes into
    // them, so a test that makes no template runs with both "Templates" folders absent.
    fs::path contents = scratch.path / "Vorn.app" / "Contents";
    fs::path holder = scratch.path;
    fs::path bundleTemplates = contents / "Templates";
    fs::path besideTemplates = holder / "Templates";

    // The folders must be set before a test first calls TemplateBrowser::shared(), since the
    // browser reads them when it is made and does not look again while it stays open.
    TemplateBrowserTest() { vorn::setApplicationFoldersForTesting(contents, holder); }
    ~TemplateBrowserTest() override
    {
        // A test may leave the browser open or have closed it already, so existing() is checked
        // for null. Closing only queues the deletion; flushDeletes then runs it, so that the next
        // test's shared() does not get this test's browser.
        if (auto* browser = TemplateBrowser::existing()) browser->close();
        vorn_test::flushDeletes();
        vorn::setApplicationFoldersForTesting({}, {});
    }

    // A template package with a store file and, when asked, the given picture as its icon.
    fs::path makeTemplate(const fs::path& folder, const std::string& name, bool withIcon = false)
    {
        // The name comes with its extension and is also written into the store file, so a copy's
        // database.vdf tells which template it was made from.
        const fs::path package = folder / name;
        writeFile(package / "database.vdf", "template " + name);
        // A file one folder down, so that a test can tell whether a copy took the subfolders too.
        writeFile(package / "Contents" / "PkgInfo", "????????");
        // copy_file does not create folders, so this has to follow the writeFile calls that bring
        // the package into being.
        if (withIcon) fs::copy_file(fs::path(VORN_PICTURES_DIR) / "window_32.png", package / "icon.png");
        return package;
    }

    static std::vector<std::string> names(TemplateBrowser& browser)
    {
        // Reads column 1, which holds the names; column 0 has the icon and no text. The names come
        // in row order, so comparing the result checks the sorting as well.
        std::vector<std::string> found;
        for (int row = 0; row < browser.Listbox1->rowCount(); ++row)
            found.push_back(browser.Listbox1->cell(row, 1).toStdString());
        return found;
    }
};

// The two folders are sorted separately and not merged: "Another" comes after "Tool" because it
// lies beside the application. A name found in both folders is listed twice.
TEST_F(TemplateBrowserTest, ListsTheBundlesTemplatesFirstThenThoseBesideTheApplication)
{
    makeTemplate(bundleTemplates, "Sketch.vornproject", true);
    // The extension is matched whatever its case, and is cut from the name shown.
    makeTemplate(bundleTemplates, "Tool.VORNPROJECT");
    writeFile(bundleTemplates / "Plain.vornproject", "a plain file is listed like a package");
    writeFile(bundleTemplates / "notes.txt", "not a template");
    // A package one folder further down must not appear, as the folders are not searched
    // recursively.
    makeTemplate(bundleTemplates / "Nested", "Deep.vornproject");
    makeTemplate(besideTemplates, "Sketch.vornproject");
    makeTemplate(besideTemplates, "Another.vornproject");
    // The link gives a second "Another" row rather than a "Linked" one.
    fs::create_directory_symlink(besideTemplates / "Another.vornproject", besideTemplates / "Linked.vornproject");

    TemplateBrowser* browser = TemplateBrowser::shared();
    EXPECT_EQ(names(*browser),
              (std::vector<std::string>{"Plain", "Sketch", "Tool", "Another", "Another", "Sketch"}));
    EXPECT_EQ(browser->Listbox1->cell(0, 0), "");
    // Only the bundle's "Sketch" has an icon; the link is listed as what it points to.
    EXPECT_FALSE(browser->Listbox1->itemAt(1)->icon(0).isNull());
    EXPECT_TRUE(browser->Listbox1->itemAt(5)->icon(0).isNull());
    // Rows 3 and 4 are the package and the link to it. Both show the same name, and the row asked
    // about here answers with the real package's path.
    EXPECT_EQ(browser->templateOfRow(4).path(), besideTemplates / "Another.vornproject");
    EXPECT_EQ(browser->templateOfRow(1).path(), bundleTemplates / "Sketch.vornproject");
    EXPECT_EQ(browser->windowTitle(), "Templates");
    // With templates listed, the first row is selected from the start, which is why Create is
    // enabled without a click.
    EXPECT_EQ(browser->Listbox1->listIndex(), 0);
    EXPECT_TRUE(browser->PushButton1->isEnabled());
    // Row 0 is the plain file "Plain.vornproject", which can hold no description, so the text area
    // is empty.
    EXPECT_EQ(browser->TextArea1->toPlainText(), "");
}

TEST_F(TemplateBrowserTest, CreateIsEnabledExactlyWhileARowIsSelected)
{
    // No template has been made yet, so the browser opens on an empty list: no row, index -1,
    // Create disabled.
    TemplateBrowser* empty = TemplateBrowser::shared();
    EXPECT_EQ(empty->Listbox1->rowCount(), 0);
    EXPECT_EQ(empty->Listbox1->listIndex(), -1);
    EXPECT_FALSE(empty->PushButton1->isEnabled());
    // The empty browser has to be gone before the next shared(), which would otherwise answer with
    // it and miss the templates made below.
    empty->close();
    vorn_test::flushDeletes();

    makeTemplate(bundleTemplates, "One.vornproject");
    makeTemplate(besideTemplates, "Two.vornproject");
    TemplateBrowser* browser = TemplateBrowser::shared();
    EXPECT_NE(browser, nullptr);
    // Clearing the selection in a filled list must disable Create too, so the button follows the
    // selection and not the row count.
    browser->Listbox1->setListIndex(-1);
    EXPECT_FALSE(browser->PushButton1->isEnabled());
    // The click goes to the viewport because that is the widget in which a Qt item view receives
    // its mouse events; visualItemRect gives the row's place in the viewport's coordinates.
    QTest::mouseClick(browser->Listbox1->viewport(), Qt::LeftButton, {},
                      browser->Listbox1->visualItemRect(browser->Listbox1->itemAt(1)).center());
    EXPECT_EQ(browser->Listbox1->listIndex(), 1);
    EXPECT_TRUE(browser->PushButton1->isEnabled());
    // Return does not press Create.
    QTest::keyClick(browser->Listbox1, Qt::Key_Return);
    // The fake counts every save dialog, so zero shows that Return did not start Create.
    EXPECT_EQ(fakes.dialogs.saveDialogs, 0);
}

TEST_F(TemplateBrowserTest, OneBrowserAtATimeAndANewOneReadsTheFoldersAgain)
{
    makeTemplate(bundleTemplates, "One.vornproject");
    TemplateBrowser* browser = TemplateBrowser::shared();
    // Added while the browser is open: the second shared() answers with the same window, still
    // listing "One" alone. Only the browser made after closing lists both.
    makeTemplate(bundleTemplates, "Two.vornproject");
    EXPECT_EQ(TemplateBrowser::shared(), browser);
    EXPECT_EQ(names(*browser), (std::vector<std::string>{"One"}));
    QTest::mouseClick(browser->PushButton2, Qt::LeftButton);
    vorn_test::flushDeletes();
    EXPECT_EQ(TemplateBrowser::existing(), nullptr);
    EXPECT_EQ(names(*TemplateBrowser::shared()), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(TemplateBrowserTest, CreateCopiesTheSelectedTemplateOpensTheCopyAndClosesTheBrowser)
{
    const fs::path sketch = makeTemplate(bundleTemplates, "Sketch.vornproject", true);
    makeTemplate(bundleTemplates, "Tool.vornproject");
    const fs::path destination = scratch.path / "Projects" / "My App.vornproject";
    // The destination's parent has to exist beforehand; Create does not make it and refuses a
    // destination whose folder is missing.
    fs::create_directories(destination.parent_path());
    fakes.dialogs.savePath = destination.string();

    TemplateBrowser* browser = TemplateBrowser::shared();
    // No row is picked first: "Sketch" sorts before "Tool" and so is the row selected on opening.
    QTest::mouseClick(browser->PushButton1, Qt::LeftButton);
    EXPECT_EQ(fakes.dialogs.suggestedName, "Untitled Project.vornproject");
    EXPECT_EQ(fakes.dialogs.saveFilter, "Vorn Project (*.vornproject)");
    // Checked with ASSERT because the lines below read files from the package that should have
    // been created.
    ASSERT_EQ(fakes.app.opened, std::vector<fs::path>{destination});
    EXPECT_EQ(readFile(destination / "database.vdf"), "template Sketch.vornproject");
    EXPECT_EQ(readFile(destination / "icon.png"), readFile(sketch / "icon.png"));
    EXPECT_TRUE(fs::exists(destination / "Contents" / "PkgInfo"));
    // Nothing but the new package is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(destination.parent_path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fakes.dialogs.messages.empty());
    // The browser is deleted through the event queue, so existing() is asked only after the queued
    // deletion has run.
    vorn_test::flushDeletes();
    EXPECT_EQ(TemplateBrowser::existing(), nullptr);
}

// Two projects made from one template build two products: each target takes its
// package's name as its product's name.
TEST_F(TemplateBrowserTest, AProjectMadeFromATemplateNamesItsProductsAfterItsPackage)
{
    const fs::path source = bundleTemplates / "Cocoa Sketch.vornproject";
    fs::create_directories(bundleTemplates);
    {
        // The template is a real project here, not makeTemplate's placeholder text, because the
        // copy has to be loaded and its targets read.
        auto document = std::make_shared<VornDocCore::Document>();
        document->projectSaveType = "xml";
        ASSERT_TRUE(VornDocCore::createNewDocumentAt(*document, source));
        // Two targets with the same product name, so that a rename reaching only the first target
        // would fail the test.
        for (const char* name : {"Mac", "Tool"}) {
            VornDocCore::ElementPtr target = document->newElement();
            target->setType("target");
            target->setName(name);
            target->setAttributeValue("productName", vorn::Variant("My Application"));
            document->root()->addChildElement(target, false);
        }
        // Create copies the package from disk, so the targets have to be saved before the browser
        // is used.
        ASSERT_TRUE(VornDocCore::saveProject(*document));
    }
    for (const char* name : {"Greeter", "Second Try"}) {
        SCOPED_TRACE(name);
        const fs::path destination = scratch.path / (std::string(name) + ".vornproject");
        fakes.dialogs.savePath = destination.string();
        TemplateBrowser* browser = TemplateBrowser::shared();
        browser->Listbox1->setListIndex(0);
        browser->PushButton1_Action();
        // The list of opened packages is not cleared between the passes, so the newest entry is
        // the one to compare: after "Second Try" it holds two.
        ASSERT_EQ(fakes.app.opened.back(), destination);
        // Loaded afresh from disk, which shows that the new product name was saved in the package.
        // For "Second Try.vornproject" both targets must read "Second Try".
        auto made = std::make_shared<VornDocCore::Document>();
        ASSERT_TRUE(VornDocCore::loadProject(*made, destination));
        for (const char* target : {"Mac", "Tool"})
            EXPECT_EQ(made->root()->elementByName(target)->attributeValue("productName").toString(), name) << target;
        // Removes the browser that Create has closed, so that the next pass gets a new one.
        vorn_test::flushDeletes();
    }
    // The template itself is left as it was.
    auto kept = std::make_shared<VornDocCore::Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*kept, source));
    EXPECT_EQ(kept->root()->elementByName("Mac")->attributeValue("productName").toString(), "My Application");
    EXPECT_TRUE(fakes.dialogs.messages.empty());
}

// A package already at the chosen place, typed with its extension or without it (the
// save dialog then warns of nothing), is replaced only when the user answers Replace to a
// question naming it and what it holds; Cancel keeps it as it was and opens nothing.
TEST_F(TemplateBrowserTest, CreateOverAnExistingPackageAsksAndReplacesItOnlyWhenTold)
{
    makeTemplate(bundleTemplates, "Sketch.vornproject");
    const fs::path destination = scratch.path / "Old.vornproject";
    struct Case {
        std::string typed;
        // An index into the question's buttons, {"Cancel", "Replace"}: 0 keeps the old package, 1
        // replaces it.
        int answer;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"Old", 0, false}, {"Old.vornproject", 0, false}, {"Old", 1, true}, {"Old.vornproject", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.replaced ? ", Replace" : ", Cancel"));
        // Each pass starts from the same old package, since a pass that answers Replace leaves the
        // template's copy in its place.
        fs::remove_all(destination);
        // The old store is database.db while the template's is database.vdf, so the file present
        // afterwards tells which package is there, and both together would mean that they were
        // merged.
        writeFile(destination / "database.db", "the old project's store");
        writeFile(destination / "notes.txt", "the user's notes");
        // Cleared for each pass, so that the count of exactly one question and the list of opened
        // packages concern this pass alone.
        fakes.dialogs.questions.clear();
        fakes.app.opened.clear();
        fakes.dialogs.answer = c.answer;
        // "Old" and "Old.vornproject" must both lead to the same destination, because the missing
        // extension is added to what was typed.
        fakes.dialogs.savePath = (scratch.path / c.typed).string();

        TemplateBrowser::shared()->PushButton1_Action();
        ASSERT_EQ(fakes.dialogs.questions.size(), 1u);
        const vorn::Dialogs::Question& question = fakes.dialogs.questions[0];
        EXPECT_EQ(question.message, "\"Old.vornproject\" already exists. Do you want to replace it?");
        EXPECT_EQ(question.buttons, (std::vector<std::string>{"Cancel", "Replace"}));
        // The one item besides the store is notes.txt.
        EXPECT_NE(question.detail.find("It holds a Vorn project (database.db) and 1 item besides."), std::string::npos)
            << question.detail;
        // Button 0 is Cancel, so the default answer keeps the old package.
        EXPECT_EQ(question.defaultButton, 0);
        if (c.replaced) {
            ASSERT_EQ(fakes.app.opened, std::vector<fs::path>{destination});
            EXPECT_FALSE(fs::exists(destination / "database.db"));
            EXPECT_EQ(readFile(destination / "database.vdf"), "template Sketch.vornproject");
        } else {
            EXPECT_TRUE(fakes.app.opened.empty());
            EXPECT_EQ(readFile(destination / "database.db"), "the old project's store");
            EXPECT_EQ(readFile(destination / "notes.txt"), "the user's notes");
            EXPECT_FALSE(fs::exists(destination / "database.vdf"));
        }
        EXPECT_TRUE(fakes.dialogs.messages.empty());
        vorn_test::flushDeletes();
    }
    // Nothing but the package is left beside it, however it went.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 2);

    // An empty folder holds nothing to lose: no question.
    fs::remove_all(destination);
    // The save path is still the last case's "Old.vornproject", so Create is aimed at this folder.
    fs::create_directories(destination);
    fakes.dialogs.questions.clear();
    // Without an answer the fake presses the question's cancel button, so a question asked here
    // would show up in the list and would not be taken as Replace.
    fakes.dialogs.answer.reset();
    TemplateBrowser::shared()->PushButton1_Action();
    EXPECT_TRUE(fakes.dialogs.questions.empty());
    EXPECT_EQ(readFile(destination / "database.vdf"), "template Sketch.vornproject");
}

TEST_F(TemplateBrowserTest, ACancelledSaveDialogChangesNothing)
{
    makeTemplate(bundleTemplates, "Sketch.vornproject");
    TemplateBrowser* browser = TemplateBrowser::shared();
    // No savePath was set, so the fake save dialog answers nullopt, as a cancelled one does.
    browser->PushButton1_Action();
    EXPECT_EQ(fakes.dialogs.saveDialogs, 1);
    EXPECT_TRUE(fakes.app.opened.empty());
    vorn_test::flushDeletes();
    // The same browser after the flush shows that no deletion was queued: cancelling leaves it
    // open with its row still selected.
    EXPECT_EQ(TemplateBrowser::existing(), browser);
    EXPECT_EQ(browser->Listbox1->listIndex(), 0);
}

// Destinations that are the template or lie inside it, and copies that cannot be made:
// each is refused with a message, the template stays whole and nothing is opened.
TEST_F(TemplateBrowserTest, RefusedDestinationsAndFailedCopiesSaySoAndOpenNothing)
{
    const fs::path sketch = makeTemplate(bundleTemplates, "Sketch.vornproject");
    writeFile(scratch.path / "Taken.vornproject", "a file in the way");
    struct Case {
        fs::path destination;
        // The start of the expected message. The fake records "message | detail", so the check
        // below compares only as many characters as this holds.
        std::string message;
    };
    // The third path climbs out of "Contents" through ".." and still ends inside the template, so
    // it must be refused like the second. The last two fail for other reasons: a parent folder
    // that does not exist, and a plain file at the chosen place.
    const std::vector<Case> cases = {
        {sketch, "The new project cannot be placed in the template \"Sketch\"."},
        {sketch / "Inner.vornproject", "The new project cannot be placed in the template \"Sketch\"."},
        {sketch / "Contents" / ".." / "Inner.vornproject", "The new project cannot be placed in the template \"Sketch\"."},
        {scratch.path / "Missing" / "New.vornproject", "The project \"New.vornproject\" could not be created."},
        {scratch.path / "Taken.vornproject", "The project \"Taken.vornproject\" could not be created."},
    };
    // One browser serves all the cases, because a refusal does not close it.
    TemplateBrowser* browser = TemplateBrowser::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.string());
        fakes.dialogs.messages.clear();
        fakes.dialogs.savePath = c.destination.string();
        browser->PushButton1_Action();
        ASSERT_EQ(fakes.dialogs.messages.size(), 1u);
        EXPECT_EQ(fakes.dialogs.messages[0].substr(0, c.message.size()), c.message);
        EXPECT_TRUE(fakes.app.opened.empty());
        EXPECT_EQ(readFile(sketch / "database.vdf"), "template Sketch.vornproject");
        // The template holds two entries, database.vdf and Contents; a third would be something
        // left behind by a refused copy.
        EXPECT_EQ(std::distance(fs::directory_iterator(sketch), fs::directory_iterator()), 2);
    }
    EXPECT_EQ(readFile(scratch.path / "Taken.vornproject"), "a file in the way");
    // The failed creation must not leave the missing parent folder behind.
    EXPECT_FALSE(fs::exists(scratch.path / "Missing"));
    vorn_test::flushDeletes();
    EXPECT_EQ(TemplateBrowser::existing(), browser);
}

// The browser over the templates the build makes, drawn for a look.
TEST_F(TemplateBrowserTest, RendersTheShippedTemplates)
{
    // The browser looks for "Templates" inside the folder given, hence the parent path. The holder
    // stays the scratch folder, which has no templates, so the list shows the shipped ones alone.
    vorn::setApplicationFoldersForTesting(fs::path(VORN_TEMPLATES_DIR).parent_path(), holder);
    TemplateBrowser* browser = TemplateBrowser::shared();
    browser->show();
    EXPECT_EQ(names(*browser),
              (std::vector<std::string>{"Bundle", "Cocoa Application", "Empty Project", "Framework"}));
    EXPECT_EQ(browser->centralWidget()->size(), QSize(689, 432));
    // It opens on a template that builds and runs as it is, and each template picked shows
    // its own description.
    EXPECT_EQ(browser->Listbox1->cell(browser->Listbox1->listIndex(), 1).toStdString(), "Cocoa Application");
    EXPECT_TRUE(browser->PushButton1->isEnabled());
    // Loading the saved picture again shows that it was written and can be read; an image that
    // fails to load is null.
    const QImage picture(QString::fromStdString(vorn_test::render(*browser, "template_browser")));
    EXPECT_FALSE(picture.isNull());
    std::vector<QString> descriptions;
    for (int row = 0; row < browser->Listbox1->rowCount(); ++row) {
        QTest::mouseClick(browser->Listbox1->viewport(), Qt::LeftButton, {},
                          browser->Listbox1->visualItemRect(browser->Listbox1->itemAt(row)).center());
        const QString shown = browser->TextArea1->toPlainText();
        EXPECT_GT(shown.size(), 40) << names(*browser)[row];
        // Each text is compared with those of the rows before it, so a description left standing
        // from the previous row would be counted once and fail.
        EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), shown), 0) << shown.toStdString();
        descriptions.push_back(shown);
    }
}

TEST_F(TemplateBrowserTest, ATemplatesDescriptionIsShownWhenItsRowIsPicked)
{
    makeTemplate(bundleTemplates, "One.vornproject");
    // Only "Two" gets a description, so the text area has to change in both directions as the
    // selection moves.
    const fs::path described = makeTemplate(bundleTemplates, "Two.vornproject");
    writeFile(described / "description.txt", "A window with a button.\nIt runs at once.");
    TemplateBrowser* browser = TemplateBrowser::shared();
    ASSERT_EQ(browser->Listbox1->listIndex(), 0);
    EXPECT_EQ(browser->TextArea1->toPlainText(), "");
    browser->Listbox1->setListIndex(1);
    EXPECT_EQ(browser->TextArea1->toPlainText(), "A window with a button.\nIt runs at once.");
    // Going back to a template without a description must empty the text area, not leave the text
    // of "Two" in it.
    browser->Listbox1->setListIndex(0);
    EXPECT_EQ(browser->TextArea1->toPlainText(), "");
}

}  // namespace
} }  // namespace
