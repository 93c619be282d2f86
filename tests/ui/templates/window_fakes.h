#pragma once

// Stand-ins for the dialogs and the application that the template browser and the
// developer reference talk to, recording what they were asked.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "tests/ui/qt_app.h"
#include "ui/app_services.h"
#include "ui/platform/dialogs.h"

namespace vorn_test {

struct FakeDialogs : vorn::Dialogs {
    std::optional<std::string> savePath;  // what the save dialog answers
    std::vector<std::string> messages;    // "message | detail" of every inform
    int saveDialogs = 0;

    void inform(QWidget*, const std::string& message, const std::string& detail) override
    {
        messages.push_back(message + " | " + detail);
    }
    std::vector<Question> questions;  // every question asked
    std::optional<int> answer;        // the button pressed; nullopt: the cancel button
    int ask(QWidget*, const Question& question) override
    {
        questions.push_back(question);
        return answer ? *answer : question.cancelButton;
    }
    Choice askToSaveChanges(QWidget*, const std::string&) override { return Choice::Cancel; }
    std::optional<std::string> chooseOpenPath(QWidget*, const std::string&, const std::vector<std::string>&,
                                              bool) override
    {
        return std::nullopt;
    }
    std::optional<std::string> chooseSavePath(QWidget*, const std::string&, const std::string& suggested,
                                              const std::string& filter) override
    {
        saveFilter = filter;
        ++saveDialogs;
        suggestedName = suggested;
        return savePath;
    }
    std::string suggestedName;
    std::string saveFilter;
};

// The application as far as these windows see it: it records the packages it is asked to
// open.
struct FakeApp : vorn::AppServices {
    std::vector<std::filesystem::path> opened;
    void openDocument(const std::filesystem::path& package) override { opened.push_back(package); }
};

// Installs both fakes for the lifetime of a test.
struct FakeEnvironment {
    FakeDialogs dialogs;
    FakeApp app;
    FakeEnvironment()
    {
        vorn::setDialogs(&dialogs);
        vorn::setAppServices(&app);
    }
    ~FakeEnvironment()
    {
        vorn::setDialogs(nullptr);
        vorn::setAppServices(nullptr);
    }
};

// Runs the deletions that closing a window with WA_DeleteOnClose has queued.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Saves the window's picture into the build's render folder and answers its path.
inline std::string render(QWidget& window, const std::string& name)
{
    std::filesystem::create_directories(VORN_RENDER_DIR);
    const std::string path = std::string(VORN_RENDER_DIR) + "/" + name + ".png";
    window.grab().save(QString::fromStdString(path));
    return path;
}

}  // namespace vorn_test
