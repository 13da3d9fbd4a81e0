#include "tests/support/LayoutCheck.h"

#include "app/frame/ui/TLbSpeedButton.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

namespace testsupport {

namespace {

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

QString quoted(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// The widget's class and name, with the nearest named widget around it, so a fault can be
// found in the window's code.
QString describe(const QWidget *w, const QString &text = QString())
{
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += QLatin1Char(' ') + w->objectName();
    for (const QWidget *p = w->parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            d += QStringLiteral(" in ") + p->objectName();
            break;
        }
    }
    if (!text.isEmpty())
        d += QLatin1Char(' ') + quoted(text);
    return d;
}

// A widget inside a scrolled area may lie outside what is shown: the user scrolls to it.
bool isScrolledArea(const QWidget *w)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area != nullptr && area->viewport() == w;
}

// The part of the widget that its parents up to `root` leave visible, in its own coordinates.
QRect visiblePart(const QWidget *w, const QWidget *root)
{
    QRect visible = w->rect();
    QPoint offset;
    const QWidget *child = w;
    for (const QWidget *p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        offset += child->pos();
        if (isScrolledArea(p))
            return visible;
        visible &= p->rect().translated(-offset);
        if (p == root || p->isWindow())
            break;
        child = p;
    }
    return visible;
}

// A fault when the part of `textRect` (in the widget's coordinates) a user should read is cut by
// a parent.
void checkNotCut(const QWidget *w, const QWidget *root, const QRect &textRect, const QString &text, QStringList &faults)
{
    if (textRect.isEmpty())
        return;
    const QRect visible = visiblePart(w, root);
    if (!visible.contains(textRect)) {
        const QRect shown = visible & textRect;
        faults << QStringLiteral("%1 is cut off by its parent: %2 of its %3 are shown")
                      .arg(describe(w, text), sizeText(shown.size()), sizeText(textRect.size()));
    }
}

void tooSmall(const QWidget *w, const QString &text, const QSize &need, const QSize &room, QStringList &faults)
{
    faults << QStringLiteral("%1 needs %2 for its text, has %3").arg(describe(w, text), sizeText(need), sizeText(room));
}

bool fits(const QSize &need, const QSize &room)
{
    return need.width() <= room.width() && need.height() <= room.height();
}

void checkLabel(const QLabel *label, const QWidget *root, QStringList &faults)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    QSize need = label->sizeHint();
    if (label->wordWrap())
        need = QSize(qMin(need.width(), label->width()), label->heightForWidth(label->width()));
    if (!fits(need, label->size())) {
        tooSmall(label, label->text(), need, label->size(), faults);
        return;
    }
    const QMargins margins = label->contentsMargins();
    const QSize textSize = need.shrunkBy(margins);
    const QRect textRect
        = QStyle::alignedRect(label->layoutDirection(), label->alignment(), textSize, label->contentsRect());
    checkNotCut(label, root, textRect, label->text(), faults);
}

QSize buttonTextSize(const QAbstractButton *b)
{
    QSize need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    if (!b->icon().isNull())
        need = QSize(need.width() + b->iconSize().width() + 4, qMax(need.height(), b->iconSize().height()));
    return need;
}

void checkButton(const QAbstractButton *b, const QWidget *root, QStringList &faults)
{
    if (b->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect room;
    QSize need = buttonTextSize(b);
    if (const auto *push = qobject_cast<const QPushButton *>(b)) {
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (push->menu() != nullptr) {
            opt.features |= QStyleOptionButton::HasMenu;
            need.rwidth() += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
        }
        if (push->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    } else if (qobject_cast<const QCheckBox *>(b) != nullptr) {
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    } else if (qobject_cast<const QRadioButton *>(b) != nullptr) {
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    } else if (const auto *tool = qobject_cast<const QToolButton *>(b)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        need = tool->sizeHint();
        room = tool->rect();
    } else {
        return;
    }
    if (!fits(need, room.size())) {
        tooSmall(b, b->text(), need, room.size(), faults);
        return;
    }
    checkNotCut(b, root, b->rect(), b->text(), faults);
}

void checkSpeedButton(const TLbSpeedButton *b, const QWidget *root, QStringList &faults)
{
    if (b->caption().isEmpty())
        return;
    if (b->wordWrap()) {
        const QRect box(0, 0, qMax(0, b->width() - 8), 1 << 20);
        const QSize need
            = b->fontMetrics().boundingRect(box, Qt::TextWordWrap | Qt::TextShowMnemonic, b->caption()).size();
        if (need.height() > b->height())
            tooSmall(b, b->caption(), need, b->size(), faults);
    } else if (b->displayedCaption() != b->caption()) {
        faults << QStringLiteral("%1 shows only %2").arg(describe(b, b->caption()), quoted(b->displayedCaption()));
        return;
    }
    checkNotCut(b, root, b->rect(), b->caption(), faults);
}

void checkGroupBox(const QGroupBox *box, const QWidget *root, QStringList &faults)
{
    if (box->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    if (!box->rect().contains(label)) {
        tooSmall(box, box->title(), QSize(label.right() + 1, label.bottom() + 1), box->size(), faults);
        return;
    }
    checkNotCut(box, root, label, box->title(), faults);
}

void checkHeader(const QHeaderView *header, QStringList &faults)
{
    const QAbstractItemModel *model = header->model();
    if (model == nullptr || header->orientation() != Qt::Horizontal)
        return;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const QString text = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QFont font = header->font();
        const QVariant sectionFont = model->headerData(logical, Qt::Horizontal, Qt::FontRole);
        if (sectionFont.canConvert<QFont>())
            font = sectionFont.value<QFont>();
        // The title of the current column is drawn in bold.
        if (header->highlightSections())
            font.setBold(true);
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.rect = QRect(0, 0, header->sectionSize(logical), header->height());
        opt.section = logical;
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.text = text;
        opt.fontMetrics = QFontMetrics(font);
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
            opt.sortIndicator = QStyleOptionHeader::SortDown;
        const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
        const QSize need = opt.fontMetrics.size(0, text);
        if (!fits(need, room.size())) {
            faults << QStringLiteral("column %1 of %2 needs %3 for its title, has %4")
                          .arg(quoted(text), describe(header->parentWidget()), sizeText(need), sizeText(room.size()));
        }
    }
}

QHeaderView *columnHeader(const QAbstractItemView *view)
{
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return table->horizontalHeader();
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->header();
    return nullptr;
}

// What a window may leave of its screen's width and still count as opened as wide as it can be.
constexpr int ScreenEdge = 64;

// The screen the window stands on: the one its middle lies on.
const QScreen *screenOf(const QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::screenAt(window->geometry().center()))
        return screen;
    return window->screen();
}

// The columns of a dialog's grid are all in view at its default size: a dialog is a fixed task,
// and a column behind a scroll bar is one the user does not know is there. A grid wider than the
// screen can show is a fault unless its dialog opens as wide as the screen allows.
void checkGridFits(const QAbstractItemView *view, QStringList &faults)
{
    const QHeaderView *header = columnHeader(view);
    const QWidget *window = view->window();
    if (header == nullptr || !header->isVisibleTo(view) || qobject_cast<const QDialog *>(window) == nullptr)
        return;
    const int need = header->length();
    const int room = view->viewport()->width();
    if (need <= room)
        return;
    const QScreen *screen = screenOf(window);
    const int screenWidth = screen != nullptr ? roomForWindows(screen).width() : 0;
    const int framedWidth = withFrame(window).width();
    const bool asWideAsItCan = framedWidth >= screenWidth - ScreenEdge && window->maximumWidth() > window->width();
    const int extra = framedWidth - room;
    if (need + extra > screenWidth && asWideAsItCan)
        return;
    faults << QStringLiteral("%1 needs %2 px for its columns, shows %3").arg(describe(view)).arg(need).arg(room);
}

// The frame a window manager draws around the window: the allowance, or the frame the platform
// reports where that is larger.
QMargins frameAround(const QWidget *window)
{
    const QRect client = window->geometry();
    const QRect reported = window->frameGeometry();
    return QMargins(std::max(FrameAllowance.left(), client.left() - reported.left()),
        std::max(FrameAllowance.top(), client.top() - reported.top()),
        std::max(FrameAllowance.right(), reported.right() - client.right()),
        std::max(FrameAllowance.bottom(), reported.bottom() - client.bottom()));
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1 at %2,%3").arg(sizeText(rect.size())).arg(rect.x()).arg(rect.y());
}

// The window with its frame is no larger than the room its screen leaves for windows, can be made
// that small, and lies inside it: its title bar can be taken hold of, nothing is under the taskbar.
void checkWindowPlace(const QWidget *window, QStringList &faults)
{
    const QScreen *screen = screenOf(window);
    if (screen == nullptr)
        return;
    const QRect room = roomForWindows(screen);
    const QMargins frame = frameAround(window);
    const QRect framed = window->geometry().marginsAdded(frame);
    const QString roomText = QStringLiteral("the %1 its screen leaves for windows").arg(rectText(room));
    if (!fits(window->minimumSize().grownBy(frame), room.size())) {
        faults << QStringLiteral("the window cannot be smaller than %1, with its frame larger than %2")
                      .arg(sizeText(window->minimumSize()), roomText);
        return;
    }
    if (window->isMaximized() || window->isFullScreen())
        return;
    if (!fits(framed.size(), room.size())) {
        faults
            << QStringLiteral("the window is %1 with its frame, larger than %2").arg(sizeText(framed.size()), roomText);
        return;
    }
    if (room.contains(framed))
        return;
    QStringList outside;
    if (framed.top() < room.top())
        outside << QStringLiteral("its title bar is %1 px above the top").arg(room.top() - framed.top());
    if (framed.bottom() > room.bottom())
        outside << QStringLiteral("it runs %1 px off the bottom").arg(framed.bottom() - room.bottom());
    if (framed.left() < room.left())
        outside << QStringLiteral("it runs %1 px off the left").arg(room.left() - framed.left());
    if (framed.right() > room.right())
        outside << QStringLiteral("it runs %1 px off the right").arg(framed.right() - room.right());
    faults << QStringLiteral("the window opens as %1 with its frame, outside %2: %3")
                  .arg(rectText(framed), roomText, outside.join(QStringLiteral(", ")));
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// Opens the window anew as a user would open it on the screen: with the mouse on that screen and
// the screen the window's own. The window and the placement choose its size and position.
void openOn(QWidget *window, QScreen *screen)
{
    if (window->isVisible()) {
        settle();
        window->hide();
        // The offscreen platform keeps a hidden window as the one with the keyboard, so shown again
        // it would not become the active window: another window has the keyboard in between, as
        // the one a user goes to before opening the window again would.
        QWindow between;
        between.setGeometry(QRect(screen->geometry().topLeft(), QSize(1, 1)));
        between.show();
        settle();
    }
    settle();
    QCursor::setPos(screen->geometry().center());
    window->setScreen(screen);
    window->show();
    settle();
}

} // namespace

QScreen *testScreen(const QSize &size)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->geometry().size() == size)
            return screen;
    }
    return nullptr;
}

QRect roomForWindows(const QScreen *screen)
{
    const QRect available = screen->availableGeometry();
    if (available != screen->geometry())
        return available;
    return available.adjusted(0, 0, 0, -PanelAllowance);
}

QRect withFrame(const QWidget *window)
{
    return window->geometry().marginsAdded(frameAround(window));
}

QStringList layoutFaults(QWidget *root)
{
    QStringList faults;
    settle();
    if (root->isWindow())
        checkWindowPlace(root, faults);
    const auto widgets = root->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (w->isWindow() || !w->isVisibleTo(root))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w))
            checkLabel(label, root, faults);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            checkButton(button, root, faults);
        else if (const auto *speed = qobject_cast<const TLbSpeedButton *>(w))
            checkSpeedButton(speed, root, faults);
        else if (const auto *box = qobject_cast<const QGroupBox *>(w))
            checkGroupBox(box, root, faults);
        else if (const auto *header = qobject_cast<const QHeaderView *>(w))
            checkHeader(header, faults);
        if (const auto *view = qobject_cast<const QAbstractItemView *>(w))
            checkGridFits(view, faults);
    }
    return faults;
}

QStringList layoutFaultsOnTestScreens(QWidget *window)
{
    QStringList faults;
    if (!window->isWindow()) {
        // A piece of a window: checked where it stands.
        if (!window->isVisible())
            window->show();
        return layoutFaults(window);
    }
    const bool maximized = window->windowState() & Qt::WindowMaximized;
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const bool moved = window->testAttribute(Qt::WA_Moved);
    // A dialog running modally cannot be opened anew: it is checked where it opened.
    const bool runsModally = window->isVisible() && window->isModal();
    const QList<QSize> &sizes = testScreenSizes();
    // The first screen last, so the window stays there.
    for (auto it = sizes.crbegin(); it != sizes.crend(); ++it) {
        QScreen *screen = testScreen(*it);
        if (screen == nullptr) {
            faults << QStringLiteral("there is no %1 screen to show the window on").arg(sizeText(*it));
            continue;
        }
        const QString onScreen = QStringLiteral("on the %1 screen: ").arg(sizeText(*it));
        if (maximized) {
            // A maximised window fills whichever screen it is on: the window manager's part,
            // which the offscreen platform leaves to the check.
            window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
            window->setGeometry(screen->availableGeometry());
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
            if (!window->isVisible())
                window->show();
        } else if (runsModally) {
            if (screenOf(window) != screen) {
                const QRect framed = withFrame(window);
                if (!fits(framed.size(), roomForWindows(screen).size()))
                    faults << onScreen
                            + QStringLiteral("the window is %1 with its frame, larger than the %2 the screen leaves")
                                  .arg(sizeText(framed.size()), sizeText(roomForWindows(screen).size()));
                continue;
            }
        } else {
            openOn(window, screen);
        }
        const QStringList found = layoutFaults(window);
        for (const QString &fault : found)
            faults << onScreen + fault;
        // A window opens over its parent window when that is shown, on the parent's screen.
        const QWidget *parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
        const QScreen *expected = parent != nullptr && parent->isVisible() ? screenOf(parent) : screen;
        const QScreen *opened = screenOf(window);
        if (!maximized && !runsModally && opened != expected && opened != nullptr)
            faults << onScreen
                    + QStringLiteral("the window opens on the %1 screen instead").arg(sizeText(opened->size()));
    }
    if (maximized) {
        // The geometry given for the screens was the window manager's, not the window's code's.
        window->setAttribute(Qt::WA_Resized, sized);
        window->setAttribute(Qt::WA_Moved, moved);
    }
    return faults;
}

} // namespace testsupport
