#pragma once

// The arithmetic of the layout designer that needs no widgets: rectangles and theme
// insets, the button kind a designed button's type and bezel texts choose, and the
// geometry texts the designer writes into value setters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace CoreGraphics {

// A rectangle of 32-bit floats: origin x, origin y, width, height. The designer's
// `originalRect` and the theme control's layout are both of this type.
struct CGRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const CGRect&) const = default;
};

// Margins between a rectangle and the shape drawn in it; with y pointing up, `bottom`
// raises the lower edge and `top` lowers the upper edge.
struct CGInset {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const CGInset&) const = default;
};

// The rectangle inside rect that inset leaves, in y-up coordinates; never clamped, so a
// rectangle smaller than its margins gets a negative width or height.
CGRect transformCGRectWithInset(const CGRect& rect, const CGInset& inset);

}  // namespace CoreGraphics

namespace vorn::designer {

// The margins a theme control of controlType ("button", "imagewell", ignoring case) and
// buttonKind is drawn with.
CoreGraphics::CGInset insetForControl(std::string_view controlType, std::int32_t buttonKind);

// The button kind read from the "setButtonType" text (K) and the "setBezelStyle" text (S).
struct ButtonLook {
    std::optional<std::int32_t> kind;  // nothing: the kind stays as it was
    bool hide = false;                 // the representation is hidden
};
ButtonLook buttonLookFor(std::string_view buttonType, std::string_view bezelStyle);

// "C(x,y,w,h)" and "NSMakeSize(w,h)" in the canonical form the designer writes.
std::string frameText(std::string_view constructor, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
std::string contentSizeText(std::int64_t w, std::int64_t h);

// Whole pixels from a geometry parameter's text: a number is rounded to the nearest
// pixel; a text that is no number gives 0.
double geometryNumber(std::string_view text);

}  // namespace vorn::designer
