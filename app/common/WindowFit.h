#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

// Where a top-level window opens: its frame (the window grown by the window manager's title bar
// and borders) inside the part of its screen that is left for windows, its title bar on screen.
// Geometry only; app/common/ui/WindowPlacement applies it to every window that is shown.
namespace windowfit {

// The title bar and borders of a frame that the platform has not reported (an X11 window manager
// tells a window's frame only once it has been mapped; a platform without frames tells none): a
// 32-pixel title bar over 4-pixel borders, what common window managers draw at 96 dpi.
inline constexpr QMargins AssumedFrame { 4, 36, 4, 4 };
// A reported frame thinner than this at the top has no title bar the user could take hold of:
// the platform does not know the real one yet.
inline constexpr int LeastTitleBar = 16;
// A taskbar or panel along the bottom edge of a screen that reports none (one that hides itself,
// or a window manager that does not announce it): a one-row taskbar.
inline constexpr int AssumedPanel = 40;

// The part of a screen left for windows: its available geometry, or, where that is the whole
// screen, the screen less a panel along its bottom edge.
QRect usableArea(const QRect &screen, const QRect &available);

// The frame a window has: the one the platform reports when it has a title bar, else AssumedFrame.
// A frameless window has none.
QMargins frameOf(const QMargins &reported, bool frameless = false);

struct Window
{
    QRect client; // the window's geometry now, without its frame
    QMargins frame;
    QSize minimum;
    // The frame to centre the window on (its parent's frame, or the usable area) when the window
    // leaves its position to the program; none when its code gave it one.
    std::optional<QRect> centreOn;
};

// The geometry, without frame, that the window opens with in `area`: centred where it asks for
// that, no larger than the area leaves room for (but no smaller than its minimum), and moved so
// that its frame lies inside the area. A window whose minimum is larger than the area keeps its
// title bar and left edge on screen.
QRect place(const Window &window, const QRect &area);

} // namespace windowfit
