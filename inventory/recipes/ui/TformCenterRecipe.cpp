/*
 * Runs the Recipes list center. It builds the center's actions, creates the main list over the
 * Recipe table, and opens the recipe entry, calculator and production windows with this center's
 * recipe context. Most action handlers check the permission they need through checkPermission,
 * call a window, then refresh the list, selecting the key the window hands back when there is one.
 * updateActions ties the row-bound actions to whether the list stands on a row, and the outside
 * windows to whether the context supplies them.
 */
#include "inventory/recipes/ui/TformCenterRecipe.h"

#include "app/common/Messages.h"
#include "app/data/PermissionCodes.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/CenterList.h"
#include "app/list/ui/TformChildList.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/RecipeData.h"
#include "inventory/recipes/ui/RecipeContextOf.h"
#include "inventory/recipes/ui/TformRecipeEntry.h"
#include "inventory/recipes/ui/TformRecipeProduction.h"
#include "inventory/recipes/ui/TformRecipeProjection.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <functional>

// The three window functions bind a reference to m_context with std::cref, so each call hands them
// this center's context without copying it.
TformCenterRecipe::TformCenterRecipe(const InventoryContext &context, QObject *owner)
    : ListCenter(QStringLiteral("Recipes"), owner)
    , m_context(recipeContextOf(context))
    , m_recipeEntry(std::bind_front(&EditRecipe, std::cref(m_context)))
    , m_calculator(std::bind_front(&ShowRecipeCalculator, std::cref(m_context)))
    , m_production(std::bind_front(&ShowProductionEntry, std::cref(m_context)))
{
    actFindRecord = centerAction(QStringLiteral("Find recipe..."), &TformCenterRecipe::actFindRecordExecute);
    actFindRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    actSpacer1 = TformAppFrame::makeHeading(QString(), this);
    actNewRecord = centerAction(QStringLiteral("Add new recipe..."), &TformCenterRecipe::actNewRecordExecute);
    actNewRecord->setShortcut(Qt::Key_F8);
    actEditRecord = centerAction(QStringLiteral("Edit this recipe..."), &TformCenterRecipe::actEditRecordExecute);
    actEditRecord->setShortcut(Qt::Key_F9);
    actDeleteRecord = centerAction(QStringLiteral("Delete this recipe..."), &TformCenterRecipe::actDeleteRecordExecute);
    actCopyRecord = centerAction(QStringLiteral("Copy this recipe..."), &TformCenterRecipe::actCopyRecordExecute);
    actSpacer2 = TformAppFrame::makeHeading(QString(), this);
    actAdjustRecipe = centerAction(QStringLiteral("Adjust recipe..."), &TformCenterRecipe::actAdjustRecipeExecute);
    actCalculator = centerAction(QStringLiteral("Recipe Calculator..."), &TformCenterRecipe::actCalculatorExecute);
    actProduction = centerAction(QStringLiteral("Production Recipes..."), &TformCenterRecipe::actProductionExecute);
    actSpacer3 = TformAppFrame::makeHeading(QString(), this);
    actImportRecipes = centerAction(QStringLiteral("Import recipes..."), &TformCenterRecipe::actImportRecipesExecute);
    actImportSales = centerAction(QStringLiteral("Import sales..."), &TformCenterRecipe::actImportSalesExecute);
    actSpacer4 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actSpacer5 = TformAppFrame::makeHeading(QString(), this);
    actCustomizeView = centerAction(QStringLiteral("Customize view..."), &TformCenterRecipe::actCustomizeViewExecute);
    // Sets the starting enabled state of the row-bound actions and the outside-window actions.
    updateActions();
}

bool TformCenterRecipe::allowed(int operation) const
{
    // A check set on this center wins over the context's check; with neither, every operation is
    // refused.
    if (m_canUserDoOperation)
        return m_canUserDoOperation(operation);
    return m_context.canUserDoOperation && m_context.canUserDoOperation(operation);
}

QList<QAction *> TformCenterRecipe::CenterActions() const
{
    return visibleActions({ actFindRecord, actSpacer1, actNewRecord, actEditRecord, actDeleteRecord, actCopyRecord,
        actSpacer2, actAdjustRecipe, actCalculator, actProduction, actSpacer3, actImportRecipes, actImportSales,
        actSpacer4, actSpacer5, actCustomizeView });
}

TChildForm *TformCenterRecipe::CreateMainChild()
{
    auto *list = new TformChildList(nullptr, ParentFrame());
    setUpCenterList(*list, QStringLiteral("Recipes List"), QStringLiteral("Recipe"), QStringLiteral("Number"),
        QStringLiteral("Name"));
    // Whether the user may work with recipes is passed along with the actions that the list
    // drives.
    return startMainList(
        list, allowed(permission::Recipes), actNewRecord, actCopyRecord, actEditRecord, actDeleteRecord);
}

void TformCenterRecipe::HandPendingFind(const QString &findValue, const QString &findField)
{
    findInField(findValue, findField);
}

void TformCenterRecipe::updateActions()
{
    const bool highlighted = listStandsOnRow(m_mainListForm);
    // Edit, delete and copy need a highlighted row. Adjust also needs one, plus the context's
    // window.
    for (QAction *a : { actEditRecord, actDeleteRecord, actCopyRecord })
        a->setEnabled(highlighted);
    // The windows of other parts of the program are offered when the context has them.
    const RecipeWindows &other = m_context.recipes;
    actAdjustRecipe->setEnabled(highlighted && bool(other.adjustRecipe));
    actImportRecipes->setEnabled(bool(other.importProducts));
    actImportSales->setEnabled(bool(other.importSales));
}

// ---- actions ----

void TformCenterRecipe::actNewRecordExecute()
{
    if (!checkPermission(permission::Recipes))
        return;
    QString newKey;
    // The entry window writes the saved record's key into newKey. An empty key leaves nothing to
    // select, so there is no refresh.
    m_recipeEntry(owner(), QString(), QString(), false, newKey);
    if (!newKey.isEmpty() && m_mainListForm)
        refreshList(newKey);
}

void TformCenterRecipe::actEditRecordExecute()
{
    if (checkPermission(permission::Recipes) && m_mainListForm) {
        QString newKey;
        m_recipeEntry(owner(), currentKey(), QString(), false, newKey);
    }
    // The list refreshes even when permission was refused or there is no list.
    refreshList(QString());
}

void TformCenterRecipe::actCopyRecordExecute()
{
    QString newKey;
    // Without permission or a list, newKey takes the current key, so the list is still refreshed
    // with that key.
    if (checkPermission(permission::Recipes) && m_mainListForm)
        m_recipeEntry(owner(), currentKey(), QStringLiteral("cOpY"), false, newKey);
    else
        newKey = currentKey();
    if (!newKey.isEmpty())
        refreshList(newKey);
}

void TformCenterRecipe::actDeleteRecordExecute()
{
    if (!m_mainListForm)
        return;
    const QString key = currentKey();
    bool numeric = false;
    // Only a numeric key names a recipe to delete; anything else stops here without a message.
    const qint64 number = key.toLongLong(&numeric);
    if (!numeric)
        return;
    QList<RecipeData::Choice> including;
    try {
        // The sub-recipe check runs before the permission check. A database error is shown and
        // ends the delete.
        including = RecipeData(m_mainListForm->DataConnection()).includingRecipeChoices(number);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    if (!including.isEmpty()) {
        // A sub-recipe in use stays, whoever asks; the message names every recipe that uses it.
        QString text = QStringLiteral("This recipe is used as a sub-recipe in the following and can not be deleted: ");
        // Each name goes on its own line after a blank line, with "\n\r" as the separator.
        text += QStringLiteral("\n\r");
        for (const RecipeData::Choice &recipe : std::as_const(including))
            text += QStringLiteral("\n\r") + recipe.name;
        Messages::plain(text);
        return;
    }
    if (!checkPermission(permission::Recipes))
        return;
    QString newKey;
    // Only this call passes true as the fourth argument. The list is refreshed only when the entry
    // window writes "x" into newKey.
    m_recipeEntry(owner(), key, QString(), true, newKey);
    if (newKey == QLatin1String("x"))
        refreshList(QString());
}

void TformCenterRecipe::actAdjustRecipeExecute()
{
    // Adjusting is guarded by the adjustments-and-receipts permission, not the recipes permission,
    // and the list refreshes either way.
    if (checkPermission(permission::AdjustmentsAndReceipts)) {
        if (m_context.recipes.adjustRecipe)
            m_context.recipes.adjustRecipe(owner(), currentKey());
    }
    refreshList(QString());
}

void TformCenterRecipe::actCalculatorExecute()
{
    // The calculator opens without any permission check.
    m_calculator(owner());
}

void TformCenterRecipe::actProductionExecute()
{
    // Production needs its own permission.
    if (checkPermission(permission::ProductionRecipes))
        m_production(owner());
}

void TformCenterRecipe::actImportRecipesExecute()
{
    // The list refreshes only when an import window exists and has run.
    if (m_context.recipes.importProducts) {
        m_context.recipes.importProducts(owner());
        refreshList(QString());
    }
}

void TformCenterRecipe::actImportSalesExecute()
{
    if (m_context.recipes.importSales)
        m_context.recipes.importSales(owner());
}

void RegisterRecipeCenter(QWidget *panel, CenterActionManager &manager, const InventoryContext &context)
{
    // The center is created with the default owner and handed to BuildCenter.
    TCustomCenter::BuildCenter(new TformCenterRecipe(context), panel, manager);
}
