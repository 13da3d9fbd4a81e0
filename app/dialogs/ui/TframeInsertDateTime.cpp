/*
 * Builds a strip of three flat tool buttons with painted icons, plus a pop-up menu whose actions
 * carry F7, F8 and F9. A button click and the matching menu action both lead to insertDate,
 * insertTime or insertDateAndTime. Each of these reads the replaceable clock, formats the result
 * with the set format or the program's short format, adds a trailing space and passes the text to
 * insertText, which types it at the memo's caret. setMemoControl must come first: it hangs the
 * actions and the right-click menu on the memo, and without a memo an insert only shows an error.
 */
#include "app/dialogs/ui/TframeInsertDateTime.h"

#include "app/common/InternationalFormats.h"
#include "app/common/Messages.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Small drawn pictures for the three buttons: a calendar leaf, a clock face, both.
QIcon drawnIcon(bool calendar, bool clock)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (calendar) {
        // With both pictures, the calendar takes the top left (0.5 to 10.5) and the clock the
        // bottom right (5.5 to 15.5), overlapping by five pixels; a single picture takes a
        // 13-pixel square starting at 1.5.
        const QRectF r = clock ? QRectF(0.5, 0.5, 10, 10) : QRectF(1.5, 1.5, 13, 13);
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(r);
        // The top quarter of the leaf is painted red as the calendar's header band, 3.25 pixels
        // high on the 13-pixel leaf.
        p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / 4), QColor(200, 40, 40));
    }
    if (clock) {
        const QRectF r = calendar ? QRectF(5.5, 5.5, 10, 10) : QRectF(1.5, 1.5, 13, 13);
        p.setPen(QColor(30, 60, 120));
        p.setBrush(QColor(235, 240, 255));
        p.drawEllipse(r);
        const QPointF c = r.center();
        // Two hands from the centre: one up to 2 pixels below the top edge, one right to 2.5
        // pixels short of the right edge.
        p.drawLine(c, QPointF(c.x(), r.top() + 2));
        p.drawLine(c, QPointF(r.right() - 2.5, c.y()));
    }
    return QIcon(pixmap);
}

} // namespace

TframeInsertDateTime::TframeInsertDateTime(QWidget *parent)
    : QWidget(parent)
    , m_btnDate(new QToolButton(this))
    , m_btnTime(new QToolButton(this))
    , m_btnDateTime(new QToolButton(this))
    , m_popup(new QMenu(this))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    const struct
    {
        QToolButton *button;
        const char *hint;
        bool calendar, clock;
    } buttons[] = {
        { m_btnDate, "Insert today's date (Shortcut F7)", true, false },
        { m_btnTime, "Insert the current time (Shortcut F8)", false, true },
        { m_btnDateTime, "Insert today's date and the current time (Shortcut F9)", true, true },
    };
    // Buttons are 24 wide and placed 25 apart at x = 0, 25 and 50, so the third ends at 74, the
    // fixed width set below.
    int x = 0;
    for (const auto &b : buttons) {
        b.button->setGeometry(x, 0, 24, 23);
        b.button->setAutoRaise(true);
        b.button->setToolTip(QString::fromLatin1(b.hint));
        b.button->setIcon(drawnIcon(b.calendar, b.clock));
        // The buttons act on the memo; taking the focus would move its caret out of sight.
        b.button->setFocusPolicy(Qt::NoFocus);
        x += 25;
    }
    setFixedSize(74, 23);

    m_actDate = m_popup->addAction(QStringLiteral("Insert Date"));
    m_actDate->setShortcut(Qt::Key_F7);
    m_actTime = m_popup->addAction(QStringLiteral("Insert Time"));
    m_actTime->setShortcut(Qt::Key_F8);
    m_actDateTime = m_popup->addAction(QStringLiteral("Insert Date and Time"));
    m_actDateTime->setShortcut(Qt::Key_F9);
    // WidgetShortcut fires F7 to F9 only while a widget holding the action has focus;
    // setMemoControl adds the actions to the memo, so the keys work while typing in it.
    for (QAction *a : { m_actDate, m_actTime, m_actDateTime })
        a->setShortcutContext(Qt::WidgetShortcut);

    connect(m_btnDate, &QToolButton::clicked, this, &TframeInsertDateTime::insertDate);
    connect(m_btnTime, &QToolButton::clicked, this, &TframeInsertDateTime::insertTime);
    connect(m_btnDateTime, &QToolButton::clicked, this, &TframeInsertDateTime::insertDateAndTime);
    connect(m_actDate, &QAction::triggered, this, &TframeInsertDateTime::insertDate);
    connect(m_actTime, &QAction::triggered, this, &TframeInsertDateTime::insertTime);
    connect(m_actDateTime, &QAction::triggered, this, &TframeInsertDateTime::insertDateAndTime);
}

void TframeInsertDateTime::setMemoControl(QPlainTextEdit *memo)
{
    // A previous memo loses its actions, its custom menu policy and the menu connection first, so
    // switching memos leaves the old one with its default context menu.
    if (m_memo != nullptr) {
        for (QAction *a : { m_actDate, m_actTime, m_actDateTime })
            m_memo->removeAction(a);
        m_memo->setContextMenuPolicy(Qt::DefaultContextMenu);
        disconnect(m_memo, &QWidget::customContextMenuRequested, this, nullptr);
    }
    m_memo = memo;
    if (m_memo == nullptr)
        return;
    m_memo->addActions({ m_actDate, m_actTime, m_actDateTime });
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport to global for the menu.
    connect(m_memo, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { m_popup->popup(m_memo->viewport()->mapToGlobal(pos)); });
}

QString TframeInsertDateTime::dateText(const QDateTime &now) const
{
    // An empty format means none was set, so the program's short date format is used instead.
    return FormatDateTimeText(m_dateFormat.isEmpty() ? ShortDateFormat : m_dateFormat, now);
}

QString TframeInsertDateTime::timeText(const QDateTime &now) const
{
    return FormatDateTimeText(m_timeFormat.isEmpty() ? ShortTimeFormat : m_timeFormat, now);
}

void TframeInsertDateTime::insertDate()
{
    insertText(dateText(m_clock()) + QLatin1Char(' '));
}

void TframeInsertDateTime::insertTime()
{
    insertText(timeText(m_clock()) + QLatin1Char(' '));
}

void TframeInsertDateTime::insertDateAndTime()
{
    const QDateTime now = m_clock();
    // Two spaces separate the date from the time and one follows, so the user can keep typing
    // after the inserted text.
    insertText(dateText(now) + QStringLiteral("  ") + timeText(now) + QLatin1Char(' '));
}

void TframeInsertDateTime::insertText(const QString &text)
{
    if (m_memo == nullptr) {
        Messages::error(QStringLiteral("Memo Control has not been assigend"));
        return;
    }
    // A read-only memo is skipped silently, with no message.
    if (m_memo->isReadOnly())
        return;
    QTextCursor cursor = m_memo->textCursor();
    // Inserting through the cursor replaces any selection and leaves the cursor after the text;
    // setting it back moves the memo's caret there.
    cursor.insertText(text);
    m_memo->setTextCursor(cursor);
    m_memo->ensureCursorVisible();
}
