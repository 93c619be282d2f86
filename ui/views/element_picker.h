#pragma once

// The places where the user picks elements: the element tree, a class's member list and
// the layout designer. With the keyboard focus in one of them, Edit > Cut, Copy and Paste
// act on the picked element; anywhere else they act on text or rows, or not at all.

class QWidget;

namespace vorn {

// Marks widget (and whatever it holds) as a place where elements are picked.
void markElementPicker(QWidget* widget);
// Whether widget is, or lies inside, a place marked by markElementPicker.
bool inElementPicker(const QWidget* widget);

}  // namespace vorn
