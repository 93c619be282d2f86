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
    // The superclass element, or nullptr.
    ElementPtr resolve();
    // Whether the last resolution of a link by name found nothing because it led
    // back through the link itself (a path into a class whose members are looked up
    // through this very link): such a link cannot be resolved at all.
    bool leadsBackToItself() const { return leadsBack_; }
    // Whether, besides, the link comes first among the links of a loop it leads back
    // through (ordered by the id of the class holding each, then by the text): the
    // one to take out of that loop, whatever order the links were read or resolved
    // in, so that every store gives a project the same verdict.
    bool firstOnItsLoop() const { return leadsBack_ && firstOnLoop_; }
    // Whether the last resolution, begun with no other under way, went deeper than
    // links may nest and so answered nothing without coming to an end, even with the
    // links it could not follow resolved first (they lead around a loop too long to
    // follow).
    bool cutShort() const { return cutShort_; }
    // A new link with manner, value, architecture and controlling class copied.
    Variant CloneObject(bool deep);
    Variant cloneObject(bool deep) override { return CloneObject(deep); }

    bool equals(const vorn::Object& other) const override;

private:
    // One resolution of a link by name within the round under way (or a new round).
    ElementPtr resolveInRound(const ElementPtr& owner);

    bool resolving_ = false;
    bool metAgain_ = false;
    bool leadsBack_ = false;
    bool firstOnLoop_ = false;
    bool cutShort_ = false;
    // Met no link under way, itself included, nor the depth limit: the answer holds
    // for every later resolution of the pass, whatever is under way then.
    bool standsAlone_ = false;
    // The outermost resolution (begun with none under way) that gave the answer.
    std::uint64_t answeredInRound_ = 0;
    // Where the link stands among the resolutions under way while it is resolved.
    std::size_t nesting_ = 0;
    // The resolution pass that last answered the link, and for which class; the
    // answer is resolve_. An answer found while a link further out was still being
    // resolved (and was met again) holds only while that link is: dependsOn_ names it
    // and the place it held.
    std::uint64_t answeredInPass_ = 0;
    const Element* answeredFor_ = nullptr;
    const superClassAssociation* dependsOn_ = nullptr;
    std::size_t dependsOnNesting_ = 0;
    // Waiting for a link its round could not follow for the depth, resolved first.
    bool waitingBelow_ = false;
    // The pass in which a round of its own could not make the answer stand alone: it
    // is not resolved first again in that pass.
    std::uint64_t givenUpInPass_ = 0;
};

// One pass of resolving links by name: while one stands, each link is resolved once
// and then answers what it found, so that links leading through each other's member
// paths cost one resolution each instead of one per way of reaching them. Every
// resolution that no pass surrounds is a pass of its own; a reader that resolves
// every link of a project it has read holds one for all of them. Within a pass the
// project is only read, never edited: an answer found stays the answer. An answer
// that met a link still under way (a loop) holds only within the outermost
// resolution that found it, so that no order of asking hides a loop from a link.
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

using superClassAssociationPtr = std::shared_ptr<superClassAssociation>;

}  // namespace VornDocCore
