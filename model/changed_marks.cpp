#include "model/changed_marks.h"

#include <utility>

#include "model/document.h"

namespace VornDocCore {

const ChangedMarks::Entry* ChangedMarks::entryOf(const Atom& atom) const
{
    // The place an atom keeps may be from before a clear, or another document's: it
    // counts only where the entry there is the atom's.
    const std::uint32_t place = atom.changedMarkPlace_;
    if (place != 0 && place <= entries_.size()) {
        const Entry& entry = entries_[place - 1];
        if (entry.atom.get() == &atom) return &entry;
    }
    if (others_.empty()) return nullptr;
    const auto it = others_.find(&atom);
    return it == others_.end() ? nullptr : &entries_[it->second];
}

void ChangedMarks::set(const AtomPtr& atom, bool changed)
{
    if (!atom) return;
    if (Entry* entry = entryOf(*atom)) {
        entry->changed = changed;
        return;
    }
    entries_.push_back(Entry{atom, changed});
    // Only an atom of this document keeps its place here, so that marking it in
    // another document's marks never hides its entry in its own. Past the places an
    // atom can hold, it is found through the index as well.
    const bool own = atom.get() == document_ || static_cast<const Atom*>(atom->mainDocument().get()) == document_;
    if (own && entries_.size() <= UINT32_MAX) atom->changedMarkPlace_ = static_cast<std::uint32_t>(entries_.size());
    else others_[atom.get()] = entries_.size() - 1;
}

void ChangedMarks::settle(const Atom& atom)
{
    if (Entry* entry = entryOf(atom)) entry->changed = false;
}

void ChangedMarks::clear()
{
    // The places the atoms keep go stale with their entries; entryOf tells them.
    std::deque<Entry>().swap(entries_);
    others_.clear();
}

}  // namespace VornDocCore
