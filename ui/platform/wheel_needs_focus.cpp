#include "ui/platform/wheel_needs_focus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace vorn {

namespace {

class WheelNeedsFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Polish) {
            // The wheel never hands such a control the focus; a click or Tab does.
            if (changesValueOnWheel(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !changesValueOnWheel(widget) || widget->hasFocus()) return false;
        handOnToPage(widget, *static_cast<QWheelEvent*>(event));
        // Taken here either way: the control's value stays as it is.
        event->accept();
        return true;
    }

private:
    // Offers the wheel to each widget around the control, nearest first, up to its window,
    // until one takes it (a scroll area that can still move that way).
    static void handOnToPage(QWidget* control, const QWheelEvent& wheel)
    {
        QPointF position = wheel.position();
        QPointer<QWidget> at = control;
        while (at && !at->isWindow() && at->parentWidget()) {
            position = at->mapToParent(position);
            at = at->parentWidget();
            QWheelEvent handed(position, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                               wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(),
                               wheel.pointingDevice());
            if (QCoreApplication::sendEvent(at, &handed) && handed.isAccepted()) return;
        }
    }
};

QPointer<WheelNeedsFocus>& installed()
{
    static QPointer<WheelNeedsFocus> filter;
    return filter;
}

}  // namespace

bool changesValueOnWheel(const QWidget* widget)
{
    if (!widget || !widget->isEnabled()) return false;
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

void installWheelNeedsFocus()
{
    if (installed() || !qApp) return;
    installed() = new WheelNeedsFocus(qApp);
    qApp->installEventFilter(installed());
    // Controls made before the filter came are polished already.
    for (QWidget* widget : QApplication::allWidgets())
        if (changesValueOnWheel(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
}

void removeWheelNeedsFocus()
{
    delete installed().data();
    installed() = nullptr;
}

}  // namespace vorn
