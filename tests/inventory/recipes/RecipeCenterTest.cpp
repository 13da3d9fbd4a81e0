// The Recipes center: its list and actions, who may run them, and the list after each.
#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformChildList.h"
#include "app/services/ui/CenterActionManager.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/recipes/RecipeCenterServices.h"
#include "inventory/recipes/ui/TformCenterRecipe.h"
#include "tests/inventory/center/CenterPanel.h"
#include "tests/inventory/recipes/RecipeFixture.h"
#include "tests/support/ActionCaptions.h"
#include "tests/support/MessageScript.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QTest>

using recipetest::ItemSpec;
using recipetest::RecipeTest;
using testsupport::actionCaptions;
using testsupport::MessageScript;

// Fixture: a Sauce sub-recipe with one flour line, used once by Pizza and twice by Pasta, and
// centers shown in a 1200 × 600 panel.
class RecipeCenter : public RecipeTest, public testsupport::CenterPanel<TformCenterRecipe>
{
protected:
    void SetUp() override
    {
        RecipeTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // The permission check reads this set each time it runs, so a test may change it after the
        // center is made.
        allowedOperations = { 1002, 1010, 1011 };
        const qint64 flour = addItem(ItemSpec { QStringLiteral("Flour") });
        sauce = addRecipe(QStringLiteral("Sauce"), Recipe::subRecipeType());
        addLine(sauce, flour, 1);
        pizza = addRecipe(QStringLiteral("Pizza"));
        includeSubRecipe(pizza, sauce, 1);
        pasta = addRecipe(QStringLiteral("Pasta"));
        includeSubRecipe(pasta, sauce, 2);
        openPanel(1200, 600);
    }
    void TearDown() override
    {
        closePanel();
        RecipeTest::TearDown();
    }

    // Each call builds a fresh center whose context copies otherWindows as it stands now, so a
    // change to otherWindows shows only in the next center. Its launchers record calls instead of
    // opening windows.
    TformCenterRecipe &makeCenter(const QString &pendingFind = {})
    {
        InventoryContext own = context();
        own.recipes = otherWindows;
        newCenter(own).setPermissionCheck([this](int operation) { return allowedOperations.contains(operation); });
        center->setEntryLauncher(
            [this](QWidget *, const QString &key, const QString &mode, bool deleteRecipe, QString &newKey) {
                calls << QStringLiteral("%1|%2|%3").arg(key, mode, deleteRecipe ? "delete" : "");
                newKey = answer;
            });
        center->setCalculatorLauncher([this](QWidget *) { calls << QStringLiteral("calculator"); });
        center->setProductionLauncher([this](QWidget *) { calls << QStringLiteral("production"); });
        // The find is passed before showCenter so that it applies on the first show.
        if (!pendingFind.isEmpty())
            center->PassFindInfomation(pendingFind, QStringLiteral("Name"));
        return showCenter();
    }
    TformChildList &list() { return *center->MainListForm(); }
    void select(qint64 recipe)
    {
        // Requeries the list positioned on the recipe; the assertion stops the test if it did not
        // land there.
        list().RefreshTheQuery(QString::number(recipe));
        ASSERT_EQ(list().KeyValue(), QString::number(recipe));
    }

    QStringList calls;
    QString answer;
    qint64 sauce = 0, pizza = 0, pasta = 0;
    // The windows of other parts that the centers made next find in their context.
    RecipeWindows otherWindows;
};

TEST_P(RecipeCenter, ListsTheRecipesWithItsActionsInOrder)
{
    QList<QAction *> handed;
    // Captures the action list that the center hands to the application when shown.
    ApplicationServices().SetActionListProc([&](const QList<QAction *> &actions) { handed = actions; });
    // Parented to the panel, so the label is freed with it.
    auto *caption = new QLabel(panel.get());
    ApplicationServices().SetCenterLabel(caption);
    makeCenter();
    EXPECT_EQ(center->CenterTitle(), QStringLiteral("Recipes"));
    EXPECT_EQ(caption->text(), QStringLiteral("Recipes List"));
    EXPECT_EQ(list().queryList->rowCount(), 3);
    // The order and the empty captions are compared exactly, so any new action changes this list.
    EXPECT_EQ(actionCaptions(handed),
        (QStringList { "Find recipe...", "", "Add new recipe...", "Edit this recipe...", "Delete this recipe...",
            "Copy this recipe...", "", "Adjust recipe...", "Recipe Calculator...", "Production Recipes...", "",
            "Import recipes...", "Import sales...", " ", "", "Customize view..." }));
    EXPECT_EQ(center->actFindRecord->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(center->actNewRecord->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(center->actEditRecord->shortcut(), QKeySequence(Qt::Key_F9));
    center->actFindRecord->trigger();
    EXPECT_TRUE(list().FindActive());

    // The windows of other parts are offered only when the context has them.
    select(pizza);
    center->updateActions();
    EXPECT_TRUE(center->actEditRecord->isEnabled());
    for (QAction *a : { center->actAdjustRecipe, center->actImportRecipes, center->actImportSales })
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    otherWindows.adjustRecipe = [this](QWidget *, const QString &key) { calls << QStringLiteral("adjust ") + key; };
    otherWindows.importProducts = [this](QWidget *) { calls << QStringLiteral("products"); };
    otherWindows.importSales = [this](QWidget *) { calls << QStringLiteral("sales"); };
    makeCenter();
    select(pizza);
    center->updateActions();
    for (QAction *a : { center->actAdjustRecipe, center->actImportRecipes, center->actImportSales })
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // Calculator and production go to the center's own launchers; adjust receives the selected
    // recipe's key.
    for (QAction *a : { center->actAdjustRecipe, center->actCalculator, center->actProduction, center->actImportRecipes,
             center->actImportSales })
        a->trigger();
    EXPECT_EQ(calls,
        (QStringList { QStringLiteral("adjust %1").arg(pizza), "calculator", "production", "products", "sales" }));
}

TEST_P(RecipeCenter, PermissionsDecideWhatRunsAndTheListFollows)
{
    struct Case
    {
        const char *what;
        QSet<int> allowed;
        QAction *TformCenterRecipe::*action;
        const char *call; // what the launchers saw; empty when refused
    };
    // The cases give a call of key|mode|delete. Add has an empty key and mode, and copy passes the
    // mode "cOpY". Refused cases expect no call and an "Access Denied." box. Per the cases, 1002
    // is needed for add, edit and copy, 1011 for production and 1010 for adjust.
    const Case cases[] = {
        { "add", { 1002 }, &TformCenterRecipe::actNewRecord, "||" },
        { "edit", { 1002 }, &TformCenterRecipe::actEditRecord, "PIZZA||" },
        { "copy", { 1002 }, &TformCenterRecipe::actCopyRecord, "PIZZA|cOpY|" },
        { "production", { 1011 }, &TformCenterRecipe::actProduction, "production" },
        { "production without 1011", { 1002, 1010 }, &TformCenterRecipe::actProduction, "" },
        { "adjust without 1010", { 1002, 1011 }, &TformCenterRecipe::actAdjustRecipe, "" },
        { "adjust", { 1010 }, &TformCenterRecipe::actAdjustRecipe, "adjust PIZZA" },
    };
    otherWindows.adjustRecipe = [this](QWidget *, const QString &key) { calls << QStringLiteral("adjust ") + key; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The center is made and the selection set while 1002 is allowed. Only after that does the
        // case's set take over, so only the trigger is judged.
        allowedOperations = { 1002 };
        makeCenter();
        select(pizza);
        allowedOperations = c.allowed;
        calls.clear();
        // PIZZA in a case stands for the pizza recipe's number.
        const QString expected = QString::fromLatin1(c.call).replace(QStringLiteral("PIZZA"), QString::number(pizza));
        MessageScript script;
        if (expected.isEmpty())
            script.expectPlain(QStringLiteral("Access Denied."));
        (center.get()->*c.action)->trigger();
        EXPECT_EQ(calls, expected.isEmpty() ? QStringList() : QStringList { expected });
    }

    // A new recipe's key puts the list on it; a refused copy stays where it was.
    allowedOperations = { 1002 };
    makeCenter();
    select(pasta);
    const qint64 fresh = addRecipe(QStringLiteral("Fresh"));
    answer = QString::number(fresh);
    // The launcher returns Fresh's key, so the list moves to it and now shows four rows.
    center->actNewRecord->trigger();
    EXPECT_EQ(list().KeyValue(), QString::number(fresh));
    EXPECT_EQ(list().queryList->rowCount(), 4);
    allowedOperations = {};
    {
        MessageScript script;
        script.expectPlain(QStringLiteral("Access Denied."));
        center->actCopyRecord->trigger();
    }
    EXPECT_EQ(list().KeyValue(), QString::number(fresh));
}

TEST_P(RecipeCenter, WithoutRecipePermissionTheListHasNoEntryActions)
{
    // Without 1002 the entry actions are left out altogether rather than disabled.
    allowedOperations = { 1010, 1011 };
    makeCenter();
    EXPECT_EQ(actionCaptions(center->CenterActions()),
        (QStringList { "Find recipe...", "", "", "Adjust recipe...", "Recipe Calculator...", "Production Recipes...",
            "", "Import recipes...", "Import sales...", " ", "", "Customize view..." }));
    const QRect cell = list().gridList->visualRect(list().queryList->index(0, 0));
    // Double-clicking the first row launches nothing.
    QTest::mouseDClick(list().gridList->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_P(RecipeCenter, ASubRecipeInUseIsNeverDeleted)
{
    // Even with no permissions, the in-use check answers first. It lists every recipe that
    // includes the sauce, and neither an access refusal nor a launcher call follows.
    allowedOperations = {};
    makeCenter();
    select(sauce);
    {
        MessageScript script;
        script.expectPlain(
            QStringLiteral("This recipe is used as a sub-recipe in the following and can not be deleted: \n\r\n\rPizza"
                           "\n\rPasta"));
        center->actDeleteRecord->trigger();
    }
    EXPECT_TRUE(calls.isEmpty());

    allowedOperations = { 1002 };
    makeCenter();
    select(pasta);
    answer.clear(); // the confirmation was cancelled
    center->actDeleteRecord->trigger();
    // A delete opens the entry with the recipe's key, an empty mode and the delete flag.
    EXPECT_EQ(calls, (QStringList { QStringLiteral("%1||delete").arg(pasta) }));
    EXPECT_EQ(list().KeyValue(), QString::number(pasta));

    // The rows are removed directly, as the entry would have done. A non-empty answer then makes
    // the center read the list again, leaving two rows.
    db.exec(QStringLiteral(R"(DELETE FROM "RecipeItems" WHERE "Recipe Number" = ?)"), { pasta });
    db.exec(QStringLiteral(R"(DELETE FROM "Recipe" WHERE "Number" = ?)"), { pasta });
    answer = QStringLiteral("x");
    center->actDeleteRecord->trigger();
    EXPECT_EQ(list().queryList->rowCount(), 2) << "the list is read again";
}

TEST_P(RecipeCenter, AFindPassedBeforeTheFirstShowIsApplied)
{
    makeCenter(QStringLiteral("Pasta"));
    EXPECT_TRUE(list().FindActive());
    EXPECT_EQ(list().FindText(), QStringLiteral("Pasta"));
    EXPECT_EQ(list().queryList->rowCount(), 1);
    EXPECT_EQ(list().KeyValue(), QString::number(pasta));
}

TEST_P(RecipeCenter, TakesItsPlaceInTheMenuAndAnswersNavigation)
{
    QWidget bar;
    // Eight placeholder actions make the insertion position visible.
    for (int item = 0; item < 8; ++item)
        bar.addAction(new QAction(QStringLiteral("placeholder %1").arg(item), &bar));
    CenterActionManager manager(&bar);
    // Registering with Tag 3 puts Recipes at index 3 of the bar and advances Tag to 4 for the next
    // center.
    manager.Tag = 3;
    RegisterRecipeCenter(panel.get(), manager, context());
    EXPECT_EQ(manager.Tag, 4);
    EXPECT_EQ(bar.actions().at(3)->text(), QStringLiteral("Recipes"));

    // Going to "recipes" by name creates the center inside the panel and finds Pizza by its Name
    // column.
    ApplicationServices().GoToCenter(QStringLiteral("recipes"), QStringLiteral("Pizza"), QStringLiteral("Name"));
    auto *registered = panel->findChild<TformCenterRecipe *>();
    ASSERT_NE(registered, nullptr);
    ASSERT_NE(registered->MainListForm(), nullptr);
    EXPECT_EQ(registered->MainListForm()->KeyValue(), QString::number(pizza));
}

TALVENMARK_ON_BOTH_ENGINES(RecipeCenter);
