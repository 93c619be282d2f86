#pragma once

// The changed-marks of a document: every atom changed since the last save, in the
// order it was first marked, with its mark (true: to be written; false: written
// since, or stands for nothing a store must write). A save writes only the atoms
// marked true.
//
// A large project marks a million atoms while its inheritance is first synchronised,
// so an entry is kept small: the atom and its mark, in blocks that are never moved as
// the marks grow. An atom of the document keeps the place of its entry, so it is
// found again without an index; the few atoms of other documents marked here (an
// element that moved between projects) are found through a small index of their own.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "model/atom.h"

namespace VornDocCore {

class ChangedMarks {
public:
    // The marks of the given document, which outlives them.
    explicit ChangedMarks(const Atom& document) : document_(&document) {}
    ChangedMarks(const ChangedMarks&) = delete;
    ChangedMarks& operator=(const ChangedMarks&) = delete;

    // Enters the atom with the given mark, or gives its entry that mark.
    void set(const AtomPtr& atom, bool changed);
    // Whether the atom stands here, whatever its mark.
    bool contains(const Atom& atom) const { return entryOf(atom) != nullptr; }
    // Whether the atom stands here marked as changed.
    bool marked(const Atom& atom) const
    {
        const Entry* entry = entryOf(atom);
        return entry && entry->changed;
    }
    // An atom already entered is marked as written; one never entered stays out.
    void settle(const Atom& atom);

    std::size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();

    // Every entry in the order the atoms were first marked: f(const AtomPtr&, bool).
    template <class F>
    void forEach(F&& f) const
    {
        for (std::size_t i = 0; i < entries_.size(); ++i) f(entries_[i].atom, entries_[i].changed);
    }

private:
    struct Entry {
        AtomPtr atom;
        bool changed;
    };
    const Entry* entryOf(const Atom& atom) const;
    Entry* entryOf(const Atom& atom) { return const_cast<Entry*>(std::as_const(*this).entryOf(atom)); }

    const Atom* document_;
    std::deque<Entry> entries_;
    // The entries of atoms that keep the place of an entry elsewhere: atom -> place.
    std::unordered_map<const Atom*, std::size_t> others_;
};

}  // namespace VornDocCore
