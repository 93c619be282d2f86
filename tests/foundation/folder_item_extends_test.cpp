/*
 * Tests the helpers that work on FileItem: names and extensions, the search for an enclosing
 * package, copying, deleting and keeping pictures by path. The copy and delete tests build small
 * trees in a temporary folder, run one helper and compare the result with a listing in which
 * links, folders and files look different. Copies must not replace files or run into themselves,
 * and deletion must not reach through links. Failures come back as false, with the reason in an
 * optional report. The picture tests put in a loader of their own that counts its calls.
 */
#include "foundation/folder_item_extends.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "temp_folder.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using namespace FolderItemExtends;
using vorn::FileItem;
using vorn_test::readFile;
using vorn_test::writeFile;

namespace {

class FolderItemExtendsTest : public ::testing::Test {
protected:
    // Every item below folder as "relative path" plus "/" for a folder, "-> target"
    // for a link and "=contents" for a file, in sorted order.
    static std::vector<std::string> tree(const fs::path& folder)
    {
        // Paths are relative so that trees in two places can be compared. The iterator doesn't
        // enter linked folders by default, and its order is unspecified, hence the sort at the
        // end.
        std::vector<std::string> lines;
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
            fs::path rel = it->path().lexically_relative(folder);
            // Has to be asked first: is_directory follows links, so a link to a folder would be
            // listed as a folder.
            if (it->is_symlink())
                lines.push_back(rel.string() + " -> " + fs::read_symlink(it->path()).string());
            else if (it->is_directory())
                lines.push_back(rel.string() + "/");
            else
                lines.push_back(rel.string() + "=" + readFile(it->path()));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    vorn_test::TempFolder folder;
    // Copied from the member above, which therefore has to be declared first.
    const fs::path root = folder.path;
};

}  // namespace

TEST(FolderItemExtendsNames, ExtensionAndNameWithoutIt)
{
    // The last dot splits the name, so "archive.tar.PDF" gives "PDF" with its case kept. In
    // ".value" everything after the dot is the extension and the rest is empty, unlike
    // std::filesystem, which sees no extension there. A dot at the end gives no extension and
    // stays in the name.
    struct Case {
        const char* name;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"SDKSettings.plist", "plist", "SDKSettings"},
        {"Pallet.vornproject", "vornproject", "Pallet"},
        {".value", "value", ""},
        {"Contents", "", "Contents"},
        {"ends.", "", "ends."},
        {"archive.tar.PDF", "PDF", "archive.tar"},
        {"caf\xC3\xA9.txt", "txt", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        FileItem item(fs::path("/somewhere") / c.name);
        EXPECT_EQ(Extension(item), c.extension) << c.name;
        EXPECT_EQ(nameWithOutExtension(item), c.withoutExtension) << c.name;
    }
}

TEST(FolderItemExtendsNames, TrulyVisibleHidesDotNamesAndDataHolderFolders)
{
    // The holder extension counts in any case, but it has to follow the last dot: the bare word
    // has no extension, and in the last name the extension is "txt".
    struct Case {
        const char* name;
        bool visible;
    } cases[] = {
        {"classes.m", true},
        {".value", false},
        {"width.vornfiledataholder", false},
        {"width.VornFileDataHolder", false},
        {"vornfiledataholder", true},
        {"x.vornfiledataholder.txt", true},
    };
    for (const auto& c : cases) EXPECT_EQ(TrulyVisible(FileItem(fs::path("/p") / c.name)), c.visible) << c.name;
}

TEST_F(FolderItemExtendsTest, AncestorWithExtensionFindsTheEnclosingPackage)
{
    fs::path sdk = root / "iPhoneOS4.2.SDK";
    fs::path deep = sdk / "System" / "Library" / "Frameworks" / "UIKit.h";
    writeFile(deep, "");
    // Climbs from the header through Frameworks, Library and System to the folder whose last
    // extension matches when case is ignored; the "4.2" in its name doesn't disturb that.
    auto found = ancestorWithExtension(FileItem(deep), "sdk");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path(), sdk);
    // The search starts with the item itself, not with its parent.
    EXPECT_EQ(ancestorWithExtension(FileItem(sdk), "SDK")->path(), sdk);
    EXPECT_FALSE(ancestorWithExtension(FileItem(root / "plain" / "file.h"), "sdk").has_value());
}

TEST_F(FolderItemExtendsTest, CopyOfAFrameworkBundleKeepsItsLinksAsLinks)
{
    fs::path fw = root / "src" / "Foo.framework";
    writeFile(fw / "Versions" / "A" / "Foo", "binary");
    writeFile(fw / "Versions" / "A" / "Headers" / "Foo.h", "@interface Foo");
    // This target and the next two are relative, so inside the copy they lead to the copy's own
    // files and not back to the source.
    fs::create_directory_symlink("A", fw / "Versions" / "Current");
    fs::create_symlink("Versions/Current/Foo", fw / "Foo");
    fs::create_directory_symlink("Versions/Current/Headers", fw / "Headers");
    // Nothing can be read through this link, so the copy succeeds only if the link itself is
    // copied.
    fs::create_symlink("/nonexistent/vorn", fw / "Dangling");
    fs::create_directory(root / "product");

    std::string report;
    EXPECT_TRUE(CopyFileorFolder(FileItem(fw), FileItem(root / "product"), &report)) << report;
    EXPECT_EQ(tree(root / "product" / "Foo.framework"), tree(fw));
    EXPECT_TRUE(fs::is_symlink(root / "product" / "Foo.framework" / "Headers"));
    EXPECT_TRUE(report.empty());
}

TEST_F(FolderItemExtendsTest, CopyOfAFileKeepsItsNameAndNeverReplacesAnItem)
{
    writeFile(root / "icon.png", "new");
    // Occupies the name the copy would take; the copy has to fail and leave these bytes as they
    // are.
    writeFile(root / "dest" / "icon.png", "old");
    writeFile(root / "other.txt", "o");
    std::string report;
    EXPECT_FALSE(CopyFileorFolder(FileItem(root / "icon.png"), FileItem(root / "dest"), &report));
    EXPECT_EQ(readFile(root / "dest" / "icon.png"), "old");
    EXPECT_NE(report.find("icon.png"), std::string::npos) << report;

    // The given name applies to folders. A file keeps its own name, so "other.txt" arrives and
    // "renamed.txt" does not.
    EXPECT_TRUE(CopyFileorFolderWithName(FileItem(root / "other.txt"), FileItem(root / "dest"), "renamed.txt"));
    EXPECT_EQ(readFile(root / "dest" / "other.txt"), "o");
    EXPECT_FALSE(fs::exists(root / "dest" / "renamed.txt"));
}

TEST_F(FolderItemExtendsTest, CopyingAFolderIntoItselfOrItsDescendantIsRefused)
{
    writeFile(root / "src" / "sub" / "deeper" / "f", "x");
    // Leads back into the source under a path that doesn't begin with it, so comparing the paths
    // as written would miss this case.
    fs::create_directory_symlink(root / "src" / "sub", root / "viaLink");
    struct Case {
        fs::path destination;
    } cases[] = {{root / "src"}, {root / "src" / "sub" / "deeper"}, {root / "viaLink"}};
    // Taken before the attempts, so that a refusal which had already created a folder or copied a
    // file would show as a difference.
    const auto before = tree(root / "src");
    for (const auto& c : cases) {
        std::string report;
        EXPECT_FALSE(CopyFileorFolder(FileItem(root / "src"), FileItem(c.destination), &report)) << c.destination;
        EXPECT_FALSE(CopyFileorFolderWithName(FileItem(root / "src"), FileItem(c.destination), "copy", &report));
        EXPECT_NE(report.find("into itself"), std::string::npos) << report;
        EXPECT_EQ(tree(root / "src"), before) << c.destination;
    }
    // A sibling whose name merely starts the same is no descendant.
    fs::create_directory(root / "src2");
    EXPECT_TRUE(CopyFileorFolder(FileItem(root / "src"), FileItem(root / "src2")));
    EXPECT_EQ(tree(root / "src2" / "src"), before);
}

TEST_F(FolderItemExtendsTest, CopyWithNameResolvesLinksOnlyAtTheFirstLevelAndKeepsTheirOwnNames)
{
    writeFile(root / "outside" / "shared" / "a.txt", "A");
    // Lies one level inside a linked folder. When that folder is copied through its link, this one
    // stays a link.
    fs::create_symlink("a.txt", root / "outside" / "shared" / "alias.txt");
    writeFile(root / "outside" / "note.txt", "N");
    fs::path tpl = root / "Template.vornproject";
    writeFile(tpl / "icon.png", "png");
    writeFile(tpl / "Contents" / "database.vdf", "vdf");
    // Below the first level, so it is copied as a link with the same target text.
    fs::create_symlink("../nothing", tpl / "Contents" / "inner");
    fs::create_directory_symlink(root / "outside" / "shared", tpl / "linkToFolder");
    fs::create_symlink(root / "outside" / "note.txt", tpl / "linkToFile");
    // At the first level but with nothing to resolve to, so it stays a link and the copy still
    // succeeds.
    fs::create_symlink(root / "missing", tpl / "dangling");
    // The target's name differs from the link's. The copy takes the contents "A" from a.txt but is
    // called app-icon.png.
    fs::create_symlink("../outside/shared/a.txt", tpl / "app-icon.png");
    fs::create_directory(root / "dest");

    std::string report;
    EXPECT_TRUE(CopyFileorFolderWithName(FileItem(tpl), FileItem(root / "dest"), "MyApp", &report)) << report;
    EXPECT_EQ(tree(root / "dest"), (std::vector<std::string>{
                                       "MyApp/",
                                       "MyApp/Contents/",
                                       "MyApp/Contents/database.vdf=vdf",
                                       "MyApp/Contents/inner -> ../nothing",
                                       "MyApp/app-icon.png=A",
                                       "MyApp/dangling -> " + (root / "missing").string(),
                                       "MyApp/icon.png=png",
                                       "MyApp/linkToFile=N",
                                       "MyApp/linkToFolder/",
                                       "MyApp/linkToFolder/a.txt=A",
                                       "MyApp/linkToFolder/alias.txt -> a.txt",
                                   }));
}

TEST_F(FolderItemExtendsTest, CopyWithNameRefusesNamesThatAreNoFolderNames)
{
    writeFile(root / "src" / "f", "x");
    fs::create_directory(root / "dest");
    // The first three would mean the destination itself or its parent, and the other two contain a
    // separator and would put the copy somewhere other than directly in the destination.
    for (const char* bad : {"", ".", "..", "a/b", "../escape"}) {
        std::string report;
        EXPECT_FALSE(CopyFileorFolderWithName(FileItem(root / "src"), FileItem(root / "dest"), bad, &report)) << bad;
        EXPECT_FALSE(report.empty());
    }
    EXPECT_TRUE(fs::is_empty(root / "dest"));
    EXPECT_FALSE(fs::exists(root / "escape"));
}

TEST_F(FolderItemExtendsTest, CopyWithNameUsesAFolderThatDiffersOnlyInCaseAndGivesItTheName)
{
    writeFile(root / "src" / "f", "x");
    // The folder that is already there is used and renamed to "MyApp", and the file in it survives
    // beside the copied one.
    writeFile(root / "dest" / "myapp" / "kept", "k");
    EXPECT_TRUE(CopyFileorFolderWithName(FileItem(root / "src"), FileItem(root / "dest"), "MyApp"));
    EXPECT_EQ(tree(root / "dest"), (std::vector<std::string>{"MyApp/", "MyApp/f=x", "MyApp/kept=k"}));
}

TEST_F(FolderItemExtendsTest, DeleteRemovesEverythingButNeverWhatLinksPointTo)
{
    writeFile(root / "elsewhere" / "keep" / "data.txt", "keep");
    writeFile(root / "elsewhere" / "file.txt", "keep too");
    fs::path victim = root / "victim";
    writeFile(victim / "a.txt", "a");
    writeFile(victim / "sub" / "b.txt", "b");
    writeFile(victim / "sub" / "inner" / "c.txt", "c");
    // Following this link while deleting would empty a folder outside the victim; just the link
    // may go.
    fs::create_directory_symlink(root / "elsewhere" / "keep", victim / "linkToFolder");
    fs::create_symlink(root / "elsewhere" / "file.txt", victim / "linkToFile");
    fs::create_symlink(root / "gone", victim / "dangling");

    std::string report;
    EXPECT_TRUE(DeleteFileorFolder(FileItem(victim), &report)) << report;
    // symlink_status looks at the item without following it, so a link left behind would be
    // noticed even if its target were missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    EXPECT_EQ(tree(root / "elsewhere"),
              (std::vector<std::string>{"file.txt=keep too", "keep/", "keep/data.txt=keep"}));

    // A link given directly is removed itself.
    fs::create_directory_symlink(root / "elsewhere" / "keep", root / "topLink");
    EXPECT_TRUE(DeleteFileorFolder(FileItem(root / "topLink")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "topLink")));
    EXPECT_EQ(readFile(root / "elsewhere" / "keep" / "data.txt"), "keep");
}

TEST_F(FolderItemExtendsTest, DeleteContentsKeepsTheFolderAndLeavesFilesAlone)
{
    writeFile(root / "plain.txt", "p");
    // A file has no contents in this sense: the call succeeds and does nothing.
    EXPECT_TRUE(DeleteContents(FileItem(root / "plain.txt")));
    EXPECT_EQ(readFile(root / "plain.txt"), "p");

    fs::create_directory(root / "empty");
    EXPECT_TRUE(DeleteContents(FileItem(root / "empty")));
    EXPECT_TRUE(fs::is_directory(root / "empty"));

    writeFile(root / "product" / "MyApp" / "Resources" / "Info.plist", "i");
    writeFile(root / "product" / "MyApp" / "MyApp", "exe");
    EXPECT_TRUE(DeleteContents(FileItem(root / "product")));
    EXPECT_TRUE(fs::is_directory(root / "product"));
    EXPECT_TRUE(fs::is_empty(root / "product"));
}

TEST_F(FolderItemExtendsTest, AnItemThatCannotBeDeletedDoesNotKeepTheOthers)
{
    // A chain of folders deeper than any path may be long: no process, not even
    // one with every privilege, can delete its inner part by path.
    fs::path victim = root / "victim";
    // In name order the folder that can't be deleted falls between these two files, so one is met
    // before the failure and one after it.
    writeFile(victim / "a.txt", "a");
    writeFile(victim / "z.txt", "z");
    fs::create_directory(victim / "m_deep");
    int fd = ::open((victim / "m_deep").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // Thirty names of 200 bytes make 6000 bytes before separators, more than the 4096 that Linux
    // allows for a path.
    const std::string segment(200, 'd');
    // Each folder is made and opened relative to its parent's descriptor, so no call is given a
    // path longer than one segment. The next folder is opened before its parent is closed, which
    // leaves one descriptor open per round.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(::mkdirat(fd, segment.c_str(), 0755), 0);
        int next = ::openat(fd, segment.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    ::close(fd);

    std::string report;
    // The result is false because one item remained, although the other items were deleted.
    EXPECT_FALSE(DeleteContents(FileItem(victim), &report));
    EXPECT_FALSE(fs::exists(victim / "a.txt"));
    EXPECT_FALSE(fs::exists(victim / "z.txt"));  // behind the stuck item, and still deleted
    EXPECT_TRUE(fs::exists(victim / "m_deep"));
    EXPECT_NE(report.find("Could not delete"), std::string::npos) << report;
    EXPECT_NE(report.find("m_deep"), std::string::npos) << report;

    report.clear();
    // The inner folder is still there, so the victim can't be removed either.
    EXPECT_FALSE(DeleteFileorFolder(FileItem(victim), &report));
    EXPECT_TRUE(fs::exists(victim));
    // The closing quote right after the path shows that the victim itself is reported; for an item
    // below it the path would go on with a separator.
    EXPECT_NE(report.find(victim.string() + "\":"), std::string::npos) << report;
}

namespace {

class FakePicture : public vorn::Picture {
public:
    int width() const override { return 16; }
    int height() const override { return 16; }
    std::string encoded() const override { return "png"; }
};

// Takes a file for a picture if its first word is "PNG". A missing file leaves the word empty and
// gives null.
class CountingLoader : public vorn::PictureLoader {
public:
    std::shared_ptr<vorn::Picture> loadPicture(const std::string& path) override
    {
        // Counted before the file is looked at, so failed attempts count too.
        ++loads;
        std::ifstream in(path);
        std::string head;
        in >> head;
        return head == "PNG" ? std::make_shared<FakePicture>() : nullptr;
    }
    std::shared_ptr<vorn::Picture> decodePicture(std::string_view) override { return nullptr; }
    int loads = 0;
};

}  // namespace

TEST_F(FolderItemExtendsTest, ImageWithPathKeepsPicturesByPathIgnoringCase)
{
    CountingLoader loader;
    // The loader is a local object passed by address, so it has to be taken out again before the
    // test ends, which the call with nullptr does.
    vorn::setPictureLoader(&loader);
    writeFile(root / "Icon.png", "PNG");
    writeFile(root / "notes.txt", "text");

    auto first = imageWithPath(FileItem(root / "Icon.png"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(imageWithPath(FileItem(root / "Icon.png")), first);
    // The other spelling gives the same picture without another load, and so does the first
    // spelling once the file is gone. That is why the count stays at 1.
    EXPECT_EQ(imageWithPath(FileItem(root / "ICON.PNG")), first);
    fs::remove(root / "Icon.png");
    EXPECT_EQ(imageWithPath(FileItem(root / "Icon.png")), first);  // kept for the rest of the run
    EXPECT_EQ(loader.loads, 1);

    EXPECT_EQ(imageWithPath(FileItem(root / "notes.txt")), nullptr);
    EXPECT_EQ(imageWithPath(FileItem(root / "notes.txt")), nullptr);
    EXPECT_EQ(loader.loads, 3);  // no picture: tried again

    // Since a failure isn't kept, the file is tried again after its contents change and now gives
    // a picture.
    writeFile(root / "notes.txt", "PNG");
    EXPECT_NE(imageWithPath(FileItem(root / "notes.txt")), nullptr);

    vorn::setPictureLoader(nullptr);
    // With no loader set, a path that has no kept picture answers null.
    EXPECT_EQ(imageWithPath(FileItem(root / "other.png")), nullptr);
}
} }  // namespace
