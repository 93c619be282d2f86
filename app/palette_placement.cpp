#include "app/palette_placement.h"

#include <algorithm>

namespace vorn {

QRect keptOnScreen(const QRect& frame, const QRect& screen)
{
    const int width = std::min(frame.width(), screen.width());
    const int height = std::min(frame.height(), screen.height());
    const int left = std::clamp(frame.left(), screen.left(), screen.right() + 1 - width);
    const int top = std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - height);
    return QRect(left, top, width, height);
}

QRect paletteBesideWindow(const QSize& palette, const QRect& window, const QRect& screen)
{
    const int width = std::min(palette.width(), screen.width());
    // Over the window, the palette leaves its toolbar and tab strip free.
    constexpr int windowHeadHeight = 100;
    int left = screen.right() + 1 - width;
    int top = window.top() + windowHeadHeight;
    if (window.right() + 1 + width <= screen.right() + 1) {
        left = window.right() + 1;
        top = window.top();
    } else if (window.left() - width >= screen.left()) {
        left = window.left() - width;
        top = window.top();
    }
    return keptOnScreen(QRect(QPoint(left, top), QSize(width, palette.height())), screen);
}

}  // namespace vorn
