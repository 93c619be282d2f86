/*
 * Keeps a click-through overlay as a direct child of a pane and outlines the pane while it has
 * keyboard focus. The overlay filters the pane's events to show, hide, resize and raise itself, so
 * the pane needs no code for it. It is found again by object name, which also keeps a pane from
 * getting two.
 */
#include "ui/views/focus_frame.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace vorn {

namespace {

constexpr const char* frameName = "vornFocusFrame";

class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget* pane) : QWidget(pane), pane_(pane)
    {
        setObjectName(frameName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(pane->rect());
        // The pane may hold the focus already, in which case no FocusIn would come to show the
        // frame.
        setVisible(pane->hasFocus());
        pane->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != pane_) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            setGeometry(pane_->rect());
            raise();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Resize:
            setGeometry(pane_->rect());
            break;
        case QEvent::ChildAdded:
            // A child added later (a tab, a scroll bar) would cover the frame.
            if (isVisible()) raise();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches one pixel to each side of its path, so an inset of 1 keeps the
        // whole stroke inside the widget.
        g.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QWidget* pane_;
};

}  // namespace

void showFocusFrame(QWidget* pane)
{
    if (!pane || focusFrameOf(pane)) return;
    new FocusFrame(pane);
}

QWidget* focusFrameOf(const QWidget* pane)
{
    return pane ? pane->findChild<QWidget*>(frameName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace vorn
