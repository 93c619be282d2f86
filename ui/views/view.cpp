/*
 * Links views into a tree in which news travels upward: a view that moves or changes size tells
 * parentView, which on a size change rearranges its own sub-views and may change size in turn.
 * Membership is held twice, in the ordered childs and in the hash listed_, and the add and remove
 * calls here change both together. Arranging walks a copy of childs, because sizing a sub-view can
 * lead back into this view through subViewSizeChanged. Most events end in a virtual method whose
 * base version runs the form's handler.
 */
#include "ui/views/view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QStackedWidget>
#include <cmath>
#include <limits>

namespace {

class QObjectTag : public vorn::Object {
public:
    explicit QObjectTag(QObject* o) : object_(o) {}
    // A tag of another kind fails the cast and compares unequal.
    bool equals(const vorn::Object& other) const override {
        const auto* o = dynamic_cast<const QObjectTag*>(&other);
        return o && o->object_ == object_;
    }

private:
    QObject* object_;  // compared only, never followed
};

std::function<qint64()>& clockOverride() {
    static std::function<qint64()> clock;
    return clock;
}

// The timer starts on the first call, so readings mean something only as differences from one
// another.
qint64 nowMilliseconds() {
    if (clockOverride()) return clockOverride()();
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

// Before any click: far enough back that the first release is never a double click.
constexpr qint64 kLongAgo = std::numeric_limits<qint64>::min() / 4;

}  // namespace

vorn::Variant objectTag(QObject* object) {
    if (!object) return {};
    return vorn::Variant(std::make_shared<QObjectTag>(object));
}

// A quarter of the minimum, not the minimum itself, so that now - lastClickTicks in controlMouseUp
// cannot overflow.
View::View(QWidget* parent) : Control(parent), lastClickTicks(kLongAgo) {}

void View::setClockForTesting(std::function<qint64()> clock) { clockOverride() = std::move(clock); }

// Accepts null, so loops can pass p.data() unchecked even when a sub-view has gone.
bool View::takesPart(const View* v) { return v && !v->isClosed() && v->Visible() && v->considerInArrangement; }

bool View::lists(const View* v) const {
    const auto it = listed_.constFind(v);
    return it != listed_.constEnd() && it->data() == v;
}

// Both addSubView and controlOpen come here for the same view, and the check keeps it to one
// entry. Inserting replaces a stale entry left under the same address.
void View::addUnique(View* v) {
    if (lists(v)) return;
    childs.append(v);
    listed_.insert(v, v);
}

void View::unlistSubView(View* v) {
    childs.removeAll(v);
    listed_.remove(v);
}

void View::unlistAllSubViews() {
    childs.clear();
    listed_.clear();
}

// With a parent 300 high, a view at top 50 and 100 high has bottom 150; setBottom(150) gives 300 -
// 100 - 150 = 50 again.
double View::bottom() const {
    if (!parentView) return 0;
    return static_cast<double>(parentView->Height() - Top() - Height());
}

void View::setBottom(double b) {
    if (!parentView) return;
    setTop(whole(static_cast<double>(parentView->Height() - Height()) - b));
}

// A view that already has a parentView is not moved here, but the arrangement still runs.
// parentView is set before embedding, and a view already listed is not embedded again.
void View::addSubView(View* v) {
    if (!v) return;
    QWidget* rect = getRectControl();
    if (!v->parentView) {
        v->parentView = this;
        if (!lists(v)) v->embedWithin(rect ? rect : this);
        addUnique(v);
        subViewAdded(v);
    }
    arrangeViews();
}

void View::insertSubView(View* v, int index) {
    if (!v || v->parentView) return;
    const bool present = lists(v);
    // An index outside the list is pulled to its nearest end: -1 inserts first, 99 in a list of
    // three appends. Listing v before embedding it means that controlOpen finds it present and
    // does not append it again at the end.
    childs.insert(std::clamp<qsizetype>(index, 0, childs.size()), v);
    listed_.insert(v, v);
    v->parentView = this;
    if (!present) v->embedWithin(this);
    subViewAdded(v);
}

void View::addSubViewToPanel(View* v, QWidget* panel, int page) {
    if (!v || v->parentView) return;
    const bool present = lists(v);
    childs.append(v);
    listed_.insert(v, v);
    v->parentView = this;
    if (!present) {
        // A page panel is a stacked widget; its pages are the holders.
        QWidget* holder = panel;
        if (panel) {
            // The holder is the stack's page, else the panel's direct child at that position, else
            // the panel itself; without a panel it is this view.
            const auto pages = panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            if (auto* stack = qobject_cast<QStackedWidget*>(panel); stack && stack->widget(page))
                holder = stack->widget(page);
            else if (page >= 0 && page < pages.size())
                holder = pages[page];
        }
        v->embedWithin(holder ? holder : this);
    }
    subViewAdded(v);
}

void View::subViewMoved(View* v) { subViewMovedEvent(v); }

void View::subViewSizeChanged(View* v) {
    // Arranging comes first, so the event's handler sees the new positions.
    arrangeViews();
    subViewSizeChangedEvent(v);
}

void View::arrangeViews() {
    if (arrangeInList) {
        if (arrangeFitted)
            arrangeViewsInAListFitted();
        else
            arrangeViewsInAList();
    }
    // With both flags set this pass runs second, and its positions replace those of the column.
    // Snapping comes last because it measures where the sub-views ended up.
    if (arrangeSideBySide) {
        if (arrangeFitted)
            arrangeViewsSideBySideFitted();
        else
            arrangeViewsSideBySide();
    }
    setupSnapSize();
}

void View::arrangeViewsInAList() {
    int y = 0;
    for (const QPointer<View>& p : QList<QPointer<View>>(childs)) {
        View* v = p.data();
        if (!takesPart(v)) continue;
        v->setLeft(0);
        v->setTop(y);
        v->setWidth(Width());
        // Read back after setWidth, since a sub-view may change its height when its width changes.
        // Heights 20 and 30 give tops 0 and 20 and a list 50 high.
        y = v->Top() + v->Height();
    }
    setHeight(y);
}

void View::arrangeViewsSideBySide() {
    int x = 0;
    for (const QPointer<View>& p : QList<QPointer<View>>(childs)) {
        View* v = p.data();
        if (!takesPart(v)) continue;
        v->setLeft(x);
        v->setTop(0);
        v->setHeight(Height());
        x = v->Left() + v->Width();
    }
    setWidth(x);
}

void View::arrangeViewsSideBySideFitted() { arrangeViewsFitted(true); }

void View::arrangeViewsInAListFitted() { arrangeViewsFitted(false); }

void View::arrangeViewsFitted(bool sideBySide) {
    const QList<QPointer<View>> list(childs);
    int n = 0;
    int last = -1;
    // Counted beforehand because the share depends on n; last is a position in the list, as views
    // that take no part may stand between the others.
    for (int i = 0; i < list.size(); ++i)
        if (takesPart(list[i].data())) {
            ++n;
            last = i;
        }
    if (n == 0) return;
    const auto length = [&] { return sideBySide ? Width() : Height(); };
    // Takes off n gaps though only n - 1 lie between the views; the last view absorbs that and the
    // rounding. Width 320, three views and gaps of 10 give a share of 291 / 3 = 97, lefts 0, 107
    // and 214, and a last width of 320 - 214 = 106.
    const double share = static_cast<double>(length() - n * splitterSize + 1) / n;
    int at = 0;
    for (int i = 0; i <= last; ++i) {
        View* v = list[i].data();
        if (!takesPart(v)) continue;
        const int size = i == last ? length() - at : whole(share);
        if (sideBySide) {
            v->setWidth(size);
            v->setLeft(at);
            v->setTop(0);
            v->setHeight(Height());
            at = v->Left() + v->Width() + splitterSize;
        } else {
            v->setLeft(0);
            v->setTop(at);
            v->setWidth(Width());
            v->setHeight(size);
            at = v->Top() + v->Height() + splitterSize;
        }
    }
}

void View::setupSnapSize() {
    if (!snapSize) return;
    // The smallest snapped size is 10 wide and insetFrameTop high, also when no sub-view takes
    // part. The farthest right and bottom edges decide, not the sum of sizes.
    int w = 10;
    int h = insetFrameTop;
    for (const QPointer<View>& p : QList<QPointer<View>>(childs)) {
        View* v = p.data();
        if (!takesPart(v)) continue;
        w = std::max(w, v->Left() + v->Width());
        h = std::max(h, v->Top() + v->Height());
    }
    setWidth(w);
    setHeight(h);
}

void View::removeSubView(View* v) {
    const qsizetype i = childs.indexOf(v);
    // A null v could match the entry of a view that is gone, so it is refused even when an index
    // was found.
    if (!v || i < 0) return;
    childs.removeAt(i);
    // The hash entry stays while childs still holds v a second time.
    if (!childs.contains(v)) listed_.remove(v);
    v->closeControl();
}

void View::removeSubViewWithTag(const vorn::Variant& t) {
    if (View* v = subViewWithTag(t)) removeSubView(v);
}

View* View::subViewWithTag(const vorn::Variant& t) const {
    // The first match in list order wins; removeSubViewWithTag therefore removes one view per
    // call.
    for (const QPointer<View>& p : childs)
        if (p && p->tag == t) return p.data();
    return nullptr;
}

void View::subViewAdded(View* v) {
    if (handlers.subViewAdded) handlers.subViewAdded(v);
}
void View::paint(QPainter& g) {
    if (handlers.paint) handlers.paint(g);
}
void View::subViewMovedEvent(View* v) {
    if (handlers.subViewMoved) handlers.subViewMoved(v);
}
void View::subViewSizeChangedEvent(View* v) {
    if (handlers.subViewSizeChanged) handlers.subViewSizeChanged(v);
}
void View::resized() {
    if (handlers.resized) handlers.resized();
}
void View::moved() {
    if (handlers.moved) handlers.moved();
}
void View::openEvent() {
    if (handlers.open) handlers.open();
}
// Null makes addSubView embed into the view itself.
QWidget* View::getRectControl() { return handlers.getRectControl ? handlers.getRectControl() : nullptr; }
void View::DoubleClick(int x, int y) {
    if (handlers.DoubleClick) handlers.DoubleClick(x, y);
}
void View::MouseUp(int x, int y) {
    if (handlers.MouseUp) handlers.MouseUp(x, y);
}

void View::controlOpen() {
    // When the parent widget is not a View, such as a plain page of a panel, the parentView set by
    // the add call stays.
    if (auto* holder = qobject_cast<View*>(parentWidget())) {
        parentView = holder;
        holder->addUnique(this);
    }
    arrangeViews();
    openEvent();
}

void View::controlResized() {
    // Own sub-views first, then the parent, so resized() runs after both have been arranged.
    arrangeViews();
    if (parentView) parentView->subViewSizeChanged(this);
    resized();
}

void View::controlMoved() {
    if (parentView) parentView->subViewMoved(this);
    moved();
}

void View::controlPaint(QPainter& g) {
    g.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(200, 200, 200));
    pen.setCosmetic(true);
    // A w x h outline covers w x h pixels; QPainter's outline of (x, y, w, h) covers one more.
    auto outline = [&g](int x, int y, int w, int h) {
        if (w <= 0 || h <= 0) return;
        g.drawRect(x, y, w - 1, h - 1);
    };
    if (borderLeft) {
        g.setPen(pen);
        outline(0, 0, 1, Height());
    }
    if (borderBottom) {
        g.setPen(pen);
        outline(0, Height() - 1, Width() - 1, 1);
    }
    if (borderTop) {
        g.setPen(pen);
        outline(0, 0, Width(), 1);
    }
    // Runs last, so it draws over the borders, and it inherits the painter with antialiasing off
    // and, if a border was drawn, the grey pen.
    paint(g);
}

void View::controlMouseUp(int x, int y) {
    const qint64 interval = QApplication::doubleClickInterval();
    const qint64 now = nowMilliseconds();
    // With an interval of 500, releases at 1000 and 1300 within 5 pixels on each axis give
    // MouseUp, then DoubleClick. Since every release is stored, a third at 1500 is measured from
    // 1300 and gives DoubleClick again.
    const bool isDouble = now - lastClickTicks <= interval && std::fabs(double(x) - lastClickX) <= 5.0 &&
                          std::fabs(double(y) - lastClickY) <= 5.0;
    lastClickTicks = now;
    lastClickX = x;
    lastClickY = y;
    if (isDouble)
        DoubleClick(x, y);
    else
        MouseUp(x, y);
}
