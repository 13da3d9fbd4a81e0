/*
 * Drives the popup search window on a list database through Select, Cancel, New and Edit,
 * permission denials, failing entries, searches keyed by product code, and the item entry's vendor
 * button and typed vendor combo. searchContext() swaps the item and vendor entries for lambdas
 * that record each call and note whether the watched search is visible. They may throw a DbError,
 * and otherwise they return answer() as the saved key, where an empty key means not saved. open()
 * builds the mode from the table and field, then runs the query from a start key, which is where
 * the list opens.
 */
#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformChildList.h"
#include "inventory/sample/SampleInventory.h"
#include "inventory/search/ui/TformPopupSearch.h"
#include "inventory/vendors/ui/TformVendorEntry.h"
#include "platform/db/DbError.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using testsupport::MessageScript;
using testsupport::whenModal;

namespace {

struct EntryCall
{
    QString key;
    QString recipeNumber; // items only
};

} // namespace

class PopupSearch : public listtest::InventoryListTest
{
protected:
    // If the base setup stopped, nothing more is added. The three vendors added here are counted
    // again later, when a fourth makes four.
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // The operations that canUserDoOperation grants. Tests clear the set so that New and Edit
        // answer "Access Denied."
        allowedOperations = { 1001, 1004 };
        addVendor(QStringLiteral("GREENL0000"), QStringLiteral("Greenleaf Organics"));
        addVendor(QStringLiteral("HARBOR0000"), QStringLiteral("Harbor Produce Co."));
        addVendor(QStringLiteral("VALLEY0000"), QStringLiteral("Valley Creamery"));
    }

    PopupSearchContext searchContext()
    {
        PopupSearchContext context;
        context.database = db;
        context.systemDatabase = db;
        context.registryPath = registryPath();
        context.canUserDoOperation = [this](int operation) { return allowedOperations.contains(operation); };
        // Records the key and recipe number. When entryFails is set, it throws before any key is
        // handed back; otherwise it hands back answer(key).
        context.itemEntry = [this](QWidget *, const QString &key, const QString &, bool, const QString &recipeNumber,
                                QString &newKey) {
            calls.append({ key, recipeNumber });
            if (watched)
                shownDuringEntry.append(watched->isVisible());
            if (entryFails)
                throw db::DbError(QStringLiteral("The connection to the server was lost."));
            newKey = answer(key);
        };
        // Clears newKey before it may throw, so a failed vendor entry hands back an empty key.
        context.vendorEntry = [this](QWidget *, const QString &key, const QString &, QString &newKey) {
            calls.append({ key, QString() });
            if (watched)
                shownDuringEntry.append(watched->isVisible());
            newKey.clear();
            if (entryFails)
                throw db::DbError(QStringLiteral("The connection to the server was lost."));
            newKey = answer(key);
        };
        return context;
    }

    // An invalid table and field pair fails the test, but the form is still built and returned.
    std::unique_ptr<TformPopupSearch> open(const QString &table, const QString &field, const QString &start = {})
    {
        const PopupSearchMode mode = PopupSearchModeFor(table, field);
        EXPECT_TRUE(mode.isValid());
        auto form = std::make_unique<TformPopupSearch>(searchContext(), mode);
        form->runQuery(start);
        return form;
    }

    // Finds the row with this primary key and makes it current. A missing key stops this helper
    // through ASSERT, while the calling test goes on.
    void highlight(TformPopupSearch &form, const QString &key)
    {
        ListQueryModel &model = *form.listForm()->queryList;
        const int row = model.locate(form.listForm()->PrimaryKeyField(), key);
        ASSERT_GE(row, 0) << key.toStdString();
        form.listForm()->gridList->setCurrentIndex(model.index(row, 0));
    }

    QList<EntryCall> calls;
    QWidget *watched = nullptr; // the search whose visibility each entry notes
    QList<bool> shownDuringEntry;
    bool entryFails = false;
    // The default answers with an empty key, meaning that no entry is saved.
    std::function<QString(const QString &key)> answer = [](const QString &) { return QString(); };
};

TEST_P(PopupSearch, SelectHandsBackTheHighlightedKeyAndCancelNothing)
{
    auto form = open(QStringLiteral("Vendor"), QStringLiteral("Vendor"), QStringLiteral("HARBOR0000"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Search Vendor List"));
    // The combo's value is where the list opens.
    EXPECT_EQ(form->listForm()->KeyValue(), QStringLiteral("HARBOR0000"));
    EXPECT_FALSE(form->listForm()->panelFind->isHidden());
    form->selectButton()->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->chosenKey(), std::optional<QString>(QStringLiteral("HARBOR0000")));

    auto cancelled = open(QStringLiteral("Vendor"), QStringLiteral("Vendor"), QStringLiteral("HARBOR0000"));
    cancelled->cancelButton()->click();
    EXPECT_EQ(cancelled->chosenKey(), std::nullopt);

    // Recipe is not a searchable table, so ShowPopupSearch answers nullopt.
    EXPECT_EQ(ShowPopupSearch(
                  context(), nullptr, { QStringLiteral("Recipe"), QStringLiteral("Number"), QStringLiteral("1") }),
        std::nullopt);
}

TEST_P(PopupSearch, NewChoosesWhatTheEntrySavedAndOtherwiseTheSearchGoesOn)
{
    // A vendor saved in the entry is chosen at once.
    answer = [](const QString &) { return QStringLiteral("NORTHF0000"); };
    auto vendors = open(QStringLiteral("Vendor"), QStringLiteral("Vendor"));
    vendors->newButton()->click();
    EXPECT_EQ(vendors->chosenKey(), std::optional<QString>(QStringLiteral("NORTHF0000")));
    ASSERT_EQ(calls.size(), 1);
    // New opens the entry with an empty key.
    EXPECT_TRUE(calls[0].key.isEmpty());

    // Not saved: nothing is chosen and the search stays.
    answer = [](const QString &) { return QString(); };
    auto items = open(QStringLiteral("Inventory"), QStringLiteral("Inventory Number"));
    items->newButton()->click();
    EXPECT_NE(items->result(), QDialog::Accepted);
    EXPECT_FALSE(items->selectPressed());
    // A new item is entered with recipe number "0".
    EXPECT_EQ(calls.last().recipeNumber, QStringLiteral("0"));

    // The register's products are not entered here.
    auto products = open(QStringLiteral("Product"), QStringLiteral("RIX Product Code"));
    // calls.size() is converted to int so the comparison below is between like types.
    const int before = int(calls.size());
    products->newButton()->click();
    EXPECT_EQ(calls.size(), before);
    EXPECT_FALSE(products->selectPressed());

    // With no operations granted, New shows "Access Denied." and the search is not closed by a
    // selection.
    allowedOperations = {};
    auto denied = open(QStringLiteral("Vendor"), QStringLiteral("Vendor"));
    MessageScript script;
    script.expectPlain(QStringLiteral("Access Denied."));
    denied->newButton()->click();
    EXPECT_FALSE(denied->selectPressed());
}

TEST_P(PopupSearch, EditOpensTheEntryOnTheRowAndThenChoosesIt)
{
    const qint64 flour = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Lb"));
    const QString key = QString::number(flour);
    // Echoing the key back stands for an entry that saved the row.
    answer = [](const QString &k) { return k; };
    auto saved = open(QStringLiteral("Inventory"), QStringLiteral("Inventory Number"), key);
    saved->editButton()->click();
    // The item's own number as recipe number: no recipe line is rewritten from a search.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].key, key);
    EXPECT_EQ(calls[0].recipeNumber, key);
    EXPECT_EQ(saved->chosenKey(), std::optional<QString>(key));

    // Not saved: the window closes choosing nothing.
    answer = [](const QString &) { return QString(); };
    auto notSaved = open(QStringLiteral("Vendor"), QStringLiteral("Vendor"), QStringLiteral("VALLEY0000"));
    notSaved->editButton()->click();
    EXPECT_EQ(calls.last().key, QStringLiteral("VALLEY0000"));
    EXPECT_TRUE(notSaved->selectPressed());
    EXPECT_EQ(notSaved->chosenKey(), std::nullopt);

    // Without the permission, or for a product, the highlighted row is chosen as it is.
    allowedOperations = {};
    auto denied = open(QStringLiteral("Vendor"), QStringLiteral("Vendor"), QStringLiteral("VALLEY0000"));
    {
        MessageScript script;
        script.expectPlain(QStringLiteral("Access Denied."));
        denied->editButton()->click();
    }
    EXPECT_EQ(denied->chosenKey(), std::optional<QString>(QStringLiteral("VALLEY0000")));
    // A product row is needed so that the product list has a highlighted row for Edit to choose.
    db.exec(QStringLiteral(R"(INSERT INTO "Product" ("Code", "Description") VALUES ('BURGER', 'Burger'))"));
    auto product = open(QStringLiteral("Product"), QStringLiteral("RIX Product Code"));
    ASSERT_GT(product->listForm()->queryList->rowCount(), 0);
    const QString first = product->listForm()->KeyValue();
    product->editButton()->click();
    EXPECT_EQ(product->chosenKey(), std::optional<QString>(first));
}

TEST_P(PopupSearch, TheSearchIsOutOfSightWhileAnEntryRuns)
{
    const qint64 flour = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Lb"));
    for (const char *table : { "Vendor", "Inventory" }) {
        SCOPED_TRACE(table);
        const bool items = QLatin1String(table) == QLatin1String("Inventory");
        auto form
            = open(QString::fromLatin1(table), items ? QStringLiteral("Inventory Number") : QStringLiteral("Vendor"),
                items ? QString::number(flour) : QStringLiteral("HARBOR0000"));
        form->show();
        // The entry lambdas record whether this form is visible each time they run.
        watched = form.get();
        shownDuringEntry.clear();
        // New, not saved: the search comes back and goes on.
        answer = [](const QString &) { return QString(); };
        form->newButton()->click();
        EXPECT_TRUE(form->isVisible());
        // Edit: the search closes once the entry is done, choosing the row.
        answer = [](const QString &key) { return key; };
        form->editButton()->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(form->selectPressed());
        // Two entries ran, New then Edit, and the search was hidden during both.
        EXPECT_EQ(shownDuringEntry, (QList<bool> { false, false }));
        watched = nullptr;
    }
}

TEST_P(PopupSearch, AnErrorInAnEntryIsShownAndNothingIsChosen)
{
    entryFails = true;
    const char *const text = "The connection to the server was lost.";
    for (const bool edit : { false, true }) {
        SCOPED_TRACE(edit);
        auto form = open(QStringLiteral("Vendor"), QStringLiteral("Vendor"), QStringLiteral("HARBOR0000"));
        MessageScript script;
        // The thrown DbError's text must appear as an error message, for New and Edit alike.
        script.expectError(QString::fromUtf8(text));
        (edit ? form->editButton() : form->newButton())->click();
        EXPECT_FALSE(form->selectPressed());
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_EQ(form->chosenKey(), std::nullopt);
    }
}

TEST_P(PopupSearch, AnInventorySearchByProductCodeHandsBackProductCodesThroughout)
{
    // The first item keeps the tomatoes' own product code, which the Edit case below opens as
    // TOM-28; the second item is TOM-10.
    InventoryItem tomatoes = itemtest::tomatoes();
    const qint64 first = addItem(tomatoes);
    tomatoes.description = QStringLiteral("Tomatoes, diced");
    tomatoes.productCode = QStringLiteral("TOM-10");
    const qint64 second = addItem(tomatoes);

    auto form = open(QStringLiteral("Inventory"), QStringLiteral("Product Code"), QStringLiteral("TOM-10"));
    EXPECT_EQ(form->listForm()->KeyValue(), QString::number(second));
    form->selectButton()->click();
    EXPECT_EQ(form->chosenKey(), std::optional<QString>(QStringLiteral("TOM-10")));

    // A code typed with a NUL is no item's: the search lists every item from the first.
    auto typed = open(QStringLiteral("Inventory"), QStringLiteral("Product Code"), QStringLiteral("TOM-10") + QChar(0));
    // Both items are listed, and the first is highlighted because no item matched the typed code.
    EXPECT_EQ(typed->listForm()->queryList->rowCount(), 2);
    EXPECT_EQ(typed->listForm()->KeyValue(), QString::number(first));

    // Edit hands the entry the item's number and hands back the product code.
    answer = [](const QString &number) { return number; };
    // The list opens on the first item through its code, the entry receives that item's number,
    // and the chosen key comes back as the code TOM-28.
    auto edited = open(QStringLiteral("Inventory"), QStringLiteral("Product Code"), QStringLiteral("TOM-28"));
    edited->editButton()->click();
    EXPECT_EQ(calls.last().key, QString::number(first));
    EXPECT_EQ(edited->chosenKey(), std::optional<QString>(QStringLiteral("TOM-28")));

    // New hands back the new item's product code.
    answer = [this](const QString &) {
        InventoryItem fresh = itemtest::tomatoes();
        fresh.productCode = QStringLiteral("TOM-6");
        return QString::number(addItem(fresh));
    };
    auto added = open(QStringLiteral("Inventory"), QStringLiteral("Product Code"));
    added->newButton()->click();
    EXPECT_EQ(added->chosenKey(), std::optional<QString>(QStringLiteral("TOM-6")));
}

// The item entry's vendor button and its vendor combo, with the real search and vendor entry.
TEST_P(PopupSearch, TheItemEntryPicksAndAddsVendorsThroughTheSearch)
{
    const qint64 item = addItem(itemtest::tomatoes());
    InventoryItemEntryContext itemContext = context();
    // The vendor button uses the real popup search instead of the test lambdas.
    itemContext.vendorSearch = vendorSearchOf(context());
    auto form = std::make_unique<TformInventoryEntry>(itemContext, QStringLiteral("0"));
    ASSERT_TRUE(form->openEdit(item));
    auto *button = form->findChild<QToolButton *>(QStringLiteral("btnEditVendor"));
    QComboBox *vendorCombo = combo(*form, "lucVendor");
    ASSERT_TRUE(button->isEnabled());

    // Cancel leaves the combo as it was.
    whenModal<TformPopupSearch>([](TformPopupSearch &search) { search.cancelButton()->click(); });
    button->click();
    // SYS is the tomatoes' vendor, left as it was.
    EXPECT_EQ(vendorCombo->currentText(), QStringLiteral("SYS"));

    whenModal<TformPopupSearch>([this](TformPopupSearch &search) {
        EXPECT_EQ(search.windowTitle(), QStringLiteral("Search Vendor List"));
        highlight(search, QStringLiteral("HARBOR0000"));
        search.selectButton()->click();
    });
    button->click();
    EXPECT_EQ(vendorCombo->currentText(), QStringLiteral("HARBOR0000"));

    // A vendor added from the search is chosen and listed.
    whenModal<TformPopupSearch>([](TformPopupSearch &search) {
        // Nested: New in the search opens the real vendor entry, which saves "Northfield Meats"
        // under the code NORTHF0000.
        whenModal<TformVendorEntry>([](TformVendorEntry &entry) {
            entry.nameEdit()->setText(QStringLiteral("Northfield Meats"));
            entry.saveButton()->click();
        });
        search.newButton()->click();
    });
    button->click();
    EXPECT_EQ(vendorCombo->currentText(), QStringLiteral("NORTHF0000"));
    ASSERT_TRUE(form->save());
    EXPECT_EQ(data().find(item)->vendor, QStringLiteral("NORTHF0000"));
}

TEST_P(PopupSearch, AVendorTypedIntoTheItemEntryIsAddedOnlyWhenTheUserSaysSo)
{
    const qint64 item = addItem(itemtest::tomatoes());
    addVendor(QStringLiteral("SYS"), QStringLiteral("Sysco Foods"));
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(item));
    QComboBox *vendor = combo(*form, "lucVendor");
    const QString question = QStringLiteral("Do you want to add \"Blue Tide Seafood\"?");
    // setEditText alone does not finish the edit, so editingFinished is emitted to make the combo
    // resolve the text.
    auto typeVendor = [&](const QString &text) {
        vendor->setEditText(text);
        emit vendor->lineEdit()->editingFinished();
    };

    // A listed code, typed in any case, is that vendor.
    typeVendor(QStringLiteral("valley0000"));
    EXPECT_EQ(vendor->currentText(), QStringLiteral("VALLEY0000"));

    // No: the combo keeps its vendor.
    {
        MessageScript script;
        script.expectConfirm(question, false);
        typeVendor(QStringLiteral("Blue Tide Seafood"));
    }
    EXPECT_EQ(vendor->currentText(), QStringLiteral("VALLEY0000"));

    // Yes, then the vendor entry is cancelled: no vendor.
    {
        MessageScript script;
        script.expectConfirm(question, true);
        whenModal<TformVendorEntry>([](TformVendorEntry &entry) { entry.reject(); });
        typeVendor(QStringLiteral("Blue Tide Seafood"));
    }
    // After a cancelled entry the combo is empty, and the vendor table still holds 4 rows: the
    // three from SetUp plus SYS.
    EXPECT_EQ(vendor->currentText(), QString());
    EXPECT_EQ(count(QStringLiteral("Vendor")), 4);

    // Yes and saved: the new vendor, named as typed, is the item's vendor.
    {
        MessageScript script;
        script.expectConfirm(question, true);
        whenModal<TformVendorEntry>([](TformVendorEntry &entry) {
            EXPECT_EQ(entry.nameEdit()->text(), QStringLiteral("Blue Tide Seafood"));
            entry.saveButton()->click();
        });
        typeVendor(QStringLiteral("Blue Tide Seafood"));
    }
    // The saved vendor's code comes from the typed name: "Blue Tide Seafood" gives BLUETI0000.
    EXPECT_EQ(vendor->currentText(), QStringLiteral("BLUETI0000"));
    ASSERT_TRUE(form->save());
    EXPECT_EQ(data().find(item)->vendor, QStringLiteral("BLUETI0000"));
}

TEST_P(PopupSearch, SmokeSearchesTheSampleVendorsAndItems)
{
    // Provisioning writes nothing when the vendor table holds rows, so the fixture's vendors are
    // deleted first.
    db.exec(QStringLiteral(R"(DELETE FROM "Vendor")"));
    ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    auto vendors = open(QStringLiteral("Vendor"), QStringLiteral("Vendor"), QStringLiteral("HARBOR0000"));
    EXPECT_EQ(vendors->listForm()->KeyValue(), QStringLiteral("HARBOR0000"));
    EXPECT_EQ(vendors->windowTitle(), QStringLiteral("Search Vendor List"));
    // Saves an image of the opened vendor search.
    testsupport::saveScreen(vendors.get(), QStringLiteral("TformPopupSearch"));
    auto items = open(QStringLiteral("Inventory"), QStringLiteral("Inventory Number"));
    items->listForm()->SetFindText(QStringLiteral("tomato"));
    items->listForm()->FindNow();
    EXPECT_GT(items->listForm()->queryList->rowCount(), 0);
    testsupport::saveScreen(items.get(), QStringLiteral("TformPopupSearch_Inventory"));
}

// Supplies the instantiation that the TEST_P tests of this suite need.
TALVENMARK_ON_BOTH_ENGINES(PopupSearch);
