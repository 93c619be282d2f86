#include "model/super_class_association.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "model/element.h"

namespace VornDocCore {

namespace {

// Resolutions by name nest: a path leads into a class whose members are looked up
// through that class's own links, and so on, one level of the stack each. Past this
// depth a resolution answers nothing, so that no chain of links read from a store can
// exhaust the stack. Within a pass each link is resolved once, so the depth costs
// time in proportion to itself.
constexpr std::size_t kMostNestedResolutions = 64;

// The passes of this thread: how many stand, which one is the present one, the
// outermost resolution under way (its round), and the links being resolved,
// outermost first, each with the outermost place among them that its resolution has
// met again (directly or through an answer that depends on it; none: kNowhere).
constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
struct Resolving {
    superClassAssociation* link;
    std::size_t reachesBackTo;
};
struct Passes {
    int open = 0;
    std::uint64_t present = 0;
    std::uint64_t round = 0;
    bool cutShortInRound = false;
    // The first link the present round could not follow for the depth.
    std::weak_ptr<vorn::Object> refused;
    std::vector<Resolving> underWay;
    // Loop checks waiting for the resolutions under way to end.
    std::deque<std::function<void()>> waiting;
    bool runningWaiting = false;
};
thread_local Passes passes;

// How links are ordered to choose the one taken out of a loop: by the id of the class
// holding each (ignoring case), then by the link's text.
std::pair<std::string, std::string> orderOf(const superClassAssociation& link)
{
    auto owner = link.controllingClass.lock();
    return {owner ? vorn::lowerAscii(owner->tag) : std::string(), link.value.toString()};
}

// Whether link comes first among the links under way from place on: the loop it
// has just met again.
bool firstAmong(const superClassAssociation& link, std::size_t place)
{
    const auto own = orderOf(link);
    for (std::size_t i = place; i < passes.underWay.size(); ++i)
        if (passes.underWay[i].link != &link && orderOf(*passes.underWay[i].link) < own) return false;
    return true;
}

void runWaitingChecks()
{
    if (passes.runningWaiting) return;
    passes.runningWaiting = true;
    while (!passes.waiting.empty() && passes.open == 0) {
        auto check = std::move(passes.waiting.front());
        passes.waiting.pop_front();
        try {
            check();
        } catch (...) {
            // A check that cannot finish (an element gone with its document) leaves the
            // links as they are.
        }
    }
    passes.runningWaiting = false;
}

// The resolution under way has met the one at place: its answer depends on that one.
void dependsOn(std::size_t place)
{
    if (!passes.underWay.empty())
        passes.underWay.back().reachesBackTo = std::min(passes.underWay.back().reachesBackTo, place);
}

}  // namespace

SuperClassResolutionPass::SuperClassResolutionPass()
{
    if (passes.open++ == 0) ++passes.present;
}

SuperClassResolutionPass::~SuperClassResolutionPass()
{
    if (--passes.open == 0 && !passes.waiting.empty()) runWaitingChecks();
}

void whenNoResolutionIsUnderWay(std::function<void()> check)
{
    if (passes.open == 0 && passes.underWay.empty() && !passes.runningWaiting) {
        check();
        return;
    }
    passes.waiting.push_back(std::move(check));
}

superClassAssociation::superClassAssociation() : lastSync(std::chrono::system_clock::now()) {}

superClassAssociation::superClassAssociation(const Variant& v, const std::string& manner)
    : powerManner(manner), value(v), lastSync(std::chrono::system_clock::now())
{
}

std::int32_t superClassAssociation::Operator_Compare(const std::shared_ptr<superClassAssociation>& other) const
{
    if (!other) return -1;
    if (!vorn::equalsIgnoreCase(powerManner, other->powerManner)) return -1;
    if (!(value == other->value)) return -1;
    if (!vorn::equalsIgnoreCase(arch, other->arch)) return -1;
    return 0;
}

bool superClassAssociation::equals(const vorn::Object& other) const
{
    auto* link = dynamic_cast<const superClassAssociation*>(&other);
    if (!link) return false;
    if (link == this) return true;
    return vorn::equalsIgnoreCase(powerManner, link->powerManner) && value == link->value &&
           vorn::equalsIgnoreCase(arch, link->arch);
}

std::string superClassAssociation::connectionType() const { return value.isText() ? "soft" : "hard"; }

ElementPtr superClassAssociation::resolve()
{
    if (type.empty()) type = "class";
    if (value.isObject()) return value.as<Element>();
    if (!value.isText()) return nullptr;
    auto owner = controllingClass.lock();
    if (!owner) {
        vorn::userNotifier().showMessage("Controlling Class Nil.");
        return nullptr;
    }
    if (resolving_ || !passes.underWay.empty()) return resolveInRound(owner);

    // Begun with none under way: a chain of links longer than they may nest is
    // resolved from its far end. When the round goes too deep, the link it could not
    // follow is resolved first, in a round of its own, and the round is tried again;
    // what that link found then stands for the rest of the pass. A link whose own
    // round cannot stand alone (it is on a loop, or reaches one too long to follow) is
    // not tried again in the pass, so the depth limit, where it is still reached, is
    // reached once per link.
    SuperClassResolutionPass pass;
    struct Waiting {
        superClassAssociation& outermost;
        // The links to resolve first, the last one next.
        std::vector<std::shared_ptr<superClassAssociation>> first;
        explicit Waiting(superClassAssociation& l) : outermost(l) { outermost.waitingBelow_ = true; }
        ~Waiting()
        {
            outermost.waitingBelow_ = false;
            for (const auto& link : first) link->waitingBelow_ = false;
        }
    } waiting(*this);
    auto& first = waiting.first;
    for (;;) {
        superClassAssociation& link = first.empty() ? *this : *first.back();
        auto linkOwner = link.controllingClass.lock();
        ElementPtr found = linkOwner ? link.resolveInRound(linkOwner) : nullptr;
        if (link.cutShort_)
            if (auto refused = std::static_pointer_cast<superClassAssociation>(passes.refused.lock());
                refused && !refused->waitingBelow_ && refused->givenUpInPass_ != passes.present) {
                refused->waitingBelow_ = true;
                first.push_back(std::move(refused));
                continue;
            }
        if (!link.standsAlone_) link.givenUpInPass_ = passes.present;
        if (first.empty()) return found;
        first.back()->waitingBelow_ = false;
        first.pop_back();
    }
}

ElementPtr superClassAssociation::resolveInRound(const ElementPtr& owner)
{
    // Met again while it is being resolved, the link answers nothing; the
    // resolution that began it then knows it cannot be resolved without itself.
    if (resolving_) {
        metAgain_ = true;
        if (!firstOnLoop_) firstOnLoop_ = firstAmong(*this, nesting_);
        dependsOn(nesting_);
        return nullptr;
    }
    SuperClassResolutionPass pass;
    if (passes.underWay.empty()) {
        ++passes.round;
        passes.cutShortInRound = false;
        passes.refused.reset();
    }
    if (answeredInPass_ == passes.present && answeredFor_ == owner.get()) {
        if (standsAlone_) return resolve_.lock();
        if (answeredInRound_ == passes.round) {
            if (!dependsOn_) return resolve_.lock();
            // Found while a link further out was met again: the answer holds while
            // that link is still being resolved.
            if (dependsOnNesting_ < passes.underWay.size() && passes.underWay[dependsOnNesting_].link == dependsOn_) {
                dependsOn(dependsOnNesting_);
                return resolve_.lock();
            }
        }
    }
    if (passes.underWay.size() >= kMostNestedResolutions) {
        // The answer of every resolution under way now depends on how deep the
        // outermost one began: none of them holds beyond it.
        if (!passes.cutShortInRound) passes.refused = weak_from_this();
        passes.cutShortInRound = true;
        dependsOn(0);
        return nullptr;
    }
    struct UnderWay {
        superClassAssociation& link;
        explicit UnderWay(superClassAssociation& l) : link(l)
        {
            link.resolving_ = true;
            link.metAgain_ = false;
            link.firstOnLoop_ = false;
            link.nesting_ = passes.underWay.size();
            passes.underWay.push_back({&link, kNowhere});
        }
        ~UnderWay()
        {
            link.resolving_ = false;
            const std::size_t reachesBackTo = passes.underWay.back().reachesBackTo;
            passes.underWay.pop_back();
            // What depends on a link further out, so does the resolution that asked.
            if (reachesBackTo < link.nesting_) dependsOn(reachesBackTo);
        }
    } underWay(*this);
    ElementPtr found = owner->resolveMemberPath(std::string(value.text()), 0, type);
    leadsBack_ = metAgain_ && !found;
    resolve_ = found;
    answeredInPass_ = passes.present;
    answeredInRound_ = passes.round;
    answeredFor_ = owner.get();
    const std::size_t reachesBackTo = passes.underWay.back().reachesBackTo;
    standsAlone_ = !metAgain_ && reachesBackTo == kNowhere;
    cutShort_ = passes.cutShortInRound && !standsAlone_;
    dependsOn_ = reachesBackTo < nesting_ ? passes.underWay[reachesBackTo].link : nullptr;
    dependsOnNesting_ = reachesBackTo;
    return found;
}

Variant superClassAssociation::CloneObject(bool /*deep*/)
{
    auto copy = std::make_shared<superClassAssociation>();
    copy->arch = arch;
    copy->controllingClass = controllingClass;
    copy->powerManner = powerManner;
    copy->value = value;
    return Variant(copy);
}

}  // namespace VornDocCore
