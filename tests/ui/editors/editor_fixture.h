#pragma once

// A small project in memory for the editor tests: a document recording undo steps,
// a class with a method, and helpers that read back what the editors wrote.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <memory>
#include <string>

#include "../qt_app.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/undo_redo.h"
#include "ui/editors/list_box.h"

namespace editors_test {

using namespace VornDocCore;
using vorn::Variant;

struct EditorFixture : ::testing::Test {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    ElementPtr root;
    ElementPtr cls;

    EditorFixture()
    {
        doc->projectSaveType = "xml";
        root = element("root_1", "Project", "Project");
        doc->addChildElementPrimitive(root);
        cls = element("class_1", "Circle", "class");
        root->addChildElementPrimitive(cls);
        doc->recordUndoRedo = true;
    }

    // An element made quietly (no undo step), not yet in the tree.
    ElementPtr element(const std::string& id, const std::string& name, const std::string& type)
    {
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        auto e = doc->newElementWithCustomID(id);
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        doc->recordUndoRedo = was;
        return e;
    }

    // A child element of parent holding value as its own value, made quietly.
    ElementPtr child(const ElementPtr& parent, const std::string& id, const std::string& name, const Variant& value,
                     const std::string& type = "")
    {
        auto e = element(id, name, type);
        parent->addChildElementPrimitive(e);
        e->value()->changeValuePrimitive(value);
        return e;
    }

    std::int32_t undoCount() const { return doc->undoStack().count(); }

    // Renders a widget into the build folder for looking at.
    static QString render(QWidget& w, const QString& name)
    {
        QDir().mkpath(VORN_RENDER_DIR);
        const QString path = QString(VORN_RENDER_DIR) + "/" + name + ".png";
        w.grab().save(path);
        return path;
    }

    // Where a user clicks to toggle the check box of a list cell.
    static QPoint checkPoint(ListBox& list, int row, int column)
    {
        const QRect line = list.visualItemRect(list.itemAt(row));
        QStyleOptionViewItem opt;
        opt.initFrom(list.viewport());
        opt.rect = QRect(list.header()->sectionViewportPosition(column), line.top(), list.header()->sectionSize(column),
                         line.height());
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opt.text = list.cell(row, column);
        return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &list).center();
    }
};

}  // namespace editors_test
