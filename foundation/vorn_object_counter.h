#pragma once

// A counted bag: how many times each value was added. It is one of the composite
// values an attribute can hold, so the value text writer and evaluator reach its
// dictionary directly and copies of values copy it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/dictionary.h"
#include "foundation/interfaces.h"
#include "foundation/variant.h"

namespace VornAppCore {

class VornObjectCounter : public vorn::Object, public Trackable, public Cloneable {
public:
    VornObjectCounter() = default;
    // The form read back from "ObjectCounterByString"; no writer produces that form,
    // so the bag starts empty and neither argument is read.
    VornObjectCounter(std::string_view text, const vorn::ObjectPtr& document);

    // The count of v, converted to a 32-bit integer (it may be held as text), goes up
    // by 1 and is stored as an integer; a new key starts at 1.
    void addObject(const Variant& v);
    // The count goes down by 1; the key leaves the bag at 0 or less. Unknown values
    // change nothing.
    void removeObject(const Variant& v);
    void removeAll() { elements_.clear(); }
    bool hasObject(const Variant& v) const { return elements_.hasKey(v); }
    // 0 when v is not a key.
    std::int32_t objectCount(const Variant& v) const;
    // "key,count;key,count" in the dictionary's order; empty for an empty bag.
    std::string toString() const;

    // A bag keeps no tracker.
    void setTracker(std::shared_ptr<Tracker> /*tracker*/) override {}
    std::shared_ptr<Tracker> getTracker() const override { return nullptr; }
    // A new bag with every key and count; keys are shared, counts are copied.
    Variant cloneObject(bool deep) override;

    std::string textForm() const override { return toString(); }

    // Keys and counts; the value text evaluator stores pairs here unchecked.
    vorn::Dictionary& elements() { return elements_; }
    const vorn::Dictionary& elements() const { return elements_; }

private:
    vorn::Dictionary elements_;
};

using VornObjectCounterPtr = std::shared_ptr<VornObjectCounter>;

}  // namespace VornAppCore
