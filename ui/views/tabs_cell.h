#pragma once

// The tab strip along the top of a tab view: TabsCell holds the ordered tabs, lays them
// out side by side with overlapping ends, keeps one highlighted and reports a chosen or
// closed tab through two callbacks. SingleTabCell is one tab, drawn from three-piece
// pictures with an optional icon, its title and an optional close button.

#include <QList>
#include <QPixmap>
#include <functional>

#include "foundation/variant.h"
#include "ui/views/control.h"

class QMenu;
class QToolButton;
class SingleTabCell;

namespace VornView {
using singleTabAction = std::function<void(SingleTabCell*)>;
using singleTabClose = std::function<void(SingleTabCell*)>;
}  // namespace VornView

class SingleTabCell : public Control {
    Q_OBJECT
public:
    explicit SingleTabCell(QWidget* parent = nullptr);

    bool value = false;
    bool closeButtonHovered = false;
    bool closeButtonPressed = false;
    QPixmap icon;
    vorn::Variant tag;
    VornView::singleTabClose closeAction;
    VornView::singleTabAction selectAction;
    int index = 0;
    Canvas* CloseTabButton = nullptr;

    QString title() const { return tTitle; }
    void setTitle(const QString& t) { tTitle = t; }

protected:
    // Events; nothing in Vorn handles them.
    virtual void action(SingleTabCell* /*tab*/) {}
    virtual void actionClose(SingleTabCell* /*tab*/) {}

    void controlPaint(QPainter& g) override;
    bool controlMouseDown(int x, int y) override;
    void controlMouseUp(int x, int y) override;

private:
    void paintCloseButton(QPainter& g);

    QString tTitle;
};

class TabsCell : public Control {
    Q_OBJECT
public:
    explicit TabsCell(QWidget* parent = nullptr);

    QList<SingleTabCell*> tabs;
    VornView::singleTabAction cellTabActionDelegate;
    VornView::singleTabClose cellTabClosedDelegate;
    QPixmap background;  // a switch: when set, the strip paints its dark background
    Canvas* Canvas1 = nullptr;

    // Shown when the tabs run past the strip's right edge: a list of every tab to choose
    // from. The strip then scrolls so that the selected tab is always whole in view.
    QToolButton* tabList = nullptr;
    // The list the button shows: one checkable item per tab, the selected one checked;
    // choosing an item selects its tab. The caller owns the menu.
    QMenu* tabListMenu();

    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int i);

    void addTab(const QString& title, bool closable, const QPixmap& icon, const vorn::Variant& tag);
    void arrangeTabs();
    void cellTabAction(SingleTabCell* tab);
    void cellTabClosed(SingleTabCell* tab);

protected:
    virtual void tabSelected(SingleTabCell* /*tab*/) {}

    void controlResized() override;
    void controlPaint(QPainter& g) override;
    // With the keyboard on the strip, Left and Right pick the neighbouring tab, Home and
    // End the first and the last.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showTabList();

    int selectedIndex_ = -1;
    int scrolled_ = 0;
};
