#pragma once

#include "app/list/ui/ListCenter.h"
#include "app/list/ui/TformChildList.h"
#include "inventory/recipes/RecipeContext.h"

#include <functional>

class QAction;
class QWidget;
class CenterActionManager;

// The Recipes center: its one window is the recipe list; its actions find, add, edit, delete
// and copy recipes, adjust stock by a recipe, open the recipe calculator and the production
// window, import the register's products and sales, and choose the list's columns.
class TformCenterRecipe : public ListCenter<TformChildList>
{
    Q_OBJECT
public:
    // Opens the recipe entry as EditRecipe does.
    using RecipeEntryLauncher = EntryLauncher;

    // The center and the windows it opens work on the inventory's context.
    explicit TformCenterRecipe(const InventoryContext &context, QObject *owner = nullptr);

    // The windows the center opens; EditRecipe, ShowRecipeCalculator and ShowProductionEntry
    // unless told otherwise.
    void setEntryLauncher(RecipeEntryLauncher launcher) { m_recipeEntry = std::move(launcher); }
    void setCalculatorLauncher(WindowLauncher launcher) { m_calculator = std::move(launcher); }
    void setProductionLauncher(WindowLauncher launcher) { m_production = std::move(launcher); }
    // The permission check; the context's unless told otherwise.
    void setPermissionCheck(std::function<bool(int operation)> check) { m_canUserDoOperation = std::move(check); }

    // The actions the navigation panel shows now, in order.
    QList<QAction *> CenterActions() const override;
    // Enables the actions that need a highlighted recipe or a window of the context.
    void updateActions() override;

    void actNewRecordExecute();
    void actEditRecordExecute();
    void actDeleteRecordExecute();
    void actCopyRecordExecute();
    void actAdjustRecipeExecute();
    void actCalculatorExecute();
    void actProductionExecute();
    void actImportRecipesExecute();
    void actImportSalesExecute();

    QAction *actFindRecord;
    QAction *actSpacer1;
    QAction *actNewRecord;
    QAction *actEditRecord;
    QAction *actDeleteRecord;
    QAction *actCopyRecord;
    QAction *actSpacer2;
    QAction *actAdjustRecipe;
    QAction *actCalculator;
    QAction *actProduction;
    QAction *actSpacer3;
    QAction *actImportRecipes;
    QAction *actImportSales;
    QAction *actSpacer4;
    QAction *actSpacer5;
    QAction *actCustomizeView;

protected:
    TChildForm *CreateMainChild() override;
    void HandPendingFind(const QString &findValue, const QString &findField) override;

    bool allowed(int operation) const override;

private:
    RecipeContext m_context;
    RecipeEntryLauncher m_recipeEntry;
    WindowLauncher m_calculator;
    WindowLauncher m_production;
    std::function<bool(int)> m_canUserDoOperation;
};

// Builds the Recipes center over the inventory's context into the main window's client panel
// and its menu entry.
void RegisterRecipeCenter(QWidget *panel, CenterActionManager &manager, const InventoryContext &context);
