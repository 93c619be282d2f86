#pragma once

// A small project for the layout designer tests: a document recording undo steps whose
// root defines the framework classes the designer recognises by name (NSView, NSWindow,
// NSButton, ...), helpers that make classes and view objects with their value setters,
// and a shown designer page driven with synthesized mouse events and drops.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "../qt_app.h"
#include "foundation/vorn_array.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/undo_redo.h"
#include "ui/app_services.h"
#include "ui/designer/aqua_control_representation.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"

namespace designer_test {

using namespace VornDocCore;
using vorn::Variant;

inline VornAppCore::VornArrayPtr listOf(std::initializer_list<const char*> items)
{
    auto list = std::make_shared<VornAppCore::VornArray>();
    for (const char* i : items) list->append(Variant(i));
    return list;
}

// A document with the framework classes as project classes, linked by name.
struct DesignProject {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    ElementPtr root;

    DesignProject()
    {
        doc->projectSaveType = "xml";
        root = element("Project", "project");
        doc->addChildElementPrimitive(root);
        root->setAttributeValuePrimitive("architectures", Variant(listOf({"i386"})));
        const char* chain[][2] = {
            {"NSObject", ""},           {"NSResponder", "NSObject"},    {"NSView", "NSResponder"},
            {"NSWindow", "NSResponder"}, {"NSControl", "NSView"},       {"NSButton", "NSControl"},
            {"NSTextField", "NSControl"}, {"NSSecureTextField", "NSTextField"}, {"NSComboBox", "NSTextField"},
            {"NSSearchField", "NSControl"}, {"NSPopUpButton", "NSControl"}, {"NSScrollView", "NSView"},
            {"NSSplitView", "NSView"},  {"UIView", ""},
        };
        // Popup and search fields hang off NSControl here so that each look can be seen.
        for (const auto& c : chain) makeClass(c[0], c[1]);
        doc->recordUndoRedo = true;
    }

    ElementPtr element(const std::string& name, const std::string& type)
    {
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        auto e = doc->newElement();
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        doc->recordUndoRedo = was;
        return e;
    }

    // A class of the project whose superclass is named super (none when empty).
    ElementPtr makeClass(const std::string& name, const std::string& super)
    {
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        auto c = element(name, "class");
        root->addChildElementPrimitive(c);
        if (!super.empty()) c->addSuperClass(Variant(super), false);
        doc->recordUndoRedo = was;
        return c;
    }

    // A value setter of owner with one unnamed argument holding text.
    ElementPtr setter(const ElementPtr& owner, const std::string& name, const std::string& text)
    {
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        auto s = element(name, "valueSetter");
        s->setAttributeValuePrimitive("setterScheme", Variant("Setter Method"));
        owner->addChildElementPrimitive(s);
        auto a = element("", "argument");
        s->addChildElementPrimitive(a);
        a->value()->changeValuePrimitive(Variant(text));
        doc->recordUndoRedo = was;
        return a;
    }

    // A view object of class cls attached to owner with assignment, framed by frame
    // (no "setFrame" setter when empty).
    ElementPtr object(const ElementPtr& owner, const std::string& name, const std::string& cls,
                      const std::string& assignment, const std::string& frame)
    {
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        auto o = element(name, "object");
        o->setAttributeValuePrimitive("assignment", Variant(assignment));
        owner->addChildElementPrimitive(o);
        if (!cls.empty()) o->addSuperClass(Variant(cls), false);
        if (!frame.empty()) setter(o, "setFrame", frame);
        doc->recordUndoRedo = was;
        return o;
    }

    // The text of an argument element.
    static std::string text(const ElementPtr& arg) { return arg->value()->data().toString(); }

    // The undo steps recorded since count, oldest first, as "action subject-text" lines.
    std::vector<std::string> stepsSince(std::int32_t count) const
    {
        std::vector<std::string> out;
        const auto& stack = doc->undoStack();
        for (std::int32_t i = count; i < stack.count(); ++i) {
            auto step = stack.item(i).as<UndoRedo>();
            if (!step) continue;
            out.push_back(step->action + " " + step->ValueNew().toString());
        }
        return out;
    }
};

// A shown designer page, 800 x 700, with mouse helpers in canvas coordinates.
struct DesignerFixture : ::testing::Test, DesignProject {
    std::unique_ptr<LayoutEditor> page = std::make_unique<LayoutEditor>();
    std::vector<ElementPtr> selections;

    DesignerFixture()
    {
        page->resize(800, 700);
        page->onElementSelected = [this](const ElementPtr& e) { selections.push_back(e); };
        page->show();
    }
    ~DesignerFixture() override
    {
        vorn::appServices().setDraggedItem(nullptr);
        page.reset();
        View::setClockForTesting(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ClassLayoutEditor* top() const { return page->topEditor(); }
    QWidget* canvas() const { return page->scrollView()->Canvas1; }

    // The child editor of parent for element (nullptr when there is none).
    static ClassLayoutEditor* editorOf(ClassLayoutEditor* parent, const ElementPtr& element)
    {
        return qobject_cast<ClassLayoutEditor*>(parent->subViewWithTag(Variant(element)));
    }

    // A point given in an editor's coordinates, in the canvas's.
    QPoint at(QWidget* w, int x, int y) const { return w->mapTo(canvas(), QPoint(x, y)); }

    void press(QPoint p) { QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, p); }
    void drag(QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(canvas()->mapToGlobal(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &move);
    }
    void release(QPoint p) { QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, p); }
    void dragFromTo(QPoint from, QPoint to, int steps = 3)
    {
        press(from);
        for (int i = 1; i <= steps; ++i) drag(from + (to - from) * i / steps);
        release(to);
    }

    // A library row, held at hot, dragged over the designer and dropped at p of widget w
    // (w's coordinates); answers the element the drop made and selected, nullptr when the
    // designer refused the drop.
    ElementPtr dropRow(QWidget* w, QPoint p, const ElementPtr& row, QPoint hot = {4, 4})
    {
        vorn::appServices().setDraggedItem(row);
        std::unique_ptr<QMimeData> data(vorn::designer::makeRowDragData(row, QRect(QPoint(), rowSize(row)), hot));
        const QPoint c = at(w, p.x(), p.y());
        QDragEnterEvent enter(c, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &enter);
        QDragMoveEvent move(c, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &move);
        if (!move.isAccepted()) return nullptr;
        const auto seen = selections.size();
        QDropEvent drop(QPointF(c), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &drop);
        return selections.size() > seen ? selections.back() : nullptr;
    }
    // The argument of an object's "setFrame" value setter.
    static ElementPtr frameOf(const ElementPtr& object)
    {
        auto s = object->elementByNameByMemberType("setFrame", "valueSetter");
        return s ? s->elementByNameByMemberType("", "argument") : nullptr;
    }
    // The size a row's frame gives.
    static QSize rowSize(const ElementPtr& row)
    {
        const auto frame = frameOf(row);
        int x = 0, y = 0, w = 0, h = 0;
        if (!frame || std::sscanf(text(frame).c_str(), "NSMakeRect(%d,%d,%d,%d)", &x, &y, &w, &h) != 4) return {};
        return {w, h};
    }
    // The grip in the bottom-right corner of the band around the class, dragged by `by`.
    void gripDrag(QPoint by, int steps)
    {
        ClassLayoutEditorOverlay* band = top()->overlay;
        const QPoint grip = at(band, band->Width() - 5, band->Height() - 5);
        dragFromTo(grip, grip + by, steps);
    }

    // What the page's window shows, as painted into it once the events are handled (not a
    // fresh rendering). The events the loop handles ask for a repaint, which comes on its
    // next pass.
    QImage shownInWindow() const
    {
        QApplication::processEvents();
        QApplication::processEvents();
        return page->screen()->grabWindow(page->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Renders a widget into the build folder for looking at.
    static QString render(QWidget& w, const QString& name)
    {
        QDir().mkpath(VORN_RENDER_DIR);
        const QString path = QString(VORN_RENDER_DIR) + "/" + name + ".png";
        w.grab().save(path);
        return path;
    }
};

}  // namespace designer_test
