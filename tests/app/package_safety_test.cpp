// No command of the real program replaces a package that is open, here or in another
// Vorn, and nothing is replaced on disk without a question naming it: Create in the
// template browser over an existing package, a project opened read-only (its title says
// so, and a save offers Save Elsewhere), and Run on a package deleted while it was open.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QPushButton>
#include <SQLiteCpp/SQLiteCpp.h>
#include <QTest>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <map>

#include "app/vorn_application.h"
#include "app_fixture.h"
#include "document/package_lock.h"
#include "document/project_package.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/browser/results_view.h"
#include "ui/windows/project_window.h"
#include <QTreeWidget>
#include "ui/windows/template_browser.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;

namespace {

// Dialogs that answer each question with the captions given, in order (the cancel button
// once none are left).
struct AnsweringDialogs : ScriptedDialogs {
    std::deque<std::string> answers;
    int ask(QWidget* parent, const Question& question) override
    {
        ScriptedDialogs::ask(parent, question);
        if (answers.empty()) return question.cancelButton;
        const std::string caption = answers.front();
        answers.pop_front();
        for (std::size_t i = 0; i < question.buttons.size(); ++i)
            if (question.buttons[i] == caption) return static_cast<int>(i);
        ADD_FAILURE() << "no button \"" << caption << "\" in: " << question.message;
        return question.cancelButton;
    }
};

struct ChooserReset {
    ~ChooserReset() { VornDocCore::setSaveLocationChooser(nullptr); }
};

void addChild(VornDocCore::Document& doc, const std::string& name, const std::string& type)
{
    auto element = doc.newElement();
    doc.root()->addChildElement(element, true);
    element->setAttributeValue("name", vorn::Variant(name));
    element->setAttributeValue("type", vorn::Variant(type));
}

// A saved project holding a class named Kept and a target.
fs::path savedPackage(const fs::path& package, const char* saveType)
{
    fs::create_directories(package.parent_path());
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = saveType;
    EXPECT_TRUE(VornDocCore::createNewDocumentAt(*doc, package));
    addChild(*doc, "Kept", "class");
    addChild(*doc, "Demo", "target");
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

std::vector<std::string> classesIn(const fs::path& package)
{
    auto doc = std::make_shared<VornDocCore::Document>();
    std::vector<std::string> names;
    if (!VornDocCore::loadProject(*doc, package) || !doc->root()) return names;
    for (std::int32_t i = 0; i < doc->root()->childElementCount(); ++i)
        if (doc->root()->childElement(i)->type() == "class") names.push_back(doc->root()->childElement(i)->name());
    return names;
}

// Every file under folder with its bytes.
std::map<fs::path, std::string> filesUnder(const fs::path& folder)
{
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path()] = Scratch::read(entry.path());
    return files;
}

std::string thisHost()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// A lock a live process of this host (the first one, which is not this Vorn) holds.
std::string lockOfAnotherVorn(const fs::path& package)
{
    return "Vorn package lock\nuser: someone\nhost: " + thisHost() + "\nprocess: 1\npackage: " + package.string() +
           "\ntoken: theirs\n";
}

// Starts the App with the package opened at start-up: its project window, or nullptr.
VornProjectWindow* startedWith(vorn::App& app, const fs::path& package)
{
    app.openDocument(package);
    app.Event_Open();
    settle();
    return app.projectWindows().size() == 1 ? app.projectWindows()[0] : nullptr;
}

}  // namespace

// Create over a package open in this Vorn (typed with its extension or without it, when
// the save dialog warns of nothing) or in another Vorn: refused by name, nothing on disk
// changes, and the open project still saves where it is.
TEST(CreateFromTemplate, NeverTakesThePlaceOfAProjectOpenHereOrInAnotherVorn)
{
    Scratch scratch;
    AnsweringDialogs dialogs;
    KeptMessages notifier;
    savedPackage(scratch.contents / "Templates" / "Sketch.vornproject", "XML");
    const fs::path projects = scratch.top / "Projects";
    const fs::path mine = savedPackage(projects / "MyApp.vornproject", "database");
    const fs::path theirs = savedPackage(projects / "Theirs.vornproject", "XML");
    Scratch::write(theirs / VornDocCore::packageLockFileName, lockOfAnotherVorn(theirs));
    vorn::App app(scratch.places());
    VornProjectWindow* window = startedWith(app, mine);
    ASSERT_NE(window, nullptr);
    const auto before = filesUnder(projects);

    app.menuItem("NewFromTemplate")->trigger();
    QPointer<TemplateBrowser> browser = TemplateBrowser::existing();
    ASSERT_NE(browser, nullptr);
    struct Case {
        fs::path typed;
        std::string message;
    };
    const std::string openHere = "The project \"MyApp.vornproject\" is open in this Vorn.";
    const std::vector<Case> cases = {
        {projects / "MyApp", openHere},
        {projects / "MyApp.vornproject", openHere},
        {projects / "Theirs", "The project \"Theirs.vornproject\" is open in another Vorn: someone on host " +
                                  thisHost() + " (process 1), locked just now."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.string());
        dialogs.messages.clear();
        dialogs.paths.push_back(c.typed.string());
        ASSERT_TRUE(browser);
        QTest::mouseClick(browser->PushButton1, Qt::LeftButton);
        settle();
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(dialogs.questions.empty());
        EXPECT_TRUE(filesUnder(projects) == before) << "files under projects changed";
        EXPECT_EQ(app.projectWindows().size(), 1u);
        EXPECT_EQ(TemplateBrowser::existing(), browser);
    }
    addChild(*window->mainDocument, "Late", "class");
    ASSERT_TRUE(window->_FileSave_Action());
    EXPECT_EQ(classesIn(mine), (std::vector<std::string>{"Kept", "Late"}));
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
    closeEverything();
}

// Over a package no Vorn has open, Create asks, naming it; Cancel keeps it, Replace puts
// the new project in its place and opens it.
TEST(CreateFromTemplate, ReplacesAProjectNobodyHasOpenOnlyWhenTheUserAnswersReplace)
{
    // The browser an earlier test's App brought back lists that test's templates.
    closeEverything();
    Scratch scratch;
    AnsweringDialogs dialogs;
    KeptMessages notifier;
    savedPackage(scratch.contents / "Templates" / "Sketch.vornproject", "XML");
    const fs::path old = savedPackage(scratch.top / "Old.vornproject", "database");
    const auto before = filesUnder(old);
    vorn::App app(scratch.places());
    app.Event_Open();
    settle();
    QPointer<TemplateBrowser> browser = TemplateBrowser::existing();
    ASSERT_NE(browser, nullptr);

    dialogs.paths.push_back((scratch.top / "Old").string());
    QTest::mouseClick(browser->PushButton1, Qt::LeftButton);
    settle();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message, "\"Old.vornproject\" already exists. Do you want to replace it?");
    EXPECT_TRUE(filesUnder(old) == before) << "files under old changed";
    EXPECT_TRUE(app.projectWindows().empty());

    dialogs.answers = {"Replace"};
    dialogs.paths.push_back((scratch.top / "Old").string());
    ASSERT_TRUE(browser);
    QTest::mouseClick(browser->PushButton1, Qt::LeftButton);
    settle();
    EXPECT_EQ(dialogs.questions.size(), 2u);
    ASSERT_EQ(app.projectWindows().size(), 1u);
    EXPECT_EQ(app.projectWindows()[0]->mainDocument->file, old);
    EXPECT_FALSE(fs::exists(old / "database.db"));
    EXPECT_TRUE(fs::exists(old / "database.xml"));
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
    closeEverything();
}

// A package copied, synced or unzipped from another computer keeps the lock written
// there: at opening and at Create the user sees who held it and since when, and may take
// it over; declined, nothing on disk changes.
TEST(LocksFromAnotherHost, AreOfferedForTakeOverAtOpeningAndAtCreate)
{
    closeEverything();
    Scratch scratch;
    AnsweringDialogs dialogs;
    KeptMessages notifier;
    savedPackage(scratch.contents / "Templates" / "Sketch.vornproject", "XML");
    const fs::path package = savedPackage(scratch.top / "Synced.vornproject", "database");
    const fs::path lockFile = package / VornDocCore::packageLockFileName;
    auto lockFromElsewhere = [&] {
        Scratch::write(lockFile, "Vorn package lock\nuser: someone\nhost: faraway.invalid\nprocess: 1\npackage: " +
                                     package.string() + "\ntoken: theirs\n");
        // Written three hours ago.
        fs::last_write_time(lockFile, fs::file_time_type::clock::now() - std::chrono::minutes(185));
    };
    const std::string holder = "someone on host faraway.invalid (process 1), locked 3 hours ago";
    lockFromElsewhere();
    {
        vorn::App app(scratch.places());
        dialogs.answers = {"Take Over"};
        VornProjectWindow* window = startedWith(app, package);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0].message, "The project \"Synced.vornproject\" is open in another Vorn: " +
                                                    holder + ".");
        EXPECT_EQ(dialogs.questions[0].buttons, (std::vector<std::string>{"Take Over", "Open Read-Only"}));
        EXPECT_EQ(window->windowTitle().toStdString(), "Synced[*]");
        addChild(*window->mainDocument, "Late", "class");
        EXPECT_TRUE(window->_FileSave_Action());
        EXPECT_EQ(classesIn(package), (std::vector<std::string>{"Kept", "Late"}));
        EXPECT_TRUE(app.quit());
    }
    EXPECT_FALSE(fs::exists(lockFile));

    // Create over it asks, naming the holder and its age; Cancel leaves it as it is.
    lockFromElsewhere();
    const auto before = filesUnder(package);
    vorn::App app(scratch.places());
    app.Event_Open();
    settle();
    QPointer<TemplateBrowser> browser = TemplateBrowser::existing();
    ASSERT_NE(browser, nullptr);
    dialogs.questions.clear();
    dialogs.paths.push_back((scratch.top / "Synced").string());
    QTest::mouseClick(browser->PushButton1, Qt::LeftButton);
    settle();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message, "The project \"Synced.vornproject\" is locked by " + holder + ".");
    EXPECT_EQ(dialogs.questions[0].buttons, (std::vector<std::string>{"Cancel", "Take Over and Replace"}));
    EXPECT_TRUE(filesUnder(package) == before) << "files under the package changed";
    EXPECT_TRUE(app.projectWindows().empty());

    dialogs.answers = {"Take Over and Replace"};
    dialogs.paths.push_back((scratch.top / "Synced").string());
    ASSERT_TRUE(browser);
    QTest::mouseClick(browser->PushButton1, Qt::LeftButton);
    settle();
    EXPECT_EQ(dialogs.questions.size(), 2u);
    ASSERT_EQ(app.projectWindows().size(), 1u);
    EXPECT_EQ(app.projectWindows()[0]->mainDocument->file, package);
    EXPECT_TRUE(app.projectWindows()[0]->mainDocument->readOnlyReason.empty());
    EXPECT_TRUE(fs::exists(package / "database.xml"));
    EXPECT_FALSE(fs::exists(package / "database.db"));
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
    closeEverything();
}

// A project opened read-only says so in its title from the start; File > Save offers
// Save Elsewhere, which keeps every edit in a new package that the window then shows,
// and leaves the package it was opened from as it was.
TEST(ReadOnlyProjects, SayReadOnlyInTheTitleAndSaveElsewhereKeepsTheEdits)
{
    struct Case {
        const char* why;
        std::function<void(const fs::path&)> make;
        const char* reason;
        const char* toldAtOpening = nullptr;  // what the opening's message says, when it has one
    };
    const std::vector<Case> cases = {
        {"held by another Vorn",
         [](const fs::path& package) {
             Scratch::write(package / VornDocCore::packageLockFileName, lockOfAnotherVorn(package));
         },
         "is open in another Vorn"},
        {"read-only folder",
         [](const fs::path& package) {
             fs::permissions(package, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         "its folder is read-only"},
        {"file store folder is a link",
         [](const fs::path& package) {
             fs::create_directories(package.parent_path() / "Elsewhere");
             fs::remove_all(package / "fileStores");
             fs::create_directory_symlink(package.parent_path() / "Elsewhere", package / "fileStores");
         },
         "its item \"fileStores\" is a link"},
        {"a folder where the log's index of a store kept with a log goes",
         [](const fs::path& package) {
             {
                 SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
                 db.exec("PRAGMA journal_mode=WAL");
             }
             fs::create_directory(package / "database.db-shm");
         },
         "its item \"database.db-shm\" is in the way", "database.db-shm\" is in the way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The superuser writes into any folder.
        if (std::string(c.why) == "read-only folder" && ::geteuid() == 0) continue;
        Scratch scratch;
        AnsweringDialogs dialogs;
        KeptMessages notifier;
        ChooserReset reset;
        vorn::installSaveLocationChooser();
        const fs::path package = savedPackage(scratch.top / "Demo.vornproject", "database");
        c.make(package);
        {
            vorn::App app(scratch.places());
            VornProjectWindow* window = startedWith(app, package);
            ASSERT_NE(window, nullptr);
            // A package opened for editing holds this Vorn's lock until the project
            // leaves it; nothing else in it changes.
            const bool lockedHere = fs::exists(package / VornDocCore::packageLockFileName) &&
                                    std::string(c.why) != "held by another Vorn";
            auto filesLeft = [&] {
                auto files = filesUnder(package);
                if (lockedHere) files.erase(package / VornDocCore::packageLockFileName);
                return files;
            };
            const auto before = filesLeft();
            EXPECT_EQ(window->windowTitle().toStdString(), "Demo[*] [read-only]");
            addChild(*window->mainDocument, "Late", "class");
            makeActive(window);
            const std::size_t asked = dialogs.questions.size();

            // Ctrl+S: the refusal names the reason and offers Save Elsewhere; Cancel keeps
            // the edits unsaved.
            app.menuItem("FileSave")->trigger();
            ASSERT_EQ(dialogs.questions.size(), asked + 1);
            const vorn::Dialogs::Question& question = dialogs.questions.back();
            EXPECT_NE(question.message.find("\"Demo\" cannot be saved where it is"), std::string::npos);
            EXPECT_NE(question.message.find(c.reason), std::string::npos) << question.message;
            EXPECT_EQ(question.buttons, (std::vector<std::string>{"Cancel", "Save Elsewhere\u2026"}));
            EXPECT_NE(question.detail.find("\"database.db\""), std::string::npos) << question.detail;
            EXPECT_TRUE(window->hasUnsavedChanges());
            EXPECT_TRUE(filesLeft() == before) << "files under package changed";

            // Save Elsewhere: the new package holds the project, edits and all.
            dialogs.answers = {"Save Elsewhere\u2026"};
            dialogs.paths.push_back((scratch.top / "Copy").string());
            app.menuItem("FileSave")->trigger();
            const fs::path copy = scratch.top / "Copy.vornproject";
            EXPECT_EQ(window->mainDocument->file, copy);
            EXPECT_EQ(classesIn(copy), (std::vector<std::string>{"Kept", "Late"}));
            EXPECT_FALSE(window->hasUnsavedChanges());
            EXPECT_EQ(window->windowTitle().toStdString(), "Copy[*]");
            EXPECT_TRUE(fs::exists(copy / "database.db"));
            EXPECT_FALSE(fs::exists(copy / "database.xml"));
            EXPECT_TRUE(fs::exists(copy / VornDocCore::packageLockFileName));
            EXPECT_TRUE(filesLeft() == before) << "files under package changed";
            EXPECT_TRUE(app.quit());
        }
        EXPECT_EQ(dialogs.saveQuestions, 0);
        if (c.toldAtOpening) {
            ASSERT_EQ(notifier.messages.size(), 1u);
            EXPECT_NE(notifier.messages[0].find(c.toldAtOpening), std::string::npos) << notifier.messages[0];
        } else {
            EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
        }
        fs::permissions(package, fs::perms::owner_all, fs::perm_options::add);
    }
}

// What a Save Elsewhere cut short (Vorn killed) left in the folder it saved into is swept
// at the next start, without that folder being opened again: a making whose marker no
// process holds goes; one whose marker is held, and a folder made a moment ago that holds
// no marker yet, stay.
TEST(LeftoverMakings, AreSweptAtTheNextStartInTheFoldersVornMadePackagesIn)
{
    Scratch scratch;
    AnsweringDialogs dialogs;
    KeptMessages notifier;
    ChooserReset reset;
    vorn::installSaveLocationChooser();
    const fs::path package = savedPackage(scratch.top / "Demo.vornproject", "database");
    Scratch::write(package / VornDocCore::packageLockFileName, lockOfAnotherVorn(package));
    const fs::path kept = scratch.top / "Kept";
    fs::create_directories(kept);
    {
        vorn::App app(scratch.places());
        VornProjectWindow* window = startedWith(app, package);
        ASSERT_NE(window, nullptr);
        addChild(*window->mainDocument, "Late", "class");
        makeActive(window);
        dialogs.answers = {"Save Elsewhere\u2026"};
        dialogs.paths.push_back((kept / "Copy").string());
        app.menuItem("FileSave")->trigger();
        ASSERT_EQ(window->mainDocument->file, kept / "Copy.vornproject");
        EXPECT_TRUE(app.quit());
    }
    // As a Save Elsewhere killed before its package was in place leaves it.
    const fs::path dead = kept / ".Other.vornproject.making-0123456789ab";
    fs::create_directories(dead / "Contents");
    Scratch::write(dead / ".vornmaking", "");
    Scratch::write(dead / "database.db", "half a store");
    const fs::path live = kept / ".Third.vornproject.making-abcdef012345";
    fs::create_directories(live);
    Scratch::write(live / ".vornmaking", "");
    const int held = ::open((live / ".vornmaking").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const fs::path young = kept / ".Fourth.vornproject.making-fedcba987654";
    fs::create_directories(young);
    {
        vorn::App app(scratch.places());
        app.Event_Open();
        settle();
        EXPECT_FALSE(fs::exists(dead));
        EXPECT_TRUE(fs::exists(live / ".vornmaking"));
        EXPECT_TRUE(fs::is_directory(young));
        EXPECT_TRUE(fs::exists(kept / "Copy.vornproject" / "database.db"));
        EXPECT_TRUE(app.quit());
    }
    ::close(held);
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
}

// Another program wrote into the SQLite store of a project open in the real program:
// File > Save writes nothing over it and offers to keep the work elsewhere; cancelled,
// the project shows read-only, and Quit's Save leads to the same offer, which keeps
// the work in a new package.
TEST(StoreWrittenInPlace, SaveAndQuitKeepTheWorkElsewhere)
{
    Scratch scratch;
    AnsweringDialogs dialogs;
    KeptMessages notifier;
    ChooserReset reset;
    vorn::installSaveLocationChooser();
    const fs::path package = savedPackage(scratch.top / "Demo.vornproject", "database");
    const fs::path other = savedPackage(scratch.top / "Other.vornproject", "database");
    const fs::path store = package / "database.db";
    const fs::path kept = scratch.top / "Kept.vornproject";
    std::string bytes;
    {
        vorn::App app(scratch.places());
        VornProjectWindow* window = startedWith(app, package);
        ASSERT_NE(window, nullptr);
        addChild(*window->mainDocument, "Late", "class");
        makeActive(window);
        // Copied over it in place, as a backup tool restores a file.
        std::ofstream(store, std::ios::binary | std::ios::trunc) << Scratch::read(other / "database.db");
        bytes = Scratch::read(store);

        app.menuItem("FileSave")->trigger();
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_NE(dialogs.questions[0].message.find("\"Demo.vornproject\": another program wrote into its store"),
                  std::string::npos)
            << dialogs.questions[0].message;
        EXPECT_EQ(dialogs.questions[0].buttons, (std::vector<std::string>{"Cancel", "Save Elsewhere\u2026"}));
        EXPECT_TRUE(window->hasUnsavedChanges());
        EXPECT_EQ(window->windowTitle().toStdString(), "Demo[*] [read-only]");
        EXPECT_EQ(Scratch::read(store), bytes);

        dialogs.saveAnswers = {vorn::Dialogs::Choice::Save};
        dialogs.answers = {"Save Elsewhere\u2026"};
        dialogs.paths.push_back((scratch.top / "Kept").string());
        EXPECT_TRUE(app.quit());
        EXPECT_EQ(dialogs.saveQuestions, 1);
        ASSERT_EQ(dialogs.questions.size(), 2u);
        EXPECT_NE(dialogs.questions[1].message.find("another program wrote into its store"), std::string::npos)
            << dialogs.questions[1].message;
    }
    EXPECT_EQ(Scratch::read(store), bytes);
    EXPECT_TRUE(fs::exists(kept / "database.db"));
    EXPECT_EQ(classesIn(kept), (std::vector<std::string>{"Kept", "Late"}));
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
}

// Run on a package deleted while its project was open asks the question Save asks; Cancel
// makes nothing at its place, Make Package Again puts the project back there and builds.
TEST(RunOnAGonePackage, AsksAsSaveDoesAndMakesNothingUnlessTold)
{
    Scratch scratch;
    AnsweringDialogs dialogs;
    KeptMessages notifier;
    const fs::path package = savedPackage(scratch.top / "Demo.vornproject", "XML");
    vorn::App app(scratch.places());
    VornProjectWindow* window = startedWith(app, package);
    ASSERT_NE(window, nullptr);
    addChild(*window->mainDocument, "Late", "class");
    makeActive(window);
    fs::remove_all(package);

    app.menuItem("ProjectRun")->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message, "The project package \"" + package.string() + "\" is no longer there.");
    EXPECT_FALSE(fs::exists(fs::symlink_status(package)));
    EXPECT_TRUE(window->currentResultsView.isNull());
    EXPECT_TRUE(window->hasUnsavedChanges());

    dialogs.answers = {"Make Package Again"};
    app.menuItem("ProjectRun")->trigger();
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(classesIn(package), (std::vector<std::string>{"Kept", "Late"}));
    // The Run went on in the package made again: its results list what the target's
    // settings lack, all at once, before anything is generated.
    ASSERT_FALSE(window->currentResultsView.isNull());
    ASSERT_EQ(window->currentResultsView->Listbox1->topLevelItemCount(), 3);
    EXPECT_EQ(window->currentResultsView->Listbox1->topLevelItem(0)->text(3), "No Platform Selected.");
    EXPECT_FALSE(window->hasUnsavedChanges());
    closeEverything();
}
} }  // namespace
