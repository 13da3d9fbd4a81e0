#include "inventory/sales/SalesImport.h"

#include "app/common/Money.h"
#include "app/common/NumberRangeError.h"
#include "app/common/RixCommon.h"
#include "inventory/sales/MarkRows.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlValues.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace sales {

namespace {

const QString Paid = QStringLiteral("Paid");
const QString Refund = QStringLiteral("Refund");

// Quantity and amount sold of one product on one business day.
struct DaySale
{
    double quantity = 0;
    Money amount;
};

// The "Sales" row a run wrote for one business day and product, with what it holds.
struct WrittenSale
{
    qint64 row = 0;
    DaySale total;
};

using SaleKey = QPair<QDate, QString>; // business day, product

// New "Sales" rows written per statement: well below the parameter limits of both engines.
constexpr qsizetype SalesPerStatement = 250;

// Writes a "Sales" row for each of `keys` with what `sold` holds for it, a few hundred rows per
// statement instead of a round trip each, and records each row's number in `written`.
void writeNewSales(const db::Database &db, const QList<SaleKey> &keys, const QMap<SaleKey, DaySale> &sold,
    const QVariant &created, QMap<SaleKey, WrittenSale> &written)
{
    for (qsizetype first = 0; first < keys.size(); first += SalesPerStatement) {
        const QList<SaleKey> slice = keys.mid(first, SalesPerStatement);
        QVariantList params;
        params.reserve(slice.size() * 6);
        for (const SaleKey &key : slice) {
            const DaySale &sale = *sold.constFind(key);
            params << db::dateValue(key.first) << key.second << Round5(sale.quantity) << sale.amount.toVariant()
                   << false << created;
        }
        QSqlQuery q = db.exec(
            QStringLiteral(R"(INSERT INTO "Sales" ("Business Day", "RIX Product Code", "Quantity", "Retail Price", )"
                           R"("Posted to Reductions", "Date Created") VALUES %1 )"
                           R"(RETURNING %2, "Business Day", "RIX Product Code")")
                .arg(QStringList(slice.size(), QStringLiteral("(?, ?, ?, ?, ?, ?)")).join(QStringLiteral(", ")),
                    db.returnedIdentity(QStringLiteral("Number"))),
            params);
        // The rows come back in no promised order: each finds its key by its day and product,
        // which are one row's alone within the statement.
        qsizetype answered = 0;
        while (q.next()) {
            const SaleKey key { db::readDate(q.value(1)), q.value(2).toString() };
            const auto sale = sold.constFind(key);
            if (sale == sold.cend())
                throw db::DbError(
                    QStringLiteral("Writing the sales of the business day answered a row it did not write."));
            written[key] = { q.value(0).toLongLong(), *sale };
            ++answered;
        }
        if (answered != slice.size())
            throw db::DbError(QStringLiteral("Writing the sales of the business day answered %1 of its %2 rows.")
                                  .arg(answered)
                                  .arg(slice.size()));
    }
}

// A "Multiple Portion" as the register's integers hold it, or nothing for a value beyond them,
// not whole, or the lowest integer, which has no magnitude (its portions count by magnitude).
std::optional<int> portionCount(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.metaType().id() == QMetaType::Double) {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > INT_MAX)
            return std::nullopt;
        return int(number);
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number > INT_MAX || number < -INT_MAX)
        return std::nullopt;
    return int(number);
}

// Each product code as "Code - Description" when the register lists it, else the code, by code.
QStringList productNames(const db::Database &db, const QSet<QString> &codes)
{
    QStringList sorted(codes.cbegin(), codes.cend());
    std::sort(sorted.begin(), sorted.end());
    QHash<QString, QString> descriptions;
    db::forEachInList(sorted, [&](const db::InList &list) {
        QSqlQuery q = db.exec(
            QStringLiteral(R"(SELECT "Code", "Description" FROM "Product" WHERE "Code" IN (%1))").arg(list.marks),
            list.values);
        while (q.next())
            descriptions.insert(q.value(0).toString(), q.value(1).toString());
    });
    QStringList names;
    for (const QString &code : std::as_const(sorted)) {
        const auto description = descriptions.constFind(code);
        names << (description != descriptions.cend() ? code + QStringLiteral(" - ") + *description : code);
    }
    return names;
}

[[noreturn]] void refuseLine(
    qint64 order, qint64 line, const QString &product, const QString &reason, const QDate &businessDay)
{
    throw SalesImportError(QStringLiteral("Order %1, line %2 (product %3) cannot be imported: %4.  Nothing of "
                                          "business day %5 was imported; correct the line and import again.")
                               .arg(order)
                               .arg(line)
                               .arg(product, reason, QLocale().toString(businessDay, QLocale::ShortFormat)));
}

} // namespace

int portionMultiplier(const QString &receiptDescription, int multiplePortion, bool normallyIncluded)
{
    const bool removed = receiptDescription.size() >= 3 && receiptDescription.at(2) == QLatin1Char('-');
    if (removed || normallyIncluded)
        return int(std::llabs(qint64(multiplePortion)) - 1); // 64 bits: INT_MIN has a magnitude there
    return multiplePortion;
}

double portionDivisor(int portionSize)
{
    switch (portionSize) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 3;
    default:
        return 1;
    }
}

double soldQuantity(double quantity, int multiplier, double divisor)
{
    return Round5(quantity * multiplier / divisor);
}

SalesImport::SalesImport(db::Database db, std::function<QDateTime()> now)
    : m_db(std::move(db))
    , m_now(std::move(now))
{
}

bool SalesImport::hasPendingOrders(const QDate &start, const QDate &end) const
{
    return m_db
        .scalar(QStringLiteral(R"(SELECT 1 FROM "Order" WHERE "Business Day" BETWEEN ? AND ? )"
                               R"(AND "Payment Status" = 'Pending' LIMIT 1)"),
            { db::dateValue(start), db::dateValue(end) })
        .isValid();
}

int SalesImport::ImportOrderSales(
    const QDate &start, const QDate &end, const RunProgress &progress, QStringList *productsWithoutRecipe) const
{
    // The business days of the range with their number of orders, for the progress.
    QList<QPair<QDate, qint64>> days;
    qint64 totalOrders = 0;
    {
        QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Business Day", COUNT(*) FROM "Order" )"
                                               R"(WHERE "Business Day" BETWEEN ? AND ? )"
                                               R"(GROUP BY "Business Day" ORDER BY "Business Day")"),
            { db::dateValue(start), db::dateValue(end) });
        while (q.next()) {
            days.append({ db::readDate(q.value(0)), q.value(1).toLongLong() });
            totalOrders += days.last().second;
        }
    }
    // Which product types keep stock, and which products are sold as a recipe. A line whose
    // type the register does not know keeps no stock.
    QHash<QString, bool> stockTypes;
    {
        QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Code", "Inventory" FROM "ProductType")"));
        while (q.next())
            stockTypes.insert(q.value(0).toString(), db::readBool(q.value(1)));
    }
    QSet<QString> recipeCodes;
    {
        QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT DISTINCT "RIX Product Code" FROM "Recipe" )"
                                               R"(WHERE "RIX Product Code" <> '')"));
        while (q.next())
            recipeCodes.insert(q.value(0).toString());
    }

    const QString claimLines = QStringLiteral(
        R"(SELECT oi."Number", oi."Order Number", oi."Product", oi."Type", oi."Quantity", oi."Amount", )"
        R"(oi."Receipt Description", oi."Multiple Portion", oi."Portion Size", oi."Normally Included", )"
        R"(oi."Business Day" FROM "OrderItems" oi INNER JOIN "Order" o ON (o."Number" = oi."Order Number") )"
        R"(WHERE o."Business Day" = ? AND (o."Payment Status" = ? OR o."Payment Status" = ?) )"
        R"(AND oi."Product" <> '' AND %1 ORDER BY o."Number", oi."Number"%2)")
                                   .arg(flagNotSet(QStringLiteral(R"(oi."Posted To Inventory")")),
                                       m_db.isPostgres() ? QStringLiteral(" FOR UPDATE OF oi") : QString());

    // One row per business day and product for the whole run: a line can carry another day than
    // its order (rung up before midnight, paid after), so an order-day can add to a row an
    // earlier order-day wrote.
    QMap<SaleKey, WrittenSale> written;
    QSet<QString> withoutRecipe;
    int count = 0;
    qint64 ordersBefore = 0;
    for (const auto &[day, orders] : std::as_const(days)) {
        db::Transaction transaction(m_db);
        QSqlQuery lines = m_db.exec(claimLines, { db::dateValue(day), Paid, Refund, false });
        QList<qint64> takenOver;
        QMap<SaleKey, DaySale> sold;
        QMap<SaleKey, QPair<qint64, qint64>> lastLineOf; // the order and line that last added to a sale
        qint64 ordersSeen = 0;
        qint64 lastOrder = -1;
        while (lines.next()) {
            const qint64 order = lines.value(1).toLongLong();
            if (order != lastOrder) {
                lastOrder = order;
                if (progress)
                    progress(ordersBefore + ordersSeen, totalOrders);
                ++ordersSeen;
            }
            const QString product = lines.value(2).toString();
            if (!stockTypes.value(lines.value(3).toString(), false))
                continue;
            if (!recipeCodes.contains(product)) {
                withoutRecipe.insert(product);
                continue;
            }
            const qint64 lineNumber = lines.value(0).toLongLong();
            const auto refuse = [&](const QString &reason) { refuseLine(order, lineNumber, product, reason, day); };
            const std::optional<int> portions = portionCount(lines.value(7));
            if (!portions)
                refuse(
                    QStringLiteral(R"(its "Multiple Portion" of %1 is out of range)").arg(lines.value(7).toString()));
            const int multiplier
                = portionMultiplier(lines.value(6).toString(), *portions, db::readBool(lines.value(9)));
            if (multiplier != 0) {
                const double quantity = lines.value(4).toDouble();
                if (!std::isfinite(quantity))
                    refuse(QStringLiteral(R"(its "Quantity" is not a finite number)"));
                const qint64 portionSize = lines.value(8).toLongLong();
                const double divisor = portionDivisor(portionSize >= 1 && portionSize <= 3 ? int(portionSize) : 0);
                if (!std::isfinite(quantity * multiplier / divisor))
                    refuse(QStringLiteral(R"(its "Quantity" times its portions is beyond any quantity)"));
                bool amountRead = false;
                const Money amount = Money::fromVariant(lines.value(5), &amountRead);
                if (!amountRead)
                    refuse(QStringLiteral(R"(its "Amount" is beyond any money amount)"));
                const SaleKey key { db::readDate(lines.value(10)), product };
                DaySale &sale = sold[key];
                const DaySale before = written.value(key).total;
                const double quantityTotal = sale.quantity + soldQuantity(quantity, multiplier, divisor);
                if (!std::isfinite(quantityTotal) || !std::isfinite(before.quantity + quantityTotal))
                    refuse(QStringLiteral("the business day's quantity of product %1 would be beyond any quantity")
                               .arg(product));
                std::optional<Money> amountTotal;
                try {
                    amountTotal = sale.amount + amount;
                    static_cast<void>(before.amount + *amountTotal);
                } catch (const NumberRangeError &) {
                    refuse(QStringLiteral("the business day's amount of product %1 would be beyond any money amount")
                               .arg(product));
                }
                sale.quantity = quantityTotal;
                sale.amount = *amountTotal;
                lastLineOf.insert(key, { order, lineNumber });
            }
            takenOver.append(lines.value(0).toLongLong());
        }
        lines.finish();
        // The amounts as they will be stored, which must read back: a day's sum just inside the
        // range can read back as a number beyond it. The day's own sum (a fresh row) and that sum
        // added to the row written earlier in the run.
        for (auto it = sold.cbegin(); it != sold.cend(); ++it) {
            const Money before = written.value(it.key()).total.amount;
            for (const Money stored : { it->amount, before + it->amount })
                if (!stored.readsBack()) {
                    const auto [order, line] = lastLineOf.value(it.key());
                    refuseLine(order, line, it.key().second,
                        QStringLiteral("the business day's amount of product %1, %2, lies beyond what the database "
                                       "can keep as a money amount")
                            .arg(it.key().second, stored.toString()),
                        day);
                }
        }

        markRows(m_db, QStringLiteral("OrderItems"), QStringLiteral("Posted To Inventory"), takenOver);
        const QVariant created = db::dateTimeValue(m_now());
        QList<SaleKey> fresh;
        for (auto it = sold.cbegin(); it != sold.cend(); ++it) {
            WrittenSale &row = written[it.key()];
            if (row.row != 0) {
                // Added to only while no posting has taken it: a posted row keeps what it posted.
                const DaySale total { row.total.quantity + it->quantity, row.total.amount + it->amount };
                const QSqlQuery update = m_db.exec(
                    QStringLiteral(R"(UPDATE "Sales" SET "Quantity" = ?, "Retail Price" = ? WHERE "Number" = ? AND %1)")
                        .arg(flagNotSet(QStringLiteral(R"("Posted to Reductions")"))),
                    { Round5(total.quantity), total.amount.toVariant(), row.row, false });
                if (update.numRowsAffected() > 0) {
                    row.total = total;
                    continue;
                }
            }
            fresh.append(it.key());
        }
        writeNewSales(m_db, fresh, sold, created, written);
        transaction.commit();
        count += int(takenOver.size());
        ordersBefore += orders;
        if (progress)
            progress(ordersBefore, totalOrders);
    }
    if (productsWithoutRecipe)
        *productsWithoutRecipe = productNames(m_db, withoutRecipe);
    return count;
}

} // namespace sales
