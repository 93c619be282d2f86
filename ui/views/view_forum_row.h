#pragma once

// ViewForumRow: one row of a settings form, its caption (windowTitle()) ending 10 pixels
// left of the middle and its editor sub-view filling the right half.

#include "ui/views/view.h"

class ViewForumRow : public View {
    Q_OBJECT
public:
    explicit ViewForumRow(QWidget* parent = nullptr) : View(parent) {}

    // The label stands over a field as wide as the row, for a value too long for the
    // right half (an id), instead of beside it.
    bool labelAbove = false;

protected:
    void subViewAdded(View* v) override;
    void paint(QPainter& g) override;
    void resized() override;

private:
    void placeSubViews();
    QRect fieldRect() const;
};
