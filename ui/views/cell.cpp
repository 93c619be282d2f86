#include "ui/views/cell.h"

#include <QScrollBar>

#include "ui/views/focus_frame.h"

void Cell::invokeAction() {
    if (actionDelegate)
        actionDelegate();
    else
        action();
}

void Cell::action() {
    if (onAction) onAction();
}

ScrollCell::ScrollCell(QWidget* parent) : Cell(parent) {
    setBounds(0, 0, 16, 100);
    setAutoFillBackground(true);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setGeometry(0, 0, 16, 100);
    setEdgeLocks(ScrollBar1, true, true, true, true);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setValue(0);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(20);
    ScrollBar1->setTracking(true);
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    // The style draws no focus on a scroll bar: the frame shows that the arrow keys move it.
    vorn::showFocusFrame(ScrollBar1);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int) { invokeAction(); });
}

void ScrollCell::controlResized() {
    // The bar lies along the longer side of the cell, as the platform's bar does.
    if (ScrollBar1) ScrollBar1->setOrientation(Width() > Height() ? Qt::Horizontal : Qt::Vertical);
}
