#include <gtest/gtest.h>

#include <QImage>

#include "app/vorn_application.h"
#include "app_fixture.h"
#include "document/project_package.h"
#include "model/document.h"
#include "ui/windows/status_window.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;

TEST(Bundle, TheBuildLaysOutVornAppWithItsResourcesAndTheDeveloperFolderBesideIt)
{
    const fs::path bundle(VORN_BUNDLE_DIR);
    const fs::path contents = bundle / "Contents";
    EXPECT_TRUE(fs::is_regular_file(contents / "MacOS" / "vorn"));
    for (const QString& picture : vorn::resources::pictureFileNames())
        EXPECT_TRUE(fs::is_regular_file(contents / "Resources" / picture.toStdString())) << picture.toStdString();
    // The layout designer's backdrop, a picture of Vorn's own making, loads from there.
    EXPECT_FALSE(QImage(QString::fromStdString((contents / "Resources" / "designer-backdrop.png").string())).isNull());
    for (const char* name : {"main.m", "main-ios.m"}) {
        EXPECT_EQ(Scratch::read(contents / "Resources" / name),
                  Scratch::read(fs::path(VORN_SOURCE_DIR) / "resources/templates" / name));
    }
    EXPECT_TRUE(fs::is_directory(contents / "Frameworks" / "Vorn Primitive Framework.vornproject"));
    EXPECT_TRUE(fs::is_directory(contents / "Frameworks" / "AppKit.framework" / "Headers"));
    EXPECT_TRUE(fs::is_directory(contents / "Templates"));
    EXPECT_TRUE(fs::is_directory(bundle.parent_path() / "Developer" / "SDKs"));
}

TEST(DesktopServices, TheStatusWindowShowsWhileAStoreIsReadAndHidesAfterwards)
{
    bool shownWhileReading = false;
    const vorn::StoreReader reader = vorn::showingStatusWindow(
        [&](VornDocCore::Document&, const fs::path&, std::string_view) {
            shownWhileReading = StatusWindow::existing() && StatusWindow::existing()->isVisible();
            return VornDocCore::StoreImportResult{};
        });
    VornDocCore::Document document;
    reader(document, "database.xml", "");
    EXPECT_TRUE(shownWhileReading);
    StatusWindow* window = StatusWindow::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    // A second load uses the same window.
    reader(document, "database.xml", "");
    EXPECT_EQ(StatusWindow::existing(), window);
    window->close();
    settle();
}

// The desktop program fills what the core leaves open; among it, where a project without
// a package is saved: a new package named in the save dialog, as File > New Project
// makes one.
TEST(DesktopServices, ASaveWithoutAPackageAsksForOneWithTheSaveDialog)
{
    ScriptedDialogs dialogs;
    Scratch scratch;
    vorn::installDesktopServices();
    auto document = std::make_shared<VornDocCore::Document>();
    VornDocCore::setupNewAsDocument(*document);
    document->projectSaveType = "xml";
    // Cancelled: nothing is written, and the save says it failed.
    EXPECT_FALSE(VornDocCore::saveProject(*document));
    EXPECT_TRUE(document->file.empty());
    // A folder that holds something is not written into.
    Scratch::write(scratch.top / "Taken.vornproject" / "notes.txt", "mine");
    dialogs.paths.push_back((scratch.top / "Taken").string());
    EXPECT_FALSE(VornDocCore::saveProject(*document));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"\"Taken.vornproject\" already exists."});
    EXPECT_FALSE(fs::exists(scratch.top / "Taken.vornproject" / "database.xml"));
    // A new name: the package is made and the project saved in it.
    dialogs.paths.push_back((scratch.top / "Kept").string());
    EXPECT_TRUE(VornDocCore::saveProject(*document));
    EXPECT_EQ(document->file, scratch.top / "Kept.vornproject");
    EXPECT_TRUE(fs::is_regular_file(scratch.top / "Kept.vornproject" / "database.xml"));
    auto reopened = std::make_shared<VornDocCore::Document>();
    EXPECT_TRUE(VornDocCore::loadProject(*reopened, scratch.top / "Kept.vornproject"));
}
} }  // namespace
