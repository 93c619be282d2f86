/*
 * Turns a control type and a kind number into a QStyle drawing call. Each paint works out the
 * inset and layout afresh from the present size, so an owner only has to set the type and kind
 * beforehand. Image wells take a branch of their own, and button kinds without a case in the
 * switch end as a push button.
 */
#include "ui/designer/aqua_control_representation.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include "foundation/ci_text.h"

using vorn::equalsIgnoreCase;

AquaControlRepresentation::AquaControlRepresentation(QWidget* parent) : Control(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only a starting size: ClassLayoutEditor::placeRepresentation sets these bounds to the
    // editor's own size.
    setBounds(0, 0, 300, 300);
}

QRect AquaControlRepresentation::drawnRect() const
{
    // y-up (x, y, w, h) inside a control of height H is y-down (x, H - y - h, w, h).
    const int h = static_cast<int>(layout.height);
    // At height 100, a layout with y 10 and height 20 gets top 100 - 10 - 20 = 70.
    return QRect(static_cast<int>(layout.x), Height() - static_cast<int>(layout.y) - h,
                 static_cast<int>(layout.width), h);
}

void AquaControlRepresentation::controlPaint(QPainter& g)
{
    g.save();
    DrawAppearanceButton(g);
    g.restore();
}

void AquaControlRepresentation::DrawAppearanceButton(QPainter& g)
{
    // Inset must be set before layout, and layout before drawnRect() reads it.
    Inset = vorn::designer::insetForControl(controlType, buttonKind);
    layout = CoreGraphics::transformCGRectWithInset(
        {0, 0, static_cast<float>(Width()), static_cast<float>(Height())}, Inset);
    const QRect r = drawnRect();
    if (r.width() <= 0 || r.height() <= 0) return;
    QStyle* s = style();
    const bool button = equalsIgnoreCase(controlType, "button");
    if (!button) {
        if (!equalsIgnoreCase(controlType, "imagewell")) return;
        QStyleOptionFrame well;
        well.initFrom(this);
        well.rect = r;
        well.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken;
        well.lineWidth = 2;
        well.frameShape = QFrame::Panel;
        s->drawPrimitive(QStyle::PE_Frame, &well, &g, this);
        return;
    }
    const QStyle::State active = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Off;
    switch (buttonKind & 0xFFFF) {
    case 1:
    case 2: {
        QStyleOptionButton box;
        box.initFrom(this);
        box.rect = r;
        box.state = active;
        s->drawControl(buttonKind == 1 ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, &box, &g, this);
        return;
    }
    case 5:
    case 16: {
        QStyleOptionComboBox combo;
        combo.initFrom(this);
        combo.rect = r;
        combo.state = active;
        // The editor sets kind 16 for an NSComboBox, whose text field is editable, and 5 for an
        // NSPopUpButton.
        combo.editable = buttonKind == 16;
        combo.frame = true;
        s->drawComplexControl(QStyle::CC_ComboBox, &combo, &g, this);
        return;
    }
    case 6: {
        QStyleOption arrow;
        arrow.initFrom(this);
        const int side = std::min(r.width(), r.height());
        // A square at the left edge, centred vertically: 20 x 50 gives side 20, moved down by 15.
        arrow.rect = QRect(r.x(), r.y() + (r.height() - side) / 2, side, side);
        // State_Children makes the style draw the expand arrow; without State_Open it shows
        // collapsed.
        arrow.state = active | QStyle::State_Children;
        s->drawPrimitive(QStyle::PE_IndicatorBranch, &arrow, &g, this);
        return;
    }
    default: break;
    }
    QStyleOptionButton push;
    push.initFrom(this);
    push.rect = r;
    push.state = active | QStyle::State_Raised;
    if (buttonKind == 34) push.text = "?";
    s->drawControl(QStyle::CE_PushButton, &push, &g, this);
    if (buttonKind == 4) {
        QStyleOption arrow;
        arrow.initFrom(this);
        // A quarter comes off each side, so 80 x 20 leaves a centred 40 x 10, drawn over the
        // finished button.
        arrow.rect = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
        arrow.state = active;
        s->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &g, this);
    }
}
