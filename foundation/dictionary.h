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

    std::size_t count() const { return live_; }
    bool empty() const { return live_ == 0; }
    bool hasKey(const Variant& key) const { return find(key) != nullptr; }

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
    // Most dictionaries (an element's attributes, its transient values) hold a
    // handful of keys: they are searched in place, comparing hashes first as the
    // hash index does, and get the index only when they grow past this size.
    static constexpr std::size_t kLinearLimit = 8;

    std::size_t position(const Variant& key) const;
    void buildIndex();
    void compact();

    std::vector<std::optional<Entry>> entries_;
    // The hash of each slot's key while the dictionary is searched in place.
    std::vector<std::size_t> hashes_;
    std::unordered_map<Variant, std::size_t, VariantHash> index_;
    std::size_t live_ = 0;
    bool indexed_ = false;
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

}  // namespace vorn
