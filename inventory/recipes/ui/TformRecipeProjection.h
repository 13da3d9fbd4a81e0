#pragma once

#include "inventory/recipes/RecipeProjection.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
struct RecipeContext;

// "Recipe Calculator": scales a recipe to a number of batches and shows per ingredient the
// quantity and cost needed, with the ingredients the stock on hand does not cover in red. It
// changes nothing.
class TformRecipeProjection : public QDialog
{
    Q_OBJECT
public:
    explicit TformRecipeProjection(db::Database database, QWidget *parent = nullptr);

    // Reads the recipes and the stock on hand and shows the first recipe.
    void loadRecipes();
    // Makes the recipe whose name starts with the text (ignoring case) current.
    void findRecipe(const QString &text);
    void selectRecipe(int row);

    QLineEdit *searchEdit() const { return m_edSearch; }
    QLineEdit *quantityEdit() const { return m_edPortion; }
    RecipeProjectionModel *lines() const { return m_lines; }
    QPushButton *closeButton() const { return m_btnClose; }

private:
    QWidget *buildSearchPanel();
    QWidget *buildLinePanel();
    void recipeChanged();
    void quantityEdited(const QString &text);

    RecipeProjectionData m_data;
    QStandardItemModel *m_recipes = nullptr;
    RecipeProjectionModel *m_lines = nullptr;
    QLineEdit *m_edSearch = nullptr;
    QTableView *m_gridRecipe = nullptr;
    QLineEdit *m_edPortion = nullptr;
    QTableView *m_gridRecipeItems = nullptr;
    QPushButton *m_btnClose = nullptr;
};

// Creates, shows and frees the recipe calculator.
void ShowRecipeCalculator(const RecipeContext &context, QWidget *owner);
