/*
 * Runs the sub-recipe chooser, which adds or removes a sub-recipe. SelectSubRecipes turns the
 * comma-separated number list into numbers. load fills a two-column grid (number and name) from
 * RecipeData in add or remove mode. select checks the quantity and builds the "quantity;number"
 * text that SelectSubRecipes hands back through result. The grid's current row, read by
 * currentNumber, is what gets chosen, and m_removeMode, set by load, decides whether the quantity
 * is checked at all.
 */
#include "inventory/recipes/ui/TformRecipeSelection.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/ChoiceGrid.h"
#include "app/common/ui/FormControls.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/RecipeNumbers.h"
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

TformRecipeSelection::TformRecipeSelection(db::Database database, QWidget *parent)
    : QDialog(parent)
    , m_data(std::move(database))
{
    setObjectName(QStringLiteral("formRecipeSelection"));
    setWindowTitle(QStringLiteral("Recipe Selection"));

    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({ QStringLiteral("Number"), QStringLiteral("Name") });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridRecipe"));
    m_grid->setModel(m_model);
    setUpChoiceGrid(m_grid);
    // The number column is nine digit widths wide, and the grid is at least 36 'M' widths by 16
    // text lines.
    m_grid->setColumnWidth(0, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9);
    m_grid->setMinimumSize(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 36, fontMetrics().height() * 16);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildSearchPanel());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildButtonPanel());

    connect(m_edFind, &QLineEdit::textEdited, this, &TformRecipeSelection::findRecipe);
    // Double-clicking a row acts like the Select button. Both reach select, which keeps the window
    // open when it refuses.
    connect(m_grid, &QTableView::doubleClicked, this, &TformRecipeSelection::select);
    connect(m_btnSelect, &QPushButton::clicked, this, &TformRecipeSelection::select);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TformRecipeSelection::buildSearchPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_edFind = new QLineEdit(panel);
    m_edFind->setObjectName(QStringLiteral("edFind"));
    m_edQuantity = new QLineEdit(panel);
    m_edQuantity->setObjectName(QStringLiteral("edQuantity"));
    m_edQuantity->setAlignment(Qt::AlignRight);
    m_edQuantity->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    auto *findLabel = buddyLabel(QStringLiteral("Find Recipe:"), m_edFind, panel);
    auto *quantityLabel = buddyLabel(QStringLiteral("Quantity:"), m_edQuantity, panel);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_edFind, 0, 1);
    grid->addWidget(quantityLabel, 0, 2);
    grid->addWidget(m_edQuantity, 0, 3);
    // Only the find box stretches; the quantity box keeps its ten-digit maximum width.
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget *TformRecipeSelection::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_btnSelect = defaultButton(QStringLiteral("&Select"), QStringLiteral("btnSelect"), panel);
    m_btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), panel);
    row->addStretch(1);
    row->addWidget(m_btnSelect);
    row->addWidget(m_btnCancel);
    return panel;
}

void TformRecipeSelection::load(const QList<qint64> &numbers, bool removeMode)
{
    m_removeMode = removeMode;
    // Add mode offers the sub-recipes whose numbers are not in the list, and remove mode only
    // those that are.
    const QList<RecipeData::Choice> choices = removeMode ? m_data.recipesIn(numbers) : m_data.subRecipeChoices(numbers);
    m_model->removeRows(0, m_model->rowCount());
    for (const RecipeData::Choice &choice : choices) {
        auto *number = new QStandardItem(QString::number(choice.number));
        // The number is kept as a qint64 under Qt::UserRole on column 0, so currentNumber does not
        // parse the shown text.
        number->setData(choice.number, Qt::UserRole);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({ number, new QStandardItem(choice.name) });
    }
    // The first row's name cell is made current so Select works without a click. An empty list
    // leaves no current row, and select then returns false.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 1));
    if (removeMode) {
        // Nothing to find or count when a sub-recipe goes.
        for (QLineEdit *edit : { m_edFind, m_edQuantity }) {
            // The disabled boxes take the button colour as their base so they read as unused.
            edit->setEnabled(false);
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
            edit->setPalette(palette);
        }
        m_btnSelect->setText(QStringLiteral("Remove"));
    }
}

qint64 TformRecipeSelection::currentNumber() const
{
    const QModelIndex current = m_grid->currentIndex();
    // 0 stands for "no row chosen", and select stops on it.
    if (!current.isValid())
        return 0;
    return m_model->item(current.row(), 0)->data(Qt::UserRole).toLongLong();
}

QStringList TformRecipeSelection::names() const
{
    QStringList result;
    for (int row = 0; row < m_model->rowCount(); ++row)
        result << m_model->item(row, 1)->text();
    return result;
}

void TformRecipeSelection::findRecipe(const QString &text)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // The first name that starts with the text, ignoring case, becomes current. Empty text
        // picks row 0, and no match keeps the current row.
        if (m_model->item(row, 1)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_grid->setCurrentIndex(m_model->index(row, 1));
            m_grid->scrollTo(m_model->index(row, 1));
            return;
        }
    }
}

bool TformRecipeSelection::select()
{
    const qint64 chosen = currentNumber();
    if (chosen == 0)
        return false;
    // In remove mode the trimmed text of the disabled quantity box goes into the result unchecked.
    QString quantityText = m_edQuantity->text().trimmed();
    if (!m_removeMode) {
        // The quantity is checked before anything happens, so a mistyped one loses nothing.
        if (quantityText.isEmpty()) {
            Messages::error(QStringLiteral("The quantity can not be blank."));
            m_edQuantity->setFocus();
            return false;
        }
        const std::optional<double> quantity = typedNumber(quantityText);
        if (!quantity) {
            Messages::error(QStringLiteral("The quantity must be a number."));
            m_edQuantity->setFocus();
            return false;
        }
        if (*quantity <= 0) {
            Messages::error(QStringLiteral("The quantity must be greater than zero."));
            m_edQuantity->setFocus();
            return false;
        }
        // The quantity is rewritten with up to 15 significant digits, so " 2.50 " becomes "2.5".
        quantityText = QString::number(*quantity, 'g', 15);
    }
    // With quantity 2.5 and recipe 17 the result is "2.5;17".
    m_result = quantityText + QLatin1Char(';') + QString::number(chosen);
    accept();
    return true;
}

void SelectSubRecipes(const RecipeContext &context, QWidget *owner, const QString &numberList, const QString &,
    QString &result, bool remove)
{
    // Cleared first, so a cancel, a refusal or a database error leaves it empty.
    result.clear();
    QList<qint64> numbers;
    // Empty parts are skipped and parts that are not whole numbers are dropped, so "3, x,,5" gives
    // 3 and 5.
    for (const QString &part : numberList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = part.trimmed().toLongLong(&ok);
        if (ok)
            numbers.append(number);
    }
    try {
        // A DbError from load or exec is reported, and result stays empty.
        TformRecipeSelection form(context.database, owner);
        form.load(numbers, remove);
        if (form.exec() == QDialog::Accepted)
            result = form.result();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}
