#include "ui/views/control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const char* kLocksProperty = "vornEdgeLocks";
// A ripple of size notices deeper than this is a layout that never comes to rest.
constexpr int kMaxNoticeDepth = 64;

int lockBits(const EdgeLocks& l) {
    return (l.left ? 1 : 0) | (l.top ? 2 : 0) | (l.right ? 4 : 0) | (l.bottom ? 8 : 0);
}

void setWidgetGeometry(QWidget* w, const QRect& r) {
    if (auto* c = qobject_cast<Control*>(w))
        c->setBounds(r.x(), r.y(), r.width(), r.height());
    else
        w->setGeometry(r);
}

}  // namespace

void setEdgeLocks(QWidget* widget, bool left, bool top, bool right, bool bottom) {
    if (!widget) return;
    widget->setProperty(kLocksProperty, lockBits({left, top, right, bottom}));
}

EdgeLocks edgeLocks(const QWidget* widget) {
    EdgeLocks l;
    if (!widget) return l;
    const int bits = widget->property(kLocksProperty).toInt();
    l.left = bits & 1;
    l.top = bits & 2;
    l.right = bits & 4;
    l.bottom = bits & 8;
    return l;
}

Control::Control(QWidget* parent) : QWidget(parent) {
    setGeometry(0, 0, 100, 100);
    notified_ = geometry();
}

void Control::setLeft(int left) { applyGeometry(QRect(left, Top(), Width(), Height())); }
void Control::setTop(int top) { applyGeometry(QRect(Left(), top, Width(), Height())); }
void Control::setWidth(int width) { applyGeometry(QRect(Left(), Top(), width, Height())); }
void Control::setHeight(int height) { applyGeometry(QRect(Left(), Top(), Width(), height)); }
void Control::setBounds(int left, int top, int width, int height) {
    applyGeometry(QRect(left, top, width, height));
}

void Control::applyGeometry(const QRect& rect) {
    QRect r = rect;
    if (r.width() < 0) r.setWidth(0);
    if (r.height() < 0) r.setHeight(0);
    if (r == geometry()) return;
    setGeometry(r);
    // Qt delivers resize and move events late for hidden widgets; the notice must not wait.
    noticeGeometry();
}

void Control::noticeGeometry() {
    const QRect g = geometry();
    const bool sized = g.size() != notified_.size();
    const bool moved = g.topLeft() != notified_.topLeft();
    if (!sized && !moved) return;
    if (noticeDepth_ >= kMaxNoticeDepth) {
        notified_ = g;
        return;
    }
    const QSize old = notified_.size();
    notified_ = g;
    ++noticeDepth_;
    if (sized) {
        applyLocksToChildren(old, g.size());
        controlResized();
    }
    if (moved) controlMoved();
    --noticeDepth_;
}

void Control::applyLocksToChildren(QSize oldSize, QSize newSize) {
    if (newSize == oldSize) return;
    const auto kids = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QHash<const QWidget*, LockAnchor> kept;
    for (QWidget* child : kids) {
        if (child->isWindow()) continue;
        const EdgeLocks l = edgeLocks(child);
        if (!l.right && !l.bottom) continue;
        // A child placed elsewhere since (by its form) is anchored where it is now.
        LockAnchor anchor = anchors_.value(child);
        if (!anchors_.contains(child) || child->geometry() != anchor.placed) anchor = {child->geometry(), oldSize, {}};
        const int dw = newSize.width() - anchor.holder.width();
        const int dh = newSize.height() - anchor.holder.height();
        QRect r = anchor.origin;
        if (l.right && l.left)
            r.setWidth(r.width() + dw);
        else if (l.right)
            r.moveLeft(r.x() + dw);
        if (l.bottom && l.top)
            r.setHeight(r.height() + dh);
        else if (l.bottom)
            r.moveTop(r.y() + dh);
        if (r.width() < 0) r.setWidth(0);
        if (r.height() < 0) r.setHeight(0);
        if (r != child->geometry()) setWidgetGeometry(child, r);
        anchor.placed = child->geometry();
        kept.insert(child, anchor);
    }
    anchors_ = std::move(kept);
}

void Control::embedWithin(QWidget* holder) {
    const bool hiddenOnPurpose = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    const QRect r = geometry();
    setParent(holder);
    setGeometry(r);
    if (!hiddenOnPurpose) show();
    open();
}

void Control::embedWithin(QWidget* holder, int left, int top, int width, int height) {
    setBounds(left, top, width, height);
    embedWithin(holder);
}

void Control::open() {
    if (opened_) return;
    opened_ = true;
    controlOpen();
}

void Control::closeControl() {
    if (closed_) return;
    closed_ = true;
    hide();
    deleteLater();
}

void Control::closeWithHolder(Control* holder) {
    if (!holder) return;
    for (QObject* child : holder->children())
        if (auto* control = qobject_cast<Control*>(child)) control->closed_ = true;
    holder->closeControl();
}

bool Control::clippedAway() const {
    QRect r = rect();
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        // An effect may draw beyond the rectangle it is given.
        if (w->graphicsEffect()) return false;
        r.translate(w->pos());
        r &= w->parentWidget()->rect();
        if (r.isEmpty()) return true;
    }
    return r.isEmpty();
}

bool Control::event(QEvent* event) {
    // Qt asks every widget it shows in a shown window to repaint itself once the event
    // loop is back. A control that cannot show has nothing to repaint, and a move or
    // resize that brings it into view repaints it then. Left to Qt, each one of thousands
    // joins the list of widgets to repaint, and each entry of that list walks all of its
    // siblings: opening a design of thousands of views would take time squared.
    if (event->type() == QEvent::UpdateLater && clippedAway()) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void Control::resizeEvent(QResizeEvent*) { noticeGeometry(); }
void Control::moveEvent(QMoveEvent*) { noticeGeometry(); }

void Control::paintEvent(QPaintEvent*) {
    QPainter g(this);
    controlPaint(g);
}

void Control::handlePress(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    tracking_ = controlMouseDown(p.x(), p.y());
    event->setAccepted(tracking_);
}

void Control::mousePressEvent(QMouseEvent* event) { handlePress(event); }
// Qt reports the second press of a quick pair as a double click; it is still a press here,
// double clicks are told apart on the releases.
void Control::mouseDoubleClickEvent(QMouseEvent* event) { handlePress(event); }

void Control::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    controlMouseDrag(p.x(), p.y());
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    tracking_ = false;
    const QPoint p = event->position().toPoint();
    controlMouseUp(p.x(), p.y());
}

void Control::enterEvent(QEnterEvent*) { controlMouseEnter(); }
void Control::leaveEvent(QEvent*) { controlMouseExit(); }

void Control::keyPressEvent(QKeyEvent* event) {
    if (!controlKeyDown(event->text())) QWidget::keyPressEvent(event);
}

void Control::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    controlGotFocus();
}

void Control::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    controlLostFocus();
}
