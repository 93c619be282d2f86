#include "foundation/dictionary.h"

namespace vorn {

Variant Dictionary::value(const Variant& key) const
{
    const Variant* v = find(key);
    return v ? *v : Variant();
}

Variant Dictionary::lookup(const Variant& key, const Variant& fallback) const
{
    const Variant* v = find(key);
    return v ? *v : fallback;
}

const Variant* Dictionary::find(const Variant& key) const
{
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second]->second;
}

Variant* Dictionary::find(const Variant& key)
{
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second]->second;
}

void Dictionary::setValue(const Variant& key, Variant value)
{
    if (Variant* v = find(key)) {
        *v = std::move(value);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(Entry(key, std::move(value)));
}

bool Dictionary::remove(const Variant& key)
{
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    entries_[it->second].reset();
    index_.erase(it);
    // Keep removal O(1) amortised: compact once half the slots are empty.
    if (entries_.size() > 16 && index_.size() * 2 < entries_.size()) compact();
    return true;
}

void Dictionary::clear()
{
    entries_.clear();
    index_.clear();
}

std::vector<Variant> Dictionary::keys() const
{
    std::vector<Variant> out;
    out.reserve(count());
    forEach([&](const Variant& k, const Variant&) { out.push_back(k); });
    return out;
}

std::vector<Variant> Dictionary::values() const
{
    std::vector<Variant> out;
    out.reserve(count());
    forEach([&](const Variant&, const Variant& v) { out.push_back(v); });
    return out;
}

void Dictionary::compact()
{
    std::vector<std::optional<Entry>> kept;
    kept.reserve(index_.size());
    for (auto& e : entries_) {
        if (!e) continue;
        index_[e->first] = kept.size();
        kept.push_back(std::move(e));
    }
    entries_ = std::move(kept);
}

}  // namespace vorn
