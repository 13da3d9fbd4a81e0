/*
 * Exercises vendor storage and the vendor entry form. Codes are made from names and kept unique.
 * New vendors are refused a taken code. An edit leaves the code alone. New and copied vendors are
 * written only on save, and delete asks first. Phones are formatted and the note takes a date.
 * Concurrent saves get distinct codes, and a batch hold elsewhere does not delay a save. Vendors
 * are written directly through VendorData, through a TformVendorEntry built by the test, or
 * through EditVendor with whenModal driving the modal form. SetUp grants operation 1004 before
 * each test.
 */
#include "app/common/InternationalFormats.h"
#include "app/common/RixCommon.h"
#include "app/dialogs/ui/TframeInsertDateTime.h"
#include "inventory/batches/BatchHolds.h"
#include "inventory/sample/SampleInventory.h"
#include "inventory/vendors/VendorData.h"
#include "inventory/vendors/ui/TformVendorEntry.h"
#include "platform/db/BusyLimit.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <thread>

using testsupport::MessageScript;
using testsupport::whenModal;

namespace {

// Every field is set, so the copy comparison further down covers each field a copy must carry
// over.
Vendor harbor()
{
    Vendor v;
    v.name = QStringLiteral("Harbor Produce Co.");
    v.accountNumber = QStringLiteral("HP-44817");
    v.street1 = QStringLiteral("1200 Terminal Way");
    v.street2 = QStringLiteral("Dock 4");
    v.city = QStringLiteral("Portland");
    v.state = QStringLiteral("OR");
    v.zipCode = QStringLiteral("97210");
    v.phone = QStringLiteral("(503) 555-0142");
    v.fax = QStringLiteral("(503) 555-0143");
    v.contact = QStringLiteral("Dana Whitfield");
    v.note = QStringLiteral("Delivers every Monday.");
    return v;
}

} // namespace

class VendorEntry : public listtest::InventoryListTest
{
protected:
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        allowedOperations = { 1004 };
    }

    VendorData vendors() const { return VendorData(db); }
    // Stamps the fixed time as the modification time, fails the test with the refusal message when
    // the save is refused, and answers the code given.
    QString save(const Vendor &vendor)
    {
        const VendorData::SaveResult result = vendors().save(vendor, itemtest::fixedNow());
        EXPECT_TRUE(result.saved) << result.message.toStdString();
        return result.code;
    }
    QString named(const QString &name)
    {
        Vendor v;
        v.name = name;
        return save(v);
    }
    // Sorted by code, so expected lists are written in code order.
    QStringList codes() const
    {
        QSqlQuery query = db.exec(QStringLiteral(R"(SELECT "Code" FROM "Vendor" ORDER BY "Code")"));
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    }
    std::unique_ptr<TformVendorEntry> newForm() { return std::make_unique<TformVendorEntry>(context()); }
};

TEST_P(VendorEntry, ACodeIsMadeFromTheNameAndIsAlwaysTenCharactersLong)
{
    // Inserted directly rather than saved, so "Zeta" must find ZETA000000 taken and move on to
    // ZETA000001.
    addVendor(QStringLiteral("ZETA000000"), QStringLiteral("typed earlier"));
    const struct
    {
        const char *name;
        const char *code;
    } cases[] = {
        { "Harbor Produce Co.", "HARBOR0000" }, // first six letters and digits
        { "Harbor Lights", "HARBOR0001" }, // the same prefix again
        { "  ha-r b.o r  ", "HARBOR0002" },
        { "Al", "AL00000000" }, // two letters, filled up with zeros
        { "!!! ---", "0000000000" }, // punctuation only
        { "Café Élan", "CAFLAN0000" }, // accented letters are dropped
        { "Zeta", "ZETA000001" }, // a code already taken is passed over
        { "12345678 Supply", "1234560000" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = named(QString::fromUtf8(c.name));
        EXPECT_EQ(code, QString::fromUtf8(c.code));
        EXPECT_EQ(code.size(), VendorCodeLength);
    }
}

TEST_P(VendorEntry, ANewVendorIsRefusedACodeAnotherVendorHasOrNoNameAtAll)
{
    save(harbor());
    auto form = newForm();
    form->openNew();
    EXPECT_FALSE(form->newCodeLabel()->isHidden());
    form->nameEdit()->setText(QStringLiteral("Harbor Two"));
    // The code edit upper-cases what is typed and drops anything but letters and digits, as
    // "ab12-cd" becoming "AB12CD" shows below.
    itemtest::typeInto(form->codeEdit(), QStringLiteral("harbor0000"));
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("HARBOR0000"));
    {
        MessageScript script;
        script.expectError(QStringLiteral("The code \"HARBOR0000\" already exists for another vendor."));
        EXPECT_FALSE(form->save());
    }
    // Focus returns to the code edit, unless no widget has focus at all in this run.
    EXPECT_TRUE(form->codeEdit()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_EQ(form->nameEdit()->text(), QStringLiteral("Harbor Two"));

    form->nameEdit()->clear();
    form->codeEdit()->clear();
    {
        MessageScript script;
        script.expectError(QStringLiteral("The name is not valid!"));
        EXPECT_FALSE(form->save());
    }
    EXPECT_EQ(codes(), (QStringList { "HARBOR0000" }));

    // A typed code of the code's form that no vendor has is kept; the name may then be empty.
    itemtest::typeInto(form->codeEdit(), QStringLiteral("ab12-cd"));
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("AB12CD"));
    ASSERT_TRUE(form->save());
    EXPECT_EQ(form->savedCode(), QStringLiteral("AB12CD"));
    EXPECT_EQ(codes(), (QStringList { "AB12CD", "HARBOR0000" }));
}

TEST_P(VendorEntry, EditingChangesOnlyThatRowAndNeverItsCode)
{
    save(harbor());
    // A stored table may already hold a second vendor with the same code.
    addVendor(QStringLiteral("HARBOR0000"), QStringLiteral("Harbor Twin"));
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(QStringLiteral("HARBOR0000")));
    EXPECT_TRUE(form->newCodeLabel()->isHidden());
    EXPECT_TRUE(form->codeEdit()->isReadOnly());
    EXPECT_EQ(form->codeEdit()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->nameEdit()->text(), QStringLiteral("Harbor Produce Co."));
    form->nameEdit()->setText(QStringLiteral("Harbor Produce Company"));
    ASSERT_TRUE(form->save());
    EXPECT_EQ(form->savedCode(), QStringLiteral("HARBOR0000"));
    // Ordered by name, so the first row is the edited vendor and the second shows the twin
    // untouched.
    QSqlQuery names = db.exec(QStringLiteral(R"(SELECT "Name", "Date Modified" FROM "Vendor" ORDER BY "Name")"));
    ASSERT_TRUE(names.next());
    EXPECT_EQ(names.value(0).toString(), QStringLiteral("Harbor Produce Company"));
    EXPECT_EQ(db::readDateTime(names.value(1)), itemtest::fixedNow());
    ASSERT_TRUE(names.next());
    EXPECT_EQ(names.value(0).toString(), QStringLiteral("Harbor Twin"));

    // An existing vendor keeps its code even when another vendor has the same one.
    ASSERT_TRUE(form->openEdit(QStringLiteral("HARBOR0000")));
    EXPECT_TRUE(form->save());

    MessageScript script;
    script.expectInformation(QStringLiteral("Cannot find record"));
    // An unknown code gives an information message and a false result, with no form to edit.
    EXPECT_FALSE(form->openEdit(QStringLiteral("NOSUCH")));
}

TEST_P(VendorEntry, NewAndCopiedVendorsAreWrittenOnlyBySave)
{
    const QString source = save(harbor());
    const struct
    {
        const char *mode;
        bool saved;
    } cases[] = { { "", false }, { "cOpY", false }, { "", true }, { "cOpY", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.saved ? " saved" : " cancelled"));
        const QString mode = QString::fromLatin1(c.mode);
        qint64 rowsWhileOpen = -1;
        // Runs when the modal form opens. Counting rows there shows nothing is written before
        // save.
        whenModal<TformVendorEntry>([&](TformVendorEntry &form) {
            rowsWhileOpen = count(QStringLiteral("Vendor"));
            if (mode.isEmpty())
                form.nameEdit()->setText(QStringLiteral("Greenleaf Organics"));
            else
                EXPECT_EQ(form.nameEdit()->text(), harbor().name);
            if (c.saved)
                form.saveButton()->click();
            else
                form.reject();
        });
        // Preset so that a cancel must visibly clear it.
        QString newKey = QStringLiteral("stale");
        EditVendor(context(), nullptr, mode.isEmpty() ? QString() : source, mode, false, newKey);
        EXPECT_EQ(rowsWhileOpen, count(QStringLiteral("Vendor")) - (c.saved ? 1 : 0));
        EXPECT_EQ(newKey.isEmpty(), !c.saved);
    }
    EXPECT_EQ(codes(), (QStringList { "GREENL0000", "HARBOR0000", "HARBOR0001" }));
    // The copy has every field of its source but the code.
    Vendor copy = *vendors().find(QStringLiteral("HARBOR0001"));
    Vendor expected = harbor();
    expected.code = QStringLiteral("HARBOR0001");
    // The row id and modification time of a copy differ from the source's, so they are taken from
    // the stored copy and from the fixed time.
    expected.rowId = copy.rowId;
    expected.dateModified = itemtest::fixedNow();
    EXPECT_TRUE(copy == expected);
}

TEST_P(VendorEntry, DeleteAsksFirst)
{
    save(harbor());
    // "No" comes first, so the vendor still exists for the "yes" run; only then is it deleted and
    // "x" handed back.
    for (const bool yes : { false, true }) {
        MessageScript script;
        script.expectConfirm(QStringLiteral("Are you sure \"Harbor Produce Co.\" should be deleted?"), yes);
        QString newKey;
        EditVendor(context(), nullptr, QStringLiteral("HARBOR0000"), QString(), true, newKey);
        EXPECT_EQ(newKey, yes ? QStringLiteral("x") : QString());
        EXPECT_EQ(count(QStringLiteral("Vendor")), yes ? 0 : 1);
    }
}

TEST_P(VendorEntry, PhonesAreFormattedOnLeavingAndTheNoteTakesTheDate)
{
    auto form = newForm();
    form->openNew();
    form->nameEdit()->setText(QStringLiteral("Valley Creamery"));
    for (QLineEdit *edit : { form->phoneEdit(), form->faxEdit() }) {
        itemtest::typeInto(edit, QStringLiteral("503.555.0127"));
        // Formatting happens on editingFinished, so the signal is raised by hand after typing.
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), QStringLiteral("(503) 555-0127"));
    }
    form->noteMemo()->setPlainText(QStringLiteral("Called: "));
    form->noteMemo()->moveCursor(QTextCursor::End);
    form->dateTimeFrame()->insertDate();
    // The program's own short date format, as the rest of the program shows dates.
    EXPECT_EQ(form->noteMemo()->toPlainText().trimmed(),
        QStringLiteral("Called: ") + FormatDateTimeText(ShortDateFormat, QDateTime(QDate(2026, 3, 10), QTime(0, 0))));
    ASSERT_TRUE(form->save());
    const Vendor stored = *vendors().find(QStringLiteral("VALLEY0000"));
    EXPECT_EQ(stored.phone, QStringLiteral("(503) 555-0127"));
    EXPECT_EQ(stored.note, form->noteMemo()->toPlainText());
}

// Workstations saving vendors of one name at the same moment each get a code of their own.
TEST_P(VendorEntry, SavesOfManyWorkstationsNeverShareACode)
{
    constexpr int PerWorker = 15;
    std::string error;
    // Each thread opens its own connection to the scratch database, so the two saves compete as
    // separate workstations.
    testsupport::ScratchDatabase &scratch = this->scratch();
    auto work = [&] {
        try {
            const VendorData own(scratch.open());
            Vendor v;
            v.name = QStringLiteral("Summit Foodservice");
            for (int i = 0; i < PerWorker; ++i)
                if (!own.save(v, itemtest::fixedNow()).saved)
                    error = "refused";
        } catch (const std::exception &e) {
            error = e.what();
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    ASSERT_EQ(error, "");
    const QStringList all = codes();
    EXPECT_EQ(all.size(), 2 * PerWorker);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 2 * PerWorker);
    // Codes run from SUMMIT0000 upwards. With 2 × 15 = 30 saves the last is SUMMIT0029.
    EXPECT_EQ(all.constLast(), QStringLiteral("SUMMIT%1").arg(2 * PerWorker - 1, 4, 10, QLatin1Char('0')));
}

// A window on another workstation holding a batch, even one numbered 0 (a staging row written
// without a number), never keeps a vendor save waiting.
TEST_P(VendorEntry, AWindowHoldingABatchNeverHoldsUpAVendorSave)
{
    // The other connection holds batch 0 while this one saves.
    const db::Database other = openAnother();
    batches::BatchHolds holds(other);
    ASSERT_TRUE(holds.take(0));
    // A two-second limit means a save that did wait on the hold would fail with a busy error
    // instead of hanging.
    const db::BusyLimit limit(db, std::chrono::seconds(2));
    EXPECT_EQ(named(QStringLiteral("Harbor Produce")), QStringLiteral("HARBOR0000"));
}

TEST_P(VendorEntry, SmokeShowsASampleVendor)
{
    ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(QStringLiteral("HARBOR0000")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vendor Entry"));
    EXPECT_EQ(form->nameEdit()->text(), QStringLiteral("Harbor Produce Co."));
    testsupport::saveScreen(form.get(), QStringLiteral("TformVendorEntry"));
    // The second page holds the note, which is checked and saved as its own screenshot.
    form->pages()->setCurrentIndex(1);
    EXPECT_TRUE(form->noteMemo()->toPlainText().contains(QStringLiteral("am: ")));
    testsupport::saveScreen(form.get(), QStringLiteral("TformVendorEntry_Note"));
}

// Runs every test of VendorEntry on both database engines.
TALVENMARK_ON_BOTH_ENGINES(VendorEntry);
