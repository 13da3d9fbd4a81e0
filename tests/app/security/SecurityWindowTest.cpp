// The security window on each engine: ticks saved when the group changes and on Close, the
// "Administrator" group locked, groups added, renamed and deleted through its dialogs.
#include "app/data/PermissionCodes.h"
#include "app/security/ui/TformAskSecurityGroup.h"
#include "app/security/ui/TformGroupEntry.h"
#include "app/security/ui/TformSecurity.h"
#include "tests/app/AppTables.h"
#include "tests/app/security/SecurityFixture.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

using namespace permission;
using securitytest::serverNow;

// Denies "Kitchen" (3) the register operations 17 and 20 and the inventory operations 1007 and
// 1009, so the window has both kinds of row to show or hide.
class SecurityWindowTest : public securitytest::SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        if (!db.isValid())
            return;
        for (int operation : { 17, 20, 1007, 1009 })
            apptest::denyOperation(db, 3, operation);
    }

    // The permission check gives the same answer, `allowed`, for every operation. The fixed clock
    // matches the one the data tests use.
    SecurityContext context(bool allowed = true) const
    {
        return { db, &serverNow, [allowed](int) { return allowed; } };
    }
};

// Row 2 is "Kitchen". ProgramDefaults and Security show unticked, and the expected rows in the
// next tests make them the operations 1007 and 1009. Vendors, which Kitchen is not denied, stays
// ticked.
TEST_P(SecurityWindowTest, SmokeShowsTheGroupsAndTheCurrentProfile)
{
    TformSecurity form(context());
    form.selectGroupRow(2);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Security Groups and Profiles"));
    EXPECT_EQ(form.groupNames(), QStringList({ "Administrator", "Manager", "Kitchen" }));
    EXPECT_EQ(form.lbProfiles->count(), 13);
    EXPECT_EQ(form.lbProfiles->item(0)->text(), QStringLiteral("Modification Permissions"));
    EXPECT_EQ(form.lbProfiles->item(7)->text(), QStringLiteral("Access Permissions"));
    EXPECT_EQ(form.width(), 450);
    // The register's deny rows (17, 20) are not in the profile; the inventory's are unticked.
    EXPECT_FALSE(form.isTicked(ProgramDefaults));
    EXPECT_FALSE(form.isTicked(Security));
    EXPECT_TRUE(form.isTicked(Vendors));
    testsupport::saveScreen(&form, QStringLiteral("TformSecurity"));
}

// Unticking Vendors for "Manager" writes nothing until another group is selected. That write
// covers only Manager, leaving Kitchen's rows alone. Back on Manager, Vendors is reticked and
// InitialStock unticked. Close saves that pending change, so the rows become just InitialStock.
TEST_P(SecurityWindowTest, TicksAreSavedWhenTheGroupChangesAndOnClose)
{
    TformSecurity form(context());
    ASSERT_TRUE(form.selectGroupRow(1));
    form.setTicked(Vendors, false);
    EXPECT_TRUE(form.listChanged());
    EXPECT_TRUE(denied(2).isEmpty()); // nothing written before the group changes
    ASSERT_TRUE(form.selectGroupRow(2));
    EXPECT_EQ(denied(2), QList<int>({ Vendors }));
    EXPECT_EQ(denied(3), QList<int>({ 17, 20, 1007, 1009 }));

    ASSERT_TRUE(form.selectGroupRow(1));
    EXPECT_FALSE(form.isTicked(Vendors));
    form.setTicked(Vendors, true);
    form.setTicked(InitialStock, false);
    form.btnClose->click();
    // Close ends the window as Rejected, yet the pending ticks are still saved.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(denied(2), QList<int>({ InitialStock }));
}

// Ticking the two inventory operations clears their rows and unticking Recipes adds one. The
// register's 17 and 20, which the window never shows, survive the save.
TEST_P(SecurityWindowTest, TheRegistersOwnRowsSurviveEverySave)
{
    TformSecurity form(context());
    ASSERT_TRUE(form.selectGroupRow(2));
    form.setTicked(ProgramDefaults, true);
    form.setTicked(Security, true);
    form.setTicked(Recipes, false);
    form.closeWindow();
    EXPECT_EQ(denied(3), QList<int>({ 17, 20, Recipes }));
}

TEST_P(SecurityWindowTest, AFailedSaveKeepsTheGroupAndItsTicks)
{
    // Here every insert into "Permissions" fails, not just one operation's.
    if (db.isPostgres()) {
        db.exec("CREATE FUNCTION refuse_permission() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE EXCEPTION 'injected fault'; END $$");
        db.exec("CREATE TRIGGER refuse_permission BEFORE INSERT ON \"Permissions\" FOR EACH ROW "
                "EXECUTE FUNCTION refuse_permission()");
    } else {
        db.exec(R"(CREATE TRIGGER refuse_permission BEFORE INSERT ON "Permissions" )"
                R"(BEGIN SELECT RAISE(ABORT, 'injected fault'); END)");
    }
    TformSecurity form(context());
    ASSERT_TRUE(form.selectGroupRow(2));
    form.setTicked(Vendors, false);
    testsupport::MessageRecorder boxes;
    // Leaving Kitchen has to save its pending tick first. That save fails, so the selection is
    // refused and stays on Kitchen.
    EXPECT_FALSE(form.selectGroupRow(1));
    form.closeWindow();
    boxes.stop();
    // One error box comes from the refused group change and one from the failed save on close.
    // Afterwards the unsaved tick is still pending and the stored rows are unchanged.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].first, Messages::Kind::Error);
    EXPECT_EQ(form.currentGroupName(), QStringLiteral("Kitchen"));
    EXPECT_FALSE(form.isTicked(Vendors));
    EXPECT_TRUE(form.listChanged());
    EXPECT_EQ(denied(3), QList<int>({ 17, 20, 1007, 1009 }));
}

TEST_P(SecurityWindowTest, AdministratorIsLocked)
{
    // A stray deny row for Vendors, which the window must neither show nor rewrite.
    apptest::denyOperation(db, 1, Vendors); // a row another program left
    TformSecurity form(context());
    // For Administrator every operation shows ticked, despite the stray row, and the profile list,
    // Edit and Delete are disabled.
    ASSERT_TRUE(form.selectGroupRow(0));
    EXPECT_FALSE(form.lbProfiles->isEnabled());
    for (int operation : { InventoryItems, Vendors, Security, InitialStock })
        EXPECT_TRUE(form.isTicked(operation)) << operation;
    EXPECT_FALSE(form.btnEdit->isEnabled());
    EXPECT_FALSE(form.btnDelete->isEnabled());
    EXPECT_FALSE(form.actEdit->isEnabled());
    EXPECT_FALSE(form.actDelete->isEnabled());
    // The commands do nothing for it, whatever starts them: no dialog, no box.
    form.editGroup();
    form.deleteGroup();
    // Emitting the grid's double-click signal directly covers the third way a command can start.
    emit form.gridGroups->doubleClicked(form.gridGroups->currentIndex());
    form.closeWindow();
    // Closing leaves the stray row in place because nothing is saved for the locked group.
    EXPECT_EQ(denied(1), QList<int>({ Vendors }));
    EXPECT_EQ(form.groupNames().first(), QStringLiteral("Administrator"));

    // Selecting any other group enables the controls again.
    ASSERT_TRUE(form.selectGroupRow(1));
    EXPECT_TRUE(form.lbProfiles->isEnabled());
    EXPECT_TRUE(form.btnEdit->isEnabled());
    EXPECT_TRUE(form.btnDelete->isEnabled());
}

TEST_P(SecurityWindowTest, NameDialogSmokeAddsAndRenamesGroups)
{
    TformSecurity form(context());
    // The handler is registered before the click that opens the modal dialog. OK stays disabled
    // until a name is typed, and the field takes at most 25 characters.
    testsupport::whenModal<TformGroupEntry>([](TformGroupEntry &entry) {
        EXPECT_EQ(entry.windowTitle(), QStringLiteral("User Group Entry"));
        EXPECT_FALSE(entry.btnOK->isEnabled());
        EXPECT_EQ(entry.edGroupName->maxLength(), 25);
        QTest::keyClicks(entry.edGroupName, QStringLiteral("Bar Staff"));
        EXPECT_TRUE(entry.btnOK->isEnabled());
        testsupport::saveScreen(&entry, QStringLiteral("TformGroupEntry"));
        entry.btnOK->click();
    });
    form.btnAdd->click();
    EXPECT_EQ(form.groupNames(), QStringList({ "Administrator", "Manager", "Kitchen", "Bar Staff" }));
    // The new group is selected. It has no deny rows, so every operation shows ticked.
    EXPECT_EQ(form.currentGroupName(), QStringLiteral("Bar Staff"));
    for (int operation : { InventoryItems, Vendors, Security })
        EXPECT_TRUE(form.isTicked(operation));

    // Another group's name in other letters is refused and the dialog stays; Cancel keeps the name.
    testsupport::MessageScript script;
    // The first OK, with "KITCHEN", clashes with Kitchen ignoring case, so the error box appears
    // and the dialog stays open for the second try.
    script.expectError(QStringLiteral("This group name already exists!"));
    testsupport::whenModal<TformGroupEntry>([](TformGroupEntry &entry) {
        EXPECT_EQ(entry.edGroupName->text(), QStringLiteral("Bar Staff"));
        entry.edGroupName->setText(QStringLiteral("KITCHEN"));
        entry.btnOK->click();
        EXPECT_TRUE(entry.isVisible());
        entry.edGroupName->setText(QStringLiteral("Bar"));
        entry.btnOK->click();
    });
    form.actEdit->trigger();
    EXPECT_EQ(form.currentGroupName(), QStringLiteral("Bar"));
    // One row named "Bar" shows that the rename rewrote "Bar Staff" rather than adding a group.
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "Groups" WHERE "Description" = 'Bar')").toInt(), 1);
}

// Kitchen has three members, so the confirmation gives their count and the move dialog follows.
// The move dialog offers the two other groups with Administrator first. Picking index 1, Manager,
// moves all three to group 2 before Kitchen and its deny rows are deleted.
TEST_P(SecurityWindowTest, MoveDialogSmokeMovesTheMembersBeforeTheGroupIsDeleted)
{
    for (const char *code : { "A", "B", "C" })
        apptest::addStaff(db, { QString::fromLatin1(code), QString::fromLatin1(code), QStringLiteral("Full Time"), 3 });
    TformSecurity form(context());
    ASSERT_TRUE(form.selectGroupRow(2));
    testsupport::MessageScript script;
    script.expectConfirm(
        QStringLiteral(
            "There are 3 staff members that belong to this group.\nDo you want to delete group \"Kitchen\"?"),
        true);
    testsupport::whenModal<TformAskSecurityGroup>([](TformAskSecurityGroup &ask) {
        EXPECT_EQ(ask.windowTitle(), QStringLiteral("Move Users to Another Group"));
        // Two choices, because the group being deleted is not offered as a target.
        EXPECT_EQ(ask.lucGroup->count(), 2);
        EXPECT_EQ(ask.lucGroup->currentText(), QStringLiteral("Administrator"));
        testsupport::saveScreen(&ask, QStringLiteral("TformAskSecurityGroup"));
        ask.lucGroup->setCurrentIndex(1);
        ask.btnOK->click();
    });
    form.btnDelete->click();
    EXPECT_EQ(form.groupNames(), QStringList({ "Administrator", "Manager" }));
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "Staff" WHERE "Security Group" = 2)").toInt(), 3);
    EXPECT_TRUE(denied(3).isEmpty());
}

// The only staff member is in Manager. Kitchen therefore gets one plain confirmation and no move
// dialog.
TEST_P(SecurityWindowTest, DeletingWithoutMembersAsksOnceAndCancelChangesNothing)
{
    apptest::addStaff(db, { QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Full Time"), 2 });
    TformSecurity form(context());
    ASSERT_TRUE(form.selectGroupRow(2));
    {
        testsupport::MessageScript script;
        script.expectConfirm(QStringLiteral("Do you want to delete group \"Kitchen\"?"), true);
        form.actDelete->trigger();
    }
    EXPECT_EQ(form.groupNames(), QStringList({ "Administrator", "Manager" }));
    EXPECT_TRUE(denied(3).isEmpty());

    // Cancelling the move cancels the deletion.
    ASSERT_TRUE(form.selectGroupRow(1));
    testsupport::MessageScript script;
    script.expectConfirm(
        QStringLiteral(
            "There are 1 staff members that belong to this group.\nDo you want to delete group \"Manager\"?"),
        true);
    // Cancelling the move dialog after the confirmation leaves Manager and its member where they
    // were.
    testsupport::whenModal<TformAskSecurityGroup>([](TformAskSecurityGroup &ask) { ask.btnCancel->click(); });
    form.deleteGroup();
    EXPECT_EQ(form.groupNames(), QStringList({ "Administrator", "Manager" }));
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "Staff" WHERE "Security Group" = 2)").toInt(), 1);
}

TEST_P(SecurityWindowTest, MembersWithoutAnotherGroupKeepTheirGroup)
{
    // With only Kitchen left, its member has no group to go to. The window shows an error instead
    // of a move dialog and keeps the group.
    db.exec(R"(DELETE FROM "Groups" WHERE "Number" <> 3)");
    apptest::addStaff(db, { QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Full Time"), 3 });
    TformSecurity form(context());
    testsupport::MessageScript script;
    script.expectError(QStringLiteral("The 1 staff members of this group must first be moved to another security "
                                      "group, and there is none to move them to."));
    form.deleteGroup();
    EXPECT_EQ(form.groupNames(), QStringList({ "Kitchen" }));
}

// The refusing check records which operation it was asked about. ShowSecurity must ask for
// SecurityWindow and show the warning instead of the window.
TEST_P(SecurityWindowTest, ShowSecurityNeedsTheSecurityWindowPermission)
{
    int asked = 0;
    SecurityContext refused = context();
    refused.canUserDoOperation = [&asked](int operation) {
        asked = operation;
        return false;
    };
    testsupport::MessageScript script;
    script.expectWarning(QStringLiteral("Access denied."));
    ShowSecurity(nullptr, refused);
    EXPECT_EQ(asked, SecurityWindow);

    // With a permitting context, the window opens modally and the registered handler closes it.
    testsupport::whenModal<TformSecurity>([](TformSecurity &form) { form.btnClose->click(); });
    ShowSecurity(nullptr, context());
}

TALVENMARK_ON_BOTH_ENGINES(SecurityWindowTest);

} // namespace
