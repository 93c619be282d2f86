#pragma once

// Which window stays above which. A window manager keeps a window above the one it is
// transient for; a palette made transient for the window the user works in floats
// over it as a palette should.

#include <QMargins>

class QWidget;
class QWindow;

namespace vorn {

// Makes window transient for owner (nullptr: for none). Qt hands the hint to the window
// manager only when a window is shown; on X11 the hint of a window already on the
// screen is changed at once.
void keepAbove(QWindow& window, QWindow* owner);

// A window the user opens to read and close again (the about box, the developer
// reference) comes up above the palettes: they never float above it.
void opensAbovePalettes(QWidget& window);
// Whether the window was marked so; false for nullptr.
bool opensAbovePalettes(const QWindow* window);

// What the window manager draws around a window of ours (title bar and borders): the
// window's own frame once it has one, else that of another window of ours it has framed
// (a palette, the template browser), else a title bar and borders as the style draws them.
QMargins decorationAround(const QWidget& window);

}  // namespace vorn
