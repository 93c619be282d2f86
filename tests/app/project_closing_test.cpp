// Closing a project, by its window or by quitting Vorn, leaves only the store file in
// its package: an SQLite store folds its log back into the file, and the package's
// lock goes. A package another Vorn holds opens read-only, saying who holds it.

#include <gtest/gtest.h>
#include <unistd.h>

#include "app_fixture.h"
#include "document/package_lock.h"
#include "document/project_package.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/foundation/temp_folder.h"
#include "ui/platform/message_box_notifier.h"
#include "ui/windows/project_window.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;
using vorn_test::namesIn;

namespace {

fs::path savedPackage(const fs::path& package, const char* saveType)
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = saveType;
    EXPECT_TRUE(VornDocCore::createNewDocumentAt(*doc, package));
    return package;
}

void addClass(VornDocCore::Document& doc, const std::string& name)
{
    auto element = doc.newElement();
    doc.root()->addChildElement(element, true);
    element->setAttributeValue("name", vorn::Variant(name));
    element->setAttributeValue("type", vorn::Variant("class"));
}

}  // namespace

TEST(ProjectClosing, ClosingTheWindowOrQuittingLeavesOnlyTheStoreFile)
{
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quitting" : "closing the window");
        Scratch scratch;
        ScriptedDialogs dialogs;
        KeptMessages notifier;
        const fs::path package = savedPackage(scratch.top / "Demo.vornproject", "database");
        {
            vorn::App app(scratch.places());
            app.openDocument(package);
            app.Event_Open();
            settle();
            ASSERT_EQ(app.projectWindows().size(), 1u);
            VornProjectWindow* window = app.projectWindows()[0];
            EXPECT_TRUE(fs::exists(package / VornDocCore::packageLockFileName));
            addClass(*window->mainDocument, "Late");
            ASSERT_TRUE(window->_FileSave_Action());
            if (quitting) {
                EXPECT_TRUE(app.quit());
            } else {
                window->close();
                settle();
                EXPECT_EQ(namesIn(package), (std::vector<std::string>{"Contents", "database.db", "fileStores"}));
            }
        }
        EXPECT_EQ(namesIn(package), (std::vector<std::string>{"Contents", "database.db", "fileStores"}));
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
    }
}

TEST(ProjectClosing, APackageAnotherVornHoldsOpensReadOnlyNamingTheHolder)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    KeptMessages notifier;
    const fs::path package = savedPackage(scratch.top / "Demo.vornproject", "XML");
    // Held by a live process of this host (the first one, which is not this Vorn).
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string lock = "Vorn package lock\nuser: someone\nhost: " + std::string(host) +
                             "\nprocess: 1\npackage: " + package.string() + "\ntoken: theirs\n";
    Scratch::write(package / VornDocCore::packageLockFileName, lock);
    const std::string stored = Scratch::read(package / "database.xml");
    {
        vorn::App app(scratch.places());
        app.openDocument(package);
        app.Event_Open();
        settle();
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_NE(dialogs.questions[0].message.find("someone on host " + std::string(host) + " (process 1)"),
                  std::string::npos)
            << dialogs.questions[0].message;
        ASSERT_EQ(app.projectWindows().size(), 1u);
        VornProjectWindow* window = app.projectWindows()[0];
        addClass(*window->mainDocument, "Late");
        // The save is refused, naming why, and Save Elsewhere is offered (here cancelled).
        EXPECT_FALSE(window->_FileSave_Action());
        ASSERT_EQ(dialogs.questions.size(), 2u);
        EXPECT_NE(dialogs.questions[1].message.find("open in another Vorn"), std::string::npos)
            << dialogs.questions[1].message;
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0];
        window->mainDocument->markSaved();
        EXPECT_TRUE(app.quit());
    }
    EXPECT_EQ(Scratch::read(package / "database.xml"), stored);
    EXPECT_EQ(Scratch::read(package / VornDocCore::packageLockFileName), lock);
}

// Where no lock can be written into the package, the real program opens the project
// without one and tells the user so.
TEST(ProjectClosing, AProjectOpenedWhereNoLockCanBeWrittenSaysSo)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    KeptMessages notifier;
    const fs::path package = savedPackage(scratch.top / "Demo.vornproject", "XML");
    // Something the lock cannot be put in place of.
    fs::create_directories(package / VornDocCore::packageLockFileName / "inside");
    {
        vorn::App app(scratch.places());
        app.openDocument(package);
        app.Event_Open();
        settle();
        ASSERT_EQ(app.projectWindows().size(), 1u);
        EXPECT_TRUE(dialogs.questions.empty());
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_NE(notifier.messages[0].find("\"Demo.vornproject\" is open without a lock"), std::string::npos)
            << notifier.messages[0];
        EXPECT_TRUE(app.quit());
    }
    EXPECT_TRUE(fs::is_directory(package / VornDocCore::packageLockFileName));
}
} }  // namespace
