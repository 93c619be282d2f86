#pragma once

// The wheel as in other desktop programs: it scrolls the page under the pointer, and a
// popup, spin box or slider takes it only while that control has the keyboard focus. One
// filter on the application does this for every such control, present or future: the
// wheel over a control without the focus goes on to the control's page, and the wheel no
// longer gives such a control the focus.

class QWidget;

namespace vorn {

// Installs the filter on the running QApplication; a second call changes nothing.
void installWheelNeedsFocus();
// Takes it out again (an App that ends).
void removeWheelNeedsFocus();

// Whether the wheel changes this widget's value: a popup, a spin box or a slider (a
// scroll bar is the page's own and is not one of them).
bool changesValueOnWheel(const QWidget* widget);

}  // namespace vorn
