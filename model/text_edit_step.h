#pragma once

// The undo step of a change of a long text value (the code of a method as the user types
// into it). Two long texts are kept as the stretch in which they differ, with the number
// of bytes they share before and after it, so a keystroke's step in a long method holds
// about what was typed. The whole texts are made again from the subject's value, which
// holds one of them whenever the step is due; a value changed since without a step no
// longer fits, and the step is then refused with a message, as a step that no longer
// fits the tree is.

#include <cstddef>
#include <memory>
#include <string>

#include "model/undo_redo.h"

namespace VornDocCore {

class TextEditStep : public UndoRedo {
public:
    // The step of node's change from oldText to newText, or nullptr when the texts are too
    // short for the stretch to save anything (the caller records the whole values).
    static std::shared_ptr<TextEditStep> make(const NodePtr& node, std::string_view oldText,
                                              std::string_view newText);

    UndoRedoPtr execute() override;

    // The bytes of text the step keeps.
    std::size_t heldBytes() const { return removed_.size() + inserted_.size(); }
    // The whole texts before and after the change, made from the subject's value; nil
    // when that value no longer fits the step.
    Variant oldText() const;
    Variant newText() const;

private:
    // Sets value to the text the step gives its subject when it runs in the direction
    // undo says; answers false when the subject's value is not the one the step left.
    bool valueFor(bool undo, Variant& value) const;

    std::size_t prefix_ = 0, suffix_ = 0;
    std::string removed_, inserted_;
};

// The bytes of text any step keeps for its values.
std::size_t heldTextBytes(const UndoRedo& step);

}  // namespace VornDocCore
