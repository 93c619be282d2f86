// The Preferences and Desktop folders from the desktop environment's settings.
#include "ui/platform/special_folders.h"

#include <QFile>
#include <QTemporaryDir>

#include "../qt_app.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // had_ is kept besides the old value because qgetenv gives an empty array both for an unset
    // variable and for an empty one, and the destructor must tell them apart.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

TEST(SpecialFolders, FollowTheUsersSettingsAndAreMadeWhenMissing)
{
    struct Case {
        const char* userDirs;   // contents of user-dirs.dirs; nullptr for none
        const char* desktop;    // relative to the home folder
    };
    const Case cases[] = {
        {nullptr, "Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/Bureau partagé\"\n", "Bureau partagé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const std::filesystem::path homePath = home.path().toStdString();
        // Declared after the temporary folder, so the variables are restored before the folder
        // they point to is removed, in each round.
        ScopedEnvironment setHome("HOME", home.path().toUtf8());
        ScopedEnvironment setConfig("XDG_CONFIG_HOME", (home.path() + "/settings").toUtf8());
        if (c.userDirs) {
            std::filesystem::create_directories(homePath / "settings");
            // Lives only in this block, so the settings are written out before the folders are
            // asked for.
            QFile dirs(home.filePath("settings/user-dirs.dirs"));
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.userDirs);
        }

        // Without a user-dirs file, "settings" does not exist yet either, so both levels have to
        // be made by this call.
        EXPECT_EQ(vorn::preferencesFolder(), homePath / "settings" / "Vorn");
        EXPECT_TRUE(std::filesystem::is_directory(homePath / "settings" / "Vorn"));
        EXPECT_EQ(vorn::desktopFolder(), homePath / c.desktop);
        EXPECT_TRUE(std::filesystem::is_directory(homePath / c.desktop));
    }
}
} }  // namespace
