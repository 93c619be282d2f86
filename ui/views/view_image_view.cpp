/*
 * Painting fits the picture into the view and stores the rectangle used; the translate methods
 * read it. Their answers therefore follow a new view size only after the next paint.
 */
#include "ui/views/view_image_view.h"

#include <QPainter>

namespace {

double translate(int c, bool toImage, int drawOrigin, int pictureSize, int drawSize) {
    // A rectangle of no size gives no scale: the coordinate stays as it is.
    if (drawSize == 0) return c;
    // A picture 400 wide drawn 200 wide at 50 has factor 2: view 150 becomes 200, and 200 / 2 + 50
    // leads back to 150. Points outside the rectangle are not clamped.
    const double factor = static_cast<double>(pictureSize) / drawSize;
    if (toImage) return (c - drawOrigin) * factor;
    return c / factor + drawOrigin;
}

}  // namespace

double ViewImageView::translateX(int x, bool toImage) const {
    if (image.isNull()) throw vorn::NilObjectException("ViewImageView.translateX");
    return translate(x, toImage, imageDrawLeft, image.width(), imageDrawWidth);
}

double ViewImageView::translateY(int y, bool toImage) const {
    if (image.isNull()) throw vorn::NilObjectException("ViewImageView.translateY");
    return translate(y, toImage, imageDrawTop, image.height(), imageDrawHeight);
}

void ViewImageView::paint(QPainter& g) {
    if (image.isNull()) return;
    const double W = Width();
    const double H = Height();
    const double pw = image.width();
    const double ph = image.height();
    const bool fits = W >= pw && H >= ph;
    double dw = pw;
    double dh = ph;
    if (!fits) {
        const double r = ph / pw;
        const double a = H / W;
        // A view flatter than the picture is limited by its height, otherwise by its width. A 400
        // by 200 picture in a 200 by 200 view has r 0.5 and a 1, so it is drawn 200 by 100 at top
        // 50.
        if (a < r) {
            dw = H / r;
            dh = H;
        } else {
            dw = W;
            dh = r * W;
        }
    }
    const int left = whole(W / 2 - dw / 2);
    const int top = whole(H / 2 - dh / 2);
    imageDrawLeft = left;
    imageDrawTop = top;
    imageDrawWidth = whole(dw);
    imageDrawHeight = whole(dh);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (fits)
        g.drawPixmap(left, top, image);
    else
        g.drawPixmap(QRect(left, top, imageDrawWidth, imageDrawHeight), image, image.rect());
}
