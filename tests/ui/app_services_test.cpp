/*
 * Checks the plain application services and the hook that installs others in their place. Windows
 * are kept as an ordered list without duplicates, and selection and closing notices go to
 * observers until they are removed by the number their registration returned. An installed object
 * answers for the application until null is set, which must happen before that object goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include "model/document.h"
#include "ui/app_services.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// Stands in for a window: the plain services only keep its address.
VornProjectWindow* fakeWindow(int n) { return reinterpret_cast<VornProjectWindow*>(static_cast<std::uintptr_t>(n * 16)); }

TEST(AppServices, PlainServicesKeepWindowsInOrderOnceEach)
{
    vorn::AppServices services;
    services.registerProjectWindow(fakeWindow(1));
    services.registerProjectWindow(fakeWindow(2));
    services.registerProjectWindow(fakeWindow(1));
    // Registering window 1 a second time neither repeats it nor moves it behind window 2.
    EXPECT_EQ(services.projectWindows(), (std::vector{fakeWindow(1), fakeWindow(2)}));
    services.unregisterProjectWindow(fakeWindow(1));
    EXPECT_EQ(services.projectWindows(), (std::vector{fakeWindow(2)}));
    EXPECT_EQ(services.makeMenuBar(nullptr), nullptr);
    EXPECT_EQ(services.menuItem("FileSave"), nullptr);
}

TEST(AppServices, ObserversHearSelectionAndClosingUntilRemoved)
{
    vorn::AppServices services;
    auto document = std::make_shared<VornDocCore::Document>();
    std::vector<std::int32_t> lines;
    int closings = 0;
    const int selection = services.addSelectionObserver([&](const VornDocCore::NodePtr& node, std::int32_t line) {
        EXPECT_EQ(node, document);
        lines.push_back(line);
    });
    const int closing = services.addDocumentClosingObserver([&](const VornDocCore::Document& d) {
        EXPECT_EQ(&d, document.get());
        ++closings;
    });
    services.elementSelected(document, 12);
    services.documentClosing(*document);
    services.removeObserver(selection);
    services.removeObserver(closing);
    services.elementSelected(document, 3);
    services.documentClosing(*document);
    EXPECT_EQ(lines, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(closings, 1);
}

TEST(AppServices, InstalledServicesAnswerUntilRemoved)
{
    vorn::AppServices mine;
    vorn::setAppServices(&mine);
    EXPECT_EQ(&vorn::appServices(), &mine);
    vorn::setAppServices(nullptr);
    EXPECT_NE(&vorn::appServices(), &mine);
}

}  // namespace
} }  // namespace
