#pragma once

// The keyed collection of Vorn: keys are Variants compared with Variant equality
// (texts ignore ASCII case), and entries keep the order in which keys were first
// added, so everything written from a dictionary comes out the same every time.

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/variant.h"

namespace vorn {

class Dictionary : public Object {
public:
    using Entry = std::pair<Variant, Variant>;

    std::size_t count() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    bool hasKey(const Variant& key) const { return index_.count(key) != 0; }

    // The value of key; nil when the key is absent.
    Variant value(const Variant& key) const;
    Variant lookup(const Variant& key, const Variant& fallback) const;
    // Pointer to the stored value, or nullptr; valid until the next change.
    const Variant* find(const Variant& key) const;
    Variant* find(const Variant& key);

    // Sets the value; a new key goes last, an existing key keeps its place and
    // keeps the spelling it was first added with.
    void setValue(const Variant& key, Variant value);
    bool remove(const Variant& key);
    void clear();

    std::vector<Variant> keys() const;
    std::vector<Variant> values() const;

    // Iteration in insertion order.
    template <class F>
    void forEach(F&& f) const
    {
        for (const auto& e : entries_)
            if (e) f(e->first, e->second);
    }

private:
    void compact();

    std::vector<std::optional<Entry>> entries_;
    std::unordered_map<Variant, std::size_t, VariantHash> index_;
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

}  // namespace vorn
