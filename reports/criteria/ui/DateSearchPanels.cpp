/*
 * Builds the calendar panels for date criteria: one date, two dates (plain or whole-day
 * date-time), and a list of dates. All of them use a shared picker whose minimum date stands for
 * "no date". Each panel's initialize loads the criterion's saved values into its pickers, turning
 * unreadable values into today or an empty picker. Its validate passes the pickers' yyyy-MM-dd
 * texts to finishValidation. The date-time panel overrides only expression, which widens its two
 * dates to whole days.
 */
#include "reports/criteria/ui/DateSearchPanels.h"

#include "app/common/InternationalFormats.h"
#include "app/common/Messages.h"

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>

namespace {

QDate readDate(const QString &text)
{
    // A value that does not parse as a date gives an invalid QDate, which the callers replace with
    // today or leave empty.
    const QVariant v = report::parseSearchValue(text, report::FieldType::Date);
    return v.isValid() ? v.toDate() : QDate();
}

// A saved between value of 1/1/1980 stands for "no date chosen yet".
bool isPlaceholder(const QDate &date)
{
    return date == QDate(1980, 1, 1);
}

} // namespace

SearchDatePicker::SearchDatePicker(QWidget *parent)
    : ShortDateEdit(parent)
{
    setCalendarPopup(true);
    // The minimum date doubles as "no date": hasDate compares against it, clearDate sets it, and
    // the special value text below shows it as a blank.
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
    // 95 pixels, or wider when the user's date format needs it.
    const int text = fontMetrics().horizontalAdvance(DisplayShortDate(QDate(2000, 12, 28)));
    // For example, if the formatted date is 70 pixels wide, the width is max(95, 70 + 40) = 110
    // pixels.
    setFixedWidth(qMax(95, text + 40));
    // The picker starts on today; the panels' initialize then sets the date they need or clears
    // it.
    setDate(QDate::currentDate());
}

QString SearchDatePicker::valueText() const
{
    // An unpicked date yields an empty string, so a cleared picker contributes no value.
    return hasDate() ? report::searchDateText(date()) : QString();
}

// ------------------------------------------------------------------------------------ simple

TmyDateSimpleSearchPanel::TmyDateSimpleSearchPanel(const report::SearchCriterion &criterion, QWidget *parent)
    : SearchPanel(Kind::Simple, criterion, parent)
    , FDateTimePicker1(new SearchDatePicker(this))
{
    replaceEdits(FDateTimePicker1);
}

void TmyDateSimpleSearchPanel::initialize()
{
    const QStringList values = m_criterion.valueList();
    // The first saved value wins, and an unreadable one opens on today. With no value, a mandatory
    // criterion opens on today and an optional one opens empty.
    if (!values.isEmpty()) {
        const QDate d = readDate(values.first());
        FDateTimePicker1->setDate(d.isValid() ? d : QDate::currentDate());
    } else if (m_criterion.mandatory) {
        FDateTimePicker1->setDate(QDate::currentDate());
    } else {
        FDateTimePicker1->clearDate();
    }
    if (showAllBox()) {
        showAllBox()->setChecked(m_criterion.showAllValues);
        showAllChanged(m_criterion.showAllValues);
    }
}

bool TmyDateSimpleSearchPanel::validate()
{
    // Ticking show-all lifts the mandatory rule. The panel's own message is cleared because the
    // warning box carries the text instead.
    if (!showAllTicked() && m_criterion.mandatory && !FDateTimePicker1->hasDate()) {
        setMessage(QString());
        Messages::warning(m_criterion.field + QStringLiteral(" cannot be left blank"));
        return false;
    }
    // The single value, which is empty when no date is picked, is handed to finishValidation for
    // the remaining checks.
    return finishValidation({ FDateTimePicker1->valueText() });
}

// ------------------------------------------------------------------------------------ between

TmyDateBetweenSearchPanel::TmyDateBetweenSearchPanel(const report::SearchCriterion &criterion, QWidget *parent)
    : SearchPanel(Kind::Between, criterion, parent)
    , FDateTimePicker1(new SearchDatePicker(this))
    , FDateTimePicker2(new SearchDatePicker(this))
{
    replaceEdits(FDateTimePicker1, FDateTimePicker2);
}

void TmyDateBetweenSearchPanel::initialize()
{
    const QStringList values = m_criterion.valueList();
    SearchDatePicker *pickers[] = { FDateTimePicker1, FDateTimePicker2 };
    for (int i = 0; i < 2; ++i) {
        // values.value(i) gives an empty string past the end of the list, so a missing second
        // value reads as invalid and opens on today, just like the placeholder.
        const QDate d = readDate(values.value(i));
        pickers[i]->setDate(d.isValid() && !isPlaceholder(d) ? d : QDate::currentDate());
    }
    if (showAllBox()) {
        showAllBox()->setChecked(m_criterion.showAllValues);
        showAllChanged(m_criterion.showAllValues);
    }
}

QStringList TmyDateBetweenSearchPanel::expression() const
{
    return { FDateTimePicker1->valueText(), FDateTimePicker2->valueText() };
}

bool TmyDateBetweenSearchPanel::validate()
{
    // Validation goes through the virtual expression(), so the date-time subclass's widened texts
    // are the ones checked and passed on.
    return finishValidation(expression());
}

QStringList TmyDateTimeBetweenSearchPanel::expression() const
{
    // Both whole days: from midnight of the first to the last moment of the second.
    const QString first = FDateTimePicker1->valueText();
    const QString second = FDateTimePicker2->valueText();
    // An empty picker stays empty rather than becoming a bare time. A picked first date D gets "
    // 00:00:00" and a picked second date gets " 23:59:59.999".
    return { first.isEmpty() ? first : first + QStringLiteral(" 00:00:00"),
        second.isEmpty() ? second : second + QStringLiteral(" 23:59:59.999") };
}

// ------------------------------------------------------------------------------------ list

TmyDateListSearchPanel::TmyDateListSearchPanel(const report::SearchCriterion &criterion, QWidget *parent)
    : SearchPanel(Kind::List, criterion, parent)
    , FDateTimePicker1(new SearchDatePicker(this))
{
    replaceEdits(FDateTimePicker1);
    // The base Add handler is dropped so that Add takes the picker's text. The picker is emptied
    // only when addToList returns true.
    addButton()->disconnect();
    connect(addButton(), &QPushButton::clicked, this, [this] {
        if (addToList(FDateTimePicker1->valueText()))
            FDateTimePicker1->clearDate();
    });
}
