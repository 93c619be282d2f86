#pragma once

// ClassLayoutEditor: one drawn view of the class layout designer. The top editor shows a
// class; each "object" child attached with "addSubview" gets a child editor inside the
// editor of the element that holds it, and one attached with "setContentView" a locked
// content-view editor that fills its window below the title bar. An editor keeps no
// geometry of its own: position, size and button look are read from the texts of its
// element's value setters ("setFrame", "setContentSize", "setButtonType",
// "setBezelStyle") and every move or resize is written back as an undoable change.
//
// The editor's children are its child editors, each directly followed by its selection
// overlay. Editors take no mouse events themselves; the designer's canvas routes presses
// to the overlays.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dictionary.h"
#include "foundation/vorn_array.h"
#include "model/model_fwd.h"
#include "ui/designer/layout_geometry.h"
#include "ui/editors/node_value_editor.h"

class AquaControlRepresentation;
class ClassLayoutEditorOverlay;
class ClassLayoutScrollView;

// Marks the designer's own code at work: an event of one of its views, of their overlays
// or of its canvas, or a change of the model an editor follows. Views that an open closes
// meanwhile may be in use further down the stack and are deleted once the event loop is
// back; closed at any other time (a design opened from the project window) they are
// deleted at once, so that the views which replace them take their memory again instead
// of memory the process must be given anew.
class DesignerAtWork {
public:
    DesignerAtWork() { ++depth_; }
    ~DesignerAtWork() { --depth_; }
    DesignerAtWork(const DesignerAtWork&) = delete;
    DesignerAtWork& operator=(const DesignerAtWork&) = delete;
    static bool now() { return depth_ > 0; }

private:
    static inline int depth_ = 0;
};

class ClassLayoutEditor : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ClassLayoutEditor(QWidget* parent = nullptr);
    ~ClassLayoutEditor() override;

    QPointer<ClassLayoutEditorOverlay> overlay;
    bool resizing = false;
    // Argument elements (Variants holding elements) this editor stands in the editors of.
    VornAppCore::VornArrayPtr editingNodes;
    // Argument element -> constructor name read from its text.
    vorn::DictionaryPtr editingNodesStyle;
    // Argument element -> name of its value setter.
    vorn::DictionaryPtr editingNodesEffects;
    // Value-setter name (ignoring case) -> its argument element.
    vorn::DictionaryPtr editingNodeByName;
    bool doNotEditWidthHeight = false;
    bool moveable = false;
    bool editingFocus = false;
    bool selected = false;
    bool doNotEditLeftTop = false;
    QPointer<AquaControlRepresentation> aquaView;
    bool drawHolder = false;
    CoreGraphics::CGRect originalRect;
    std::int32_t resizeMask = 0;
    bool selectable = true;
    QPointer<ClassLayoutScrollView> mainScrollView;
    bool TopBasedCoordinates = false;
    VornAppCore::VornArrayPtr allSupers;
    std::string firstSuperClass;
    // The overlay reads this as permission to resize the editor with the mouse.
    bool Resizeable = false;

    void setOverlay();
    void loadValueSetters();
    ClassLayoutEditor* mainClassLayoutEditor();
    void deselectAllExcept(ClassLayoutEditor* except, bool alsoFocus);
    ClassLayoutEditor* parentClassLayoutEditor();
    void frameSave();
    void frameUpdate(const VornDocCore::ElementPtr& fallback);
    void buttonUpdate();
    void contentSizeSave();
    void contentSizeUpdate(const VornDocCore::ElementPtr& fallback);
    void resizeUsingOldPosition(const CoreGraphics::CGRect& old);
    bool hasSuper(const std::string& name) const;
    // Whether the view can hold nested views: a class or a plain view, never a control.
    bool holdsSubviews() const;

    // Copies the element last dragged from the library palette into the element this
    // editor shows, its frame set from dropRect (in this editor's coordinates).
    void Event_DropObject(const QRect& dropRect);
    // A rectangle moved so that it lies wholly inside this view (below a window's title
    // bar), where it fits.
    QRect placedInside(const QRect& r) const;
    // Makes this view the one selected view of the design, shows its handles above every
    // view and reports its element as selected.
    void selectAlone();

    // The child editors (not the overlays), in order.
    QList<ClassLayoutEditor*> childEditors() const;
    // Brings the nested views in line with the objects the element holds now: a view whose
    // object left it, is attached otherwise or is shown twice goes; an object shown by no
    // view gets one. Every change of what the element holds ends here.
    void showHeldObjects();
    // Closes the child editors and overlays and takes them out of every editors list.
    void closeSubViews();
    // The editor and its whole subtree leave every editors list at once; a detached
    // editor writes nothing any more.
    void detachFromModel();
    bool detached() const { return detached_ || isClosed(); }

    // The model's change notice, handled as the designer's own work (see DesignerAtWork).
    void informNodeChanged(const VornDocCore::NodePtr& node, const std::string& kind, const vorn::Variant& value1,
                           const vorn::Variant& value2, const vorn::Variant& value3) override;

    // Which look the paint chose last (0: none, 1..9 the rows of the look table; 10 no
    // element), for tests and the benchmark.
    int lastLook() const { return lastLook_; }
    // Where the paint drew the placeholder's caption last, in the editor's coordinates;
    // empty when it drew none.
    QRect lastCaption() const { return lastCaption_; }
    // The caption's text as the paint drew it last (cut to fit, marked by an ellipsis).
    QString lastCaptionText() const { return lastCaptionText_; }

protected:
    void Event_openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void nodeChanged(const VornDocCore::NodePtr& node, const std::string& what, const vorn::Variant& value1,
                     const vorn::Variant& value2, const vorn::Variant& value3) override;
    void subViewAdded(View* v) override;
    void paint(QPainter& g) override;
    void moved() override;
    void resized() override;
    void openEvent() override;
    // The holder the nested views and their overlays are placed in (see nested_).
    QWidget* getRectControl() override;
    bool event(QEvent* event) override;

private:
    ClassLayoutEditor* addChildEditorFor(const VornDocCore::ElementPtr& child);
    ClassLayoutEditor* addContentEditorFor(const VornDocCore::ElementPtr& child);
    bool parentIsTopBased() const;
    // Whether this editor or one that holds it is applying a text read from the model: a
    // change of size made by a read lays nothing out anew and writes nothing.
    bool inRead() const;
    VornDocCore::ElementPtr argumentFor(const char* setterName) const;
    void registerOn(const VornDocCore::ElementPtr& node);
    void releaseArguments();
    // This editor leaves the editors lists of the objects showHeldObjects watched.
    void unwatchObjects();
    void collectMarked(QList<ClassLayoutEditor*>& into);
    // The row of the look table that draws this view (as lastLook answers it).
    int lookRow() const;
    // Places the theme-drawn representation over the view and shows it for the looks
    // that use it.
    void placeRepresentation();
    // A window's content view takes its window's area below the title bar.
    void fillOwner();
    void redrawMarks();

    // Where a caption of that size hides no nested view nor its handles: the first such
    // row from the top, centred; an empty rectangle when every row is taken.
    QRect captionPlace(const QSize& size) const;
    // Draws the caption again when the views nested in this one leave it another place.
    void captionMayMove();
    // firstSuperClass from allSupers: the first link's name.
    void readFirstSuperClass();
    void moveCaption();

    int lastLook_ = 0;
    QString lastCaptionText_;
    QRect lastCaption_;
    QSize lastCaptionSize_;
    // Set while a read applies its rectangle: the editor does not write it back.
    bool reading_ = false;
    bool detached_ = false;
    // The height the nested views were last placed against; the reference when this
    // editor's height changes, whatever its texts say about a title bar.
    int laidHeight_ = 0;
    // Set for a window's content view.
    bool fillsOwner_ = false;
    // The views nested in this one and their overlays stand in one holder that fills this
    // view, made for the first of them at each open: closing a design of thousands of views
    // deletes that holder once (or hides it and deletes it later), not each view.
    QPointer<Control> nested_;
    // The objects of the element this editor is told about (see showHeldObjects).
    std::vector<std::weak_ptr<VornDocCore::Node>> watchedObjects_;
};
