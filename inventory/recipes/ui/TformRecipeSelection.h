#pragma once

#include "inventory/recipes/RecipeData.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
struct RecipeContext;

// "Recipe Selection": chooses a sub-recipe to add to a recipe, with the number of its batches
// the recipe uses, or one of the sub-recipes a recipe holds, to remove it. It changes nothing
// itself: the recipe entry applies the choice to the lines it is editing.
class TformRecipeSelection : public QDialog
{
    Q_OBJECT
public:
    explicit TformRecipeSelection(db::Database database, QWidget *parent = nullptr);

    // Add mode lists the sub-recipes whose number is not in `numbers`; remove mode the recipes
    // whose number is.
    void load(const QList<qint64> &numbers, bool removeMode);

    // "&Select" (or "Remove"): closes with the chosen recipe when the list has a row and, in add
    // mode, the quantity is a number above 0; else says why and stays open.
    bool select();
    // The typed quantity, ";" and the chosen recipe's number; empty until select() succeeded.
    QString result() const { return m_result; }

    // Makes the row whose name starts with the text (ignoring case) current.
    void findRecipe(const QString &text);
    qint64 currentNumber() const;
    QStringList names() const;

    QLineEdit *quantityEdit() const { return m_edQuantity; }
    QTableView *grid() const { return m_grid; }
    QPushButton *selectButton() const { return m_btnSelect; }
    QPushButton *cancelButton() const { return m_btnCancel; }

private:
    QWidget *buildSearchPanel();
    QWidget *buildButtonPanel();

    RecipeData m_data;
    bool m_removeMode = false;
    QString m_result;
    QLineEdit *m_edFind = nullptr;
    QLineEdit *m_edQuantity = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_btnSelect = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Shows the chooser. numberList is a comma-separated list of recipe numbers: in add mode the
// chooser offers the sub-recipes not listed, in remove mode the recipes listed. result becomes
// the typed quantity, ";" and the chosen recipe's number, or empty when the user cancelled.
// recipeNumber is the recipe the choice is for.
void SelectSubRecipes(const RecipeContext &context, QWidget *owner, const QString &numberList,
    const QString &recipeNumber, QString &result, bool remove);
