#pragma once

// ViewScrollView: shows a larger content view (scrollArea) through a window of its own
// size, with a vertical bar along its right edge and a horizontal bar along its bottom
// edge. The bar ranges follow the content's size, which reaches the scroll view through
// the sub-view size notices. Subclasses that handle openEvent or subViewSizeChangedEvent
// call this class's version first.

#include "ui/views/view.h"

class ScrollCell;

class ViewScrollView : public View {
    Q_OBJECT
public:
    explicit ViewScrollView(QWidget* parent = nullptr) : View(parent) {}

    QPointer<View> scrollArea;
    ScrollCell* scrollY = nullptr;
    ScrollCell* scrollX = nullptr;
    bool scrollBarXVisible_really = false;
    bool scrollBarYVisible_really = false;
    int offsetX = 0;
    int offsetY = 0;

    bool scrollBarXVisible() const { return scrollBarXVisible_really; }
    void setScrollBarXVisible(bool visible);
    bool scrollBarYVisible() const { return scrollBarYVisible_really; }
    void setScrollBarYVisible(bool visible);

    void action_scrollX();
    void action_scrollY();
    void setScrollArea(View* v);
    void updateScrollers();

protected:
    void openEvent() override;
    void subViewSizeChangedEvent(View* v) override;
    void moved() override;
    void resized() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Moves a shown bar by pixels; false when that bar is hidden or has nothing to scroll.
    bool scrollBy(ScrollCell* bar, bool shown, int pixels);

    // Covers the content in the bottom-right corner that two bars leave free.
    QWidget* corner_ = nullptr;
};
