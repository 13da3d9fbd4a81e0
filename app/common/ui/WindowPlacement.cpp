#include "app/common/ui/WindowPlacement.h"

#include "app/common/WindowFit.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace windowplacement {

namespace {

// Windows with a frame of their own that the user moves: not menus, drop-downs, tool tips,
// windows inside other windows, nor windows the window manager sizes (maximised, full screen).
bool isPlaced(const QWidget *window)
{
    if (!window->isWindow() || window->testAttribute(Qt::WA_DontShowOnScreen)
        || window->graphicsProxyWidget() != nullptr)
        return false;
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        break;
    default:
        return false;
    }
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return false;
    const QWindow *handle = window->windowHandle();
    return handle == nullptr || handle->parent() == nullptr;
}

// The window that a window without a position of its own opens over: its parent's, when shown.
const QWidget *openedOver(const QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    if (parent == nullptr)
        return nullptr;
    parent = parent->window();
    if (!parent->isVisible() || parent->isMinimized())
        return nullptr;
    return parent;
}

// The screen the user works on: where there are several, the one the mouse is on (as Qt chooses
// for a dialog without a parent), else the window's own.
QScreen *screenWorkedOn(const QWidget *window)
{
    if (QGuiApplication::screens().size() > 1) {
        if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
            return screen;
    }
    return window->screen();
}

// The part of the screen left for windows.
QRect usableArea(const QScreen *screen)
{
    return windowfit::usableArea(screen->geometry(), screen->availableGeometry());
}

// The window's frame: the platform's when it knows a title bar, else the assumed one.
QMargins frameOf(const QWidget *window)
{
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    const QMargins reported(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
    const bool frameless = window->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    return windowfit::frameOf(reported, frameless);
}

// The screen the window opens on: its parent window's when it has a shown one; else, for a window
// whose code gave it no position, the one the user works on; else the one it stands on.
QScreen *screenFor(const QWidget *window)
{
    if (!window->testAttribute(Qt::WA_Moved)) {
        if (const QWidget *parent = openedOver(window))
            return parent->screen();
        return screenWorkedOn(window);
    }
    if (QScreen *screen = QGuiApplication::screenAt(window->geometry().center()))
        return screen;
    return window->screen();
}

void setGeometryKeepingFlags(QWidget *window, const QRect &geometry, bool ownPosition)
{
    // Whether the code gave the window a size stays as it was: one without a size of its own
    // takes its natural size again the next time it is shown, and is fitted anew. A position the
    // placement chose is not the window's own: it is chosen anew each time.
    const bool resized = window->testAttribute(Qt::WA_Resized);
    window->setGeometry(geometry);
    window->setAttribute(Qt::WA_Resized, resized);
    window->setAttribute(Qt::WA_Moved, ownPosition);
}

// Places the window now as it opens: no larger than its screen leaves room for, centred on its
// parent window (or on the screen) unless its code gave it a position, and inside the screen's
// part for windows.
void place(QWidget *window)
{
    // A size its layout asks for since it was shown (a grid widened to its columns) counts now.
    if (QLayout *layout = window->layout())
        layout->activate();
    const QScreen *screen = screenFor(window);
    if (screen == nullptr)
        return;
    const QRect area = usableArea(screen);
    const bool ownPosition = window->testAttribute(Qt::WA_Moved);
    windowfit::Window fit { window->geometry(), frameOf(window), window->minimumSize(), std::nullopt };
    if (!ownPosition) {
        if (const QWidget *parent = openedOver(window))
            fit.centreOn = parent->geometry().marginsAdded(frameOf(parent));
        else
            fit.centreOn = area;
    }
    const QRect placed = windowfit::place(fit, area);
    if (placed != window->geometry())
        setGeometryKeepingFlags(window, placed, ownPosition);
}

// Places each window that is shown once the window itself has handled its showing.
class PlacementFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (m_showing.contains(window) || !isPlaced(window))
            return false;
        // Placed once before the window's own show handling, so that what it sizes for the screen
        // (a grid as wide as the screen allows) it sizes for the screen it opens on; and once
        // after it, since a dialog is centred on its parent there and a window may size itself:
        // the placement has the last word, before the window is on screen.
        place(window);
        QPointer<QWidget> guard(window);
        m_showing.insert(window);
        QCoreApplication::sendEvent(window, event);
        m_showing.remove(window);
        if (guard && guard->isVisible())
            place(guard);
        return true;
    }

private:
    QSet<const QObject *> m_showing;
};

} // namespace

void install()
{
    static QPointer<PlacementFilter> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || installed)
        return;
    installed = new PlacementFilter(app);
    app->installEventFilter(installed);
}

QSize roomFor(const QWidget *window)
{
    const QScreen *screen = screenFor(window);
    if (screen == nullptr)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return usableArea(screen).size().shrunkBy(frameOf(window));
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = screenWorkedOn(window);
    if (screen == nullptr)
        return;
    const QRect area = usableArea(screen);
    const windowfit::Window fit { window->geometry(), frameOf(window), window->minimumSize(), area };
    setGeometryKeepingFlags(window, windowfit::place(fit, area), true);
}

} // namespace windowplacement
