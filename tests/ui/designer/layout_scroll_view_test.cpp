// The designer's surface: opening before it is shown, the backdrop picture, and the
// window-style band around the designed class.

#include "designer_fixture.h"

#include <QImage>

#include "tests/foundation/temp_folder.h"

namespace designer_test {
namespace { namespace VORN_UNITY_ID {
using Surface = DesignerFixture;

// An open that comes too early is dropped without a trace: no layout is created, and the element
// gets no editor registered that would outlive the call.
TEST_F(Surface, OpeningAnElementBeforeTheViewHasOpenedDoesNothing)
{
    ClassLayoutScrollViewCC never;
    auto cls = makeClass("Panel", "NSView");
    never.openElement(cls);
    EXPECT_EQ(never.theClassLayout.data(), nullptr);
    EXPECT_EQ(cls->editors().count(), 0);
}

// A missing picture is not remembered as a failure. The first grab paints without it, and the
// second finds the file made in between, with no call to announce it.
TEST_F(Surface, BackdropIsLookedForAtEveryPaintUntilItLoads)
{
    vorn_test::TempFolder folder;
    const auto file = folder.path / "backdrop.png";
    ClassLayoutScrollView::setBackdropPathForTesting(file);
    auto cls = makeClass("Panel", "NSView");
    setter(cls, "setFrame", "NSMakeRect(0,0,200,100)");
    page->openElement(cls);
    const QPoint corner = page->scrollView()->mapTo(page.get(), QPoint(3, 3));

    QImage shot = page->grab().toImage();
    EXPECT_FALSE(ClassLayoutScrollView::backdropLoaded());
    // The picture saved below has no green at all, so a high green value tells the plain surface
    // from the backdrop.
    EXPECT_GT(qGreen(shot.pixel(corner)), 150);

    QImage picture(900, 800, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
    shot = page->grab().toImage();
    EXPECT_TRUE(ClassLayoutScrollView::backdropLoaded());
    EXPECT_NEAR(qRed(shot.pixel(corner)), 200, 6);
    EXPECT_LT(qGreen(shot.pixel(corner)), 10);
    // The strips of the scroll bars are left out.
    const QPoint right = page->scrollView()->mapTo(page.get(), QPoint(page->scrollView()->Width() - 17, 3));
    EXPECT_NEAR(qRed(shot.pixel(right - QPoint(1, 0))), 200, 6);
    render(*page, "designer_backdrop");

    // The path is set through a static function and would carry over to other tests, so it is
    // reset here.
    ClassLayoutScrollView::setBackdropPathForTesting({});
}

// The band's alpha is 255 less the mask's grey: 255 - 190 = 65 in the top strip, 255 - 200 = 55
// below it, and 255 on the black outer line.
TEST_F(Surface, WindowStyleBandIsTranslucentWithAnOpaqueOutline)
{
    auto cls = makeClass("Panel", "NSView");
    setter(cls, "setFrame", "NSMakeRect(0,0,300,200)");
    page->openElement(cls);
    ClassLayoutEditorOverlay* band = top()->overlay;
    ASSERT_EQ(band->overlayType, 1);
    // Painting the page comes first, since the band's picture is read from the overlay afterwards.
    page->grab();
    const QImage& p = band->style2Picture;
    ASSERT_EQ(p.size(), band->size());
    const int W = p.width(), H = p.height();
    // Mask grey 190 in the top strip, 200 below it, black on the outer line.
    EXPECT_NEAR(qAlpha(p.pixel(W / 2, 8)), 255 - 190, 3);
    EXPECT_NEAR(qAlpha(p.pixel(W / 2, H / 2)), 255 - 200, 3);
    EXPECT_EQ(qAlpha(p.pixel(W / 2, 0)), 255);
    // The mask cuts off the alpha byte, so colour is compared here apart from the opacity checked
    // above.
    EXPECT_EQ(QColor(p.pixel(W / 2, 0)).rgb() & 0xFFFFFF, QColor(119, 143, 198).rgb() & 0xFFFFFF);
    EXPECT_EQ(QColor(p.pixel(W / 2, H / 2)).rgb() & 0xFFFFFF, QColor(168, 188, 210).rgb() & 0xFFFFFF);
    // The grip dots in the bottom-right corner.
    EXPECT_EQ(QColor(p.pixel(W - 10, H - 10)).rgb() & 0xFFFFFF, QColor(119, 143, 198).rgb() & 0xFFFFFF);
}

} }  // namespace
}  // namespace designer_test
