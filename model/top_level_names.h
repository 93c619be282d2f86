#pragma once

// The project's top level by name: the root's children under each folded name, in
// their order, so that a superclass link by name is one look-up instead of a walk
// over every class of the project. Made when first asked for; a change of the root's
// child list (an add, a removal, a move, their undo and redo: the list tells its
// tracker) or of a top-level child's name (Document::topLevelNameChanged) has it made
// again at the next question, so an answer never comes from an older tree.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_fwd.h"

namespace VornDocCore {

class TopLevelNames {
public:
    TopLevelNames();
    ~TopLevelNames();
    TopLevelNames(const TopLevelNames&) = delete;
    TopLevelNames& operator=(const TopLevelNames&) = delete;

    // The children of root named name (ignoring case), in child order; empty when
    // none is.
    std::vector<ElementPtr> named(Element& root, std::string_view name);
    // A top-level child's name changed: the next question makes the index again.
    void forget();
    // Whether the index stands made, so that a change could make it old.
    bool current() const;

private:
    class ListWatch;
    void build(Element& root);
    // The place in heads_ of the children whose names hash to hash, free or taken.
    std::size_t placeFor(std::uint32_t hash) const;

    std::shared_ptr<ListWatch> watch_;
    const Element* root_ = nullptr;
    const void* list_ = nullptr;
    // A child (held weakly: the index keeps no removed element alive), the hash of its
    // folded name, and the entry number plus one of the next child of that hash in
    // child order (0: none). Two names of one hash share a list; a question compares
    // the names.
    struct Entry {
        std::weak_ptr<Element> child;
        std::uint32_t hash = 0;
        std::uint32_t next = 0;
    };
    std::vector<Entry> entries_;
    // Open addressing, at most half full: the entry number plus one of the first child
    // of each hash (0: free).
    std::vector<std::uint32_t> heads_;
};

}  // namespace VornDocCore
