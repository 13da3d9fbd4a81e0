#pragma once

#include "app/common/Money.h"
#include "inventory/lines/LineGridModel.h"
#include "inventory/recipes/Recipe.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <optional>

// One line of a recipe as the recipe calculator scales it.
struct ProjectionLine
{
    qint64 itemNumber = 0;
    double portion = 0;
    QString unitOfMeasure;
    std::optional<RecipeItemInfo> item; // none when the item no longer exists
};

// A line scaled to a number of batches.
struct ProjectedLine
{
    double portion = 0; // the line's portion times the batches, in the line's unit
    std::optional<Money> cost; // none when the item's sizes are not known
    bool shortOfStock = false; // the stock on hand does not cover the portion
};

// Scales one line to `batches`. The cost is the unit cost times the portion in stock units
// (a volume portion converted through the item's conversion), rounded to four decimals. A line
// is short when its item has stock on hand (an entry of onHand, in stock units) and that stock
// is less than the portion in stock units; an item without such an entry is never short.
ProjectedLine projectLine(const ProjectionLine &line, double batches, const QHash<qint64, double> &onHand);

// The calculator's reads: the recipes, the lines of one, and the stock on hand of every item
// that has a layer with something remaining.
class RecipeProjectionData
{
public:
    struct RecipeRow
    {
        qint64 number = 0;
        QString name;
    };

    explicit RecipeProjectionData(db::Database database);

    // Every recipe, by name (ignoring case), then number.
    QList<RecipeRow> recipes() const;
    QList<ProjectionLine> lines(qint64 recipe) const;
    QHash<qint64, double> onHand() const;

private:
    db::Database m_db;
};

// The calculator's line grid: description, scaled portion, unit and cost; ShortRole marks the
// lines that stock cannot cover (the window shows them red).
class RecipeProjectionModel : public LineGridModel
{
    Q_OBJECT
public:
    enum Column { DescriptionColumn, PortionColumn, UnitColumn, CostColumn, ColumnCount };
    static constexpr int ShortRole = Qt::UserRole + 1;

    explicit RecipeProjectionModel(QObject *parent = nullptr);

    void setOnHand(QHash<qint64, double> onHand);
    void setLines(QList<ProjectionLine> lines);
    void setBatches(double batches);
    double batches() const { return m_batches; }
    ProjectedLine projected(int row) const;

    int lineCount() const override { return int(m_lines.size()); }
    // Every cell is read-only.
    bool isEditable(int, int) const override { return false; }
    Qt::ItemFlags flags(const QModelIndex &index) const override { return QAbstractTableModel::flags(index); }
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ProjectionLine> m_lines;
    QHash<qint64, double> m_onHand;
    double m_batches = 0;
};
