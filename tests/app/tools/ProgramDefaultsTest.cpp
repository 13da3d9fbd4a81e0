// The program-defaults dialog on each engine: it shows the six options, "&Save" writes them
// all and "Cancel" none.
#include "app/data/ProgramOptions.h"
#include "app/tools/ui/TformProgramDefaults.h"
#include "tests/app/AppTables.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

// This order is the order of stored()'s output and of the expected list in the save test.
const QStringList OptionNames { "Change Inventory Price", "Save and Issue", "Inventory Sales Auto-Import",
    "Update Product Costs", "Received Default", "Default FCP" };

class ProgramDefaultsTest : public apptest::AppTablesTest
{
protected:
    // Every option is written as a string; booleans use "T" and "F", and the FCP uses a decimal
    // string.
    void setOption(const QString &name, const QString &value) { ProgramOptions(db).SetAppOptionString(name, value); }

    // "name=value" of each of the six options, "name" alone when it has no row.
    QStringList stored() const
    {
        QStringList result;
        for (const QString &name : OptionNames) {
            // Properties are matched ignoring case. An invalid QVariant means there is no row, and
            // that yields the bare name, which keeps "no row" apart from an empty value.
            const QVariant value
                = db.scalar(R"(SELECT "Value" FROM "ProgramOptions" WHERE UPPER("Property") = UPPER(?))", { name });
            result << (value.isValid() ? name + '=' + value.toString() : name);
        }
        return result;
    }
};

TEST_P(ProgramDefaultsTest, SmokeShowsTheStoredOptions)
{
    // Lowercase "t" must still read as checked, so boolean values are parsed ignoring case.
    // "Update Product Costs" is given no row and must read as unchecked.
    setOption("Change Inventory Price", "T");
    setOption("Save and Issue", "F");
    setOption("Inventory Sales Auto-Import", "t");
    setOption("Received Default", "T");
    setOption("Default FCP", "32.5");
    // The callback is registered before ShowProgramDefaults opens the dialog, so it can check and
    // drive the form while the dialog is open. Clicking a button inside it ends the dialog.
    testsupport::whenModal<TformProgramDefaults>([](TformProgramDefaults &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Program Defaults"));
        EXPECT_TRUE(form.ckbChangePrice->isChecked());
        EXPECT_FALSE(form.ckbSave->isChecked());
        EXPECT_TRUE(form.ckbImport->isChecked());
        EXPECT_FALSE(form.ckbUpdateCosts->isChecked()); // no row
        EXPECT_TRUE(form.ckbReceivedChecked->isChecked());
        EXPECT_DOUBLE_EQ(form.edDefaultFCP->value(), 32.5);
        EXPECT_EQ(form.ckbReceivedChecked->text(),
            QStringLiteral("Check the receive box by default for purchase order receipt "));
        testsupport::saveScreen(&form, QStringLiteral("TformProgramDefaults"));
        form.btnCancel->click();
    });
    ShowProgramDefaults(nullptr, db);
}

TEST_P(ProgramDefaultsTest, SaveWritesAllSixAndCancelNone)
{
    setOption("Save and Issue", "T");
    setOption("Default FCP", "28");
    // The snapshot before any dialog shows whether Cancel wrote anything.
    const QStringList before = stored();
    testsupport::whenModal<TformProgramDefaults>([](TformProgramDefaults &form) {
        form.ckbChangePrice->setChecked(true);
        form.ckbSave->setChecked(false);
        form.edDefaultFCP->setValue(40);
        // Cancel after edits must leave every row as it was.
        form.btnCancel->click();
    });
    ShowProgramDefaults(nullptr, db);
    EXPECT_EQ(stored(), before);

    testsupport::whenModal<TformProgramDefaults>([](TformProgramDefaults &form) {
        form.ckbChangePrice->setChecked(true);
        form.ckbSave->setChecked(false);
        form.ckbUpdateCosts->setChecked(true);
        // Stepping up from the stored 28 gives 29. The save writes all six options, including the
        // ones that had no row, which become "F" or "T" from the checkboxes.
        form.edDefaultFCP->stepUp();
        form.btnSave->click();
    });
    ShowProgramDefaults(nullptr, db);
    EXPECT_EQ(stored(),
        QStringList({ "Change Inventory Price=T", "Save and Issue=F", "Inventory Sales Auto-Import=F",
            "Update Product Costs=T", "Received Default=F", "Default FCP=29" }));
    // The recipes read the percentage as an amount.
    EXPECT_EQ(ProgramOptions(db).GetAppOptionCurrency("Default FCP"), Money::fromUnits(290000));
}

TEST_P(ProgramDefaultsTest, AFailedSaveKeepsTheDialogAndWritesNothing)
{
    setOption("Default FCP", "28");
    const QStringList before = stored();
    // The last of the six cannot be written: none of the others may stay written either.
    if (db.isPostgres()) {
        // The trigger fails any update of the "Default FCP" row, which exists because it was set
        // to 28 above. The save of the six must then leave none of the other rows changed either.
        db.exec(
            "CREATE FUNCTION refuse_option() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.\"Property\" = 'Default FCP' THEN RAISE EXCEPTION 'injected fault'; END IF; RETURN NEW; END $$");
        db.exec("CREATE TRIGGER refuse_option BEFORE UPDATE ON \"ProgramOptions\" FOR EACH ROW "
                "EXECUTE FUNCTION refuse_option()");
    } else {
        db.exec(R"(CREATE TRIGGER refuse_option BEFORE UPDATE ON "ProgramOptions" )"
                R"(WHEN NEW."Property" = 'Default FCP' BEGIN SELECT RAISE(ABORT, 'injected fault'); END)");
    }
    // The form is built directly instead of through ShowProgramDefaults, so pressSave can be
    // called with no modal loop. setDefaults fills it with the current stored values.
    TformProgramDefaults form { ProgramDefaultsData(db) };
    form.setDefaults(ProgramDefaultsData(db).load());
    form.ckbChangePrice->setChecked(true);
    form.edDefaultFCP->setValue(35);
    // The recorder captures the message boxes shown until stop(); exactly one Error box is
    // expected.
    testsupport::MessageRecorder boxes;
    form.pressSave();
    boxes.stop();
    ASSERT_EQ(boxes.kinds(), QList<Messages::Kind> { Messages::Kind::Error });
    // The dialog stays open, savePressed is false, and the user's edits are kept, so a failed save
    // can be retried without retyping.
    EXPECT_FALSE(form.savePressed());
    EXPECT_TRUE(form.ckbChangePrice->isChecked());
    EXPECT_EQ(stored(), before);
}

// Instantiates the parameterized suite once per database engine.
TALVENMARK_ON_BOTH_ENGINES(ProgramDefaultsTest);

} // namespace
