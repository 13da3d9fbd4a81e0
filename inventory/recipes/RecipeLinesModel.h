#pragma once

#include "app/common/Money.h"
#include "inventory/lines/LineGridModel.h"
#include "inventory/recipes/Recipe.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>

// The lines of the recipe being edited, held in memory until the recipe is saved: own lines
// the user types, and blocks of lines copied from sub-recipes, which are read-only. Positions
// always run 1, 2, ... in the order shown. The columns are the recipe entry's grid.
class RecipeLinesModel : public LineGridModel
{
    Q_OBJECT
public:
    enum Column { DescriptionColumn, PortionColumn, UnitColumn, CostColumn, SubRecipeColumn, ColumnCount };
    // Greyed (GreyedRole): read-only, or a unit the item does not let change.

    explicit RecipeLinesModel(QObject *parent = nullptr);

    void setItems(QHash<qint64, RecipeItemInfo> items);
    // Takes in a changed or new item (after it was edited elsewhere).
    void updateItem(const RecipeItemInfo &item);
    const QHash<qint64, RecipeItemInfo> &items() const { return m_items; }
    std::optional<RecipeItemInfo> itemOf(int row) const;

    void setLines(QList<RecipeLine> lines);
    const QList<RecipeLine> &lines() const { return m_lines; }
    const RecipeLine &line(int row) const { return m_lines.at(row); }
    int lineCount() const override { return int(m_lines.size()); }

    // The names the "Sub Recipe" column shows for the sub-recipes the copied lines came from.
    void setSubRecipeName(qint64 recipe, const QString &name);

    QVariant data(const QModelIndex &index, int role) const override;
    // Edits an own line: the item (its number), the portion or, for an item with a volume
    // conversion, the unit. Copied lines and the calculated columns refuse every change.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool isCopied(int row) const;
    bool isEditable(int row, int column) const override;
    bool isGreyed(int row, int column) const;

    // Appends an empty own line and answers its row.
    int appendLine();
    // Removes a line that was added and never given an item; true when it did.
    bool dropIfEmpty(int row);
    void removeLine(int row);
    // Moves an own line one place up (down); past a block of copied lines in one step. Answers
    // the line's new row (the same row when it cannot move).
    int moveUp(int row);
    int moveDown(int row);

    // The copies of the sub-recipe `recipe`: its lines `subLines` taken `multiplier` times. Earlier
    // copies of it are replaced where they stood; a new block goes to the end.
    void putSubRecipe(qint64 recipe, double multiplier, const QList<RecipeLine> &subLines);
    void removeSubRecipe(qint64 recipe);
    // The sub-recipes the lines hold copies of, in the order they first appear.
    QList<qint64> subRecipes() const;
    bool hasCopiedLines() const;
    bool usesItem(qint64 item) const;

    // The recipe cost of the lines (the rule of recipeCost) and one line's "Cost" column.
    Money cost() const;
    std::optional<Money> lineCost(int row) const;

private:
    void renumber();
    void stamp(RecipeLine &line) const;

    QList<RecipeLine> m_lines;
    QHash<qint64, RecipeItemInfo> m_items;
    QHash<qint64, QString> m_subRecipeNames;
};
