#include "ui/designer/class_layout_editor.h"

#include <QPainter>
#include <QRegion>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "model/data_holder.h"
#include "model/attribute.h"
#include "model/document.h"
#include "model/element.h"
#include "model/quiet_build.h"
#include "model/super_class_association.h"
#include "model/target_acceptance.h"
#include "model/value_text_tokenizer.h"
#include "ui/app_services.h"
#include "ui/designer/aqua_control_representation.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"
#include "ui/pictures/app_pictures.h"

using CoreGraphics::CGRect;
using VornDocCore::Element;
using VornDocCore::ElementPtr;
using VornDocCore::NodePtr;
using vorn::equalsIgnoreCase;
using vorn::Variant;

namespace {

ElementPtr elementOf(const Variant& v)
{
    return v.isObject() ? v.as<Element>() : nullptr;
}

bool isAttachedWith(const ElementPtr& e, const char* assignment)
{
    return e && equalsIgnoreCase(e->type(), "object") &&
           equalsIgnoreCase(e->attributeValue("assignment").toString(), assignment);
}

// A geometry parameter as a whole pixel count.
int pixels(double v) { return static_cast<int>(std::lround(v)); }

// The placeholder tint: RGB(156,182,212) showing through a grey-100 mask; one picture
// stretched over every placeholder.
const QImage& placeholderTint()
{
    static const QImage tint = [] {
        QImage img(2, 2, QImage::Format_ARGB32);
        img.fill(QColor(156, 182, 212, 255 - 100));
        return img;
    }();
    return tint;
}

// An outline covering exactly w x h pixels from (x, y).
void frameRect(QPainter& g, const QColor& c, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    QPen pen(c);
    pen.setCosmetic(true);
    pen.setWidth(1);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawRect(x, y, w - 1, h - 1);
}

void fillRound(QPainter& g, const QColor& c, int x, int y, int w, int h, double d)
{
    if (w <= 0 || h <= 0) return;
    g.setPen(Qt::NoPen);
    g.setBrush(c);
    g.drawRoundedRect(QRectF(x, y, w, h), d / 2, d / 2);
}

}  // namespace

ClassLayoutEditor::ClassLayoutEditor(QWidget* parent) : NodeValueEditor(parent), laidHeight_(height())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ClassLayoutEditor::~ClassLayoutEditor() { unwatchObjects(); }

// ------------------------------------------------------------------ opening

void ClassLayoutEditor::Event_openingNode(const NodePtr& node, std::int32_t /*index*/)
{
    const ElementPtr element = std::dynamic_pointer_cast<Element>(node);
    if (!element) throw vorn::NilObjectException("ClassLayoutEditor.openingNode");
    const auto document = element->mainDocument();
    if (!document) throw vorn::NilObjectException("ClassLayoutEditor.openingNode");

    tag = Variant(element);
    allSupers = std::make_shared<VornAppCore::VornArray>();
    element->superTreeBuild(*allSupers, "", document->activeTarget());
    readFirstSuperClass();
    if (overlay) setOverlay();
    releaseArguments();
    editingNodes = std::make_shared<VornAppCore::VornArray>();
    editingNodesStyle = std::make_shared<vorn::Dictionary>();
    editingNodesEffects = std::make_shared<vorn::Dictionary>();
    editingNodeByName = std::make_shared<vorn::Dictionary>();
    closeSubViews();

    if (equalsIgnoreCase(element->type(), "class")) setVisible(true);
    if (hasSuper("NSWindow")) {
        insetFrameTop = 23;
        setVisible(true);
        drawHolder = false;
        doNotEditLeftTop = true;
    } else {
        drawHolder = true;
        insetFrameTop = 0;
    }
    loadValueSetters();
    if (hasSuper("UIView")) TopBasedCoordinates = true;
    else if (hasSuper("NSView")) TopBasedCoordinates = hasSuper("NSScrollView");

    showHeldObjects();

    if (hasSuper("NSSplitView")) {
        arrangeSideBySide = true;
        arrangeFitted = true;
        arrangeViewsSideBySideFitted();
        setOverlay();
    }
    placeRepresentation();
    moveCaption();
}

ClassLayoutEditor* ClassLayoutEditor::addChildEditorFor(const ElementPtr& child)
{
    auto* editor = new ClassLayoutEditor(this);
    editor->mainScrollView = mainScrollView;
    // Hidden before it joins, and shown once it has read its element: what it builds and
    // hides while it opens (its representation) then asks a shown designer for nothing.
    // Joined shown, each of thousands of views would make Qt search every pending event
    // of the design for a layout request of its own.
    editor->setVisible(false);
    addSubView(editor);
    editor->openNode(child, -1);
    editor->drawHolder = true;
    editor->moveable = true;
    editor->Resizeable = true;
    editor->setVisible(true);
    return editor;
}

ClassLayoutEditor* ClassLayoutEditor::addContentEditorFor(const ElementPtr& child)
{
    auto* editor = new ClassLayoutEditor(this);
    editor->mainScrollView = mainScrollView;
    editor->setTop(insetFrameTop);
    // Sized as it will be shown before it opens, so that views it holds read their
    // bottom-based frames against its real height also when it has no frame of its own.
    editor->setWidth(Width());
    editor->setHeight(Height() - insetFrameTop);
    editor->setVisible(false);
    setEdgeLocks(editor, true, true, true, true);
    editor->doNotEditLeftTop = true;
    editor->fillsOwner_ = true;
    addSubView(editor);
    editor->openNode(child, -1);
    editor->moveable = false;
    editor->Resizeable = false;
    editor->drawHolder = false;
    editor->fillOwner();
    // Its own rectangle: the window's counts the title bar, which the content view lies below.
    editor->originalRect = {0, 0, float(editor->Width()), float(editor->Height())};
    editor->setVisible(true);
    return editor;
}

void ClassLayoutEditor::showHeldObjects()
{
    const ElementPtr element = representedElement();
    if (!element || detached_) return;
    // What the element holds now, in order: each object and whether it is the content view.
    std::vector<std::pair<ElementPtr, bool>> held;
    std::unordered_map<const Element*, bool> contentOf;
    unwatchObjects();
    for (std::int32_t i = 0; i < element->childElementCount(); ++i) {
        const ElementPtr child = element->childElement(i);
        if (!child || !equalsIgnoreCase(child->type(), "object")) continue;
        // Told when the object is attached otherwise (its "assignment" changes).
        registerOn(child);
        watchedObjects_.push_back(child);
        const bool subview = isAttachedWith(child, "addSubview");
        if (!subview && !isAttachedWith(child, "setContentView")) continue;
        held.emplace_back(child, !subview);
        contentOf.emplace(child.get(), !subview);
    }
    // A view whose object left the element (removed, moved, undone), is attached otherwise
    // now or is shown by another view already leaves the design and the model at once.
    std::unordered_set<const Element*> shown;
    for (ClassLayoutEditor* editor : childEditors()) {
        const ElementPtr object = editor->representedElement();
        const auto at = object ? contentOf.find(object.get()) : contentOf.end();
        if (at != contentOf.end() && at->second == editor->fillsOwner_ && shown.insert(object.get()).second) continue;
        if (editor->overlay) removeSubView(editor->overlay);
        editor->detachFromModel();
        removeSubView(editor);
    }
    for (const auto& [object, content] : held) {
        if (shown.count(object.get())) continue;
        if (content) addContentEditorFor(object);
        else addChildEditorFor(object);
    }
}

void ClassLayoutEditor::unwatchObjects()
{
    for (const std::weak_ptr<VornDocCore::Node>& watched : watchedObjects_)
        if (const auto node = watched.lock()) node->editors().removeObject(this);
    watchedObjects_.clear();
}

void ClassLayoutEditor::closeSubViews()
{
    const QList<QPointer<View>> views = childs;
    unlistAllSubViews();
    for (const QPointer<View>& v : views)
        if (auto* editor = qobject_cast<ClassLayoutEditor*>(v.data())) editor->detachFromModel();
    // Deleted at once unless they may be in use further down the stack (DesignerAtWork).
    if (DesignerAtWork::now()) Control::closeWithHolder(nested_);
    else delete nested_.data();
    nested_ = nullptr;
    // A view placed outside the holder is closed on its own.
    for (const QPointer<View>& v : views)
        if (v && !v->isClosed()) v->closeControl();
}

QWidget* ClassLayoutEditor::getRectControl()
{
    if (!nested_) {
        auto* holder = new Control(this);
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        holder->setBounds(0, 0, Width(), Height());
        setEdgeLocks(holder, true, true, true, true);
        holder->show();
        nested_ = holder;
    }
    return nested_;
}

void ClassLayoutEditor::detachFromModel()
{
    detached_ = true;
    for (ClassLayoutEditor* child : childEditors()) child->detachFromModel();
    releaseArguments();
    unwatchObjects();
    Event_Close();
}

void ClassLayoutEditor::releaseArguments()
{
    if (!editingNodes) return;
    for (const Variant& v : *editingNodes)
        if (auto node = v.as<VornDocCore::Node>()) node->editors().removeObject(this);
}

QList<ClassLayoutEditor*> ClassLayoutEditor::childEditors() const
{
    QList<ClassLayoutEditor*> list;
    for (const QPointer<View>& v : childs)
        if (auto* editor = qobject_cast<ClassLayoutEditor*>(v.data()); editor && !editor->isClosed()) list.append(editor);
    return list;
}

void ClassLayoutEditor::registerOn(const ElementPtr& node)
{
    if (node) node->editors().addUniqueObject(this);
}

void ClassLayoutEditor::loadValueSetters()
{
    if (resizing || protectFromChange) return;
    if (!editingNodes) editingNodes = std::make_shared<VornAppCore::VornArray>();
    if (!editingNodesStyle) editingNodesStyle = std::make_shared<vorn::Dictionary>();
    if (!editingNodesEffects) editingNodesEffects = std::make_shared<vorn::Dictionary>();
    if (!editingNodeByName) editingNodeByName = std::make_shared<vorn::Dictionary>();
    releaseArguments();
    editingNodes->removeAll();
    editingNodesEffects->clear();
    editingNodeByName->clear();

    const ElementPtr element = representedElement();
    if (!element) return;
    const auto document = element->mainDocument();
    if (!document) throw vorn::NilObjectException("ClassLayoutEditor.loadValueSetters");
    const ElementPtr target = document->activeTarget();
    // A target that lists no architecture builds nothing and accepts no setter (a project
    // made from a BridgeSupport file has none): it prefers no setter to another, and the
    // design shows each view by all of its own.
    const bool buildsNothing = target->listForReading("architectures")->count() == 0;
    for (std::int32_t i = 0; i < element->childElementCount(); ++i) {
        const ElementPtr setter = element->childElement(i);
        if (!setter || !equalsIgnoreCase(setter->type(), "valueSetter")) continue;
        if (!buildsNothing && !VornCodeCore::acceptedByTarget(setter, target, false)) continue;
        const ElementPtr arg = setter->elementByNameByMemberType("", "argument");
        if (!arg) continue;
        registerOn(arg);
        editingNodes->addUniqueObject(Variant(arg));
        editingNodesEffects->setValue(Variant(arg), Variant(setter->name()));
        editingNodeByName->setValue(Variant(setter->name()), Variant(arg));
    }
    buttonUpdate();
    frameUpdate(nullptr);
    contentSizeUpdate(nullptr);
}

ElementPtr ClassLayoutEditor::argumentFor(const char* setterName) const
{
    if (!editingNodeByName) return nullptr;
    return elementOf(editingNodeByName->value(Variant(setterName)));
}

// ------------------------------------------------------------------ notices

bool ClassLayoutEditor::event(QEvent* event)
{
    const DesignerAtWork atWork;
    return NodeValueEditor::event(event);
}

void ClassLayoutEditor::informNodeChanged(const NodePtr& node, const std::string& kind, const Variant& value1,
                                          const Variant& value2, const Variant& value3)
{
    const DesignerAtWork atWork;
    NodeValueEditor::informNodeChanged(node, kind, value1, value2, value3);
}

void ClassLayoutEditor::nodeChanged(const NodePtr& node, const std::string& what, const Variant& value1,
                                    const Variant& /*value2*/, const Variant& /*value3*/)
{
    const bool forMe = node && node == representedNode;
    const ElementPtr child = elementOf(value1);
    if (forMe && child && (equalsIgnoreCase(what, "addedElement") || equalsIgnoreCase(what, "deletedElement"))) {
        if (equalsIgnoreCase(child->type(), "valueSetter")) loadValueSetters();
        else showHeldObjects();
        return;
    }
    // An object of this element attached otherwise (its undo and redo included).
    if (!forMe && equalsIgnoreCase(what, "attributeValueChanged"))
        if (const auto attribute = value1.as<VornDocCore::Attribute>();
            attribute && equalsIgnoreCase(attribute->tag, "assignment")) {
            showHeldObjects();
            return;
        }
    // The caption names the class and its first superclass as they are now: a rename of
    // either (its undo and redo included) gives the element new links or a new name.
    if (forMe && equalsIgnoreCase(what, "attributeValueChanged"))
        if (const auto attribute = value1.as<VornDocCore::Attribute>()) {
            const std::string& name = attribute->tag;
            if (equalsIgnoreCase(name, "supers") || equalsIgnoreCase(name, "superBase")) {
                if (const auto document = representedElement()->mainDocument()) {
                    allSupers = std::make_shared<VornAppCore::VornArray>();
                    representedElement()->superTreeBuild(*allSupers, "", document->activeTarget());
                    readFirstSuperClass();
                }
                update();
            } else if (equalsIgnoreCase(name, "name")) {
                update();
            }
        }
    if (!forMe && equalsIgnoreCase(what, "valueChanged")) {
        const ElementPtr arg = std::dynamic_pointer_cast<Element>(node);
        if (arg && equalsIgnoreCase(arg->type(), "argument")) loadValueSetters();
    }
}

void ClassLayoutEditor::readFirstSuperClass()
{
    firstSuperClass.clear();
    if (!allSupers || allSupers->count() == 0) return;
    if (auto link = allSupers->item(0).as<VornDocCore::superClassAssociation>()) {
        if (link->value.isText()) firstSuperClass = link->value.text();
        else if (auto cls = elementOf(link->value)) firstSuperClass = cls->name();
    }
}

void ClassLayoutEditor::subViewAdded(View* v)
{
    NodeValueEditor::subViewAdded(v);
    auto* child = qobject_cast<ClassLayoutEditor*>(v);
    if (!child) return;
    auto* o = new ClassLayoutEditorOverlay(this);
    child->overlay = o;
    o->considerInArrangement = false;
    o->controlledView = child;
    addSubView(o);
    o->setVisible(true);
    setOverlay();
    captionMayMove();
}

void ClassLayoutEditor::captionMayMove()
{
    // While this view opens, its nested views come one by one: the caption is placed once
    // they all stand, at the end of the open.
    if (opening) return;
    moveCaption();
}

void ClassLayoutEditor::moveCaption()
{
    if (lastCaptionSize_.isEmpty()) return;
    const QRect now = captionPlace(lastCaptionSize_);
    if (now == lastCaption_) return;
    update(lastCaption_);
    update(now);
}

void ClassLayoutEditor::setOverlay()
{
    if (resizing || !overlay) return;
    overlay->resizing = true;
    overlay->repositionAroundControlled();
    overlay->setVisible(true);
    overlay->resizing = false;
}

// ------------------------------------------------------------------ tree walks

ClassLayoutEditor* ClassLayoutEditor::parentClassLayoutEditor()
{
    if (auto* p = qobject_cast<ClassLayoutEditor*>(parentView.data())) return p;
    return this;
}

ClassLayoutEditor* ClassLayoutEditor::mainClassLayoutEditor()
{
    ClassLayoutEditor* e = this;
    while (auto* p = qobject_cast<ClassLayoutEditor*>(e->parentView.data())) e = p;
    return e;
}

void ClassLayoutEditor::deselectAllExcept(ClassLayoutEditor* except, bool alsoFocus)
{
    if (this != except) {
        selected = false;
        if (alsoFocus) editingFocus = false;
    }
    for (ClassLayoutEditor* child : childEditors()) child->deselectAllExcept(except, alsoFocus);
}

bool ClassLayoutEditor::hasSuper(const std::string& name) const
{
    if (!allSupers) return false;
    for (const Variant& v : *allSupers) {
        auto link = v.as<VornDocCore::superClassAssociation>();
        if (link && link->value.isText() && equalsIgnoreCase(link->value.text(), name)) return true;
    }
    return false;
}

bool ClassLayoutEditor::parentIsTopBased() const
{
    auto* p = qobject_cast<ClassLayoutEditor*>(parentView.data());
    return p && p->TopBasedCoordinates;
}

void ClassLayoutEditor::fillOwner()
{
    auto* owner = qobject_cast<ClassLayoutEditor*>(parentView.data());
    if (!fillsOwner_ || !owner) return;
    // A content view is as large as its window's area below the title bar, whatever its
    // own texts say (a window sizes the view it is given). Showing it so is no edit: the
    // views inside keep the places their frames give and nothing is written.
    QScopedValueRollback<bool> quiet(reading_, true);
    setLeft(0);
    setTop(owner->insetFrameTop);
    setWidth(owner->Width());
    setHeight(owner->Height() - owner->insetFrameTop);
}

bool ClassLayoutEditor::inRead() const
{
    for (const ClassLayoutEditor* e = this; e; e = qobject_cast<ClassLayoutEditor*>(e->parentView.data()))
        if (e->reading_) return true;
    return false;
}

bool ClassLayoutEditor::holdsSubviews() const
{
    if (!qobject_cast<ClassLayoutEditor*>(parentView.data())) return true;
    static const char* const controls[] = {"NSControl",     "UIControl",         "NSButton",
                                           "NSTextField",   "NSSecureTextField", "NSComboBox",
                                           "NSPopUpButton", "NSSearchField",     "UILabel"};
    for (const char* c : controls)
        if (hasSuper(c)) return false;
    return true;
}

// ------------------------------------------------------------------ geometry texts

namespace {

struct ReadGeometry {
    std::string symbol;
    std::vector<double> values;
};

// The call unit of a geometry text, when the text is one.
std::optional<ReadGeometry> readGeometry(const std::string& text)
{
    VornDocCore::UncompileString reader;
    reader.loadString(text);
    const auto unit = reader.retrieveCodeUnit();
    if (!unit) return std::nullopt;
    ReadGeometry g;
    g.symbol = unit->symbol;
    for (const auto& p : unit->paramaters()) g.values.push_back(vorn::designer::geometryNumber(p ? p->resolveValue().toString() : ""));
    return g;
}

}  // namespace

void ClassLayoutEditor::frameUpdate(const ElementPtr& fallback)
{
    ElementPtr arg = argumentFor("setFrame");
    if (!arg) arg = fallback;
    if (!arg) return;
    const Variant text = arg->value()->data();
    if (!text.isText()) return;
    registerOn(arg);
    const auto read = readGeometry(std::string(text.text()));
    {
        QScopedValueRollback<bool> guard(resizing, true);
        if (read && read->values.size() == 4 &&
            (equalsIgnoreCase(read->symbol, "NSMakeRect") || equalsIgnoreCase(read->symbol, "CGRectMake"))) {
            // Applying what was read must not write it back half-applied.
            QScopedValueRollback<bool> quiet(reading_, true);
            editingNodes->addUniqueObject(Variant(arg));
            editingNodesEffects->setValue(Variant(arg), Variant("setFrame"));
            editingNodesStyle->setValue(Variant(arg), Variant(read->symbol));
            editingNodeByName->setValue(Variant("setFrame"), Variant(arg));
            const auto& p = read->values;
            originalRect = {float(p[0]), float(p[1]), float(p[2]), float(p[3])};
            // The whole rectangle at once: applied edge by edge, each edge would lay the view
            // and what it holds out again.
            QRect r = geometry();
            if (!doNotEditWidthHeight) r.setSize(QSize(std::max(0, pixels(p[2])), std::max(0, pixels(p[3]))));
            const bool topBased = parentIsTopBased();
            if (!doNotEditLeftTop) {
                r.moveLeft(pixels(p[0]));
                if (topBased) r.moveTop(pixels(p[1]));
                else if (parentView)
                    r.moveTop(whole(static_cast<double>(parentView->Height() - r.height()) - std::round(p[1])));
            }
            setBounds(r.x(), r.y(), r.width(), r.height());
            // Re-laying keeps nested views by their bottom distance.
            if (!doNotEditLeftTop && topBased) originalRect.y = static_cast<float>(bottom());
            fillOwner();
        }
    }
    setOverlay();
}

void ClassLayoutEditor::contentSizeUpdate(const ElementPtr& fallback)
{
    ElementPtr arg = argumentFor("setContentSize");
    if (!arg) arg = fallback;
    if (!arg) return;
    const Variant text = arg->value()->data();
    if (!text.isText()) return;
    registerOn(arg);
    const auto read = readGeometry(std::string(text.text()));
    {
        QScopedValueRollback<bool> guard(resizing, true);
        if (read && read->values.size() == 2 && equalsIgnoreCase(read->symbol, "NSMakeSize")) {
            QScopedValueRollback<bool> quiet(reading_, true);
            editingNodes->addUniqueObject(Variant(arg));
            editingNodesEffects->setValue(Variant(arg), Variant("setContentSize"));
            editingNodesStyle->setValue(Variant(arg), Variant("NSMakeSize"));
            editingNodeByName->setValue(Variant("setContentSize"), Variant(arg));
            if (!doNotEditWidthHeight) {
                setWidth(pixels(read->values[0]));
                setHeight(pixels(read->values[1]) + insetFrameTop);
            }
            originalRect = {0, 0, float(Width()), float(Height() - insetFrameTop)};
            fillOwner();
        }
    }
    setOverlay();
}

void ClassLayoutEditor::frameSave()
{
    if (opening || inRead() || detached() || (doNotEditLeftTop && doNotEditWidthHeight)) return;
    QScopedValueRollback<bool> guard(protectFromChange, true);
    const ElementPtr arg = argumentFor("setFrame");
    if (!arg || !editingNodesStyle) return;
    const std::string c = editingNodesStyle->value(Variant(arg)).toString();
    if (!equalsIgnoreCase(c, "NSMakeRect") && !equalsIgnoreCase(c, "CGRectMake")) return;
    const int b = static_cast<int>(bottom());
    std::string text;
    if (doNotEditLeftTop) text = vorn::designer::frameText(c, 0, 0, Width(), Height());
    else if (parentIsTopBased()) text = vorn::designer::frameText(c, Left(), Top(), Width(), Height());
    else text = vorn::designer::frameText(c, Left(), b, Width(), Height());
    arg->value()->setData(Variant(text));
    originalRect = {float(Left()), float(b), float(Width()), float(Height())};
}

void ClassLayoutEditor::contentSizeSave()
{
    if (opening || inRead() || detached() || (doNotEditLeftTop && doNotEditWidthHeight)) return;
    QScopedValueRollback<bool> guard(protectFromChange, true);
    const ElementPtr arg = argumentFor("setContentSize");
    if (!arg || !editingNodesStyle) return;
    if (!equalsIgnoreCase(editingNodesStyle->value(Variant(arg)).toString(), "NSMakeSize")) return;
    arg->value()->setData(Variant(vorn::designer::contentSizeText(Width(), Height() - insetFrameTop)));
    originalRect = {0, 0, float(Width()), float(Height() - insetFrameTop)};
}

void ClassLayoutEditor::buttonUpdate()
{
    auto textOf = [this](const char* setter) {
        const ElementPtr arg = argumentFor(setter);
        return arg ? arg->value()->data().toString() : std::string();
    };
    const auto look = vorn::designer::buttonLookFor(textOf("setButtonType"), textOf("setBezelStyle"));
    if (!aquaView) return;
    if (look.kind) aquaView->buttonKind = *look.kind;
    if (look.hide) aquaView->setVisible(false);
}

// ------------------------------------------------------------------ moving and re-layout

void ClassLayoutEditor::moved()
{
    NodeValueEditor::moved();
    setOverlay();
    if (!doNotEditLeftTop) frameSave();
    if (ClassLayoutEditor* holder = parentClassLayoutEditor(); holder && holder != this) holder->captionMayMove();
}

void ClassLayoutEditor::resized()
{
    NodeValueEditor::resized();
    // The nested views were placed against the height this editor had before; a window's
    // originalRect may count its title bar or not, and a content view without texts of its
    // own never writes one, so neither is the reference.
    CGRect old = originalRect;
    old.height = float(laidHeight_);
    laidHeight_ = Height();
    placeRepresentation();
    if (!opening)
        for (ClassLayoutEditor* child : childEditors()) child->resizeUsingOldPosition(old);
    setOverlay();
    frameSave();
    contentSizeSave();
    if (ClassLayoutEditor* holder = parentClassLayoutEditor(); holder && holder != this) holder->captionMayMove();
}

void ClassLayoutEditor::resizeUsingOldPosition(const CGRect& old)
{
    resizeMask = 33;
    const EdgeLocks locks = edgeLocks(this);
    if (locks.right || locks.bottom) return;
    // Where the view was shown against the parent's previous height.
    const int oldBottom = static_cast<int>(std::lround(old.height)) - Top() - Height();
    if (inRead()) {
        // The parent's size was read from the model (opening, Undo, Redo, a text typed
        // elsewhere): the view stays where its own frame puts it, and nothing is written.
        if (!parentIsTopBased() && parentView) setTop(parentView->Height() - Height() - oldBottom);
        return;
    }
    // A user's resize of the parent: the view keeps its place under the parent's top-left
    // corner (its Left and Top do not change) and its new bottom distance is written.
    contentSizeSave();
    frameSave();
}

// ------------------------------------------------------------------ open and paint

void ClassLayoutEditor::openEvent()
{
    auto* aqua = new AquaControlRepresentation(this);
    aquaView = aqua;
    aqua->setVisible(false);
    aqua->embedWithin(this, 0, 0, 300, 300);
    NodeValueEditor::openEvent();
}

int ClassLayoutEditor::lookRow() const
{
    if (!representedElement()) return 10;
    if (hasSuper("NSButton")) return 1;
    if (hasSuper("NSComboBox")) return 2;
    if (hasSuper("NSSplitView")) return 3;
    if (hasSuper("NSWindow")) return 4;
    if (hasSuper("NSTextField") || hasSuper("NSSecureTextField")) return 5;
    if (hasSuper("NSPopUpButton")) return 6;
    if (hasSuper("NSSearchField")) return 7;
    return drawHolder ? 8 : 9;
}

void ClassLayoutEditor::placeRepresentation()
{
    if (!aquaView) return;
    aquaView->setBounds(0, 0, Width(), Height());
    const int look = lookRow();
    if (look != 1 && look != 2 && look != 6) return;
    aquaView->controlType = "button";
    if (look == 2) aquaView->buttonKind = 16;
    if (look == 6) aquaView->buttonKind = 5;
    aquaView->setVisible(true);
}

void ClassLayoutEditor::paint(QPainter& g)
{
    const int W = Width();
    const int H = Height();
    g.setRenderHint(QPainter::Antialiasing, false);
    // Placed already when the editor opened or was resized, so that nothing changes here:
    // a view shown or moved while painting would be painted again at the next paint of
    // anything, the whole design after its first paint.
    placeRepresentation();
    const ElementPtr element = representedElement();
    auto placeholder = [&] {
        frameRect(g, QColor(200, 200, 200), 0, 0, W, H);
        frameRect(g, QColor(255, 255, 255), 1, 1, W - 2, H - 2);
        if (W > 4 && H > 4) g.drawImage(QRect(2, 2, W - 4, H - 4), placeholderTint(), QRect(0, 0, 2, 2));
        g.setPen(QColor(255, 255, 255));
        QFont f = g.font();
        f.setBold(true);
        g.setFont(f);
    };
    // The caption keeps clear of the views nested in this one: drawn under them it would
    // be cut by them and would show through where they leave room.
    // A caption wider than the view is cut at its end, where an ellipsis says so.
    auto label = [&] {
        // A superclass linked as an element is named as it is called now.
        readFirstSuperClass();
        const QFontMetrics m(g.font());
        const QString text = m.elidedText(QString::fromStdString(element->name() + " (" + firstSuperClass + ")"),
                                          Qt::ElideRight, std::max(0, W - 4));
        lastCaptionSize_ = QSize(m.horizontalAdvance(text), m.height());
        lastCaption_ = captionPlace(lastCaptionSize_);
        lastCaptionText_ = lastCaption_.isEmpty() ? QString() : text;
        if (!lastCaption_.isEmpty()) g.drawText(lastCaption_.left(), lastCaption_.top() + m.ascent(), text);
    };
    lastLook_ = lookRow();
    lastCaption_ = QRect();
    lastCaptionText_.clear();
    switch (lastLook_) {
    case 10: frameRect(g, QColor(255, 0, 0), 0, 0, W, H); break;
    case 3:
        placeholder();
        label();
        break;
    case 4: {
        const QPixmap left = vorn::resources::titlebar_left();
        const QPixmap centre = vorn::resources::titlebar_center();
        const QPixmap right = vorn::resources::titlebar_right();
        const int lw = left.width();
        if (!left.isNull()) g.drawPixmap(0, 0, left);
        if (!centre.isNull() && W - 2 * lw > 0) g.drawPixmap(QRect(lw, 0, W - 2 * lw, 23), centre, centre.rect());
        if (!right.isNull()) g.drawPixmap(W - right.width(), 0, right);
        if (left.isNull() || centre.isNull() || right.isNull())
            g.fillRect(QRect(0, 0, W, std::min(23, H)), QColor(214, 214, 214));
        if (H - insetFrameTop > 0) g.fillRect(QRect(0, insetFrameTop, W, H - insetFrameTop), QColor(232, 232, 232));
        break;
    }
    case 5:
        g.fillRect(QRect(0, 0, W, H), QColor(255, 255, 255));
        frameRect(g, QColor(179, 179, 179), 0, 0, W, H);
        frameRect(g, QColor(112, 112, 112), 0, 0, W, 1);
        frameRect(g, QColor(202, 202, 202), 1, 1, W - 2, 1);
        frameRect(g, QColor(246, 246, 246), 1, 2, W - 2, 1);
        break;
    case 7:
        g.setRenderHint(QPainter::Antialiasing, true);
        fillRound(g, QColor(119, 119, 119), 0, 0, W, H, H);
        fillRound(g, QColor(199, 199, 199), 0, 1, W, H - 1, H);
        fillRound(g, QColor(255, 255, 255), 1, 2, W - 2, H - 3, H);
        g.setRenderHint(QPainter::Antialiasing, false);
        break;
    case 8:
        placeholder();
        label();
        break;
    default: break;  // the theme-drawn controls (1, 2, 6) and nothing (9)
    }
    if (selected) frameRect(g, QColor(255, 0, 0), 0, 0, W, H);
}

QRect ClassLayoutEditor::captionPlace(const QSize& size) const
{
    const int left = static_cast<int>(Width() / 2.0 - size.width() / 2.0);
    // The rows, [top, bottom), that nested views and their handles take in the caption's
    // columns; a view of thousands is placed in one sort of them.
    std::vector<std::pair<int, int>> taken;
    auto take = [&](const QRect& r) {
        if (size.isEmpty() || r.isEmpty() || r.right() < left || r.left() >= left + size.width()) return;
        taken.emplace_back(r.top(), r.bottom() + 1);
    };
    for (ClassLayoutEditor* child : childEditors()) {
        if (!child->isVisible()) continue;
        take(child->geometry());
        if (child->overlay) take(child->overlay->geometry());
    }
    std::sort(taken.begin(), taken.end());
    int top = 2;
    for (const auto& [from, to] : taken) {
        if (from >= top + size.height()) break;
        top = std::max(top, to);
    }
    if (top + size.height() > Height() - 2) return {};
    return {QPoint(left, top), size};
}

// ------------------------------------------------------------------ drop

void ClassLayoutEditor::Event_DropObject(const QRect& dropRect)
{
    const ElementPtr dragged = vorn::appServices().draggedItem();
    const ElementPtr target = representedElement();
    if (!dragged || !target) return;
    const auto document = target->mainDocument();
    if (!document) return;
    // The copy is made, named and placed out of the tree without steps of its own; its
    // addition is the one step that Undo takes back whole and Redo brings back.
    VornDocCore::QuietBuild build(*document);
    const ElementPtr copy = elementOf(dragged->cloneObject(true, document));
    if (!copy) return;
    copy->setName(target->getUnusedName(copy->name(), true, 1));
    for (std::int32_t i = 0; i < copy->childElementCount(); ++i) {
        const ElementPtr k = copy->childElement(i);
        if (!k) continue;
        if (equalsIgnoreCase(k->type(), "object")) {
            k->setAttributeValuePrimitive("name", Variant(target->getUnusedName(k->name(), true, 1)));
        } else if (equalsIgnoreCase(k->type(), "valueSetter") && equalsIgnoreCase(k->name(), "setFrame")) {
            const ElementPtr arg = k->elementByNameByMemberType("", "argument");
            if (!arg) continue;
            QRect r = dropRect;
            if (r.width() <= 0 || r.height() <= 0) {
                // A drag that brought no row size keeps the object's own size.
                const auto own = readGeometry(arg->value()->data().toString());
                if (own && own->values.size() == 4) r.setSize(QSize(pixels(own->values[2]), pixels(own->values[3])));
            }
            r = placedInside(r);
            const int y = TopBasedCoordinates ? r.top() : Height() - r.top() - r.height();
            arg->value()->setData(Variant(vorn::designer::frameText("NSMakeRect", r.left(), y, r.width(), r.height())));
        }
    }
    build.addTo(target, copy);
    if (auto* made = qobject_cast<ClassLayoutEditor*>(subViewWithTag(Variant(copy)))) made->selectAlone();
}

QRect ClassLayoutEditor::placedInside(const QRect& r) const
{
    // Below a window's title bar; a view larger than the area starts at its top-left.
    const QRect area(0, insetFrameTop, Width(), Height() - insetFrameTop);
    QRect placed = r;
    placed.moveLeft(r.width() <= area.width() ? std::clamp(r.left(), area.left(), area.right() + 1 - r.width())
                                              : area.left());
    placed.moveTop(r.height() <= area.height() ? std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height())
                                               : area.top());
    return placed;
}

void ClassLayoutEditor::selectAlone()
{
    ClassLayoutEditor* top = mainClassLayoutEditor();
    QList<ClassLayoutEditor*> marked;
    top->collectMarked(marked);
    selected = true;
    top->deselectAllExcept(this, false);
    // Only the views whose selection changed are drawn again, not the whole design.
    for (ClassLayoutEditor* e : marked) e->redrawMarks();
    redrawMarks();
    if (mainScrollView) {
        mainScrollView->markSelection(this);
        mainScrollView->invoke_elementSelected(representedElement());
    }
}

void ClassLayoutEditor::collectMarked(QList<ClassLayoutEditor*>& into)
{
    // Editors nest as the elements they show: the walk keeps its own list, each
    // editor before its children, in their order.
    QList<ClassLayoutEditor*> pending{this};
    while (!pending.isEmpty()) {
        ClassLayoutEditor* editor = pending.takeLast();
        if (editor->selected) into.append(editor);
        const QList<ClassLayoutEditor*> children = editor->childEditors();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.append(*it);
    }
}

void ClassLayoutEditor::redrawMarks()
{
    // The selection frame is the outermost pixel line; what lies inside stays as it was.
    update(QRegion(rect()).subtracted(QRegion(rect().adjusted(1, 1, -1, -1))));
    if (overlay) overlay->update();
}
