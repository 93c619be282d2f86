#pragma once

// VornAquaButton: a small push, toggle or radio-style button drawn by Vorn itself: an
// optional bezel in the platform style, an optional icon and an engraved caption. It
// tracks the mouse while pressed, answers Return, keeps an on/off Value, can switch off the
// other buttons of its radio group, and reports a completed press through Action and
// actionDelegate.

#include <QPixmap>
#include <functional>

#include "ui/views/view.h"

class VornAquaButton : public View {
    Q_OBJECT
public:
    using buttonAction = std::function<void(const vorn::Variant&, VornAquaButton*)>;

    explicit VornAquaButton(QWidget* parent = nullptr);

    bool Pressed() const { return pressed_; }
    bool Value = false;
    QString Caption;
    int bezelStyle = 0;
    int buttonType = 0;  // 0 push, 1 toggle, 2 radio-style
    bool HasFocus = false;
    bool AllowOnlyOneChecked = false;
    QString Group;
    bool alwaysDrawEnabled = false;
    QPixmap icon;
    int textSize = 0;  // pixels; 0 keeps the font's own size
    bool drawBezel = true;
    int textalignment = 0;  // 0 and 1 after the icon, 2 centred
    buttonAction actionDelegate;
    vorn::Variant identifier;

    // The handler of the Action event, for owners that place a button.
    std::function<void()> onAction;

    void push();

protected:
    virtual void Action();
    // Draws the bezel in the platform style over the whole button.
    virtual void drawAppearanceButton(QPainter& g);

    void controlGotFocus() override;
    void controlLostFocus() override;
    bool controlKeyDown(const QString& key) override;
    bool controlMouseDown(int x, int y) override;
    void controlMouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void DoubleClick(int x, int y) override;
    void paint(QPainter& g) override;

    bool pressed_ = false;

private:
    bool inside(int x, int y) const;
    void applyButtonType();
    void release(int x, int y);
};
