#pragma once

// AquaControlRepresentation: the theme-drawn look of a designed button, popup button,
// combo box or image well. Each layout editor owns one, hidden until its paint shows it;
// it draws one control of the current widget style into its own bounds, inset by the
// margins its kind asks for. It takes no mouse events: the designer's canvas handles them.

#include <cstdint>
#include <string>

#include "ui/designer/layout_geometry.h"
#include "ui/views/control.h"

class QStyle;

class AquaControlRepresentation : public Control {
    Q_OBJECT
public:
    explicit AquaControlRepresentation(QWidget* parent = nullptr);

    std::int32_t buttonKind = 0;
    std::int32_t buttonType = 0;
    std::string Caption;
    CoreGraphics::CGInset Inset;
    // The rectangle last drawn into, origin at the control's bottom-left corner, y up.
    CoreGraphics::CGRect layout;
    // "button" or "imagewell" (ignoring case); anything else draws nothing.
    std::string controlType;

    // Works out Inset and layout for the control's present size and draws the control.
    void DrawAppearanceButton(QPainter& g);

    // The rectangle the control is drawn into, in the widget's y-down coordinates.
    QRect drawnRect() const;

protected:
    void controlPaint(QPainter& g) override;
};
