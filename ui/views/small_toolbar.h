#pragma once

// SmallToolbar: a thin strip of small text buttons with icons. The owner adds buttons by
// caption, icon and identifier; the toolbar lines the visible ones up from the left and
// reports a click on any of them through its action event.

#include <memory>
#include <vector>

#include "ui/views/view.h"

class VornAquaButton;

class SmallToolbar : public View {
    Q_OBJECT
public:
    explicit SmallToolbar(QWidget* parent = nullptr);
    ~SmallToolbar() override;

    // The handler of the action event, for the form that places the toolbar.
    std::function<void(VornAquaButton*)> onAction;

    void addItemWithCaptionWithIconWithIdentifier(const QString& caption, const QPixmap& icon,
                                                  const vorn::Variant& identifier);
    void arrangeSubViews();
    // The target of every button's actionDelegate; raises the action event.
    void action(const vorn::Variant& sender, VornAquaButton* button);
    // The first button whose caption equals the text ignoring case, or nil.
    VornAquaButton* buttonByCaption(const QString& caption) const;
    // The first button with the identifier; never nil: for an unknown identifier a button
    // that belongs to no toolbar, on which nothing the caller sets shows.
    VornAquaButton* buttonByIdentifier(const vorn::Variant& identifier);

protected:
    // A button's action; the widget's own action event (a QActionEvent) stays beside it.
    using View::actionEvent;
    virtual void actionEvent(VornAquaButton* button);
    void paint(QPainter& g) override;

private:
    std::vector<std::pair<vorn::Variant, std::unique_ptr<VornAquaButton>>> detached_;
};
