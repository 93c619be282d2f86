// The developer reference: which help items and frameworks it lists, what selecting a
// row shows, and the shipped help articles, whose BASIC samples must all translate.

#include <gtest/gtest.h>

#include <QDir>
#include <QStackedWidget>
#include <QTextBrowser>
#include <regex>

#include "document/framework_catalogue.h"
#include "foundation/vorn_array.h"
#include "model/element_icons.h"
#include "model/super_class_association.h"
#include "tests/foundation/temp_folder.h"
#include "tests/language/language_fixture.h"
#include "ui/browser/element_browser.h"
#include "ui/editors/list_box.h"
#include "ui/windows/application_folders.h"
#include "ui/windows/help_window.h"
#include "window_fakes.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using vorn_test::readFile;
using vorn_test::writeFile;

namespace {

// Gives each test its own application bundle and, beside it, a folder to hold help files, both in
// a temporary folder. The member order matters: contents and holder are initialised from
// scratch.path, so scratch must be declared before them.
struct DeveloperReferenceTest : ::testing::Test {
    vorn_test::TempFolder scratch;
    vorn_test::FakeEnvironment fakes;
    fs::path contents = scratch.path / "Vorn.app" / "Contents";
    fs::path holder = scratch.path;

    // The help window reads its folders and the framework catalogue when it is built, so both are
    // set up before a test first asks for it.
    DeveloperReferenceTest()
    {
        vorn::setApplicationFoldersForTesting(contents, holder);
        VornDocCore::resetFrameworkCatalogue();
    }
    // The window goes first, and its deferred deletion is carried out at once, so that nothing
    // still shows the catalogue or the folders when they are reset. The temporary folder is
    // removed after this body has run.
    ~DeveloperReferenceTest() override
    {
        if (auto* window = HelpWindow::existing()) window->close();
        vorn_test::flushDeletes();
        VornDocCore::resetFrameworkCatalogue();
        vorn::setApplicationFoldersForTesting({}, {});
    }

    // Sorted by byte value, so capitals come before small letters and the result says nothing
    // about the order on screen.
    static std::vector<std::string> rows(HelpWindow& window)
    {
        std::vector<std::string> found;
        for (int row = 0; row < window.ArticlesBox->rowCount(); ++row)
            found.push_back(window.ArticlesBox->cell(row, 0).toStdString());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(DeveloperReferenceTest, ListsHelpFoldersAndArticlesByExtensionAndRtfOnlyAtTheTop)
{
    const fs::path help = holder / "VornHelpFiles";
    // The ending decides in any mix of case, and just the last one is cut off: archive.tar.pdf
    // becomes "archive.tar". README has no ending, logo.png is of another kind and .intro.html is
    // hidden, so none of them is listed. Tour/notes.rtf is left out because RTF counts at the top
    // level alone.
    for (const char* name : {"Guide.HTML", "notes.rtf", "manual.Pdf", "archive.tar.pdf", "README", "logo.png",
                             ".intro.html", "Tour/a.html", "Tour/b.pdf", "Tour/notes.rtf", "Tour/Deeper/c.html"})
        writeFile(help / name, "<p>x</p>");
    // Must not appear: the folder beside the application is used instead of the bundle's, not
    // merged with it.
    writeFile(contents / "VornHelpFiles" / "ignored.html", "bundle");

    HelpWindow& window = *HelpWindow::shared();
    EXPECT_EQ(rows(window), (std::vector<std::string>{"Guide", "Tour", "archive.tar", "manual", "notes"}));

    int tour = -1;
    for (int row = 0; row < window.ArticlesBox->rowCount(); ++row)
        if (window.ArticlesBox->cell(row, 0) == "Tour") tour = row;
    ASSERT_GE(tour, 0);
    window.ArticlesBox->setExpanded(tour, true);
    EXPECT_EQ(rows(window), (std::vector<std::string>{"Deeper", "Guide", "Tour", "a", "archive.tar", "b", "manual",
                                                      "notes"}));
    // Collapsing and expanding again reads the folder as it is now.
    window.ArticlesBox->setExpanded(tour, false);
    writeFile(help / "Tour" / "late.html", "<p>late</p>");
    window.ArticlesBox->setExpanded(tour, true);
    // Five rows at the top and four in Tour: Deeper, a, b and late.
    EXPECT_EQ(window.ArticlesBox->rowCount(), 9);
}

// The bundle's help is used just while nothing called VornHelpFiles lies beside the application.
// An empty folder, and even a plain file of that name, still takes its place and leaves the list
// empty.
TEST_F(DeveloperReferenceTest, TheHelpItemBesideTheApplicationWinsEvenWhenItIsAFile)
{
    writeFile(contents / "VornHelpFiles" / "bundle.html", "bundle");
    {
        HelpWindow& window = *HelpWindow::shared();
        EXPECT_EQ(rows(window), (std::vector<std::string>{"bundle"}));
        // shared() keeps answering the open window, so it has to be closed and really deleted
        // before the next call can build one from the changed folders. The inner block ends the
        // reference along with it.
        window.close();
        vorn_test::flushDeletes();
    }
    fs::create_directories(holder / "VornHelpFiles");
    EXPECT_TRUE(rows(*HelpWindow::shared()).empty());
    HelpWindow::existing()->close();
    vorn_test::flushDeletes();
    // fs::remove deletes a folder only if it is empty, as this one is.
    fs::remove(holder / "VornHelpFiles");
    writeFile(holder / "VornHelpFiles", "a file");
    EXPECT_TRUE(rows(*HelpWindow::shared()).empty());
}

TEST_F(DeveloperReferenceTest, SelectingAnArticleShowsItAndAFrameworkShowsItsTree)
{
    writeFile(holder / "VornHelpFiles" / "Intro.html", "<h1>Welcome aboard</h1>");
    fs::create_directories(holder / "VornHelpFiles" / "More");
    auto framework = std::make_shared<VornDocCore::Document>();
    auto root = framework->newElement();
    framework->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("name", vorn::Variant("Foundation"));
    root->setAttributeValuePrimitive("type", vorn::Variant("Project"));
    // The catalogue stores its entries as elements, so the document is cast to that type before it
    // is wrapped. It has to be there before the window is built, or no row would appear for it.
    VornDocCore::frameworks->append(vorn::Variant(std::static_pointer_cast<VornDocCore::Element>(framework)));

    HelpWindow& window = *HelpWindow::shared();
    ASSERT_EQ(window.ArticlesBox->rowCount(), 3);
    // Gives -1 for a name that is not listed; as a list index that means no selection, so the page
    // checks after it would fail.
    auto rowNamed = [&](const QString& text) {
        for (int row = 0; row < window.ArticlesBox->rowCount(); ++row)
            if (window.ArticlesBox->cell(row, 0) == text) return row;
        return -1;
    };
    // The framework row comes after the help rows and cannot be expanded.
    EXPECT_EQ(rowNamed("Foundation"), 2);
    EXPECT_FALSE(window.ArticlesBox->isFolder(2));

    // Page 0 holds the article viewer and page 1 the element tree; selecting a row fills the
    // matching one and switches to it.
    window.ArticlesBox->setListIndex(rowNamed("Intro"));
    EXPECT_EQ(window.PagePanel1->currentIndex(), 0);
    EXPECT_TRUE(window.HTMLViewer1->toPlainText().contains("Welcome aboard"));

    window.ArticlesBox->setListIndex(rowNamed("Foundation"));
    EXPECT_EQ(window.PagePanel1->currentIndex(), 1);
    ASSERT_EQ(window.ElementBrowser1->Listbox1->rowCount(), 1);
    // Compares pointers: the tree shows the framework's own root element, not a copy of it.
    EXPECT_EQ(window.ElementBrowser1->rowElement(0), root);

    // A folder row, or no selection, leaves the page as it is.
    window.ArticlesBox->setListIndex(rowNamed("More"));
    EXPECT_EQ(window.PagePanel1->currentIndex(), 1);
    window.ArticlesBox->setListIndex(-1);
    EXPECT_EQ(window.PagePanel1->currentIndex(), 1);

    // Asking again answers the same window without reading anything again.
    writeFile(holder / "VornHelpFiles" / "Later.html", "<p>later</p>");
    EXPECT_EQ(HelpWindow::shared(), &window);
    EXPECT_EQ(window.ArticlesBox->rowCount(), 3);
}

// Seven entries at the top level and in the catalogue shrink to five rows. again.html leads to the
// same file as intro.html, dangling.html leads nowhere, and appkit differs from AppKit by case
// alone, so the first spelling stays.
TEST_F(DeveloperReferenceTest, ArticlesAreListedOnceByTitleAndOnlyWhenTheyOpen)
{
    const fs::path help = holder / "VornHelpFiles";
    // The title replaces the file name and has its entities decoded, so &amp; is shown as a plain
    // ampersand.
    writeFile(help / "intro.html", "<html><head><title>Getting &amp; Going</title></head><body>x</body></html>");
    writeFile(help / "plain.html", "<p>no title</p>");
    fs::create_symlink("intro.html", help / "again.html");
    fs::create_symlink("missing.html", help / "dangling.html");
    fs::create_directories(help / "Tour");
    // A relative link is resolved from the folder it lies in, so this points at a nowhere.pdf in
    // the help folder, which does not exist.
    fs::create_symlink("../nowhere.pdf", help / "Tour" / "gone.pdf");
    for (const char* name : {"AppKit", "Foundation", "appkit"}) {
        auto framework = std::make_shared<VornDocCore::Document>();
        auto root = framework->newElement();
        framework->addChildElementPrimitive(root);
        root->setAttributeValuePrimitive("name", vorn::Variant(name));
        VornDocCore::frameworks->append(vorn::Variant(std::static_pointer_cast<VornDocCore::Element>(framework)));
    }

    HelpWindow& window = *HelpWindow::shared();
    EXPECT_EQ(rows(window), (std::vector<std::string>{"AppKit", "Foundation", "Getting & Going", "Tour", "plain"}));
    for (int row = 0; row < window.ArticlesBox->rowCount(); ++row)
        if (window.ArticlesBox->cell(row, 0) == "Tour") window.ArticlesBox->setExpanded(row, true);
    // Still five: the one file in Tour cannot be opened, so expanding adds no row.
    EXPECT_EQ(window.ArticlesBox->rowCount(), 5);
}

TEST_F(DeveloperReferenceTest, AFrameworksElementsAreListedByNameOnceEachWithProtocolsPictured)
{
    auto framework = std::make_shared<VornDocCore::Document>();
    auto root = framework->newElement();
    framework->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("name", vorn::Variant("AppKit"));
    root->setAttributeValuePrimitive("type", vorn::Variant("Project"));
    struct Child {
        const char* name;
        const char* type;
    };
    // NSAccessibilityElement comes as a class twice and as a protocol once. The two classes become
    // one row while the protocol keeps its own, so six children give five rows. nsApplication
    // shows that case is ignored in sorting: by byte value it would come after NSView.
    for (const Child& c : {Child{"NSView", "class"}, Child{"NSAccessibilityElement", "class"},
                           Child{"NSAccessibilityButton", "protocol"}, Child{"NSAccessibilityElement", "protocol"},
                           Child{"NSAccessibilityElement", "class"}, Child{"nsApplication", "class"}}) {
        auto child = framework->newElement();
        child->setAttributeValuePrimitive("name", vorn::Variant(c.name));
        child->setAttributeValuePrimitive("type", vorn::Variant(c.type));
        root->addChildElementPrimitive(child);
    }
    VornDocCore::frameworks->append(vorn::Variant(std::static_pointer_cast<VornDocCore::Element>(framework)));

    HelpWindow& window = *HelpWindow::shared();
    for (int row = 0; row < window.ArticlesBox->rowCount(); ++row)
        if (window.ArticlesBox->cell(row, 0) == "AppKit") window.ArticlesBox->setListIndex(row);
    ElementBrowser& tree = *window.ElementBrowser1;
    ASSERT_EQ(tree.rowElement(0), root);
    // The root is row 0, so its children are read from row 1 on.
    tree.Listbox1->setExpanded(0, true);
    std::vector<std::string> listed;
    for (int row = 1; row < tree.Listbox1->rowCount(); ++row)
        listed.push_back(tree.rowElement(row)->name() + " " + tree.rowElement(row)->type());
    EXPECT_EQ(listed, (std::vector<std::string>{"NSAccessibilityButton protocol", "NSAccessibilityElement class",
                                                "NSAccessibilityElement protocol", "nsApplication class",
                                                "NSView class"}));
    // A protocol has a picture of its own, which the application ships.
    const std::string picture = VornDocCore::getSize16IconForElement(tree.rowElement(1));
    EXPECT_EQ(picture, "protocol_16");
    EXPECT_TRUE(fs::exists(fs::path(VORN_PICTURES_DIR) / (picture + ".png")));
    // Saving a picture does not create missing folders.
    QDir().mkpath(VORN_RENDER_DIR);
    window.grab().save(QString(VORN_RENDER_DIR) + "/reference_framework_sorted.png");
}

TEST_F(DeveloperReferenceTest, AnArticleTooLargeToShowAtOnceIsRefusedByName)
{
    const fs::path help = holder / "VornHelpFiles";
    struct Case {
        const char* file;
        std::string html;
        const char* why;  // empty: shown
    };
    // Two separate limits are tried. 4 << 20 is 4,194,304 letters, too much for a whole article,
    // while 200 << 10 is 204,800 letters, refused because they form a single paragraph. Long.html
    // is larger than that, at over 300 << 10 = 307,200 bytes, but its paragraphs have 400 letters
    // each, so it is shown.
    const Case cases[] = {
        {"Huge.html", "<p>" + std::string(4 << 20, 'w') + "</p>", "too large"},
        {"Line.html", "<p>" + std::string(200 << 10, 'w') + "</p>", "paragraph"},
        {"Long.html", [] {
             std::string paragraphs;
             while (paragraphs.size() < (300 << 10)) paragraphs += "<p>" + std::string(400, 'w') + "</p>\n";
             return paragraphs + "<p>the end</p>";
         }(), ""},
    };
    for (const Case& c : cases) writeFile(help / c.file, c.html);
    HelpWindow& window = *HelpWindow::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // These articles have no title element, so they are listed under the file name without its
        // ending.
        const QString title = QString::fromStdString(fs::path(c.file).stem().string());
        int row = -1;
        for (int r = 0; r < window.ArticlesBox->rowCount(); ++r)
            if (window.ArticlesBox->cell(r, 0) == title) row = r;
        ASSERT_GE(row, 0);
        window.ArticlesBox->setListIndex(row);
        const QString shown = window.HTMLViewer1->toPlainText();
        if (*c.why) {
            EXPECT_TRUE(shown.contains(c.file)) << shown.toStdString();
            EXPECT_TRUE(shown.contains(c.why)) << shown.toStdString();
            // A refusal is a short message; a longer text would mean that the article was loaded
            // after all.
            EXPECT_LT(shown.size(), 300);
        } else {
            // The last words prove that the article was not cut short.
            EXPECT_TRUE(shown.endsWith("the end"));
        }
    }
    window.resize(936, 592);
    vorn_test::render(window, "developer_reference_refusal");
}

TEST_F(DeveloperReferenceTest, TheShippedArticlesAreListedAndEveryBasicSampleInThemTranslates)
{
    const fs::path shipped(VORN_HELP_DIR);
    // The window looks for the help folder inside the folder it is given, hence the parent. The
    // fixture's destructor undoes this.
    vorn::setApplicationFoldersForTesting(contents, shipped.parent_path());
    HelpWindow& window = *HelpWindow::shared();
    ASSERT_GE(window.ArticlesBox->rowCount(), 4);

    // A sample that gives a result says the method's return type.
    const std::regex sample(R"re(<pre class="basic"(?: data-returns="(\w+)")?>([\s\S]*?)</pre>)re");
    int samples = 0;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        // Kept in a variable because the regex iterator and its matches point into this string and
        // must not outlive it.
        std::string html = readFile(entry.path());
        for (auto it = std::sregex_iterator(html.begin(), html.end(), sample); it != std::sregex_iterator(); ++it) {
            std::string basic = (*it)[2];
            // The ampersand comes last: decoded first, &amp;lt; would turn into &lt; and then
            // wrongly into a less-than sign. Each replacement makes the text shorter, so the
            // search comes to an end.
            for (auto [entity, text] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
                for (auto at = basic.find(entity); at != std::string::npos; at = basic.find(entity))
                    basic.replace(at, std::string(entity).size(), text);
            // The sample is handed to the translator with carriage returns as its line ends.
            std::replace(basic.begin(), basic.end(), '\n', '\r');
            SCOPED_TRACE(entry.path().filename().string() + ":\n" + basic);
            // A new project for each sample, so that declarations and postings from one cannot
            // affect the next.
            vorn_test::TinyProject project;
            // The samples' class derives from a framework class (a window), whose
            // methods they call.
            project.counter->addSuperClass(vorn::Variant(std::make_shared<VornDocCore::superClassAssociation>(
                                               vorn::Variant("NSWindow"), "weak")),
                                           true);
            // The first group is optional; when the attribute is absent it is unmatched and the
            // method keeps the return type the project gave it.
            if ((*it)[1].matched) project.setReturnType((*it)[1]);
            const std::string objC = project.translate(basic);
            EXPECT_FALSE(objC.empty());
            // Postings of other kinds are accepted; only an error fails the sample.
            for (const auto& posting : project.document->postings) EXPECT_NE(posting.kind, "error") << posting;
            ++samples;
        }
    }
    // Guards against an empty pass: if the pattern stopped matching the articles, the loop above
    // would check nothing and still succeed.
    EXPECT_GE(samples, 10);

    window.ArticlesBox->setListIndex(0);
    window.resize(936, 592);
    vorn_test::render(window, "developer_reference");
}

}  // namespace
} }  // namespace
