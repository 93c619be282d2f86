#pragma once

// View: the base container of Vorn's panels and editors. It keeps an ordered list of
// sub-views, finds them by tag, arranges them in a column or a row, snaps its size to
// them, draws optional grey border lines, tells double clicks from single clicks on
// mouse releases, and passes its size changes up to the view that contains it.
//
// Subclasses handle the events below by overriding them (calling the base keeps the
// form's handler in `handlers` running); forms that place a view fill `handlers`.

#include <QList>
#include <QHash>
#include <QPointer>
#include <functional>

#include "foundation/variant.h"
#include "ui/views/control.h"

class View;

// A tag that stands for a Qt object (a results view, say): equal only to a tag made from
// the same object.
vorn::Variant objectTag(QObject* object);

// Handlers a form connects to a view's events; an unset handler is skipped.
struct ViewHandlers {
    std::function<void(View*)> subViewAdded;
    std::function<void(QPainter&)> paint;
    std::function<void(View*)> subViewMoved;
    std::function<void(View*)> subViewSizeChanged;
    std::function<void()> resized;
    std::function<void()> moved;
    std::function<void()> open;
    std::function<QWidget*()> getRectControl;
    std::function<void(int, int)> DoubleClick;
    std::function<void(int, int)> MouseUp;
};

class View : public Control {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);

    // Sub-views in the order they were added; a closed view reads as null and is skipped.
    // Changed only through the calls below, which keep the index beside it.
    QList<QPointer<View>> childs;
    QPointer<View> parentView;
    bool borderLeft = false;
    qint64 lastClickTicks;  // milliseconds of the steady clock
    int lastClickX = 0;
    int lastClickY = 0;
    bool borderBottom = false;
    bool snapSize = false;
    bool arrangeInList = false;
    bool arrangeSideBySide = false;
    bool arrangeFitted = false;
    bool considerInArrangement = true;
    bool borderTop = false;
    int insetFrameTop = 0;
    vorn::Variant tag;
    int splitterSize = 10;

    ViewHandlers handlers;

    // Distance from this view's bottom edge to its parent view's bottom edge.
    double bottom() const;
    void setBottom(double b);

    void addSubView(View* v);
    void insertSubView(View* v, int index);
    void addSubViewToPanel(View* v, QWidget* panel, int page);
    void subViewMoved(View* v);
    void subViewSizeChanged(View* v);
    void arrangeViewsInAList();
    void arrangeViewsSideBySide();
    void arrangeViewsSideBySideFitted();
    void arrangeViewsInAListFitted();
    void arrangeViews();
    void setupSnapSize();
    void removeSubView(View* v);
    void removeSubViewWithTag(const vorn::Variant& t);
    View* subViewWithTag(const vorn::Variant& t) const;

    // The clock double clicks are timed with; tests install a fake one (nullptr restores).
    static void setClockForTesting(std::function<qint64()> clock);

protected:
    // Events.
    virtual void subViewAdded(View* v);
    virtual void paint(QPainter& g);
    virtual void subViewMovedEvent(View* v);
    virtual void subViewSizeChangedEvent(View* v);
    virtual void resized();
    virtual void moved();
    virtual void openEvent();
    virtual QWidget* getRectControl();
    virtual void DoubleClick(int x, int y);
    virtual void MouseUp(int x, int y);

    // The container's notifications.
    void controlOpen() override;
    void controlResized() override;
    void controlMoved() override;
    void controlPaint(QPainter& g) override;
    void controlMouseUp(int x, int y) override;

    // Whether a sub-view takes part in arrangements and snapping.
    static bool takesPart(const View* v);
    // Takes sub-views off the list without closing them.
    void unlistSubView(View* v);
    void unlistAllSubViews();

private:
    void addUnique(View* v);
    bool lists(const View* v) const;
    // Which views childs holds, so that adding one of thousands does not walk them all.
    // A view that is gone reads as null here too, so a new one at its address is not
    // taken for it.
    QHash<const View*, QPointer<View>> listed_;
    // The sub-views that take part, in a row (sideBySide) or a column, splitterSize
    // apart, sharing this view's width or height; the last takes what is left.
    void arrangeViewsFitted(bool sideBySide);
};
