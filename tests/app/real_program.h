#pragma once

// The program as main() makes it, for the tests that go through its own windows: the App
// with its project windows, inspector, library, template browser and developer reference
// (no stand-ins), in a scratch home holding the bundle's palette project and templates,
// with dialogs answered from a script.

#include <QAction>
#include <QApplication>
#include <QTest>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "model/document.h"
#include "ui/windows/library_palette.h"
#include "ui/windows/project_window.h"

namespace app_test {

inline const fs::path bundleContents = fs::path(VORN_BUNDLE_DIR) / "Contents";

// Dialogs that also record the questions asked and the folders open dialogs start in.
class RecordingDialogs : public ScriptedDialogs {
public:
    std::vector<std::string> questions;
    std::vector<std::string> openFolders;
    // What each message told beside its headline.
    std::vector<std::string> details;
    // The buttons given in turn to the questions asked; once they are used up a question
    // is cancelled.
    std::deque<int> answers;
    void inform(QWidget* parent, const std::string& message, const std::string& detail) override
    {
        ScriptedDialogs::inform(parent, message, detail);
        details.push_back(detail);
    }
    int ask(QWidget*, const Question& question) override
    {
        questions.push_back(question.message);
        if (answers.empty()) return question.cancelButton;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void startOpenDialogIn(const std::string& folder) override { openFolders.push_back(folder); }
};

// Brings the window in front, restored and active, as a click on it does.
inline void activate(QWidget* window)
{
    window->showNormal();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
    QCoreApplication::processEvents();
}

// The program as main() makes it, in a scratch home: the bundle's palette project,
// templates and primitive framework (which gives each new member its parts), started up,
// with project windows open on copies of "Cocoa Application".
struct RealProgram {
    Scratch scratch;
    RecordingDialogs dialogs;
    std::unique_ptr<vorn::App> app;

    RealProgram()
    {
        fs::create_directories(scratch.contents / "Frameworks");
        for (const char* item : {"Pallet.vornproject", "Templates", "Frameworks/Vorn Primitive Framework.vornproject"})
            fs::copy(bundleContents / item, scratch.contents / item, fs::copy_options::recursive);
        app = std::make_unique<vorn::App>(scratch.places());
        app->Event_Open();
        settle();
    }
    ~RealProgram()
    {
        // As when Vorn quits: the palettes really close.
        FloatingPalette::setApplicationQuitting(true);
        for (QWidget* window : QApplication::topLevelWidgets()) window->close();
        settle();
        FloatingPalette::setApplicationQuitting(false);
        app.reset();
        settle();
    }

    fs::path copyOfEmptyProject(const std::string& name)
    {
        const fs::path package = scratch.top / (name + ".vornproject");
        fs::copy(scratch.contents / "Templates" / "Cocoa Application.vornproject", package, fs::copy_options::recursive);
        return package;
    }
    VornProjectWindow* open(const std::string& name)
    {
        app->openDocument(copyOfEmptyProject(name));
        settle();
        for (VornProjectWindow* window : app->projectWindows())
            if (window->mainDocument->file.stem() == name) return window;
        return nullptr;
    }
    // Opens a copy, brings its window in front and picks its project in the element tree.
    VornProjectWindow* openWithProjectPicked(const std::string& name)
    {
        VornProjectWindow* window = open(name);
        if (!window) return nullptr;
        activate(window);
        window->mainDocument->invoke_selectElement(window->mainDocument->root(), false, -1);
        return window;
    }
    void trigger(const char* item) { app->menuItem(item)->trigger(); }
};

}  // namespace app_test
