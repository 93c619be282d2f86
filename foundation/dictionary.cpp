#include "foundation/dictionary.h"

namespace vorn {

namespace {
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
}

std::size_t Dictionary::position(const Variant& key) const
{
    if (indexed_) {
        auto it = index_.find(key);
        return it == index_.end() ? kAbsent : it->second;
    }
    if (live_ == 0) return kAbsent;
    const std::size_t h = key.hash();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (hashes_[i] == h && entries_[i] && entries_[i]->first == key) return i;
    return kAbsent;
}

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
    const std::size_t i = position(key);
    return i == kAbsent ? nullptr : &entries_[i]->second;
}

Variant* Dictionary::find(const Variant& key)
{
    const std::size_t i = position(key);
    return i == kAbsent ? nullptr : &entries_[i]->second;
}

void Dictionary::setValue(const Variant& key, Variant value)
{
    if (Variant* v = find(key)) {
        *v = std::move(value);
        return;
    }
    if (indexed_) {
        index_.emplace(key, entries_.size());
    } else {
        hashes_.push_back(key.hash());
    }
    entries_.emplace_back(Entry(key, std::move(value)));
    ++live_;
    if (!indexed_ && live_ > kLinearLimit) buildIndex();
}

bool Dictionary::remove(const Variant& key)
{
    const std::size_t i = position(key);
    if (i == kAbsent) return false;
    if (indexed_) index_.erase(entries_[i]->first);
    entries_[i].reset();
    --live_;
    // Keep removal O(1) amortised: compact once half the slots are empty.
    if (entries_.size() > 16 && live_ * 2 < entries_.size()) compact();
    return true;
}

void Dictionary::clear()
{
    entries_.clear();
    hashes_.clear();
    index_.clear();
    live_ = 0;
    indexed_ = false;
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

void Dictionary::buildIndex()
{
    index_.clear();
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]) index_.emplace(entries_[i]->first, i);
    hashes_.clear();
    hashes_.shrink_to_fit();
    indexed_ = true;
}

void Dictionary::compact()
{
    std::vector<std::optional<Entry>> kept;
    std::vector<std::size_t> keptHashes;
    kept.reserve(live_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto& e = entries_[i];
        if (!e) continue;
        if (indexed_) index_[e->first] = kept.size();
        else keptHashes.push_back(hashes_[i]);
        kept.push_back(std::move(e));
    }
    entries_ = std::move(kept);
    if (!indexed_) hashes_ = std::move(keptHashes);
}

}  // namespace vorn
