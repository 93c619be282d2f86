#pragma once

// A small project in memory for the class browser's tests: a document that records undo
// steps and remembers what it was asked to select, the Cocoa classes the add-member bar
// looks for (NSObject, NSView, NSWindow, UIView, UIWindow) and a class "Circle" based on
// NSObject.

#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "../qt_app.h"
#include "foundation/ci_text.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "model/undo_redo.h"

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace classbrowser_test {

using namespace VornDocCore;
using vorn::Variant;

// A document that keeps the selections it was asked for.
class RecordingDocument : public Document {
public:
    struct Selection {
        ElementPtr element;
        bool open;
        std::int32_t line;
    };
    std::vector<Selection> selections;

protected:
    void elementSelected(const ElementPtr& element, bool open, std::int32_t line) override
    {
        selections.push_back({element, open, line});
    }
};

struct BrowserFixture : ::testing::Test {
    std::shared_ptr<RecordingDocument> doc = std::make_shared<RecordingDocument>();
    ElementPtr root;
    ElementPtr cls;

    BrowserFixture()
    {
        doc->projectSaveType = "xml";
        root = element("root_1", "Project", "project");
        doc->addChildElementPrimitive(root);
        // Classes of every architecture, so that names resolve without a target.
        root->architecturesForEditing()->append(Variant("all"));
        ElementPtr nsObject = classNamed("NSObject", "");
        classNamed("NSView", "NSObject");
        classNamed("NSWindow", "NSObject");
        classNamed("UIView", "NSObject");
        classNamed("UIWindow", "UIView");
        (void)nsObject;
        cls = classNamed("Circle", "NSObject");
        doc->recordUndoRedo = true;
    }

    // An element made quietly (no undo step), not yet in the tree.
    ElementPtr element(const std::string& id, const std::string& name, const std::string& type,
                       const std::string& role = "")
    {
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        auto e = doc->newElementWithCustomID(id);
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        e->setAttributeValuePrimitive("role", Variant(role));
        doc->recordUndoRedo = was;
        return e;
    }

    // A member of parent, added quietly.
    ElementPtr member(const ElementPtr& parent, const std::string& name, const std::string& type,
                      const std::string& role = "")
    {
        static int counter = 0;
        auto e = element("m_" + std::to_string(++counter), name, type, role);
        parent->addChildElementPrimitive(e);
        return e;
    }

    // A child of parent named name whose own value is text (parameters, code, ...).
    ElementPtr valueChild(const ElementPtr& parent, const std::string& name, const std::string& text,
                          const std::string& type = "")
    {
        auto e = member(parent, name, type);
        e->value()->changeValuePrimitive(Variant(text));
        return e;
    }

    // A class under the project root with a weak name link to its superclass.
    ElementPtr classNamed(const std::string& name, const std::string& super)
    {
        auto c = element("class_" + name, name, "class");
        root->addChildElementPrimitive(c);
        if (!super.empty()) {
            const bool was = doc->recordUndoRedo;
            doc->recordUndoRedo = false;
            c->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant(super), "weak")), true);
            doc->recordUndoRedo = was;
        }
        return c;
    }

    std::int32_t undoCount() const { return doc->undoStack().count(); }
    std::string topUndoAction() const
    {
        auto step = doc->undoStack().lastItem().as<UndoRedo>();
        return step ? step->action : std::string();
    }

    // The subtree of an element as indented lines: type, role, name, the listed
    // attributes that are set, and its own value when it has one.
    static std::string dump(const ElementPtr& e, int depth = 0)
    {
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        line += e->type() + "|" + e->role() + "|" + e->name();
        for (const char* key : {"isGroup", "instance", "assignment", "setterScheme", "applyValue"})
            if (e->attributeHas(key) && !e->attributeValue(key).isNil()) line += std::string(" ") + key + "=" + e->attributeValue(key).toString();
        if (e->valueIfAny() && !e->value()->data().isNil()) line += " value=" + e->value()->data().toString();
        for (const Variant& s : *e->supersForEditing())
            if (auto link = s.as<superClassAssociation>()) line += " super=" + link->value.toString() + "/" + link->powerManner;
        line += "\n";
        const std::int32_t n = e->childElementCount();
        for (std::int32_t i = 0; i < n; ++i) line += dump(e->childElement(i), depth + 1);
        return line;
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

}  // namespace classbrowser_test
