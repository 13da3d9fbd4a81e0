/*
 * Tests the lookup-list editor TformTypeEntry and its launchers EditTypeList, LoadTypeListCombo
 * and AddTypeListItem against a real InventoryCategory table, once for each database engine the
 * fixture is instantiated for. Every test reaches the table through a TypeListTable whose clock
 * reads m_now. A test can therefore move the server time and then check the Date Modified stamp
 * written on post. Edits are typed with QTest so the TypeDescriptionMask on the description box
 * applies. MessageScript and MessageRecorder stand in for message boxes, naming the exact
 * questions and errors expected and the answers given.
 */
#include "app/dialogs/ui/TformTypeEntry.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testsupport::EngineTest;
using testsupport::MessageScript;

namespace {

// A lookup table as the setup utility creates it; these tests need only the one.
void createLookupTable(const db::Database &db, const QString &name)
{
    db::createTable(db, *setup::InventoryTableLayout(name));
}

// A fixed server time for stamp checks; tests add seconds to it so that a later post can be told
// apart from the seeded rows.
const QDateTime ServerNow(QDate(2026, 3, 14), QTime(9, 30, 0));

} // namespace

class TypeEntryTest : public EngineTest
{
protected:
    // Returns before creating the table when the base setup has stopped the test, so nothing is
    // built on top of it.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        createLookupTable(db, QStringLiteral("InventoryCategory"));
        m_now = ServerNow;
    }

    // Builds a fresh TypeListTable on each call. The clock lambda captures this, so a later change
    // to m_now is seen even by tables already handed to a form.
    TypeListTable table()
    {
        return TypeListTable(db, QStringLiteral("InventoryCategory"), [this] { return m_now; });
    }

    // Appends through the same table API the form uses, so each seeded row gets the current m_now
    // as its stamp.
    void seed(const QStringList &descriptions)
    {
        for (const QString &d : descriptions)
            table().append(d);
    }

    QStringList stored() { return table().descriptions(); }

    // Reads the stored Date Modified of one row by its exact description, converted for the engine
    // by db::readDateTime.
    QDateTime stampOf(const QString &description)
    {
        return db::readDateTime(
            db.scalar(QStringLiteral("SELECT \"Date Modified\" FROM \"InventoryCategory\" WHERE \"Description\" = ?"),
                { description }));
    }

    QDateTime m_now;
};

// Opening on "MEAT" selects "Meat", so the start entry is matched ignoring case. The grid is
// sorted by description, not by seed order. An empty table leaves no current row and disables
// Delete.
TEST_P(TypeEntryTest, OpensOnTheStartEntryIgnoringCaseAndNamesTheTable)
{
    seed({ QStringLiteral("Produce"), QStringLiteral("Dairy"), QStringLiteral("Meat") });
    TformTypeEntry form(table());
    form.open(QStringLiteral("MEAT"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inventory Categories"));
    EXPECT_EQ(form.gridTexts(), QStringList({ "Dairy", "Meat", "Produce" }));
    EXPECT_EQ(form.currentDescription(), QStringLiteral("Meat"));
    EXPECT_EQ(form.descriptionEdit()->text(), QStringLiteral("Meat"));
    EXPECT_EQ(form.descriptionEdit()->maxLength(), 30);
    EXPECT_TRUE(form.deleteButton()->isEnabled());

    createLookupTable(db, QStringLiteral("RecipeCategory"));
    TformTypeEntry recipes(TypeListTable(db, QStringLiteral("RecipeCategory"), [] { return ServerNow; }));
    recipes.open({});
    EXPECT_EQ(recipes.windowTitle(), QStringLiteral("Recipe Categories"));
    EXPECT_EQ(recipes.currentRow(), -1);
    EXPECT_FALSE(recipes.deleteButton()->isEnabled()) << "nothing to delete in an empty list";
}

// A new row reads "New item" and stays unposted until OK. The stamp after OK must be ServerNow +
// 60 s, which shows that the clock is read at post time and not when the table was built.
TEST_P(TypeEntryTest, AddRenameAndOkStoreWithTheServerTime)
{
    seed({ QStringLiteral("Dairy") });
    TformTypeEntry form(table());
    form.open({});
    form.addItem();
    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(form.descriptionEdit()->text(), QStringLiteral("New item"));
    EXPECT_EQ(stored(), QStringList({ "Dairy" })) << "the new row is posted only when left or confirmed";

    form.descriptionEdit()->selectAll();
    QTest::keyClicks(form.descriptionEdit(), QStringLiteral("dry goods"));
    EXPECT_EQ(form.descriptionEdit()->text(), QStringLiteral("Dry Goods")) << "each word starts with a capital";
    m_now = ServerNow.addSecs(60);
    form.pressOk();
    EXPECT_TRUE(form.okPressed());
    EXPECT_EQ(form.returnCode(), QStringLiteral("Dry Goods"));
    EXPECT_EQ(stored(), QStringList({ "Dairy", "Dry Goods" }));
    EXPECT_EQ(stampOf(QStringLiteral("Dry Goods")), ServerNow.addSecs(60));

    // Renaming a row and moving to another one posts the rename.
    TformTypeEntry again(table());
    again.open(QStringLiteral("Dairy"));
    again.descriptionEdit()->selectAll();
    QTest::keyClicks(again.descriptionEdit(), QStringLiteral("Cheese"));
    EXPECT_EQ(again.gridTexts().first(), QStringLiteral("Cheese")) << "the grid follows the edit box";
    // The clock moves before selectRow, so the rename must be posted and stamped when the row is
    // left: Cheese ends up with ServerNow + 120 s.
    m_now = ServerNow.addSecs(120);
    ASSERT_TRUE(again.selectRow(1));
    EXPECT_EQ(stored(), QStringList({ "Cheese", "Dry Goods" }));
    EXPECT_EQ(stampOf(QStringLiteral("Cheese")), ServerNow.addSecs(120));
    EXPECT_EQ(again.currentDescription(), QStringLiteral("Dry Goods"));
}

// Adding a row posts the edited current row first, so Dairy becomes Milk in the table. Cancel then
// drops only the new row, which was never posted.
TEST_P(TypeEntryTest, CancelDropsTheRowBeingEdited)
{
    seed({ QStringLiteral("Dairy") });
    TformTypeEntry form(table());
    form.open({});
    form.descriptionEdit()->selectAll();
    QTest::keyClicks(form.descriptionEdit(), QStringLiteral("Milk"));
    form.addItem(); // posts "Milk" first
    form.pressCancel(); // drops the unposted "New item"
    EXPECT_FALSE(form.okPressed());
    EXPECT_TRUE(form.returnCode().isEmpty());
    EXPECT_EQ(stored(), QStringList({ "Milk" }));
}

// The second addItem posts the first "New item" and then finds the name taken. It shows the error
// and leaves the form out of edit mode, with one stored row.
TEST_P(TypeEntryTest, AddingNewItemTwiceWithoutRenamingIsRefused)
{
    TformTypeEntry form(table());
    form.open({});
    form.addItem();
    {
        MessageScript script;
        script.expectError(QStringLiteral("The item \"New item\" already exists."));
        form.addItem();
    }
    EXPECT_EQ(stored(), QStringList({ "New item" }));
    EXPECT_FALSE(form.isEditing());
}

// Answering No leaves the row in place. Yes deletes it and moves the current row to the one left.
// Once the table is empty, Delete is disabled and a direct deleteItem call asks nothing.
TEST_P(TypeEntryTest, DeleteAsksAndRemovesOnlyOnYes)
{
    seed({ QStringLiteral("Dairy"), QStringLiteral("Meat") });
    TformTypeEntry form(table());
    form.open(QStringLiteral("Meat"));
    {
        MessageScript script;
        script.expectConfirm(QStringLiteral("Are you sure you want to delete \"Meat\"?"), false);
        form.deleteItem();
    }
    EXPECT_EQ(stored(), QStringList({ "Dairy", "Meat" }));
    {
        MessageScript script;
        script.expectConfirm(QStringLiteral("Are you sure you want to delete \"Meat\"?"), true);
        form.deleteItem();
    }
    EXPECT_EQ(stored(), QStringList({ "Dairy" }));
    EXPECT_EQ(form.currentDescription(), QStringLiteral("Dairy"));
    {
        MessageScript script;
        script.expectConfirm(QStringLiteral("Are you sure you want to delete \"Dairy\"?"), true);
        form.deleteItem();
    }
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(form.deleteButton()->isEnabled());
    form.deleteItem(); // nothing left: no question
}

// Clearing the text of an added row and pressing OK still counts as OK, but no row with an empty
// description is posted.
TEST_P(TypeEntryTest, OkWithAnEmptyDescriptionStoresNoBlankRow)
{
    TformTypeEntry form(table());
    form.open({});
    form.addItem();
    form.descriptionEdit()->clear();
    form.pressOk();
    EXPECT_TRUE(form.okPressed());
    EXPECT_TRUE(stored().isEmpty());
}

// Dropping the table makes the post fail with engine-specific text, so only the kind of box is
// checked. The form must stay visible, not count as OK, and keep the typed text.
TEST_P(TypeEntryTest, AFailedPostKeepsTheWindowOpenWithTheText)
{
    seed({ QStringLiteral("Dairy") });
    TformTypeEntry form(table());
    form.open({});
    form.descriptionEdit()->selectAll();
    QTest::keyClicks(form.descriptionEdit(), QStringLiteral("Cheese"));
    db.exec(QStringLiteral("DROP TABLE \"InventoryCategory\""));
    // The engine's own text varies; the user must see an error box.
    testsupport::MessageRecorder recorder;
    form.show();
    form.pressOk();
    recorder.stop();
    EXPECT_EQ(recorder.kinds(), QList<Messages::Kind>({ Messages::Kind::Error }));
    EXPECT_FALSE(form.okPressed());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.descriptionEdit()->text(), QStringLiteral("Cheese"));
}

// With Cancel hidden, Escape must not close the form. The button is checked after show(), so
// isVisible reflects the real state.
TEST_P(TypeEntryTest, WithoutAComboThereIsNoCancelAndEscapeDoesNotClose)
{
    seed({ QStringLiteral("Dairy") });
    TformTypeEntry form(table());
    form.setCancelVisible(false);
    form.open({});
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.cancelButton()->isVisible());
}

// The title bar's close button, which window managers draw although the window asks for none,
// leaves the window as its visible way out does: OK where there is no Cancel (the row being
// edited is kept), Cancel where there is one (it is dropped). Escape does nothing without Cancel.
TEST_P(TypeEntryTest, TheCloseButtonLeavesAsTheWindowsWayOutDoes)
{
    // Each case starts from one Dairy row renamed to Cheese in the box. The stored list is what
    // the table must hold after close: the rename posted when there is no Cancel, and the original
    // row when there is one.
    const struct
    {
        const char *name;
        bool cancelOffered;
        bool okPressed;
        QStringList stored;
    } cases[] = {
        { "without Cancel", false, true, { "Cheese" } },
        { "with Cancel", true, false, { "Dairy" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied for each case, because rows posted in the previous case would
        // otherwise remain.
        db.exec(QStringLiteral("DELETE FROM \"InventoryCategory\""));
        seed({ QStringLiteral("Dairy") });
        TformTypeEntry form(table());
        form.setCancelVisible(c.cancelOffered);
        form.open({});
        form.show();
        form.descriptionEdit()->selectAll();
        QTest::keyClicks(form.descriptionEdit(), QStringLiteral("Cheese"));
        if (!c.cancelOffered) {
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_TRUE(form.isVisible()) << "Escape";
            EXPECT_TRUE(form.isEditing()) << "Escape keeps the row being edited";
        }

        // close() returns true, so the close event is accepted in both cases.
        EXPECT_TRUE(form.close());
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.okPressed(), c.okPressed);
        EXPECT_EQ(form.returnCode(), c.okPressed ? QStringLiteral("Cheese") : QString());
        EXPECT_EQ(stored(), c.stored);
    }
}

// EditTypeList runs the form modally. The scripted steps are therefore queued with a zero-delay
// timer, run inside that modal loop and find the form as the active modal widget. An ASSERT there
// only leaves the lambda. The combo text "dairy" opens the form on Dairy. After OK the combo is
// reloaded (2 seeded rows + Frozen = 3), and the chosen text goes to both the combo and the record
// callback.
TEST_P(TypeEntryTest, LauncherWritesTheChosenDescriptionToComboAndRecord)
{
    seed({ QStringLiteral("Dairy"), QStringLiteral("Meat") });
    QComboBox combo;
    combo.setEditable(true);
    LoadTypeListCombo(&combo, table());
    combo.setEditText(QStringLiteral("dairy"));
    QString recordValue;
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TformTypeEntry *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->cancelButton()->isVisibleTo(form));
        EXPECT_EQ(form->currentDescription(), QStringLiteral("Dairy"));
        form->addItem();
        form->descriptionEdit()->selectAll();
        QTest::keyClicks(form->descriptionEdit(), QStringLiteral("Frozen"));
        form->pressOk();
    });
    EXPECT_TRUE(EditTypeList(
        nullptr, &combo, [&](const QString &v) { recordValue = v; }, table()));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Frozen"));
    EXPECT_EQ(combo.count(), 3) << "the combo's list is refreshed";
    EXPECT_EQ(recordValue, QStringLiteral("Frozen"));

    // On Cancel EditTypeList returns false and the record callback is never called.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TformTypeEntry *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->pressCancel();
    });
    recordValue.clear();
    EXPECT_FALSE(EditTypeList(
        nullptr, &combo, [&](const QString &v) { recordValue = v; }, table()));
    EXPECT_TRUE(recordValue.isEmpty());
}

// accept is an in/out flag. Yes adds the item, stamped with the current server time, and leaves
// the flag true. No sets it to false and adds nothing.
TEST_P(TypeEntryTest, NotInListAddsOnYesAndRefusesOnNo)
{
    bool accept = true;
    {
        MessageScript script;
        script.expectConfirm(QStringLiteral("Do you want to add \"Seafood\"?"), true);
        AddTypeListItem(nullptr, table(), QStringLiteral("Seafood"), accept);
    }
    EXPECT_TRUE(accept);
    EXPECT_EQ(stored(), QStringList({ "Seafood" }));
    EXPECT_EQ(stampOf(QStringLiteral("Seafood")), ServerNow);
    {
        MessageScript script;
        script.expectConfirm(QStringLiteral("Do you want to add \"Bakery\"?"), false);
        AddTypeListItem(nullptr, table(), QStringLiteral("Bakery"), accept);
    }
    EXPECT_FALSE(accept);
    EXPECT_EQ(stored(), QStringList({ "Seafood" }));
}

TEST_P(TypeEntryTest, SmokeTypeList)
{
    seed({ QStringLiteral("Bakery"), QStringLiteral("Beverages"), QStringLiteral("Dairy"), QStringLiteral("Dry Goods"),
        QStringLiteral("Meat"), QStringLiteral("Produce"), QStringLiteral("Seafood") });
    TformTypeEntry form(table());
    form.open(QStringLiteral("Dairy"));
    form.show();
    // The screenshot is saved only for the SQLite run; the assertions below still run on every
    // engine.
    if (engine() == db::Engine::Sqlite)
        testsupport::saveScreen(&form, QStringLiteral("TypeList"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inventory Categories"));
    EXPECT_EQ(form.currentDescription(), QStringLiteral("Dairy"));
}

// Instantiates each TEST_P above once per database engine.
TALVENMARK_ON_BOTH_ENGINES(TypeEntryTest);

// Each case uses a fresh line edit with the mask as its child. A capital follows a space or a
// bracket, as in "(Cold)". Refused symbols such as - and % are dropped, joining their neighbours,
// as "dairy-free" becoming "Dairyfree" shows. setText bypasses the mask.
TEST(TypeDescriptionMask, CapitalisesWordsAndRefusesOtherSymbols)
{
    struct Case
    {
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {
        { "dry goods", "Dry Goods" },
        { "3rd shelf (cold)", "3rd Shelf (Cold)" },
        { "wine & beer", "Wine & Beer" },
        { "dairy-free", "Dairyfree" },
        { "50% off", "50 Off" },
    };
    for (const Case &c : cases) {
        QLineEdit edit;
        new TypeDescriptionMask(&edit);
        QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    QLineEdit edit;
    new TypeDescriptionMask(&edit);
    edit.setText(QStringLiteral("New item"));
    EXPECT_EQ(edit.text(), QStringLiteral("New item")) << "text put in by the program is not changed";
}
