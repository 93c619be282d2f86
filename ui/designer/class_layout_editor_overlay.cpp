/*
 * Frames one designed view and turns presses and drags on that frame into selection, moves and
 * resizes. A press picks a drag type and records the grip; each drag step changes the overlay's
 * own bounds and then places the view inside them, while repositionAroundControlled goes the
 * opposite way and fits the overlay around its view. The resizing flags, one on the overlay and
 * one on the view, mark a placement under way. Painting gives either the handles and focus frame
 * or a cached window-style picture, chosen by overlayType.
 */
#include "ui/designer/class_layout_editor_overlay.h"

#include <QPainter>
#include <algorithm>

#include "model/document.h"
#include "model/element.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_scroll_view.h"

ClassLayoutEditorOverlay::ClassLayoutEditorOverlay(QWidget* parent) : View(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ClassLayoutEditor* ClassLayoutEditorOverlay::view() const { return controlledView.data(); }

bool ClassLayoutEditorOverlay::event(QEvent* event)
{
    const DesignerAtWork atWork;
    return View::event(event);
}

// With padding 15 the gap is 20, so a 200 x 100 view at (25, 25) gets an overlay of 240 x 140 at
// (5, 5). repositionControlled does the inverse with the same gap, and the two must stay in step.
void ClassLayoutEditorOverlay::repositionAroundControlled()
{
    ClassLayoutEditor* v = view();
    if (!v) throw vorn::NilObjectException("ClassLayoutEditorOverlay.repositionAroundControlled");
    const int g = gap();
    // At once: placed edge by edge, the overlay would be moved and drawn up to four times.
    setBounds(v->Left() - g, v->Top() - g, v->Width() + 2 * g, v->Height() + 2 * g);
}

void ClassLayoutEditorOverlay::repositionControlled()
{
    ClassLayoutEditor* v = view();
    // While the overlay is halfway through a move, its left set but not yet its top, the view
    // stays where it is.
    if (resizing || !v) return;
    const int g = gap();
    // The former value is put back rather than false, so a call made while the view already had
    // the flag set leaves it set.
    const bool was = v->resizing;
    v->resizing = true;
    // At once, as the overlay is placed around it: edge by edge, each edge would write the
    // view's frame into the model again.
    v->setBounds(Left() + g, Top() + g, Width() - 2 * g, Height() - 2 * g);
    v->resizing = was;
}

bool ClassLayoutEditorOverlay::controlMouseDown(int x, int y)
{
    ClassLayoutEditor* v = view();
    if (!v || !v->mainScrollView) throw vorn::NilObjectException("ClassLayoutEditorOverlay.MouseDown");
    const int W = Width();
    const int H = Height();
    inDragType = -1;
    inDrag = false;
    if (overlayType == 1) {
        // In the window style the whole overlay counts as body, and only the padding x padding
        // square in the lower right corner resizes: with padding 15 and W = 300, x from 285 to
        // 299.
        inDragType = 0;
        if (x >= W - padding && x < W && y >= H - padding && y < H && v->Resizeable) inDragType = 1;
    } else {
        // The body stops short of the edges. The 10-pixel corner squares are tested after it and
        // win where both match, as at (7, 7). A press on an edge between the corners matches
        // neither and is declined, so the canvas offers it to the enclosing overlay.
        if (x > 5 && x < W - 10 && y > 5 && y < H - 10) inDragType = 0;
        if (v->Resizeable) {
            const bool right = x >= W - 10 && x < W;
            const bool left = x >= 0 && x < 10;
            const bool top = y >= 0 && y < 10;
            const bool low = y >= H - 10 && y < H;
            if (right && low) inDragType = 1;
            else if (left && top) inDragType = 4;
            else if (right && top) inDragType = 3;
            else if (left && low) inDragType = 2;
        }
    }
    if (inDragType == -1) return false;

    ClassLayoutEditor* p = v->parentClassLayoutEditor();
    // A view can be dragged when its container has editing focus or cannot itself move. The top
    // editor is opened with moveable off, so its direct children drag at once, while a view nested
    // in a moveable container needs editing focus on that container first.
    if (inDragType == 0 && v->moveable && (p->editingFocus || !p->moveable)) {
        inDrag = true;
        clickX = x;
        clickY = y;
    } else if (inDragType >= 1) {
        inDrag = true;
        // A resize records the distance from the pointer to the edges it pulls, so the corner does
        // not jump to the pointer. With W = 100 a press at x = 95 gives clickX = 5, and a drag to
        // x = 115 makes the width 115 + 5 = 120.
        switch (inDragType) {
        case 1: clickX = W - x; clickY = H - y; break;
        case 2: clickX = x; clickY = H - y; break;
        case 3: clickX = W - x; clickY = y; break;
        default: clickX = x; clickY = y; break;
        }
    } else if (!v->selectable || (!p->editingFocus && v->moveable && !v->editingFocus)) {
        // The press is handed outward: the view cannot be selected, or it lies in a container
        // without editing focus. A selectable view that cannot move does not come here; it takes
        // the press without a drag.
        inDrag = false;
        inDragType = -1;
    }

    if (p == v || inDragType >= 0) v->selectAlone();
    // The old group is closed before a new one is made; assigning alone would construct the new
    // group while the old one was still open.
    dragStep_.reset();
    if (inDrag)
        if (const VornDocCore::ElementPtr element = v->representedElement())
            dragStep_ = std::make_unique<VornDocCore::UndoGroup>(
                element->mainDocument(), inDragType == 0 ? "Move" : "Resize", element);
    return inDragType >= 0;
}

void ClassLayoutEditorOverlay::controlMouseDrag(int x, int y)
{
    // A view closed under the drag (its design was opened again) is no longer moved.
    if (!inDrag || !parentView || isClosed() || !view() || view()->detached()) return;
    // x and y are relative to the overlay as it stands now, so each step adds to the current
    // bounds, not to those at the press. They are read first because the setters below change
    // them.
    const int L0 = Left();
    const int T0 = Top();
    const int W0 = Width();
    const int H0 = Height();
    // The view keeps at least one pixel each way: a frame of no size is no view.
    const int least = 2 * gap() + 1;
    switch (inDragType) {
    case 0:
        // Makes any repositionControlled call between the two setters return at once. It must be
        // lowered again before the call after the switch, which would otherwise do nothing.
        resizing = true;
        setLeft(L0 + x - clickX);
        setTop(T0 + y - clickY);
        resizing = false;
        break;
    case 1:
        setWidth(std::max(least, x + clickX));
        setHeight(std::max(least, y + clickY));
        break;
    case 2:
        // The left edge moves and the right edge stays at L0 + W0. With L0 = 50, W0 = 100 and
        // least = 11, a wanted left of 30 gives width 120, and a left beyond 139 is held at 139,
        // where the width is 11. The width must come after the left, as it is worked out from the
        // new Left().
        setLeft(std::min(L0 + x - clickX, L0 + W0 - least));
        setHeight(std::max(least, y + clickY));
        setWidth(L0 + W0 - Left());
        break;
    case 3:
        setWidth(std::max(least, x + clickX));
        setTop(std::min(T0 + y - clickY, T0 + H0 - least));
        setHeight(T0 + H0 - Top());
        break;
    case 4:
        setLeft(std::min(L0 + x - clickX, L0 + W0 - least));
        setTop(std::min(T0 + y - clickY, T0 + H0 - least));
        setWidth(L0 + W0 - Left());
        setHeight(T0 + H0 - Top());
        break;
    default: return;
    }
    repositionControlled();
}

void ClassLayoutEditorOverlay::MouseUp(int x, int y)
{
    View::MouseUp(x, y);
    inDrag = false;
    dragStep_.reset();
}

void ClassLayoutEditorOverlay::DoubleClick(int x, int y)
{
    View::DoubleClick(x, y);
    ClassLayoutEditor* v = view();
    if (!parentView || !v) return;
    // Editing focus is what lets controlMouseDown drag the moveable views inside this one. It is
    // set before the repaints are asked for, so the drawing already sees it.
    v->editingFocus = true;
    ClassLayoutEditor* top = v->mainClassLayoutEditor();
    top->deselectAllExcept(v, true);
    top->update();
    for (QWidget* w : top->findChildren<ClassLayoutEditorOverlay*>()) w->update();
    if (v->mainScrollView) v->mainScrollView->markFocus(v);
}

void ClassLayoutEditorOverlay::moved()
{
    View::moved();
    if (ClassLayoutEditor* v = view(); v && v->mainScrollView) v->mainScrollView->refreshSelectionMarks();
}

void ClassLayoutEditorOverlay::resized()
{
    View::resized();
    if (ClassLayoutEditor* v = view(); v && v->mainScrollView) v->mainScrollView->refreshSelectionMarks();
}

void ClassLayoutEditorOverlay::paint(QPainter& g)
{
    View::paint(g);
    if (overlayType == 1) {
        paintStyle2(g);
        return;
    }
    paintMarks(g);
}

// Draws in the overlay's own coordinates; the canvas's marks layer shifts its painter before
// calling this. The handle squares cover the same corners that controlMouseDown tests.
void ClassLayoutEditorOverlay::paintMarks(QPainter& g) const
{
    ClassLayoutEditor* v = view();
    if (!v) return;
    const int W = Width();
    const int H = Height();
    g.setRenderHint(QPainter::Antialiasing, false);
    if (v->editingFocus) {
        QPen pen(QColor(235, 200, 0));
        pen.setWidth(2);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        // A 2-pixel outline of (3, 3, W - 6, H - 6) lies on its inner two pixels.
        g.drawRect(QRectF(4, 4, W - 8, H - 8));
    }
    if (v->selected && v->moveable) {
        QPen pen(Qt::black);
        pen.setWidth(1);
        pen.setCosmetic(true);
        for (const QPoint at : {QPoint(0, 0), QPoint(W - 10, 0), QPoint(0, H - 10), QPoint(W - 10, H - 10)}) {
            g.fillRect(QRect(at, QSize(10, 10)), Qt::white);
            g.setPen(pen);
            g.setBrush(Qt::NoBrush);
            // A 1-pixel outline reaches one pixel beyond the given size, so 9 puts it on the rim
            // of the 10 x 10 square.
            g.drawRect(at.x(), at.y(), 9, 9);
        }
    }
}

void ClassLayoutEditorOverlay::paintStyle2(QPainter& g)
{
    const int W = std::max(0, Width());
    const int H = std::max(0, Height());
    // The frame depends on the size alone: it is drawn again only when the size changed.
    if (style2Picture.size() == QSize(W, H) && !style2Picture.isNull()) {
        g.drawImage(0, 0, style2Picture);
        return;
    }
    // A new QImage holds undefined pixels, hence the fill before drawing. ARGB32 keeps colour
    // apart from alpha, which lets the last pass change alpha alone.
    style2Picture = QImage(W, H, QImage::Format_ARGB32);
    if (W == 0 || H == 0) return;

    // The mask: black opaque, white transparent.
    QImage mask(W, H, QImage::Format_Grayscale8);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing, true);
        m.fillRect(mask.rect(), Qt::white);
        m.setPen(Qt::NoPen);
        m.setBrush(QColor(190, 190, 190));
        m.drawRoundedRect(QRectF(0, 0, W, H), 8, 8);
        m.setBrush(QColor(200, 200, 200));
        m.drawRoundedRect(QRectF(0, 16, W, H - 16), 8, 8);
        m.setBrush(Qt::NoBrush);
        m.setPen(QPen(Qt::black, 1));
        m.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 8, 8);
        m.setPen(QPen(QColor(200, 200, 200), 1));
        m.drawRoundedRect(QRectF(1.5, 1.5, W - 3, H - 3), 7, 7);
    }
    style2Picture.fill(Qt::transparent);
    {
        QPainter p(&style2Picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(168, 188, 210));
        p.drawRoundedRect(QRectF(0, 0, W, H), 8, 8);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(254, 255, 254), 1));
        p.drawRoundedRect(QRectF(1.5, 1.5, W - 3, H - 3), 7, 7);
        p.setPen(QPen(QColor(119, 143, 198), 1));
        p.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 8, 8);
        // The grip: three dots of 2 x 2 pixels, which an oval that small fills whole.
        for (const QPoint at : {QPoint(W - 10, H - 10), QPoint(W - 10, H - 15), QPoint(W - 15, H - 10)})
            p.fillRect(QRect(at, QSize(2, 2)), QColor(119, 143, 198));
    }
    // Opacity from the mask: alpha = 255 - grey, times what the picture itself covers.
    for (int y = 0; y < H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(style2Picture.scanLine(y));
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            const QRgb c = line[x];
            // Where the picture is opaque, the black rim (grey 0) keeps alpha 255, the body (200)
            // gets 55, the band along the top (190) gets 65, and the white outside the corners
            // gets 0.
            const int a = qAlpha(c) * (255 - m[x]) / 255;
            line[x] = qRgba(qRed(c), qGreen(c), qBlue(c), a);
        }
    }
    g.drawImage(0, 0, style2Picture);
}
