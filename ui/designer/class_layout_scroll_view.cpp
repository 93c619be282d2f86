/*
 * Builds and runs the surface on which a class is laid out. Opening the scroll view creates the
 * top editor and its window-style band, and only then does openElement have an editor to fill. The
 * canvas walks the tree of designed views to find who gets a press or a drop, keeps the overlay
 * that took a press until the drag ends, and remembers which views are selected and focused. A
 * separate layer above the views draws the marks of those two, and the overlays ask for its
 * refresh when they move. LayoutEditor wraps this as a page and passes selections to its host or
 * to the document.
 */
#include "ui/designer/class_layout_scroll_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/app_services.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/pictures/app_pictures.h"
#include "ui/views/element_picker.h"

using VornDocCore::ElementPtr;

namespace vorn::designer {

// The result is a new object that the caller must hand on or delete; for a null element it carries
// no formats, so the canvas refuses it. A row of 180 x 22 held at (12, 7) is written as
// "12,7,180,22", which dropEvent splits at the commas.
QMimeData* makeRowDragData(const ElementPtr& element, const QRect& rowRect, const QPoint& hotSpot)
{
    auto* data = new QMimeData;
    if (!element) return data;
    const bool object = vorn::equalsIgnoreCase(element->type(), "object");
    data->setData(object ? kObjectDragType : kClassDragType, QByteArray::fromStdString(element->name()));
    data->setData(kDragRectType, QStringLiteral("%1,%2,%3,%4")
                                     .arg(hotSpot.x())
                                     .arg(hotSpot.y())
                                     .arg(rowRect.width())
                                     .arg(rowRect.height())
                                     .toUtf8());
    return data;
}

}  // namespace vorn::designer

namespace {

std::filesystem::path& backdropOverride()
{
    static std::filesystem::path path;
    return path;
}

// One decoded picture shared by all scroll views. Null means that none has loaded yet, and paint
// then tries the candidates again.
QImage& backdropSlot()
{
    static QImage picture;
    return picture;
}

// The desktop picture where a Mac keeps it, else the one Vorn ships.
std::vector<QString> backdropCandidates()
{
    // A path set by a test is the sole candidate: if it does not load, no backdrop is drawn,
    // rather than one from the machine.
    if (!backdropOverride().empty()) return {QString::fromStdString(backdropOverride().string())};
    std::vector<QString> list{QStringLiteral("/Library/Desktop Pictures/Nature/Aurora.jpg")};
    const QString resources = vorn::resources::resourcesFolder();
    if (!resources.isEmpty()) list.push_back(resources + "/designer-backdrop.png");
    return list;
}

}  // namespace

// ------------------------------------------------------------------ canvas

namespace {

// The layer over the designed views on which the canvas draws the selection marks.
class MarksLayer : public QWidget {
public:
    // The layer is a child of the canvas and is destroyed with it, so the plain pointer does not
    // outlive its target. It lets the mouse through, since it covers the canvas and would
    // otherwise take every press.
    explicit MarksLayer(ClassLayoutCanvas* canvas) : QWidget(canvas), canvas_(canvas)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Qt paints child widgets after their parent, so marks drawn in the canvas's own paint would
    // be hidden by the designed views.
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        canvas_->paintMarks(g);
    }

private:
    ClassLayoutCanvas* canvas_;
};

}  // namespace

ClassLayoutCanvas::ClassLayoutCanvas(ClassLayoutScrollView* owner, QWidget* parent)
    : Canvas(parent), owner_(owner), marks_(new MarksLayer(this))
{
    setAcceptDrops(true);
    // Without tracking, Qt reports pointer moves only while a button is held.
    setMouseTracking(false);
    marks_->setGeometry(rect());
    setEdgeLocks(marks_, true, true, true, true);
}

// The repaint is forced because a view can gain or lose its focus frame while the marked rectangle
// stays the same.
void ClassLayoutCanvas::markViews(ClassLayoutEditor* selected, ClassLayoutEditor* focused)
{
    selected_ = selected;
    focused_ = focused;
    refreshMarks(true);
}

// The area covering the overlays of both marked views, in canvas coordinates. The top editor's
// window-style band is left out, as its overlay paints itself; with nothing to mark the rectangle
// is null.
QRect ClassLayoutCanvas::marksRect() const
{
    QRect r;
    for (ClassLayoutEditor* e : {selected_.data(), focused_.data()})
        if (e && e->overlay && e->overlay->overlayType == 0 && e->isVisible())
            r |= QRect(e->overlay->mapTo(this, QPoint(0, 0)), e->overlay->size());
    return r;
}

void ClassLayoutCanvas::refreshMarks(bool changed)
{
    const QRect now = marksRect();
    if (!changed && now == marked_) return;
    // Both places are repainted, the old one to wipe the marks there. A mark that goes from (10,
    // 10, 50, 50) to (20, 10, 50, 50) updates (10, 10, 60, 50).
    marks_->update(marked_ | now);
    marked_ = now;
}

void ClassLayoutCanvas::raiseMarks() { marks_->raise(); }

void ClassLayoutCanvas::paintMarks(QPainter& g) const
{
    // An overlay draws the marks of its own view: the focus frame and the handles.
    auto marksOf = [&](ClassLayoutEditor* e) {
        if (!e || !e->overlay || e->overlay->overlayType != 0 || !e->isVisible()) return;
        g.save();
        g.translate(e->overlay->mapTo(this, QPoint(0, 0)));
        e->overlay->paintMarks(g);
        g.restore();
    };
    marksOf(selected_);
    // A view that is both selected and focused is drawn once, since its overlay draws the frame
    // and the handles together.
    if (focused_ != selected_) marksOf(focused_);
}

// Works in two passes: down the tree to collect the overlays under the point, then back from the
// innermost outward until one accepts. The accepting overlay is kept for the drags and the
// release; if all decline, the press is not taken.
bool ClassLayoutCanvas::controlMouseDown(int x, int y)
{
    grabbed_.clear();
    ClassLayoutEditor* top = owner_ ? owner_->theClassLayout.data() : nullptr;
    if (!top || !top->overlay || !top->isVisible()) return false;
    const QPoint p(x, y);
    // The overlays under the point, outermost first.
    std::vector<ClassLayoutEditorOverlay*> chain;
    if (!top->overlay->geometry().contains(p)) return false;
    chain.push_back(top->overlay);
    ClassLayoutEditor* e = top;
    for (;;) {
        const QPoint local = e->mapFrom(this, p);
        ClassLayoutEditor* hit = nullptr;
        const QList<ClassLayoutEditor*> kids = e->childEditors();
        // Later siblings lie above earlier ones, so the search runs backwards to meet the topmost
        // first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            ClassLayoutEditor* k = *it;
            // A child's overlay reaches beyond the child and may stick out of the container, where
            // it is clipped. The point must therefore lie inside the container too: with a gap of
            // 5, a child at (0, 0) has its overlay at (-5, -5), and a press at (-3, -3) does not
            // count for it.
            if (k->isVisible() && k->overlay && k->overlay->geometry().contains(local) &&
                e->rect().contains(local)) {
                hit = k;
                break;
            }
        }
        if (!hit) break;
        chain.push_back(hit->overlay);
        e = hit;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        ClassLayoutEditorOverlay* o = *it;
        const QPoint local = o->mapFrom(this, p);
        if (o->pressAt(local.x(), local.y())) {
            grabbed_ = o;
            return true;
        }
    }
    return false;
}

void ClassLayoutCanvas::controlMouseDrag(int x, int y)
{
    if (!grabbed_) return;
    // Mapped afresh at each step, because the overlay itself moves under the pointer during the
    // drag.
    const QPoint local = grabbed_->mapFrom(this, QPoint(x, y));
    grabbed_->dragTo(local.x(), local.y());
}

void ClassLayoutCanvas::controlMouseUp(int x, int y)
{
    if (!grabbed_) return;
    const QPoint local = grabbed_->mapFrom(this, QPoint(x, y));
    QPointer<ClassLayoutEditorOverlay> o = grabbed_;
    // Cleared before the release is handled, so that a focus or hide event arriving meanwhile
    // finds no drag to abandon.
    grabbed_.clear();
    o->releaseAt(local.x(), local.y());
}

bool ClassLayoutCanvas::event(QEvent* event)
{
    // The canvas routes the mouse and drops to the views and their overlays.
    const DesignerAtWork atWork;
    switch (event->type()) {
    // The release of a drag may never come: the designer was hidden, its window lost the
    // keyboard to a modal window, or the mouse grab was taken. The drag ends there, so
    // that its step of Undo takes in no later edit.
    case QEvent::Hide:
    case QEvent::UngrabMouse:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        if (QPointer<ClassLayoutEditorOverlay> o = grabbed_) {
            // After an ordinary release nothing is grabbed any more, and these events then go
            // straight to the base class.
            grabbed_.clear();
            o->abandonDrag();
        }
        break;
    default:
        break;
    }
    return Canvas::event(event);
}

// Unlike a press, a drop is matched against the views' own rectangles and not their overlays, so
// the margin around a child belongs to its container. Inside the top editor there is always an
// answer, at least the top editor itself.
ClassLayoutEditor* ClassLayoutCanvas::dropTargetAt(const QPoint& p) const
{
    ClassLayoutEditor* top = owner_ ? owner_->theClassLayout.data() : nullptr;
    if (!top || !top->isVisible()) return nullptr;
    if (!top->geometry().contains(p)) return top->overlay && top->overlay->geometry().contains(p) ? top : nullptr;
    ClassLayoutEditor* e = top;
    for (;;) {
        const QPoint local = e->mapFrom(this, p);
        ClassLayoutEditor* hit = nullptr;
        const QList<ClassLayoutEditor*> kids = e->childEditors();
        // The topmost view under the point that can hold views; controls take no drops.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->isVisible() && (*it)->holdsSubviews() && (*it)->geometry().contains(local)) {
                hit = *it;
                break;
            }
        if (!hit) return e;
        e = hit;
    }
}

void ClassLayoutCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Only objects dragged from the palette of this program.
    if (event->mimeData()->hasFormat(vorn::designer::kObjectDragType) && vorn::appServices().draggedItem())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClassLayoutCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // Decided again at each move, so the pointer shows a refusal as soon as it leaves the class
    // and its band.
    if (event->mimeData()->hasFormat(vorn::designer::kObjectDragType) && dropTargetAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClassLayoutCanvas::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data->hasFormat(vorn::designer::kObjectDragType)) {
        event->ignore();
        return;
    }
    QPoint hot(0, 0);
    QSize size(0, 0);
    const QList<QByteArray> parts = data->data(vorn::designer::kDragRectType).split(',');
    // Without exactly four parts the hot spot and size stay zero, which asks for the object's own
    // size at the drop point. Text that is no number counts as 0, and negative sizes are raised to
    // 0.
    if (parts.size() == 4) {
        hot = QPoint(parts[0].trimmed().toInt(), parts[1].trimmed().toInt());
        size = QSize(std::max(0, parts[2].trimmed().toInt()), std::max(0, parts[3].trimmed().toInt()));
    }
    if (dropDraggedItemAt(event->position().toPoint(), hot, size))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool ClassLayoutCanvas::dropDraggedItemAt(const QPoint& p, const QPoint& hot, const QSize& size)
{
    ClassLayoutEditor* target = dropTargetAt(p);
    if (!target || !vorn::appServices().draggedItem()) return false;
    const QPoint local = target->mapFrom(this, p);
    // A guarded pointer, as it is used again after the drop was handled and turns null if the
    // scroll view was destroyed meanwhile.
    QPointer<ClassLayoutScrollView> designer = owner_;
    // The rectangle is in the target's coordinates: a drop at local (100, 80) held at (12, 7) with
    // a row of 180 x 22 gives (88, 73, 180, 22).
    target->Event_DropObject(QRect(local - hot, size));
    // The keyboard goes where the object landed, with it picked there.
    if (designer) designer->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ClassLayoutCanvas::dropDraggedItemInView()
{
    ClassLayoutEditor* designed = owner_ ? owner_->theClassLayout.data() : nullptr;
    if (!designed) return false;
    // What the scroll view shows of the class, in canvas coordinates.
    QRect shown = QRect(designed->mapTo(this, QPoint(0, 0)), designed->size());
    // Cuts the class down to the part inside the scroll view's frame, so that the object does not
    // land where it is scrolled out of sight. If nothing is visible, nothing is dropped.
    if (QWidget* frame = owner_) shown &= QRect(mapFrom(frame, QPoint(0, 0)), frame->size());
    if (shown.isEmpty()) return false;
    // Each object drops a little way into it; a window's title band takes none.
    const QPoint p = shown.topLeft() + QPoint(std::min(40, shown.width() / 2), std::min(60, shown.height() / 2));
    return dropDraggedItemAt(p);
}

// ------------------------------------------------------------------ scroll view

ClassLayoutScrollView::ClassLayoutScrollView(QWidget* parent) : ViewScrollView(parent) {}

ClassLayoutScrollView::~ClassLayoutScrollView()
{
    // The designed views leave the model's editors lists before the widgets go.
    if (theClassLayout) theClassLayout->detachFromModel();
}

void ClassLayoutScrollView::setBackdropPathForTesting(const std::filesystem::path& path)
{
    backdropOverride() = path;
    // The cached picture must go too, or paint would keep drawing the one from the former path.
    backdropSlot() = QImage();
}

void ClassLayoutScrollView::forgetBackdropForTesting() { backdropSlot() = QImage(); }

bool ClassLayoutScrollView::backdropLoaded() { return !backdropSlot().isNull(); }

// Editor and overlay are linked both ways before setOverlay is called and before either is shown.
// The host's handler runs last, when theClassLayout is in place, so it can already call
// openElement.
void ClassLayoutScrollView::openEvent()
{
    ViewScrollView::openEvent();
    offsetX = 50;
    offsetY = 50;
    auto* editor = new ClassLayoutEditor();
    theClassLayout = editor;
    editor->mainScrollView = this;
    editor->doNotEditLeftTop = true;
    editor->setTop(25);
    editor->setLeft(25);
    auto* o = new ClassLayoutEditorOverlay();
    editor->overlay = o;
    o->overlayType = 1;
    o->padding = 15;
    o->considerInArrangement = false;
    o->controlledView = editor;
    addSubView(o);
    setScrollArea(editor);
    o->setVisible(true);
    editor->setOverlay();
    editor->doNotEditLeftTop = true;
    // The top editor is resized by its grip but not dragged. Being fixed also lets its direct
    // children be dragged without editing focus, as the overlay's press handling tests for it.
    editor->moveable = false;
    editor->Resizeable = true;
    editor->setVisible(true);
    // Above the class and its band, before anything is drawn.
    if (auto* canvas = qobject_cast<ClassLayoutCanvas*>(getRectControl())) canvas->raiseMarks();
    setScrollBarYVisible(true);
    setScrollBarXVisible(true);
    if (onOpen) onOpen();
}

void ClassLayoutScrollView::openElement(const ElementPtr& element)
{
    // A request made before openEvent is dropped, not kept for later.
    if (!theClassLayout) return;
    theClassLayout->openNode(element, -1);
    theClassLayout->setVisible(true);
    updateScrollers();
}

void ClassLayoutScrollView::invoke_elementSelected(const ElementPtr& element)
{
    if (onElementSelected) onElementSelected(element);
}

void ClassLayoutScrollView::markSelection(ClassLayoutEditor* view)
{
    // The focus mark is carried over only while that view still has editing focus; otherwise it is
    // dropped along with the old selection.
    if (auto* canvas = qobject_cast<ClassLayoutCanvas*>(getRectControl()))
        canvas->markViews(view, canvas->markedFocus() && canvas->markedFocus()->editingFocus ? canvas->markedFocus() : nullptr);
}

void ClassLayoutScrollView::markFocus(ClassLayoutEditor* view)
{
    if (auto* canvas = qobject_cast<ClassLayoutCanvas*>(getRectControl())) canvas->markViews(view, view);
}

void ClassLayoutScrollView::refreshSelectionMarks()
{
    if (auto* canvas = qobject_cast<ClassLayoutCanvas*>(getRectControl())) canvas->refreshMarks();
}

void ClassLayoutScrollView::paint(QPainter& g)
{
    ViewScrollView::paint(g);
    QImage& slot = backdropSlot();
    // The first candidate that decodes is kept for later paints; a missing or unreadable file is
    // passed over.
    if (slot.isNull())
        for (const QString& path : backdropCandidates())
            if (QImage picture(path); !picture.isNull()) {
                slot = picture;
                break;
            }
    if (slot.isNull()) return;
    const int W = Width();
    const int H = Height();
    if (W - 17 <= 0 || H - 16 <= 0) return;
    // The piece is cut from the picture's upper left corner by the view's size, so a larger view
    // shows more of the picture instead of stretching it.
    g.drawImage(QRect(1, 0, W - 17, H - 16), slot, QRect(0, 0, W - 15, H - 16));
}

ClassLayoutScrollViewCC::ClassLayoutScrollViewCC(QWidget* parent) : ClassLayoutScrollView(parent)
{
    setBounds(0, 0, 300, 300);
    Canvas1 = new ClassLayoutCanvas(this);
    Canvas1->setObjectName("Canvas1");
    // The canvas leaves a strip of 16 pixels free at the right and bottom of the 300 x 300 view.
    Canvas1->embedWithin(this, 0, 0, 284, 284);
    setEdgeLocks(Canvas1, true, true, true, true);
    vorn::markElementPicker(this);
}

// Through this the base class's code reaches the canvas for marks; there a cast checks the type,
// so a view with another kind of control simply has no marks.
QWidget* ClassLayoutScrollViewCC::getRectControl() { return Canvas1; }

// ------------------------------------------------------------------ page

LayoutEditor::LayoutEditor(QWidget* parent) : QWidget(parent), scrollView_(new ClassLayoutScrollViewCC)
{
    // The page's own handler is looked up at each selection, so a host may set it after
    // construction. Without one, a null element or one without a document is ignored.
    scrollView_->onElementSelected = [this](const ElementPtr& element) {
        if (onElementSelected) {
            onElementSelected(element);
            return;
        }
        if (!element) return;
        if (auto document = element->mainDocument()) document->invoke_selectElement(element, false, -1);
    };
    // At least 1 x 1 even if the page has no size yet; resizeEvent then keeps the scroll view as
    // large as the page.
    scrollView_->embedWithin(this, 0, 0, std::max(width(), 1), std::max(height(), 1));
}

void LayoutEditor::openElement(const ElementPtr& element) { scrollView_->openElement(element); }

// Null until the scroll view has opened and made its editor.
ClassLayoutEditor* LayoutEditor::topEditor() const { return scrollView_->theClassLayout.data(); }

void LayoutEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scrollView_->setBounds(0, 0, event->size().width(), event->size().height());
}
