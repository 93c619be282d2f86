/*
 * Turns mouse and key input into clicks of a self-drawn button and paints its bezel, icon and
 * caption. A press sets pressed_, a drag keeps it in step with the pointer, and a release inside
 * the button first changes Value through applyButtonType and then calls push. An accepted key
 * takes the same two steps without touching pressed_. The push clears the rest of a radio group
 * before it tells the owner, so handlers read settled values. Painting only reads Value and
 * pressed_, so code that changes either must call update.
 */
#include "ui/views/vorn_aqua_button.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "foundation/ci_text.h"

// Click focus lets a mouse press bring the keyboard here while Tab passes the button by.
VornAquaButton::VornAquaButton(QWidget* parent) : View(parent) { setFocusPolicy(Qt::ClickFocus); }

// The bounds are strict: a button 100 wide accepts x from 1 to 99, so a release on column 0 or row
// 0 does not count as a click.
bool VornAquaButton::inside(int x, int y) const { return x > 0 && x < Width() && y > 0 && y < Height(); }

// A type other than 0, 1 or 2 leaves Value as it was. A radio-style button is only ever switched
// on here; another button's push switches it off.
void VornAquaButton::applyButtonType() {
    if (buttonType == 0)
        Value = false;
    else if (buttonType == 1)
        Value = !Value;
    else if (buttonType == 2)
        Value = true;
}

void VornAquaButton::controlGotFocus() {
    HasFocus = true;
    update();
}

void VornAquaButton::controlLostFocus() {
    HasFocus = false;
    update();
}

// False hands an unused key back to the caller. Value changes before push, because push reads it
// to decide whether to clear the group.
bool VornAquaButton::controlKeyDown(const QString& key) {
    if (key != QStringLiteral("\r") && key != QStringLiteral(" ")) return false;
    applyButtonType();
    push();
    return true;
}

bool VornAquaButton::controlMouseDown(int, int) {
    if (!isEnabled()) return false;
    setFocus(Qt::MouseFocusReason);
    pressed_ = true;
    update();
    return true;
}

void VornAquaButton::controlMouseDrag(int x, int y) {
    // Dragging out lifts the button and dragging back presses it again, so the user can still
    // abandon the click.
    pressed_ = inside(x, y);
    update();
}

void VornAquaButton::release(int x, int y) {
    // Cleared before push, so a handler that looks at Pressed() already finds the button up.
    pressed_ = false;
    if (inside(x, y)) {
        applyButtonType();
        push();
    } else {
        update();
    }
}

void VornAquaButton::MouseUp(int x, int y) {
    release(x, y);
    View::MouseUp(x, y);
}

// A quick second click is still a click of the button: it is released like any other.
void VornAquaButton::DoubleClick(int x, int y) {
    release(x, y);
    View::DoubleClick(x, y);
}

// Reports a click without changing Value itself, so a direct caller has to set Value first.
void VornAquaButton::push() {
    if (AllowOnlyOneChecked && Value && buttonType == 2) {
        if (QWidget* w = window()) {
            // The search covers the whole window at any depth; the tests below narrow it to lit
            // buttons with the same parent and the same Group, compared without regard to case.
            const auto buttons = w->findChildren<VornAquaButton*>();
            for (VornAquaButton* other : buttons) {
                if (other == this || !other->Value) continue;
                if (other->parentWidget() != parentWidget()) continue;
                if (!vorn::equalsIgnoreCase(other->Group.toStdString(), Group.toStdString())) continue;
                // Switched off directly, so the other button's Action and actionDelegate stay
                // silent.
                other->Value = false;
                other->update();
            }
        }
    }
    Action();
    if (actionDelegate) actionDelegate(objectTag(this), this);
    update();
}

void VornAquaButton::Action() {
    if (onAction) onAction();
}

void VornAquaButton::drawAppearanceButton(QPainter& g) {
    const bool active = isEnabled() || alwaysDrawEnabled;
    if (!active) HasFocus = false;
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(0, 0, Width(), Height());
    // The flags that initFrom took from the widget are dropped and set again from this class's own
    // state; hover is left out for good.
    option.state &= ~(QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (active) option.state |= QStyle::State_Enabled;
    if (active && pressed_) option.state |= QStyle::State_Sunken;
    option.state |= Value ? QStyle::State_On : QStyle::State_Off;
    if (HasFocus) option.state |= QStyle::State_HasFocus;
    QStyle* s = style();
    // Only the low 16 bits choose the shape: 0x10001 draws the same check box as 1.
    switch (bezelStyle & 0xFFFF) {
        case 0:
            // A push bezel shows a true Value by taking the look of a default button.
            if (Value) option.features |= QStyleOptionButton::DefaultButton;
            s->drawControl(QStyle::CE_PushButtonBevel, &option, &g, this);
            break;
        case 1:
            s->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &g, this);
            break;
        case 2:
            s->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &g, this);
            break;
        default:
            s->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &g, this);
            break;
    }
}

void VornAquaButton::paint(QPainter& g) {
    g.save();
    if (drawBezel) drawAppearanceButton(g);
    g.restore();
    QFont font = g.font();
    if (textSize > 0) font.setPixelSize(textSize);
    g.setFont(font);
    // Asks for the resolved size, since a font set in points reports -1 as its own pixelSize.
    const int size = QFontInfo(font).pixelSize();
    // A disabled button shows it: its picture faded, its caption in the disabled colour.
    const bool active = isEnabled() || alwaysDrawEnabled;
    double x = 0;
    if (!icon.isNull()) {
        x = drawBezel ? 15 : 0;
        g.setOpacity(active ? 1.0 : 0.4);
        g.drawPixmap(whole(x), whole(Height() / 2.0 - icon.height() / 2.0), icon);
        g.setOpacity(1.0);
    }
    if (textalignment == 0 || textalignment == 1) {
        // With a bezel and an icon 32 wide, the caption starts at 15 + 32 + 5 = 52.
        if (!icon.isNull()) x = x + icon.width() + 5;
    } else if (textalignment == 2) {
        // Centres on the full width and ignores the icon: a caption 40 wide in a button 100 wide
        // starts at 30.
        x = Width() / 2.0 - QFontMetrics(font).horizontalAdvance(Caption) / 2.0;
    }
    // Half the font size below the middle: height 20 and size 12 put the baseline at 16.
    const int baseline = whole(Height() / 2.0 + size / 2.0);
    if (active) {
        // The light copy one pixel lower makes the engraved look; it must come first so that the
        // dark caption covers it.
        g.setPen(pressed_ ? QColor(150, 150, 150) : QColor(200, 200, 200));
        g.drawText(QPoint(whole(x), baseline + 1), Caption);
    }
    g.setPen(active ? QColor(0, 0, 0) : palette().color(QPalette::Disabled, QPalette::WindowText));
    g.drawText(QPoint(whole(x), baseline), Caption);
    // A button drawn without its bezel shows the keyboard with the style's focus frame.
    if (!drawBezel && hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = QRect(0, 0, Width(), Height()).adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &g, this);
    }
    View::paint(g);
}
