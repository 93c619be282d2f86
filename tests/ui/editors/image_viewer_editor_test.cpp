/*
 * Opens a picture element in the viewer, grabs the widget into an image and checks single pixels
 * along with the draw size the view keeps. The element's value is then replaced while the viewer
 * stays open, so each later grab also shows that the viewer follows its node.
 */
#include "ui/editors/image_viewer_editor.h"

#include "editor_fixture.h"
#include "ui/platform/qt_picture_loader.h"
#include "ui/views/view_image_view.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;

namespace {

Variant picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return Variant(std::make_shared<vorn::QtPicture>(image));
}

TEST_F(EditorFixture, PictureViewerFitsThePictureAndFollowsTheValue)
{
    auto art = child(root, "pic_1", "logo.png", picture(40, 20, Qt::red));
    ImageViewerEditor viewer;
    viewer.setBounds(0, 0, 300, 200);
    const auto before = undoCount();
    viewer.openNode(art);
    EXPECT_EQ(undoCount(), before);
    QImage shot = viewer.grab().toImage();
    EXPECT_EQ(shot.pixelColor(150, 100), QColor(Qt::red));
    // Centred in 300 pixels, a 40 wide picture spans x 130 to 170, so x 125 is background unless
    // the picture was enlarged.
    EXPECT_NE(shot.pixelColor(150 - 25, 100), QColor(Qt::red));  // drawn at its own size
    EXPECT_EQ(viewer.ViewImageViewCC1->imageDrawWidth, 40);

    // A larger picture is scaled down with its aspect kept; resizing refits it.
    art->value()->setData(picture(600, 200, Qt::blue));
    shot = viewer.grab().toImage();
    // The tighter side decides: 300/600 is 0.5 and 200/200 is 1, so 600x200 becomes 300x100.
    EXPECT_EQ(viewer.ViewImageViewCC1->imageDrawWidth, 300);
    EXPECT_EQ(viewer.ViewImageViewCC1->imageDrawHeight, 100);
    EXPECT_EQ(shot.pixelColor(150, 100), QColor(Qt::blue));
    viewer.setBounds(0, 0, 150, 200);
    shot = viewer.grab().toImage();
    EXPECT_EQ(viewer.ViewImageViewCC1->imageDrawWidth, 150);
    render(viewer, "image_viewer_editor");

    // Nil or a value that is no picture shows nothing.
    for (const Variant& v : {Variant(), Variant("not a picture")}) {
        art->value()->setData(v);
        shot = viewer.grab().toImage();
        // This is the middle of the 150 wide view, where the blue picture was drawn before.
        EXPECT_NE(shot.pixelColor(75, 100), QColor(Qt::blue));
    }
}

}  // namespace
} }  // namespace
