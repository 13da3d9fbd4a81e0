/*
 * Holds the edited recipe's lines in a list and the known inventory items in a hash keyed by item
 * number, and serves both to the grid. data() looks descriptions and costs up per cell, and
 * setData() edits own lines and restamps them through stamp(). putSubRecipe() writes blocks of
 * copied lines whose parent is the sub-recipe. Every change that removes or reorders lines calls
 * renumber(), so positions stay 1..n, and then emits linesChanged.
 */
#include "inventory/recipes/RecipeLinesModel.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "inventory/recipes/RecipeCost.h"
#include "inventory/recipes/RecipeNumbers.h"

RecipeLinesModel::RecipeLinesModel(QObject *parent)
    : LineGridModel({ QStringLiteral("Inventory Description"), QStringLiteral("Portion"),
                        QStringLiteral("Unit of Measure"), QStringLiteral("Cost"), QStringLiteral("Sub Recipe") },
        parent)
{
}

void RecipeLinesModel::setItems(QHash<qint64, RecipeItemInfo> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    emit linesChanged();
}

// Any row may use this item, so every row is refreshed from row 0.
void RecipeLinesModel::updateItem(const RecipeItemInfo &item)
{
    m_items.insert(item.number, item);
    rowsChangedFrom(0);
    emit linesChanged();
}

std::optional<RecipeItemInfo> RecipeLinesModel::itemOf(int row) const
{
    if (row < 0 || row >= lineCount())
        return std::nullopt;
    // A line whose item is not in the hash gives nothing, as a freshly appended line with no item
    // does.
    const auto it = m_items.constFind(m_lines[row].item);
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

void RecipeLinesModel::setLines(QList<RecipeLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    // Positions read with the lines are replaced by 1..n in list order.
    renumber();
    endResetModel();
    emit linesChanged();
}

void RecipeLinesModel::setSubRecipeName(qint64 recipe, const QString &name)
{
    // No signal is sent, so views see the name only when they next ask for the cell.
    m_subRecipeNames.insert(recipe, name);
}

bool RecipeLinesModel::isCopied(int row) const
{
    return row >= 0 && row < lineCount() && m_lines[row].isCopied();
}

bool RecipeLinesModel::isEditable(int row, int column) const
{
    // A copied line refuses every column, so all its cells come out greyed.
    if (row < 0 || row >= lineCount() || isCopied(row))
        return false;
    switch (column) {
    case DescriptionColumn:
    case PortionColumn:
        return true;
    case UnitColumn: {
        // The unit changes only for a known item with a conversion; an unknown item keeps the cell
        // read-only.
        const std::optional<RecipeItemInfo> item = itemOf(row);
        return item && item->hasConversion();
    }
    default:
        return false;
    }
}

bool RecipeLinesModel::isGreyed(int row, int column) const
{
    return !isEditable(row, column);
}

QVariant RecipeLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lineCount())
        return {};
    const RecipeLine &line = m_lines[index.row()];
    if (role == GreyedRole)
        return isGreyed(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == PortionColumn || index.column() == CostColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role == Qt::EditRole) {
        switch (index.column()) {
        case DescriptionColumn:
            return line.item;
        case PortionColumn:
            return line.portion;
        case UnitColumn:
            return line.unitOfMeasure;
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case DescriptionColumn: {
        // Looked up only here: the grid asks every cell for many roles while it paints.
        const auto item = m_items.constFind(line.item);
        return item != m_items.constEnd() ? item->description : QString();
    }
    case PortionColumn:
        // An empty appended line (item 0, portion 0) shows blank instead of "0"; otherwise 1.25
        // shows "1.25", at up to 3 decimals.
        return line.item == 0 && line.portion == 0 ? QString() : recipeNumberText(line.portion, 3);
    case UnitColumn:
        return line.unitOfMeasure;
    case CostColumn: {
        const std::optional<Money> cost = lineCost(index.row());
        if (!cost)
            return QString();
        return QLatin1Char('$') + typed::formatFixed(*cost, 3); // "$0.000"
    }
    case SubRecipeColumn:
        // Empty when setSubRecipeName() was never given this parent.
        return line.isCopied() ? m_subRecipeNames.value(line.parent) : QString();
    default:
        return {};
    }
}

void RecipeLinesModel::stamp(RecipeLine &line) const
{
    // The quantity of an own line always equals its rounded portion; an unknown item takes the
    // rounded portion as its extended portion.
    line.portion = Round5(line.portion);
    line.quantity = line.portion;
    const auto item = m_items.constFind(line.item);
    line.extendedPortion = item != m_items.constEnd() ? extendedPortionOf(*item, line.portion, line.unitOfMeasure)
                                                      : Round5(line.portion);
    line.dateModified = now();
}

bool RecipeLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isEditable(index.row(), index.column()))
        return false;
    RecipeLine &line = m_lines[index.row()];
    switch (index.column()) {
    case DescriptionColumn: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        const auto item = m_items.constFind(number);
        // A non-number or an item not in the hash is refused, and the line stays untouched.
        if (!ok || item == m_items.constEnd())
            return false;
        line.item = number;
        // An item without a conversion takes its own unit description. With one, the line switches
        // to the conversion unit only when its current unit is not a volume unit and the
        // conversion unit is; otherwise the unit stands.
        if (!item->hasConversion())
            line.unitOfMeasure = item->units.unitDescription;
        else if (!recipeVolumeUnits().contains(line.unitOfMeasure)
            && recipeVolumeUnits().contains(item->conversionUnit))
            line.unitOfMeasure = item->conversionUnit;
        break;
    }
    case PortionColumn: {
        bool ok = false;
        const double portion = value.toDouble(&ok);
        if (!ok)
            return false;
        line.portion = portion;
        break;
    }
    case UnitColumn: {
        const QString unit = value.toString();
        // Only volume units are accepted.
        if (!recipeVolumeUnits().contains(unit))
            return false;
        line.unitOfMeasure = unit;
        break;
    }
    default:
        return false;
    }
    // Each accepted edit restamps the line, so quantity and extended portion follow the new item,
    // portion or unit.
    stamp(line);
    lineEdited(index.row());
    return true;
}

void RecipeLinesModel::renumber()
{
    for (int i = 0; i < m_lines.size(); ++i)
        m_lines[i].position = i + 1;
}

int RecipeLinesModel::appendLine()
{
    const int row = lineCount();
    beginInsertRows({}, row, row);
    RecipeLine line;
    // The line goes last, so row + 1 is already its 1-based position and no renumber is needed.
    line.position = row + 1;
    line.dateModified = now();
    m_lines.append(line);
    endInsertRows();
    emit linesChanged();
    return row;
}

bool RecipeLinesModel::dropIfEmpty(int row)
{
    // Only a line with no item and no stored number (0) is dropped; a stored line stays even when
    // it has no item.
    if (row < 0 || row >= lineCount() || m_lines[row].item != 0 || m_lines[row].number != 0)
        return false;
    removeLine(row);
    return true;
}

void RecipeLinesModel::removeLine(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    renumber();
    endRemoveRows();
    // Every row after the removed one now has a new position, so all of them are refreshed.
    rowsChangedFrom(row);
    emit linesChanged();
}

int RecipeLinesModel::moveUp(int row)
{
    // The top row and copied lines stay where they are.
    if (row <= 0 || row >= lineCount() || isCopied(row))
        return row;
    const int start = row;
    while (row > 0) {
        m_lines.swapItemsAt(row, row - 1);
        --row;
        // The loop keeps swapping while the row above is copied, so an own line passes a whole
        // block at once: with A, c1, c2, B, moveUp(3) gives A, B, c1, c2 and answers 1.
        if (row == 0 || !m_lines[row - 1].isCopied())
            break;
    }
    renumber();
    // Every row between the old and new places shifted, so all of them are reported.
    emit dataChanged(index(row, 0), index(start, ColumnCount - 1));
    emit linesChanged();
    return row;
}

int RecipeLinesModel::moveDown(int row)
{
    const int last = lineCount() - 1;
    if (row < 0 || row >= last || isCopied(row))
        return row;
    const int start = row;
    while (row < last) {
        m_lines.swapItemsAt(row, row + 1);
        ++row;
        // Mirror of moveUp: the loop stops at the last row or when the next row is an own line.
        if (row == last || !m_lines[row + 1].isCopied())
            break;
    }
    renumber();
    emit dataChanged(index(start, 0), index(row, ColumnCount - 1));
    emit linesChanged();
    return row;
}

void RecipeLinesModel::putSubRecipe(qint64 recipe, double multiplier, const QList<RecipeLine> &subLines)
{
    beginResetModel();
    int at = -1;
    // Walking back from the end, `at` ends at the lowest removed index, where the first old copy
    // stood; it is still valid after the removals, since later rows went first.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        if (m_lines[i].parent == recipe) {
            at = i;
            m_lines.removeAt(i);
        }
    }
    if (at < 0)
        at = int(m_lines.size());
    for (const RecipeLine &subLine : subLines) {
        RecipeLine copy = subLine;
        // Number 0 makes each copy a new row. Quantity keeps the sub-line's single portion while
        // portion and extended portion are multiplied: with multiplier 2 and portion 1.5, quantity
        // is 1.5 and portion is 3.
        copy.number = 0;
        copy.parent = recipe;
        copy.quantity = Round5(subLine.portion);
        copy.portion = Round5(multiplier * subLine.portion);
        copy.extendedPortion = Round5(multiplier * subLine.extendedPortion);
        m_lines.insert(at++, copy);
    }
    renumber();
    endResetModel();
    emit linesChanged();
}

void RecipeLinesModel::removeSubRecipe(qint64 recipe)
{
    beginResetModel();
    m_lines.removeIf([recipe](const RecipeLine &line) { return line.parent == recipe; });
    renumber();
    endResetModel();
    emit linesChanged();
}

QList<qint64> RecipeLinesModel::subRecipes() const
{
    // Each sub-recipe appears once, in the order of its first line.
    QList<qint64> result;
    for (const RecipeLine &line : m_lines)
        if (line.isCopied() && !result.contains(line.parent))
            result.append(line.parent);
    return result;
}

bool RecipeLinesModel::hasCopiedLines() const
{
    return !subRecipes().isEmpty();
}

bool RecipeLinesModel::usesItem(qint64 item) const
{
    // Copied lines count as well as own lines.
    return std::any_of(m_lines.begin(), m_lines.end(), [item](const RecipeLine &line) { return line.item == item; });
}

Money RecipeLinesModel::cost() const
{
    QList<RecipeCostLine> costLines;
    for (const RecipeLine &line : m_lines) {
        const auto item = m_items.constFind(line.item);
        // Lines whose item is not in the hash add nothing to the cost.
        if (item != m_items.constEnd())
            costLines.append(RecipeCostLine::of(*item, line));
    }
    return recipeCostOf(costLines);
}

std::optional<Money> RecipeLinesModel::lineCost(int row) const
{
    const std::optional<RecipeItemInfo> item = itemOf(row);
    // No known item gives no cost, so data() leaves the cell blank.
    if (!item)
        return std::nullopt;
    return recipeLineCost(RecipeCostLine::of(*item, m_lines[row]));
}
