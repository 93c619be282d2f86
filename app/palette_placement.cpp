#include "app/palette_placement.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

namespace vorn {

QRect keptOnScreen(const QRect& frame, const QRect& screen)
{
    const int width = std::min(frame.width(), screen.width());
    const int height = std::min(frame.height(), screen.height());
    const int left = std::clamp(frame.left(), screen.left(), screen.right() + 1 - width);
    const int top = std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - height);
    return QRect(left, top, width, height);
}

QRect paletteBesideWindow(const QSize& palette, const QRect& window, const QRect& screen, const QRect& inspector)
{
    const QSize size(std::min(palette.width(), screen.width()), palette.height());
    const int width = size.width();
    auto placedAt = [&](int left, int top) { return keptOnScreen(QRect(QPoint(left, top), size), screen); };
    auto leavesInspectorFree = [&](const QRect& frame) { return inspector.isEmpty() || !frame.intersects(inspector); };

    // Beside the window, at its top.
    if (window.right() + 1 + width <= screen.right() + 1) {
        const QRect right = placedAt(window.right() + 1, window.top());
        if (leavesInspectorFree(right)) return right;
    }
    if (window.left() - width >= screen.left()) {
        const QRect left = placedAt(window.left() - width, window.top());
        if (leavesInspectorFree(left)) return left;
    }

    // Over the window, the palette leaves its toolbar and tab strip free.
    constexpr int windowHeadHeight = 100;
    const int top = window.top() + windowHeadHeight;
    const int rightEdge = screen.right() + 1 - width;
    const QRect atEdge = placedAt(rightEdge, top);
    if (leavesInspectorFree(atEdge)) return atEdge;
    // The inspector is at the right edge: the palette goes below it, as tall as the room
    // there allows, when that shows enough rows to pick from; that covers less of the
    // window than a place beside the inspector.
    constexpr int shortestPalette = 200;
    const int roomBelow = screen.bottom() - inspector.bottom();
    if (roomBelow >= std::min(size.height(), shortestPalette)) {
        const QRect below = keptOnScreen(
            QRect(QPoint(rightEdge, inspector.bottom() + 1), QSize(width, std::min(size.height(), roomBelow))), screen);
        if (leavesInspectorFree(below)) return below;
    }
    // Else just left of it.
    const int leftOfInspector = std::min(inspector.left() - width, rightEdge);
    if (leftOfInspector >= screen.left()) {
        const QRect beside = placedAt(leftOfInspector, top);
        if (leavesInspectorFree(beside)) return beside;
    }
    return atEdge;
}

namespace {

// How much of the palettes a place covers, where every place covers some: the less of a
// palette's width it covers, the less, as sliding the window up or down uncovers none.
long long coveredOf(const QRect& place, const std::vector<QRect>& palettes)
{
    long long covered = 0;
    for (const QRect& palette : palettes) {
        const QRect both = place & palette;
        if (!both.isEmpty()) covered += static_cast<long long>(both.width()) * palette.height();
    }
    return covered;
}

}  // namespace

QRect clearOfPalettes(const QSize& frame, const QRect& screen, const std::vector<QRect>& palettes,
                      const QPoint& preferred)
{
    const QSize size = frame.boundedTo(screen.size());
    // The places worth trying: the preferred one, the screen's edges, and each side of
    // every palette.
    std::vector<int> lefts = {preferred.x(), screen.left(), screen.right() + 1 - size.width()};
    std::vector<int> tops = {preferred.y(), screen.top(), screen.bottom() + 1 - size.height()};
    for (const QRect& palette : palettes) {
        lefts.insert(lefts.end(), {palette.right() + 1, palette.left() - size.width()});
        tops.insert(tops.end(), {palette.bottom() + 1, palette.top() - size.height()});
    }
    QRect best;
    long long bestCovered = std::numeric_limits<long long>::max();
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const int left : lefts)
        for (const int top : tops) {
            const QRect place = keptOnScreen(QRect(QPoint(left, top), size), screen);
            const long long covered = coveredOf(place, palettes);
            const long long distance = std::llabs(static_cast<long long>(place.left()) - preferred.x()) +
                                       std::llabs(static_cast<long long>(place.top()) - preferred.y());
            if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
                best = place;
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    return best;
}

QRect clearOfPalettesNarrowing(const QSize& frame, int leastWidth, const QRect& screen,
                               const std::vector<QRect>& palettes, const QPoint& preferred)
{
    auto coversNone = [&](const QRect& place) {
        return std::none_of(palettes.begin(), palettes.end(), [&](const QRect& p) { return place.intersects(p); });
    };
    const QRect asItIs = clearOfPalettes(frame, screen, palettes, preferred);
    if (coversNone(asItIs)) return asItIs;
    // The widths the palettes leave: from any edge of the screen or of a palette to another.
    std::vector<int> edges = {screen.left(), screen.right() + 1};
    for (const QRect& palette : palettes) edges.insert(edges.end(), {palette.left(), palette.right() + 1});
    std::vector<int> widths;
    for (const int from : edges)
        for (const int to : edges)
            if (to - from >= leastWidth && to - from < frame.width()) widths.push_back(to - from);
    std::sort(widths.begin(), widths.end(), std::greater<>());
    for (const int width : widths) {
        const QRect place = clearOfPalettes(QSize(width, frame.height()), screen, palettes, preferred);
        if (coversNone(place)) return place;
    }
    return asItIs;
}

QRect cascadedFrom(const QPoint& last, const QSize& frame, int leastWidth, int step, const QRect& screen,
                   const std::vector<QRect>& palettes)
{
    const QRect next(last + QPoint(step, step), frame);
    const QRect again = clearOfPalettesNarrowing(frame, leastWidth, screen, palettes, screen.topLeft());
    if (!screen.contains(next)) return again;
    // A step that runs under a palette stops short of it: the window ends at the nearest
    // palette's left edge, where that leaves it wide enough and the palette does not
    // reach over its left edge too.
    int right = next.right() + 1;
    for (const QRect& palette : palettes)
        if (palette.intersects(next))
            right = palette.left() > next.left() ? std::min(right, palette.left()) : next.left();
    const QRect narrowed(next.topLeft(), QSize(right - next.left(), frame.height()));
    if (narrowed.width() > 0 && narrowed.width() >= std::min(leastWidth, frame.width())) return narrowed;
    // Else the cascade starts again at the top left, unless that covers the palettes as much.
    return coveredOf(next, palettes) <= coveredOf(again, palettes) ? next : again;
}

QMargins besidePalettesAtSides(const QRect& inside, const std::vector<QRect>& palettes)
{
    // A palette kept on the screen ends at its edge, which a maximised window's frame may
    // pass by a border's width.
    constexpr int slack = 8;
    const int leastContent = inside.width() / 3;
    // The content's first and last columns. Palettes side by side make one column: each
    // one that reaches the column taken so far widens it.
    int left = inside.left();
    int right = inside.right();
    for (bool grown = true; grown;) {
        grown = false;
        for (const QRect& palette : palettes) {
            if (!palette.intersects(inside)) continue;
            if (palette.right() >= right - slack && palette.left() <= right && palette.left() - left >= leastContent) {
                right = palette.left() - 1;
                grown = true;
            } else if (palette.left() <= left + slack && palette.right() >= left &&
                       right - palette.right() >= leastContent) {
                left = palette.right() + 1;
                grown = true;
            }
        }
    }
    return QMargins(left - inside.left(), 0, inside.right() - right, 0);
}

}  // namespace vorn
