#include "ui/views/rect_control_extends.h"

#include <QMainWindow>
#include <QWidget>

namespace RectControlExtends {
namespace {

// A holder that stands for the window: a window itself, or a main window's central widget.
bool isWindowContent(const QWidget* holder) {
    if (holder->isWindow()) return true;
    const auto* main = qobject_cast<const QMainWindow*>(holder->parentWidget());
    return main && main->centralWidget() == holder;
}

QWidget* windowOf(QWidget* holder) {
    if (holder->isWindow()) return holder;
    return holder->parentWidget();
}

template <class Coordinate>
int sumAlongHolders(const QWidget* control, Coordinate coordinate) {
    int sum = 0;
    // Each step goes to a holder; widget nesting is finite, so is the walk.
    for (const QWidget* c = control; c; c = c->parentWidget()) {
        sum += coordinate(c);
        const QWidget* holder = c->parentWidget();
        if (!holder || isWindowContent(holder)) break;
    }
    return sum;
}

}  // namespace

int actualLeft(const QWidget* control) {
    if (!control) return 0;
    if (control->isWindow()) return control->x();
    return sumAlongHolders(control, [](const QWidget* w) { return w->x(); });
}

int actualTop(const QWidget* control) {
    if (!control) return 0;
    if (control->isWindow()) return control->y();
    return sumAlongHolders(control, [](const QWidget* w) { return w->y(); });
}

QWidget* actualWindow(const QWidget* control) {
    if (!control) return nullptr;
    for (const QWidget* c = control;;) {
        QWidget* holder = c->parentWidget();
        if (!holder || c->isWindow()) return nullptr;
        if (isWindowContent(holder)) return windowOf(holder);
        c = holder;
    }
}

}  // namespace RectControlExtends
