#pragma once

#include "app/common/ui/ShortDateEdit.h"

#include <QDate>

// A date picker that may also show no date at all (the lowest value of its range stands for
// "no date" and shows blank). Dates are written in the short date format; two-digit years read
// from 1950 on.
class OptionalDateEdit : public ShortDateEdit
{
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // A null date when it shows none.
    QDate value() const;
    // A null or out-of-range date empties it.
    void setValue(const QDate &date);
    bool isEmpty() const { return !value().isValid(); }
    void clearValue() { setValue({}); }

    static QDate firstDate() { return QDate(1950, 1, 1); }
    static QDate lastDate() { return QDate(2049, 12, 31); }

signals:
    // A new value the user chose (not one the program set).
    void valueEdited(const QDate &value);

protected:
    QDate readTyped(const QString &text) const override;

private:
    bool m_setting = false;
};
