#include "app/common/WindowFit.h"

#include <algorithm>

namespace windowfit {

QRect usableArea(const QRect &screen, const QRect &available)
{
    if (available != screen)
        return available;
    return screen.adjusted(0, 0, 0, -AssumedPanel);
}

QMargins frameOf(const QMargins &reported, bool frameless)
{
    if (frameless)
        return {};
    return reported.top() >= LeastTitleBar ? reported : AssumedFrame;
}

QRect place(const Window &window, const QRect &area)
{
    const QMargins &m = window.frame;
    const QSize room = area.size().shrunkBy(m);
    QSize size = window.client.size();
    size.setWidth(std::max(std::min(size.width(), room.width()), window.minimum.width()));
    size.setHeight(std::max(std::min(size.height(), room.height()), window.minimum.height()));

    QRect frame(window.client.topLeft() - QPoint(m.left(), m.top()), size.grownBy(m));
    if (window.centreOn)
        frame.moveCenter(window.centreOn->center());
    // The right and bottom edges first, the left and top last: a frame larger than the area keeps
    // its title bar and its left edge on screen.
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame.marginsRemoved(m);
}

} // namespace windowfit
