/*
 * Keeps an ordered list of Variants in one vector and reports its changes to subclasses and to a
 * tracker. The mutators that edit the items first call changing(), which throws on a fixed list
 * before anything is touched, then alter the vector, then raise itemRemoved or itemAdded where
 * they have one, and tell the tracker last. Handlers therefore see the list in its new state.
 * Reading outside the list gives nil, whereas remove, removeLast and insertAtIndex throw.
 */
#include "foundation/vorn_array.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

namespace VornAppCore {

void VornArray::append(const Variant& v)
{
    changing();
    elements_.push_back(v);
    itemAdded(v);
    notifyTracker();
}

void VornArray::append(Variant&& v)
{
    changing();
    elements_.push_back(std::move(v));
    // The event sees the stored item: the caller's has been moved from.
    itemAdded(elements_.back());
    notifyTracker();
}

Variant VornArray::item(std::int32_t i) const
{
    if (i < 0 || i >= count()) return {};
    return elements_[static_cast<std::size_t>(i)];
}

Variant VornArray::lastItem() const { return elements_.empty() ? Variant() : elements_.back(); }

Variant VornArray::firstitem() const { return elements_.empty() ? Variant() : elements_.front(); }

void VornArray::remove(std::int32_t i)
{
    changing();
    if (i < 0 || i >= count()) throw OutOfBoundsException("VornArray.remove: position " + std::to_string(i));
    // Moved out before the erase so that the event still has the value once the list has closed
    // the gap.
    Variant old = std::move(elements_[static_cast<std::size_t>(i)]);
    elements_.erase(elements_.begin() + i);
    itemRemoved(old);
    notifyTracker();
}

void VornArray::removeLast()
{
    changing();
    if (elements_.empty()) throw OutOfBoundsException("VornArray.removeLast: the list is empty");
    Variant old = std::move(elements_.back());
    elements_.pop_back();
    itemRemoved(old);
    notifyTracker();
}

void VornArray::insertAtIndex(const Variant& v, std::int32_t i)
{
    changing();
    // A position equal to count() is allowed and inserts at the end.
    if (i < 0 || i > count())
        throw OutOfBoundsException("VornArray.insertAtIndex: position " + std::to_string(i));
    elements_.insert(elements_.begin() + i, v);
    itemAdded(v);
    notifyTracker();
}

std::int32_t VornArray::indexofObject(const Variant& v) const
{
    auto it = std::find(elements_.begin(), elements_.end(), v);
    return it == elements_.end() ? -1 : static_cast<std::int32_t>(it - elements_.begin());
}

void VornArray::removeObject(const Variant& v)
{
    changing();
    const std::int32_t i = indexofObject(v);
    if (i >= 0) {
        elements_.erase(elements_.begin() + i);
        itemRemoved(v);
    }
    // Reached even when no item matched, so the tracker is told although the list is the same.
    notifyTracker();
}

void VornArray::removeAll()
{
    changing();
    // Items leave without itemRemoved; only the tracker hears of it.
    elements_.clear();
    notifyTracker();
}

void VornArray::sort()
{
    changing();
    std::vector<std::string> texts;
    texts.reserve(elements_.size());
    for (const auto& v : elements_) texts.push_back(v.toString());
    std::sort(texts.begin(), texts.end());
    // The items themselves become texts: integers 10 and 9 end up as "10" and "9", in that order,
    // since the sort compares bytes. No item events are raised.
    elements_.assign(texts.begin(), texts.end());
    notifyTracker();
}

bool VornArray::hasObject(const Variant& v) const { return indexofObject(v) >= 0; }

void VornArray::addUniqueObject(const Variant& v)
{
    if (!hasObject(v)) append(v);
}

void VornArray::replaceItemAtIndex(const Variant& v, std::int32_t i)
{
    changing();
    if (i >= 0 && i < count()) {
        Variant old = std::exchange(elements_[static_cast<std::size_t>(i)], v);
        itemRemoved(old);
        itemAdded(v);
    }
    notifyTracker();
}

void VornArray::setTracker(std::shared_ptr<Tracker> tracker)
{
    // Runs before the assignment, so a handler calling getTracker() still gets the previous
    // tracker.
    settingTracker(tracker);
    tracker_ = std::move(tracker);
}

bool VornArray::hasObjectAddUnique(const Variant& v)
{
    if (hasObject(v)) return true;
    append(v);
    return false;
}

void VornArray::sortUsing(const VornArray& keys)
{
    changing();
    // Items without a key sort last, in their order; equal keys keep their order.
    std::vector<std::int32_t> k(elements_.size(), INT32_MAX);
    for (std::size_t p = 0; p < k.size() && p < keys.elements_.size(); ++p) k[p] = keys.elements_[p].toInt32();
    // Positions are sorted instead of items: for A, B, C with keys 2, 1, k is 2, 1, INT32_MAX,
    // order becomes 1, 0, 2 and the list B, A, C.
    std::vector<std::size_t> order(elements_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return k[a] < k[b]; });
    // Using the same allocator keeps the items in the list's memory resource and lets the final
    // move assignment take over the buffer.
    std::pmr::vector<Variant> sorted(elements_.get_allocator());
    sorted.reserve(elements_.size());
    for (std::size_t p : order) sorted.push_back(std::move(elements_[p]));
    elements_ = std::move(sorted);
    notifyTracker();
}

Variant VornArray::cloneObject(bool deep)
{
    Variant answer = cloneObjectEvent(deep);
    if (!answer.isNil()) return answer;
    // The copy lives on the default memory resource, has no tracker and is not fixed; filling its
    // vector directly raises no events.
    auto copy = std::make_shared<VornArray>();
    copy->elements_.reserve(elements_.size());
    for (const auto& v : elements_) copy->elements_.push_back(cloneIfCloneable(v));
    return Variant(copy);
}

void VornArray::changing() const
{
    if (fixed_) throw std::logic_error("A list that many hold alike was about to be changed in place; a holder changes a copy of its own.");
}

void VornArray::notifyTracker()
{
    if (tracker_) tracker_->trackableChanged();
}

}  // namespace VornAppCore
