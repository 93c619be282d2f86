#pragma once

// ViewTabView: shows one of several content views at a time under a tab strip. Each tab
// stands for one content view; the owner finds, tests and selects tabs by tag (the
// leftmost tab wins when several carry the same tag). The strip exists once the view has
// opened; subclasses that handle openEvent call this class's version first.
//
// A content view fills the area under the strip, and never gets smaller than the size it
// had when it was added (the size its form was laid out for): where the area is smaller,
// scroll bars bring the rest of it into view.

#include <functional>

#include "ui/views/view.h"

class TabsCell;
class SingleTabCell;

class ViewTabView : public View {
    Q_OBJECT
public:
    explicit ViewTabView(QWidget* parent = nullptr) : View(parent) {}

    TabsCell* tabs = nullptr;
    // The content views, in the order of the strip's tabs.
    QList<QPointer<View>> tabContainers;
    // Told after a tab's content view has come to the front, however it came (a click on
    // its tab, the keyboard, a tab selected by its owner or a neighbour closed).
    std::function<void()> tabShown;
    // The content view in front, or nullptr.
    View* frontView() const;

    void tabAction(SingleTabCell* tab);
    void tabClosed(SingleTabCell* tab);
    void addTabArea(View* view, const QString& title, bool closable, const QPixmap& icon,
                    const vorn::Variant& tag);
    void selectTabWithTag(const vorn::Variant& tag);
    bool hasTabWithTag(const vorn::Variant& tag) const;
    View* getTabWithTag(const vorn::Variant& tag) const;
    // Closes every tab whose tag the test picks, as its close button does.
    void closeTabsWhere(const std::function<bool(const vorn::Variant& tag)>& picks);
    // Gives every tab of the tag this icon.
    void setTabIconWithTag(const vorn::Variant& tag, const QPixmap& icon);
    // Gives every tab of the tag the title made from its present one.
    void retitleTabsWithTag(const vorn::Variant& tag, const std::function<QString(const QString& title)>& retitle);

protected:
    void openEvent() override;
    void paint(QPainter& g) override;

private:
    int indexOfTag(const vorn::Variant& tag) const;
};
