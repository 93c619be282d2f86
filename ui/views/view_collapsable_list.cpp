/*
 * Stacks the sub-views under the header and keeps the full height in theMax, which a click needs
 * to expand the list again. Adding a sub-view runs updateListing, which shows every sub-view and
 * so also opens a collapsed list.
 */
#include "ui/views/view_collapsable_list.h"

#include <QPainter>

#include "ui/pictures/app_pictures.h"

void ViewCollapsableList::updateListing() {
    // The 16-pixel header plus a gap of 5. Sub-views 30 and 40 high get tops 21 and 56, and theMax
    // ends at 101.
    theMax = 21;
    for (const QPointer<View>& p : QList<QPointer<View>>(childs)) {
        View* v = p.data();
        if (!v) continue;
        v->setWidth(Width() - 10);
        v->setTop(theMax);
        v->setLeft(0);
        v->setVisible(true);
        theMax += v->Height() + 5;
    }
    setHeight(theMax);
}

// Adjusts widths only: updateListing sets the full height and would undo a collapse, which itself
// is a resize.
void ViewCollapsableList::resized() {
    for (const QPointer<View>& p : QList<QPointer<View>>(childs))
        if (p) p->setWidth(Width() - 10);
    View::resized();
}

void ViewCollapsableList::setSubViewVisibility(bool visible) {
    for (const QPointer<View>& p : QList<QPointer<View>>(childs))
        if (p) p->setVisible(visible);
}

void ViewCollapsableList::subViewAdded(View* v) {
    updateListing();
    View::subViewAdded(v);
}

void ViewCollapsableList::paint(QPainter& g) {
    const QPixmap header = vorn::resources::collapsHeader();
    const int width = g.device() ? g.device()->width() : Width();
    if (!header.isNull()) g.drawPixmap(QRect(0, 0, width, 16), header, QRect(0, 0, 16, 16));
    g.setPen(QColor(200, 200, 200));
    g.drawLine(0, 0, 0, 15);
    QFont font = g.font();
    font.setBold(true);
    font.setPixelSize(10);
    g.setFont(font);
    g.setPen(QColor(83, 91, 117));
    g.drawText(QPoint(10, whole(10 / 2.0 + 8)), windowTitle());
    View::paint(g);
}

bool ViewCollapsableList::controlMouseDown(int x, int y) {
    if (x > 0 && x < Width() && y > 0 && y < 16) {
        // With theMax 101, one click sets the height to 16 and the next restores 101.
        if (Height() == 16) {
            setHeight(theMax);
            setSubViewVisibility(true);
        } else {
            setHeight(16);
            setSubViewVisibility(false);
        }
    }
    return false;
}
