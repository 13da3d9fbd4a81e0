/*
 * Makes the day before the picker's first date stand for "no date". The range starts one day
 * early, the special-value text shows a blank at that lowest value, and value() and setValue()
 * turn it into a null QDate and back. The m_setting flag keeps setValue calls from emitting
 * valueEdited.
 */
#include "inventory/list/ui/OptionalDateEdit.h"

#include "app/common/TypedValues.h"

namespace {
QDate emptyDate()
{
    return OptionalDateEdit::firstDate().addDays(-1);
}
} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget *parent)
    : ShortDateEdit(parent)
{
    setCalendarPopup(true);
    setDateRange(emptyDate(), lastDate());
    setSpecialValueText(QStringLiteral(" "));
    setDate(emptyDate());
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // The value is only reported when it did not come from setValue.
        if (!m_setting)
            emit valueEdited(date == emptyDate() ? QDate() : date);
    });
}

QDate OptionalDateEdit::readTyped(const QString &text) const
{
    return typed::parseDateInFormat(text, displayFormat(), QDate::currentDate(), firstDate().year());
}

QDate OptionalDateEdit::value() const
{
    const QDate shown = date();
    return shown == emptyDate() ? QDate() : shown;
}

void OptionalDateEdit::setValue(const QDate &value)
{
    m_setting = true;
    // A null date, or a date outside 1950 to 2049, shows blank rather than being clamped to the
    // nearest end of the range.
    const bool fits = value.isValid() && value >= firstDate() && value <= lastDate();
    setDate(fits ? value : emptyDate());
    m_setting = false;
}
