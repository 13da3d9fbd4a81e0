#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// Three small buttons (and F7, F8, F9 in the memo) that type today's date, the current time
// or both into a memo at its caret, replacing the selection. The text goes straight into the
// memo: the user's clipboard is left as it was.
class TframeInsertDateTime : public QWidget
{
    Q_OBJECT
public:
    explicit TframeInsertDateTime(QWidget *parent = nullptr);

    // The memo the frame types into; it also gets the frame's pop-up menu and shortcuts.
    void setMemoControl(QPlainTextEdit *memo);
    QPlainTextEdit *memoControl() const { return m_memo; }

    // The local clock and the formats, in the program's own format letters; replaceable for
    // tests. Without a format of its own the frame writes the program's short date and short
    // time formats (ShortDateFormat, ShortTimeFormat).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setDateFormat(const QString &format) { m_dateFormat = format; }
    void setTimeFormat(const QString &format) { m_timeFormat = format; }

    void insertDate();
    void insertTime();
    void insertDateAndTime();

    QToolButton *dateButton() const { return m_btnDate; }
    QToolButton *timeButton() const { return m_btnTime; }
    QToolButton *dateTimeButton() const { return m_btnDateTime; }
    QMenu *popupMenu() const { return m_popup; }

private:
    void insertText(const QString &text);
    QString dateText(const QDateTime &now) const;
    QString timeText(const QDateTime &now) const;

    QToolButton *m_btnDate;
    QToolButton *m_btnTime;
    QToolButton *m_btnDateTime;
    QMenu *m_popup;
    QAction *m_actDate;
    QAction *m_actTime;
    QAction *m_actDateTime;
    QPlainTextEdit *m_memo = nullptr;
    std::function<QDateTime()> m_clock;
    QString m_dateFormat;
    QString m_timeFormat;
};
