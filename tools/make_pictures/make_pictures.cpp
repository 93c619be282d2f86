// Draws Vorn's application pictures (toolbar and element icons, tab pieces, backgrounds)
// and writes them as PNG files into the folder given on the command line:
//   vorn_make_pictures resources/pictures
// Every picture is drawn here from shapes; nothing is taken from elsewhere.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, double)>;  // painter, scale (1 for 16 px)

// The fill is needed because a new QImage holds undefined pixels; without it, whatever a drawing
// leaves uncovered would show garbage instead of being transparent.
QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Reports a failure on stderr and returns false instead of stopping, so that main can still write
// the remaining pictures.
bool save(const QString& folder, const QString& name, const QImage& image) {
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// An icon drawn on a 16-unit grid and scaled to its size.
QImage icon(int size, const Draw& draw) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At 32 pixels s is 2, so the grid point (8, 8) lands on pixel (16, 16) and a 0.8 pen becomes
    // 1.6 pixels wide. Larger icons are thus redrawn from their shapes, not blown up from the
    // small ones.
    const double s = size / 16.0;
    p.scale(s, s);
    draw(p, s);
    return image;
}

// The width is in the painter's units, so inside icon() it grows with the picture.
QPen outline(const QColor& c, double width = 1.0) {
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The two y values are positions in the painter's coordinates, not fractions of the shape, so they
// should match the top and bottom of what is filled. Above y0 and below y1 the end colours simply
// continue.
QLinearGradient vertical(double y0, double y1, const QColor& a, const QColor& b) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// The three faces meet at (8, 7.5) and share their edges' end points, so moving one corner means
// changing it in each array that holds it. Light comes from the upper left: the top is lightened,
// the left face keeps the base colour and the right one is darkened.
void cube(QPainter& p, const QColor& base) {
    const QPointF top[] = {{8, 1.5}, {14.5, 4.5}, {8, 7.5}, {1.5, 4.5}};
    const QPointF left[] = {{1.5, 4.5}, {8, 7.5}, {8, 14.5}, {1.5, 11.5}};
    const QPointF right[] = {{8, 7.5}, {14.5, 4.5}, {14.5, 11.5}, {8, 14.5}};
    p.setPen(outline(base.darker(220), 0.8));
    p.setBrush(base.lighter(150));
    p.drawPolygon(top, 4);
    p.setBrush(base);
    p.drawPolygon(left, 4);
    p.setBrush(base.darker(130));
    p.drawPolygon(right, 4);
}

// The back, with its tab at the upper left, is painted first. The front panel then covers it from
// y 6.5 down, leaving the strip from 3.5 to 6.5 visible behind.
void folder(QPainter& p) {
    QPainterPath back;
    back.moveTo(1, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(15, 5);
    back.lineTo(15, 13.5);
    back.lineTo(1, 13.5);
    back.closeSubpath();
    p.setPen(outline(QColor(70, 110, 160), 0.8));
    p.setBrush(QColor(120, 165, 215));
    p.drawPath(back);
    // The gradient spans the front panel alone, 6.5 to 13.5, so the panel shows its full range of
    // colour.
    p.setBrush(vertical(6.5, 13.5, QColor(170, 205, 240), QColor(110, 155, 210)));
    p.drawRoundedRect(QRectF(1, 6.5, 14, 7), 0.8, 0.8);
}

void window(QPainter& p) {
    p.setPen(outline(QColor(90, 90, 90), 0.8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1, 2, 14, 12), 1.2, 1.2);
    // The title bar uses the same x, width and corner radius as the body, so its top corners fall
    // exactly on the body's.
    p.setBrush(vertical(2, 5.5, QColor(225, 225, 225), QColor(175, 175, 175)));
    p.drawRoundedRect(QRectF(1, 2, 14, 3.5), 1.2, 1.2);
    p.setPen(Qt::NoPen);
    const QColor lights[] = {QColor(235, 90, 80), QColor(240, 190, 60), QColor(100, 190, 80)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lights[i]);
        // The centres lie at x 3, 5.2 and 7.4, and at y 3.75, the middle of the bar that runs from
        // 2 to 5.5.
        p.drawEllipse(QPointF(3 + i * 2.2, 3.75), 0.8, 0.8);
    }
}

// The blue bar marks a chosen row. It covers y 6 to 9, and the white line drawn last at 7.5 is
// that row's text, so it has to come after the bar.
void menu(QPainter& p) {
    p.setPen(outline(QColor(110, 110, 110), 0.8));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 215));
    p.drawRect(QRectF(3, 6, 10, 3));
    p.setPen(outline(QColor(130, 130, 130), 1));
    p.drawLine(QPointF(4.5, 4), QPointF(11, 4));
    p.drawLine(QPointF(4.5, 11), QPointF(10, 11));
    p.drawLine(QPointF(4.5, 13), QPointF(11.5, 13));
    p.setPen(outline(Qt::white, 1));
    p.drawLine(QPointF(4.5, 7.5), QPointF(10.5, 7.5));
}

// Draws the blank page that the study and nib icons build on. It leaves its own grey pen and brush
// set, so a caller must choose new ones before drawing the contents.
void document(QPainter& p, const QColor& paper) {
    QPainterPath page;
    page.moveTo(3, 1);
    page.lineTo(10, 1);
    page.lineTo(13.5, 4.5);
    page.lineTo(13.5, 15);
    page.lineTo(3, 15);
    page.closeSubpath();
    p.setPen(outline(QColor(110, 110, 110), 0.8));
    p.setBrush(paper);
    p.drawPath(page);
    p.setBrush(QColor(220, 220, 220));
    // The flap shares the slanted cut from (10, 1) to (13.5, 4.5) with the page outline and folds
    // inward from there. The three points must move together with the page's corner.
    const QPointF ear[] = {{10, 1}, {10, 4.5}, {13.5, 4.5}};
    p.drawPolygon(ear, 3);
}

void roundBadge(QPainter& p, const QColor& colour, const QString& text) {
    // The gradient's centre sits up and left of the disc's centre at (8, 8), which makes the badge
    // look lit from that side.
    QRadialGradient g(QPointF(6.5, 5.5), 8);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour);
    p.setPen(outline(colour.darker(160), 0.8));
    p.setBrush(g);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont f("DejaVu Sans");
    // Measured in grid units like the shapes, since the painter is already scaled: 10 pixels in a
    // 16 pixel icon, 20 in a 32 pixel one.
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text is centred in the same rectangle as the disc, so the two stay aligned if both are
    // changed alike.
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, text);
}

// Three discs painted from the largest to the smallest, each covering the middle of the one
// before. In the reverse order the big red one would hide the rest.
void bullseye(QPainter& p) {
    const QColor red(210, 50, 45);
    p.setPen(outline(red.darker(140), 0.7));
    p.setBrush(red);
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 4.8, 4.8);
    p.setBrush(red);
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
}

// The sloped, rounded end of a tab, from the top of its inner edge down to the foot
// of its outer edge; the cap's width is the overlap between neighbouring tabs.
void addTabCap(QPainterPath& path, double w, bool left) {
    // The left and right caps mirror each other about the middle of the width. With w 12 the left
    // cap has x0 12, xb 0.5 and xt 6.6, and the right one 0, 11.5 and 5.4.
    const double x0 = left ? w : 0;          // inner edge
    const double xb = left ? 0.5 : w - 0.5;  // outer foot
    const double xt = left ? w * 0.55 : w * 0.45;
    // Starts one unit outside the picture, so the outline runs off the inner edge without a
    // visible end where the fill piece joins on.
    path.moveTo(x0 + (left ? 1 : -1), 0.5);
    path.lineTo(xt + (left ? 3 : -3), 0.5);
    path.quadTo(xt, 0.5, xt + (left ? -0.8 : 0.8), 3);
    path.lineTo(xb + (left ? 1.5 : -1.5), 19);
    // Ends outside the picture too, below its 22 rows and half a unit past the outer side, so the
    // foot of the outline is cut off by the border rather than stopping short of it. The path is
    // left open; tabPiece closes it when it needs a body to fill.
    path.quadTo(xb, 21.5, xb + (left ? -1 : 1), 22.5);
}

// A tab piece: a column of the tab's body, with the edge drawn on the cap's side.
QImage tabPiece(int width, bool active, int side /* -1 left, 0 fill, 1 right */) {
    QImage image = canvas(width, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor top = active ? QColor(252, 252, 252) : QColor(214, 216, 220);
    const QColor bottom = active ? QColor(222, 230, 242) : QColor(190, 193, 199);
    const QColor edge = active ? QColor(120, 130, 150) : QColor(150, 153, 160);
    QPainterPath body;
    if (side == 0) {
        // One unit wider than the picture on both sides, so that antialiasing does not soften the
        // side columns and leave seams between pieces.
        body.addRect(QRectF(-1, 0.5, width + 2, 22));
    } else {
        const bool left = side < 0;
        addTabCap(body, width, left);
        body.lineTo(left ? width + 1.0 : -1.0, 22.5);  // back along the bottom to the inner edge
        body.closeSubpath();
    }
    // The body is filled without a pen because its closed path also runs along the bottom and the
    // inner side, where a tab must show no edge. The edge is drawn separately below.
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(0, 22, top, bottom));
    p.drawPath(body);
    p.setPen(QPen(edge, 1));
    p.setBrush(Qt::NoBrush);
    if (side == 0) {
        // A one pixel pen centred on y 0.5 covers exactly the top row of pixels, at the same
        // height as the start of the caps' outline.
        p.drawLine(QPointF(0, 0.5), QPointF(width, 0.5));
    } else {
        // The cap is traced a second time and left open, so the pen follows the top and the slope
        // alone.
        QPainterPath line;
        addTabCap(line, width, side < 0);
        p.drawPath(line);
    }
    if (active) {
        // A light rim under the top edge lifts the chosen tab.
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        if (side == 0) p.drawLine(QPointF(0, 1.5), QPointF(width, 1.5));
    }
    return image;
}

// The states of the button differ in colour alone. Disc and cross are both centred on 7.5, the
// middle of the 15 pixel picture, so nothing shifts when one state replaces another.
QImage closeButton(const QColor& disc, const QColor& cross) {
    QImage image = canvas(15, 15);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(1.5, 1.5, 12, 12));
    p.setPen(QPen(cross, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(10, 10));
    p.drawLine(QPointF(10, 5), QPointF(5, 10));
    return image;
}

// A plain vertical gradient, with a line along the bottom if a colour is given for it. Passing a
// default QColor(), which is not valid, leaves the line out.
QImage band(int w, int h, const QColor& top, const QColor& bottom, const QColor& line) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.fillRect(image.rect(), vertical(0, h, top, bottom));
    if (line.isValid()) {
        p.setPen(line);
        // Row h - 1 is the last row of pixels: in a band 16 high the line lies on row 15.
        p.drawLine(0, h - 1, w, h - 1);
    }
    return image;
}

// The side is chosen as in tabPiece: negative for the left end, positive for the right end, 0 for
// the middle. The end pieces round just their outer top corner, and the path runs one unit past
// each side that joins a neighbour, so the joints stay sharp.
QImage titlebarPiece(int width, int side) {
    QImage image = canvas(width, 23);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double r = 5;
    if (side < 0) {
        path.moveTo(width + 1, 0);
        path.lineTo(r, 0);
        // The curve's control point is the corner itself, so it leaves the top edge and meets the
        // side edge without a kink.
        path.quadTo(0, 0, 0, r);
        path.lineTo(0, 23);
        path.lineTo(width + 1, 23);
    } else if (side > 0) {
        path.moveTo(-1, 0);
        path.lineTo(width - r, 0);
        path.quadTo(width, 0, width, r);
        path.lineTo(width, 23);
        path.lineTo(-1, 23);
    } else {
        path.addRect(QRectF(-1, 0, width + 2, 23));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(0, 23, QColor(236, 236, 236), QColor(196, 196, 196)));
    p.drawPath(path);
    p.setPen(QColor(150, 150, 150));
    p.drawLine(QPointF(0, 22.5), QPointF(width, 22.5));
    p.setPen(QColor(255, 255, 255, 180));
    // The highlight stops where the rounded corner begins. In a piece 8 wide it runs from x 5 to 8
    // on the left end and from 0 to 3 on the right end.
    p.drawLine(QPointF(side < 0 ? r : 0, 0.5), QPointF(side > 0 ? width - r : width, 0.5));
    return image;
}

QImage appIcon(int size) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon has its own grid of 256 units, unlike the 16 of icon(). At 16 pixels s is 0.0625,
    // so sixteen units make one pixel.
    const double s = size / 256.0;
    p.scale(s, s);
    const QRectF tile(16, 16, 224, 224);
    QLinearGradient g(0, 16, 0, 240);
    g.setColorAt(0, QColor(92, 160, 240));
    g.setColorAt(1, QColor(28, 70, 160));
    p.setPen(QPen(QColor(20, 50, 120), 4));
    p.setBrush(g);
    p.drawRoundedRect(tile, 48, 48);
    // A gloss over the upper half.
    QLinearGradient gloss(0, 16, 0, 128);
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(24, 22, 208, 110), 42, 42);
    // The V of Vorn.
    QPainterPath v;
    v.moveTo(64, 62);
    v.lineTo(102, 62);
    // The notch between the two arms, on the tile's centre line at x 128; the remaining points
    // mirror each other about that line.
    v.lineTo(128, 150);
    v.lineTo(154, 62);
    v.lineTo(192, 62);
    v.lineTo(146, 196);
    v.lineTo(110, 196);
    v.closeSubpath();
    p.setBrush(QColor(0, 0, 0, 60));
    // The first V is a faint dark shadow, moved right and down. The shift is undone before the
    // white V is drawn over it, and the brackets below rely on that too.
    p.translate(4, 6);
    p.drawPath(v);
    p.translate(-4, -6);
    p.setBrush(Qt::white);
    p.drawPath(v);
    // Too fine for small sizes: at 16 pixels the pen of 10 units would be about 0.6 of a pixel
    // wide and would merely blur the V.
    if (size >= 64) {
        // Angle brackets of code on either side.
        p.setPen(QPen(QColor(255, 255, 255, 200), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QPointF left[] = {{56, 150}, {36, 172}, {56, 194}};
        const QPointF right[] = {{200, 150}, {220, 172}, {200, 194}};
        p.drawPolyline(left, 3);
        p.drawPolyline(right, 3);
    }
    return image;
}

// The layout designer's backdrop: a night sky with soft bands of light over dark hills,
// calm enough that the window drawn over it stays the thing the eye finds.
QImage backdrop(int w, int h) {
    // Needs neither transparency nor a first fill, since the sky painted next covers every pixel.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(10, 18, 44));
    sky.setColorAt(0.55, QColor(22, 58, 92));
    sky.setColorAt(1, QColor(34, 86, 104));
    p.fillRect(image.rect(), sky);
    // Bands of light: wide, faint curves, each brighter towards its middle.
    struct Band {
        // Fractions of the picture's height: y places the band, bend says how far it swings and
        // thickness is the width of its widest layer.
        double y, bend, thickness;
        QColor colour;
    };
    const Band bands[] = {{0.30, 0.10, 0.22, QColor(70, 200, 150, 70)},
                          {0.38, -0.08, 0.16, QColor(110, 230, 170, 60)},
                          {0.22, 0.14, 0.12, QColor(140, 110, 220, 45)}};
    for (const Band& b : bands) {
        QPainterPath path;
        // The curve begins and ends a tenth of the width outside the picture to hide its round
        // ends. At 1440 by 900 that is 144 pixels, more than the 99 pixel radius of the thickest
        // band's cap.
        path.moveTo(-0.1 * w, b.y * h);
        // The control points lie on opposite sides of y, which gives an S shape. For the first
        // band at height 900 the curve starts at 270, is pulled towards 180 and then 360, and ends
        // at 225. A negative bend swings the other way.
        path.cubicTo(0.3 * w, (b.y - b.bend) * h, 0.7 * w, (b.y + b.bend) * h, 1.1 * w, (b.y - b.bend / 2) * h);
        // Many thin layers, each narrower than the last, fade the band out smoothly.
        for (int layer = 32; layer >= 1; --layer) {
            QColor c = b.colour;
            // The layers add up where they overlap: the middle gets all 32, the rim just the
            // widest. A band of alpha 70 is painted with 7 per layer, which builds up to about 59
            // percent cover in the middle. The lower limit of 1 keeps a very faint colour from
            // vanishing in the integer division.
            c.setAlpha(std::max(1, b.colour.alpha() / 10));
            p.setPen(QPen(c, b.thickness * h * layer / 32.0, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    }
    // Stars, placed by a fixed sequence so every run draws the same picture.
    unsigned seed = 12345;
    // A linear congruential generator: the unsigned product wraps round by design, and the shift
    // drops the low bits, which repeat after short cycles in such a generator. Adding or removing
    // a call changes all the stars that follow.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 260; ++i) {
        // Stars stay in the upper six tenths, above row 540 of 900. The hills reach no higher than
        // 0.65 of the height, so they hide no star centres. Both sizes must be large enough that
        // neither remainder divides by zero.
        const double x = next() % w, y = next() % (h * 6 / 10);
        // Gives an alpha from 90 to 229, so the faintest star still shows and none is fully
        // opaque.
        const int glow = 90 + static_cast<int>(next() % 140);
        p.setBrush(QColor(255, 255, 255, glow));
        p.drawEllipse(QPointF(x, y), 0.6 + (next() % 10) / 10.0, 0.6 + (next() % 10) / 10.0);
    }
    // Two ranges of hills, the nearer one darker.
    const QColor hills[] = {QColor(18, 40, 52), QColor(8, 20, 28)};
    for (int range = 0; range < 2; ++range) {
        QPainterPath ground;
        // The far range is painted first, from 0.74 of the height, and the near one overlaps it
        // from 0.84: 666 and 756 in a picture 900 high.
        const double base = h * (range == 0 ? 0.74 : 0.84);
        ground.moveTo(0, h);
        ground.lineTo(0, base);
        for (int i = 0; i <= 8; ++i) {
            const double x = w * i / 8.0;
            // The remainder steps through 0 to 4 in a scrambled order, so the lift varies between
            // 0.05 and 0.09 of the height, or 45 to 81 pixels of 900. The range number shifts the
            // start of the sequence, so the two outlines do not run in parallel.
            const double lift = h * (0.05 + 0.04 * ((i * 7 + range * 3) % 5) / 4.0);
            // Each hump has its control point halfway back to the previous x and ends a third of
            // the lift above the base. The first one, at x 0, merely raises the left edge.
            ground.quadTo(x - w / 16.0, base - lift, x, base - lift / 3);
        }
        // Down to the lower right corner; closing the path then runs along the bottom to its
        // starting point, so the ground is filled down to the picture's edge.
        ground.lineTo(w, h);
        ground.closeSubpath();
        p.setBrush(hills[range]);
        p.drawPath(ground);
    }
    return image;
}

}  // namespace

// Returns 0 when all pictures were written, 1 when at least one could not be and 2 for a wrong
// command line.
int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when constructed.
    // The offscreen plugin lets the tool run without a display, and the setting replaces any value
    // already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorn_make_pictures <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Makes missing parent folders as well. If the folder cannot be made, the saves below fail and
    // report it.
    QDir().mkpath(out);
    bool ok = true;
    // The save stands to the left of && so that it still runs after an earlier failure; the other
    // way round, the first failure would skip all later pictures.
    auto put = [&](const char* name, const QImage& image) { ok = save(out, name, image) && ok; };

    put("blue_box_small.png", icon(16, [](QPainter& p, double) { cube(p, QColor(70, 120, 215)); }));
    put("blue_box.png", icon(32, [](QPainter& p, double) { cube(p, QColor(70, 120, 215)); }));

    // Shared by the active and inactive caps, so a tab keeps its outline and size when it changes
    // state.
    const int cap = 12;
    put("IW_ActiveTabLeftCap.png", tabPiece(cap, true, -1));
    put("IW_ActiveTabCenterFill.png", tabPiece(8, true, 0));
    put("IW_ActiveTabRightCap.png", tabPiece(cap, true, 1));
    put("IW_InactiveTabLeftCap.png", tabPiece(cap, false, -1));
    put("IW_InactiveTabCenterFill.png", tabPiece(8, false, 0));
    put("IW_InactiveTabRightCap.png", tabPiece(cap, false, 1));
    put("IW_ActiveTabClose.png", closeButton(QColor(160, 165, 175), Qt::white));
    put("IW_ActiveTabCloseRollover.png", closeButton(QColor(215, 80, 70), Qt::white));
    put("IW_ActiveTabClosePressed.png", closeButton(QColor(150, 40, 35), QColor(235, 235, 235)));

    put("genericobject_small.png", icon(16, [](QPainter& p, double) {
            QRadialGradient g(QPointF(6, 5.5), 8);
            g.setColorAt(0, QColor(170, 230, 150));
            g.setColorAt(1, QColor(60, 150, 60));
            p.setPen(outline(QColor(40, 100, 40), 0.8));
            p.setBrush(g);
            p.drawEllipse(QRectF(2, 2, 12, 12));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(8, 8), 2, 2);
        }));
    // A protocol: a promise of methods rather than a class, drawn as a violet tile holding
    // angle brackets.
    put("protocol_16.png", icon(16, [](QPainter& p, double) {
            p.setPen(outline(QColor(90, 50, 140), 0.9));
            p.setBrush(vertical(2, 14, QColor(190, 160, 235), QColor(130, 85, 200)));
            p.drawRoundedRect(QRectF(1.5, 2, 13, 12), 3, 3);
            p.setPen(outline(Qt::white, 1.6));
            p.setBrush(Qt::NoBrush);
            // The two brackets mirror each other about x 8: 6.5 pairs with 9.5 and 3.8 with 12.2.
            p.drawPolyline(QPolygonF({QPointF(6.5, 5), QPointF(3.8, 8), QPointF(6.5, 11)}));
            p.drawPolyline(QPolygonF({QPointF(9.5, 5), QPointF(12.2, 8), QPointF(9.5, 11)}));
        }));
    put("study16.png", icon(16, [](QPainter& p, double) {
            document(p, QColor(255, 255, 250));
            p.setPen(outline(QColor(60, 110, 190), 1));
            p.drawLine(QPointF(5, 6), QPointF(9, 6));
            p.drawLine(QPointF(6.5, 8.5), QPointF(11.5, 8.5));
            p.drawLine(QPointF(6.5, 11), QPointF(10.5, 11));
            p.drawLine(QPointF(5, 13.2), QPointF(8, 13.2));
        }));
    put("alret_16.png", icon(16, [](QPainter& p, double) {
            QPainterPath t;
            t.moveTo(8, 1.5);
            t.lineTo(15, 14.5);
            t.lineTo(1, 14.5);
            t.closeSubpath();
            p.setPen(outline(QColor(150, 110, 0), 0.9));
            p.setBrush(vertical(1.5, 14.5, QColor(255, 225, 90), QColor(240, 175, 20)));
            p.drawPath(t);
            p.setPen(outline(QColor(40, 30, 0), 1.8));
            p.drawLine(QPointF(8, 6), QPointF(8, 9.8));
            // With a round cap a single point becomes a dot as wide as the pen, 1.8 units, which
            // matches the stroke above it.
            p.drawPoint(QPointF(8, 12.5));
        }));
    // The default QColor() at the end leaves out the bottom line.
    put("Dark_background_area.png", band(8, 30, QColor(92, 92, 96), QColor(58, 58, 62), QColor()));
    put("Xcode-GenericTarget.png", icon(16, [](QPainter& p, double) { bullseye(p); }));
    put("folder_16.png", icon(16, [](QPainter& p, double) { folder(p); }));
    put("folder_32.png", icon(32, [](QPainter& p, double) { folder(p); }));
    put("vornprojecticon_256.png", appIcon(256));
    put("sub_view_16.png", icon(16, [](QPainter& p, double) {
            p.setPen(outline(QColor(100, 100, 100), 0.8));
            p.setBrush(QColor(240, 240, 240));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setPen(outline(QColor(40, 90, 180), 0.9));
            p.setBrush(QColor(170, 200, 245));
            p.drawRect(QRectF(5, 5, 7.5, 7));
        }));
    put("window_16.png", icon(16, [](QPainter& p, double) { window(p); }));
    put("window_32.png", icon(32, [](QPainter& p, double) { window(p); }));
    put("nib_16.png", icon(16, [](QPainter& p, double) {
            document(p, QColor(245, 250, 255));
            p.setPen(outline(QColor(60, 110, 190), 0.7));
            p.setBrush(QColor(190, 215, 250));
            p.drawRect(QRectF(5, 6, 6.5, 3));
            p.drawRect(QRectF(5, 10.5, 3, 2.5));
            p.drawRect(QRectF(9, 10.5, 2.5, 2.5));
        }));
    put("run_32.png", icon(32, [](QPainter& p, double) {
            QRadialGradient g(QPointF(6, 5), 10);
            g.setColorAt(0, QColor(140, 220, 120));
            g.setColorAt(1, QColor(40, 140, 50));
            p.setPen(outline(QColor(30, 100, 30), 0.6));
            p.setBrush(g);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            // The triangle reaches further right than left of the disc's centre on purpose: its
            // centre of gravity, near x 8.1, is what makes it look centred.
            const QPointF play[] = {{6.2, 4.5}, {12, 8}, {6.2, 11.5}};
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(play, 3);
        }));
    put("target_32.png", icon(32, [](QPainter& p, double) { bullseye(p); }));
    put("titlebar_left.png", titlebarPiece(8, -1));
    put("titlebar_center.png", titlebarPiece(8, 0));
    put("titlebar_right.png", titlebarPiece(8, 1));
    // This badge and the next share their sign and shape, so colour alone tells them apart.
    put("valueSetter_16.png", icon(16, [](QPainter& p, double) { roundBadge(p, QColor(235, 140, 40), "="); }));
    put("valueSetter_def_16.png",
        icon(16, [](QPainter& p, double) { roundBadge(p, QColor(130, 80, 190), "="); }));
    put("linkCursor.png", icon(16, [](QPainter& p, double) {
            p.setBrush(Qt::NoBrush);
            // The link is drawn twice: a dark pen of 3.2, then a blue one of 1.6 on the same
            // outlines, which leaves a dark rim of 0.8 on both sides. Both dark loops come before
            // the blue ones, or the second loop's rim would cut through the first loop where they
            // overlap.
            p.setPen(outline(QColor(60, 60, 60), 3.2));
            p.drawRoundedRect(QRectF(1.8, 5.5, 7.5, 5), 2.5, 2.5);
            p.drawRoundedRect(QRectF(6.7, 5.5, 7.5, 5), 2.5, 2.5);
            p.setPen(outline(QColor(120, 170, 235), 1.6));
            p.drawRoundedRect(QRectF(1.8, 5.5, 7.5, 5), 2.5, 2.5);
            p.drawRoundedRect(QRectF(6.7, 5.5, 7.5, 5), 2.5, 2.5);
        }));
    put("menu_16.png", icon(16, [](QPainter& p, double) { menu(p); }));
    put("menu_32.png", icon(32, [](QPainter& p, double) { menu(p); }));
    put("menuitem_16.png", icon(16, [](QPainter& p, double) {
            p.setPen(outline(QColor(40, 90, 180), 0.8));
            p.setBrush(vertical(5, 11, QColor(100, 155, 235), QColor(50, 110, 210)));
            p.drawRoundedRect(QRectF(1, 5, 14, 6), 1, 1);
            p.setPen(outline(Qt::white, 1.2));
            p.drawLine(QPointF(3.5, 8), QPointF(10, 8));
        }));
    put("delete_32.png", icon(32, [](QPainter& p, double) {
            QRadialGradient g(QPointF(6, 5), 10);
            g.setColorAt(0, QColor(245, 120, 110));
            g.setColorAt(1, QColor(190, 35, 30));
            p.setPen(outline(QColor(130, 25, 20), 0.6));
            p.setBrush(g);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(outline(Qt::white, 2));
            p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
            p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        }));
    put("framework_16.png", icon(16, [](QPainter& p, double) {
            // A toolbox: a framework carries tools for a program.
            p.setPen(outline(QColor(90, 60, 20), 0.8));
            p.setBrush(Qt::NoBrush);
            // The handle comes before the box, which then covers its lower end from y 4.5 down.
            p.drawRoundedRect(QRectF(5.5, 2, 5, 3.5), 1, 1);
            p.setBrush(vertical(4.5, 14, QColor(240, 180, 80), QColor(195, 120, 35)));
            p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9.5), 1.2, 1.2);
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            p.setBrush(QColor(110, 110, 110));
            // The clasp straddles the lid line at y 8, so it is painted after that line.
            p.drawRect(QRectF(7, 7, 2, 2));
        }));
    put("collapsHeader.png", band(16, 16, QColor(236, 239, 245), QColor(205, 211, 224), QColor(170, 176, 190)));
    put("lightgreyActive.png", band(4, 22, QColor(238, 238, 238), QColor(204, 204, 204), QColor()));
    put("MacOSX_16.png", icon(16, [](QPainter& p, double) {
            p.setPen(outline(QColor(70, 70, 75), 0.8));
            p.setBrush(QColor(200, 202, 208));
            p.drawRoundedRect(QRectF(1, 2, 14, 10), 1, 1);
            p.setBrush(vertical(3, 11, QColor(110, 170, 240), QColor(40, 90, 180)));
            p.drawRect(QRectF(2.5, 3.5, 11, 7));
            p.setBrush(QColor(170, 172, 178));
            // The stand's top edge lies at y 12, the bottom of the case, so the two join without a
            // gap.
            const QPointF stand[] = {{6.5, 12}, {9.5, 12}, {10.5, 14.5}, {5.5, 14.5}};
            p.drawPolygon(stand, 4);
        }));
    put("iPhone_16.png", icon(16, [](QPainter& p, double) {
            p.setPen(outline(QColor(30, 30, 30), 0.8));
            p.setBrush(QColor(50, 50, 55));
            p.drawRoundedRect(QRectF(4, 0.8, 8, 14.4), 1.8, 1.8);
            p.setPen(Qt::NoPen);
            p.setBrush(vertical(2.5, 12, QColor(120, 180, 245), QColor(40, 90, 180)));
            p.drawRect(QRectF(5, 2.5, 6, 9.5));
            p.setBrush(QColor(150, 150, 150));
            p.drawEllipse(QPointF(8, 13.6), 0.8, 0.8);
        }));
    // Same drawing as the 256 pixel icon, but below the size at which appIcon adds the brackets.
    put("VornProject16.png", appIcon(16));
    put("designer-backdrop.png", backdrop(1440, 900));
    return ok ? 0 : 1;
}
