#pragma once

// The SQLite store of an open project as the model sees it: the document holds
// one as its masterDatabase while a "database" project is open, and elements and
// value holders read their rows through it lazily.

#include <cstddef>
#include <optional>
#include <string>

#include "model/model_fwd.h"

namespace VornDocCore {

class ElementStore {
public:
    virtual ~ElementStore() = default;

    // Whether the store holds the table of that name (e.g. "E_" + id).
    virtual bool hasTable(const std::string& tableName) = 0;
    // Reads the element's attribute rows into attribute nodes (values stay in their rows).
    virtual void loadAttributes(Element& element) = 0;
    // Reads the element's child references and attaches the children.
    virtual void loadElements(Element& element) = 0;
    // How many child references the element's rows hold, for an element whose children
    // were not read yet, answered from rows the store already read (its attributes came
    // with them); nullopt when none are at hand. Nothing is read for it.
    virtual std::optional<std::size_t> storedChildCount(Element& /*element*/) { return std::nullopt; }
    // Reads the holder's row into the holder; false when the read did not complete,
    // so the next read tries again.
    virtual bool loadValue(DataHolder& holder) = 0;
    // Told that a stored element changed without a changed mark (a value set quietly,
    // a child added or moved quietly), so that the next save looks at it.
    virtual void noteQuietChange(Element& /*element*/) {}
};

}  // namespace VornDocCore
