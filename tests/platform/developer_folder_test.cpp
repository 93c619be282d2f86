// The Developer folder the build lays out from the installed GNUstep.

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/process_runner.h"
#include "platform_test_support.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using vorn::testing::TempFolder;

namespace {

const fs::path builtFolder = VORN_BUILT_DEVELOPER_FOLDER;
const fs::path layoutScript = fs::path(VORN_PLATFORM_SOURCE) / "developer_tools" / "make_developer_root.sh";

// The string values of a property list's top dict; other values are listed as "<name>".
std::map<std::string, std::string> topDictionary(const fs::path& plist)
{
    pugi::xml_document doc;
    // A file that cannot be parsed is recorded as a failure but does not stop the test: with no
    // dict to walk, the loop runs zero times and the caller gets an empty map.
    auto parsed = doc.load_file(plist.c_str());
    EXPECT_TRUE(parsed) << plist << ": " << parsed.description();
    std::map<std::string, std::string> result;
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A key and its value are neighbours in a property list, so the node right after a key is its
    // value, and the next "key" sibling starts the next pair. A Version key followed by a string
    // node holding 10.6 gives "10.6". Keys inside a nested dict are not siblings of these and are
    // not listed.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        std::string name = value.name();
        result[key.text().get()] = name == "string" ? value.text().get() : "<" + name + ">";
    }
    return result;
}

// stat follows symbolic links, so a link to a program counts. The regular-file test is needed
// because folders carry execute bits too. A missing path gives false.
bool isExecutable(const fs::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

// Bash is the program started, so the script file needs no execute permission of its own. The
// result is returned unchecked, since one test expects a refusal.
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
    // Values that are neither strings nor dicts, such as a number or a boolean, come back from
    // topDictionary starting with "<" and fail here.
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
    // The folders have to exist although they hold no SDK: they are two of the three that
    // vorn::sdkFolders() names for start-up to read.
    for (const char* platform : {"iPhoneOS", "iPhoneSimulator"}) {
        const fs::path sdks = builtFolder / "Platforms" / (std::string(platform) + ".platform") / "Developer" / "SDKs";
        EXPECT_TRUE(fs::is_directory(sdks)) << sdks;
        EXPECT_TRUE(fs::is_empty(sdks)) << sdks;
    }
}

TEST(DeveloperFolder, LayingOutAgainReplacesAnEarlierLayout)
{
    TempFolder scratch;
    // The parent "with space" does not exist yet, so the script must make it too and keep the
    // blank in the path.
    const fs::path destination = scratch.path() / "with space" / "Developer";
    auto first = layOut(destination);
    ASSERT_TRUE(first.exit.succeeded()) << first.output;
    // This file is no part of a layout. If it is gone after the second run, the old folder was
    // replaced and not merely written over.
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
    // Unlike in the test above, this folder does not come from the script, so the script must tell
    // the two apart, refuse, and leave the contents alone.
    fs::create_directories(destination);
    vorn::testing::writeFile(destination / "precious", "the user's own");

    auto result = layOut(destination);
    EXPECT_FALSE(result.exit.succeeded());
    EXPECT_NE(result.output.find("error: "), std::string::npos) << result.output;
    EXPECT_EQ(vorn::testing::readFile(destination / "precious"), "the user's own");
    // Nothing half-made is left beside it.
    int entries = 0;
    // The one entry allowed is the Developer folder itself; a temporary folder left beside it
    // would make two.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

// gnustep-config names the user domain of whoever runs it: the layout once wrote the
// builder's home folder into the drivers' flags, and another user's compiles failed.
TEST(DeveloperFolder, NamesNoBuildersHomeAndTheDriverAddsTheRunningUsersDomain)
{
    TempFolder scratch;
    const fs::path tools = scratch.path() / "tools";
    fs::create_directories(tools);
    const fs::path config = tools / "gnustep-config";
    // A substitute gnustep-config whose user paths follow $HOME at the time it runs, so the layout
    // is handed flags with the builder's home in them. Queries it does not know go to the
    // gnustep-config on the PATH; that is not this script, because the tools folder is not put on
    // the PATH.
    vorn::testing::writeFile(config, "#!/bin/bash\n"
                                     "u=\"$HOME/GNUstep/Library\"\n"
                                     "case $1 in\n"
                                     "  --variable=GNUSTEP_USER_HEADERS) echo \"$u/Headers\" ;;\n"
                                     "  --variable=GNUSTEP_USER_LIBRARIES) echo \"$u/Libraries\" ;;\n"
                                     "  --objc-flags) echo \"-MMD -DGNUSTEP -I. -I$u/Headers -I/usr/include/GNUstep\" ;;\n"
                                     "  --base-libs) echo \"-rdynamic -L$u/Libraries -L/usr/lib -lgnustep-base -lobjc\" ;;\n"
                                     "  --gui-libs) echo \"-L$u/Libraries -lgnustep-gui -lgnustep-base -lobjc\" ;;\n"
                                     "  *) exec gnustep-config \"$@\" ;;\n"
                                     "esac\n");
    // A compiler that prints what it is given.
    const fs::path compiler = tools / "cc";
    // Apart from two queries it answers, it prints one argument to a line, so a compile's output
    // is the argument list the driver built. It reads no source, so main.m need not exist.
    vorn::testing::writeFile(compiler, "#!/bin/bash\n"
                                       "case $1 in\n"
                                       "  -dumpmachine) echo x86_64-linux-gnu ;;\n"
                                       "  -print-file-name=include) echo /usr/lib/gcc/include ;;\n"
                                       "  *) printf '%s\\n' \"$@\" ;;\n"
                                       "esac\n");
    // writeFile sets no execute permission, so both scripts need it added before they can be run.
    fs::permissions(config, fs::perms::owner_all);
    fs::permissions(compiler, fs::perms::owner_all);
    const fs::path builder = scratch.path() / "builder";
    const fs::path user = scratch.path() / "user";
    fs::create_directories(builder / "GNUstep" / "Library" / "Headers");
    fs::create_directories(user / "GNUstep" / "Library" / "Headers");
    fs::create_directories(user / "GNUstep" / "Library" / "Libraries");

    const fs::path destination = scratch.path() / "Developer";
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(120));
    auto laid = runner.run(vorn::ProcessCommand{"/bin/bash",
                                                {layoutScript.string(), destination.string()},
                                                {},
                                                {{"HOME", builder.string()},
                                                 {"GNUSTEP_CONFIG", config.string()},
                                                 {"VORN_REAL_GCC", compiler.string()},
                                                 {"VORN_REAL_CLANG", ""}}});
    ASSERT_TRUE(laid.exit.succeeded()) << laid.output;
    const std::string conf = vorn::testing::readFile(destination / "usr" / "libexec" / "vorn" / "toolchain.conf");
    // The flags went in with three include folders: the current one, the builder's and
    // /usr/include/GNUstep. Of these only the last may be left, as the other two depend on who
    // compiles and from where.
    EXPECT_EQ(conf.find(builder.string()), std::string::npos) << conf;
    EXPECT_NE(conf.find("/usr/include/GNUstep"), std::string::npos) << conf;
    EXPECT_EQ(conf.find("-I."), std::string::npos) << conf;

    // The home "nobody" is never created, so no flag for its Headers folder may be passed. The
    // builder comes last as an ordinary user, whose own folder is then expected again.
    const struct {
        fs::path home;
        bool hasDomain;
    } users[] = {{user, true}, {scratch.path() / "nobody", false}, {builder, true}};
    for (const auto& u : users) {
        SCOPED_TRACE(u.home.string());
        // HOME is the only variable set here, so the driver must know its compiler from the layout
        // and look up the user's folder when it compiles.
        auto compiled = runner.run(vorn::ProcessCommand{
            (destination / "usr" / "bin" / "gcc").string(),
            {"-framework", "Foundation", "main.m", "-o", "main"},
            scratch.path(),
            {{"HOME", u.home.string()}}});
        ASSERT_TRUE(compiled.exit.succeeded()) << compiled.output;
        // The newline ties the match to the end of an argument, so a longer path that starts the
        // same way does not count.
        const std::string headers = "-I" + (u.home / "GNUstep" / "Library" / "Headers").string() + "\n";
        EXPECT_EQ(compiled.output.find(headers) != std::string::npos, u.hasDomain) << compiled.output;
        EXPECT_NE(compiled.output.find("-lgnustep-base\n"), std::string::npos) << compiled.output;
        // For the builder this path belongs in the output, so the check covers the other two
        // homes.
        if (u.home != builder) {
            EXPECT_EQ(compiled.output.find(builder.string()), std::string::npos) << compiled.output;
        }
    }
}
} }  // namespace
