/*
 * Builds the recipe calculator window: a searchable recipe list on top, and below it a quantity
 * box over a grid of the chosen recipe's ingredient lines. loadRecipes fills the list from
 * RecipeProjectionData and gives the stock on hand to the RecipeProjectionModel. Making a row
 * current reloads that model's lines for the recipe number kept on the row, and each edit of the
 * quantity rescales them through setBatches. Database errors are shown as messages rather than
 * passed on, and nothing is written back.
 */
#include "inventory/recipes/ui/TformRecipeProjection.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/ChoiceGrid.h"
#include "app/common/ui/FormControls.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/RecipeNumbers.h"
#include "inventory/recipes/ui/GridColumns.h"
#include "inventory/recipes/ui/MarkedCellDelegate.h"
#include "inventory/recipes/ui/RecipeContextOf.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TformRecipeProjection::TformRecipeProjection(db::Database database, QWidget *parent)
    : QDialog(parent)
    , m_data(std::move(database))
{
    setObjectName(QStringLiteral("formRecipeProjection"));
    setWindowTitle(QStringLiteral("Recipe Calculator"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildSearchPanel(), 1);
    layout->addWidget(buildLinePanel(), 1);

    auto *explanation = new QLabel(
        QStringLiteral("The recipe calculator determines the total quantity of items needed for a mass production "
                       "of the given recipe. \n\nRecipe items marked in red indicate you do not currently have "
                       "enough stock to complete the total production."),
        this);
    explanation->setObjectName(QStringLiteral("labExplanation"));
    explanation->setWordWrap(true);
    m_btnClose = namedButton(QStringLiteral("Close"), QStringLiteral("btnClose"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(explanation, 1);
    bottom->addWidget(m_btnClose, 0, Qt::AlignBottom);
    layout->addLayout(bottom);

    // Connected to textEdited rather than textChanged, so the setText reset in quantityEdited does
    // not re-enter the handler.
    connect(m_edSearch, &QLineEdit::textEdited, this, &TformRecipeProjection::findRecipe);
    connect(m_gridRecipe->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TformRecipeProjection::recipeChanged);
    connect(m_edPortion, &QLineEdit::textEdited, this, &TformRecipeProjection::quantityEdited);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

QWidget *TformRecipeProjection::buildSearchPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edSearch = new QLineEdit(panel);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    auto *label = buddyLabel(QStringLiteral("Search:"), m_edSearch, panel);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edSearch, 1);
    layout->addLayout(row);

    m_recipes = new QStandardItemModel(0, 1, this);
    m_recipes->setHorizontalHeaderLabels({ QStringLiteral("Name") });
    m_gridRecipe = new QTableView(panel);
    m_gridRecipe->setObjectName(QStringLiteral("gridRecipe"));
    m_gridRecipe->setModel(m_recipes);
    setUpChoiceGrid(m_gridRecipe);
    // The list is at least 29 digit widths wide plus 24 pixels.
    m_gridRecipe->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 29 + 24);
    layout->addWidget(m_gridRecipe, 1);
    return panel;
}

QWidget *TformRecipeProjection::buildLinePanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edPortion = new QLineEdit(QStringLiteral("0"), panel);
    m_edPortion->setObjectName(QStringLiteral("edPortion"));
    m_edPortion->setAlignment(Qt::AlignRight);
    m_edPortion->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    auto *label = buddyLabel(QStringLiteral("Quantity:"), m_edPortion, panel);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edPortion);
    row->addStretch(1);
    layout->addLayout(row);

    m_lines = new RecipeProjectionModel(this);
    m_gridRecipeItems = new QTableView(panel);
    m_gridRecipeItems->setObjectName(QStringLiteral("gridRecipeItems"));
    m_gridRecipeItems->setModel(m_lines);
    // The delegate draws in red the cells whose ShortRole data marks them, which are the
    // ingredients the stock on hand does not cover.
    m_gridRecipeItems->setItemDelegate(
        new MarkedCellDelegate(RecipeProjectionModel::ShortRole, QColor(Qt::red), m_gridRecipeItems));
    m_gridRecipeItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridRecipeItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridRecipeItems->verticalHeader()->hide();
    // The width returned for columns of 29, 10, 10 and 10 characters, plus 24 pixels, becomes the
    // grid's minimum width.
    m_gridRecipeItems->setMinimumWidth(setColumnWidthsInCharacters(m_gridRecipeItems, { 29, 10, 10, 10 }) + 24);
    layout->addWidget(m_gridRecipeItems, 1);
    return panel;
}

void TformRecipeProjection::loadRecipes()
{
    // The stock on hand is given to the model first, before the selection below loads any recipe's
    // lines.
    m_lines->setOnHand(m_data.onHand());
    m_recipes->removeRows(0, m_recipes->rowCount());
    for (const RecipeProjectionData::RecipeRow &recipe : m_data.recipes()) {
        auto *name = new QStandardItem(recipe.name);
        // The recipe number is kept on the item under Qt::UserRole, and recipeChanged reads it
        // back with toLongLong.
        name->setData(recipe.number, Qt::UserRole);
        m_recipes->appendRow(name);
    }
    // Making row 0 current fires currentRowChanged, which runs recipeChanged. With no recipes,
    // selectRecipe does nothing.
    selectRecipe(0);
}

void TformRecipeProjection::selectRecipe(int row)
{
    // Out-of-range rows, including any row of an empty list, are ignored.
    if (row < 0 || row >= m_recipes->rowCount())
        return;
    m_gridRecipe->setCurrentIndex(m_recipes->index(row, 0));
    m_gridRecipe->scrollTo(m_recipes->index(row, 0));
}

void TformRecipeProjection::findRecipe(const QString &text)
{
    for (int row = 0; row < m_recipes->rowCount(); ++row) {
        // The first name with the typed prefix wins. An empty text matches row 0, and no match
        // leaves the selection where it was.
        if (m_recipes->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            selectRecipe(row);
            return;
        }
    }
}

void TformRecipeProjection::recipeChanged()
{
    const QModelIndex current = m_gridRecipe->currentIndex();
    // No current row leaves the lines as they are.
    if (!current.isValid())
        return;
    try {
        m_lines->setLines(m_data.lines(m_recipes->item(current.row())->data(Qt::UserRole).toLongLong()));
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

void TformRecipeProjection::quantityEdited(const QString &text)
{
    // typedNumber gives no value for text that is not a number. For example, "2.5" scales the
    // lines to 2.5 batches.
    if (const std::optional<double> batches = typedNumber(text)) {
        m_lines->setBatches(*batches);
        return;
    }
    // Any other text puts "0" back in the box and zero batches in the model.
    m_edPortion->setText(QStringLiteral("0"));
    m_lines->setBatches(0);
}

void ShowRecipeCalculator(const RecipeContext &context, QWidget *owner)
{
    try {
        // The form lives on the stack and is freed when this block ends. A DbError from
        // loadRecipes is reported and the window is not shown.
        TformRecipeProjection form(context.database, owner);
        form.loadRecipes();
        form.exec();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}
