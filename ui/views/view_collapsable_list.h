#pragma once

// ViewCollapsableList: a 16-pixel header band with a bold caption over a column of
// sub-views; a click on the header collapses the list to the header or expands it. The
// caption is the view's windowTitle(). The list counts as collapsed when it is 16 high.

#include "ui/views/view.h"

class ViewCollapsableList : public View {
    Q_OBJECT
public:
    explicit ViewCollapsableList(QWidget* parent = nullptr) : View(parent) {}

    int theMax = 0;  // the expanded height

    void updateListing();
    void setSubViewVisibility(bool visible);

protected:
    void subViewAdded(View* v) override;
    // The column follows the list's width.
    void resized() override;
    void paint(QPainter& g) override;
    bool controlMouseDown(int x, int y) override;
};
