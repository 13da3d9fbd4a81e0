/*
 * Tests for the window that changes item case costs, on a list fixture with three vendors and one
 * counted item each: which items each vendor choice lists, how typed costs are refused or written,
 * what happens when an item is deleted while the window is open, how the find box keeps focus, and
 * how New and Edit open item entry. Each test opens its own window through openWindow(), which
 * calls prepare() before the form is used. Costs are read straight back from the database with
 * caseCost().
 */
#include "app/common/Messages.h"
#include "inventory/costs/ui/TformChangePrice.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/MessageScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using testsupport::MessageScript;

class ChangePrice : public listtest::InventoryListTest
{
protected:
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // The last test empties this set to reach the Access Denied path of Edit.
        allowedOperations = { 1001 };
        addVendor(QStringLiteral("MET1"), QStringLiteral("Metro"));
        addVendor(QStringLiteral("ACME"), QStringLiteral("acme foods"));
        // A second vendor named "Metro" checks that vendors sharing a name stay separate entries
        // in the list.
        addVendor(QStringLiteral("MET2"), QStringLiteral("Metro"));
        flour = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Lb"), 6, 2, QStringLiteral("MET1"));
        rice = addCountedItem(QStringLiteral("Rice"), QStringLiteral("Lb"), 6, 2, QStringLiteral("ACME"));
        salt = addCountedItem(QStringLiteral("Salt"), QStringLiteral("Lb"), 6, 2, QStringLiteral("MET2"));
        // Salt is made inactive, yet later checks still list it, both under "All" and under its
        // own vendor.
        db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Inactive" = ? WHERE "Number" = ?)"), { true, salt });
    }

    std::unique_ptr<TformChangePrice> openWindow()
    {
        auto form = std::make_unique<TformChangePrice>(context());
        form->prepare();
        return form;
    }
    // Reads item numbers from the form's model row by row, so the order the grid shows is the
    // order compared.
    static QList<int> listed(const TformChangePrice &form)
    {
        QList<int> items;
        for (int row = 0; row < form.model()->rowCount(); ++row)
            items << form.model()->item(row).number;
        return items;
    }
    Money caseCost(qint64 item) const
    {
        return Money::fromVariant(
            db.scalar(QStringLiteral(R"(SELECT "Case Cost" FROM "Inventory" WHERE "Number" = ?)"), { item }));
    }

    qint64 flour = 0;
    qint64 rice = 0;
    qint64 salt = 0;
};

TEST_P(ChangePrice, TheVendorListChoosesWhoseItemsAreListed)
{
    auto form = openWindow();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Change Inventory Cost"));
    QStringList vendors;
    for (int i = 0; i < form->vendorList()->count(); ++i)
        vendors << form->vendorList()->itemText(i);
    // By name, letter case aside; vendors of one name in the order they were made.
    EXPECT_EQ(vendors, (QStringList { "All", "acme foods", "Metro", "Metro" }));
    EXPECT_EQ(listed(*form), (QList<int> { int(flour), int(rice), int(salt) }));

    const struct
    {
        int index;
        QList<int> items;
    } cases[] = { { 1, { int(rice) } }, { 2, { int(flour) } }, { 3, { int(salt) } },
        { 0, { int(flour), int(rice), int(salt) } } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        form->vendorList()->setCurrentIndex(c.index);
        // The handler is also called directly with the same index, so the check does not depend on
        // the combo's signal reaching the form.
        form->chooseVendor(c.index);
        EXPECT_EQ(listed(*form), c.items);
    }
    EXPECT_EQ(form->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Cost"));
}

TEST_P(ChangePrice, ACostTypedIsWrittenToTheItemAndNothingElse)
{
    // A receipt layer at 18.50 and the captured "Date Modified" show later that a cost change
    // touches neither.
    addLayer(flour, 12, 12, QDate(2026, 2, 1), 18.5);
    const QVariant modified
        = db.scalar(QStringLiteral(R"(SELECT "Date Modified" FROM "Inventory" WHERE "Number" = ?)"), { flour });
    auto form = openWindow();
    const int row = form->model()->rowOfItem(int(flour));
    // Each bad text shows its own error and setCost returns false; the check after the loop
    // expects flour's cost still at 24.00.
    for (const auto &[text, message] :
        { std::pair { "cheap", "Cost must be a number." }, std::pair { "-4", "Cost can not be negative." } }) {
        MessageScript script;
        script.expectError(QString::fromLatin1(message));
        EXPECT_FALSE(form->setCost(row, QString::fromLatin1(text)));
    }
    EXPECT_EQ(caseCost(flour), Money::fromCents(2400));

    // Typed into the grid, and the window closed while the cost is still in its editor.
    form->show();
    QApplication::setActiveWindow(form.get());
    QTableView *grid = form->grid();
    grid->setCurrentIndex(form->model()->index(row, costs::CostGridModel::CaseCostColumn));
    grid->edit(grid->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("26.75"));
    // The window is rejected while "26.75" is still in the cell editor; the check after it expects
    // the typed cost written anyway, and only for flour.
    form->reject();
    EXPECT_EQ(caseCost(flour), Money::fromCents(2675));
    EXPECT_EQ(caseCost(rice), Money::fromCents(2400));
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT "Date Modified" FROM "Inventory" WHERE "Number" = ?)"), { flour }),
        modified);
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral(R"(SELECT "Received Cost" FROM "InventoryReceipts")"))),
        Money::fromCents(1850));
}

TEST_P(ChangePrice, ACostForAnItemDeletedMeanwhileIsRefusedAndNotShown)
{
    auto form = openWindow();
    const int row = form->model()->rowOfItem(int(rice));
    // The row is deleted after the window listed it, so setCost works on a row whose item no
    // longer exists.
    db.exec(QStringLiteral(R"(DELETE FROM "Inventory" WHERE "Number" = ?)"), { rice });
    {
        MessageScript script;
        script.expectError(Messages::recordNotFoundText());
        EXPECT_FALSE(form->setCost(row, QStringLiteral("31.00")));
    }
    // The refused cost is not put into the model either: the row keeps the 24.00 it was listed
    // with.
    EXPECT_EQ(form->model()->item(row).caseCost, Money::fromCents(2400));
}

TEST_P(ChangePrice, TheFindBoxKeepsTheKeyboardWhileItFindsTheItem)
{
    const qint64 bbq = addCountedItem(QStringLiteral("BBQ Sauce"), QStringLiteral("Lb"), 6, 2, QStringLiteral("ACME"));
    // Two items starting with "B" give the find box more than one candidate while the prefix is
    // short.
    const qint64 bay = addCountedItem(QStringLiteral("Bay Leaves"), QStringLiteral("Lb"), 6, 2, QStringLiteral("ACME"));
    const Money bbqCost = caseCost(bbq);
    auto form = openWindow();
    form->show();
    QApplication::setActiveWindow(form.get());
    form->findBox()->setFocus();
    // Each key goes where the keyboard is, as the user's typing does.
    for (const QChar key : QStringLiteral("Bay L"))
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
    EXPECT_EQ(form->findBox()->text(), QStringLiteral("Bay L"));
    EXPECT_EQ(QApplication::focusWidget(), form->findBox());
    const QModelIndex current = form->grid()->currentIndex();
    EXPECT_EQ(form->model()->item(current.row()).number, int(bay));
    // No editor widget opened on the found cell, and the unchanged BBQ Sauce cost checked below
    // shows that no keystroke was taken as a cost.
    EXPECT_EQ(form->grid()->indexWidget(current), nullptr);
    form->reject();
    EXPECT_EQ(caseCost(bbq), bbqCost);
}

TEST_P(ChangePrice, NewAndEditOpenTheItemEntryWithItsPermission)
{
    auto form = openWindow();
    QStringList keys;
    form->setItemEntryLauncher(
        [&](QWidget *, const QString &key, const QString &, bool, const QString &recipe, QString &newKey) {
            keys << key;
            EXPECT_EQ(recipe, QStringLiteral("0"));
            if (key.isEmpty())
                newKey = QString::number(addCountedItem(QStringLiteral("Barley"), QStringLiteral("Lb")));
        });
    form->newItem();
    EXPECT_EQ(form->model()->item(form->grid()->currentIndex().row()).description, QStringLiteral("Barley"));
    form->editItem();
    EXPECT_EQ(keys.size(), 2);
    EXPECT_FALSE(keys[1].isEmpty());
    allowedOperations = {};
    MessageScript script;
    script.expectPlain(QStringLiteral("Access Denied."));
    form->editItem();
    // With the permission removed, Edit shows Access Denied and never calls the launcher.
    EXPECT_EQ(keys.size(), 2);
}

// Registers the parameterized suite for both database engines.
TALVENMARK_ON_BOTH_ENGINES(ChangePrice);
