/*
 * Checks that an atomic write shows either the complete old contents or the complete new ones, and
 * that no temporary file outlives it. Each test gets its own fixture with a scratch folder, puts
 * files, links or folders there, then writes through an AtomicFile object or the one-call
 * writeFileAtomically. Results are read back from disk, and folder listings expose leftovers that
 * a check of the target's contents would miss.
 */
#include "foundation/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "temp_folder.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using vorn::AtomicFile;
using vorn_test::readFile;
using vorn_test::writeFile;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    // Lists one level only, without descending. Sorting matters because directory iteration has no
    // specified order, and callers compare against exact lists.
    std::vector<std::string> namesIn(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must be declared before root, which is initialised from its path.
    vorn_test::TempFolder folder;
    const fs::path root = folder.path;
    // The explicit length keeps the embedded zero: 3 + 1 + 8 + 2 = 14 bytes. Without it the string
    // would stop at "old". The zero and the CR LF pair reveal any text-style handling.
    const std::string oldBytes = std::string("old\0contents\r\n", 14);
};

}  // namespace

TEST_F(AtomicFileTest, CommitReplacesTheFileAndLeavesNoTemporaryFile)
{
    writeFile(root / "database.vdf", oldBytes);
    const std::string newBytes("new\0\r\n", 6);
    {
        AtomicFile file(root / "database.vdf");
        // Writing through the base reference covers callers that know only the stream interface.
        // The split gives "ne" and then four bytes that include the zero.
        vorn::WritableStream& stream = file;
        stream.write(newBytes.substr(0, 2));
        stream.write(newBytes.substr(2));
        EXPECT_EQ(readFile(root / "database.vdf"), oldBytes);  // nothing shows before commit
        EXPECT_TRUE(file.commit()) << file.error();
    }
    EXPECT_EQ(readFile(root / "database.vdf"), newBytes);
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"database.vdf"});
}

TEST_F(AtomicFileTest, AWriteAbandonedBeforeCommitLeavesTheOldFileByteIdentical)
{
    writeFile(root / "database.xml", oldBytes);
    {
        AtomicFile file(root / "database.xml");
        // More than the buffer holds, so part of it really reached the temporary file.
        file.write(std::string(300 * 1024, 'x'));
        // The two names are the untouched target and the temporary file, which therefore sits in
        // the same folder. Leaving the scope without a commit must remove it.
        EXPECT_EQ(namesIn(root).size(), 2u);
    }
    EXPECT_EQ(readFile(root / "database.xml"), oldBytes);
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"database.xml"});

    AtomicFile discarded(root / "database.xml");
    discarded.write("half");
    discarded.discard();
    // Once discarded, the object cannot be committed, so "half" never reaches the target.
    EXPECT_FALSE(discarded.commit());
    EXPECT_EQ(readFile(root / "database.xml"), oldBytes);
}

TEST_F(AtomicFileTest, ACommitThatCannotRenameFailsAndLeavesNoTrace)
{
    // A folder in the target's place: nothing may replace it.
    fs::create_directory(root / "info.plist");
    writeFile(root / "info.plist" / "inside", "keep");
    AtomicFile file(root / "info.plist");
    file.write("data");
    EXPECT_FALSE(file.commit());
    EXPECT_NE(file.error().find("info.plist"), std::string::npos) << file.error();
    // The AtomicFile is still alive here, so the failed commit itself must have removed the
    // temporary file, not the destructor.
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"info.plist"});
    EXPECT_EQ(readFile(root / "info.plist" / "inside"), "keep");
}

TEST_F(AtomicFileTest, AMissingFolderIsReportedWithTheFileName)
{
    std::string error;
    EXPECT_FALSE(vorn::writeFileAtomically(root / "no" / "prefs.plist", "x", &error));
    EXPECT_NE(error.find("prefs.plist"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root / "no"));
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    writeFile(root / "value.txt", oldBytes);
    // This is mode 0640, which differs from the common defaults 0644 and 0600, so a newly created
    // file is unlikely to match by chance.
    fs::permissions(root / "value.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(vorn::writeFileAtomically(root / "value.txt", "new"));
    EXPECT_EQ(fs::status(root / "value.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(readFile(root / "value.txt"), "new");
}

TEST_F(AtomicFileTest, WritingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    fs::create_directory(root / "real");
    writeFile(root / "real" / "prefs", oldBytes);
    fs::create_symlink(root / "real" / "prefs", root / "prefs");
    ASSERT_TRUE(vorn::writeFileAtomically(root / "prefs", "new", nullptr, vorn::LinkedTarget::Follow));
    EXPECT_TRUE(fs::is_symlink(root / "prefs"));
    EXPECT_EQ(readFile(root / "real" / "prefs"), "new");
}

TEST_F(AtomicFileTest, ALinkedTargetIsRefusedUnlessFollowingIsAsked)
{
    fs::create_directory(root / "outside");
    writeFile(root / "outside" / "store", oldBytes);
    fs::create_directory(root / "package");
    fs::create_symlink(root / "outside" / "store", root / "package" / "database.xml");
    // The second link points at nothing, so a check that relied on the target existing would miss
    // it. The later listing of the outside folder proves that no file was created through it.
    fs::create_symlink(root / "outside" / "nothing", root / "package" / "dangling");
    for (const char* name : {"database.xml", "dangling"}) {
        std::string error;
        EXPECT_FALSE(vorn::writeFileAtomically(root / "package" / name, "new", &error));
        EXPECT_NE(error.find((root / "package" / name).string()), std::string::npos) << error;
        EXPECT_NE(error.find("link"), std::string::npos) << error;
    }
    EXPECT_EQ(readFile(root / "outside" / "store"), oldBytes);
    EXPECT_EQ(namesIn(root / "outside"), std::vector<std::string>{"store"});
    // The extra parentheses stop the macro from splitting the braced list at its comma. "dangling"
    // sorts first because 'n' precedes 't'.
    EXPECT_EQ(namesIn(root / "package"), (std::vector<std::string>{"dangling", "database.xml"}));
}

TEST_F(AtomicFileTest, CreatesANewFile)
{
    std::string error;
    // Empty contents must still produce a file, even though there are no bytes to write, and
    // success leaves the error string empty.
    ASSERT_TRUE(vorn::writeFileAtomically(root / "classes.h", "", &error)) << error;
    EXPECT_TRUE(fs::is_regular_file(root / "classes.h"));
    EXPECT_EQ(fs::file_size(root / "classes.h"), 0u);
    EXPECT_TRUE(error.empty());
}
} }  // namespace
