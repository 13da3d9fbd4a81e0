// The report dialogs driven without exec(): rename, new folder, change of password, the
// properties, and, on both engines, the move dialog over the folders and the open and save
// dialog over the store.
#include "app/common/InternationalFormats.h"
#include "reports/dialogs/ReportDialogRules.h"
#include "reports/dialogs/ReportFolderModel.h"
#include "reports/dialogs/ReportListingModel.h"
#include "reports/dialogs/ui/TformChangePassword.h"
#include "reports/dialogs/ui/TformMoveReport.h"
#include "reports/dialogs/ui/TformNewFolder.h"
#include "reports/dialogs/ui/TformOpenReport.h"
#include "reports/dialogs/ui/TformRenameReport.h"
#include "reports/dialogs/ui/TformReportProperties.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/store/ReportPassword.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace reportdialogs;
using namespace reporttest;
using testsupport::MessageScript;

// The label shows the old name, and the edit box takes 60 characters.
TEST(RenameReport, SmokeOkFollowsTheNameAndHandsItOnTrimmed)
{
    TformRenameReport dialog(QStringLiteral("Stock on hand"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename Report"));
    EXPECT_EQ(dialog.labOldName->text(), QStringLiteral("Stock on hand"));
    EXPECT_EQ(dialog.edReportName->maxLength(), 60);
    dialog.show();
    testsupport::saveScreen(&dialog, QStringLiteral("TformRenameReport"));
    const struct
    {
        const char *typed;
        bool ok;
        const char *name;
    } cases[]
        = { { "", false, "" }, { "    ", false, "" }, { " Weekly stock ", true, "Weekly stock" }, { "x", true, "x" } };
    // OK is enabled only while the text has a non-blank character. newName() gives the text
    // trimmed, and blank text gives the empty string.
    for (const auto &c : cases) {
        dialog.edReportName->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.ok) << c.typed;
        EXPECT_EQ(dialog.newName(), QString::fromLatin1(c.name)) << c.typed;
    }
}

// Create stays disabled while the name is empty or blank.
TEST(NewFolder, SmokeCreatesOnlyAUsableName)
{
    TformNewFolder dialog { QString() };
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Folder"));
    EXPECT_EQ(dialog.btnCreate->text(), QStringLiteral("Create &Folder"));
    EXPECT_FALSE(dialog.btnCreate->isEnabled());
    dialog.show();
    testsupport::saveScreen(&dialog, QStringLiteral("TformNewFolder"));
    dialog.edFolderName->setText(QStringLiteral("   "));
    EXPECT_FALSE(dialog.btnCreate->isEnabled());
    {
        // A reserved name passes the blank check, so Create is enabled. Clicking it raises
        // FolderNameReserved and leaves the dialog open.
        MessageScript script;
        script.expectError(FolderNameReserved);
        dialog.edFolderName->setText(QStringLiteral("Favorites"));
        dialog.btnCreate->click();
        EXPECT_TRUE(dialog.isVisible());
    }
    // The blanks around the name are trimmed in folderName().
    dialog.edFolderName->setText(QStringLiteral(" Bar Reports "));
    dialog.btnCreate->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.folderName(), QStringLiteral("Bar Reports"));
}

TEST(ChangePassword, SmokeAsksTheOldPasswordOnlyWhenThereIsOne)
{
    // With no stored password the old-password box is disabled. All three boxes hide their text
    // and take 15 characters.
    TformChangePassword fresh { QString() };
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Change Report Password"));
    EXPECT_FALSE(fresh.edOldpassword->isEnabled());
    for (QLineEdit *box : { fresh.edOldpassword, fresh.edNewPassword, fresh.edConfirmPassword }) {
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->maxLength(), 15);
    }
    fresh.show();
    testsupport::saveScreen(&fresh, QStringLiteral("TformChangePassword"));
    // Letters turn to upper case as they are typed; the field takes 15 characters.
    QTest::keyClicks(fresh.edNewPassword, QStringLiteral("cellar-door-key-17"));
    EXPECT_EQ(fresh.edNewPassword->text(), QStringLiteral("CELLAR-DOOR-KEY"));

    const QString stored = EncodeReportPassword(QStringLiteral("KITCHEN"));
    // With a password stored, the old-password box is enabled and the old password is checked.
    TformChangePassword dialog(stored);
    EXPECT_TRUE(dialog.edOldpassword->isEnabled());
    dialog.show();
    {
        MessageScript script;
        script.expectError(OldPasswordWrong);
        // The new and confirm boxes are still empty, so the wrong old password is the only error
        // raised.
        dialog.edOldpassword->setText(QStringLiteral("PANTRY"));
        dialog.btnOK->click();
        EXPECT_TRUE(dialog.isVisible()) << "a failed check keeps the entries";
    }
    // The right old password with an empty new one passes every check, so the dialog is accepted.
    dialog.edOldpassword->setText(QStringLiteral("KITCHEN"));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.newPassword(), QString()) << "an empty new password removes it";
}

TEST(ReportProperties, SmokeNewReportDefaultsAndTheFactoryToggle)
{
    // A default ReportProperties shows version "1" and category "None". Its invalid dates show as
    // empty text and its factory mark as "No". The Save action is bound to F3.
    TformReportProperties dialog { ReportProperties() };
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Report Properties"));
    EXPECT_EQ(dialog.edVersion->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.cbCategory->currentText(), QStringLiteral("None"));
    EXPECT_EQ(dialog.labDateCreated->text(), QString());
    EXPECT_EQ(dialog.labDateModified->text(), QString());
    EXPECT_EQ(dialog.labFactoryReport->text(), QStringLiteral("No"));
    EXPECT_EQ(dialog.actSave->shortcut(), QKeySequence(Qt::Key_F3));
    dialog.show();
    testsupport::saveScreen(&dialog, QStringLiteral("TformReportProperties"));

    // A double-click on the date-created caption toggles the factory mark, and a second
    // double-click turns it back.
    QTest::mouseDClick(dialog.labDateCreatedCaption, Qt::LeftButton);
    EXPECT_EQ(dialog.labFactoryReport->text(), QStringLiteral("Yes"));
    EXPECT_TRUE(dialog.properties().FactoryReport);
    QTest::mouseDClick(dialog.labDateCreatedCaption, Qt::LeftButton);
    EXPECT_EQ(dialog.labFactoryReport->text(), QStringLiteral("No"));

    {
        // In this dialog, mismatched password boxes raise PropertiesPasswordMismatch, and the
        // dialog stays open.
        MessageScript script;
        script.expectError(PropertiesPasswordMismatch);
        dialog.edPassword->setText(QStringLiteral("cellar"));
        dialog.edConfirmPassword->setText(QStringLiteral("cellars"));
        dialog.actSave->trigger();
        EXPECT_TRUE(dialog.isVisible());
    }
    // Once the boxes match, Save accepts the dialog. The typed password is stored encoded, and the
    // chosen category is kept.
    dialog.edConfirmPassword->setText(QStringLiteral("cellar"));
    dialog.cbCategory->setCurrentText(QStringLiteral("Inventory"));
    dialog.actSave->trigger();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const ReportProperties p = dialog.properties();
    EXPECT_EQ(p.Category, QStringLiteral("Inventory"));
    EXPECT_TRUE(reportPasswordMatches(QStringLiteral("CELLAR"), p.Password)) << "a typed password is stored encoded";
}

TEST(ReportProperties, ShowsAStoredReportsDates)
{
    ReportProperties stored;
    stored.DateCreated = QDateTime(QDate(2024, 11, 2), QTime(9, 7));
    stored.DateModified = QDateTime(QDate(2025, 1, 30), QTime(17, 45));
    stored.FactoryReport = true;
    stored.Password = EncodeReportPassword(QStringLiteral("KITCHEN"));
    // The formats are in force only around construction, and the labels still show them after the
    // reset. So the dates are formatted when the dialog is built: 17:45 reads "5:45 pm".
    ApplyInternationalFormats(QLocale(QLocale::English, QLocale::UnitedStates));
    TformReportProperties dialog(stored);
    ResetInternationalFormats();
    EXPECT_EQ(dialog.labDateCreated->text(), QStringLiteral("11/2/2024  9:07 am"));
    EXPECT_EQ(dialog.labDateModified->text(), QStringLiteral("1/30/2025  5:45 pm"));
    EXPECT_EQ(dialog.labFactoryReport->text(), QStringLiteral("Yes"));
    // The password boxes are left as shown, so the stored form comes back unchanged and is not
    // encoded a second time.
    dialog.accept();
    EXPECT_EQ(dialog.properties().Password, stored.Password) << "an untouched password stays as stored";
}

namespace {

// The fixture is based on ReportsTest, which gives the tests db, reports, addReport, record and
// makeHost. It is run on each engine at the end of the file.
class ReportDialogsTest : public ReportsTest
{
protected:
    // This gives the row of the grid's current index, that is, the folder the grid stands on.
    int folderRow(const TformMoveReport &dialog) const { return dialog.gridFolders->currentIndex().row(); }
};

} // namespace

TEST_P(ReportDialogsTest, SmokeMoveDialogStartsOnTheFolderAndRenamesUnderTheRules)
{
    ReportStore store(db);
    // A folder named "Favorites" is added so the test can check that the move dialog leaves it
    // out.
    store.addFolder(QStringLiteral("Favorites"));
    // With the third argument true, the grid allows renames by key, which is checked below. With
    // false it has no edit triggers, and its items are not editable.
    TformMoveReport dialog(store, 3, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Move Report"));
    EXPECT_EQ(dialog.folders->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Report Folders"));
    QStringList names;
    for (const ReportFolder &f : dialog.folders->folders())
        names << f.Name;
    // "Favorites" is left out of the folder list, while "Favorite Reports" is listed.
    EXPECT_FALSE(names.contains(QStringLiteral("Favorites")));
    EXPECT_TRUE(names.contains(QStringLiteral("Favorite Reports")));
    dialog.show();
    testsupport::saveScreen(&dialog, QStringLiteral("TformMoveReport"));
    EXPECT_EQ(dialog.chosenFolder(), 3);

    // The recycle bin has no row: the grid stands on the first folder.
    for (int start : { ReportRecord::RecycleBin, 0, 99 }) {
        // The recycle bin, 0 and 99 have no folder row. For each of them the grid stands on row 0,
        // and chosenFolder() gives the first folder's number, 1.
        TformMoveReport other(store, start, false);
        EXPECT_EQ(folderRow(other), 0) << start;
        EXPECT_EQ(other.chosenFolder(), 1) << start;
        EXPECT_FALSE(other.folders->flags(other.folders->index(0, 0)) & Qt::ItemIsEditable);
        EXPECT_EQ(other.gridFolders->editTriggers(), QAbstractItemView::NoEditTriggers) << start;
    }
    EXPECT_TRUE(dialog.gridFolders->editTriggers() & QAbstractItemView::EditKeyPressed);

    // rowOf maps a folder number to its row. Folder 1 holds "Inventory Reports" and folder 5 holds
    // "My Reports", as the store checks below confirm.
    const QModelIndex inventory = dialog.folders->index(dialog.folders->rowOf(1), 0);
    const QModelIndex myReports = dialog.folders->index(dialog.folders->rowOf(5), 0);
    {
        // Each rejected rename raises one message, in the order the script expects: blank,
        // reserved, then "My Reports" keeping its name. setData returns false, and the store keeps
        // the old names.
        MessageScript script;
        script.expectError(FolderNameEmpty).expectError(FolderNameReserved).expectError(MyReportsKeepsItsName);
        EXPECT_FALSE(dialog.folders->setData(inventory, QStringLiteral("  ")));
        EXPECT_FALSE(dialog.folders->setData(inventory, QStringLiteral("My Reports")));
        EXPECT_FALSE(dialog.folders->setData(myReports, QStringLiteral("Our Reports")));
    }
    EXPECT_EQ(store.folderName(1), QStringLiteral("Inventory Reports"));
    EXPECT_EQ(store.folderName(5), QStringLiteral("My Reports"));
    // An accepted rename is written to the store trimmed, and the model's index shows the new
    // name.
    EXPECT_TRUE(dialog.folders->setData(inventory, QStringLiteral("  Stock Reports ")));
    EXPECT_EQ(store.folderName(1), QStringLiteral("Stock Reports"));
    EXPECT_EQ(inventory.data().toString(), QStringLiteral("Stock Reports"));

    // Renaming does not move the current row, so OK still gives the folder the dialog started on,
    // 3.
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenFolder(), 3);
}

TEST_P(ReportDialogsTest, SmokeSaveDialogListsAFoldersReportsAndMakesFolders)
{
    // small is the new report's number. Its Size is set to 1023 bytes below, so by the
    // whole-kilobyte rule it lists as "0 KB".
    const int small = addReport(QStringLiteral("Stock"), 2, stockReport());
    addReport(QStringLiteral("Count sheet"), 2, stockReport());
    // "Elsewhere" goes to folder 3, so folder 2 lists two reports.
    addReport(QStringLiteral("Elsewhere"), 3, stockReport());
    db.exec(QStringLiteral(R"(UPDATE "ReportItemInventory" SET "Size" = 1023 WHERE "Number" = ?)"), { small });
    ReportStore store(db);
    store.addFolder(QStringLiteral("Favorites"));

    ReportChoice choice;
    choice.mode = ReportChoice::Save;
    choice.folder = 2;
    choice.name = QStringLiteral("Weekly stock");
    // In Save mode the dialog shows the report name in its title, a Save button and a "Save in"
    // label. The folder box starts on folder 2 without "Favorites", and the name box is filled
    // from choice.name.
    TformOpenReport dialog(store, choice);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Weekly stock As"));
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("&Save"));
    EXPECT_EQ(dialog.labSaveIn->text(), QStringLiteral("Save &in:"));
    EXPECT_EQ(dialog.lucFolders->currentText(), QStringLiteral("Purchasing Reports"));
    EXPECT_EQ(dialog.lucFolders->findText(QStringLiteral("Favorites")), -1);
    EXPECT_EQ(dialog.edItemName->text(), QStringLiteral("Weekly stock"));
    ASSERT_EQ(dialog.items->rowCount(), 2);
    EXPECT_EQ(dialog.items->index(0, 0).data().toString(), QStringLiteral("Stock"));
    EXPECT_EQ(dialog.items->index(0, 1).data().toString(), QStringLiteral("0 KB"));
    EXPECT_EQ(dialog.items->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Modified"));
    EXPECT_FALSE(dialog.items->index(0, 2).data().toString().isEmpty());
    // setDetailView(true) turns the stacked widget to the details table.
    dialog.setDetailView(true);
    EXPECT_EQ(dialog.lvItems->currentWidget(), dialog.lvDetails);
    dialog.show();
    // The new-folder button shows in Save mode and is hidden in Open mode, as the next test
    // checks.
    EXPECT_FALSE(dialog.sbNewFolder->isHidden());
    testsupport::saveScreen(&dialog, QStringLiteral("TformOpenReport-Save"));

    // Choosing a folder lists it; a click on a report does not fill the name.
    dialog.lucFolders->setCurrentIndex(dialog.lucFolders->findText(QStringLiteral("Recipe Reports")));
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
    // would. The list then holds folder 3's single report.
    emit dialog.lucFolders->activated(dialog.lucFolders->currentIndex());
    EXPECT_EQ(dialog.FolderID(), 3);
    EXPECT_EQ(dialog.items->rowCount(), 1);

    // The typed name replaces the one the dialog was given. OK sets okPressed, and choice()
    // carries the listed folder and the typed name.
    dialog.edItemName->setText(QStringLiteral("Weekly stock (bar)"));
    dialog.btnOK->click();
    EXPECT_TRUE(dialog.okPressed());
    EXPECT_EQ(dialog.choice().folder, 3);
    EXPECT_EQ(dialog.choice().name, QStringLiteral("Weekly stock (bar)"));
}

TEST_P(ReportDialogsTest, SmokeOpenDialogShowsTheFolderItLists)
{
    addReport(QStringLiteral("Stock"), 1, stockReport());
    ReportChoice choice;
    // The mode is left at its default, which gives the Open texts. The recycle bin has no entry in
    // the folder box.
    choice.folder = ReportRecord::RecycleBin;
    TformOpenReport dialog(ReportStore(db), choice);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Report"));
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("&Open"));
    EXPECT_EQ(dialog.labSaveIn->text(), QStringLiteral("Look &in:"));
    dialog.show();
    EXPECT_TRUE(dialog.sbNewFolder->isHidden());
    testsupport::saveScreen(&dialog, QStringLiteral("TformOpenReport-Open"));
    // A folder without a row: the first folder is shown, and it is the one listed.
    EXPECT_EQ(dialog.lucFolders->currentText(), QStringLiteral("Inventory Reports"));
    EXPECT_EQ(dialog.FolderID(), 1);
    EXPECT_EQ(dialog.items->rowCount(), 1);
    // Cancel leaves okPressed false.
    dialog.btnCancel->click();
    EXPECT_FALSE(dialog.okPressed());
}

TEST_P(ReportDialogsTest, ReportPropertiesOfADesignedReportAreSaved)
{
    // The designer callback edits the session's properties through the dialog, writes them back
    // and saves. The host's new report is stored with what was set here.
    reports.designer = [](QWidget *, ReportDesignSession &session) {
        TformReportProperties dialog(session.properties());
        EXPECT_EQ(dialog.edVersion->text(), QStringLiteral("1"));
        EXPECT_EQ(dialog.labFactoryReport->text(), QStringLiteral("No"));
        // The double-click sets the factory mark, which is saved as 1.
        QTest::mouseDClick(dialog.labDateCreatedCaption, Qt::LeftButton);
        dialog.edAuthor->setText(QStringLiteral("Ann"));
        dialog.accept();
        session.properties() = dialog.properties();
        EXPECT_TRUE(session.save());
    };
    // The new report goes to folder 4. The newest report is found as the largest Number.
    makeHost()->DesignNewReport(4);
    const int number = db.scalar(QStringLiteral(R"(SELECT MAX("Number") FROM "ReportItemInventory")")).toInt();
    const ReportRecord saved = record(number);
    EXPECT_EQ(saved.Name, QStringLiteral("New Report"));
    EXPECT_EQ(saved.FolderNumber, 4);
    EXPECT_EQ(saved.FactoryReport, 1);
    EXPECT_EQ(saved.Author, QStringLiteral("Ann"));
    EXPECT_EQ(saved.Version, QStringLiteral("1"));
    EXPECT_EQ(saved.Category, QStringLiteral("None"));
}

TEST_P(ReportDialogsTest, ChangingAPasswordThroughTheHost)
{
    const int number = addReport(QStringLiteral("Stock"), 1, stockReport());
    // The dialog as the user fills it: old password (when asked), new one and its confirmation.
    QString oldTyped, newTyped;
    bool oldAsked = false;
    ReportDialogs dialogs;
    // The callback takes the stored password in and gives the new one back. It returns false when
    // the dialog is not accepted, and the password is then left as it was. oldAsked records
    // whether the old-password box was enabled.
    dialogs.askChangeReportPassword = [&](QWidget *, QString &password) {
        TformChangePassword dialog(password);
        oldAsked = dialog.edOldpassword->isEnabled();
        dialog.edOldpassword->setText(oldTyped);
        dialog.edNewPassword->setText(newTyped);
        dialog.edConfirmPassword->setText(newTyped);
        dialog.btnOK->click();
        if (dialog.result() != QDialog::Accepted)
            return false;
        password = dialog.newPassword();
        return true;
    };
    reports.dialogs = dialogs;
    auto host = makeHost();

    // Nothing is stored yet, so the old password is not asked. "CELLAR" is stored encoded and
    // matches "cellar", because case does not count.
    newTyped = QStringLiteral("CELLAR");
    host->ChangeReportPassword(number);
    EXPECT_FALSE(oldAsked);
    EXPECT_TRUE(reportPasswordMatches(QStringLiteral("cellar"), record(number).Password));

    // Now a password is stored, so the old password is asked. An empty new password clears it.
    oldTyped = QStringLiteral("CELLAR");
    newTyped.clear();
    host->ChangeReportPassword(number);
    EXPECT_TRUE(oldAsked);
    EXPECT_EQ(record(number).Password, QString()) << "an empty new password removes it";

    // "ABC" is too short: the dialog raises the error and is not accepted, so the callback returns
    // false and the stored password stays empty.
    newTyped = QStringLiteral("ABC");
    {
        MessageScript script;
        script.expectError(NewPasswordTooShort);
        host->ChangeReportPassword(number);
    }
    EXPECT_EQ(record(number).Password, QString());
}

// Each TEST_P of the fixture runs once on each database engine.
TALVENMARK_ON_BOTH_ENGINES(ReportDialogsTest);
