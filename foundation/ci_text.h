#pragma once

// Letter-case-insensitive text comparison, the one place Vorn folds case.
// Only ASCII letters are folded; other bytes compare as they are.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

constexpr char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Negative, zero or positive, as strcmp does, after folding.
int compareIgnoreCase(std::string_view a, std::string_view b);
std::string lowerAscii(std::string_view s);
std::size_t hashIgnoreCase(std::string_view s);

}  // namespace vorn
