#pragma once

// ClassLayoutScrollView: the surface of the class layout designer. It holds the top
// ClassLayoutEditor (the class being designed) as its scrolled content, frames it with a
// window-style overlay, paints a backdrop picture behind everything, and reports the
// element of a pressed view through elementSelected.
//
// ClassLayoutScrollViewCC is the placeable form: its canvas Canvas1 holds the designed
// views and does the designer's own mouse routing (innermost overlay first, outward
// while declined; the overlay that took a press gets its drags and release) and takes
// drops of objects dragged from the library palette.
//
// LayoutEditor is the page a tab or a browser page shows: a plain widget that fills
// itself with a ClassLayoutScrollViewCC and opens a class in it.

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "model/model_fwd.h"
#include "ui/views/control.h"
#include "ui/views/view_scroll_view.h"

class ClassLayoutEditor;
class ClassLayoutEditorOverlay;
class ClassLayoutScrollView;
class QMimeData;

namespace vorn::designer {

// The private drag type of an object row of the library palette, and of any other row.
inline constexpr const char* kObjectDragType = "application/x-vorn-oxml";
inline constexpr const char* kClassDragType = "application/x-vorn-cxml";
// Optional: where the pointer held the dragged row and the row's size, as the text
// "hotX,hotY,width,height"; the drop rectangle is (drop point - hot spot, row size).
inline constexpr const char* kDragRectType = "application/x-vorn-drag-rect";

// The drag data of a palette row: the element's name under the type its kind asks for,
// and the row's geometry. The caller also sets appServices().setDraggedItem(element).
QMimeData* makeRowDragData(const VornDocCore::ElementPtr& element, const QRect& rowRect, const QPoint& hotSpot);

}  // namespace vorn::designer

// The canvas the designed views are embedded in.
class ClassLayoutCanvas : public Canvas {
    Q_OBJECT
public:
    explicit ClassLayoutCanvas(ClassLayoutScrollView* owner, QWidget* parent = nullptr);

    // The overlay that took the last press, until its release.
    ClassLayoutEditorOverlay* grabbed() const { return grabbed_.data(); }
    // The views whose selection handles and editing-focus frame are drawn above every
    // designed view (a view's own overlay is covered by later views and clipped by its
    // container).
    void markViews(ClassLayoutEditor* selected, ClassLayoutEditor* focused);
    ClassLayoutEditor* markedSelection() const { return selected_.data(); }
    ClassLayoutEditor* markedFocus() const { return focused_.data(); }
    // Draws the marks again where they were and where they are now: when they moved, or
    // always when changed (a view's selection or focus changed).
    void refreshMarks(bool changed = false);
    // Puts the marks' layer above every view on the canvas.
    void raiseMarks();
    void paintMarks(QPainter& g) const;
    // The designed view that takes a drop at p (canvas coordinates): the innermost one
    // whose rectangle holds the point and that can hold views, the class itself on its
    // window-style band; nullptr elsewhere.
    ClassLayoutEditor* dropTargetAt(const QPoint& p) const;
    // Drops the item dragged from the library at p (canvas coordinates), its rectangle
    // placed hot (the grabbed point within the row) away from p and of the row's size
    // (empty: the object's own size), as a drop with the mouse does. Answers whether a
    // designed view took it.
    bool dropDraggedItemAt(const QPoint& p, const QPoint& hot = {}, const QSize& size = {});
    // Drops the dragged item as the keyboard does: at the middle of what the canvas shows
    // of the designed class.
    bool dropDraggedItemInView();

protected:
    bool event(QEvent* event) override;
    bool controlMouseDown(int x, int y) override;
    void controlMouseDrag(int x, int y) override;
    void controlMouseUp(int x, int y) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect marksRect() const;

    ClassLayoutScrollView* owner_;
    QPointer<ClassLayoutEditorOverlay> grabbed_;
    QPointer<ClassLayoutEditor> selected_;
    QPointer<ClassLayoutEditor> focused_;
    QWidget* marks_;
    QRect marked_;
};

class ClassLayoutScrollView : public ViewScrollView {
    Q_OBJECT
public:
    explicit ClassLayoutScrollView(QWidget* parent = nullptr);
    ~ClassLayoutScrollView() override;

    QPointer<ClassLayoutEditor> theClassLayout;

    // Shows a class; nothing before the view has opened.
    void openElement(const VornDocCore::ElementPtr& element);
    void invoke_elementSelected(const VornDocCore::ElementPtr& element);
    // The selected view and the view with editing focus, whose marks the canvas draws
    // above every designed view; refreshSelectionMarks after any of them moved.
    void markSelection(ClassLayoutEditor* view);
    void markFocus(ClassLayoutEditor* view);
    void refreshSelectionMarks();

    // The host's handlers of the view's events.
    std::function<void(const VornDocCore::ElementPtr&)> onElementSelected;
    std::function<void()> onOpen;

    // The backdrop file; tests point it elsewhere (an empty path restores the default).
    static void setBackdropPathForTesting(const std::filesystem::path& path);
    static void forgetBackdropForTesting();
    static bool backdropLoaded();

protected:
    void openEvent() override;
    void paint(QPainter& g) override;
};

class ClassLayoutScrollViewCC : public ClassLayoutScrollView {
    Q_OBJECT
public:
    explicit ClassLayoutScrollViewCC(QWidget* parent = nullptr);

    ClassLayoutCanvas* Canvas1 = nullptr;

protected:
    QWidget* getRectControl() override;
};

class LayoutEditor : public QWidget {
    Q_OBJECT
public:
    explicit LayoutEditor(QWidget* parent = nullptr);

    // Opens the class (or any element with view objects) in the designer.
    void openElement(const VornDocCore::ElementPtr& element);
    ClassLayoutScrollViewCC* scrollView() const { return scrollView_; }
    ClassLayoutEditor* topEditor() const;

    // Called with the element of each pressed view; without a handler the element's
    // document is told to select it.
    std::function<void(const VornDocCore::ElementPtr&)> onElementSelected;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ClassLayoutScrollViewCC* scrollView_;
};
