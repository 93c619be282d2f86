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

void TopLevelNames::build(Element& root)
{
    byName_.clear();
    const VornArrayPtr list = root.childElements();
    list->setTracker(watch_);
    root_ = &root;
    list_ = list.get();
    // Set first: should reading a name change the list, the index is made again.
    watch_->current = true;
    for (std::int32_t i = 0; i < list->count(); ++i)
        if (auto c = list->item(i).as<Element>()) byName_[vorn::lowerAscii(c->name())].push_back(c);
}

std::vector<ElementPtr> TopLevelNames::named(Element& root, std::string_view name)
{
    const VornArrayPtr list = root.childElements();
    if (!watch_->current || root_ != &root || list_ != list.get() || list->getTracker() != watch_) build(root);
    std::vector<ElementPtr> children;
    const auto found = byName_.find(vorn::lowerAscii(name));
    if (found != byName_.end())
        for (const auto& c : found->second)
            if (auto e = c.lock()) children.push_back(std::move(e));
    return children;
}

}  // namespace VornDocCore
