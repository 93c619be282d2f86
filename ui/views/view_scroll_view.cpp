#include "ui/views/view_scroll_view.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/views/cell.h"

void ViewScrollView::setScrollBarXVisible(bool visible) {
    scrollBarXVisible_really = visible;
    updateScrollers();
}

void ViewScrollView::setScrollBarYVisible(bool visible) {
    scrollBarYVisible_really = visible;
    updateScrollers();
}

void ViewScrollView::openEvent() {
    auto* content = new View;
    content->setBounds(0, 0, 100, 100);
    if (!scrollArea)
        setScrollArea(content);
    else
        delete content;

    scrollY = new ScrollCell;
    scrollY->embedWithin(this, Width() - 16, 0, 16, Height());
    scrollY->setVisible(scrollBarYVisible_really);
    setEdgeLocks(scrollY, false, true, true, true);
    scrollY->actionDelegate = [this] { action_scrollY(); };

    scrollX = new ScrollCell;
    scrollX->embedWithin(this, 0, Height() - 16, Width() - 16, 16);
    scrollX->setVisible(scrollBarXVisible_really);
    setEdgeLocks(scrollX, true, false, true, true);
    scrollX->actionDelegate = [this] { action_scrollX(); };

    corner_ = new QWidget(this);
    corner_->setAutoFillBackground(true);
    corner_->setGeometry(Width() - 16, Height() - 16, 16, 16);
    setEdgeLocks(corner_, false, false, true, true);
    corner_->setVisible(scrollBarXVisible_really && scrollBarYVisible_really);

    View::openEvent();
}

void ViewScrollView::setScrollArea(View* v) {
    if (!v || v == scrollArea) return;
    if (scrollArea) {
        // The replaced content leaves the sub-view list too, so nothing refers to it once
        // it is gone.
        unlistSubView(scrollArea);
        scrollArea->closeControl();
    }
    addSubView(v);
    scrollArea = v;
    // The bars stay in front of any content, also a content that replaced the first one.
    if (v->parentWidget() == this) v->lower();
    // A content that comes with its size already set sends no size notice, so the ranges
    // are brought up to date here.
    updateScrollers();
}

void ViewScrollView::updateScrollers() {
    if (!scrollX || !scrollY) return;
    scrollX->setVisible(scrollBarXVisible_really);
    scrollY->setVisible(scrollBarYVisible_really);
    if (corner_) corner_->setVisible(scrollBarXVisible_really && scrollBarYVisible_really);
    if (scrollBarXVisible_really && scrollBarYVisible_really) {
        scrollX->setWidth(Width() - 16);
        scrollY->setHeight(Height() - 16);
    } else {
        scrollX->setWidth(Width());
        scrollY->setHeight(Height());
    }
    if (!scrollArea) return;
    const int rx = scrollArea->Width() + 2 * offsetX - scrollX->Width();
    if (rx > 0) {
        scrollX->ScrollBar1->setMaximum(rx);
    } else {
        scrollX->ScrollBar1->setMaximum(0);
        scrollX->ScrollBar1->setValue(0);
    }
    const int ry = scrollArea->Height() + 2 * offsetY - scrollY->Height();
    if (ry > 0) {
        scrollY->ScrollBar1->setMaximum(ry);
    } else {
        scrollY->ScrollBar1->setMaximum(0);
        scrollY->ScrollBar1->setValue(0);
    }
}

void ViewScrollView::action_scrollX() {
    if (scrollArea && scrollX) scrollArea->setLeft(offsetX - scrollX->ScrollBar1->value());
}

void ViewScrollView::action_scrollY() {
    if (scrollArea && scrollY) scrollArea->setTop(offsetY - scrollY->ScrollBar1->value());
}

void ViewScrollView::subViewSizeChangedEvent(View* v) {
    View::subViewSizeChangedEvent(v);
    if (v && v == scrollArea) updateScrollers();
}

void ViewScrollView::moved() {
    updateScrollers();
    View::moved();
}

void ViewScrollView::resized() {
    updateScrollers();
    View::resized();
}

bool ViewScrollView::scrollBy(ScrollCell* bar, bool shown, int pixels) {
    if (!bar || !shown || bar->ScrollBar1->maximum() <= 0) return false;
    bar->ScrollBar1->setValue(bar->ScrollBar1->value() - pixels);
    return true;
}

void ViewScrollView::wheelEvent(QWheelEvent* event) {
    // A touchpad reports pixels; a wheel reports eighths of a degree, 120 to a notch, and a
    // notch scrolls the system's number of lines of 20 pixels.
    QPoint delta = event->pixelDelta();
    if (delta.isNull()) delta = event->angleDelta() * QApplication::wheelScrollLines() * 20 / 120;
    // Shift turns the vertical wheel into a horizontal one, as in other programs.
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0) delta = QPoint(delta.y(), 0);
    bool scrolled = false;
    if (delta.y() != 0) scrolled = scrollBy(scrollY, scrollBarYVisible_really, delta.y()) || scrolled;
    if (delta.x() != 0) scrolled = scrollBy(scrollX, scrollBarXVisible_really, delta.x()) || scrolled;
    // Nothing to scroll here: an enclosing scroll view may take the wheel.
    event->setAccepted(scrolled);
}
