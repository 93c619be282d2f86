#pragma once

// The shared delimiter sets: which single bytes end a word, a quoted string, a
// directive or a number. Scanners test one byte per step against a set, so a set is
// a 256-entry table; membership ignores ASCII letter case ("E" is a number member
// just as "e" is) and the empty string is never a member.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/variant.h"

namespace VornDocCore {

class DelimiterSet {
public:
    DelimiterSet();
    // Members given as one-byte strings, in the order they are added.
    DelimiterSet(std::initializer_list<std::string_view> members);

    // Adds a one-byte key (and its other letter case); longer or empty keys are ignored.
    void add(std::string_view key);

    bool contains(unsigned char byte) const { return table_[byte]; }
    bool contains(char byte) const { return table_[static_cast<unsigned char>(byte)]; }
    // A member is exactly one byte; the empty string and longer strings never are.
    bool hasKey(std::string_view key) const { return key.size() == 1 && contains(key[0]); }
    bool hasKey(const char* key) const { return key && hasKey(std::string_view(key)); }
    bool hasKey(const vorn::Variant& key) const { return key.isText() && hasKey(std::string_view(key.text())); }
    // true for members, fallback otherwise (a dictionary lookup whose values are all true).
    bool lookup(std::string_view key, bool fallback) const { return hasKey(key) || fallback; }

    // The keys as added, one per member regardless of letter case.
    const std::vector<std::string>& keys() const { return keys_; }
    std::size_t count() const { return keys_.size(); }

    // Distinguishes sets that may share an address over time (scanners cache by it).
    std::uint64_t serial() const { return serial_; }

private:
    std::array<bool, 256> table_{};
    std::vector<std::string> keys_;
    std::uint64_t serial_;
};

using DelimiterSetPtr = std::shared_ptr<const DelimiterSet>;

// A set handed to a scan: a set itself, a module variable, or nil. A nil set has no
// members, so nothing ends a word and every byte ends a run of members.
class DelimiterSetRef {
public:
    DelimiterSetRef(std::nullptr_t) {}
    DelimiterSetRef(const DelimiterSet& set) : set_(&set) {}
    DelimiterSetRef(const DelimiterSetPtr& set) : set_(set.get()) {}
    const DelimiterSet* get() const { return set_; }

private:
    const DelimiterSet* set_ = nullptr;
};

// The four module sets; nil until buildDelimiterSets runs, read-only afterwards.
extern DelimiterSetPtr wordDelimiter;
extern DelimiterSetPtr quoteDelimiter;
extern DelimiterSetPtr directiveDelimiter;
extern DelimiterSetPtr acceptedNumberDelimiters;

// Makes the four sets anew and stores them in the module variables. Called once at
// start-up; calling it again replaces the sets with equal ones, and scanners that
// still hold the old ones keep them alive.
void buildDelimiterSets();

// The word set: double quote, blanks, line breaks and = - + / * ( < { [ ) > } ] , ; : .
const DelimiterSet& standardWordDelimiters();
// The number set: "0" to "9", "." and "e" (either case).
const DelimiterSet& standardNumberDelimiters();
// The quote set: the double quote.
const DelimiterSet& standardQuoteDelimiters();

}  // namespace VornDocCore
