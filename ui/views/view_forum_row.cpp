/*
 * Derives the caption's and the field's places from the row's current size. Adding and resizing
 * both use fieldRect, so they agree, and several sub-views would share one rectangle.
 */
#include "ui/views/view_forum_row.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int labelLine = 16;  // the height of a label standing above its field
}

QRect ViewForumRow::fieldRect() const {
    // A row 300 by 24 gives a field at 150, 150 wide; with labelAbove, 300 by 40 gives 10, 16, 280
    // by 24.
    const int half = whole(Width() / 2.0);
    if (labelAbove) return QRect(10, labelLine, std::max(0, Width() - 20), std::max(0, Height() - labelLine));
    return QRect(half, 0, half, Height());
}

void ViewForumRow::subViewAdded(View* v) {
    const QRect field = fieldRect();
    v->setBounds(field.x(), field.y(), field.width(), field.height());
    EdgeLocks locks = edgeLocks(v);
    // The left and right locks stay as the view had them.
    setEdgeLocks(v, locks.left, true, locks.right, true);
    v->setVisible(true);
    View::subViewAdded(v);
}

void ViewForumRow::placeSubViews() {
    const QRect field = fieldRect();
    for (const QPointer<View>& p : QList<QPointer<View>>(childs))
        if (p) p->setBounds(field.x(), field.y(), field.width(), field.height());
}

void ViewForumRow::resized() {
    placeSubViews();
    View::resized();
}

void ViewForumRow::paint(QPainter& g) {
    QFont font = g.font();
    font.setPixelSize(11);
    g.setFont(font);
    const QFontMetrics metrics(font);
    const int x = whole(Width() / 2.0 - metrics.horizontalAdvance(windowTitle()) - 10);
    // drawText takes the baseline, hence half the font size below the middle: height 25 gives 12.5
    // + 5.5 = 18.
    const int y = labelAbove ? labelLine - 3 : whole(Height() / 2.0 + 11 / 2.0);
    g.drawText(QPoint(x, y), windowTitle());
    View::paint(g);
}
