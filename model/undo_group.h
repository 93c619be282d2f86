#pragma once

// One gesture of the user as one step of Undo. While an UndoGroup lives, the steps that
// edits of its document record are gathered into one CompoundStep, which goes onto the
// undo stack when the outermost group ends, if any edit made a step: every frame a drag
// of a view writes is then taken back and made again at once.

#include <memory>
#include <string>
#include <vector>

#include "model/undo_redo.h"

namespace VornDocCore {

// The steps of one gesture. Its action says what the gesture did ("Move", "Resize") and
// its Subject is the element it did it to, so the Edit menu reads "Undo Move pushButton1".
class CompoundStep : public UndoRedo {
public:
    // Adds a step made during the gesture. A further value change of a node whose whole
    // values the compound keeps already only takes the new value.
    void take(const UndoRedoPtr& step);
    bool empty() const { return steps_.empty(); }
    const std::vector<UndoRedoPtr>& steps() const { return steps_; }

    UndoRedoPtr execute() override;
    std::string title() const override;

private:
    std::vector<UndoRedoPtr> steps_;
};

class UndoGroup {
public:
    // action and subject name the step: "Move" and the dragged view's element. A group
    // opened inside another belongs to the outer one.
    UndoGroup(const DocumentPtr& doc, const std::string& action, const ElementPtr& subject);
    ~UndoGroup();
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

private:
    std::weak_ptr<Document> doc_;
};

// Typing into one value, keystroke after keystroke, as one step of Undo: "Undo Typing".
// Each keystroke's change joins the step of the run's earlier ones while that step is
// still the newest on the undo stack (nothing was done or undone since) and the project
// was not saved at it; otherwise it starts a new step.
class TypingRun {
public:
    // Sets node's value as the next keystroke of the run.
    void type(const NodePtr& node, const Variant& value);
    // The next keystroke starts a new step (the insertion point moved, the keyboard left).
    void end()
    {
        step_.reset();
        node_.reset();
    }

private:
    std::weak_ptr<CompoundStep> step_;
    std::weak_ptr<Node> node_;
};

// Whether a group of the document is open and took the new step (the document's own
// addUndoRedo asks before the step goes onto the undo stack).
bool takenByOpenGroup(const Document& doc, const UndoRedoPtr& step);

// How a step's title names an element: by its name, else by the name of its nearest
// named owner (an argument by its setter), else by its type; empty for nothing.
std::string nameInStepTitle(const ElementPtr& element);

}  // namespace VornDocCore
