/*
 * Works out rectangles, margins and kinds for drawn controls and writes geometry back as text,
 * keeping no state between calls. Two constant tables turn a type or bezel text into a kind; kinds
 * such as 15, 31 and 32 found there also select margins, which can then shrink a rectangle.
 */
#include "ui/designer/layout_geometry.h"

#include <charconv>
#include <cmath>

#include "foundation/ci_text.h"

namespace CoreGraphics {

CGRect transformCGRectWithInset(const CGRect& rect, const CGInset& inset)
{
    // Sums are made in double and narrowed once, so adding two integer margins cannot overflow. A
    // rectangle 0,0,100,30 with left 3, top 2, right 3, bottom 4 becomes 3,4,94,24.
    CGRect r;
    r.x = static_cast<float>(double(rect.x) + inset.left);
    r.y = static_cast<float>(double(rect.y) + inset.bottom);
    r.width = static_cast<float>(double(rect.width) - (double(inset.left) + inset.right));
    r.height = static_cast<float>(double(rect.height) - (double(inset.top) + inset.bottom));
    return r;
}

}  // namespace CoreGraphics

namespace vorn::designer {

using CoreGraphics::CGInset;

CGInset insetForControl(std::string_view controlType, std::int32_t buttonKind)
{
    // The braces fill left, top, right, bottom in that order. Kinds without a case get zero
    // margins.
    if (equalsIgnoreCase(controlType, "imagewell")) return {3, 3, 3, 3};
    if (!equalsIgnoreCase(controlType, "button")) return {};
    switch (buttonKind) {
    case 16: return {0, 2, 3, 4};
    case 28:
    case 5: return {3, 2, 3, 4};
    case 32: return {0, 1, 0, 2};
    case 31: return {0, 1, 0, 1};
    case 15: return {2, 2, 2, 4};
    case 25: return {6, 4, 6, 8};
    default: return {};
    }
}

namespace {

struct Named {
    const char* name;
    const char* number;
    std::int32_t kind;
};

constexpr Named kBezelStyles[] = {
    {"NSRoundedBezelStyle", "1", 15},           {"NSRegularSquareBezelStyle", "2", 15},
    {"NSThickSquareBezelStyle", "3", 15},       {"NSThickerSquareBezelStyle", "4", 15},
    {"NSDisclosureBezelStyle", "5", 6},         {"NSShadowlessSquareBezelStyle", "6", 0},
    {"NSCircularBezelStyle", "7", 12},          {"NSTexturedSquareBezelStyle", "8", 33},
    {"NSHelpButtonBezelStyle", "9", 34},        {"NSSmallSquareBezelStyle", "10", 31},
    {"NSTexturedRoundedBezelStyle", "11", 32},  {"NSRoundRectBezelStyle", "12", 0},
    {"NSRecessedBezelStyle", "13", 0},          {"NSRoundedDisclosureBezelStyle", "14", 4},
};

constexpr Named kButtonTypes[] = {
    {"NSRadioButton", "4", 2},
    {"NSSwitchButton", "3", 1},
};

template <std::size_t N>
std::optional<std::int32_t> lookUp(const Named (&table)[N], std::string_view text)
{
    // Names match in any case, numbers only character for character: "10" finds kind 31, "010"
    // finds nothing.
    for (const Named& n : table)
        if (equalsIgnoreCase(text, n.name) || text == n.number) return n.kind;
    return std::nullopt;
}

}  // namespace

ButtonLook buttonLookFor(std::string_view buttonType, std::string_view bezelStyle)
{
    ButtonLook look;
    // A non-empty type decides alone: the bezel is not read and hide stays false, even if the type
    // is unknown.
    if (!buttonType.empty()) {
        look.kind = lookUp(kButtonTypes, buttonType);
        return look;
    }
    look.kind = lookUp(kBezelStyles, bezelStyle);
    // This tests whether a kind was found, not its value: bezel "6" gives kind 0 and stays
    // visible.
    look.hide = !look.kind;
    return look;
}

std::string frameText(std::string_view constructor, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    return std::string(constructor) + "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
           "," + std::to_string(h) + ")";
}

std::string contentSizeText(std::int64_t w, std::int64_t h)
{
    return "NSMakeSize(" + std::to_string(w) + "," + std::to_string(h) + ")";
}

double geometryNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also parses "inf" and "nan", so a successful parse still needs the finite check.
    if (ec != std::errc() || !std::isfinite(value)) return 0;
    // Pixels beyond this are no layout; keep the conversions to int defined.
    if (value > 1e6) return 1e6;
    if (value < -1e6) return -1e6;
    return value;
}

}  // namespace vorn::designer
