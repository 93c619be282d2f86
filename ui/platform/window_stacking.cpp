#include "ui/platform/window_stacking.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace vorn {

void keepAbove(QWindow& window, QWindow* owner)
{
    if (window.transientParent() == owner) return;
    window.setTransientParent(owner);
    if (!window.handle()) return;  // not made yet: Qt hands the hint over when it is shown
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const auto target = static_cast<xcb_window_t>(window.winId());
    if (owner) {
        const auto ownerId = static_cast<xcb_window_t>(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                            32, 1, &ownerId);
    } else {
        xcb_delete_property(connection, target, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(connection);
}

namespace {
constexpr const char* abovePalettes = "vornOpensAbovePalettes";
}

void opensAbovePalettes(QWidget& window) { window.setProperty(abovePalettes, true); }

bool opensAbovePalettes(const QWindow* window)
{
    if (!window) return false;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window) return widget->property(abovePalettes).toBool();
    return false;
}

QMargins decorationAround(const QWidget& window)
{
    auto of = [](const QWidget& w) {
        const QRect frame = w.frameGeometry(), inner = w.geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    if (window.isVisible() && !of(window).isNull()) return of(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && !of(*other).isNull()) return of(*other);
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    return QMargins(border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), border, border);
}

}  // namespace vorn
