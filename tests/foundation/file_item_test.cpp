/*
 * Tests FileItem against real files, folders, links, pipes and devices, mostly in a temporary
 * folder made for each test. Names and parents come from the path alone, while kind, children and
 * contents come from the disk. Links count as items of their own until resolved() is called,
 * whereas readAll follows them and judges what they lead to. Failures are reported by an empty
 * result or false, with a message in the optional error text.
 */
#include "foundation/file_item.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "foundation/large_memory.h"
#include "temp_folder.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using vorn::FileItem;
using vorn_test::writeFile;

namespace {

// A fresh folder for one test, removed afterwards.
class FileItemTest : public ::testing::Test {
protected:
    // Declared before root, which is initialized from its path; members are initialized in order
    // of declaration.
    vorn_test::TempFolder folder;
    const fs::path root = folder.path;
};

}  // namespace

TEST(FileItemNames, NameAndParentComeFromThePath)
{
    EXPECT_EQ(FileItem("/a/b.txt").name(), "b.txt");
    EXPECT_EQ(FileItem("/a/b/").name(), "b");
    // The root has no last name to take, so it answers its whole path, and below it has no parent.
    EXPECT_EQ(FileItem("/").name(), "/");
    // Dots are walked before the last name is taken.
    for (const auto& [path, name] : std::vector<std::pair<const char*, const char*>>{
             {"/a/b/..", "a"}, {"/a/b/.", "b"}, {"a/../c", "c"}, {"x/", "x"}, {"/a/b/../", "a"}, {"..", ".."}})
        EXPECT_EQ(FileItem(path).name(), name) << path;
    EXPECT_FALSE(FileItem("/").parent().has_value());
    ASSERT_TRUE(FileItem("/a/b").parent().has_value());
    EXPECT_EQ(FileItem("/a/b").parent()->path(), fs::path("/a"));
    // The "." drops out and "c/.." cancels itself, which leaves /a/b.
    EXPECT_EQ(FileItem("/a/./c/../b").absolutePath(), "/a/b");
}

TEST_F(FileItemTest, KindsNeverFollowLinks)
{
    writeFile(root / "file.txt", "x");
    fs::create_directory(root / "folder");
    fs::create_symlink(root / "file.txt", root / "linkToFile");
    fs::create_directory_symlink(root / "folder", root / "linkToFolder");
    // Its target is absent, yet the link itself is there, so exists() has to answer true where
    // std::filesystem::exists would follow it and answer false.
    fs::create_symlink(root / "nowhere", root / "dangling");

    struct Case {
        const char* name;
        bool exists, folder, alias;
    } cases[] = {
        {"file.txt", true, false, false},   {"folder", true, true, false},  {"linkToFile", true, false, true},
        {"linkToFolder", true, false, true}, {"dangling", true, false, true}, {"missing", false, false, false},
    };
    for (const auto& c : cases) {
        FileItem item(root / c.name);
        EXPECT_EQ(item.exists(), c.exists) << c.name;
        EXPECT_EQ(item.isFolder(), c.folder) << c.name;
        EXPECT_EQ(item.isAlias(), c.alias) << c.name;
    }
    // A link to a folder has no children, so a walk down the tree doesn't leave it through a link
    // or circle in one.
    EXPECT_TRUE(FileItem(root / "linkToFolder").children().empty());
    // Compared with the canonical path because the temporary folder may itself lie behind a link.
    EXPECT_EQ(FileItem(root / "linkToFolder").resolved().path(), fs::canonical(root / "folder"));
    EXPECT_TRUE(FileItem(root / "linkToFolder").resolved().isFolder());
    EXPECT_FALSE(FileItem(root / "dangling").resolved().exists());
    EXPECT_EQ(FileItem(root / "file.txt").resolved(), FileItem(root / "file.txt"));
}

TEST_F(FileItemTest, ALinkLoopResolvesToItself)
{
    fs::create_symlink(root / "b", root / "a");
    fs::create_symlink(root / "a", root / "b");
    // Following a to b and back to a has no end, so the answer is the link it started from.
    EXPECT_EQ(FileItem(root / "a").resolved(), FileItem(root / "a"));
}

TEST_F(FileItemTest, ChildrenAreSortedByNameIgnoringCase)
{
    // Needs a file system that tells "B" from "b". The two are equal when case is ignored, and the
    // expected list settles the tie with the capital first. Names with a leading dot are listed
    // too.
    for (const char* n : {"b", "A", "c", "a2", ".hidden", "B"}) writeFile(root / n, n);
    std::vector<std::string> names;
    for (const FileItem& c : FileItem(root).children()) names.push_back(c.name());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A", "a2", "B", "b", "c"}));
    // A file and a missing item both give an empty list, so an empty answer doesn't prove that
    // there is an empty folder.
    EXPECT_TRUE(FileItem(root / "b").children().empty());
    EXPECT_TRUE(FileItem(root / "missing").children().empty());
}

TEST_F(FileItemTest, ChildFallsBackToANameThatDiffersOnlyInCase)
{
    fs::create_directory(root / "Contents");
    EXPECT_EQ(FileItem(root).child("Contents").path(), root / "Contents");
    EXPECT_EQ(FileItem(root).child("CONTENTS").path(), root / "Contents");
    // Without a match in any case the answer carries the name as asked for, so a caller can go on
    // to create that item.
    FileItem missing = FileItem(root).child("Resources");
    EXPECT_EQ(missing.path(), root / "Resources");
    EXPECT_FALSE(missing.exists());
}

TEST_F(FileItemTest, CreateAsFolderAcceptsAnExistingFolderAndRefusesAFile)
{
    FileItem folder(root / "new");
    EXPECT_TRUE(folder.createAsFolder());
    EXPECT_TRUE(folder.isFolder());
    EXPECT_TRUE(folder.createAsFolder());
    writeFile(root / "file", "x");
    std::string error;
    EXPECT_FALSE(FileItem(root / "file").createAsFolder(&error));
    EXPECT_NE(error.find((root / "file").string()), std::string::npos) << error;
    // Only the last folder of a path is created; missing parents make the call fail.
    EXPECT_FALSE(FileItem(root / "no" / "such" / "parent").createAsFolder(&error));
}

TEST_F(FileItemTest, ReadsWholeContentsByteForByte)
{
    // The length is given because the second byte is zero; without it the string would hold just
    // "a".
    const std::string bytes("a\0b\r\nc\xFF", 7);
    writeFile(root / "data", bytes);
    FileItem item(root / "data");
    EXPECT_EQ(item.length(), 7u);
    EXPECT_EQ(item.readAll(), bytes);

    std::string error;
    EXPECT_FALSE(FileItem(root / "missing").readAll(&error).has_value());
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(FileItem(root).readAll(&error).has_value());
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    // A length of 0 can mean an empty file, a folder or a missing item. readAll with an error text
    // tells them apart.
    EXPECT_EQ(FileItem(root).length(), 0u);
    EXPECT_EQ(FileItem(root / "missing").length(), 0u);
}

// Hostile names made in the test's folder: each is refused before a byte is read,
// with the file's name and what it is, and none of them blocks.
TEST_F(FileItemTest, ReadsNothingButARegularFileWithinTheLimit)
{
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    fs::create_symlink(root / "pipe", root / "linkToPipe");
    // Reading this device has no end, and its reported size is no help to a size limit, so the
    // kind of item has to be checked as well.
    fs::create_symlink("/dev/zero", root / "linkToZero");
    fs::create_symlink("/dev/urandom", root / "linkToRandom");
    writeFile(root / "large", std::string(100, 'x'));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"pipe", "a pipe"},
        {"linkToPipe", "a pipe"},
        {"linkToZero", "a device"},
        {"linkToRandom", "a device"},
        {"large", "larger than 99 bytes"},
    };
    for (const auto& c : cases) {
        std::string error;
        // With a limit of 99 the file of 100 bytes is one too long. The limit is inclusive, as the
        // read with 100 after the loop shows.
        EXPECT_FALSE(FileItem(root / c.name).readAll(&error, 99).has_value()) << c.name;
        EXPECT_NE(error.find((root / c.name).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_EQ(FileItem(root / "large").readAll(nullptr, 100), std::string(100, 'x'));
}

TEST(FileItemNames, VisibleUnlessTheNameBeginsWithADot)
{
    // Only the name decides; none of these paths has to exist.
    EXPECT_TRUE(FileItem("/x/classes.m").visible());
    EXPECT_FALSE(FileItem("/x/.value").visible());
    EXPECT_FALSE(FileItem("/x/.DS_Store").visible());
}

// A system that has not the memory a big file's text needs says so when the memory is
// entered: the read is refused with a message, rather than the process ended by the
// kernel at the first page the copy touches.
TEST_F(FileItemTest, AFileTheMemoryCannotHoldIsRefusedWithAMessage)
{
    writeFile(root / "big", std::string(std::size_t(3) << 20, 'x'));
    // Installs an adviser that fails like a system call, with -1 and errno set, and keeps the one
    // it replaced. The destructor puts that one back, so other tests don't inherit the failure.
    struct Adviser {
        vorn::MemoryAdviser before = vorn::setMemoryAdviser([](void*, std::size_t, int) {
            errno = ENOMEM;
            return -1;
        });
        ~Adviser() { vorn::setMemoryAdviser(before); }
    };
    {
        Adviser noMemory;
        std::string error;
        EXPECT_FALSE(FileItem(root / "big").readAll(&error).has_value());
        EXPECT_NE(error.find((root / "big").string()), std::string::npos) << error;
        EXPECT_NE(error.find("not enough memory"), std::string::npos) << error;
    }
    // The inner block has ended and the former adviser is back, so the same file now reads in
    // full: 3 * 1048576 = 3145728 bytes.
    EXPECT_EQ(FileItem(root / "big").readAll()->size(), std::size_t(3) << 20);
}

} }  // namespace
