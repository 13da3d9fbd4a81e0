#pragma once

#include "app/dialogs/TypeListTable.h"
#include "inventory/recipes/Recipe.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/RecipeData.h"
#include "inventory/recipes/RecipeLinesModel.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TframeInsertDateTime;

// "Recipe Entry": adds, copies and edits one recipe with its lines. The window edits a copy of
// the recipe and of its lines; nothing is written until Save, which checks the recipe and then
// stores it, its lines, the copies of it in the recipes that include it and a production
// recipe's item cost in one transaction. Cancel leaves the database as it was. Controls carry the
// program's component names as object names (edName, gridInventory, ...).
class TformRecipeEntry : public QDialog
{
    Q_OBJECT
public:
    // Opens the sub-recipe chooser (SelectSubRecipes unless a test says otherwise).
    using SubRecipeChooser = std::function<void(
        QWidget *owner, const QString &numberList, const QString &recipeNumber, QString &result, bool remove)>;

    explicit TformRecipeEntry(RecipeContext context, QWidget *parent = nullptr);
    ~TformRecipeEntry() override;

    void openNew();
    // False, after saying "Cannot find record", when the recipe is not there.
    bool openEdit(qint64 number);
    // A new recipe with every field and line of the source.
    bool openCopy(qint64 source);

    // "&Save": false when the recipe was refused or could not be stored (the window then stays
    // open as it was).
    bool save();

    void addItem();
    void removeItem();
    void moveLineUp();
    void moveLineDown();
    void addSubRecipe();
    void removeSubRecipe();
    // "Add/Edit Inventory Item": the pop-up search for the current line's item.
    void editInventoryItem();
    void setType(const QString &type);

    void setSubRecipeChooser(SubRecipeChooser chooser) { m_chooser = std::move(chooser); }

    bool savePressed() const { return m_savePressed; }
    qint64 savedNumber() const { return m_savedNumber; }
    // The recipe as the controls hold it now.
    Recipe currentRecipe() const;
    RecipeLinesModel *linesModel() const { return m_lines; }
    QTableView *grid() const { return m_gridInventory; }
    QString figureText(const char *labelName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildRecipePanel();
    QWidget *buildTypePanel();
    QWidget *buildFiguresPanel();
    QWidget *buildLinesPanel();
    QWidget *buildNotesPage();
    QWidget *buildButtonPanel();

    void showRecipe(const Recipe &recipe, const QList<RecipeLine> &lines);
    void loadLookups();
    void loadCategories();
    void refreshFigures();
    void updateLineButtons();
    void showTypeRules();
    void categoryLeft();
    void editCategories();
    void productCodeLeft();
    void cellEntered(const QModelIndex &current);
    void selectLine(int row, int column = 0);

    RecipeContext m_context;
    RecipeData m_data;
    TypeListTable m_categories;
    SubRecipeChooser m_chooser;
    Recipe m_recipe; // carries what the controls do not show
    bool m_savePressed = false;
    qint64 m_savedNumber = 0;
    bool m_movingFocus = false;
    QString m_categoryChecked;
    QStringList m_productCodes;

    RecipeLinesModel *m_lines = nullptr;

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_edName = nullptr;
    QLineEdit *m_edDescription = nullptr;
    QComboBox *m_lucProductCode = nullptr;
    QComboBox *m_lucRecipeCategory = nullptr;
    QToolButton *m_sbEditCategory = nullptr;
    QLineEdit *m_edYield = nullptr;
    QComboBox *m_cbYieldDescription = nullptr;
    QComboBox *m_lucInventoryItem = nullptr;
    QLabel *m_labYieldHint = nullptr;
    QGroupBox *m_rgType = nullptr;
    QList<QRadioButton *> m_typeButtons;
    QLineEdit *m_edMenuPrice = nullptr;
    QLineEdit *m_edActualFoodCost = nullptr;
    QLabel *m_labActualFoodCost = nullptr;
    QLabel *m_labContMargin = nullptr;
    QLabel *m_labRecipeCost = nullptr;
    QLabel *m_labSuggestedPrice = nullptr;
    QTableView *m_gridInventory = nullptr;
    QPushButton *m_btnAddItem = nullptr;
    QPushButton *m_btnRemoveItem = nullptr;
    QPushButton *m_btnAddSubRecipe = nullptr;
    QPushButton *m_btnRemoveSubRecipe = nullptr;
    QPushButton *m_btnEditItem = nullptr;
    QPushButton *m_btnUp = nullptr;
    QPushButton *m_btnDown = nullptr;
    QPlainTextEdit *m_memoNotes = nullptr;
    TframeInsertDateTime *m_frameDTNotes = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnHelp = nullptr;
    QLabel *m_imgMenuEngineering = nullptr;
};

// Opens the recipe entry. key is the recipe's number as text, empty for a new recipe; mode
// "cOpY" copies the keyed recipe into a new one. With deleteRecipe set the keyed recipe and its
// lines are deleted after confirmation, without showing the window, and newKey becomes "x".
// Otherwise newKey becomes the saved recipe's number when the window was closed by Save, and
// stays as it was else.
void EditRecipe(const RecipeContext &context, QWidget *owner, const QString &key, const QString &mode,
    bool deleteRecipe, QString &newKey);

// The recipe entry over the context as the item entry's "Create Recipe" and the item details
// open it (InventoryContext::recipeEntry): on an existing recipe, true when it was saved.
RecipeEntryLauncher recipeEntryOf(const RecipeContext &context);
