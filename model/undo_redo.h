#pragma once

// One recorded change of a project tree that Edit > Undo takes back and Edit > Redo
// makes again: a value change of a node, or a child element added, moved or removed.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/variant.h"
#include "model/model_fwd.h"

namespace VornDocCore {

using vorn::Variant;
struct HandlersTakenBack;

class UndoRedo : public vorn::Object {
public:
    // How a step names a node: the document itself is named without being owned,
    // since the document owns its steps and must not own itself through them.
    static Variant nodeReference(const NodePtr& node);
    static ElementPtr elementReference(const ElementPtr& element);

    // "Undo" while the step waits on the undo stack, "Redo" on the redo stack.
    std::string type;
    // "Change Value", "add", "move" or "remove".
    std::string action;
    // The node whose value changed, or the child element that was added, moved or removed.
    Variant Subject;
    // The parent the child left ("move", "remove").
    ElementPtr LocationStart;
    // The parent the child joined ("move", "add").
    ElementPtr LocationEnd;
    // Where the child stood among the children of LocationStart before it left, and
    // where it stood among those of LocationEnd after it joined; -1 for the end.
    std::int32_t IndexStart = -1;
    std::int32_t IndexEnd = -1;
    // What the last Undo of an "add" took from the elements that inherit the child, for
    // Redo to give back.
    std::shared_ptr<HandlersTakenBack> handlersTakenBack;

    // Setting keeps a copy of a cloneable value (a list), so later edits of the
    // model's list do not change what the step restores.
    const Variant& ValueOld() const { return mValueOld; }
    void setValueOld(const Variant& v);
    const Variant& ValueNew() const { return mValueNew; }
    void setValueNew(const Variant& v);

    // Carries the step out in the direction of its type, turns the type over and
    // answers the step itself. A step that no longer fits the tree (its child is not
    // where the step left it, or would land inside itself) changes nothing, tells
    // the user and answers nullptr.
    virtual UndoRedoPtr execute();
    // Whether execute would apply the step in the direction of its type.
    bool canExecute() const;
    // The Edit menu text, e.g. "Undo Change Value of width", "Undo Add B to A".
    virtual std::string title() const;

private:
    Variant mValueOld;
    Variant mValueNew;
};

}  // namespace VornDocCore
