/*
 * Scales recipe lines for the recipe calculator. RecipeProjectionData reads the recipes, one
 * recipe's lines joined to their inventory items, and the rounded stock-on-hand totals.
 * RecipeProjectionModel keeps these, taken through setLines and setOnHand, with a batch count, and
 * works out each cell anew through projectLine whenever a cell is asked for, so no scaled value is
 * stored. Replacing the lines or the stock resets the model, while a new batch count only
 * announces changed rows.
 */
#include "inventory/recipes/RecipeProjection.h"

#include "app/common/RixCommon.h"
#include "app/data/StockOnHand.h"
#include "inventory/lines/ItemListOrder.h"
#include "inventory/recipes/RecipeData.h"
#include "inventory/recipes/RecipeNumbers.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

ProjectedLine projectLine(const ProjectionLine &line, double batches, const QHash<qint64, double> &onHand)
{
    ProjectedLine result;
    // The portion is scaled before the item check, so a line whose item is gone still shows its
    // scaled portion but gets no cost and is never short. Example: 0.25 per batch times 3 batches
    // gives 0.75.
    result.portion = Round5(batches * line.portion);
    if (!line.item)
        return result;
    const RecipeItemInfo &item = *line.item;
    // Without a conversion, the scaled portion is taken to be already in stock units. With one,
    // the portion times the item's weight conversion is converted from the line's unit into the
    // item's conversion unit.
    const double stockUnits = item.hasConversion()
        ? Round5(ConvertVolume(line.unitOfMeasure, item.conversionUnit, result.portion * item.weightConversion))
        : result.portion;
    // When unitCost gives nothing, the cost stays empty and the Cost cell shows blank.
    if (const std::optional<double> perUnit = item.units.unitCost(item.caseCost))
        result.cost = Money::fromDouble(*perUnit * stockUnits);
    const auto stock = onHand.constFind(item.number);
    // An item with no entry in onHand is never short. Example: a portion of 0.75 stock units
    // against 0.5 on hand marks the line short; against 0.75 on hand it does not.
    result.shortOfStock = stock != onHand.constEnd() && Round5(*stock) < stockUnits;
    return result;
}

RecipeProjectionData::RecipeProjectionData(db::Database database)
    : m_db(std::move(database))
{
}

QList<RecipeProjectionData::RecipeRow> RecipeProjectionData::recipes() const
{
    QSqlQuery q = m_db.exec(QStringLiteral(R"(SELECT "Number", "Name" FROM "Recipe")"));
    QList<RecipeRow> rows;
    while (q.next())
        rows.append({ q.value(0).toLongLong(), q.value(1).toString() });
    sortByName(rows, &RecipeRow::name);
    return rows;
}

QList<ProjectionLine> RecipeProjectionData::lines(qint64 recipe) const
{
    // The LEFT JOIN keeps lines whose item is gone, and their item columns come back null. Lines
    // follow their Position, with unpositioned lines first, then their own number.
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT ri."Inventory Number", ri."Portion", ri."Unit of Measure", %1 FROM "RecipeItems" ri )"
                       R"(LEFT JOIN "Inventory" i ON i."Number" = ri."Inventory Number" )"
                       R"(WHERE ri."Recipe Number" = ? ORDER BY ri."Position" NULLS FIRST, ri."Number")")
            .arg(recipeItemColumns(QStringLiteral("i"))),
        { recipe });
    QList<ProjectionLine> result;
    while (q.next()) {
        ProjectionLine line;
        line.itemNumber = q.value(0).toLongLong();
        line.portion = q.value(1).toDouble();
        line.unitOfMeasure = q.value(2).toString();
        // A null first item column means that no inventory row matched, so item stays empty.
        if (!q.value(3).isNull())
            line.item = readRecipeItem(q, 3);
        result.append(line);
    }
    return result;
}

QHash<qint64, double> RecipeProjectionData::onHand() const
{
    // onHandTotals supplies the derived table aliased OnHand. Each total is rounded with Round5,
    // as projectLine rounds the stock it compares.
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT "Inventory Number", "Total" FROM %1 "OnHand")").arg(stock::onHandTotals()));
    QHash<qint64, double> result;
    while (q.next())
        result.insert(q.value(0).toLongLong(), Round5(q.value(1).toDouble()));
    return result;
}

RecipeProjectionModel::RecipeProjectionModel(QObject *parent)
    : LineGridModel({ QStringLiteral("Inventory Description"), QStringLiteral("Portion"),
                        QStringLiteral("Unit of Measure"), QStringLiteral("Cost") },
        parent)
{
}

void RecipeProjectionModel::setOnHand(QHash<qint64, double> onHand)
{
    beginResetModel();
    m_onHand = std::move(onHand);
    endResetModel();
}

void RecipeProjectionModel::setLines(QList<ProjectionLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void RecipeProjectionModel::setBatches(double batches)
{
    m_batches = batches;
    // The batch count touches every row's portion, cost and short mark, so the change is announced
    // from row 0 on without resetting the model.
    rowsChangedFrom(0);
}

ProjectedLine RecipeProjectionModel::projected(int row) const
{
    return projectLine(m_lines.at(row), m_batches, m_onHand);
}

QVariant RecipeProjectionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const ProjectionLine &line = m_lines[index.row()];
    const ProjectedLine scaled = projected(index.row());
    switch (role) {
    case ShortRole:
        return scaled.shortOfStock;
    case Qt::TextAlignmentRole:
        if (index.column() == PortionColumn || index.column() == CostColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::DisplayRole:
        switch (index.column()) {
        case DescriptionColumn:
            return line.item ? line.item->description : QString();
        case PortionColumn:
            return recipeNumberText(scaled.portion, 2);
        case UnitColumn:
            return line.unitOfMeasure;
        case CostColumn:
            return scaled.cost ? QLatin1Char('$') + recipeNumberText(scaled.cost->toDouble(), 3) : QString();
        default:
            return {};
        }
    default:
        return {};
    }
}
