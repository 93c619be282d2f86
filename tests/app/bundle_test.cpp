#include <gtest/gtest.h>

#include <QImage>

#include "app/vorn_application.h"
#include "app_fixture.h"
#include "document/project_package.h"
#include "model/document.h"
#include "ui/windows/status_window.h"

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
        [&](VornDocCore::Document&, const fs::path&) {
            shownWhileReading = StatusWindow::existing() && StatusWindow::existing()->isVisible();
            return VornDocCore::StoreImportResult{};
        });
    VornDocCore::Document document;
    reader(document, "database.xml");
    EXPECT_TRUE(shownWhileReading);
    StatusWindow* window = StatusWindow::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    // A second load uses the same window.
    reader(document, "database.xml");
    EXPECT_EQ(StatusWindow::existing(), window);
    window->close();
    settle();
}
