#pragma once

// ClassLayoutEditorOverlay: the selection frame around one designed view, a sibling of
// the view in the same parent, grown beyond the view by padding + 5 pixels on every side.
// It draws the selection handles (handle style) or the window-style band around the top
// editor, and turns presses and drags into selection, editing focus, moving and
// resizing. The overlay only changes its own geometry and then places its view inside
// itself; the view's moved and resized handling stores the new frame in the model.
//
// Overlays take no mouse events from Qt: the designer's canvas finds the innermost
// overlay under a press and offers it the press, then the enclosing ones, and sends the
// drags and the release to the one that took it (pressAt, dragTo, releaseAt).

#include <QImage>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "model/undo_group.h"

#include "ui/views/view.h"

class ClassLayoutEditor;

class ClassLayoutEditorOverlay : public View {
    Q_OBJECT
public:
    explicit ClassLayoutEditorOverlay(QWidget* parent = nullptr);

    QPointer<ClassLayoutEditor> controlledView;
    bool resizing = false;
    std::int32_t clickX = 0;
    std::int32_t clickY = 0;
    bool inDrag = false;
    std::int32_t inDragType = -1;
    std::int32_t padding = 0;
    std::int32_t overlayType = 0;
    // The window-style frame, kept while the overlay keeps its size.
    QImage style2Picture;

    // The margin between the view and the overlay's edge.
    int gap() const { return padding + 5; }

    void repositionControlled();
    void repositionAroundControlled();
    void paintStyle2(QPainter& g);
    // The handle style's marks: the editing-focus frame and the selection handles.
    void paintMarks(QPainter& g) const;

    // Mouse events in the overlay's coordinates, from the canvas. pressAt answers whether
    // the overlay took the press.
    bool pressAt(int x, int y) { return controlMouseDown(x, y); }
    void dragTo(int x, int y) { controlMouseDrag(x, y); }
    void releaseAt(int x, int y)
    {
        controlMouseUp(x, y);
        dragStep_.reset();
    }
    // Ends a drag whose release will not come (a modal window took it, or the designer
    // was hidden): what it moved stays, and its step of Undo is closed.
    void abandonDrag()
    {
        inDrag = false;
        dragStep_.reset();
    }

protected:
    bool event(QEvent* event) override;
    bool controlMouseDown(int x, int y) override;
    void controlMouseDrag(int x, int y) override;
    void paint(QPainter& g) override;
    void moved() override;
    void resized() override;
    void MouseUp(int x, int y) override;
    void DoubleClick(int x, int y) override;

private:
    ClassLayoutEditor* view() const;

    // Every frame a drag writes, from the press to the release, is one step of Undo.
    std::unique_ptr<VornDocCore::UndoGroup> dragStep_;
};
