#pragma once

// Which window stays above which. The palettes belong to the application, not to one of
// its windows: a window manager keeps a window that is transient for its whole group (the
// application's windows) above each of them, and minimises it with none of them, whereas a
// window transient for one window is minimised along with that window.

#include <QMargins>
#include <QtGlobal>

class QWidget;
class QWindow;

namespace vorn {

// Makes a palette float over every ordinary window of the application (floating true),
// or stack as an ordinary window does (false), belonging to no window either way. Qt
// hands its own hint to the window manager each time a window is shown: a palette calls
// this again once it is on the screen.
void floatOverApplication(QWindow& palette, bool floating);

// A window the user opens to read and close again (the about box, the developer
// reference) comes up above the palettes: they never float above it.
void opensAbovePalettes(QWidget& window);
// Whether the window was marked so; false for nullptr.
bool opensAbovePalettes(const QWindow* window);

// What the window manager draws around a window of ours (title bar and borders): the
// window's own frame once it has one, else that of another window of ours it has framed
// (a palette, the template browser), else a title bar and borders as the style draws them.
QMargins decorationAround(const QWidget& window);

// Brings the program with this process id in front, as a task bar does when its button is
// pressed: its window on top of its others, once the program has finished launching (it
// shows its icon, a window that takes no input). False while it has not, and where no
// window manager lists the windows.
bool bringProcessToFront(qint64 pid);

}  // namespace vorn
