// The image view, the collapsible list, the labelled row and the application's pictures.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include "qt_app.h"
#include "ui/views/view_collapsable_list.h"
#include "ui/views/view_forum_row.h"
#include "ui/views/view_shells.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// A QPixmap made from a size holds undefined pixels until it is filled, and the solid red is what
// lets a test recognise the picture in a grab.
QPixmap picture(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::red);
    return p;
}

}  // namespace

TEST(ViewImageView, FitsOrScalesDownCentred) {
    struct Case {
        int pw, ph, vw, vh;
        QRect drawn;
    };
    // Offsets are cut to whole pixels: 50x50 in 101x60 keeps its size, with left (101 - 50) / 2 =
    // 25 and top 5. 200x100 in 100x100 is halved to 100x50, since the width needs the stronger
    // reduction, and the 50 rows left over put the top at 25.
    const std::vector<Case> cases = {
        {100, 50, 100, 50, {0, 0, 100, 50}},   {50, 50, 101, 60, {25, 5, 50, 50}},
        {200, 100, 100, 100, {0, 25, 100, 50}}, {100, 200, 100, 100, {25, 0, 50, 100}},
        {200, 100, 50, 25, {0, 0, 50, 25}},  // a equals r: width-limited
    };
    for (const Case& c : cases) {
        ViewImageViewCC v;
        v.setBounds(0, 0, c.vw, c.vh);
        v.image = picture(c.pw, c.ph);
        // Painting fills the imageDraw fields, so the grab has to come before they are read.
        const QImage shot = v.grab().toImage();
        const QRect drawn(v.imageDrawLeft, v.imageDrawTop, v.imageDrawWidth, v.imageDrawHeight);
        EXPECT_EQ(drawn, c.drawn) << c.pw << "x" << c.ph << " in " << c.vw << "x" << c.vh;
        // This ties the reported rectangle to the painted one: the fields could be right while the
        // picture lands elsewhere.
        EXPECT_EQ(shot.pixelColor(c.drawn.center()), QColor(Qt::red));
    }
}

// True as second argument turns a view coordinate into a picture coordinate, false does the
// reverse. 200x100 in 100x100 is drawn at half size from left 0 and top 25, so x 50 gives (50 - 0)
// * 2 = 100, picture x 100 gives 100 / 2 = 50, and y 50 gives (50 - 25) * 2 = 50.
TEST(ViewImageView, TranslatesThroughTheDrawnRectangle) {
    ViewImageView v;
    v.setBounds(0, 0, 100, 100);
    EXPECT_THROW(v.translateX(1, true), vorn::NilObjectException);
    v.image = picture(200, 100);
    EXPECT_DOUBLE_EQ(v.translateX(7, true), 7.0);  // nothing drawn yet: no scale
    v.grab();
    EXPECT_DOUBLE_EQ(v.translateX(50, true), 100.0);
    EXPECT_DOUBLE_EQ(v.translateX(100, false), 50.0);
    EXPECT_DOUBLE_EQ(v.translateY(50, true), 50.0);
    // With room to spare the picture returns to its own size and is not enlarged: left is (300 -
    // 200) / 2 = 50.
    v.setBounds(0, 0, 300, 300);
    v.grab();
    EXPECT_EQ(v.imageDrawWidth, 200);
    EXPECT_EQ(v.imageDrawLeft, 50);
}

// The numbers fit a 16 pixel header and a gap of 5 before each row and after the last: tops at 16
// + 5 = 21, 21 + 22 + 5 = 48 and 48 + 22 + 5 = 75, then a height of 75 + 60 + 5 = 140. Rows take
// the list's width less 10, whatever width they came with.
TEST(ViewCollapsableList, StacksSubViewsAndTogglesOnAHeaderClick) {
    ViewCollapsableList list;
    list.setBounds(0, 0, 200, 10);
    list.show();
    std::vector<View*> rows;
    for (int h : {22, 22, 60}) {
        auto* row = new View;
        row->setBounds(0, 0, 50, h);
        list.addSubView(row);
        rows.push_back(row);
    }
    EXPECT_EQ(list.theMax, 140);
    EXPECT_EQ(list.Height(), 140);
    EXPECT_EQ(rows[1]->Top(), 48);
    EXPECT_EQ(rows[2]->Top(), 75);
    EXPECT_EQ(rows[0]->Width(), 190);

    // Both points just miss the header: x = 0 counts as outside, and y = 16 is the first line
    // below its rows 0 to 15.
    for (QPoint outside : {QPoint(0, 5), QPoint(5, 16)}) {
        QTest::mouseClick(&list, Qt::LeftButton, {}, outside);
        EXPECT_EQ(list.Height(), 140);
    }
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(list.Height(), 16);
    EXPECT_FALSE(rows[0]->Visible());
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(list.Height(), 140);
    EXPECT_TRUE(rows[2]->Visible());

    // Collapsed first, so that the addition has something to expand; the new height is 140 + 10 +
    // 5 = 155.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(1, 1));
    auto* late = new View;
    late->setBounds(0, 0, 50, 10);
    list.addSubView(late);  // adding expands again
    EXPECT_EQ(list.Height(), 155);
    EXPECT_TRUE(rows[0]->Visible());
}

TEST(ViewForumRow, EditorTakesTheRightHalf) {
    struct Case {
        int width;
        QRect editor;
    };
    // Half of 101 is cut to 50 for the left edge and for the width, so the editor covers columns
    // 50 to 99 and column 100 stays free.
    for (const Case c : {Case{300, {150, 0, 150, 22}}, Case{101, {50, 0, 50, 22}}}) {
        ViewForumRow row;
        row.setBounds(0, 0, c.width, 22);
        auto* editor = new View;
        row.addSubView(editor);
        EXPECT_EQ(editor->geometry(), c.editor);
    }
    ViewForumRow row;
    row.setBounds(0, 0, 300, 22);
    auto* editor = new View;
    row.addSubView(editor);
    // The editor is placed again when the row changes size, not just when it is added.
    row.setBounds(0, 0, 200, 30);
    EXPECT_EQ(editor->geometry(), QRect(100, 0, 100, 30));
}

TEST(ViewForumRow, CaptionEndsTenPixelsLeftOfTheMiddle) {
    ViewForumRow row;
    row.setBounds(0, 0, 300, 22);
    row.setWindowTitle("Name:");
    // On a white background the dark pixels can only be the caption's ink. The five columns of
    // tolerance leave room for the blank margin at the side of the last glyph.
    row.setAutoFillBackground(true);
    row.setPalette(QPalette(Qt::white));
    const QImage shot = row.grab().toImage();
    // Stays -1 when nothing is drawn, which fails the lower bound below.
    int rightmostInk = -1;
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 22; ++y)
            if (qGray(shot.pixel(x, y)) < 128) rightmostInk = std::max(rightmostInk, x);
    EXPECT_GE(rightmostInk, 135);
    EXPECT_LT(rightmostInk, 140);
}

TEST(AppPictures, AFileIsReadAsThePictureItHoldsWhateverItsNameSays) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const QString folder = QDir::temp().filePath(QString("vorn_pictures_%1").arg(QCoreApplication::applicationPid()));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage picture(24, 18, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 40));
    struct Case {
        const char* name;
        const char* format;  // what the file holds; nullptr: no picture at all
    };
    const Case cases[] = {
        {"plain.png", "PNG"}, {"shouting.PNG", "PNG"}, {"jpeg_inside.png", "JPG"},
        {"bitmap.bmp", "BMP"}, {"text.png", nullptr}, {"missing.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folder).filePath(c.name);
        if (c.format) {
            // The explicit format overrides the suffix, which is how jpeg_inside.png comes to hold
            // JPEG data.
            ASSERT_TRUE(picture.save(path, c.format));
        } else if (QString(c.name) != "missing.png") {
            // The file object ends with this block, which closes it and writes its buffer out
            // before the picture is read.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        const QPixmap read = vorn::resources::readPictureFile(path);
        EXPECT_EQ(read.isNull(), c.format == nullptr);
        if (c.format) {
            EXPECT_EQ(read.size(), QSize(24, 18));
            const QColor middle = read.toImage().pixelColor(12, 9);
            // JPEG is lossy, so the colour may be off by up to 8.
            EXPECT_NEAR(middle.red(), 200, 8);
            EXPECT_NEAR(middle.green(), 40, 8);
        }
    }
    QDir(folder).removeRecursively();
}

TEST(AppPictures, EveryPictureLoadsWithItsNamedSize) {
    for (const QString& name : vorn::resources::pictureFileNames()) {
        const QPixmap p = vorn::resources::resourcePicture(name);
        ASSERT_FALSE(p.isNull()) << name.toStdString();
        for (const char* suffix : {"16.png", "_16.png", "_small.png"}) {
            if (name.endsWith(suffix)) {
                EXPECT_EQ(p.size(), QSize(16, 16)) << name.toStdString();
            }
        }
        if (name.endsWith("_32.png")) {
            EXPECT_EQ(p.size(), QSize(32, 32)) << name.toStdString();
        }
        // Tab pictures share one height so that they line up in the strip; the close buttons also
        // carry Tab in their names, hence the exclusion.
        if (name.startsWith("IW_") && name.contains("Tab") && !name.contains("Close")) {
            EXPECT_EQ(p.height(), 22) << name.toStdString();
        }
        if (name.contains("Close")) {
            EXPECT_EQ(p.size(), QSize(15, 15)) << name.toStdString();
        }
    }
    EXPECT_EQ(vorn::resources::vornprojecticon_256().size(), QSize(256, 256));
    EXPECT_EQ(vorn::resources::XcodeGenericTarget().size(), QSize(16, 16));
    EXPECT_EQ(vorn::resources::IW_ActiveTabLeftCap().width(), vorn::resources::IW_InactiveTabLeftCap().width());
}

// A failed load must not be remembered, while a successful one is: the picture appears once its
// file does, and stays after the file is removed.
TEST(AppPictures, MissingPictureIsLookedForAgainLater) {
    const QString folder = QDir::temp().filePath("vorn_pictures_test");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    vorn::resources::setResourcesFolderForTesting(folder);
    // Without this, a picture loaded by an earlier test would answer instead of the empty folder.
    vorn::resources::clearPictureCacheForTesting();
    EXPECT_TRUE(vorn::resources::folder_16().isNull());
    QFile::copy(QString(VORN_PICTURES_DIR) + "/folder_16.png", folder + "/folder_16.png");
    EXPECT_FALSE(vorn::resources::folder_16().isNull());
    QFile::remove(folder + "/folder_16.png");
    EXPECT_FALSE(vorn::resources::folder_16().isNull());  // kept once loaded
    // The folder and the cache are shared by the whole process, so both are put back for the tests
    // that follow.
    vorn::resources::setResourcesFolderForTesting(VORN_PICTURES_DIR);
    vorn::resources::clearPictureCacheForTesting();
    QDir(folder).removeRecursively();
}
} }  // namespace
