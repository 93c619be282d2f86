/*
 * Exercises the app's preferences file from first start to quitting: defaults, reading, writing
 * back and recovery from damage. Most tests put a file, or none, in a Scratch home, build an App
 * on it, call loadPreferences and then look at the palette placements, the file and the messages
 * that ScriptedDialogs caught. What loading put in the dictionary is written out again by
 * Event_Close. The last test leaves the App out and calls the read and write functions directly.
 */
#include <gtest/gtest.h>

#include <QScreen>

#include "app/app.h"
#include "app/preferences.h"
#include "app_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;
using vorn::PalettePlacement;

namespace {

// The entries go in unescaped, so callers pass well-formed key and value elements.
std::string plist(const std::string& entries)
{
    return "<?xml version=\"1.0\"?>\n<plist><dict>" + entries + "</dict></plist>\n";
}

}  // namespace

TEST(Preferences, FirstStartWritesAnEmptyDictAndPlacesThePalettesByDefault)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    // Building the App writes nothing yet, so the file found further down comes from
    // loadPreferences.
    ASSERT_FALSE(fs::exists(scratch.preferences));
    app.loadPreferences();
    const vorn::PreferencesRead again = vorn::readPreferencesFile(scratch.preferences);
    EXPECT_FALSE(again.missing);
    EXPECT_TRUE(again.problem.empty());
    EXPECT_TRUE(again.dictionary->empty());
    // The search text stops before the closing bracket, so it matches both <dict> and <dict/>.
    EXPECT_NE(Scratch::read(scratch.preferences).find("<dict"), std::string::npos);
    EXPECT_TRUE(dialogs.messages.empty());

    const PalettePlacement library = app.libraryPlacement();
    EXPECT_EQ(library.left, 0);
    EXPECT_EQ(library.top, 100);
    EXPECT_EQ(library.height, 546);
    const PalettePlacement inspector = app.inspectorPlacement();
    EXPECT_EQ(inspector.height, 510);
    // The inspector is placed from the right edge of the screen: with 1920 available pixels its
    // left is 1920 - 315 = 1605.
    EXPECT_EQ(inspector.left, QGuiApplication::primaryScreen()->availableGeometry().width() - 315);
}

TEST(Preferences, KeysAreReadWhateverTheirCaseAndValueElement)
{
    struct Case {
        const char* entries;
        bool visible;
        int left, top, height;
    };
    // Fields that the entries leave out keep the defaults 0, 100 and 546. An unusable value falls
    // back alone: "tall" leaves the height at 546 while the "false" beside it is still obeyed, and
    // 99999999999, too large for a 32-bit int, leaves the top at 100.
    const Case cases[] = {
        {"<key>LibraryWindowLeft</key><string>300</string>", true, 300, 100, 546},
        {"<key>LibraryWindowLeft</key><integer>300</integer>", true, 300, 100, 546},
        {"<key>librarywindowleft</key><string>42</string><key>LIBRARYWINDOWTOP</key><string>7</string>", true, 42, 7, 546},
        // Booleans as elements carry no text: the default holds.
        {"<key>LibraryWindowVisible</key><false/>", true, 0, 100, 546},
        {"<key>LibraryWindowVisible</key><string>false</string><key>LibraryWindowHeight</key><string>tall</string>",
         false, 0, 100, 546},
        {"<key>LibraryWindowTop</key><string>99999999999</string>", true, 0, 100, 546},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // Each case gets its own home, so no file or placement carries over from the one before.
        Scratch scratch;
        ScriptedDialogs dialogs;
        Scratch::write(scratch.preferences, plist(c.entries));
        vorn::App app(scratch.places());
        app.loadPreferences();
        const PalettePlacement library = app.libraryPlacement();
        EXPECT_EQ(library.visible, c.visible);
        EXPECT_EQ(library.left, c.left);
        EXPECT_EQ(library.top, c.top);
        EXPECT_EQ(library.height, c.height);
        // A value that cannot be used is not a damaged file, so the user is told nothing.
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST(Preferences, QuittingWritesBackWhatWasReadAsStrings)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    Scratch::write(scratch.preferences,
                   plist("<key>LibraryWindowLeft</key><integer>300</integer><key>Other</key><string>kept</string>"));
    {
        // The inner block ends the App before the file is read, so the checks see what a finished
        // run leaves behind.
        vorn::App app(scratch.places());
        app.loadPreferences();
        app.Event_Close();
    }
    const std::string written = Scratch::read(scratch.preferences);
    // The value was read from an integer element; it comes back as a string element, and the
    // unknown key Other survives as well.
    EXPECT_NE(written.find("<string>300</string>"), std::string::npos) << written;
    EXPECT_EQ(written.find("<integer>"), std::string::npos) << written;
    EXPECT_NE(written.find("<string>kept</string>"), std::string::npos) << written;
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(scratch.preferences.parent_path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(Preferences, ADamagedFileGivesTheDefaultsAMessageAndAKeptCopy)
{
    // In turn: XML cut off in the middle, no XML, a wrong root element, a plist without a dict,
    // and an empty file. The empty file counts as damaged, unlike a missing one, which gives no
    // message.
    const char* damaged[] = {"<plist><dict><key>LibraryWindowLeft</key>", "not xml at all", "<other/>",
                             "<plist></plist>", ""};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        Scratch scratch;
        ScriptedDialogs dialogs;
        Scratch::write(scratch.preferences, text);
        vorn::App app(scratch.places());
        app.loadPreferences();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].find(scratch.preferences.string()), std::string::npos);
        // A dictionary exists even after a failed read.
        ASSERT_NE(app.preferences(), nullptr);
        EXPECT_EQ(app.libraryPlacement().left, 0);
        fs::path kept = scratch.preferences;
        // Appending with += extends the file name itself, whereas /= would make a path inside it.
        kept += ".damaged";
        EXPECT_EQ(Scratch::read(kept), text);
        // The quit then writes a sound file.
        app.Event_Close();
        EXPECT_TRUE(vorn::readPreferencesFile(scratch.preferences).problem.empty());
    }
}

TEST(Preferences, AFailedWriteLeavesTheOldFileWhole)
{
    Scratch scratch;
    Scratch::write(scratch.preferences, plist("<key>A</key><string>1</string>"));
    vorn::Dictionary dictionary;
    dictionary.setValue(vorn::Variant("B"), vorn::Variant("2"));
    // A folder cannot be written as a file.
    const fs::path folder = scratch.top / "a-folder";
    // The child keeps the folder from being empty, so it cannot simply be removed to make room for
    // a file.
    fs::create_directories(folder / "inside");
    std::string error;
    EXPECT_FALSE(vorn::writePreferencesFile(folder, dictionary, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_TRUE(vorn::writePreferencesFile(scratch.preferences, dictionary, &error)) << error;
    // The key was stored as "B" and is found as "b", since lookups ignore case.
    EXPECT_EQ(vorn::readPreferencesFile(scratch.preferences).dictionary->value(vorn::Variant("b")).toString(), "2");
}
} }  // namespace
