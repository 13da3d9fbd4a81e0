#pragma once

#include "app/common/Money.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>
#include <stdexcept>

// A stored option value that cannot be read as the type asked for.
class ProgramOptionError : public std::runtime_error
{
public:
    explicit ProgramOptionError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// Typed access to the rows of "ProgramOptions" ("Property", "Value"), shared with the register
// program. Names are matched ignoring case; a write edits the option's row or appends one.
// Numbers are written with a point whatever the workstation's locale, so every workstation
// reads them back; rows that other programs wrote with the locale's separator still read.
class ProgramOptions
{
public:
    explicit ProgramOptions(db::Database db)
        : m_db(std::move(db))
    {
    }

    // True when the stored text is exactly "T" ignoring case; boDefault when there is no row.
    bool GetAppOptionBoolean(const QString &sPropertyName, bool boDefault) const;
    void SetAppOptionBoolean(const QString &sPropertyName, bool boValue);
    // 0 when there is no row or the text is empty; throws ProgramOptionError for other text.
    int GetAppOptionInteger(const QString &sPropertyName) const;
    void SetAppOptionInteger(const QString &sPropertyName, int nValue);
    // Four decimals; 0 when there is no row or the text is empty; throws ProgramOptionError
    // for other text and for an amount beyond Money's range, which callers meet with their default.
    Money GetAppOptionCurrency(const QString &sPropertyName) const;
    void SetAppOptionCurrency(const QString &sPropertyName, Money nValue);
    // Stored as the day serial (days since 30 December 1899, the fraction the time of day).
    // A null QDateTime stands for the serial 0: no row, empty or unreadable text.
    QDateTime GetAppOptionDateTime(const QString &sPropertyName) const;
    void SetAppOptionDateTime(const QString &sPropertyName, const QDateTime &nValue);
    QString GetAppOptionString(const QString &sPropertyName) const;
    void SetAppOptionString(const QString &sPropertyName, const QString &sValue);

    // The day serial of a local date-time and back; a null date-time is 0.
    static double serialFromDateTime(const QDateTime &value);
    static QDateTime dateTimeFromSerial(double serial);
    // "12.5", "0", "-3.25": the shortest text of the amount, always with a point.
    static QString currencyText(Money amount);

private:
    static QString shownValue(const QString &text);
    // The stored text, or false when the option has no row.
    bool readValue(const QString &name, QString *value) const;
    void writeValue(const QString &name, const QString &value);

    db::Database m_db;
};
