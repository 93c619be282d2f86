#pragma once

// The container control every view of Vorn is built on: a QWidget whose geometry is set
// through Left/Top/Width/Height setters that report a change at once (also while the
// control is hidden) and report nothing when the value stays the same, with edge locks,
// an explicit open step, and mouse, key, focus and paint notifications as plain virtuals.

#include <QHash>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

// Which edges of its holder a widget keeps its distance to when the holder is resized.
struct EdgeLocks {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// Locks work for any widget whose holder is a Control, Controls and plain widgets alike.
void setEdgeLocks(QWidget* widget, bool left, bool top, bool right, bool bottom);
EdgeLocks edgeLocks(const QWidget* widget);

class Control : public QWidget {
    Q_OBJECT
public:
    explicit Control(QWidget* parent = nullptr);

    int Left() const { return geometry().x(); }
    int Top() const { return geometry().y(); }
    int Width() const { return geometry().width(); }
    int Height() const { return geometry().height(); }
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(int left, int top, int width, int height);
    // The framework's Visible: shown within its holder, whether or not the window shows.
    bool Visible() const { return !isHidden(); }

    // Places the control in a holder at its current geometry, shows it unless it was
    // hidden on purpose, and opens it.
    void embedWithin(QWidget* holder);
    void embedWithin(QWidget* holder, int left, int top, int width, int height);

    // The open notification; runs once. Forms call it for the controls they built, in
    // creation order, after the controls have their values.
    void open();
    bool isOpen() const { return opened_; }

    // Hides the control and deletes it once the event loop is back, so that a control may
    // close itself from inside its own event handling.
    void closeControl();
    bool isClosed() const { return closed_; }
    // Closes the controls directly inside holder together with it: they are marked closed,
    // and holder is hidden and deleted once the event loop is back, taking them with it.
    // However many they are, that is one hide and one deletion; closed one by one, each
    // would be hidden, and each deletion would move the rest of the holder's children.
    static void closeWithHolder(Control* holder);

    // Whether no pixel of the control can show: its rectangle, cut by each holder's up to
    // its window, is empty (a view of a design larger than its window, say).
    bool clippedAway() const;

protected:
    virtual void controlOpen() {}
    virtual void controlResized() {}
    virtual void controlMoved() {}
    virtual void controlPaint(QPainter& /*g*/) {}
    // Answer true to receive the drags and the release that follow.
    virtual bool controlMouseDown(int /*x*/, int /*y*/) { return false; }
    virtual void controlMouseDrag(int /*x*/, int /*y*/) {}
    virtual void controlMouseUp(int /*x*/, int /*y*/) {}
    virtual void controlMouseEnter() {}
    virtual void controlMouseExit() {}
    // The key's text ("\r" for Return); answer true when the key was consumed.
    virtual bool controlKeyDown(const QString& /*key*/) { return false; }
    virtual void controlGotFocus() {}
    virtual void controlLostFocus() {}

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyGeometry(const QRect& rect);
    void noticeGeometry();
    void applyLocksToChildren(QSize oldSize, QSize newSize);
    void handlePress(QMouseEvent* event);

    // Where a locked child stood and how large this control was then: each resize places
    // the child from there, so a child squeezed to nothing (or a resize whose notice was
    // merged with another) comes back to its place as the control grows again.
    struct LockAnchor {
        QRect origin;
        QSize holder;
        QRect placed;
    };
    QHash<const QWidget*, LockAnchor> anchors_;
    QRect notified_;
    bool opened_ = false;
    bool closed_ = false;
    bool tracking_ = false;
    int noticeDepth_ = 0;
};

// A plain drawing surface whose events are handled by the form that holds it.
class Canvas : public Control {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr) : Control(parent) {}

    std::function<bool(int, int)> onMouseDown;
    std::function<void(int, int)> onMouseDrag;
    std::function<void(int, int)> onMouseUp;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    std::function<void(QPainter&)> onPaint;

protected:
    bool controlMouseDown(int x, int y) override { return onMouseDown ? onMouseDown(x, y) : false; }
    void controlMouseDrag(int x, int y) override {
        if (onMouseDrag) onMouseDrag(x, y);
    }
    void controlMouseUp(int x, int y) override {
        if (onMouseUp) onMouseUp(x, y);
    }
    void controlMouseEnter() override {
        if (onMouseEnter) onMouseEnter();
    }
    void controlMouseExit() override {
        if (onMouseExit) onMouseExit();
    }
    void controlPaint(QPainter& g) override {
        if (onPaint) onPaint(g);
    }
};

// Whole pixels from a real: the fraction is dropped, toward zero.
inline int whole(double value) { return static_cast<int>(value); }
