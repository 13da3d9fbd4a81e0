#include "inventory/recipes/ui/TformCenterRecipe.h"

#include "app/common/Messages.h"
#include "app/data/PermissionCodes.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/CenterList.h"
#include "app/list/ui/TformChildList.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/recipes/RecipeCenterServices.h"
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

TformCenterRecipe::TformCenterRecipe(QObject *owner)
    : TCustomCenter(QStringLiteral("Recipes"), owner)
    , m_recipeEntry(&EditRecipe)
    , m_calculator(&ShowRecipeCalculator)
    , m_production(&ShowProductionEntry)
{
    auto action = [this](const QString &caption, void (TformCenterRecipe::*run)()) {
        auto *a = new QAction(caption, this);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    actFindRecord = action(QStringLiteral("Find recipe..."), &TformCenterRecipe::actFindRecordExecute);
    actFindRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    actSpacer1 = TformAppFrame::makeHeading(QString(), this);
    actNewRecord = action(QStringLiteral("Add new recipe..."), &TformCenterRecipe::actNewRecordExecute);
    actNewRecord->setShortcut(Qt::Key_F8);
    actEditRecord = action(QStringLiteral("Edit this recipe..."), &TformCenterRecipe::actEditRecordExecute);
    actEditRecord->setShortcut(Qt::Key_F9);
    actDeleteRecord = action(QStringLiteral("Delete this recipe..."), &TformCenterRecipe::actDeleteRecordExecute);
    actCopyRecord = action(QStringLiteral("Copy this recipe..."), &TformCenterRecipe::actCopyRecordExecute);
    actSpacer2 = TformAppFrame::makeHeading(QString(), this);
    actAdjustRecipe = action(QStringLiteral("Adjust recipe..."), &TformCenterRecipe::actAdjustRecipeExecute);
    actCalculator = action(QStringLiteral("Recipe Calculator..."), &TformCenterRecipe::actCalculatorExecute);
    actProduction = action(QStringLiteral("Production Recipes..."), &TformCenterRecipe::actProductionExecute);
    actSpacer3 = TformAppFrame::makeHeading(QString(), this);
    actImportRecipes = action(QStringLiteral("Import recipes..."), &TformCenterRecipe::actImportRecipesExecute);
    actImportSales = action(QStringLiteral("Import sales..."), &TformCenterRecipe::actImportSalesExecute);
    actSpacer4 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actSpacer5 = TformAppFrame::makeHeading(QString(), this);
    actCustomizeView = action(QStringLiteral("Customize view..."), &TformCenterRecipe::actCustomizeViewExecute);
    updateActions();
}

bool TformCenterRecipe::allowed(int operation) const
{
    if (m_canUserDoOperation)
        return m_canUserDoOperation(operation);
    return recipeContextOf().canUserDoOperation(operation);
}

bool TformCenterRecipe::checkPermission(int operation) const
{
    return !permission::refuseUnless(allowed(operation));
}

QWidget *TformCenterRecipe::owner() const
{
    return m_mainListForm ? static_cast<QWidget *>(m_mainListForm) : ParentFrame();
}

QString TformCenterRecipe::currentKey() const
{
    return m_mainListForm ? m_mainListForm->KeyValue() : QString();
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
    m_mainListForm = list;

    offerListRecordActions(
        *list, allowed(permission::Recipes), actNewRecord, actCopyRecord, actEditRecord, actDeleteRecord);
    followListCurrentRow(*list, this, [this] { updateActions(); });

    // A find handed over before this first show runs the first query itself.
    if (!HasPendingFind())
        list->RunQuery(QString());
    updateActions();
    return list;
}

void TformCenterRecipe::HandPendingFind(const QString &findValue, const QString &findField)
{
    if (!m_mainListForm)
        return;
    m_mainListForm->PassFindInfo(findValue, findField, true);
    m_mainListForm->RunQuery(QString());
}

void TformCenterRecipe::updateActions()
{
    const bool highlighted = listStandsOnRow(m_mainListForm);
    for (QAction *a : { actEditRecord, actDeleteRecord, actCopyRecord })
        a->setEnabled(highlighted);
    // The windows of other parts of the program are offered once they are there.
    actAdjustRecipe->setEnabled(highlighted && bool(registeredRecipeAdjustmentLauncher()));
    actImportRecipes->setEnabled(bool(registeredProductImportLauncher()));
    actImportSales->setEnabled(bool(registeredSalesImportLauncher()));
}

// ---- actions ----

void TformCenterRecipe::actFindRecordExecute()
{
    toggleListFind(m_mainListForm);
}

void TformCenterRecipe::actNewRecordExecute()
{
    if (!checkPermission(permission::Recipes))
        return;
    QString newKey;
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
    refreshList(QString());
}

void TformCenterRecipe::actCopyRecordExecute()
{
    QString newKey;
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
    const qint64 number = key.toLongLong(&numeric);
    if (!numeric)
        return;
    QList<RecipeData::Choice> including;
    try {
        including = RecipeData(m_mainListForm->DataConnection()).includingRecipeChoices(number);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    if (!including.isEmpty()) {
        // A sub-recipe in use stays, whoever asks; the message names every recipe that uses it.
        QString text = QStringLiteral("This recipe is used as a sub-recipe in the following and can not be deleted: ");
        text += QStringLiteral("\n\r");
        for (const RecipeData::Choice &recipe : std::as_const(including))
            text += QStringLiteral("\n\r") + recipe.name;
        Messages::plain(text);
        return;
    }
    if (!checkPermission(permission::Recipes))
        return;
    QString newKey;
    m_recipeEntry(owner(), key, QString(), true, newKey);
    if (newKey == QLatin1String("x"))
        refreshList(QString());
}

void TformCenterRecipe::actAdjustRecipeExecute()
{
    if (checkPermission(permission::AdjustmentsAndReceipts)) {
        if (const RecipeAdjustmentLauncher launcher = registeredRecipeAdjustmentLauncher())
            launcher(owner(), currentKey());
    }
    refreshList(QString());
}

void TformCenterRecipe::actCalculatorExecute()
{
    m_calculator(owner());
}

void TformCenterRecipe::actProductionExecute()
{
    if (checkPermission(permission::ProductionRecipes))
        m_production(owner());
}

void TformCenterRecipe::actImportRecipesExecute()
{
    if (const RecipeImportLauncher launcher = registeredProductImportLauncher()) {
        launcher(owner());
        refreshList(QString());
    }
}

void TformCenterRecipe::actImportSalesExecute()
{
    if (const RecipeImportLauncher launcher = registeredSalesImportLauncher())
        launcher(owner());
}

void TformCenterRecipe::actCustomizeViewExecute()
{
    if (m_mainListForm)
        m_mainListForm->actCustomizeViewExecute();
}

void TformCenterRecipe::refreshList(const QString &key)
{
    refreshListShowingErrors(m_mainListForm, key);
}

void RegisterRecipeCenter(QWidget *panel, CenterActionManager &manager)
{
    TCustomCenter::BuildCenter(new TformCenterRecipe, panel, manager);
}
