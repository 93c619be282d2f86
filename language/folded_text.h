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
    for (std::size_t i = 0; i < a.size(); ++i)
        if (vorn::foldAscii(a[i]) != vorn::foldAscii(b[i])) return false;
    return true;
}

}  // namespace VornCodeCore
