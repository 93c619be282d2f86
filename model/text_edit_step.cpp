/*
 * Undoes and redoes an edit of a long text while holding only the stretch that changed. make
 * measures what the old and new text share at both ends and stores the differing middles; valueFor
 * rebuilds the wanted text from the node's present value and those middles. execute writes that
 * text back and turns the step from "Undo" to "Redo" or the reverse. As the shared ends come from
 * the node itself, the step depends on the node still holding the text the last change left there.
 */
#include "model/text_edit_step.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/data_holder.h"
#include "model/node.h"
#include "model/undo_group.h"

namespace VornDocCore {

namespace {

// Texts shorter than this together are kept whole: the stretch would save nothing.
constexpr std::size_t wholeTextLimit = 4096;

// The number of bytes a and b share at their starts (or at their ends), compared a block
// at a time.
std::size_t sharedBytes(std::string_view a, std::string_view b, bool fromTheEnd)
{
    const std::size_t n = std::min(a.size(), b.size());
    constexpr std::size_t block = 4096;
    // From the end, i counts bytes already matched there: for size 10000, i 4096 and length 4096
    // the block starts at 1808.
    auto at = [&](std::string_view s, std::size_t i, std::size_t length) {
        return fromTheEnd ? s.data() + s.size() - i - length : s.data() + i;
    };
    // The block that differs, or a rest shorter than a block, is finished byte by byte, so the
    // count is exact.
    std::size_t shared = 0;
    while (shared + block <= n && std::memcmp(at(a, shared, block), at(b, shared, block), block) == 0) shared += block;
    while (shared < n && *at(a, shared, 1) == *at(b, shared, 1)) ++shared;
    return shared;
}

}  // namespace

std::shared_ptr<TextEditStep> TextEditStep::make(const NodePtr& node, std::string_view oldText,
                                                 std::string_view newText)
{
    // A null answer means the caller has to record the edit some other way.
    if (!node || oldText.size() + newText.size() < wholeTextLimit) return nullptr;
    auto step = std::make_shared<TextEditStep>();
    step->Subject = nodeReference(node);
    step->prefix_ = sharedBytes(oldText, newText, false);
    // The suffix may use only what the prefix left of the shorter text, or the two would overlap.
    // Going from "aaaa" to "aaa" (size limit aside), the prefix is 3 and the room 0, so the suffix
    // is 0, one "a" is removed and nothing inserted.
    const std::size_t room = std::min(oldText.size(), newText.size()) - step->prefix_;
    step->suffix_ = std::min(room, sharedBytes(oldText, newText, true));
    step->removed_ = std::string(oldText.substr(step->prefix_, oldText.size() - step->prefix_ - step->suffix_));
    step->inserted_ = std::string(newText.substr(step->prefix_, newText.size() - step->prefix_ - step->suffix_));
    return step;
}

bool TextEditStep::valueFor(bool undo, Variant& value) const
{
    const auto node = Subject.as<Node>();
    if (!node) return false;
    // text is only a view, so current has to live until the new string is built.
    const Variant current = node->value()->data();
    if (!current.isText()) return false;
    const std::string_view text = current.text();
    const std::string& expected = undo ? inserted_ : removed_;
    const std::string& wanted = undo ? removed_ : inserted_;
    // The length is compared first; once it fits, prefix_ lies within the text and compare cannot
    // throw for its position.
    if (text.size() != prefix_ + expected.size() + suffix_ || text.compare(prefix_, expected.size(), expected) != 0)
        return false;
    std::string made;
    made.reserve(prefix_ + wanted.size() + suffix_);
    made.append(text.substr(0, prefix_)).append(wanted).append(text.substr(text.size() - suffix_));
    value = Variant(std::move(made));
    return true;
}

// When redo is pending, the node's present value is returned without a check; when undo is
// pending, a value that no longer fits gives an empty Variant.
Variant TextEditStep::oldText() const
{
    // Waiting to be undone the subject holds the new text; waiting to be redone, the old.
    const bool undo = vorn::equalsIgnoreCase(type, "Undo");
    Variant value;
    if (!undo) {
        if (auto node = Subject.as<Node>()) value = node->value()->data();
        return value;
    }
    return valueFor(true, value) ? value : Variant();
}

Variant TextEditStep::newText() const
{
    const bool undo = vorn::equalsIgnoreCase(type, "Undo");
    Variant value;
    if (undo) {
        if (auto node = Subject.as<Node>()) value = node->value()->data();
        return value;
    }
    return valueFor(false, value) ? value : Variant();
}

UndoRedoPtr TextEditStep::execute()
{
    const bool undo = vorn::equalsIgnoreCase(type, "Undo");
    Variant value;
    // On failure neither the node nor the type changes, and null tells the caller there is no
    // counter-step.
    if (!valueFor(undo, value)) {
        vorn::userNotifier().showMessage("Could not " + vorn::lowerAscii(type) + " \"" + action +
                                         "\": the value has been changed since.");
        return nullptr;
    }
    if (auto node = Subject.as<Node>()) node->value()->setData(value);
    type = undo ? "Redo" : "Undo";
    // The same object serves as its own counter-step, since both middles are kept.
    return std::static_pointer_cast<UndoRedo>(shared_from_this());
}

std::size_t heldTextBytes(const UndoRedo& step)
{
    if (auto* edit = dynamic_cast<const TextEditStep*>(&step)) return edit->heldBytes();
    if (auto* compound = dynamic_cast<const CompoundStep*>(&step)) {
        std::size_t held = 0;
        // Compound steps may nest, so their inner steps are summed recursively.
        for (const UndoRedoPtr& inner : compound->steps()) held += heldTextBytes(*inner);
        return held;
    }
    // Values that are not text count as zero.
    auto bytes = [](const Variant& v) { return v.isText() ? v.text().size() : std::size_t(0); };
    return bytes(step.ValueOld()) + bytes(step.ValueNew());
}

}  // namespace VornDocCore
