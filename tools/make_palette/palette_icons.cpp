/*
 * Draws a small picture for each row of the palette and saves it as a PNG. drawings() pairs file
 * names with functions, and writePaletteIcons() runs each of them on a fresh transparent image
 * with a painter of its own, so a drawing may leave pen, brush and font changed. Control pictures
 * are drawn by a Qt style from option structures filled in by hand, with no widget behind them;
 * the others are plain shapes. A QApplication has to exist first, since fonts, palette and style
 * come from it.
 */
#include "tools/make_palette/palette_icons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <functional>

#include "tools/make_palette/palette_project.h"

namespace vorn_palette {

namespace {

// The drawings use fixed coordinates made for this size, such as a bar ending at column 43, so a
// change here means going through them too.
constexpr int iconWidth = 48;
constexpr int iconHeight = 36;

QStyle* style()
{
    // Created on the first call and kept until the program ends. The application's style takes
    // over only if Qt can't supply Fusion.
    static QStyle* fusion = QStyleFactory::create("Fusion");
    return fusion ? fusion : QApplication::style();
}

void button(QPainter& p, const QRect& r, const QString& text)
{
    QStyleOptionButton o;
    o.rect = r;
    o.text = text;
    // Without State_Enabled the style would draw the control greyed out; the helpers below set it
    // for the same reason.
    o.state = QStyle::State_Enabled | QStyle::State_Raised;
    o.palette = QApplication::palette();
    o.fontMetrics = p.fontMetrics();
    style()->drawControl(QStyle::CE_PushButton, &o, &p);
}

void indicator(QPainter& p, QStyle::PrimitiveElement kind, const QRect& r)
{
    QStyleOptionButton o;
    o.rect = r;
    // State_On gives the ticked box or the chosen radio button; one option type serves both kinds.
    o.state = QStyle::State_Enabled | QStyle::State_On;
    o.palette = QApplication::palette();
    style()->drawPrimitive(kind, &o, &p);
}

void field(QPainter& p, const QRect& r, const QString& text)
{
    QStyleOptionFrame o;
    o.rect = r;
    o.state = QStyle::State_Enabled | QStyle::State_Sunken;
    // A width of 0 would leave the frame out.
    o.lineWidth = 1;
    o.palette = QApplication::palette();
    p.fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p);
    p.setPen(Qt::black);
    // Drawn after the panel, which would otherwise cover it. The text starts 4 pixels in, clear of
    // the frame.
    p.drawText(r.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void combo(QPainter& p, const QRect& r, bool editable)
{
    QStyleOptionComboBox o;
    o.rect = r;
    o.editable = editable;
    // The style writes the current text only for a box that can't be edited; in an editable one it
    // belongs to a line edit, which is absent here.
    o.currentText = editable ? QString() : QString("A");
    o.state = QStyle::State_Enabled;
    o.palette = QApplication::palette();
    o.subControls = QStyle::SC_All;
    style()->drawComplexControl(QStyle::CC_ComboBox, &o, &p);
    // The complex control draws the frame and arrow but no text, so the label needs this second
    // step, on top of the first.
    style()->drawControl(QStyle::CE_ComboBoxLabel, &o, &p);
}

void slider(QPainter& p, const QRect& r)
{
    QStyleOptionSlider o;
    o.rect = r;
    o.orientation = Qt::Horizontal;
    o.minimum = 0;
    o.maximum = 100;
    // The handle is placed by sliderPosition, here 40 hundredths along the groove.
    o.sliderPosition = o.sliderValue = 40;
    o.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    o.palette = QApplication::palette();
    // Complex controls draw only the parts listed here; tick marks are left out.
    o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &o, &p);
}

void progress(QPainter& p, const QRect& r)
{
    QStyleOptionProgressBar o;
    o.rect = r;
    o.minimum = 0;
    o.maximum = 100;
    o.progress = 60;
    o.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    o.palette = QApplication::palette();
    style()->drawControl(QStyle::CE_ProgressBar, &o, &p);
}

void panel(QPainter& p, const QRect& r, const QColor& fill)
{
    p.setPen(QColor(120, 120, 120));
    p.setBrush(fill);
    // A pen one pixel wide makes drawRect cover one column and row more than the size given.
    // Taking one off keeps the outline inside r: for a width of 41 it draws 40 and covers 41.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void magnifier(QPainter& p, int x, int y)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    // Leaves the circle open, so the field drawn before it shows through.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(x, y, 7, 7));
    // At 45 degrees the circle's edge lies about 5.97 from its corner (3.5 + 3.5 x 0.707), so a
    // handle starting at 6.5 sits just outside it.
    p.drawLine(QPointF(x + 6.5, y + 6.5), QPointF(x + 10, y + 10));
    p.setRenderHint(QPainter::Antialiasing, false);
}

void scroller(QPainter& p, const QRect& r)
{
    QStyleOptionSlider o;
    o.rect = r;
    o.orientation = Qt::Vertical;
    o.minimum = 0;
    o.maximum = 100;
    // The page step sets the handle's length: 40 / (100 + 40), about two sevenths of the groove,
    // resting at the top because the position is 0.
    o.pageStep = 40;
    o.sliderPosition = o.sliderValue = 0;
    o.state = QStyle::State_Enabled;
    o.palette = QApplication::palette();
    o.subControls = QStyle::SC_All;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &o, &p);
}

using Drawing = std::function<void(QPainter&, const QRect&)>;

// The drawing of each picture, by file name without ".png".
std::vector<std::pair<QString, Drawing>> drawings()
{
    // Columns 1 to 46 and rows 7 to 28, which leaves one empty column on each side.
    const QRect wide(1, 7, iconWidth - 2, 22);
    // The functions run after this one has returned, so they capture the rectangle by value; a
    // reference would dangle.
    return {
        {"pushButton", [wide](QPainter& p, const QRect&) { button(p, wide.adjusted(0, -2, 0, 2), "OK"); }},
        {"checkBox",
         [](QPainter& p, const QRect&) {
             indicator(p, QStyle::PE_IndicatorCheckBox, QRect(4, 11, 14, 14));
             // A grey bar in place of the caption. Its rows 16 to 19 share their middle, 17.5,
             // with the indicator's rows 11 to 24.
             p.fillRect(QRect(22, 16, 22, 4), QColor(110, 110, 110));
         }},
        {"radioButton",
         [](QPainter& p, const QRect&) {
             indicator(p, QStyle::PE_IndicatorRadioButton, QRect(4, 11, 14, 14));
             p.fillRect(QRect(22, 16, 22, 4), QColor(110, 110, 110));
         }},
        {"label",
         [](QPainter& p, const QRect& r) {
             QFont f = p.font();
             f.setPointSize(11);
             p.setFont(f);
             p.setPen(Qt::black);
             p.drawText(r, Qt::AlignCenter, "Label");
         }},
        {"textField", [wide](QPainter& p, const QRect&) { field(p, wide, "Text"); }},
        {"secureTextField", [wide](QPainter& p, const QRect&) { field(p, wide, QString(5, QChar(0x2022))); }},
        {"searchField",
         [wide](QPainter& p, const QRect&) {
             field(p, wide, QString());
             magnifier(p, 5, 12);
         }},
        {"popUpButton", [wide](QPainter& p, const QRect&) { combo(p, wide, false); }},
        {"comboBox", [wide](QPainter& p, const QRect&) { combo(p, wide, true); }},
        {"slider", [wide](QPainter& p, const QRect&) { slider(p, wide); }},
        {"progressIndicator", [](QPainter& p, const QRect&) { progress(p, QRect(1, 12, iconWidth - 2, 12)); }},
        {"customView",
         [](QPainter& p, const QRect& r) {
             p.setPen(QPen(QColor(70, 70, 70), 1, Qt::DashLine));
             p.setBrush(QColor(235, 235, 235));
             // One more is taken off at the right and bottom for the pen. The outline covers
             // columns 6 to 41, leaving 6 free on both sides.
             p.drawRect(r.adjusted(6, 2, -7, -3));
         }},
        {"box",
         [](QPainter& p, const QRect& r) {
             p.setPen(QColor(140, 140, 140));
             p.setBrush(QColor(228, 228, 228));
             p.drawRoundedRect(r.adjusted(3, 8, -4, -3), 3, 3);
             QFont f = p.font();
             f.setPointSize(8);
             p.setFont(f);
             p.setPen(Qt::black);
             // Reaches down to row 9 while the frame starts at row 8, so the title is drawn after
             // the frame.
             p.drawText(QRect(6, 0, 36, 10), Qt::AlignLeft | Qt::AlignVCenter, "Box");
         }},
        {"splitView",
         [](QPainter& p, const QRect& r) {
             const QRect area = r.adjusted(3, 2, -4, -3);
             panel(p, QRect(area.left(), area.top(), area.width() / 2 - 2, area.height() + 1), Qt::white);
             panel(p, QRect(area.center().x() + 2, area.top(), area.width() / 2 - 1, area.height() + 1), Qt::white);
             // The panes cover columns 3 to 20 and 25 to 43; this grip takes columns 22 and 23,
             // the middle of the gap between them.
             p.fillRect(QRect(area.center().x() - 1, area.top() + area.height() / 2 - 2, 2, 4), QColor(90, 90, 90));
         }},
        {"scrollView",
         [](QPainter& p, const QRect& r) {
             const QRect area = r.adjusted(3, 1, -4, -2);
             panel(p, area, Qt::white);
             // Columns 33 to 42, just inside the right border at 43. The longest text bar below
             // covers columns 7 to 32 and ends right before it.
             scroller(p, QRect(area.right() - 10, area.top() + 1, 10, area.height() - 1));
             p.fillRect(QRect(area.left() + 4, area.top() + 6, 22, 3), QColor(160, 160, 160));
             p.fillRect(QRect(area.left() + 4, area.top() + 14, 26, 3), QColor(160, 160, 160));
             p.fillRect(QRect(area.left() + 4, area.top() + 22, 18, 3), QColor(160, 160, 160));
         }},
        {"imageView",
         [](QPainter& p, const QRect& r) {
             const QRect area = r.adjusted(6, 1, -7, -2);
             panel(p, area, QColor(170, 210, 250));
             p.setRenderHint(QPainter::Antialiasing);
             // Drops the outline pen that panel() left set, so the sun and hills have no border.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(250, 210, 60));
             p.drawEllipse(QRect(area.right() - 12, area.top() + 4, 8, 8));
             p.setBrush(QColor(70, 140, 70));
             const QPolygon hills({QPoint(area.left() + 1, area.bottom()), QPoint(area.left() + 12, area.top() + 12),
                                   QPoint(area.left() + 20, area.top() + 20), QPoint(area.left() + 26, area.top() + 15),
                                   QPoint(area.right(), area.bottom())});
             p.drawPolygon(hills);
         }},
        {"NSWindow",
         [](QPainter& p, const QRect& r) {
             const QRect area = r.adjusted(3, 1, -4, -2);
             panel(p, area, QColor(236, 236, 236));
             p.fillRect(QRect(area.left() + 1, area.top() + 1, area.width() - 1, 7), QColor(190, 190, 200));
             p.setRenderHint(QPainter::Antialiasing);
             const QColor lights[] = {QColor(236, 95, 85), QColor(245, 190, 60), QColor(100, 195, 80)};
             for (int i = 0; i < 3; ++i) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(lights[i]);
                 // Dots 4.5 wide placed 6 apart, at 6, 12 and 18, which leaves 1.5 between them.
                 p.drawEllipse(QRectF(area.left() + 3 + i * 6, area.top() + 2, 4.5, 4.5));
             }
         }},
        {"NSView",
         [](QPainter& p, const QRect& r) {
             p.setPen(QPen(QColor(40, 80, 160), 1));
             p.setBrush(QColor(215, 228, 250));
             p.drawRect(r.adjusted(6, 2, -7, -3));
             // The pen and brush of the outer rectangle are still set, so the inner one looks the
             // same.
             p.drawRect(r.adjusted(12, 8, -19, -15));
         }},
    };
}

}  // namespace

// The folder must already exist, as saving an image creates none. The first picture that can't be
// written ends the run with its path in problem, and those saved before it stay; on success
// problem is left alone.
bool writePaletteIcons(const std::filesystem::path& folder, std::string& problem)
{
    for (const auto& [name, draw] : drawings()) {
        QImage image(iconWidth, iconHeight, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before drawing.
        image.fill(Qt::transparent);
        {
            // Lives only in this block, so painting has ended before the image is saved.
            QPainter p(&image);
            QFont font = QApplication::font();
            // The starting font size; the label and box drawings set their own.
            font.setPointSize(9);
            p.setFont(font);
            draw(p, image.rect());
        }
        const std::filesystem::path file = folder / (name.toStdString() + ".png");
        if (!image.save(QString::fromStdString(file.string()), "PNG")) {
            problem = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace vorn_palette
