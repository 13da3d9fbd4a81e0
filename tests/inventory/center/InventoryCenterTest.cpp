/*
 * Drives TformCenterInventory, shown in a bare panel through CenterPanel, over a database holding
 * two counted items, Flour and Sugar. makeCenter() swaps the item entry window for a lambda. The
 * lambda records each call in `calls`, runs the test's `onEntry` hook to change the database the
 * way the entry window would, then hands back `answer` as the new key. Each test picks its
 * permissions, builds the center, triggers center actions and checks where the list stands, what
 * it shows and which messages come up. TearDown closes the panel before the base fixture's
 * teardown.
 */
#include "app/list/ListQueryModel.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/center/ui/TformCenterInventory.h"
#include "tests/inventory/center/CenterPanel.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/ActionCaptions.h"
#include "tests/support/MessageScript.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using listtest::InventoryListTest;
using testsupport::actionCaptions;
using testsupport::MessageScript;

namespace {

// One call of the item entry, with the arguments the center passed to the launcher.
struct EntryCall
{
    QString key;
    QString mode;
    bool deleteItem = false;
    QString recipeNumber;
};

} // namespace

// The database fixture comes first and the panel second, so SetUp fills the database before it
// opens the panel.
class InventoryCenter : public InventoryListTest, public testsupport::CenterPanel<TformCenterInventory>
{
protected:
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // Tests narrow this set before makeCenter() or between triggers. Without 1001, the new,
        // edit, copy and delete actions are hidden.
        allowedOperations = { 1001, 1002 };
        // Flour is added before Sugar. The tests below find Flour highlighted on first show and
        // Sugar on the list's second row.
        flour = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
        sugar = addCountedItem(QStringLiteral("Sugar"), QStringLiteral("Case"));
        openPanel(1200, 600);
    }
    void TearDown() override
    {
        // The center and its panel are destroyed before the base fixture tears down.
        closePanel();
        InventoryListTest::TearDown();
    }

    // A center with a recording item entry; `answer` is the key the entry hands back.
    TformCenterInventory &makeCenter(const QString &pendingFind = {})
    {
        // An empty `answer` stands for an entry left without a new key. Copy then keeps the list
        // where it was, and Edit stays on the edited item.
        newCenter(context()).SetItemEntryLauncher([this](QWidget *, const QString &key, const QString &mode,
                                                      bool deleteItem, const QString &recipeNumber, QString &newKey) {
            calls.append({ key, mode, deleteItem, recipeNumber });
            if (onEntry)
                onEntry(key);
            newKey = answer;
        });
        // The find is handed over before the first show, so that show consumes it; the test below
        // checks that none is left pending.
        if (!pendingFind.isEmpty())
            center->PassFindInfomation(pendingFind, QStringLiteral("Number"));
        return showCenter();
    }

    TformChildListInventory &list() { return *center->MainListForm(); }

    // Every call of the entry launcher, in order; tests read the last one after each trigger.
    QList<EntryCall> calls;
    QString answer;
    std::function<void(const QString &key)> onEntry;
    qint64 flour = 0;
    qint64 sugar = 0;
};

// Shows the center and checks the action list it hands over; a " " caption is a separator.
// Triggering Find twice turns the list's find on and then off again.
TEST_P(InventoryCenter, ShowsTheListWithItsActionsInOrder)
{
    QList<QAction *> handed;
    // Captures the actions the center hands over when it is shown, so this must be set before
    // makeCenter().
    ApplicationServices().SetActionListProc([&](const QList<QAction *> &actions) { handed = actions; });
    auto *caption = new QLabel(panel.get());
    // Installed before the center exists, so the center writes its caption into this label.
    ApplicationServices().SetCenterLabel(caption);
    makeCenter();
    EXPECT_EQ(center->CenterTitle(), QStringLiteral("Inventory"));
    EXPECT_EQ(caption->text(), QStringLiteral("Inventory List"));
    EXPECT_EQ(actionCaptions(handed),
        (QStringList { "Find inventory item...", " ", "Add new item...", "Edit this item...", "Copy this item...",
            "Delete this item...", " ", "Single adjustment...", "Multiple adjustments...", "Single receipt...",
            "Multiple receipts...", "Return item...", " ", "Change costs...", "Inventory count...", " ",
            "Customize view..." }));
    EXPECT_EQ(center->actFindRecord->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(center->actNewRecord->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(center->actEditRecord->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(list().lbDescription->text(), QStringLiteral("Flour"));
    center->actFindRecord->trigger();
    EXPECT_TRUE(list().FindActive());
    center->actFindRecord->trigger();
    EXPECT_FALSE(list().FindActive());
}

TEST_P(InventoryCenter, WithoutItemPermissionFourActionsAreHiddenAndDoubleClickDoesNothing)
{
    // Only 1002 is granted. The four item actions drop out of the handed list, which leaves two
    // separators side by side.
    allowedOperations = { 1002 };
    makeCenter();
    EXPECT_EQ(actionCaptions(center->CenterActions()),
        (QStringList { "Find inventory item...", " ", " ", "Single adjustment...", "Multiple adjustments...",
            "Single receipt...", "Multiple receipts...", "Return item...", " ", "Change costs...", "Inventory count...",
            " ", "Customize view..." }));
    EXPECT_FALSE(list().actEdit->isVisible());
    // A double-click on the first cell would open the edit entry if editing were allowed; `calls`
    // stays empty.
    const QRect cell = list().gridList->visualRect(list().queryList->index(0, 0));
    QTest::mouseDClick(list().gridList->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(calls.isEmpty());

    // An action run anyway (a shortcut) still checks.
    testsupport::expectEachDenied(
        { center->actNewRecord, center->actEditRecord, center->actCopyRecord, center->actDeleteRecord });
    // The refusal comes before the launcher, so no entry call is recorded.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_P(InventoryCenter, EntryActionsRefreshTheList)
{
    makeCenter();
    // New: the list moves onto the returned item.
    onEntry = [this](const QString &) { answer = QString::number(addCountedItem(QStringLiteral("Butter"), "Case")); };
    center->actNewRecord->trigger();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].key.isEmpty());
    EXPECT_EQ(calls[0].recipeNumber, QStringLiteral("0"));
    EXPECT_EQ(list().KeyValue(), answer);
    EXPECT_EQ(list().lbDescription->text(), QStringLiteral("Butter"));

    // Edit: the same item, as it is now, whatever the entry answered.
    const QString edited = list().KeyValue();
    onEntry = [this](const QString &key) {
        db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Description" = 'Butter, salted' WHERE "Number" = ?)"),
            { key.toLongLong() });
    };
    // Edit returns an empty key here, yet the list must stay on the edited item and show its new
    // description.
    answer.clear();
    center->actEditRecord->trigger();
    EXPECT_EQ(calls.last().key, edited);
    EXPECT_EQ(list().KeyValue(), edited);
    EXPECT_EQ(list().GetFieldValue(QStringLiteral("Description")), QStringLiteral("Butter, salted"));

    // Copy: "cOpY" mode, onto the copy; cancelled, the list stays where it was.
    onEntry = {};
    center->actCopyRecord->trigger();
    EXPECT_EQ(calls.last().mode, QStringLiteral("cOpY"));
    EXPECT_EQ(list().KeyValue(), edited);
    onEntry = [this](const QString &) { answer = QString::number(addCountedItem(QStringLiteral("Butter 2"), "Case")); };
    center->actCopyRecord->trigger();
    EXPECT_EQ(list().KeyValue(), answer);
}

TEST_P(InventoryCenter, AFailedRefreshAfterAnEntryIsShownAndTheProgramGoesOn)
{
    makeCenter();
    addCountedItem(QStringLiteral("Butter"), "Case");
    // Re-reads the list so it holds Butter before the edit.
    list().RefreshTheQuery(QString());
    // Another workstation takes the table away while the entry window is open.
    onEntry = [this](const QString &) {
        // Another connection renames the table while the entry runs. The refresh after the entry
        // then fails, and this shows that the failure comes up as a single error box instead of
        // ending the test.
        openAnother().exec(QStringLiteral(R"(ALTER TABLE "Inventory" RENAME TO "Inventory Gone")"));
    };
    testsupport::MessageRecorder boxes;
    center->actEditRecord->trigger();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].first, Messages::Kind::Error);
    EXPECT_TRUE(boxes.boxes()[0].second.contains(QStringLiteral("Inventory"))) << boxes.boxes()[0].second.toStdString();
}

TEST_P(InventoryCenter, AnItemUsedByRecipesIsNotDeleted)
{
    // Bread uses Flour on two lines and Cake on one. The refusal lists each recipe once, Bread
    // before Cake, even though Cake's line was added first.
    const qint64 bread = addRecipe(QStringLiteral("Bread"));
    const qint64 cake = addRecipe(QStringLiteral("Cake"));
    addRecipeLine(cake, flour, QStringLiteral("Lb"));
    addRecipeLine(bread, flour, QStringLiteral("Lb"));
    addRecipeLine(bread, flour, QStringLiteral("Bag"));
    // Built without makeCenter(), so no recording launcher is installed here.
    newCenter(context());
    showCenter();
    ASSERT_EQ(list().KeyValue(), QString::number(flour));
    {
        MessageScript script;
        script.expectPlain(QStringLiteral("This item cannot be deleted.  It is part of one of the following recipes: "
                                          "\n\r\n\rBread\n\rCake"));
        center->actDeleteRecord->trigger();
    }
    // Both items are still there after the refusal.
    EXPECT_EQ(count(QStringLiteral("Inventory")), 2);

    // An item no recipe uses goes, after the entry's confirmation, and the list follows.
    list().gridList->setCurrentIndex(list().queryList->index(1, 0));
    ASSERT_EQ(list().KeyValue(), QString::number(sugar));
    {
        MessageScript script;
        // The confirmation is answered with OK, so the item is deleted and the list drops to one
        // row.
        script.expectOkCancel(QStringLiteral("Are you sure you want to delete this inventory item?"), true);
        center->actDeleteRecord->trigger();
    }
    EXPECT_EQ(count(QStringLiteral("Inventory")), 1);
    EXPECT_EQ(list().queryList->rowCount(), 1);
}

TEST_P(InventoryCenter, AFindPassedBeforeTheFirstShowHighlightsTheItem)
{
    // The find goes in before the first show, which lands on Sugar even though Flour would be
    // first.
    makeCenter(QString::number(sugar));
    EXPECT_EQ(list().KeyValue(), QString::number(sugar));
    EXPECT_EQ(list().lbDescription->text(), QStringLiteral("Sugar"));
    EXPECT_FALSE(center->HasPendingFind());
}

// A Home page link: the list stands on the item and shows it, also when the list's Find filter
// left it out, which is then cleared.
TEST_P(InventoryCenter, AFindHandedOverShowsTheItemSelectedAndInSight)
{
    // Sixty padded names, "Cod Fillet 00" to "Cod Fillet 59" (7 becomes "07"), so the "Cod" filter
    // matches more rows than the grid can show at once.
    for (int i = 0; i < 60; ++i)
        addCountedItem(QStringLiteral("Cod Fillet %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Case"));
    const qint64 strawberries = addCountedItem(QStringLiteral("Strawberries"), QStringLiteral("Case"));
    const qint64 cod = addCountedItem(QStringLiteral("Cod Fillet 99"), QStringLiteral("Case"));
    // The panel must be on screen for the grid's viewport geometry to mean anything in the
    // in-sight check.
    panel->show();
    makeCenter();
    // Filters the list on Description "Cod" and runs it, so only the 61 cod rows are listed.
    list().PassFindInfo(QStringLiteral("Cod"), QStringLiteral("Description"), true);
    list().RunQuery(QString());
    ASSERT_EQ(list().lbDescription->text(), QStringLiteral("Cod Fillet 00"));

    // Hands the item over by Number while the list is hidden, then shows it. The current cell's
    // center must lie inside the viewport, which means the grid scrolled to it.
    auto follow = [&](qint64 item) {
        // The link is clicked on the Home page, while the list is out of sight.
        list().hide();
        center->PassFindInfomation(QString::number(item), QStringLiteral("Number"));
        center->ShowCurrentChild(nullptr);
        EXPECT_EQ(list().KeyValue(), QString::number(item));
        const QRect cell = list().gridList->visualRect(list().gridList->currentIndex());
        EXPECT_TRUE(list().gridList->viewport()->rect().contains(cell.center())) << item;
    };
    // Among the filtered rows: the filter stays.
    follow(cod);
    EXPECT_EQ(list().edFind->text(), QStringLiteral("Cod"));
    // Left out by the filter: the filter goes.
    follow(strawberries);
    EXPECT_EQ(list().lbDescription->text(), QStringLiteral("Strawberries"));
    EXPECT_TRUE(list().edFind->text().isEmpty());
    // Flour, Sugar, 61 cod fillets and Strawberries are all listed again, more than 60 rows.
    EXPECT_GT(list().queryList->rowCount(), 60);
}

TEST_P(InventoryCenter, WithoutAHighlightedItemTheItemActionsAreDisabled)
{
    // With no rows, nothing is highlighted.
    db.exec(QStringLiteral(R"(DELETE FROM "Inventory")"));
    makeCenter();
    const QList<QAction *> itemActions { center->actEditRecord, center->actCopyRecord, center->actDeleteRecord,
        center->actAdjustInventory, center->actMultipleAdjust, center->actManualReceipt, center->actMultipleReceipt,
        center->actReturn };
    for (QAction *action : itemActions)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // These actions need no highlighted item.
    for (QAction *action : { center->actAdjustCount, center->actChangeCosts, center->actNewRecord,
             center->actFindRecord, center->actCustomizeView })
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    onEntry = [this](const QString &) { answer = QString::number(addCountedItem(QStringLiteral("Salt"), "Case")); };
    center->actNewRecord->trigger();
    // The new item becomes the highlighted row, which enables every item action.
    for (QAction *action : itemActions)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
}

TEST_P(InventoryCenter, StockActionsOpenTheirWindowsAndRefreshTheListAfterwards)
{
    // Only the stock operation is granted; the item actions need 1001, which is absent.
    allowedOperations = { 1010 };
    makeCenter();
    QStringList opened;
    // Each window changes the item meanwhile; the list shows it as it is afterwards.
    auto rename = [this](const QString &description) {
        db.exec(
            QStringLiteral(R"(UPDATE "Inventory" SET "Description" = ? WHERE "Number" = ?)"), { description, flour });
    };
    auto opens = [&](const QString &name) {
        opened << name;
        rename(QStringLiteral("Flour, ") + name);
    };
    // The center opens the single adjustment with only the item key set.
    center->SetAdjustLauncher(
        [&](QWidget *, const QString &key, bool recipe, bool batch, const QString &unit, const QString &type,
            double quantity, double cost, const QDateTime &date, const QString &comment) {
            // An item, in the window, with nothing preset.
            EXPECT_FALSE(recipe || batch);
            EXPECT_TRUE(unit.isEmpty() && type.isEmpty() && comment.isEmpty() && !date.isValid());
            EXPECT_EQ(quantity, 0);
            EXPECT_EQ(cost, 0);
            opens(QStringLiteral("adjust ") + key);
            return 0.0;
        });
    center->SetMultipleAdjustLauncher([&](QWidget *) { opens(QStringLiteral("multiple adjust")); });
    center->SetManualReceiptLauncher(
        [&](QWidget *, const QString &key, QString &) { opens(QStringLiteral("receipt ") + key); });
    center->SetMultipleReceiptLauncher([&](QWidget *) { opens(QStringLiteral("multiple receipts")); });
    center->SetReturnLauncher(
        [&](QWidget *, const QString &key, QString &) { opens(QStringLiteral("return ") + key); });
    center->SetChangeCostsLauncher([&](QWidget *) { opens(QStringLiteral("costs")); });
    center->SetCountLauncher([&](QWidget *) { opens(QStringLiteral("count")); });
    ASSERT_EQ(list().KeyValue(), QString::number(flour));

    const QString key = QString::number(flour);
    // needsPermission marks the four actions that check operation 1010 in this center.
    const struct
    {
        QAction *action;
        QString window;
        bool needsPermission;
    } cases[] = {
        { center->actAdjustInventory, QStringLiteral("adjust ") + key, true },
        { center->actMultipleAdjust, QStringLiteral("multiple adjust"), true },
        { center->actManualReceipt, QStringLiteral("receipt ") + key, true },
        { center->actMultipleReceipt, QStringLiteral("multiple receipts"), true },
        { center->actReturn, QStringLiteral("return ") + key, false },
        { center->actChangeCosts, QStringLiteral("costs"), false },
        { center->actAdjustCount, QStringLiteral("count"), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action->text().toStdString());
        // Restored each pass, because the second half of the loop clears it.
        allowedOperations = { 1010 };
        opened.clear();
        c.action->trigger();
        EXPECT_EQ(opened, QStringList { c.window });
        // The launcher renamed the item, so the list was refreshed after the window closed.
        EXPECT_EQ(list().GetFieldValue(QStringLiteral("Description")), QStringLiteral("Flour, ") + c.window);

        // Without permission 1010 the adjustments and receipts are refused and the list still
        // refreshed; the return, the costs and the count ask for no permission here.
        allowedOperations = {};
        opened.clear();
        // Renamed before the refused trigger. Seeing "Flour, renamed" afterwards proves the list
        // refreshed even though no window opened.
        rename(QStringLiteral("Flour, renamed"));
        {
            MessageScript script;
            if (c.needsPermission)
                script.expectPlain(QStringLiteral("Access Denied."));
            c.action->trigger();
        }
        EXPECT_EQ(opened.size(), c.needsPermission ? 0 : 1);
        if (c.needsPermission) {
            EXPECT_EQ(list().GetFieldValue(QStringLiteral("Description")), QStringLiteral("Flour, renamed"));
        }
    }
}

TEST_P(InventoryCenter, EachShowComputesTheDetailsOnce)
{
    makeCenter();
    // One show reads the details once.
    EXPECT_EQ(list().DetailRefreshCount(), 1);
    // Shown again, the details are read anew: another window may have changed the item.
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Description" = 'Flour, bread' WHERE "Number" = ?)"), { flour });
    center->ShowCurrentChild(nullptr);
    EXPECT_EQ(list().DetailRefreshCount(), 2);
    EXPECT_EQ(list().lbDescription->text(), QStringLiteral("Flour, bread"));
}

TALVENMARK_ON_BOTH_ENGINES(InventoryCenter);
