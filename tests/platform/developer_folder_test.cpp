// The Developer folder the build lays out from the installed GNUstep.

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/process_runner.h"
#include "platform_test_support.h"

namespace fs = std::filesystem;
using vorn::testing::TempFolder;

namespace {

const fs::path builtFolder = VORN_BUILT_DEVELOPER_FOLDER;
const fs::path layoutScript = fs::path(VORN_PLATFORM_SOURCE) / "developer_tools" / "make_developer_root.sh";

// The string values of a property list's top dict; other values are listed as "<name>".
std::map<std::string, std::string> topDictionary(const fs::path& plist)
{
    pugi::xml_document doc;
    auto parsed = doc.load_file(plist.c_str());
    EXPECT_TRUE(parsed) << plist << ": " << parsed.description();
    std::map<std::string, std::string> result;
    pugi::xml_node dict = doc.child("plist").child("dict");
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        std::string name = value.name();
        result[key.text().get()] = name == "string" ? value.text().get() : "<" + name + ">";
    }
    return result;
}

bool isExecutable(const fs::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

vorn::SynchronousProcessRunner::Result layOut(const fs::path& destination)
{
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(120));
    return runner.run(vorn::ProcessCommand{"/bin/bash", {layoutScript.string(), destination.string()}});
}

}  // namespace

TEST(DeveloperFolder, DescribesTheGnustepSdkAsAMacOsXSdk)
{
    const fs::path sdk = builtFolder / "SDKs" / "MacOSX10.6.sdk";
    auto settings = topDictionary(sdk / "SDKSettings.plist");
    EXPECT_EQ(settings["CanonicalName"], "macosx10.6");
    EXPECT_EQ(settings["DisplayName"], "Mac OS X 10.6 (GNUstep)");
    EXPECT_EQ(settings["Version"], "10.6");
    EXPECT_EQ(settings["DefaultProperties"], "<dict>");
    for (const auto& [key, value] : settings)
        EXPECT_TRUE(value == "<dict>" || value.front() != '<') << key << " holds " << value;
}

TEST(DeveloperFolder, HasTheThreeFrameworkBundlesWithGnustepHeaders)
{
    const fs::path frameworks = builtFolder / "SDKs" / "MacOSX10.6.sdk" / "System" / "Library" / "Frameworks";
    for (const char* name : {"Foundation", "AppKit", "Cocoa"}) {
        SCOPED_TRACE(name);
        const fs::path bundle = frameworks / (std::string(name) + ".framework");
        EXPECT_TRUE(fs::is_directory(bundle / "Headers"));
        EXPECT_TRUE(fs::is_regular_file(bundle / "Headers" / (std::string(name) + ".h")));
        EXPECT_EQ(topDictionary(bundle / "Resources" / "Info.plist")["CFBundleName"], name);
    }
    EXPECT_TRUE(fs::is_regular_file(frameworks / "Foundation.framework" / "Headers" / "NSString.h"));
    EXPECT_TRUE(fs::is_regular_file(frameworks / "AppKit.framework" / "Headers" / "NSWindow.h"));
}

TEST(DeveloperFolder, HasTheCompilerDriversAndEmptyIosSdkFolders)
{
    EXPECT_TRUE(isExecutable(builtFolder / "usr" / "bin" / "gcc"));
    EXPECT_TRUE(isExecutable(builtFolder / "usr" / "bin" / "clang"));
    for (const char* platform : {"iPhoneOS", "iPhoneSimulator"}) {
        const fs::path sdks = builtFolder / "Platforms" / (std::string(platform) + ".platform") / "Developer" / "SDKs";
        EXPECT_TRUE(fs::is_directory(sdks)) << sdks;
        EXPECT_TRUE(fs::is_empty(sdks)) << sdks;
    }
}

TEST(DeveloperFolder, LayingOutAgainReplacesAnEarlierLayout)
{
    TempFolder scratch;
    const fs::path destination = scratch.path() / "with space" / "Developer";
    auto first = layOut(destination);
    ASSERT_TRUE(first.exit.succeeded()) << first.output;
    vorn::testing::writeFile(destination / "stale", "left from before");

    auto second = layOut(destination);
    ASSERT_TRUE(second.exit.succeeded()) << second.output;
    EXPECT_FALSE(fs::exists(destination / "stale"));
    EXPECT_TRUE(fs::is_regular_file(destination / "SDKs" / "MacOSX10.6.sdk" / "SDKSettings.plist"));
    EXPECT_TRUE(isExecutable(destination / "usr" / "bin" / "gcc"));
}

TEST(DeveloperFolder, NeverReplacesAFolderItDidNotMake)
{
    TempFolder scratch;
    const fs::path destination = scratch.path() / "Developer";
    fs::create_directories(destination);
    vorn::testing::writeFile(destination / "precious", "the user's own");

    auto result = layOut(destination);
    EXPECT_FALSE(result.exit.succeeded());
    EXPECT_NE(result.output.find("error: "), std::string::npos) << result.output;
    EXPECT_EQ(vorn::testing::readFile(destination / "precious"), "the user's own");
    // Nothing half-made is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch.path())) ++entries;
    EXPECT_EQ(entries, 1);
}
