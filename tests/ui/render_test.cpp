// Renders every view of the toolkit, and a sheet of the application's pictures, into PNG
// files under the build folder (tests/ui/rendered) for a person to look at.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "qt_app.h"
#include "ui/views/cell.h"
#include "ui/views/small_toolbar.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_collapsable_list.h"
#include "ui/views/view_forum_row.h"
#include "ui/views/view_shells.h"
#include "ui/views/vorn_aqua_button.h"

namespace { namespace VORN_UNITY_ID {
namespace res = vorn::resources;

namespace {

// A failed ASSERT returns from this function only, so a bad shot marks the test as failed while
// the views after it are still rendered.
void saveShot(QWidget& w, const char* name) {
    QDir().mkpath(VORN_RENDER_DIR);
    const QString path = QDir(VORN_RENDER_DIR).filePath(QString(name) + ".png");
    // grab() paints a widget and its children even if it was never shown, which is why only the
    // button panel below calls show().
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// A coloured content view with a label, standing in for an editor.
class Swatch : public View {
public:
    Swatch(QColor colour, QString text) : colour_(colour), text_(std::move(text)) {}

protected:
    void paint(QPainter& g) override {
        g.fillRect(rect(), colour_);
        g.setPen(Qt::black);
        g.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QColor colour_;
    QString text_;
};

}  // namespace

TEST(Render, EveryViewToAPicture) {
    {
        ViewTabViewCC tabs;
        tabs.setAutoFillBackground(true);
        tabs.setBounds(0, 0, 640, 220);
        tabs.borderLeft = tabs.borderBottom = tabs.borderTop = true;
        tabs.open();
        tabs.addTabArea(new Swatch(QColor(250, 250, 250), "Project settings"), "Demo", false, res::VornProject16(),
                        "project");
        tabs.addTabArea(new Swatch(QColor(245, 248, 255), "Class browser"), "AppDelegate", true, res::blue_box_small(),
                        "class");
        tabs.addTabArea(new Swatch(QColor(255, 250, 240), "Results"), "Results (Errors and Warnings)", true,
                        res::alret_16(), "results");
        tabs.selectTabWithTag("class");
        // The flag is set by hand because no mouse takes part. Index 2 is the Results tab while
        // "class" is the selected one, so the picture has the hovered close button and the
        // selection on different tabs.
        tabs.tabs->tabs[2]->closeButtonHovered = true;
        saveShot(tabs, "tab_view");
    }
    {
        TabsCell strip;
        strip.setAutoFillBackground(true);
        strip.setBounds(0, 0, 520, 30);
        strip.background = res::Dark_background_area();
        // Each title serves as its own tag. The middle one is overlong on purpose, and it is also
        // the tab whose close button is set as pressed below.
        for (const char* t : {"MainWindow", "A title far too long to fit in its tab", "Target"})
            strip.addTab(t, true, res::window_16(), t);
        strip.tabs[1]->closeButtonPressed = true;
        saveShot(strip, "tab_strip_dark");
    }
    {
        ViewScrollViewCC scroll;
        scroll.setAutoFillBackground(true);
        scroll.setScrollBarXVisible(true);
        scroll.setScrollBarYVisible(true);
        scroll.setBounds(0, 0, 300, 200);
        scroll.open();
        auto* content = new Swatch(QColor(230, 240, 255), "Content 600 x 500");
        content->setBounds(0, 0, 600, 500);
        scroll.setScrollArea(content);
        // This has to follow setScrollArea(), because QScrollBar cuts a value to its range and the
        // range comes from the content. With 500 of content and 200 - 16 = 184 visible, the range
        // ends at 316, so 100 is kept as it is.
        scroll.scrollY->ScrollBar1->setValue(100);
        saveShot(scroll, "scroll_view");
    }
    {
        ViewImageViewCC image;
        image.setAutoFillBackground(true);
        image.setBounds(0, 0, 200, 140);
        image.image = res::vornprojecticon_256();
        saveShot(image, "image_view");
    }
    {
        ViewCollapsableList list;
        list.setAutoFillBackground(true);
        list.setWindowTitle("Filing Settings");
        list.setBounds(0, 0, 300, 10);
        for (const char* caption : {"Name:", "ID:", "Objective-C Name:"}) {
            auto* row = new ViewForumRow;
            row->setWindowTitle(caption);
            row->setBounds(0, 0, 290, 22);
            list.addSubView(row);
            auto* editor = new Swatch(QColor(255, 255, 255), "value");
            editor->borderLeft = editor->borderBottom = editor->borderTop = true;
            row->addSubView(editor);
        }
        saveShot(list, "collapsable_list");
    }
    {
        QWidget panel;
        panel.setAutoFillBackground(true);
        panel.resize(420, 40);
        int x = 8;
        VornAquaButton* held = nullptr;
        for (int kind = 0; kind < 4; ++kind) {
            // The panel is the parent and deletes the buttons, so held stays valid until the end
            // of this block.
            auto* b = new VornAquaButton(&panel);
            if (kind == 1) held = b;
            b->Caption = kind == 0 ? "Push" : kind == 1 ? "Pressed" : kind == 2 ? "On" : "Off";
            b->icon = kind == 0 ? res::run_32().scaled(16, 16) : QPixmap();
            b->textalignment = kind == 0 ? 0 : 2;
            b->textSize = 12;
            b->bezelStyle = 0;
            b->Value = kind == 2;
            b->setBounds(x, 8, 96, 24);
            // A button of 96 and a gap of 6 make the step: the four start at 8, 110, 212 and 314,
            // and the last ends at 410, inside the panel's 420.
            x += 102;
        }
        panel.show();
        // Press and release are sent apart so that the shot falls between them, while the button
        // is still held. The point (48, 12) is the middle of a button of 96 by 24.
        QTest::mousePress(held, Qt::LeftButton, {}, QPoint(48, 12));
        // Unlike the ASSERTs in saveShot, this one leaves the whole test, so no picture of an
        // unpressed button is saved under this name.
        ASSERT_TRUE(held->Pressed());
        saveShot(panel, "aqua_buttons");
        QTest::mouseRelease(held, Qt::LeftButton, {}, QPoint(48, 12));
    }
    {
        SmallToolbar bar;
        bar.setBounds(0, 0, 480, 22);
        bar.addItemWithCaptionWithIconWithIdentifier("Method", res::study16(), "method");
        bar.addItemWithCaptionWithIconWithIdentifier("Property", res::genericobject_small(), "property");
        bar.addItemWithCaptionWithIconWithIdentifier("Value Setter", res::valueSetter_16(), "setter");
        bar.addItemWithCaptionWithIconWithIdentifier("Action", res::linkCursor(), "action");
        bar.addItemWithCaptionWithIconWithIdentifier("Sub NSView", res::sub_view_16(), "view");
        saveShot(bar, "small_toolbar");
    }
    EXPECT_TRUE(QFile::exists(QDir(VORN_RENDER_DIR).filePath("small_toolbar.png")));
}

// Lays the pictures out in rows of seven, each with its file name below it. A name whose picture
// does not load ends the test before the sheet is saved.
TEST(Render, SheetOfTheApplicationsPictures) {
    const QStringList names = res::pictureFileNames();
    const int cell = 96;
    const int columns = 7;
    // Adding columns - 1 rounds the row count up: 15 names give (15 + 6) / 7 = 3 rows, so 3 * 110
    // = 330 pixels of height. The extra 14 in each row hold the caption.
    QImage sheet(columns * cell, ((names.size() + columns - 1) / columns) * (cell + 14), QImage::Format_ARGB32);
    sheet.fill(QColor(236, 236, 236));
    // Declared after the sheet so that it is destroyed first when the ASSERT in the loop returns
    // early; an image must outlive the painter working on it.
    QPainter g(&sheet);
    QFont font = g.font();
    font.setPixelSize(8);
    g.setFont(font);
    for (int i = 0; i < names.size(); ++i) {
        const QPixmap p = res::resourcePicture(names[i]);
        // A null pixmap has width and height 0, so this check also keeps the scale below from
        // dividing by zero.
        ASSERT_FALSE(p.isNull()) << names[i].toStdString();
        const QRect box((i % columns) * cell, (i / columns) * (cell + 14), cell, cell);
        // Small pictures are shown three times their size, pixel for pixel.
        const int scale = std::max(1, std::min(3, 80 / std::max(p.width(), p.height())));
        // The longer side decides the whole-number scale: 16 pixels give 5, capped at 3, and are
        // drawn at 48; 32 give 2 and are drawn at 64; 256 give 0, raised to 1, and the next line
        // then shrinks the picture to 80.
        QSize size = p.size() * scale;
        if (size.width() > 80 || size.height() > 80) size.scale(80, 80, Qt::KeepAspectRatio);
        g.drawPixmap(QRect(box.center() - QPoint(size.width() / 2, size.height() / 2), size), p);
        g.setPen(Qt::black);
        // Eliding in the middle keeps the start of a long name and its ending, which tell similar
        // file names apart.
        g.drawText(QRect(box.left(), box.bottom(), cell, 14), Qt::AlignCenter,
                   QFontMetrics(font).elidedText(names[i], Qt::ElideMiddle, cell - 2));
    }
    // Painting has to be finished before the sheet is written to disk.
    g.end();
    QDir().mkpath(VORN_RENDER_DIR);
    EXPECT_TRUE(sheet.save(QDir(VORN_RENDER_DIR).filePath("pictures_sheet.png")));
}
} }  // namespace
