/*
 * Lists every production recipe with its yield and an editable quantity (batches) column, and on
 * Create turns the entered batches into stock for the chosen date. ShowProductionEntry needs the
 * order construct, setDate, loadRecipes, exec. Entered quantities live in m_batches, keyed by
 * recipe number, not in the grid, so reloading the grid keeps them. quantityChanged writes each
 * edit into m_batches and rewrites the cell with the kept value, and m_filling stops those
 * rewrites from re-entering it. create commits any open edit, then hands m_batches' rows with the
 * date to m_production.
 */
#include "inventory/recipes/ui/TformRecipeProduction.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/ShortDateEdit.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/RecipeData.h"
#include "inventory/recipes/RecipeNumbers.h"
#include "inventory/recipes/ui/GridColumns.h"
#include "inventory/recipes/ui/RecipeContextOf.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TformRecipeProduction::TformRecipeProduction(db::Database database, stock::Clock clock, QWidget *parent)
    : QDialog(parent)
    , m_production(std::move(database), std::move(clock))
    , m_batches(std::make_unique<ProductionBatches>())
{
    setObjectName(QStringLiteral("formRecipeProduction"));
    setWindowTitle(QStringLiteral("Multiple Production Recipe Entry"));

    // The Name item carries the recipe number under Qt::UserRole; rowOf and quantityChanged find
    // recipes through it, not by row position.
    m_recipes = new QStandardItemModel(0, 4, this);
    m_recipes->setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Yield"),
        QStringLiteral("Yield Description"), QStringLiteral("Quantity") });
    m_gridRecipe = new QTableView(this);
    m_gridRecipe->setObjectName(QStringLiteral("gridRecipe"));
    m_gridRecipe->setModel(m_recipes);
    m_gridRecipe->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger opens an editor, but only the Quantity items are left editable, so only that
    // column can be typed in.
    m_gridRecipe->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_gridRecipe->verticalHeader()->hide();
    const int total = setColumnWidthsInCharacters(m_gridRecipe, { 29, 10, 10, 10 });
    m_gridRecipe->setMinimumSize(total + 24, fontMetrics().height() * 14);

    auto *explanation = new QLabel(QStringLiteral("Use this window to create multiple production recipes.  \nThe "
                                                  "quantity entered is multiplied by the yield amount to produce the "
                                                  "total quantity."),
        this);
    explanation->setObjectName(QStringLiteral("labExplanation"));
    explanation->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildTopPanel());
    layout->addWidget(m_gridRecipe, 1);
    layout->addWidget(explanation);
    layout->addWidget(buildButtonPanel());

    connect(m_edSearch, &QLineEdit::textEdited, this, &TformRecipeProduction::findRecipe);
    // itemChanged fires for program-made setText calls too, which is why quantityChanged checks
    // m_filling and the column.
    connect(m_recipes, &QStandardItemModel::itemChanged, this, &TformRecipeProduction::quantityChanged);
    connect(m_btnCreate, &QPushButton::clicked, this, &TformRecipeProduction::create);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TformRecipeProduction::buildTopPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_edSearch = new QLineEdit(panel);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    m_dtcDateReceived = new ShortDateEdit(panel);
    m_dtcDateReceived->setObjectName(QStringLiteral("dtcDateReceived"));
    m_dtcDateReceived->setCalendarPopup(true);
    auto *searchLabel = buddyLabel(QStringLiteral("Search:"), m_edSearch, panel);
    auto *dateLabel = buddyLabel(QStringLiteral("Date:"), m_dtcDateReceived, panel);
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(m_edSearch, 0, 1);
    grid->addWidget(dateLabel, 0, 2);
    grid->addWidget(m_dtcDateReceived, 0, 3);
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget *TformRecipeProduction::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_btnCreate = defaultButton(QStringLiteral("Create"), QStringLiteral("btnCreate"), panel);
    m_btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), panel);
    row->addStretch(1);
    row->addWidget(m_btnCreate);
    row->addWidget(m_btnCancel);
    return panel;
}

void TformRecipeProduction::loadRecipes()
{
    // The rollback puts m_filling back when the method ends, even when productionRecipes throws.
    QScopedValueRollback<bool> filling(m_filling, true);
    m_recipes->removeRows(0, m_recipes->rowCount());
    for (const ProductionRecipe &recipe : m_production.productionRecipes()) {
        auto *name = new QStandardItem(recipe.name);
        name->setData(recipe.number, Qt::UserRole);
        name->setEditable(false);
        auto *yield = new QStandardItem(recipeNumberText(recipe.yield, 3));
        yield->setEditable(false);
        yield->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *unit = new QStandardItem(recipe.yieldDescription);
        unit->setEditable(false);
        // A recipe with nothing kept in m_batches gets an empty Quantity cell.
        const std::optional<double> entered = m_batches->quantity(recipe.number);
        auto *quantity = new QStandardItem(entered ? recipeNumberText(*entered, 3) : QString());
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_recipes->appendRow({ name, yield, unit, quantity });
    }
    // Starting on the first row's Quantity cell lets the user type a quantity right away.
    if (m_recipes->rowCount() > 0)
        m_gridRecipe->setCurrentIndex(m_recipes->index(0, QuantityColumn));
}

void TformRecipeProduction::setDate(const QDateTime &date)
{
    m_dtcDateReceived->setDateTime(date);
}

// A linear scan by recipe number; -1 when the recipe is not listed.
int TformRecipeProduction::rowOf(qint64 recipe) const
{
    for (int row = 0; row < m_recipes->rowCount(); ++row)
        if (m_recipes->item(row, NameColumn)->data(Qt::UserRole).toLongLong() == recipe)
            return row;
    return -1;
}

// Rows out of range are ignored. Outside a fill, the setText below reaches quantityChanged and is
// taken like a typed value.
void TformRecipeProduction::setBatches(int row, const QString &text)
{
    if (row < 0 || row >= m_recipes->rowCount())
        return;
    m_recipes->item(row, QuantityColumn)->setText(text);
}

void TformRecipeProduction::quantityChanged(QStandardItem *item)
{
    // Skips edits made while filling, including the rewrite below, and any edit outside the
    // Quantity column.
    if (m_filling || item->column() != QuantityColumn)
        return;
    const qint64 recipe = m_recipes->item(item->row(), NameColumn)->data(Qt::UserRole).toLongLong();
    // Parsed text is stored, blank text stores 0, and text that does not parse leaves the stored
    // quantity alone. Example: with 2 kept, typing "abc" stores nothing and the cell shows 2
    // again.
    const std::optional<double> batches = typedNumber(item->text());
    // Set before the setText below, so the cell's own rewrite does not call this method again.
    QScopedValueRollback<bool> filling(m_filling, true);
    try {
        if (batches)
            m_batches->setQuantity(recipe, *batches);
        else if (item->text().trimmed().isEmpty())
            m_batches->setQuantity(recipe, 0);
        // What is shown is what will be made: nothing for 0 or less, the old number for a typo.
        const std::optional<double> kept = m_batches->quantity(recipe);
        item->setText(kept ? recipeNumberText(*kept, 3) : QString());
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

void TformRecipeProduction::findRecipe(const QString &text)
{
    for (int row = 0; row < m_recipes->rowCount(); ++row) {
        // A case-insensitive prefix match; the first matching row wins, so empty text goes back to
        // row 0.
        if (m_recipes->item(row, NameColumn)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_gridRecipe->setCurrentIndex(m_recipes->index(row, QuantityColumn));
            m_gridRecipe->scrollTo(m_recipes->index(row, QuantityColumn));
            return;
        }
    }
}

bool TformRecipeProduction::create()
{
    // Pushes a value still held in the current cell's widget into the model, and so into m_batches
    // through quantityChanged, before rows() is read.
    if (QWidget *editor = m_gridRecipe->indexWidget(m_gridRecipe->currentIndex()))
        QMetaObject::invokeMethod(m_gridRecipe, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    QList<QPair<qint64, double>> rows;
    try {
        rows = m_batches->rows();
        m_production.run(rows, m_dtcDateReceived->date());
    } catch (const RecipeRuleError &e) {
        Messages::error(e.message());
        return false;
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // The count is the number of rows handed to run: three recipes with quantities give "3 total
    // recipes added to stock.".
    Messages::information(QStringLiteral("%1 total recipes added to stock.").arg(rows.size()));
    accept();
    return true;
}

void ShowProductionEntry(const RecipeContext &context, QWidget *owner)
{
    try {
        // Database errors from building or loading the form are reported here, and the window is
        // then not shown.
        TformRecipeProduction form(context.database, context.now, owner);
        // The date starts at the context clock's current time.
        form.setDate(context.now());
        form.loadRecipes();
        form.exec();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}
