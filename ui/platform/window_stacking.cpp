#include "ui/platform/window_stacking.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vorn {

namespace {

// The window Qt names as the leader of the application's windows, which is never shown;
// 0 when the window names none.
xcb_window_t clientLeaderOf(xcb_connection_t* connection, xcb_window_t window)
{
    static constexpr char name[] = "WM_CLIENT_LEADER";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return 0;
    const xcb_atom_t leaderAtom = atom->atom;
    free(atom);
    if (leaderAtom == XCB_ATOM_NONE) return 0;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, leaderAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t leader = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        leader = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    free(reply);
    return leader;
}

}  // namespace

void floatOverApplication(QWindow& palette, bool floating)
{
    palette.setTransientParent(nullptr);
    if (!palette.handle()) return;  // not made yet: Qt gives it its own hint when shown
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const auto target = static_cast<xcb_window_t>(palette.winId());
    // Transient for the root window is transient for the window's whole group. Qt's own
    // hint for a tool window without a parent names the group's leader, a window never
    // shown: the window manager then stacks the palette as an ordinary window.
    xcb_window_t owner = floating ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root
                                  : clientLeaderOf(connection, target);
    if (owner)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                            32, 1, &owner);
    else
        xcb_delete_property(connection, target, XCB_ATOM_WM_TRANSIENT_FOR);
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
