#pragma once

// Cells: small controls that report one kind of user action to their owner, through a
// callback when one is plugged in, else through the action event. The scroll-bar cell
// holds one live scroll bar and reports every change of its value.

#include <functional>

#include "ui/views/control.h"

class QScrollBar;

namespace VornAppCore {
using action = std::function<void()>;
}

class Cell : public Control {
    Q_OBJECT
public:
    explicit Cell(QWidget* parent = nullptr) : Control(parent) {}

    VornAppCore::action actionDelegate;
    // The handler of the action event, for forms that place a cell.
    std::function<void()> onAction;

    void invokeAction();

protected:
    virtual void action();
};

class ScrollCell : public Cell {
    Q_OBJECT
public:
    explicit ScrollCell(QWidget* parent = nullptr);

    QScrollBar* ScrollBar1 = nullptr;

protected:
    void controlResized() override;
};
