/*
 * Decodes image files and bytes into QtPicture objects and encodes them back to PNG; unreadable
 * input gives a null pointer, not a picture with an empty image.
 */
#include "ui/platform/qt_picture_loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>

namespace vorn {

namespace {

std::shared_ptr<Picture> pictureFrom(QImage image)
{
    if (image.isNull()) return nullptr;
    return std::make_shared<QtPicture>(std::move(image));
}

}  // namespace

std::string QtPicture::encoded() const
{
    if (image_.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write answers empty, so a partly written PNG is not handed out.
    if (!image_.save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

QImage imageOf(const Picture* picture)
{
    // The cast also yields null for a null picture, which therefore gets the empty image too.
    if (const auto* qt = dynamic_cast<const QtPicture*>(picture)) return qt->image();
    return {};
}

std::shared_ptr<Picture> QtPictureLoader::loadPicture(const std::string& path)
{
    if (path.empty()) return nullptr;
    QImage image;
    if (!image.load(QString::fromStdString(path))) return nullptr;
    return pictureFrom(std::move(image));
}

std::shared_ptr<Picture> QtPictureLoader::decodePicture(std::string_view bytes)
{
    if (bytes.empty()) return nullptr;
    // The view borrows the caller's bytes without copying; they need to last only until fromData
    // returns.
    return pictureFrom(QImage::fromData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

}  // namespace vorn
