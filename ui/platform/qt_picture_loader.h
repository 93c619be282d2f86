#pragma once

// Pictures for the core, decoded and encoded by Qt's image readers and writers.

#include <QImage>
#include <memory>

#include "foundation/interfaces.h"

namespace vorn {

// A picture the core can hold in a Variant; the GUI draws its image.
class QtPicture : public Picture {
public:
    explicit QtPicture(QImage image) : image_(std::move(image)) {}

    const QImage& image() const { return image_; }

    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    // PNG bytes; empty for an empty image.
    std::string encoded() const override;

private:
    QImage image_;
};

// The image of a picture made by the Qt loader; an empty image for any other picture.
QImage imageOf(const Picture* picture);

// The loader the desktop program installs with setPictureLoader. Reads every format Qt's
// image plug-ins know (PNG, JPEG, GIF, BMP, ICNS where the plug-in is present...).
class QtPictureLoader : public PictureLoader {
public:
    std::shared_ptr<Picture> loadPicture(const std::string& path) override;
    std::shared_ptr<Picture> decodePicture(std::string_view bytes) override;
};

}  // namespace vorn
