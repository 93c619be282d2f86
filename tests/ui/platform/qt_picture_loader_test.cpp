// Pictures decoded and encoded through Qt for the core.
#include "ui/platform/qt_picture_loader.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "../qt_app.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// Three by two pixels, each of its own colour, so that a wrong orientation or size shows.
QImage sample()
{
    // Format_ARGB32 stores the colour values without multiplying them by alpha, so the
    // half-transparent pixel keeps exactly 10, 20, 30 for the comparisons.
    QImage image(3, 2, QImage::Format_ARGB32);
    // qRgb gives alpha 255 and only the first pixel of the second row has 128, so a decoder or
    // encoder that drops transparency fails here too.
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgba(10, 20, 30, 128), qRgb(255, 255, 255), qRgb(0, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixel(x, y, colours[y][x]);
    return image;
}

std::string pngOf(const QImage& image)
{
    // The buffer writes straight into this array, and toStdString carries its length along, so
    // zero bytes inside the PNG survive.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes.toStdString();
}

// QImage's == treats images of different formats as different, so both sides are brought to one
// format first; the format a decoder happens to choose doesn't matter.
bool samePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(QtPictureLoader, DecodesBytesAndEncodesThemBackAsPng)
{
    vorn::QtPictureLoader loader;
    const std::string png = pngOf(sample());
    auto picture = loader.decodePicture(png);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(picture->height(), 2);
    EXPECT_TRUE(samePixels(vorn::imageOf(picture.get()), sample()));

    const std::string encoded = picture->encoded();
    // These eight bytes are the PNG signature, which pins the output format and not merely that
    // the loader can read its own output.
    EXPECT_EQ(encoded.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto again = loader.decodePicture(encoded);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(samePixels(vorn::imageOf(again.get()), sample()));
}

TEST(QtPictureLoader, LoadsAPictureFileAndAnswersNothingForAnythingElse)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picturePath = folder.filePath("icon one.png");
    ASSERT_TRUE(sample().save(picturePath, "PNG"));
    const QString textPath = folder.filePath("notes.png");
    {
        // The block closes the file, so its text is on disk before the loader opens it. The name
        // ends in .png, so only the content can give it away.
        QFile text(textPath);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }

    vorn::QtPictureLoader loader;
    auto picture = loader.loadPicture(picturePath.toStdString());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(samePixels(vorn::imageOf(picture.get()), sample()));

    for (const QString& path : {folder.filePath("missing.png"), textPath, folder.path(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(loader.loadPicture(path.toStdString()), nullptr);
    }
    const std::string png = pngOf(sample());
    // The last case is the first half of a valid PNG: the signature is right but the data stops
    // early, and a partly decoded picture must not be returned.
    for (const std::string& bytes : {std::string(), std::string("not a picture"), png.substr(0, png.size() / 2)}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(loader.decodePicture(bytes), nullptr);
    }
}

TEST(QtPictureLoader, IsThePictureLoaderOfTheCoreOnceInstalled)
{
    vorn::QtPictureLoader loader;
    vorn::setPictureLoader(&loader);
    auto picture = vorn::pictureLoader()->decodePicture(pngOf(sample()));
    // Taken out before the assertion, which may leave the test early, so the core is not left with
    // a pointer to a local loader that has gone.
    vorn::setPictureLoader(nullptr);
    ASSERT_NE(picture, nullptr);
    // A picture travels through the core as a Variant and comes back as the same image.
    const vorn::Variant held(picture);
    EXPECT_TRUE(samePixels(vorn::imageOf(held.as<vorn::Picture>().get()), sample()));
}
} }  // namespace
