#pragma once

// Where a window opens. The library palette goes beside the project window it serves,
// so that it never hides the window's element tree along its left edge, nor the
// inspector palette when there is room elsewhere; the other windows open clear of the
// palettes where there is room; every window wholly on the screen.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace vorn {

// The frame of a palette of the given frame size opened beside window, both in screen
// pixels, within screen (the screen's free area), keeping clear of inspector (the
// inspector palette's frame; an empty rectangle when there is none). In this order, the
// first place that leaves the inspector free: right of the window, at the window's top,
// when it fits there; left of it, likewise; over the window's right-hand side below its
// toolbar and tab strip, at the screen's right edge; at the right edge below the
// inspector, shortened to the room there when that is at least 200 pixels; else just
// left of the inspector. Where every one of them covers the inspector it goes over the
// window at the screen's right edge. It is moved up as far as its height needs, and a
// palette larger than the screen gets the screen's size.
QRect paletteBesideWindow(const QSize& palette, const QRect& window, const QRect& screen,
                          const QRect& inspector = QRect());

// frame moved (and shrunk where it is larger) so that it lies wholly on screen.
QRect keptOnScreen(const QRect& frame, const QRect& screen);

// The frame of a window of the given frame size on screen (the screen's free area):
// wholly on it, covering none of the palettes (their frames) where the screen has room
// for that, as near the preferred top-left corner as allows; where it has not, covering
// the least of their widths. A window larger than the screen gets the screen's size.
QRect clearOfPalettes(const QSize& frame, const QRect& screen, const std::vector<QRect>& palettes,
                      const QPoint& preferred);

// As clearOfPalettes, for a window that may be made narrower, down to leastWidth: where
// no place at its width leaves every palette free, it takes the widest width that fits
// beside them (between two of them, or between one and the screen's edge), when that is
// at least leastWidth; else it keeps its width, placed as clearOfPalettes places it.
QRect clearOfPalettesNarrowing(const QSize& frame, int leastWidth, const QRect& screen,
                               const std::vector<QRect>& palettes, const QPoint& preferred);

// The frame of a window of the given frame size opened after one whose frame's top-left
// corner is last: step pixels right of and below it, so that the title bar of the earlier
// window stays in sight. Where that runs under a palette, the window is made narrower to
// end at the palette's edge, down to leastWidth; where that would leave the screen or
// leave it narrower still, back at the screen's top left, placed as
// clearOfPalettesNarrowing places it (the step is kept where that start covers the
// palettes as much).
QRect cascadedFrom(const QPoint& last, const QSize& frame, int leastWidth, int step, const QRect& screen,
                   const std::vector<QRect>& palettes);

// The margins a maximised window's content keeps along its sides, so that none of it lies
// under the palettes standing at its left or right edge over it, or beside one that does
// (inside: the window's inside; palettes: their frames; both in screen pixels). A palette
// elsewhere over the window stands where the user put it and takes no margin, nor one
// that would leave the content less than a third of the window's width.
QMargins besidePalettesAtSides(const QRect& inside, const std::vector<QRect>& palettes);

}  // namespace vorn
