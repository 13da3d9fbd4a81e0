#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace sales {

// An order line that no sale can come from (a portion count beyond the register's integers, a
// quantity or amount that is not a finite number or lies beyond what "Sales" holds): the text
// names the order and the line, for the user.
class SalesImportError : public std::runtime_error
{
public:
    explicit SalesImportError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// How many portions of its product one order line sold: the line's "Multiple Portion", one
// less (and without its sign) when the line is a normally included modifier or a removed one
// (a "-" as the third character of its receipt text).
int portionMultiplier(const QString &receiptDescription, int multiplePortion, bool normallyIncluded);
// What a portion size divides the quantity by: a half (1), a quarter (2), a third (3), or 1.
double portionDivisor(int portionSize);
// The quantity of its product an order line adds to the sales, to five decimals.
double soldQuantity(double quantity, int multiplier, double divisor);

// Progress of a long run: `done` of `total` steps.
using RunProgress = std::function<void(qint64 done, qint64 total)>;

// Takes the register's sold products over into "Sales": the lines of the paid and refunded
// orders of a range of business days whose product is sold as a recipe and whose product type
// keeps stock, added up per business day and product into one row each per run (while no posting
// has taken the row). Each line taken over is marked "Posted To Inventory" in the same
// transaction as the "Sales" rows it went into, one business day of orders at a time, so a run
// that stops half-way has taken over whole days and nothing twice.
// The lines of a day are claimed under a lock (on PostgreSQL row locks, on SQLite the write
// lock of the transaction): two workstations importing the same range take each line once.
class SalesImport
{
public:
    SalesImport(db::Database db, std::function<QDateTime()> now);

    // True when an order of the range (both days included) is still "Pending".
    bool hasPendingOrders(const QDate &start, const QDate &end) const;

    // Takes the lines of the range over and answers how many lines were taken over (also those
    // that add no portion). `progress` gets the orders of the range gone through so far.
    // `productsWithoutRecipe`, when given, receives the products sold in the range that keep
    // stock but have no recipe ("Code - Description", by code): their sales take nothing from
    // stock until a recipe sells them.
    // Throws db::DbError, and SalesImportError for a line no sale can come from; the days taken
    // over before the failure stay taken over, the failing day and those after it wait untouched.
    int ImportOrderSales(const QDate &start, const QDate &end, const RunProgress &progress = {},
        QStringList *productsWithoutRecipe = nullptr) const;

private:
    db::Database m_db;
    std::function<QDateTime()> m_now;
};

} // namespace sales
