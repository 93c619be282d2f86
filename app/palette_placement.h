#pragma once

// Where a floating palette opens. The library palette goes beside the project window it
// serves, so that it never hides the window's element tree along its left edge, and
// always wholly on the screen.

#include <QRect>
#include <QSize>

namespace vorn {

// The frame of a palette of the given frame size opened beside window, both in screen
// pixels, within screen (the screen's free area): right of the window when it fits
// there, at the window's top; else left of it, likewise; else at the screen's right edge
// over the window's right-hand side, below the window's toolbar and tab strip. It is
// moved up as far as its height needs, and a palette larger than the screen gets the
// screen's size.
QRect paletteBesideWindow(const QSize& palette, const QRect& window, const QRect& screen);

// frame moved (and shrunk where it is larger) so that it lies wholly on screen.
QRect keptOnScreen(const QRect& frame, const QRect& screen);

}  // namespace vorn
