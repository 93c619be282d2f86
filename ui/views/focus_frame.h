#pragma once

// A frame in the palette's highlight colour drawn inside a pane while the pane has the
// keyboard focus: panes that draw their own content (the tab strip, a list whose rows
// paint themselves, a table) show by it which of them the keys go to, whatever the
// style draws for them.

class QWidget;

namespace vorn {

// Gives pane the frame; it follows the pane's focus and size from now on.
void showFocusFrame(QWidget* pane);
// The frame of pane, or nullptr when it has none (for tests and pictures).
QWidget* focusFrameOf(const QWidget* pane);

}  // namespace vorn
