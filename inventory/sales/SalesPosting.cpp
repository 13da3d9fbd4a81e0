/*
 * Posts the unposted "Sales" rows to stock one business day at a time. post lists the days that
 * still have unposted rows and loads every recipe line tied to a register product code, with its
 * item's conversion. Then, inside one db::runOperation per day, it claims that day's rows under
 * the database's lock clause and sums portion times quantity per item and unit. It turns each sum
 * into a "Sale" movement, hands the movements to m_mover and marks exactly the claimed rows.
 * m_mover starts as moveBatch; setStockMover swaps it.
 */
#include "inventory/sales/SalesPosting.h"

#include "app/common/RixCommon.h"
#include "inventory/sales/MarkRows.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

namespace sales {

namespace {

const QString Sale = QStringLiteral("Sale");

// One recipe line of a product sold, with the item's volume conversion.
struct Ingredient
{
    int item = 0;
    double portion = 0;
    QString unitOfMeasure;
};

struct Conversion
{
    QString unit; // empty: the item has none
    double weightConversion = 0;
};

} // namespace

SalesPosting::SalesPosting(db::Database db, stock::Clock clock)
    : m_db(std::move(db))
    , m_clock(std::move(clock))
    , m_mover(&SalesPosting::moveBatch)
{
}

void SalesPosting::moveBatch(stock::StockEngine &engine, const std::vector<stock::Movement> &movements)
{
    engine.moveBatch(movements);
}

PostingResult SalesPosting::post(const RunProgress &progress) const
{
    // The same unposted condition filters the day list and both claim queries, so a day is claimed
    // by the same rule that listed it.
    const QString unposted = flagNotSet(QStringLiteral(R"("Posted to Reductions")"));
    QList<QDate> days;
    {
        // NULLS FIRST puts rows without a business day at the head; such a day comes back as a
        // date that is not valid, and the loop claims it with claimUndated.
        QSqlQuery q = m_db.exec(
            QStringLiteral(
                R"(SELECT DISTINCT "Business Day" FROM "Sales" WHERE %1 ORDER BY "Business Day" NULLS FIRST)")
                .arg(unposted),
            { false });
        while (q.next())
            days.append(db::readDate(q.value(0)));
    }
    // The total is reported before the empty return, so a caller's bar learns there are zero days.
    if (progress)
        progress(0, days.size());
    if (days.isEmpty())
        return {};

    // Every line of every recipe sold as a register product; lines of items that no longer
    // exist drop out with the join.
    QHash<QString, QList<Ingredient>> recipes;
    QHash<int, Conversion> conversions;
    {
        // Rows come in recipe and line order, so each list keeps its recipe's line order; two
        // recipes with the same product code append to one list, and a sale of that code takes the
        // lines of both.
        QSqlQuery q = m_db.exec(
            QStringLiteral(R"(SELECT r."RIX Product Code", ri."Inventory Number", ri."Portion", ri."Unit of Measure", )"
                           R"(i."Conversion Unit", i."Weight Conversion" FROM "Recipe" r )"
                           R"(INNER JOIN "RecipeItems" ri ON (r."Number" = ri."Recipe Number") )"
                           R"(INNER JOIN "Inventory" i ON (ri."Inventory Number" = i."Number") )"
                           R"(WHERE r."RIX Product Code" <> '' ORDER BY r."Number", ri."Number")"));
        while (q.next()) {
            const int item = q.value(1).toInt();
            recipes[q.value(0).toString()].append({ item, q.value(2).toDouble(), q.value(3).toString() });
            conversions.insert(item, { q.value(4).toString().trimmed(), q.value(5).toDouble() });
        }
    }

    const QString claimDay = QStringLiteral(R"(SELECT "Number", "RIX Product Code", "Quantity" FROM "Sales" )"
                                            R"(WHERE "Business Day" = ? AND %1 ORDER BY "Number"%2)")
                                 .arg(unposted, m_db.forUpdate());
    // "Business Day" = ? never matches NULL, so undated rows need a query of their own.
    const QString claimUndated = QStringLiteral(R"(SELECT "Number", "RIX Product Code", "Quantity" FROM "Sales" )"
                                                R"(WHERE "Business Day" IS NULL AND %1 ORDER BY "Number"%2)")
                                     .arg(unposted, m_db.forUpdate());

    PostingResult result;
    stock::StockEngine engine(m_db, m_clock);
    for (qsizetype d = 0; d < days.size(); ++d) {
        const QDate &day = days[d];
        // Each day in a transaction of its own, run again whole when it loses to another workstation.
        const auto [salesRows, moved] = db::runOperation(m_db, [&] {
            QSqlQuery rows = day.isValid() ? m_db.exec(claimDay, { db::dateValue(day), false })
                                           : m_db.exec(claimUndated, { false });
            // Declared inside the operation, so a day run again after losing to another
            // workstation starts from nothing.
            QList<qint64> claimed;
            // Per item and unit of measure, in that order.
            QMap<QPair<int, QString>, double> totals;
            while (rows.next()) {
                // Every claimed row is marked later, including one skipped just below for lacking
                // a recipe.
                claimed.append(rows.value(0).toLongLong());
                const double quantity = rows.value(2).toDouble();
                const auto recipe = recipes.constFind(rows.value(1).toString());
                if (recipe == recipes.cend())
                    continue;
                // For example, a line of 0.25 of item 7 in "oz" with rows of quantity 4 and -2
                // gives 0.25*4 + 0.25*(-2) = 0.5 under the key (7, "oz").
                for (const Ingredient &line : *recipe)
                    totals[{ line.item, line.unitOfMeasure }] += line.portion * quantity;
            }
            // Releases the claim's result set before the mover and markRows run further statements
            // on the same database.
            rows.finish();

            std::vector<stock::Movement> movements;
            movements.reserve(totals.size());
            for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
                const Conversion conversion = conversions.value(it.key().first);
                stock::Movement movement;
                movement.key = it.key().first;
                // With weight conversion 2, that 0.5 becomes ConvertVolume("oz", the item's unit,
                // 1.0); an item without a conversion unit keeps the sum as it stands.
                movement.quantity = conversion.unit.isEmpty()
                    ? it.value()
                    : ConvertVolume(it.key().second, conversion.unit, it.value() * conversion.weightConversion);
                movement.type = Sale;
                movement.businessDay = day;
                movements.push_back(movement);
            }
            m_mover(engine, movements);
            markRows(m_db, QStringLiteral("Sales"), QStringLiteral("Posted to Reductions"), claimed);
            // Counts are returned rather than added to result here, so a day run again is not
            // counted twice.
            return std::pair { int(claimed.size()), int(movements.size()) };
        });
        result.salesRows += salesRows;
        result.movements += moved;
        if (progress)
            progress(d + 1, days.size());
    }
    return result;
}

} // namespace sales
