#pragma once

// Attribute names kept once for the whole process, and the compact record of one
// attribute of an element. A project of thousands of elements repeats the same
// dozen names over and over; each spelling is stored once and an element points to
// it. The element's record holds the value in place; the Attribute node is made
// only when someone asks for the attribute as an object.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/variant.h"

namespace VornDocCore {

struct AttributeName {
    // The name byte for byte, as the stores write it.
    std::string spelling;
    // The same name in lower case (ASCII); the entry itself when it is lower case.
    // Two spellings name the same attribute when their folded entries are the same.
    const AttributeName* folded = nullptr;
    // The entries in the order they were made, from 0: a reader marks the names an
    // element holds in a table of its own by this number.
    std::uint32_t number = 0;
};

// The entry of a spelling: the same entry for the same bytes, for the whole life of
// the process. Safe to call from any thread.
const AttributeName* internAttributeName(std::string_view spelling);

// A reader's short memory of the entries it met. A store repeats the same few names
// over and over: the entries met, placed by a short hash of the bytes, are asked
// first, before the process-wide table.
class AttributeNameCache {
public:
    const AttributeName* intern(std::string_view spelling);

private:
    std::array<const AttributeName*, 64> names_{};
};

// A reader's marks of the names met, by their numbers: whether a record already
// named an attribute costs one look at a table rather than a search, however many
// names the record holds. clear() starts afresh; the marks before count no more.
class AttributeNameMarks {
public:
    void clear()
    {
        if (++generation_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0u);
            generation_ = 1;
        }
    }
    // Marks the folded entry of a name; whether it was not marked yet.
    bool mark(const AttributeName* folded)
    {
        const std::uint32_t n = folded->number;
        if (n >= marks_.size()) marks_.resize(std::max<std::size_t>(std::size_t(n) + 64, marks_.size() * 2), 0u);
        if (marks_[n] == generation_) return false;
        marks_[n] = generation_;
        return true;
    }

private:
    std::vector<std::uint32_t> marks_;
    std::uint32_t generation_ = 1;
};

// One attribute of an element: its name and its value. Its three flags ride in the
// low bits of the name's address (entries are aligned to eight bytes), as a big
// project holds one slot for every attribute value.
class AttributeSlot {
public:
    explicit AttributeSlot(const AttributeName* name) : bits_(reinterpret_cast<std::uintptr_t>(name)) {}
    AttributeSlot(const AttributeName* name, vorn::Variant&& v)
        : value(std::move(v)), bits_(reinterpret_cast<std::uintptr_t>(name))
    {
    }
    // A text read from a store, made in place with its bytes in memory (Variant::textIn).
    AttributeSlot(const AttributeName* name, std::pmr::memory_resource* memory, std::string_view text)
        : value(vorn::Variant::textIn(memory, text)), bits_(reinterpret_cast<std::uintptr_t>(name))
    {
    }

    const AttributeName* name() const { return reinterpret_cast<const AttributeName*>(bits_ & ~kFlags); }
    // The attribute node has been made: `value` holds the node, which holds the value.
    bool made() const { return (bits_ & kMade) != 0; }
    void setMade(bool on) { set(kMade, on); }
    // A value was given; a node made for a slot without one starts without a holder.
    bool hasValue() const { return (bits_ & kHasValue) != 0; }
    void setHasValue(bool on) { set(kHasValue, on); }
    // The node made for the slot starts marked as changed (an attribute added in
    // memory rather than read from a store).
    bool dirty() const { return (bits_ & kDirty) != 0; }
    void setDirty(bool on) { set(kDirty, on); }

    // The value, or once the node is made, the node.
    vorn::Variant value;

private:
    static constexpr std::uintptr_t kMade = 1, kHasValue = 2, kDirty = 4, kFlags = 7;
    void set(std::uintptr_t flag, bool on) { bits_ = on ? bits_ | flag : bits_ & ~flag; }

    std::uintptr_t bits_;
};
static_assert(alignof(AttributeName) >= 8, "the slot's flags need three free bits of a name's address");

// Whether n bytes at a and b are the same. Names are short: up to sixteen bytes are
// compared as two words that may overlap, rather than byte by byte or through a call.
// Asked for every attribute and end tag read: kept inline.
[[gnu::always_inline]] inline bool sameNameBytes(const char* a, const char* b, std::size_t n)
{
    const auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const auto half = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n > 16) return std::memcmp(a, b, n) == 0;
    if (n >= 8) return word(a) == word(b) && word(a + n - 8) == word(b + n - 8);
    if (n >= 4) return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace VornDocCore
