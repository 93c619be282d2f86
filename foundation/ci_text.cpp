#include "foundation/ci_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vorn {

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

int compareIgnoreCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(foldAscii(a[i]));
        const auto y = static_cast<unsigned char>(foldAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = foldAscii(c);
    return out;
}

std::size_t hashIgnoreCase(std::string_view s)
{
    // Eight bytes at a time: in each word the ASCII capitals get their lower-case
    // bit, then the word is mixed in; a short tail is read as a zero-padded word.
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high = 0x8080808080808080ull;
    auto fold = [](std::uint64_t w) {
        const std::uint64_t low7 = w & ~high;
        const std::uint64_t fromA = low7 + (0x80 - 'A') * ones;   // top bit set where >= 'A'
        const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * ones;  // top bit set where > 'Z'
        const std::uint64_t capitals = fromA & ~pastZ & ~w & high;
        return w | (capitals >> 2);
    };
    auto mix = [](std::uint64_t h, std::uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        return h ^ (h >> 29);
    };
    std::uint64_t h = 0xcbf29ce484222325ull ^ (s.size() * 0x100000001b3ull);
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = mix(h, fold(w));
    }
    if (i < s.size()) {
        std::uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        h = mix(h, fold(w));
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace vorn
