#include "ui/views/view_forum_row.h"

#include <QFontMetrics>
#include <QPainter>

void ViewForumRow::subViewAdded(View* v) {
    const int half = whole(Width() / 2.0);
    v->setBounds(half, 0, half, Height());
    EdgeLocks locks = edgeLocks(v);
    setEdgeLocks(v, locks.left, true, locks.right, true);
    v->setVisible(true);
    View::subViewAdded(v);
}

void ViewForumRow::placeSubViews() {
    const int half = whole(Width() / 2.0);
    for (const QPointer<View>& p : QList<QPointer<View>>(childs))
        if (p) p->setBounds(half, 0, half, Height());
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
    const int y = whole(Height() / 2.0 + 11 / 2.0);
    g.drawText(QPoint(x, y), windowTitle());
    View::paint(g);
}
