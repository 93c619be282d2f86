#include "model/undo_group.h"

#include <typeinfo>
#include <unordered_map>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/data_holder.h"
#include "model/element.h"
#include "model/node.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;

namespace {

// The group open on a document, if any. Documents are edited on the main thread only.
struct OpenGroup {
    std::weak_ptr<Document> doc;
    std::shared_ptr<CompoundStep> step;
    int depth = 0;
};
std::unordered_map<const Document*, OpenGroup>& openGroups()
{
    static std::unordered_map<const Document*, OpenGroup> groups;
    return groups;
}

// The document's open group; one left by a document that went away no longer counts.
OpenGroup* openGroupOf(const Document& doc)
{
    auto& groups = openGroups();
    const auto found = groups.find(&doc);
    if (found == groups.end()) return nullptr;
    if (found->second.doc.lock().get() != &doc) {
        groups.erase(found);
        return nullptr;
    }
    return &found->second;
}

}  // namespace

void CompoundStep::take(const UndoRedoPtr& step)
{
    if (!step) return;
    const auto plainValueChange = [](const UndoRedo& s) {
        return typeid(s) == typeid(UndoRedo) && equalsIgnoreCase(s.action, "Change Value");
    };
    if (plainValueChange(*step)) {
        const vorn::Object* node = step->Subject.object().get();
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            if ((*it)->Subject.object().get() != node) continue;
            if (!plainValueChange(**it)) break;
            (*it)->setValueNew(step->ValueNew());
            return;
        }
    }
    steps_.push_back(step);
}

UndoRedoPtr CompoundStep::execute()
{
    const bool undo = equalsIgnoreCase(type, "Undo");
    // Taken back last first, made again first first, as they were made.
    if (undo)
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)->execute();
    else
        for (const UndoRedoPtr& step : steps_) step->execute();
    type = undo ? "Redo" : "Undo";
    return std::static_pointer_cast<UndoRedo>(shared_from_this());
}

std::string CompoundStep::title() const
{
    const std::string name = nameInStepTitle(Subject.as<Element>());
    return type + " " + action + (name.empty() ? "" : " " + name);
}

UndoGroup::UndoGroup(const DocumentPtr& doc, const std::string& action, const ElementPtr& subject) : doc_(doc)
{
    if (!doc) return;
    if (OpenGroup* open = openGroupOf(*doc)) {
        ++open->depth;
        return;
    }
    auto step = std::make_shared<CompoundStep>();
    step->type = "Undo";
    step->action = action;
    step->Subject = Variant(UndoRedo::elementReference(subject));
    openGroups()[doc.get()] = OpenGroup{doc, step, 1};
}

UndoGroup::~UndoGroup()
{
    const DocumentPtr doc = doc_.lock();
    if (!doc) return;
    OpenGroup* open = openGroupOf(*doc);
    if (!open || --open->depth > 0) return;
    const std::shared_ptr<CompoundStep> step = std::move(open->step);
    openGroups().erase(doc.get());
    if (step && !step->empty()) doc->addUndoRedo(step);
}

void TypingRun::type(const NodePtr& node, const Variant& value)
{
    if (!node) return;
    const DocumentPtr doc = node->mainDocument();
    // Unrecorded, or inside a gesture of its own: the change goes as any change goes.
    if (!doc || !doc->recordUndoRedo || openGroupOf(*doc)) {
        end();
        node->value()->setData(value);
        return;
    }
    // The run's step on top, and changes made since the project was last saved: a save
    // made at the step leaves the stack where it stood, with nothing unsaved.
    std::shared_ptr<CompoundStep> step = step_.lock();
    const bool joins = step && node_.lock() == node && doc->undoStack().lastItem().object() == step &&
                       doc->hasUnsavedChanges();
    if (!joins) {
        step = std::make_shared<CompoundStep>();
        step->type = "Undo";
        step->action = "Typing";
    }
    openGroups()[doc.get()] = OpenGroup{doc, step, 1};
    try {
        node->value()->setData(value);
    } catch (...) {
        openGroups().erase(doc.get());
        throw;
    }
    openGroups().erase(doc.get());
    step_ = step;
    node_ = node;
    // Joined, the step's title stays and the redo stack was empty already (the run's
    // earlier keystroke emptied it, and nothing was undone since).
    if (!joins && !step->empty()) doc->addUndoRedo(step);
}

bool takenByOpenGroup(const Document& doc, const UndoRedoPtr& step)
{
    OpenGroup* open = openGroupOf(doc);
    if (!open || !open->step || open->step == step) return false;
    open->step->take(step);
    return true;
}

}  // namespace VornDocCore
