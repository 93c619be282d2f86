#include "model/super_class_association.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "model/element.h"

namespace VornDocCore {

// The resolution of links by name, one pass at a time. A link's lookup (a member path
// into a class) asks for the links of the classes it passes, so the links of a pass
// form a graph: each link points to those its lookup asks for. The walk goes through
// that graph depth first with a work-list of its own, never the call stack: a lookup
// that asks for a link not resolved yet is stopped in effect (it answers nothing, and
// what it finds is thrown away), that link is resolved first, and the lookup is run
// again. The links that reach one another (a strongly connected component, found as
// Tarjan's walk finds them) form a loop when there are more than one of them, or when
// one asks for itself. Each link of a loop is answered as if the others of the loop
// found what they found with it; the answers are settled from nothing, in the order of
// the links, so that the verdict is the loop's own, not the order of asking.
// Nothing of the walk stays on a link: what a pass knows it keeps in its table, and
// forgets when it ends.
class SuperClassWalk {
public:
    static SuperClassWalk& ofThisThread()
    {
        thread_local SuperClassWalk walk;
        return walk;
    }

    void passBegins()
    {
        if (passes_++ == 0) generation_ = treeGeneration();
    }
    void passEnds()
    {
        if (--passes_ > 0) return;
        // A new table rather than clear(): clearing wipes every bucket the largest pass
        // grew, which made each small pass after a large one cost as much as it.
        if (!nodeOf_.empty()) nodeOf_ = decltype(nodeOf_){};
        nodes_.clear();
        // The list of a very large loop is not held on to after its pass.
        if (members_.capacity() > 1024) members_ = {};
        if (!waiting_.empty()) runWaitingChecks();
    }
    bool walking() const { return asking_ != kNone; }
    bool awaitsALink() const { return asking_ != kNone && needed_.first; }

    void whenNoneUnderWay(std::function<void()> check)
    {
        if (passes_ == 0 && !walking() && !runningWaiting_) {
            check();
            return;
        }
        waiting_.push_back(std::move(check));
    }

    // The answer for link, owned by owner: asked by a lookup of the walk under way, or
    // the start of a walk.
    ElementPtr answer(superClassAssociation& link, const ElementPtr& owner)
    {
        if (answeredBefore(link, *owner)) return link.resolve_.lock();
        if (walking()) return askedDuringLookup(link, owner);
        if (const std::size_t known = nodeFor(link, *owner); known != kNone) return nodes_[known].answer.lock();
        walkFrom(link, owner);
        return link.resolve_.lock();
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // A link a lookup asked for before the walk met it, with the class it was asked for.
    using Needed = std::pair<superClassAssociation*, ElementPtr>;

    // One link met in the pass; its place in nodes_ is the order it was met in.
    struct Node {
        superClassAssociation* link;
        std::weak_ptr<vorn::Object> kept;
        bool sharedLink;
        std::weak_ptr<Element> owner;
        std::weak_ptr<Element> answer;
        // The earliest link still open that the link reaches (Tarjan's low link).
        std::size_t low;
        // Not yet part of a closed component: asked, its answer holds for the loop only.
        bool open = true;
        bool answered = false;
        bool asksItself = false;
        // The links of its own component its last lookup asked for.
        std::vector<std::size_t> asks;
    };

    // A link is met once a pass for each class it is asked for.
    using Key = std::pair<const superClassAssociation*, const Element*>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.first) ^ (std::hash<const void*>()(k.second) * 31);
        }
    };

    std::size_t nodeFor(const superClassAssociation& link, const Element& owner) const
    {
        // Each link is met once a pass for a class, even one gone meanwhile (it answers
        // nothing): so the walk ends.
        const auto it = nodeOf_.find(Key(&link, &owner));
        return it == nodeOf_.end() ? kNone : it->second;
    }

    // Whether the link's last answer was found for owner by its present name and type,
    // with the tree as it is now, and what it found (if anything) is still there. Such an
    // answer is final, as that of a link whose component has closed in the pass.
    static bool answeredBefore(const superClassAssociation& link, const Element& owner)
    {
        if (link.answeredInGeneration_ != treeGeneration()) return false;
        if (link.answeredFor_.lock().get() != &owner) return false;
        if (link.answeredSomething_ && link.resolve_.expired()) return false;
        return link.value.text() == link.answeredText_ && link.type == link.answeredType_;
    }

    // Whether the link or its class has gone since the walk met them.
    static bool gone(const Node& n) { return n.owner.expired() || (n.sharedLink && n.kept.expired()); }

    ElementPtr askedDuringLookup(superClassAssociation& link, const ElementPtr& owner)
    {
        Node& asking = nodes_[asking_];
        const std::size_t known = nodeFor(link, *owner);
        if (known == kNone) {
            // Resolved first, then this lookup again.
            if (!needed_.first) needed_ = {&link, owner};
            return nullptr;
        }
        Node& n = nodes_[known];
        if (!n.open) return n.answer.lock();
        // A link whose component is still open: the two lie on one loop.
        if (known == asking_) asking.asksItself = true;
        asking.low = std::min(asking.low, known);
        asking.asks.push_back(known);
        return n.answered ? n.answer.lock() : nullptr;
    }

    std::size_t meet(superClassAssociation& link, const ElementPtr& owner)
    {
        const std::size_t place = nodes_.size();
        nodes_.push_back(
            Node{&link, link.weak_from_this(), !link.weak_from_this().expired(), owner, {}, place, true, false, false, {}});
        nodeOf_[Key(&link, owner.get())] = place;
        trail_.push_back(place);
        open_.push_back(place);
        return place;
    }

    // One lookup of the link at place, with the answers known now.
    ElementPtr lookUp(std::size_t place)
    {
        Node& n = nodes_[place];
        auto owner = n.owner.lock();
        neededAfter_ = {};
        if (!owner || gone(n)) return nullptr;
        asking_ = place;
        struct Ended {
            SuperClassWalk& walk;
            ~Ended()
            {
                walk.asking_ = kNone;
                walk.neededAfter_ = std::move(walk.needed_);
                walk.needed_ = {};
            }
        } ended{*this};
        return owner->resolveMemberPath(std::string(n.link->value.text()), 0, n.link->type);
    }

    void walkFrom(superClassAssociation& link, const ElementPtr& owner)
    {
        // A lookup that throws (an element gone with its document) ends the walk: what the
        // pass knew is forgotten, so that no later walk meets links left half resolved.
        struct Abandoned {
            SuperClassWalk& walk;
            ~Abandoned()
            {
                if (walk.trail_.empty()) return;
                walk.trail_.clear();
                walk.open_.clear();
                walk.nodes_.clear();
                walk.nodeOf_.clear();
            }
        } abandoned{*this};
        meet(link, owner);
        while (!trail_.empty()) {
            const std::size_t place = trail_.back();
            ElementPtr found = lookUp(place);
            if (const auto [first, firstOwner] = neededAfter_; first && nodeFor(*first, *firstOwner) == kNone) {
                meet(*first, firstOwner);
                continue;
            }
            Node& n = nodes_[place];
            n.answer = found;
            n.answered = true;
            trail_.pop_back();
            if (!trail_.empty()) nodes_[trail_.back()].low = std::min(nodes_[trail_.back()].low, n.low);
            if (n.low == place) close(place);
        }
    }

    // The component whose earliest link is at place is complete: its links are answered
    // for the rest of the pass, and a loop gets its verdict. A loop whose answers, settled
    // anew, ask for a link the walk has not met reaches further: that link is walked
    // first, and the loop closed again after.
    void close(std::size_t place)
    {
        // The component lies at the end of the open links: looked for from there.
        const auto from = std::find(open_.rbegin(), open_.rend(), place).base() - 1;
        std::vector<std::size_t>& members = members_;
        members.clear();
        for (auto m = from; m != open_.end(); ++m)
            if (!gone(nodes_[*m])) members.push_back(*m);
        const bool loop = members.size() > 1 || (members.size() == 1 && nodes_[members.front()].asksItself);
        if (loop)
            if (const auto [further, itsOwner] = settleLoop(members); further) {
                trail_.push_back(place);
                meet(*further, itsOwner);
                return;
            }
        for (auto m = from; m != open_.end(); ++m) nodes_[*m].open = false;
        open_.erase(from, open_.end());
        for (const std::size_t m : members) {
            superClassAssociation& link = *nodes_[m].link;
            link.resolve_ = nodes_[m].answer;
            link.leadsBack_ = loop && nodes_[m].answer.expired();
            link.firstOnLoop_ = link.leadsBack_ && firstOnACycle(m, members);
            // Kept for the passes after this one while nothing changes.
            link.answeredInGeneration_ = generation_;
            link.answeredFor_ = nodes_[m].owner;
            link.answeredText_.assign(link.value.text());
            link.answeredType_ = link.type;
            link.answeredSomething_ = !link.resolve_.expired();
        }
    }

    // Whether a cycle of asks leads from the link at place back to it through links that
    // all come after it in the links' order (members, as settleLoop sorted them).
    bool firstOnACycle(std::size_t place, const std::vector<std::size_t>& members) const
    {
        std::unordered_map<std::size_t, std::size_t> rank;
        for (std::size_t i = 0; i < members.size(); ++i) rank[members[i]] = i;
        const std::size_t own = rank.at(place);
        std::vector<bool> seen(members.size(), false);
        std::vector<std::size_t> pending{place};
        while (!pending.empty()) {
            const std::size_t at = pending.back();
            pending.pop_back();
            for (const std::size_t next : nodes_[at].asks) {
                if (next == place) return true;
                const auto r = rank.find(next);
                if (r == rank.end() || r->second < own || seen[r->second]) continue;
                seen[r->second] = true;
                pending.push_back(next);
            }
        }
        return false;
    }

    // The answers of a loop's links, each found with the others' answers, settled from
    // nothing in the order of the links, whatever link the walk came in by. Answers the
    // first link the walk has not met that a lookup asked for, or nothing.
    Needed settleLoop(std::vector<std::size_t>& members)
    {
        std::sort(members.begin(), members.end(),
                  [&](std::size_t a, std::size_t b) { return orderOf(*nodes_[a].link) < orderOf(*nodes_[b].link); });
        for (const std::size_t m : members) nodes_[m].answer.reset();
        // Each round asks every link once, and a round that changes no answer ends it;
        // a loop of n links is asked n + 1 rounds at most, and answers that still change
        // then stay as the last round left them.
        for (std::size_t round = 0; round <= members.size(); ++round) {
            bool changed = false;
            for (const std::size_t m : members) {
                nodes_[m].asks.clear();
                ElementPtr found = lookUp(m);
                if (neededAfter_.first && nodeFor(*neededAfter_.first, *neededAfter_.second) == kNone)
                    return std::move(neededAfter_);
                if (found != nodes_[m].answer.lock()) {
                    nodes_[m].answer = found;
                    changed = true;
                }
            }
            if (!changed) break;
        }
        return {};
    }

    // How links are ordered to choose the one taken out of a loop: by the id of the
    // class holding each (ignoring case), then by the link's text.
    static std::pair<std::string, std::string> orderOf(const superClassAssociation& link)
    {
        auto owner = link.controllingClass.lock();
        return {owner ? vorn::lowerAscii(owner->tag) : std::string(), link.value.toString()};
    }

    void runWaitingChecks()
    {
        if (runningWaiting_) return;
        runningWaiting_ = true;
        while (!waiting_.empty() && passes_ == 0) {
            auto check = std::move(waiting_.front());
            waiting_.pop_front();
            try {
                check();
            } catch (...) {
                // A check that cannot finish (an element gone with its document) leaves the
                // links as they are.
            }
        }
        runningWaiting_ = false;
    }

    int passes_ = 0;
    // The tree's count when the outermost pass began: the answers it closes hold while
    // the count still stands there.
    std::uint64_t generation_ = 0;
    std::vector<Node> nodes_;
    std::unordered_map<Key, std::size_t, KeyHash> nodeOf_;
    // The links being resolved, the one to look up next last.
    std::vector<std::size_t> trail_;
    // The links met whose component is not closed yet (Tarjan's stack).
    std::vector<std::size_t> open_;
    // The links of the component being closed; kept so that each close needs no list of
    // its own (a pass closes one component a link on a chain).
    std::vector<std::size_t> members_;
    // The link whose lookup is running, and the first link it asked for unresolved.
    std::size_t asking_ = kNone;
    Needed needed_;
    // What the last lookup asked for unresolved, once it has ended.
    Needed neededAfter_;
    std::deque<std::function<void()>> waiting_;
    bool runningWaiting_ = false;
};

namespace { namespace VORN_UNITY_ID {
std::atomic<std::uint64_t> generationOfTheTree{1};
} }  // namespace

std::uint64_t treeGeneration() { return VORN_UNITY_ID::generationOfTheTree.load(std::memory_order_relaxed); }

void noteTreeChanged() { VORN_UNITY_ID::generationOfTheTree.fetch_add(1, std::memory_order_relaxed); }

SuperClassResolutionPass::SuperClassResolutionPass() { SuperClassWalk::ofThisThread().passBegins(); }

SuperClassResolutionPass::~SuperClassResolutionPass() { SuperClassWalk::ofThisThread().passEnds(); }

void whenNoResolutionIsUnderWay(std::function<void()> check)
{
    SuperClassWalk::ofThisThread().whenNoneUnderWay(std::move(check));
}

bool lookupAwaitsALink() { return SuperClassWalk::ofThisThread().awaitsALink(); }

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
    if (!value.isText() || value.text().empty()) {
        resolve_.reset();
        leadsBack_ = firstOnLoop_ = false;
        return nullptr;
    }
    auto owner = controllingClass.lock();
    if (!owner) {
        vorn::userNotifier().showMessage("Controlling Class Nil.");
        return nullptr;
    }
    SuperClassResolutionPass pass;
    return SuperClassWalk::ofThisThread().answer(*this, owner);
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
