#pragma once

#include "inventory/recipes/RecipeProduction.h"

#include <QDialog>
#include <memory>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
struct RecipeContext;

// "Multiple Production Recipe Entry": the production recipes with the number of batches to make
// of each; Create makes them all in one run.
class TformRecipeProduction : public QDialog
{
    Q_OBJECT
public:
    TformRecipeProduction(db::Database database, stock::Clock clock, QWidget *parent = nullptr);

    // Reads the production recipes.
    void loadRecipes();
    void setDate(const QDateTime &date);
    // Enters a number of batches in a recipe's row, as typing into its Quantity cell does.
    void setBatches(int row, const QString &text);
    // "Create": false, after saying why, when the run failed (nothing was produced).
    bool create();
    void findRecipe(const QString &text);

    int rowOf(qint64 recipe) const;
    const ProductionBatches &batches() const { return *m_batches; }
    QTableView *grid() const { return m_gridRecipe; }
    QLineEdit *searchEdit() const { return m_edSearch; }
    QDateTimeEdit *datePicker() const { return m_dtcDateReceived; }
    QPushButton *createButton() const { return m_btnCreate; }

    enum Column { NameColumn, YieldColumn, YieldDescriptionColumn, QuantityColumn };

private:
    QWidget *buildTopPanel();
    QWidget *buildButtonPanel();
    void quantityChanged(QStandardItem *item);

    RecipeProduction m_production;
    std::unique_ptr<ProductionBatches> m_batches;
    bool m_filling = false;
    QStandardItemModel *m_recipes = nullptr;
    QLineEdit *m_edSearch = nullptr;
    QDateTimeEdit *m_dtcDateReceived = nullptr;
    QTableView *m_gridRecipe = nullptr;
    QPushButton *m_btnCreate = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Creates the production window with its date at the current local date and time, shows it and
// frees it.
void ShowProductionEntry(const RecipeContext &context, QWidget *owner);
