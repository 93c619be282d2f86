/*
 * Checks how the root of the Developer folder is chosen and how the tool and SDK paths follow from
 * it. The choice itself is tested by calling chooseDeveloperRoot with scratch folders, while other
 * tests go through setDeveloperRoot and read developerRoot back. The override outlives the call
 * that sets it, so a test that changes it holds a DeveloperRootReset, whose destructor clears it
 * however the test ends.
 */
#include "platform/developer_root.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform_test_support.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using vorn::testing::TempFolder;

namespace {

// Leaves the automatic choice in place for the next test, whatever this one set.
struct DeveloperRootReset {
    ~DeveloperRootReset() { vorn::setDeveloperRoot({}); }
};

}  // namespace

TEST(DeveloperRoot, PrefersTheSystemFolderAndFallsBackToTheOneBesideTheProgram)
{
    TempFolder scratch;
    const fs::path system = scratch.path() / "Developer";
    const fs::path plainFile = scratch.path() / "NotAFolder";
    const fs::path program = scratch.path() / "bin";
    fs::create_directories(system);
    vorn::testing::writeFile(plainFile, "x");

    struct Case {
        const char* what;
        fs::path systemRoot;
        fs::path expected;
    };
    // Each expected path ends in a slash; appending "" to a path adds one, giving
    // "bin/Developer/". The program folder is never created here, so the fallback must be returned
    // without asking whether it exists.
    const Case cases[] = {
        {"existing folder", system, system.string() + "/"},
        {"existing folder written with a slash", system.string() + "/", system.string() + "/"},
        {"missing folder", scratch.path() / "Missing", program / "Developer" / ""},
        {"a file, not a folder", plainFile, program / "Developer" / ""},
        {"no system folder at all", fs::path(), program / "Developer" / ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vorn::chooseDeveloperRoot(c.systemRoot, program), c.expected);
    }
}

TEST(DeveloperRoot, WithoutOverrideIsTheAutomaticChoiceForThisProgram)
{
    DeveloperRootReset reset;
    vorn::setDeveloperRoot({});
    EXPECT_EQ(vorn::developerRoot(), vorn::chooseDeveloperRoot("/Developer/", vorn::programFolder()));
}

TEST(DeveloperRoot, ProgramFolderHoldsTheRunningTestProgram)
{
    EXPECT_TRUE(fs::is_regular_file(vorn::programFolder() / "platform_tests"))
        << vorn::programFolder();
}

TEST(DeveloperRoot, AnOverrideMovesTheToolsAndTheSdkFolders)
{
    DeveloperRootReset reset;
    TempFolder scratch;
    // "Dev" is never created: an override is taken as given, unlike the system folder, which must
    // exist to be chosen.
    vorn::setDeveloperRoot(scratch.path() / "Dev");

    const std::string root = (scratch.path() / "Dev").string();
    EXPECT_EQ(vorn::developerRoot(), root + "/");
    EXPECT_EQ(vorn::developerToolPath("gcc"), root + "/usr/bin/gcc");
    EXPECT_EQ(vorn::developerToolPath("clang"), root + "/usr/bin/clang");
    const std::vector<fs::path> expected = {
        root + "/SDKs/",
        root + "/Platforms/iPhoneOS.platform/Developer/SDKs/",
        root + "/Platforms/iPhoneSimulator.platform/Developer/SDKs/",
    };
    EXPECT_EQ(vorn::sdkFolders(), expected);

    vorn::setDeveloperRoot({});
    EXPECT_EQ(vorn::developerRoot(), vorn::chooseDeveloperRoot("/Developer/", vorn::programFolder()));
}
} }  // namespace
