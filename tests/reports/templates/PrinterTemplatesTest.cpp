// The printing-templates dialog on each engine: the lists and their words, the stored choices
// shown (and kept when they are not offered), the note for a report that is gone, Save and
// Cancel.
#include "app/data/ProgramOptions.h"
#include "reports/store/ReportRecord.h"
#include "reports/templates/ui/TformSelectINVPrinterTemplates.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Fixture that seeds a known set of report rows and reads and writes the two template choices as
// program options, whose values are report numbers.
class PrinterTemplatesTest : public reporttest::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // When the base setup stopped or no database opened, nothing is seeded and the numbers
        // stay 0.
        if (testsupport::setUpStopped() || !db.isValid())
            return;
        // Emptying the table first lets the tests compare whole lists, since only the six reports
        // below remain.
        db.exec(R"(DELETE FROM "ReportItemInventory")");
        purchaseForm = add(QStringLiteral("Purchase Order Form"));
        purchaseShort = add(QStringLiteral("purchase order (short)"));
        transfer = add(QStringLiteral("Inventory Transfer"));
        vendorOrder = add(QStringLiteral("Vendor Order"));
        // Kept in the recycle-bin folder, so it is left out of the lists unless it is the stored
        // choice.
        recycled = add(QStringLiteral("Old Purchase Order"), ReportRecord::RecycleBin);
        // In the Management category, outside the Inventory category of the other five; the ticked
        // full list leaves it out unless it is stored.
        management = add(QStringLiteral("Purchases by Vendor"), 0, QStringLiteral("Management"));
    }

    // Inserts one template row with Item Type 1 and returns its Number, the value the options
    // store; folder 0 and the Inventory category are the defaults.
    int add(const QString &name, int folder = 0, const QString &category = QStringLiteral("Inventory"))
    {
        return int(db.insert(R"(INSERT INTO "ReportItemInventory" ("Name", "Folder Number", "Category", "Item Type") )"
                             R"(VALUES (?, ?, ?, 1))",
            { name, folder, category }, QStringLiteral("Number")));
    }

    PrinterTemplatesContext context() const { return { db, db }; }
    void setOption(const QString &name, int value) { ProgramOptions(db).SetAppOptionInteger(name, value); }
    int option(const QString &name) const { return ProgramOptions(db).GetAppOptionInteger(name); }

    // Item texts in list order, so comparisons check the order as well as the names.
    static QStringList names(const QComboBox *list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result << list->itemText(i);
        return result;
    }

    std::unique_ptr<TformSelectINVPrinterTemplates> makeForm() const
    {
        auto form = std::make_unique<TformSelectINVPrinterTemplates>(context());
        // Every test that builds the form itself calls loadSelection before reading the lists and
        // choices.
        form->loadSelection();
        return form;
    }

    int purchaseForm = 0, purchaseShort = 0, transfer = 0, vendorOrder = 0, recycled = 0, management = 0;
};

TEST_P(PrinterTemplatesTest, SmokeShowsEachListWithItsWord)
{
    // Both stored choices carry their list's word, so each list stays filtered and its box
    // unticked.
    setOption(QStringLiteral("Purchase Order"), purchaseShort);
    setOption(QStringLiteral("Inventory Transfer"), transfer);
    auto form = makeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Select Printing Templates"));
    // The word matches in any case; "Old Purchase Order" sits in the recycle bin and is left out,
    // and "None" comes first.
    EXPECT_EQ(names(form->cbPurchaseOrder), QStringList({ "None", "Purchase Order Form", "purchase order (short)" }));
    EXPECT_EQ(names(form->cbInventoryTransfer), QStringList({ "None", "Inventory Transfer" }));
    EXPECT_EQ(form->cbPurchaseOrder->currentText(), QStringLiteral("purchase order (short)"));
    EXPECT_EQ(form->cbInventoryTransfer->currentText(), QStringLiteral("Inventory Transfer"));
    EXPECT_FALSE(form->ckPurchaseOrder->isChecked());
    EXPECT_TRUE(form->labTemplateNotFound->isHidden());
    EXPECT_EQ(form->cbPurchaseOrder->maxVisibleItems(), 15);
    EXPECT_TRUE(form->btnSave->isDefault()) << "Enter saves";
    form->show();
    testsupport::saveScreen(form.get(), QStringLiteral("TformSelectINVPrinterTemplates"));
}

TEST_P(PrinterTemplatesTest, StoredChoicesOutsideTheWordAreShownAndKept)
{
    // Lacks the word: every template is offered. Another category: it joins the list.
    setOption(QStringLiteral("Purchase Order"), vendorOrder);
    // The Management report is stored for the transfer list, so it must appear there although its
    // category differs.
    setOption(QStringLiteral("Inventory Transfer"), management);
    auto form = makeForm();
    EXPECT_TRUE(form->ckPurchaseOrder->isChecked());
    // With the box ticked the list holds the four Inventory-category templates outside the recycle
    // bin, ordered so that lower-case "purchase order (short)" comes last.
    EXPECT_EQ(names(form->cbPurchaseOrder),
        QStringList({ "None", "Inventory Transfer", "Purchase Order Form", "Vendor Order", "purchase order (short)" }));
    EXPECT_EQ(form->cbPurchaseOrder->currentText(), QStringLiteral("Vendor Order"));
    EXPECT_TRUE(form->ckInventoryTransfer->isChecked());
    EXPECT_EQ(form->cbInventoryTransfer->currentText(), QStringLiteral("Purchases by Vendor"));
    EXPECT_TRUE(form->labTemplateNotFound->isHidden());
    // Saving writes back the shown choices, so neither stored number is lost.
    form->pressSave();
    EXPECT_EQ(option(QStringLiteral("Purchase Order")), vendorOrder);
    EXPECT_EQ(option(QStringLiteral("Inventory Transfer")), management);

    // A report in the recycle bin that is still stored is kept the same way.
    setOption(QStringLiteral("Purchase Order"), recycled);
    auto again = makeForm();
    EXPECT_EQ(again->cbPurchaseOrder->currentText(), QStringLiteral("Old Purchase Order"));
    again->pressSave();
    EXPECT_EQ(option(QStringLiteral("Purchase Order")), recycled);
}

TEST_P(PrinterTemplatesTest, AReportThatIsGoneShowsTheNoteAndNone)
{
    // 9999 is taken as a report number with no row among those seeded.
    setOption(QStringLiteral("Purchase Order"), 9999);
    setOption(QStringLiteral("Inventory Transfer"), transfer);
    auto form = makeForm();
    EXPECT_FALSE(form->labTemplateNotFound->isHidden());
    EXPECT_EQ(form->labTemplateNotFound->text(),
        QStringLiteral("NOTE: Some of the assigned templates were not found in your report list"));
    // Only the list whose stored report is gone turns red; the other keeps its choice.
    EXPECT_TRUE(TformSelectINVPrinterTemplates::isRed(form->cbPurchaseOrder));
    EXPECT_FALSE(TformSelectINVPrinterTemplates::isRed(form->cbInventoryTransfer));
    EXPECT_EQ(form->cbPurchaseOrder->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(form->ckPurchaseOrder->isChecked());
    // Opening the list's drop-down turns it black again.
    form->show();
    // Shown on the visible form, then closed, the drop-down loses its red.
    form->cbPurchaseOrder->showPopup();
    form->cbPurchaseOrder->hidePopup();
    EXPECT_FALSE(TformSelectINVPrinterTemplates::isRed(form->cbPurchaseOrder));
    form->pressSave();
    // The missing report falls back to None, so Save writes 0 while the transfer choice stays.
    EXPECT_EQ(option(QStringLiteral("Purchase Order")), 0);
    EXPECT_EQ(option(QStringLiteral("Inventory Transfer")), transfer);
}

// No option was set, so the list starts on None and unticked.
TEST_P(PrinterTemplatesTest, ShowAllTemplatesByTheUser)
{
    auto form = makeForm();
    EXPECT_EQ(form->cbPurchaseOrder->currentText(), QStringLiteral("None"));
    form->ckPurchaseOrder->setChecked(true);
    // Ticked: None plus the four Inventory templates outside the recycle bin, five in all.
    EXPECT_EQ(form->cbPurchaseOrder->count(), 5);
    form->cbPurchaseOrder->setCurrentIndex(form->cbPurchaseOrder->findText(QStringLiteral("Purchase Order Form")));
    // A choice that the word offers too stays chosen.
    form->ckPurchaseOrder->setChecked(false);
    // It is among the filtered names, so unticking keeps it.
    EXPECT_EQ(form->cbPurchaseOrder->currentText(), QStringLiteral("Purchase Order Form"));
    form->ckPurchaseOrder->setChecked(true);
    form->cbPurchaseOrder->setCurrentIndex(form->cbPurchaseOrder->findText(QStringLiteral("Vendor Order")));
    form->ckPurchaseOrder->setChecked(false);
    // "Vendor Order" lacks the word, so unticking drops to None, shows the note for this case
    // rather than the missing-report one, and turns the list red.
    EXPECT_EQ(form->cbPurchaseOrder->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(form->labTemplateNotFound->isHidden());
    EXPECT_EQ(
        form->labTemplateNotFound->text(), QStringLiteral("The selected template does not exist in the current list."));
    EXPECT_TRUE(TformSelectINVPrinterTemplates::isRed(form->cbPurchaseOrder));
}

TEST_P(PrinterTemplatesTest, SaveWritesBothNumbersAndCancelNothing)
{
    setOption(QStringLiteral("Purchase Order"), purchaseForm);
    // The callback acts on the dialog that ShowPrinterTemplates opens below; list items carry
    // report numbers as data, which findData looks up.
    testsupport::whenModal<TformSelectINVPrinterTemplates>([this](TformSelectINVPrinterTemplates &form) {
        form.cbPurchaseOrder->setCurrentIndex(0);
        form.cbInventoryTransfer->setCurrentIndex(form.cbInventoryTransfer->findData(transfer));
        form.btnCancel->click();
    });
    ShowPrinterTemplates(nullptr, context());
    EXPECT_EQ(option(QStringLiteral("Purchase Order")), purchaseForm);
    // The transfer option was never set, so 0 shows that Cancel wrote nothing.
    EXPECT_EQ(option(QStringLiteral("Inventory Transfer")), 0);

    testsupport::whenModal<TformSelectINVPrinterTemplates>([this](TformSelectINVPrinterTemplates &form) {
        form.cbPurchaseOrder->setCurrentIndex(0); // "None": the purchase order no longer prints
        form.cbInventoryTransfer->setCurrentIndex(form.cbInventoryTransfer->findData(transfer));
        // Triggering the Save action writes both numbers; None writes 0.
        form.actSave->trigger();
    });
    ShowPrinterTemplates(nullptr, context());
    EXPECT_EQ(option(QStringLiteral("Purchase Order")), 0);
    EXPECT_EQ(option(QStringLiteral("Inventory Transfer")), transfer);
}

TALVENMARK_ON_BOTH_ENGINES(PrinterTemplatesTest);

} // namespace
