/*
 * Shows a node's picture in a view created at construction, refreshing the pixmap each time a node
 * is opened.
 */
#include "ui/editors/image_viewer_editor.h"

#include "foundation/interfaces.h"
#include "ui/platform/qt_picture_loader.h"
#include "ui/views/view_image_view.h"

ImageViewerEditor::ImageViewerEditor(QWidget* parent) : ViewGroupEditor(parent)
{
    setBounds(0, 0, 300, 300);
    ViewImageViewCC1 = new ViewImageView(this);
    ViewImageViewCC1->setObjectName("ViewImageViewCC1");
    ViewImageViewCC1->setBounds(0, 0, 300, 300);
    setEdgeLocks(ViewImageViewCC1, true, true, true, true);
    ViewImageViewCC1->setAutoFillBackground(true);
    addSubView(ViewImageViewCC1);
}

void ImageViewerEditor::openingNode(const VornDocCore::NodePtr&, std::int32_t)
{
    QImage image;
    if (const auto picture = nodeValue().as<vorn::Picture>()) {
        image = vorn::imageOf(picture.get());
        // A picture another loader made is drawn from its encoded bytes.
        if (image.isNull()) {
            // The bytes need a named local: the image is decoded straight from this buffer, which
            // must live until fromData returns.
            const std::string bytes = picture->encoded();
            image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
        }
    }
    // A null pixmap is assigned on purpose, so a value without a picture clears the one shown
    // before.
    ViewImageViewCC1->image = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    ViewImageViewCC1->update();
}
