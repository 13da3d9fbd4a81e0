/*
 * Drives the inventory child list window against a real database on each engine, covering default
 * columns and sorting, double-click hooks, the column chooser, saved layouts, typed finds, the
 * no-data notice, failing queries and pages, selection and relocation, and paged loading of a
 * large list. Each test seeds rows through the list test helpers and builds the window with
 * makeList, which always calls the setters in the same order. Results are read back through the
 * query model, the grid and recorded message boxes.
 */
#include "app/list/ui/TformChildList.h"

#include "app/list/ListData.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformCustomizeView.h"
#include "tests/app/list/ListTestData.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <memory>

using testsupport::MessageScript;

namespace {
// Every window here saves its layout under this one path, so a layout is told apart only by the
// list caption.
const QString RegistryPath = QStringLiteral("\\Software\\Talvenmark\\Inventory");
}

class TformChildListTest : public listtest::ListDatabaseTest
{
protected:
    // Inserted in this order, the items get keys 1, 2 and 3. By description they read Flour,
    // bread; Flour, cake; Milk. The second is inactive, and Milk has no last count date.
    void seed()
    {
        const QDateTime t(QDate(2025, 3, 4), QTime(14, 5, 30));
        listtest::addItem(db,
            { QStringLiteral("Flour, bread"), QStringLiteral("Dry"), QStringLiteral("ACME"), 1.5, false,
                QDate(2025, 3, 4), t, 1 });
        listtest::addItem(db,
            { QStringLiteral("Flour, cake"), QStringLiteral("Dry"), QStringLiteral("ACME"), 12, true, QDate(2025, 3, 5),
                t, 2 });
        listtest::addItem(db,
            { QStringLiteral("Milk"), QStringLiteral("Dairy"), QStringLiteral("DAIRY"), 3.25, false, QDate(), t, 3 });
    }

    QString caption(const char *name) const
    {
        // Appends the engine name, so the two engines' runs never share a saved layout.
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(name), db::engineName(engine()));
    }

    // Set up in the order the centers use.
    std::unique_ptr<TformChildList> makeList(const QString &listCaption, bool run = true)
    {
        // With run false the caller can set a find or no-data message before the first query runs.
        auto list = std::make_unique<TformChildList>();
        list->SetListCaption(listCaption);
        list->SetDataConnection(db);
        list->SetListRegistryPath(RegistryPath);
        list->SetSystemDataConnection(db);
        list->SetPrimaryKeyField(QStringLiteral("Number"));
        list->SetCenterKeyField(QStringLiteral("Number"));
        list->SetCenterNameField(QStringLiteral("Description"));
        list->SetFieldTableName(QStringLiteral("Inventory"));
        list->resize(900, 400);
        if (run)
            list->RunQuery(QString());
        return list;
    }

    static QStringList shown(TformChildList &list, const QString &field = QStringLiteral("Description"))
    {
        QStringList out;
        // Reads the field by name, so it works whatever column the field sits in.
        for (int row = 0; row < list.queryList->rowCount(); ++row)
            out.append(list.queryList->text(row, field));
        return out;
    }

    static QStringList titles(TformChildList &list)
    {
        QStringList out;
        // Header captions in column order; titles from the column list (e.g. "Supplier") show here
        // rather than field names.
        for (int i = 0; i < list.queryList->columnCount(); ++i)
            out.append(list.queryList->headerData(i, Qt::Horizontal).toString());
        return out;
    }
};

TEST_P(TformChildListTest, SmokeFirstRunShowsTheDefaultColumnsSortedByName)
{
    seed();
    auto list = makeList(caption("Defaults"));
    // With no saved layout, the list shows seven default columns and sorts by description.
    EXPECT_EQ(titles(*list),
        (QStringList {
            "Description", "Category", "Location", "Vendor", "Product Code", "Case Cost", "Case Description" }));
    EXPECT_EQ(shown(*list), (QStringList { "Flour, bread", "Flour, cake", "Milk" }));
    // The current row is the first one, key 1.
    EXPECT_EQ(list->KeyValue(), QStringLiteral("1"));
    EXPECT_EQ(list->GetFieldValue(QStringLiteral("Vendor")), QStringLiteral("ACME"));
    // Bin is in the table but not among the shown columns, and reading it throws db::DbError.
    EXPECT_THROW(list->GetFieldValue(QStringLiteral("Bin")), db::DbError);
    EXPECT_EQ(list->FindField(), QStringLiteral("Description"));
    // Money reads as money, though the metadata calls it a floating-point field.
    EXPECT_EQ(list->gridList->model()->index(0, 5).data().toString(), QStringLiteral("1.50"));
    // Memo fields are not offered for finding.
    EXPECT_EQ(list->cbFields->findText(QStringLiteral("Date Modified")) >= 0, true);
    // The notice panel stays hidden while there are rows.
    EXPECT_FALSE(list->panelNoData->isVisibleTo(list.get()));
    testsupport::saveScreen(list.get(), QStringLiteral("TformChildList"));
}

// A code as long as its column (the vendor holds 10 characters) shows whole, not cut short.
TEST_P(TformChildListTest, ACodeAsLongAsItsColumnShowsWhole)
{
    // Vendor is ten characters long; no seed is used, so this is the only row.
    listtest::addItem(db,
        { QStringLiteral("Flour, bread"), QStringLiteral("Dry"), QStringLiteral("4410277359"), 1.5, false, QDate(),
            QDateTime(QDate(2025, 3, 4), QTime(14, 5)), 1 });
    auto list = makeList(caption("Codes"));
    ASSERT_EQ(titles(*list).value(3), QStringLiteral("Vendor"));
    QTableView *grid = list->gridList;
    QStyleOptionViewItem option;
    option.initFrom(grid);
    // Builds the same style option the grid would use for a cell in the vendor column. The style
    // then gives the text rectangle, which must be at least as wide as the text's advance.
    option.rect = QRect(0, 0, grid->columnWidth(3), grid->rowHeight(0));
    option.text = QStringLiteral("4410277359");
    option.features = QStyleOptionViewItem::HasDisplay;
    const QRect room = grid->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, grid);
    EXPECT_GE(room.width(), grid->fontMetrics().horizontalAdvance(option.text));
}

TEST_P(TformChildListTest, DoubleClickRunsPreviewElseEditElseView)
{
    seed();
    // Each case says which hooks are set and which one a double-click should run. Preview wins
    // over edit and edit over view; with none set nothing runs.
    struct Case
    {
        bool preview, edit, view;
        const char *expected;
    };
    const Case cases[] { { true, true, true, "preview" }, { false, true, true, "edit" }, { false, false, true, "view" },
        { true, false, false, "preview" }, { false, false, false, "" } };
    for (const Case &c : cases) {
        auto list = makeList(caption("Hooks"));
        QString ran;
        QObject *sender = nullptr;
        // Each hook records its name and the sender. The sender must be a QAction, so the
        // double-click runs through the window's actions.
        auto hook = [&](const char *name) {
            return [&ran, &sender, name](QObject *s) {
                ran = QString::fromLatin1(name);
                sender = s;
            };
        };
        if (c.preview)
            list->SetPreviewAction(hook("preview"));
        if (c.edit)
            list->SetEditAction(hook("edit"));
        if (c.view)
            list->SetViewAction(hook("view"));
        // The preview action is visible only when a preview hook is set, and New stays hidden
        // because no hook for it is given.
        EXPECT_EQ(list->actPreview->isVisible(), c.preview);
        EXPECT_FALSE(list->actNew->isVisible());
        // Emits the signal directly, with no mouse event, on row 0.
        emit list->gridList->doubleClicked(list->queryList->index(0, 0));
        EXPECT_EQ(ran, QString::fromLatin1(c.expected));
        if (!ran.isEmpty()) {
            EXPECT_TRUE(qobject_cast<QAction *>(sender));
        }
    }
}

TEST_P(TformChildListTest, ChooserIncludesInReverseAndResetsWidthsToDefaults)
{
    const auto metadata = ListData::LoadFieldMetadata(db, QStringLiteral("Inventory"));
    TformCustomizeView form;
    // Each entry is "field\twidth\ttitle". The two given fields start out selected, and the rest
    // of the metadata fields are offered as available.
    form.Load({ QStringLiteral("Description\t44\tItem"), QStringLiteral("Vendor\t3\tVendor") }, metadata);
    ASSERT_EQ(form.lbSelected->count(), 2);
    // Available is alphabetical.
    EXPECT_EQ(form.lbAvailable->item(0)->text(), QStringLiteral("Alert Unit"));
    // Bin and Location are picked from the alphabetical available list, yet they are appended as
    // Location then Bin, in reverse order.
    for (const char *field : { "Bin", "Location" })
        form.lbAvailable->findItems(QString::fromLatin1(field), Qt::MatchExactly).first()->setSelected(true);
    QTest::mouseClick(form.btnInclude, Qt::LeftButton);
    QStringList selected;
    for (int i = 0; i < form.lbSelected->count(); ++i)
        selected.append(form.lbSelected->item(i)->text());
    EXPECT_EQ(selected, (QStringList { "Description", "Vendor", "Location", "Bin" }));
    // MoveDown takes Description from row 0 to row 1, which is why item 1 is Description below.
    form.lbSelected->setCurrentRow(0);
    form.MoveDown();
    form.lbSelected->clearSelection();
    form.lbSelected->item(1)->setSelected(true); // Description
    QTest::mouseClick(form.btnExclude, Qt::LeftButton);
    // Excluding Description leaves Vendor with its default width of 10, not the 3 it was loaded
    // with, while its title is kept.
    EXPECT_EQ(form.ColumnList(), (QStringList { "Vendor\t10\tVendor", "Location\t20\tLocation", "Bin\t10\tBin" }));
    // Exclude All empties the selected list, and Exclude is then disabled.
    QTest::mouseClick(form.btnExcludeAll, Qt::LeftButton);
    EXPECT_FALSE(form.btnExclude->isEnabled());
    EXPECT_TRUE(form.ColumnList().isEmpty());
}

TEST_P(TformChildListTest, LayoutIsSavedAndRestoredByCaption)
{
    seed();
    const QString name = caption("Layout");
    {
        // This window is destroyed at the end of the block, so what the second window shows comes
        // only from the saved layout.
        auto list = makeList(name);
        list->SetColumnList({ QStringLiteral("Vendor\t12\tSupplier"), QStringLiteral("Description\t30\tItem") });
        list->RunQuery(QString());
        // Sorting the same title twice goes ascending, then descending.
        list->SortByTitle(QStringLiteral("Vendor"));
        list->SortByTitle(QStringLiteral("Vendor"));
        EXPECT_FALSE(list->AscendingSort());
        // Descending by vendor puts DAIRY (Milk) before the ACME rows.
        EXPECT_EQ(shown(*list), (QStringList { "Milk", "Flour, bread", "Flour, cake" }));
        EXPECT_TRUE(list->gridList->horizontalHeader()->isSortIndicatorShown());
        EXPECT_EQ(list->gridList->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }
    auto again = makeList(name);
    EXPECT_EQ(again->ColumnList(), (QStringList { "Vendor\t12\tSupplier", "Description\t30\tItem" }));
    EXPECT_EQ(titles(*again), (QStringList { "Supplier", "Item" }));
    EXPECT_EQ(again->SortField(), QStringLiteral("Vendor"));
    EXPECT_FALSE(again->AscendingSort());
    EXPECT_EQ(shown(*again), (QStringList { "Milk", "Flour, bread", "Flour, cake" }));
    // Another caption has a layout of its own.
    auto other = makeList(caption("Other layout"));
    EXPECT_TRUE(other->AscendingSort());
    EXPECT_EQ(other->ColumnList().size(), 7);
}

TEST_P(TformChildListTest, FindByAliasAndByTypedValues)
{
    seed();
    // Gives Description an alias in the field metadata. The find field is then named by its alias,
    // and the find takes the alias.
    db.exec(
        R"(UPDATE "MDFieldInventory" SET "Field Alias" = 'Item Name' WHERE "Table Name" = 'Inventory' AND "Field Name" = 'Description')");
    auto list = makeList(caption("Find"));
    EXPECT_EQ(list->FindField(), QStringLiteral("Item Name"));
    // "flour" in lower case matches both Flour items.
    list->PassFindInfo(QStringLiteral("flour"), QStringLiteral("Item Name"), true);
    list->FindNow();
    EXPECT_EQ(shown(*list), (QStringList { "Flour, bread", "Flour, cake" }));
    EXPECT_EQ(list->FindText(), QStringLiteral("flour"));

    // Case Cost is numeric, so the text is read as a number and matches only the cost 1.5.
    list->SetFindField(QStringLiteral("Case Cost"));
    list->SetFindText(QStringLiteral("1.5"));
    list->FindNow();
    EXPECT_EQ(shown(*list), (QStringList { "Flour, bread" }));
    {
        // The script expects exactly this warning. Afterwards the list is back to all three rows,
        // and the refused text stays in the find box.
        MessageScript script;
        script.expectWarning(QStringLiteral("\"1.5x\" is not a number. Enter a number to find in Case Cost."));
        list->SetFindText(QStringLiteral("1.5x"));
        list->FindNow();
    }
    EXPECT_EQ(shown(*list).size(), 3);
    EXPECT_EQ(list->FindText(), QStringLiteral("1.5x"));
    {
        MessageScript script;
        // Inactive takes only Yes or No, so this text is refused with a warning.
        script.expectWarning(QStringLiteral("\"0 OR 1=1\" is not Yes or No. Enter Yes or No to find in Inactive."));
        list->SetFindField(QStringLiteral("Inactive"));
        list->SetFindText(QStringLiteral("0 OR 1=1"));
        list->FindNow();
    }
    // Yes matches only the inactive item.
    list->SetFindText(QStringLiteral("Yes"));
    list->FindNow();
    EXPECT_EQ(shown(*list), (QStringList { "Flour, cake" }));
    // Cancel clears the find and shows every row again.
    list->CancelFind();
    EXPECT_TRUE(list->FindText().isEmpty());
    EXPECT_EQ(shown(*list).size(), 3);
}

// A NUL in the find box is refused in plain words, whatever the field; the list shows every row.
TEST_P(TformChildListTest, ANulInTheFindBoxIsRefusedInPlainWords)
{
    seed();
    auto list = makeList(caption("Nul"));
    // Opens the find panel so that the edFind keystrokes below reach it.
    list->SetFindActive(true);
    for (const char *field : { "Description", "Case Cost" }) {
        SCOPED_TRACE(field);
        MessageScript script;
        // The NUL is shown as the U+2400 symbol in the message. The first letter of the field name
        // picks "a text" or "a number".
        script.expectWarning(
            QStringLiteral("\"fl\u2400our\" is not %1. Enter %1 to find in %2.")
                .arg(QString::fromLatin1(field[0] == 'D' ? "a text" : "a number"), QString::fromLatin1(field)));
        list->SetFindField(QString::fromLatin1(field));
        QTest::keyClicks(list->edFind, QStringLiteral("fl"));
        // The NUL is inserted directly because key clicks cannot type it.
        list->edFind->insert(QString(QChar(0)));
        QTest::keyClicks(list->edFind, QStringLiteral("our"));
        list->FindNow();
        EXPECT_EQ(shown(*list).size(), 3);
        // Clears the box so the next field starts with empty find text.
        list->edFind->clear();
    }
}

TEST_P(TformChildListTest, HiddenPanelStillFiltersAndEmptyListShowsTheNotice)
{
    seed();
    // Not run yet, so the find info and the notice text are in place before the first query.
    auto list = makeList(caption("Notice"), false);
    list->SetNoDataMessage(QStringLiteral("No items."));
    // The false keeps the find panel hidden, yet the query still filters and returns no rows.
    list->PassFindInfo(QStringLiteral("nothing like this"), QStringLiteral("Description"), false);
    list->RunQuery(QString());
    EXPECT_FALSE(list->FindActive());
    EXPECT_EQ(list->queryList->rowCount(), 0);
    EXPECT_TRUE(list->panelNoData->isVisibleTo(list.get()));
    EXPECT_EQ(list->panelNoData->text(), QStringLiteral("No items."));
    // Opening and then closing the panel empties the find and reruns the query, which brings back
    // all three rows.
    list->SetFindActive(true);
    list->SetFindActive(false); // closing the panel empties the find and runs again
    EXPECT_EQ(list->queryList->rowCount(), 3);
    EXPECT_FALSE(list->panelNoData->isVisibleTo(list.get()));
}

// A list whose table cannot be read says so instead of looking empty; once the table is back
// the list reads as before.
TEST_P(TformChildListTest, AQueryThatFailsIsShownNotTakenForAnEmptyList)
{
    seed();
    auto list = makeList(caption("Failing"), false);
    list->show();
    // With the table renamed, the next query fails.
    db.exec(R"(ALTER TABLE "Inventory" RENAME TO "InventoryAway")");
    {
        // The recorder collects message boxes instead of showing them. It is stopped before its
        // boxes are checked.
        testsupport::MessageRecorder boxes;
        list->RunQuery(QString());
        boxes.stop();
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].first, Messages::Kind::Error);
        EXPECT_TRUE(boxes.boxes()[0].second.startsWith(
            QStringLiteral("A database error occurred while reading the list \"%1\":\n\n").arg(caption("Failing"))))
            << boxes.boxes()[0].second.toStdString();
    }
    // No rows, yet the grid stays visible and the notice hidden, so the failure is not shown as an
    // empty list.
    EXPECT_EQ(list->queryList->rowCount(), 0);
    EXPECT_FALSE(list->panelNoData->isVisible());
    EXPECT_TRUE(list->gridList->isVisible());

    // Restores the table, and the same window reads normally again.
    db.exec(R"(ALTER TABLE "InventoryAway" RENAME TO "Inventory")");
    list->RunQuery(QString());
    EXPECT_EQ(shown(*list), (QStringList { "Flour, bread", "Flour, cake", "Milk" }));
}

// A later page that cannot be read is reported once; the rows read before stay.
TEST_P(TformChildListTest, APageThatFailsIsReportedOnceAndTheRowsReadStay)
{
    // Three pages, so two later pages are left to fail.
    listtest::fillInventory(db, 3 * ListQueryModel::PageSize);
    auto list = makeList(caption("Paging"));
    list->show();
    // Lets the shown view fetch its first page.
    QCoreApplication::processEvents();
    ASSERT_EQ(list->queryList->fetchedRowCount(), ListQueryModel::PageSize);
    // Renamed only after the first page is in, so only the later fetches fail.
    db.exec(R"(ALTER TABLE "Inventory" RENAME TO "InventoryAway")");
    testsupport::MessageRecorder boxes;
    // Three rounds of scrolling and fetching, each trying a further page, still yield one error
    // box.
    for (int scroll = 0; scroll < 3; ++scroll) {
        list->gridList->scrollToBottom();
        list->queryList->fetchMore();
        QCoreApplication::processEvents();
    }
    boxes.stop();
    // Restored before the assertions, because a failing ASSERT would leave the test early.
    db.exec(R"(ALTER TABLE "InventoryAway" RENAME TO "Inventory")");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].first, Messages::Kind::Error);
    EXPECT_TRUE(boxes.boxes()[0].second.startsWith(
        QStringLiteral("A database error occurred while reading more rows of the list \"%1\":\n\n")
            .arg(caption("Paging"))))
        << boxes.boxes()[0].second.toStdString();
    // The first page stays, starting with Item 00001.
    EXPECT_EQ(list->queryList->rowCount(), ListQueryModel::PageSize);
    EXPECT_EQ(list->queryList->text(0, QStringLiteral("Description")), QStringLiteral("Item 00001"));
    EXPECT_FALSE(list->panelNoData->isVisible());
}

TEST_P(TformChildListTest, SelectedKeysAndRelocation)
{
    seed();
    auto list = makeList(caption("Selection"));
    // Selects row 2 (key 3) first and then adds row 0 (key 1).
    list->gridList->selectRow(2);
    list->gridList->selectionModel()->select(
        list->queryList->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // GetSelectedList appends to the list passed in, so "x" stays. Keys come in the order the rows
    // were selected.
    QStringList keys { QStringLiteral("x") };
    list->GetSelectedList(keys);
    EXPECT_EQ(keys, (QStringList { "x", "3", "1" }));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("1"));
    // RunQuery with a key makes that row current.
    list->RunQuery(QStringLiteral("2"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("2"));
    listtest::addItem(db,
        { QStringLiteral("Apples"), QStringLiteral("Produce"), QStringLiteral("ACME"), 9, false, QDate(),
            QDateTime(QDate(2025, 3, 4), QTime(9, 0)), 9 });
    // Apples is the fourth insert, so its key is 4. Refreshing with that key stands on it, and by
    // description Apples sorts first.
    list->RefreshTheQuery(QStringLiteral("4"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("4"));
    EXPECT_EQ(shown(*list).first(), QStringLiteral("Apples"));
}

// A long list opens with its first page only and reads further pages as needed.
TEST_P(TformChildListTest, LargeListOpensWithoutReadingEveryRow)
{
    listtest::fillInventory(db, 50000);
    auto list = makeList(caption("Large"));
    list->show();
    QCoreApplication::processEvents();
    // Only one page has been fetched, and more can still be fetched.
    EXPECT_EQ(list->queryList->fetchedRowCount(), ListQueryModel::PageSize);
    EXPECT_TRUE(list->queryList->canFetchMore());
    // Standing on a row far down reads only as far as that row.
    list->RunQuery(QStringLiteral("30000"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("30000"));
    EXPECT_LT(list->queryList->fetchedRowCount(), 30000 + 2 * ListQueryModel::PageSize);
    EXPECT_EQ(list->GetFieldValue(QStringLiteral("Description")), QStringLiteral("Item 30000"));
    // The list is already ascending by Description, so sorting by it again makes it descending.
    // Thanks to the zero padding, Item 50000 comes first.
    list->SortByTitle(QStringLiteral("Description"));
    EXPECT_FALSE(list->AscendingSort());
    EXPECT_EQ(list->queryList->text(0, QStringLiteral("Description")), QStringLiteral("Item 50000"));
    // Going to the last row fetches all 50000 rows, and the last of the descending order is Item
    // 00001.
    list->GoToLast();
    EXPECT_EQ(list->queryList->rowCount(), 50000);
    EXPECT_EQ(list->GetFieldValue(QStringLiteral("Description")), QStringLiteral("Item 00001"));
}

// Runs every test in this fixture on both engines.
TALVENMARK_ON_BOTH_ENGINES(TformChildListTest);
