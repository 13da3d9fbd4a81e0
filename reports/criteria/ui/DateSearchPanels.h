#pragma once

#include "app/common/ui/ShortDateEdit.h"
#include "platform/report/ui/SearchPanel.h"

// A date picker of the criteria panels: a date only, with a calendar, 95 pixels wide. It may
// hold no date (shown empty) until one is picked.
class SearchDatePicker : public ShortDateEdit
{
    Q_OBJECT
public:
    explicit SearchDatePicker(QWidget *parent = nullptr);
    bool hasDate() const { return date() != minimumDate(); }
    void clearDate() { setDate(minimumDate()); }
    // yyyy-MM-dd, the form of dates in search expressions; empty without a date.
    QString valueText() const;
};

// A date criterion with one value: one picker. Without a value it opens empty, or on today
// when the criterion is mandatory; a mandatory criterion left empty says "<field> cannot be
// left blank" in a warning and keeps the dialog open.
class TmyDateSimpleSearchPanel : public report::SearchPanel
{
    Q_OBJECT
public:
    TmyDateSimpleSearchPanel(const report::SearchCriterion &criterion, QWidget *parent = nullptr);
    void initialize() override;
    bool validate() override;
    SearchDatePicker *FDateTimePicker1;
};

// A date criterion between two dates: two pickers with "and" between them. A saved value of
// 1/1/1980 (or none) opens on today. Both dates are needed and the first may not be after the second.
class TmyDateBetweenSearchPanel : public report::SearchPanel
{
    Q_OBJECT
public:
    TmyDateBetweenSearchPanel(const report::SearchCriterion &criterion, QWidget *parent = nullptr);
    void initialize() override;
    bool validate() override;
    SearchDatePicker *FDateTimePicker1;
    SearchDatePicker *FDateTimePicker2;

protected:
    virtual QStringList expression() const;
};

// The same for a date-time field: the first day from midnight to the second day's last moment.
class TmyDateTimeBetweenSearchPanel : public TmyDateBetweenSearchPanel
{
    Q_OBJECT
public:
    using TmyDateBetweenSearchPanel::TmyDateBetweenSearchPanel;

protected:
    QStringList expression() const override;
};

// A date criterion with a list of dates: a picker whose date Add puts into the list.
class TmyDateListSearchPanel : public report::SearchPanel
{
    Q_OBJECT
public:
    TmyDateListSearchPanel(const report::SearchCriterion &criterion, QWidget *parent = nullptr);
    SearchDatePicker *FDateTimePicker1;
};
