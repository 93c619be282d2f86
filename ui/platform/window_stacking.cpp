#include "ui/platform/window_stacking.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<std::uint32_t> propertyValues(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type)
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr);
    if (reply && reply->format == 32) {
        const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

// Whether the window takes the input focus: its hints say so, or say nothing of it.
bool takesInput(xcb_connection_t* connection, xcb_window_t window)
{
    constexpr std::uint32_t inputHint = 1;
    const std::vector<std::uint32_t> hints = propertyValues(connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    return hints.size() < 2 || !(hints[0] & inputHint) || hints[1] != 0;
}

}  // namespace

bool bringProcessToFront(qint64 pid)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (pid <= 0 || !x11 || !x11->connection()) return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t clientList = atomNamed(connection, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t pidAtom = atomNamed(connection, "_NET_WM_PID");
    const xcb_atom_t active = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    if (clientList == XCB_ATOM_NONE || pidAtom == XCB_ATOM_NONE || active == XCB_ATOM_NONE) return false;
    // The window manager lists its windows from the bottom of the stack to the top: the
    // program's window on top of its others is the one it put in front last.
    xcb_window_t front = XCB_WINDOW_NONE;
    bool launched = false;
    for (const std::uint32_t window : propertyValues(connection, root, clientList, XCB_ATOM_WINDOW)) {
        const std::vector<std::uint32_t> owner = propertyValues(connection, window, pidAtom, XCB_ATOM_CARDINAL);
        if (owner.empty() || owner[0] != static_cast<std::uint32_t>(pid)) continue;
        if (!takesInput(connection, window)) launched = true;
        else front = window;
    }
    if (!launched || front == XCB_WINDOW_NONE) return false;
    // Asked for as a pager or task bar asks (source 2), which no window manager refuses
    // as stealing the focus.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = front;
    event.type = active;
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}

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
