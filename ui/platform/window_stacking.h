#pragma once

// Which window stays above which. A window manager keeps a window above the one it is
// transient for; a palette made transient for the window the user works in floats
// over it as a palette should.

class QWindow;

namespace vorn {

// Makes window transient for owner (nullptr: for none). Qt hands the hint to the window
// manager only when a window is shown; on X11 the hint of a window already on the
// screen is changed at once.
void keepAbove(QWindow& window, QWindow* owner);

}  // namespace vorn
