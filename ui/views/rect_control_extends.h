#pragma once

// Positions of nested controls in the coordinates of the window that shows them. A
// window's coordinates are those of its content: for a main window, its central widget.

class QWidget;

namespace RectControlExtends {

// The control's left edge in window coordinates: the sum of Left along its holders up to,
// not including, the window. 0 for nil.
int actualLeft(const QWidget* control);
int actualTop(const QWidget* control);
// The window that shows the control; nil for nil or for a control that is not placed.
QWidget* actualWindow(const QWidget* control);

}  // namespace RectControlExtends
