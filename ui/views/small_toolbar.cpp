/*
 * Builds a strip of caption buttons, lays the visible ones out from the left and passes their
 * clicks on. A click runs the button's actionDelegate, which calls action, then actionEvent, then
 * the owner's onAction. Lookups walk childs in order; a lookup by identifier that finds nothing
 * there hands out a button kept in detached_, so its caller can use the result without a null
 * check.
 */
#include "ui/views/small_toolbar.h"

#include <QFontMetrics>
#include <QPainter>

#include "foundation/ci_text.h"
#include "ui/pictures/app_pictures.h"
#include "ui/views/vorn_aqua_button.h"

namespace {

// A button answered for an identifier no toolbar button has. It is never placed, and
// showing it shows nothing (a widget without a holder would open as a window).
class DetachedButton : public VornAquaButton {
public:
    // The request is only noted and never reaches the widget, so show() on this parentless button
    // opens no window.
    void setVisible(bool visible) override { wanted_ = visible; }

private:
    bool wanted_ = false;
};

}  // namespace

SmallToolbar::SmallToolbar(QWidget* parent) : View(parent) { setBounds(32, 32, 242, 300); }

SmallToolbar::~SmallToolbar() = default;

void SmallToolbar::addItemWithCaptionWithIconWithIdentifier(const QString& caption, const QPixmap& icon,
                                                            const vorn::Variant& identifier) {
    auto* button = new VornAquaButton;
    button->Caption = caption;
    button->identifier = identifier;
    button->icon = icon;
    button->textalignment = 0;
    button->textSize = 11;
    addSubView(button);
    const double measured = QFontMetrics(font()).horizontalAdvance(caption);
    // The width is the caption's advance plus 26 pixels: a caption 40 wide gives a button of 66.
    button->setWidth(whole(measured + 21 + 5));
    button->setHeight(18);
    button->setVisible(true);
    button->drawBezel = false;
    // Tab reaches every command of the bar; Space or Return presses it.
    button->setFocusPolicy(Qt::StrongFocus);
    button->actionDelegate = [this](const vorn::Variant& sender, VornAquaButton* b) { action(sender, b); };
    // Comes last because arranging skips views that are not visible and places each next one by
    // the width of the one before.
    arrangeSubViews();
}

void SmallToolbar::arrangeSubViews() {
    int x = 15;
    // Walks a copy of the list, so a change to childs while views move cannot upset the loop; a
    // view deleted meanwhile reads as null.
    for (const QPointer<View>& p : QList<QPointer<View>>(childs)) {
        View* v = p.data();
        if (!v || !v->Visible()) continue;
        // Centres the view vertically: a button 18 high in a bar 30 high gets top 15 - 9 = 6.
        v->setTop(whole(Height() / 2.0 - v->Height() / 2.0));
        v->setLeft(x);
        x = v->Left() + v->Width();
    }
}

void SmallToolbar::action(const vorn::Variant&, VornAquaButton* button) { actionEvent(button); }

void SmallToolbar::actionEvent(VornAquaButton* button) {
    if (onAction) onAction(button);
}

VornAquaButton* SmallToolbar::buttonByCaption(const QString& caption) const {
    const std::string wanted = caption.toStdString();
    for (const QPointer<View>& p : childs)
        if (auto* b = qobject_cast<VornAquaButton*>(p.data()))
            if (vorn::equalsIgnoreCase(b->Caption.toStdString(), wanted)) return b;
    return nullptr;
}

VornAquaButton* SmallToolbar::buttonByIdentifier(const vorn::Variant& identifier) {
    for (const QPointer<View>& p : childs)
        if (auto* b = qobject_cast<VornAquaButton*>(p.data()))
            if (b->identifier == identifier) return b;
    // One stand-in per identifier, so that asking again does not pile up buttons.
    for (auto& [id, button] : detached_)
        if (id == identifier) return button.get();
    // The vector may move its entries as it grows, but the button stays where it is on the heap,
    // so pointers handed out earlier hold for the toolbar's lifetime.
    detached_.emplace_back(identifier, std::make_unique<DetachedButton>());
    return detached_.back().second.get();
}

void SmallToolbar::paint(QPainter& g) {
    const QPixmap background = vorn::resources::lightgreyActive();
    const QRect all(0, 0, Width(), Height());
    if (background.isNull())
        g.fillRect(all, QColor(214, 214, 214));
    else
        g.drawPixmap(all, background, background.rect());
    g.setPen(QColor(0x3F, 0x3F, 0x3F));
    g.drawLine(0, Height() - 1, Width(), Height() - 1);
    View::paint(g);
}
