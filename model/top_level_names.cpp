#include "model/top_level_names.h"

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/element.h"

namespace VornDocCore {

// Set on the root's child list as its tracker: any change of the list marks the
// index out of date. Shared with the list, so a root that outlives its document
// never calls into a freed index.
class TopLevelNames::ListWatch : public VornAppCore::Tracker {
public:
    bool current = false;
    void trackableChanged() override { current = false; }
};

TopLevelNames::TopLevelNames() : watch_(std::make_shared<ListWatch>()) {}

TopLevelNames::~TopLevelNames() { watch_->current = false; }

void TopLevelNames::forget() { watch_->current = false; }

bool TopLevelNames::current() const { return watch_->current; }

std::size_t TopLevelNames::placeFor(std::uint32_t hash) const
{
    const std::size_t mask = heads_.size() - 1;
    std::size_t i = hash & mask;
    while (heads_[i] != 0 && entries_[heads_[i] - 1].hash != hash) i = (i + 1) & mask;
    return i;
}

void TopLevelNames::build(Element& root)
{
    const VornArrayPtr list = root.childElements();
    list->setTracker(watch_);
    root_ = &root;
    list_ = list.get();
    // Set first: should reading a name change the list, the index is made again.
    watch_->current = true;
    const std::int32_t count = list->count();
    entries_.clear();
    entries_.reserve(static_cast<std::size_t>(count));
    std::size_t places = 16;
    while (places < static_cast<std::size_t>(count) * 2) places *= 2;
    heads_.assign(places, 0);
    // From the last child to the first, each going before those of its hash met so
    // far, so that every list is in child order.
    for (std::int32_t i = count - 1; i >= 0; --i) {
        auto c = list->item(i).as<Element>();
        if (!c) continue;
        const auto hash = static_cast<std::uint32_t>(vorn::hashIgnoreCase(c->name()));
        const std::size_t place = placeFor(hash);
        entries_.push_back(Entry{c, hash, heads_[place]});
        heads_[place] = static_cast<std::uint32_t>(entries_.size());
    }
}

std::vector<ElementPtr> TopLevelNames::named(Element& root, std::string_view name)
{
    const VornArrayPtr list = root.childElements();
    if (!watch_->current || root_ != &root || list_ != list.get() || list->getTracker() != watch_) build(root);
    std::vector<ElementPtr> children;
    const auto hash = static_cast<std::uint32_t>(vorn::hashIgnoreCase(name));
    for (std::uint32_t n = heads_[placeFor(hash)]; n != 0; n = entries_[n - 1].next)
        if (auto e = entries_[n - 1].child.lock(); e && vorn::equalsIgnoreCase(e->name(), name))
            children.push_back(std::move(e));
    return children;
}

}  // namespace VornDocCore
