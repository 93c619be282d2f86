#pragma once

// The ordered collection of Vorn: children, supers, platforms, editors, undo stacks.
// Subclasses adapt it by handling its events (protected virtuals), which run after
// the items have changed.

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <vector>

#include "foundation/interfaces.h"
#include "foundation/variant.h"

namespace VornAppCore {

using vorn::Variant;

// A position outside the list given to remove, removeLast or insertAtIndex.
class OutOfBoundsException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class VornArray : public vorn::Object, public Trackable, public Cloneable {
public:
    VornArray() = default;
    // A list whose items are kept in memory (a document's arena, for the children
    // of its elements); nullptr: the heap.
    explicit VornArray(std::pmr::memory_resource* memory)
        : elements_(memory ? memory : std::pmr::get_default_resource())
    {
    }

    void append(const Variant& v);
    // Takes the item over: a node or text appended as a temporary is not copied.
    void append(Variant&& v);
    std::int32_t count() const { return static_cast<std::int32_t>(elements_.size()); }
    Variant item(std::int32_t i) const;
    Variant lastItem() const;
    void remove(std::int32_t i);
    void removeLast();
    void insertAtIndex(const Variant& v, std::int32_t i);
    void removeObject(const Variant& v);
    void removeAll();
    void sort();
    Variant firstitem() const;
    bool hasObject(const Variant& v) const;
    void addUniqueObject(const Variant& v);
    void replaceItemAtIndex(const Variant& v, std::int32_t i);
    void setTracker(std::shared_ptr<Tracker> tracker) override;
    std::shared_ptr<Tracker> getTracker() const override { return tracker_; }
    bool hasObjectAddUnique(const Variant& v);
    void sortUsing(const VornArray& keys);
    Variant cloneObject(bool deep) override;
    // The position of the first item equal to v, or -1.
    std::int32_t indexofObject(const Variant& v) const;

    const std::pmr::vector<Variant>& items() const { return elements_; }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

protected:
    virtual void itemRemoved(const Variant& /*item*/) {}
    // The item may be the list's own: an event that changes the list must copy it first.
    virtual void itemAdded(const Variant& /*item*/) {}
    virtual void settingTracker(const std::shared_ptr<Tracker>& /*tracker*/) {}
    // The cloneObject event: answer the copy, or nil to let the list copy itself.
    virtual Variant cloneObjectEvent(bool /*deep*/) { return {}; }

    // From now on every change of the list throws at once (a list many hold alike,
    // which a holder changes only through a copy of its own).
    void fixItems() { fixed_ = true; }

private:
    // Called before each change: throws std::logic_error when the list is fixed.
    void changing() const;
    void notifyTracker();

    std::pmr::vector<Variant> elements_;
    std::shared_ptr<Tracker> tracker_;
    bool fixed_ = false;
};

using VornArrayPtr = std::shared_ptr<VornArray>;

}  // namespace VornAppCore
