#pragma once

// What the application tests share: one QApplication, dialogs that answer from a script
// and record what they were asked, a scratch folder laid out as a developer root and an
// application bundle, and a stand-in project window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/developer_root.h"
#include "ui/menus/menu_bar.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/message_box_notifier.h"
#include "ui/windows/application_folders.h"

namespace app_test {

namespace fs = std::filesystem;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vorn_app_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        vorn::resources::setResourcesFolderForTesting(VORN_PICTURES_DIR);
    }
    void TearDown() override
    {
        vorn::MenuBar1::destroyShared();
        app_.reset();
    }

private:
    std::unique_ptr<QApplication> app_;
};
inline const bool registered = (::testing::AddGlobalTestEnvironment(new QtEnvironment), true);

class ScriptedDialogs : public vorn::Dialogs {
public:
    std::vector<std::string> messages;
    std::deque<Choice> saveAnswers;
    std::deque<std::optional<std::string>> paths;
    int saveQuestions = 0;

    ScriptedDialogs() { vorn::setDialogs(this); }
    ~ScriptedDialogs() override { vorn::setDialogs(nullptr); }

    void inform(QWidget*, const std::string& message, const std::string&) override { messages.push_back(message); }
    std::vector<Question> questions;
    int ask(QWidget*, const Question& q) override
    {
        questions.push_back(q);
        return q.cancelButton;
    }
    Choice askToSaveChanges(QWidget*, const std::string&) override
    {
        ++saveQuestions;
        if (saveAnswers.empty()) return Choice::Cancel;
        const Choice answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    // The title and the name filters of every open dialog asked for.
    std::vector<std::pair<std::string, std::vector<std::string>>> openDialogs;
    std::optional<std::string> chooseOpenPath(QWidget*, const std::string& title, const std::vector<std::string>& filters,
                                              bool) override
    {
        openDialogs.emplace_back(title, filters);
        return next();
    }
    std::optional<std::string> chooseSavePath(QWidget*, const std::string&, const std::string&, const std::string&) override
    {
        return next();
    }

private:
    std::optional<std::string> next()
    {
        if (paths.empty()) return std::nullopt;
        auto path = paths.front();
        paths.pop_front();
        return path;
    }
};

// A scratch folder holding a developer root, the folder beside Vorn.app and the bundle's
// Contents, and the preferences file; the App under test uses all of them.
struct Scratch {
    fs::path top;
    fs::path root;
    fs::path holder;
    fs::path contents;
    fs::path preferences;

    Scratch()
    {
        top = fs::temp_directory_path() / ("vorn_app_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        fs::remove_all(top);
        root = top / "Developer";
        holder = top / "holder";
        contents = holder / "Vorn.app" / "Contents";
        preferences = top / "config" / "EnvironmentPreferences.xplist";
        fs::create_directories(root / "SDKs");
        fs::create_directories(root / "Platforms/iPhoneOS.platform/Developer/SDKs");
        fs::create_directories(root / "Platforms/iPhoneSimulator.platform/Developer/SDKs");
        fs::create_directories(contents / "MacOS");
        vorn::setDeveloperRoot(root);
        vorn::setApplicationFoldersForTesting(contents, holder);
    }
    ~Scratch()
    {
        vorn::setDeveloperRoot({});
        vorn::setApplicationFoldersForTesting({}, {});
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    vorn::App::Places places() const { return {preferences, holder, contents}; }
    static void write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static int& counter()
    {
        static int n = 0;
        return n;
    }
};

// Delivers posted events, deferred deletes included.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Shows the window and makes it the active one, as a click on it does.
inline void makeActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
    QCoreApplication::processEvents();
}

inline void closeEverything()
{
    for (QWidget* window : QApplication::topLevelWidgets()) window->close();
    settle();
}

// The program's notifier, its messages kept instead of shown; its questions go to the
// dialogs, as the program's do.
struct KeptMessages : vorn::MessageBoxNotifier {
    std::vector<std::string> messages;
    KeptMessages() { vorn::setUserNotifier(this); }
    ~KeptMessages() override { vorn::setUserNotifier(nullptr); }
    void showMessage(const std::string& message) override { messages.push_back(message); }
};

}  // namespace app_test
