#pragma once

// How elements find each other by name: among an element's children, through a
// module's member index (and its super classes), and by dotted member paths across
// the project and the loaded frameworks. The lookups themselves are Element
// operations (element.h); this header holds what they need from outside the tree.

#include <functional>
#include <string>
#include <vector>

#include "foundation/vorn_array.h"
#include "model/model_fwd.h"

namespace VornDocCore {

// What the model sees of the framework catalogue: the framework documents in load
// order and the built-in framework's document. The catalogue installs it when it
// loads; until then (and in tests that install none) there are no frameworks.
struct FrameworkCatalogueAccess {
    std::function<VornAppCore::VornArrayPtr()> frameworks;
    std::function<DocumentPtr()> primitiveFramework;
};
void setFrameworkCatalogueAccess(FrameworkCatalogueAccess access);
// The framework documents, in load order; never nullptr.
VornAppCore::VornArrayPtr catalogueFrameworks();
// The built-in framework's document, or nullptr.
DocumentPtr cataloguePrimitiveFramework();

// A parsed list of member types: "method,property definition,object". Entries are
// split at "," and each at " " into type and role; nothing is trimmed.
struct MemberTypeList {
    struct Entry {
        std::string type;
        std::string role;  // the role of the type's last entry; empty: any role
    };
    // The types in list order (a type may repeat), each with its required role.
    std::vector<Entry> entries;

    static MemberTypeList parse(const std::string& text);
    bool hasType(const std::string& type) const;
    // The required role of a type; empty when any role will do.
    std::string roleFor(const std::string& type) const;
};

}  // namespace VornDocCore
