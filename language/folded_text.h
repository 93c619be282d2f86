#pragma once

// Letter-case-blind comparison of ASCII words, made inline: the translator compares
// every word it reads with keywords, kinds and type names, and most pairs differ in
// length already, which this tells without a call.

#include <cstddef>
#include <string_view>

#include "foundation/ci_text.h"

namespace VornCodeCore {

inline bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Equal bytes need no folding; two that differ are the same letter only when
        // they differ in the case bit alone and are letters.
        if (a[i] == b[i]) continue;
        const char lower = static_cast<char>(a[i] | 0x20);
        if (lower != static_cast<char>(b[i] | 0x20) || lower < 'a' || lower > 'z') return false;
    }
    return true;
}

}  // namespace VornCodeCore
