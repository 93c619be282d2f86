/*
 * Turns what the model tells its surroundings into plain strings and fields that a test can
 * compare. The functions describe and nodeName give values and nodes one text form, so a notice
 * reads the same whether an editor or the document wrote it. ModelFixture ties the pieces
 * together: it makes the document, installs the menu items, turns undo recording on, and takes the
 * menu items out again when it ends.
 */
#pragma once

// Recording stand-ins for what the model talks to: an editor, a document owner
// (the window's handlers), the Edit menu items and the message boxes.

#include <memory>
#include <string>
#include <vector>

#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/edit_menu.h"
#include "model/element.h"
#include "model/node_editor.h"
#include "model/undo_redo.h"

namespace vorn_test {

using namespace VornDocCore;
using vorn::Variant;

// One notice or event, as text, so tests compare whole sequences.
inline std::string describe(const Variant& v)
{
    if (v.isNil()) return "nil";
    // Nodes are written by kind and tag, not by content: the attribute width gives "attr:width",
    // while the text 10 gives "10".
    if (auto a = v.as<Attribute>()) return "attr:" + a->tag;
    if (auto e = v.as<Element>()) return "el:" + e->tag;
    return v.toString();
}

inline std::string nodeName(const NodePtr& n)
{
    // Null has to be caught first, since the tag is read below. A node that is no Attribute is
    // written as an element without a further check.
    if (!n) return "nil";
    if (std::dynamic_pointer_cast<Attribute>(n)) return "attr:" + n->tag;
    return "el:" + n->tag;
}

class RecordingEditor : public NodeEditor {
public:
    // The log is borrowed and must outlive the editor. Several editors may write to one log, where
    // the name tells them apart and the order of the lines shows who was told first.
    RecordingEditor(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void informNodeChanged(const NodePtr& node, const std::string& kind, const Variant& a, const Variant& b,
                           const Variant& c) override
    {
        log_->push_back(name_ + " " + nodeName(node) + " " + kind + " " + describe(a) + " " + describe(b) + " " +
                        describe(c));
        // Runs after the line is written, so a hook that destroys or removes other editors finds
        // this notice already in the log. An unset hook must be skipped, because calling an empty
        // std::function throws.
        if (onNotice) onNotice();
    }
    std::function<void()> onNotice;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class RecordingDocument : public Document {
public:
    std::vector<std::string> log;

protected:
    void statusUpdatedEvent(const std::string& title, const std::string& message, std::int32_t value,
                            std::int32_t maximum) override
    {
        // The quotes keep an empty title or message visible in the line.
        log.push_back("status '" + title + "' '" + message + "' " + std::to_string(value) + " " + std::to_string(maximum));
    }
    void documentLoaded() override { log.push_back("documentLoaded"); }
    void documentCanDisplay() override { log.push_back("documentCanDisplay"); }
    void elementAddedChild(const ElementPtr& p, const ElementPtr& c) override
    {
        log.push_back("elementAddedChild el:" + p->tag + " el:" + c->tag);
    }
    void errorPosted(const std::string& category, const std::string& kind, std::int32_t line,
                     const std::string& message, const ElementPtr& element) override
    {
        // An error may come without an element, which is then written as "nil".
        log.push_back("errorPosted " + category + " " + kind + " " + std::to_string(line) + " " + message + " " +
                      (element ? element->tag : "nil"));
    }
    void elementSelected(const ElementPtr& e, bool open, std::int32_t line) override
    {
        log.push_back("elementSelected el:" + e->tag + (open ? " open " : " closed ") + std::to_string(line));
    }
    void elementChanged(const NodePtr& node, const std::string& what, const Variant& a, const Variant& b,
                        const Variant& c) override
    {
        // Has the layout of an editor's line with "document" in place of the editor's name, so
        // both sides can be compared part by part.
        log.push_back("document " + nodeName(node) + " " + what + " " + describe(a) + " " + describe(b) + " " +
                      describe(c));
    }
};

class RecordingMenuItem : public EditMenuItem {
public:
    std::string text;
    bool autoEnable = false;
    bool enabled = false;
    void setText(const std::string& t) override { text = t; }
    void setAutoEnable(bool a) override { autoEnable = a; }
    void setEnabled(bool e) override { enabled = e; }
};

class RecordingNotifier : public vorn::UserNotifier {
public:
    std::vector<std::string> messages;
    RecordingNotifier() { vorn::setUserNotifier(this); }
    // Withdraws the pointer before the object is gone. It sets null and does not bring back an
    // earlier notifier, so keep one alive at a time.
    ~RecordingNotifier() override { vorn::setUserNotifier(nullptr); }
    void showMessage(const std::string& m) override { messages.push_back(m); }
};

// A document recording events, its Edit menu installed, recording on.
struct ModelFixture {
    std::shared_ptr<RecordingDocument> doc = std::make_shared<RecordingDocument>();
    RecordingMenuItem undoItem, redoItem;
    RecordingNotifier notifier;

    ModelFixture()
    {
        doc->projectSaveType = "xml";
        setEditMenuItems(&undoItem, &redoItem);
        doc->recordUndoRedo = true;
    }
    // The body of a destructor runs before the members are destroyed, so the menu items are
    // withdrawn while they still exist.
    ~ModelFixture() { setEditMenuItems(nullptr, nullptr); }

    // An element with a custom id and name, made quietly (no undo step).
    ElementPtr element(const std::string& id, const std::string& name, const std::string& type = "object")
    {
        // The old setting is put back, not simply turned on, so a test that works with recording
        // off keeps it off.
        const bool was = doc->recordUndoRedo;
        doc->recordUndoRedo = false;
        auto e = doc->newElementWithCustomID(id);
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        doc->recordUndoRedo = was;
        return e;
    }

    std::vector<std::string> undoTitles() const
    {
        std::vector<std::string> t;
        // Titles come in the order of the stack. Each entry must be an UndoRedo, as the result of
        // the cast is used unchecked.
        for (const auto& v : doc->undoStack()) t.push_back(v.as<UndoRedo>()->title());
        return t;
    }
    std::vector<std::string> redoTitles() const
    {
        std::vector<std::string> t;
        for (const auto& v : doc->redoStack()) t.push_back(v.as<UndoRedo>()->title());
        return t;
    }
};

inline std::vector<std::string> childIds(const ElementPtr& e)
{
    std::vector<std::string> ids;
    // Keeps the order of the children, so tests can check moves as well as membership. The element
    // must have a child list.
    for (const auto& v : *e->childElements()) ids.push_back(v.as<Element>()->tag);
    return ids;
}

}  // namespace vorn_test
