// A "sourcefiles" folder that is a link to a folder of the user's: a build writes its
// sources there but removes nothing of the user's.

#include <gtest/gtest.h>

#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "generation_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace generation_test;
using namespace VornCodeCore;
namespace fs = std::filesystem;

namespace {

// The template folder is a setting outside the fixture, so SetUp points it at scratch files and
// TearDown clears it for later tests.
struct LinkedSources : ::testing::Test, ProjectBase {
    TempFolder scratch;
    fs::path users = scratch.path / "users";
    fs::path sources = scratch.path / "package" / "sourcefiles";
    void SetUp() override
    {
        fs::create_directories(scratch.path / "templates");
        writeFile(scratch.path / "templates" / "main.m", "mac\r\n");
        setSourceTemplateFolder(scratch.path / "templates");
        fs::create_directories(users / "notes");
        // Only the parent is made, since the link can't be created where something already exists.
        fs::create_directories(sources.parent_path());
        fs::create_directory_symlink(users, sources);
    }
    void TearDown() override { setSourceTemplateFolder({}); }
};

TEST_F(LinkedSources, ABuildRemovesOnlyTheFilesItWritesThere)
{
    writeFile(users / "thesis.txt", "mine");
    // This has a source file's extension but isn't a name the build writes, so the extension alone
    // must not condemn it.
    writeFile(users / "helper.m", "mine too");
    writeFile(users / "notes" / "a.txt", "kept");
    writeFile(users / "classes.m", "an earlier build's");
    ObjectiveCBuilder(target).buildSourceFiles(sources, true);
    EXPECT_EQ(readFile(users / "thesis.txt"), "mine");
    EXPECT_EQ(readFile(users / "helper.m"), "mine too");
    EXPECT_EQ(readFile(users / "notes" / "a.txt"), "kept");
    EXPECT_EQ(readFile(users / "main.m"), "mac\r\n");
    // The import line is 19 characters plus its line feed, hence 20; it shows the earlier text was
    // replaced.
    EXPECT_EQ(readFile(users / "classes.m").substr(0, 20), "#import \"classes.h\"\n");
    EXPECT_TRUE(fs::is_symlink(sources));
}

TEST_F(LinkedSources, ALinkInsideARealSourcesFolderIsRemovedWithoutTouchingItsFile)
{
    // Removes the link only; a real folder then takes its place.
    fs::remove(sources);
    fs::create_directories(sources);
    writeFile(users / "thesis.txt", "mine");
    fs::create_symlink(users / "thesis.txt", sources / "old.m");
    fs::create_directory_symlink(users / "notes", sources / "notes");
    ObjectiveCBuilder(target).buildSourceFiles(sources, true);
    // symlink_status looks at the link itself, so even a dangling link would count as still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(sources / "old.m")));
    EXPECT_EQ(readFile(users / "thesis.txt"), "mine");
    // Unlike the link to a file, a link to a folder stays.
    EXPECT_TRUE(fs::is_symlink(sources / "notes"));
    EXPECT_TRUE(fs::is_directory(users / "notes"));
}

}  // namespace
} }  // namespace
