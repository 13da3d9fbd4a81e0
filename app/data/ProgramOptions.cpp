#include "app/data/ProgramOptions.h"

#include "app/common/TypedValues.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// The widths of the table's columns: longer text would fail on PostgreSQL and be kept
// whole on SQLite, so both engines store what fits, the way the table always has.
constexpr int PropertyWidth = 30;
constexpr int ValueWidth = 50;

const QDate SerialEpoch(1899, 12, 30);
constexpr qint64 MsPerDay = 86400000;

} // namespace

// The stored text as a message shows it: a NUL would cut the message short.
QString ProgramOptions::shownValue(const QString &text)
{
    QString shown = text;
    shown.replace(QChar(0), QChar(0x2400));
    return shown;
}

bool ProgramOptions::readValue(const QString &name, QString *value) const
{
    QSqlQuery query
        = m_db.exec(QStringLiteral(R"(SELECT "Value" FROM "ProgramOptions" WHERE UPPER("Property") = UPPER(?) )"
                                   R"(ORDER BY "Property" LIMIT 1)"),
            { name.left(PropertyWidth) });
    if (!query.next())
        return false;
    *value = query.value(0).toString();
    return true;
}

void ProgramOptions::writeValue(const QString &name, const QString &value)
{
    const QString property = name.left(PropertyWidth);
    db::Transaction transaction(m_db);
    QSqlQuery update
        = m_db.exec(QStringLiteral(R"(UPDATE "ProgramOptions" SET "Value" = ? WHERE UPPER("Property") = UPPER(?))"),
            { value.left(ValueWidth), property });
    if (update.numRowsAffected() <= 0)
        m_db.exec(QStringLiteral(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES (?, ?))"),
            { property, value.left(ValueWidth) });
    transaction.commit();
}

bool ProgramOptions::GetAppOptionBoolean(const QString &sPropertyName, bool boDefault) const
{
    QString text;
    if (!readValue(sPropertyName, &text))
        return boDefault;
    return text.toUpper() == QLatin1String("T");
}

void ProgramOptions::SetAppOptionBoolean(const QString &sPropertyName, bool boValue)
{
    writeValue(sPropertyName, boValue ? QStringLiteral("T") : QStringLiteral("F"));
}

int ProgramOptions::GetAppOptionInteger(const QString &sPropertyName) const
{
    QString text;
    if (!readValue(sPropertyName, &text) || text.isEmpty())
        return 0;
    // Trailing characters ("12\0abc") make the whole text no number.
    const auto value = typed::parseInteger(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        throw ProgramOptionError(QStringLiteral("'%1' is not a valid integer value").arg(shownValue(text)));
    return int(*value);
}

void ProgramOptions::SetAppOptionInteger(const QString &sPropertyName, int nValue)
{
    writeValue(sPropertyName, QString::number(nValue));
}

Money ProgramOptions::GetAppOptionCurrency(const QString &sPropertyName) const
{
    QString text;
    if (!readValue(sPropertyName, &text) || text.isEmpty())
        return {};
    // Read from the decimal digits, so no binary rounding creeps in.
    typed::Problem problem = typed::Problem::None;
    if (const auto amount = typed::parseMoney(text, &problem))
        return *amount;
    if (problem == typed::Problem::OutOfRange)
        throw ProgramOptionError(QStringLiteral("'%1' is too large for a currency value").arg(shownValue(text)));
    throw ProgramOptionError(QStringLiteral("'%1' is not a valid floating point value").arg(shownValue(text)));
}

QString ProgramOptions::currencyText(Money amount)
{
    QString text = amount.toString();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

void ProgramOptions::SetAppOptionCurrency(const QString &sPropertyName, Money nValue)
{
    writeValue(sPropertyName, currencyText(nValue));
}

double ProgramOptions::serialFromDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const qint64 days = SerialEpoch.daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(MsPerDay);
    // Before the epoch the fraction still counts forward within the day (-1.25 is 29 December, 6:00).
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime ProgramOptions::dateTimeFromSerial(double serial)
{
    if (serial == 0 || !std::isfinite(serial) || std::fabs(serial) > 3e6)
        return {};
    const double whole = std::trunc(serial);
    qint64 ms = std::llround(std::fabs(serial - whole) * double(MsPerDay));
    qint64 days = qint64(whole);
    if (ms >= MsPerDay) { // rounding reached the next midnight, which is a day later on either side of the epoch
        ms -= MsPerDay;
        days += 1;
    }
    return QDateTime(SerialEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime ProgramOptions::GetAppOptionDateTime(const QString &sPropertyName) const
{
    QString text;
    if (!readValue(sPropertyName, &text) || text.isEmpty())
        return {};
    // The plain form the program writes, or the locale's own form of a workstation (or register
    // program) that wrote it with its separator.
    const std::optional<double> serial = typed::parseNumber(text);
    return serial ? dateTimeFromSerial(*serial) : QDateTime();
}

void ProgramOptions::SetAppOptionDateTime(const QString &sPropertyName, const QDateTime &nValue)
{
    writeValue(sPropertyName, QString::number(serialFromDateTime(nValue), 'f', QLocale::FloatingPointShortest));
}

QString ProgramOptions::GetAppOptionString(const QString &sPropertyName) const
{
    QString text;
    readValue(sPropertyName, &text);
    return text;
}

void ProgramOptions::SetAppOptionString(const QString &sPropertyName, const QString &sValue)
{
    writeValue(sPropertyName, sValue);
}
