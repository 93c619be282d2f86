#pragma once

// One link from a class element to one of its superclasses: either the superclass
// element itself (a hard link) or its name (a soft link), resolved on demand from
// the class that owns the link.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/interfaces.h"
#include "foundation/variant.h"
#include "model/model_fwd.h"

namespace VornDocCore {

using vorn::Variant;

class superClassAssociation : public vorn::Object, public VornAppCore::Cloneable {
public:
    superClassAssociation();
    superClassAssociation(const Variant& value, const std::string& powerManner);

    std::string powerManner;  // "strong" or "weak"
    std::string arch;
    Variant value;            // the superclass element, or its name
    // What the last resolution of a soft link found. Held weakly: links may point
    // in circles between classes, and a link never keeps a class alive.
    std::weak_ptr<Element> resolve_;
    // The class element that owns the link; held weakly for the same reason.
    std::weak_ptr<Element> controllingClass;
    std::chrono::system_clock::time_point lastSync;
    std::string type;  // the member type the resolved element must have; "class" when empty

    // 0 when other is a link with the same manner, value and architecture; -1 otherwise.
    std::int32_t Operator_Compare(const std::shared_ptr<superClassAssociation>& other) const;
    // "soft" when value holds a text, "hard" otherwise.
    std::string connectionType() const;
    // The superclass element, or nullptr. A link whose name is empty names nothing: it
    // finds nothing, and is no loop.
    ElementPtr resolve();
    // Whether the last resolution of a link by name found nothing and the link lies on a
    // loop: its lookup leads, through the links it asks, back to itself (a path into a
    // class whose members are looked up through this very link).
    bool leadsBackToItself() const { return leadsBack_; }
    // Whether, besides, the link comes first among the links of a cycle it leads back
    // through (ordered by the id of the class holding each, then by the text): one to
    // take out of its loop, whatever order the links were read or resolved in, so that
    // every store gives a project the same verdict.
    bool firstOnItsLoop() const { return leadsBack_ && firstOnLoop_; }
    // A new link with manner, value, architecture and controlling class copied.
    Variant CloneObject(bool deep);
    Variant cloneObject(bool deep) override { return CloneObject(deep); }

    bool equals(const vorn::Object& other) const override;

private:
    friend class SuperClassWalk;

    // The verdict of the last resolution, beside what it found (resolve_).
    bool leadsBack_ = false;
    bool firstOnLoop_ = false;
    // The last answer holds while the tree has not changed since the pass that found it
    // (treeGeneration), for the class it was found for and the name it was found by.
    std::uint64_t answeredInGeneration_ = 0;
    std::weak_ptr<Element> answeredFor_;
    std::string answeredText_;
    std::string answeredType_;
    bool answeredSomething_ = false;
};

// A count that moves whenever something a link's lookup may read changes: a name, a
// link, an attribute, a child added, removed or moved, the active target, the framework
// catalogue. A link's answer found at one count is its answer while the count stands, so
// that resolving the links of a chain after one another walks the chain once.
std::uint64_t treeGeneration();
void noteTreeChanged();

// One pass of resolving links by name: while one stands, each link is resolved once
// and then answers what it found, so that links leading through each other's member
// paths cost one resolution each instead of one per way of reaching them. Every
// resolution that no pass surrounds is a pass of its own; a reader that resolves
// every link of a project it has read holds one for all of them. Within a pass the
// project is only read, never edited: an answer found stays the answer.
class SuperClassResolutionPass {
public:
    SuperClassResolutionPass();
    ~SuperClassResolutionPass();
    SuperClassResolutionPass(const SuperClassResolutionPass&) = delete;
    SuperClassResolutionPass& operator=(const SuperClassResolutionPass&) = delete;
};

// Runs check at once when no resolution by name is under way, else once the
// outermost one has ended: an element read in the middle of a resolution (a store
// that reads lazily) has its links checked for loops only then, so that the check
// neither meets nor disturbs the links under way.
void whenNoResolutionIsUnderWay(std::function<void()> check);

// Whether the lookup under way has asked for a link that is not resolved yet: the
// lookup is run again once that link is, and what it finds meanwhile is thrown away,
// so nothing lasting (inherited members) is to be made from it.
bool lookupAwaitsALink();

using superClassAssociationPtr = std::shared_ptr<superClassAssociation>;

}  // namespace VornDocCore
