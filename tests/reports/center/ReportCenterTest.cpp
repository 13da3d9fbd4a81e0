// The Reports center on both engines over the factory reports and small fixtures: folders and
// the favourites view, where new and imported reports go, the embedded preview with its
// criteria, the list's position after a delete, renaming, moving and restoring, permission 16,
// and the designer reached through the host.
#include "app/frame/ui/TLbSpeedButton.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformChildList.h"
#include "app/services/ui/CenterActionManager.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ui/ReportPreview.h"
#include "reports/center/PreviewStatusText.h"
#include "reports/center/ui/TformCenterReport.h"
#include "reports/center/ui/TformReportPreview.h"
#include "reports/dialogs/ReportFolderModel.h"
#include "reports/dialogs/ui/TformMoveReport.h"
#include "reports/dialogs/ui/TformRenameReport.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/host/ReportFileActions.h"
#include "reports/store/FactoryReports.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/ActionCaptions.h"
#include "tests/support/CenterFrame.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace reporttest;
using testsupport::actionCaptions;
using testsupport::MessageScript;

namespace {

// Folder action captions in the order the center lists them. The caption checks place them between
// "Choose Reports" and "Recycle Bin".
const QStringList FolderNames { "Inventory Reports", "Purchasing Reports", "Recipe Reports", "Management Reports",
    "My Reports", "Talvenmark Reports", "Favorite Reports" };

// Runs the center inside a real TformAppFrame that reaches the test database through the
// application services. makeCenter builds a center from the reports context as it stands at that
// call, so a test that changes reports.designer or reports.files calls makeCenter again
// afterwards.
class ReportCenterTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // Each test starts with no reports in the store. The first test installs the factory
        // reports itself.
        db.exec(QStringLiteral(R"(DELETE FROM "ReportItemInventory")"));
        // The center in the main window's frame, as the program shows it.
        frame = std::make_unique<TformAppFrame>();
        // The caption label and status bar belong to the frame, so these pointers stay valid until
        // TearDown resets the frame.
        caption = frame->mainCaptionLabel();
        statusBar = frame->mainStatusBar();
        TdcApplicationServices &services = ApplicationServices();
        services.SetDataConnection(db);
        services.SetSystemDataConnection(db);
        // User settings go under a registry path of this test's own.
        services.SetUserRegistryPath(QStringLiteral("\\Software\\Talvenmark\\ReportCenterTest"));
        testsupport::hostCenters(*frame);
        services.SetStatusBar(statusBar);
        frame->showMaximized();
    }
    void TearDown() override
    {
        // The center is attached to the frame's child frame, so it goes first, then the frame. The
        // services were given the database in SetUp and are freed before the base tear-down runs.
        center.reset();
        frame.reset();
        TdcApplicationServices::FreeApplicationServices();
        ReportsTest::TearDown();
    }

    TformCenterReport &makeCenter()
    {
        center = std::make_unique<TformCenterReport>(reports);
        center->SetParentFrame(frame->ChildFrame());
        // Every operation except 16 is allowed. Operation 16 follows maintenance, which the lambda
        // reads on each call.
        center->SetPermissionCheck([this](int operation) { return operation != 16 || maintenance; });
        center->BuildFolderActions();
        center->ShowCurrentChild(nullptr);
        return *center;
    }
    TformChildList &list() { return *center->MainListForm(); }
    QAction *folderAction(const QString &name)
    {
        // Actions are matched on their text. An unknown name yields the recycle bin action, so
        // choose("Recycle Bin") reaches the bin whether or not it is among FolderActions.
        for (QAction *a : center->FolderActions())
            if (a->text() == name)
                return a;
        return center->actRecycleBin;
    }
    void choose(const QString &folder) { folderAction(folder)->trigger(); }
    QStringList listedNames()
    {
        QStringList names;
        // Fetching everything first makes rowCount cover every row, not only those fetched so far.
        list().queryList->fetchAll();
        for (int row = 0; row < list().queryList->rowCount(); ++row)
            names << list().queryList->text(row, QStringLiteral("Name"));
        return names;
    }
    void standOn(const QString &name)
    {
        // A name that is not listed gives -1, and the assertion reports that name.
        const int row = int(listedNames().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        // As a plain click: this row alone is selected.
        list().gridList->selectionModel()->setCurrentIndex(
            list().queryList->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Reads the Name field of the list's current row.
    QString currentName() { return list().GetFieldValue(QStringLiteral("Name")); }
    // A report of the fixture, not a favourite.
    int add(const QString &name, int folder, const report::ReportTemplate &t = stockReport())
    {
        // addReport stores Favorite as true. Clearing it means only markFavorite puts a fixture
        // report into the favourites view.
        const int number = addReport(name, folder, t);
        db.exec(
            QStringLiteral(R"(UPDATE "ReportItemInventory" SET "Favorite" = ? WHERE "Number" = ?)"), { false, number });
        return number;
    }
    void markFavorite(int number)
    {
        db.exec(
            QStringLiteral(R"(UPDATE "ReportItemInventory" SET "Favorite" = ? WHERE "Number" = ?)"), { true, number });
    }
    // Processes pending events once. Tests call it after triggers whose effects arrive through
    // posted events.
    static void runPosted() { QCoreApplication::processEvents(); }
    // The navigation button of an action, as the frame shows it.
    TLbSpeedButton *button(const QString &caption) const
    {
        // Answers null when no navigation button has the caption; callers check this with
        // ASSERT_NE.
        for (TLbSpeedButton *b : frame->navigationButtons())
            if (b->caption() == caption)
                return b;
        return nullptr;
    }
    // Answers null when the current child is not in the center's map.
    TChildForm *shownChild() const { return center->ChildForms().value(center->CurrentChild()); }

    // Read at each permission check, so a test sets it before makeCenter to remove permission 16.
    bool maintenance = true;
    std::unique_ptr<TformAppFrame> frame;
    QLabel *caption = nullptr;
    QStatusBar *statusBar = nullptr;
    std::unique_ptr<TformCenterReport> center;
};

// A stock report whose Category the search-criteria dialog asks for.
report::ReportTemplate stockByCategory()
{
    // showAllValues starts true. The criteria stub in the preview test turns it off and fills in
    // the value it answers with.
    report::ReportTemplate t = stockReport();
    report::SearchCriterion category;
    category.dataView = QStringLiteral("Stock");
    category.field = QStringLiteral("Category");
    category.showAllValues = true;
    t.criteria = { category };
    return t;
}

} // namespace

TEST_P(ReportCenterTest, SmokeShowsTheFactoryReportsByFolder)
{
    // Installed before makeCenter, so the first folder already has rows when the center opens.
    installFactoryReports(db, serverNow());
    makeCenter();
    EXPECT_EQ(center->CenterTitle(), QStringLiteral("Reports"));
    QStringList expected { "Choose Reports" };
    expected += FolderNames;
    expected += { "Recycle Bin", " ", "Find Report", "Print Reports", "Print", "Preview", "Customize Reports",
        "Create new report...", "Edit report...", "Manage Reports", "Rename Report...", "Delete report...",
        "Move Report...", "Import Report...", "Export Report...", " ", "Customize view..." };
    EXPECT_EQ(actionCaptions(center->CenterActions()), expected);
    EXPECT_EQ(center->actPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(center->actEditRecord->shortcut(), QKeySequence(Qt::Key_F9));
    // The bin's action carries -2, the folder number that new and imported reports get while the
    // bin is shown.
    EXPECT_EQ(center->actRecycleBin->data().toInt(), -2);

    // The center opens on the first folder, Inventory Reports, checked and named in the caption.
    EXPECT_EQ(caption->text(), QStringLiteral("Report List - Inventory Reports"));
    EXPECT_TRUE(folderAction(QStringLiteral("Inventory Reports"))->isChecked());
    const QStringList inventory = listedNames();
    EXPECT_TRUE(inventory.contains(QStringLiteral("Stock on Hand and Value"))) << inventory.join(", ").toStdString();
    EXPECT_FALSE(inventory.contains(QStringLiteral("Purchase Order")));

    choose(QStringLiteral("Purchasing Reports"));
    EXPECT_EQ(caption->text(), QStringLiteral("Report List - Purchasing Reports"));
    EXPECT_TRUE(listedNames().contains(QStringLiteral("Purchase Order")));
    EXPECT_TRUE(center->actPreview->isEnabled());
    testsupport::saveScreen(frame.get(), QStringLiteral("TformCenterReport"));

    choose(QStringLiteral("Talvenmark Reports"));
    // An empty folder shows the no-data panel. Commands that need a row stay disabled.
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_FALSE(list().panelNoData->isHidden());
    EXPECT_EQ(list().panelNoData->text(),
        QStringLiteral("There are no reports in this folder. Select another folder under \"Choose Reports\" (on "
                       "the left side)."));
    EXPECT_FALSE(center->actPreview->isEnabled()) << "commands without a row stay disabled";
    EXPECT_FALSE(center->actRename->isEnabled());
}

TEST_P(ReportCenterTest, SmokeFavouritesViewListsTheFavouritesOfEveryFolder)
{
    // One favourite, "Old count", lies in the recycle bin. The expected list shows that the
    // favourites view includes it.
    const int stock = add(QStringLiteral("Stock"), 1);
    add(QStringLiteral("Usage"), 1);
    const int orders = add(QStringLiteral("Open orders"), 2);
    const int binned = add(QStringLiteral("Old count"), ReportRecord::RecycleBin);
    markFavorite(stock);
    markFavorite(orders);
    markFavorite(binned);
    makeCenter();
    choose(QStringLiteral("Favorite Reports"));
    EXPECT_EQ(caption->text(), QStringLiteral("Report List - Favorite Reports"));
    QStringList names = listedNames();
    // Sorted because this check covers membership, not order.
    names.sort();
    EXPECT_EQ(names, (QStringList { "Old count", "Open orders", "Stock" }));
    testsupport::saveScreen(frame.get(), QStringLiteral("TformCenterReport-Favorites"));

    // Marking from the list flips the mark and the view follows.
    standOn(QStringLiteral("Stock"));
    // Unmarking in the favourites view removes the row from that view at once.
    list().actMarkAsFavorite->trigger();
    EXPECT_FALSE(record(stock).Favorite);
    EXPECT_FALSE(listedNames().contains(QStringLiteral("Stock")));
    choose(QStringLiteral("Inventory Reports"));
    standOn(QStringLiteral("Usage"));
    // Marking from the report's own folder adds it to the favourites view.
    list().actMarkAsFavorite->trigger();
    choose(QStringLiteral("Favorite Reports"));
    EXPECT_TRUE(listedNames().contains(QStringLiteral("Usage")));
}

TEST_P(ReportCenterTest, NewAndImportedReportsGoToTheFolderShown)
{
    int designedIn = 0;
    // The designer stub records the folder its session was opened for.
    reports.designer = [&](QWidget *, ReportDesignSession &session) { designedIn = session.folder(); };
    QList<int> importedInto;
    ReportFileActions files;
    files.importReports = [&](QWidget *, const db::Database &, int folder) {
        importedInto.append(folder);
        return true;
    };
    reports.files = files;
    makeCenter();

    // Folder shown, then the folder that new and imported reports go to. The favourites view sends
    // them to folder 5 and the bin to -2.
    const struct
    {
        const char *folder;
        int target;
    } cases[] = { { "Recipe Reports", 3 }, { "Favorite Reports", 5 }, { "Recycle Bin", -2 } };
    for (const auto &c : cases) {
        choose(QString::fromLatin1(c.folder));
        center->actNewRecord->trigger();
        // The designer is reached only after posted events run.
        runPosted();
        EXPECT_EQ(designedIn, c.target) << c.folder;
        center->actImportReport->trigger();
        // value() gives 0 on an empty list, so an import that never ran fails the comparison
        // instead of crashing.
        EXPECT_EQ(importedInto.value(importedInto.size() - 1), c.target) << c.folder;
    }

    // Without "My Reports" the favourites view has nowhere to put an import, and says so.
    db.exec(QStringLiteral(R"(UPDATE "ReportFolderInventory" SET "Name" = 'Ann''s Reports' WHERE "Number" = 5)"));
    center->BuildFolderActions();
    choose(QStringLiteral("Favorite Reports"));
    importedInto.clear();
    {
        // The script's scope covers only the one trigger expected to show this message.
        MessageScript script;
        script.expect(Messages::Kind::Information,
            QStringLiteral("There is no folder \"My Reports\" to import reports into while the favorites are shown, "
                           "so nothing was imported. Choose the folder the reports should go to and import them "
                           "there."));
        center->actImportReport->trigger();
    }
    EXPECT_TRUE(importedInto.isEmpty());
}

TEST_P(ReportCenterTest, ImportAndExportWaitForTheReportFiles)
{
    add(QStringLiteral("Stock"), 1);
    makeCenter();
    // Without reports.files, import and export stay disabled.
    EXPECT_FALSE(center->actImportReport->isEnabled());
    EXPECT_FALSE(center->actExportReport->isEnabled());

    QList<QPair<int, QStringList>> exported;
    ReportFileActions files;
    files.importReports = [](QWidget *, const db::Database &, int) { return false; };
    files.exportReports = [&](QWidget *, const db::Database &, int number, const QStringList &selected) {
        exported.append({ number, selected });
    };
    reports.files = files;
    // A second center picks up the file actions set above.
    makeCenter();
    choose(QStringLiteral("Inventory Reports"));
    EXPECT_TRUE(center->actImportReport->isEnabled());
    ASSERT_TRUE(center->actExportReport->isEnabled());
    center->actExportReport->trigger();
    ASSERT_EQ(exported.size(), 1);
    // The exported number, as text, equals the key of the list's current row.
    EXPECT_EQ(QString::number(exported[0].first), list().KeyValue());
}

TEST_P(ReportCenterTest, SmokePreviewIsEmbeddedAndClosesBackToTheList)
{
    add(QStringLiteral("Stock"), 1, stockByCategory());
    int asked = 0;
    QString answer = QStringLiteral("Dairy");
    // Counts each time the dialog is asked. An empty answer cancels; otherwise the Category
    // criterion gets the answer as its value.
    reports.criteriaDialog = [&](const ReportsContext &, QWidget *, const report::ReportTemplate &,
                                 QList<report::SearchCriterion> &criteria) {
        ++asked;
        if (answer.isEmpty())
            return false;
        criteria[0].showAllValues = false;
        criteria[0].values = answer;
        return true;
    };
    makeCenter();
    const QString listCaption = caption->text();

    // Cancelling the criteria closes the preview again: the list and its caption come back.
    answer.clear();
    // A cancelled criteria dialog means no preview form: the caption and the list come back.
    center->actPreview->trigger();
    runPosted();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(center->PreviewForm(), nullptr);
    EXPECT_EQ(caption->text(), listCaption);
    EXPECT_EQ(shownChild(), &list());

    answer = QStringLiteral("Dairy");
    // This time the preview starts from the list's own action.
    list().actPreview->trigger();
    runPosted();
    TformReportPreview *preview = center->PreviewForm();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Report Preview"));
    EXPECT_EQ(caption->text(), QStringLiteral("Report Preview - Stock"));
    EXPECT_EQ(shownChild(), preview);
    EXPECT_EQ(statusBar->currentMessage(), previewstatus::pagesText(1));
    EXPECT_EQ(preview->lastPage(), 1);
    ASSERT_NE(preview->Viewer()->document(), nullptr);
    // The Dairy filter keeps Milk and leaves out Onion, which is Produce.
    EXPECT_TRUE(preview->Viewer()->document()->pageTexts(0).contains(QStringLiteral("Milk")));
    EXPECT_FALSE(preview->Viewer()->document()->pageTexts(0).contains(QStringLiteral("Onion")));
    EXPECT_EQ(preview->sbAutoSearch->text(), QStringLiteral("Customize..."));
    testsupport::saveScreen(frame.get(), QStringLiteral("TformReportPreview"));

    // "Preview" again does nothing; "Print" prints what is previewed.
    center->actPreview->trigger();
    runPosted();
    // The same form stays open. The criteria are not asked again, as the count of 3 below shows.
    EXPECT_EQ(center->PreviewForm(), preview);
    {
        PrintCapture printed(printer);
        // Ctrl+P on the preview prints the document that is shown.
        QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(printed.printed.size(), 1);
        EXPECT_EQ(printed.printed[0].pageTexts(0), preview->Viewer()->document()->pageTexts(0));
    }

    // "Customize..." asks the criteria again and lays the report out anew; a cancel keeps the pages.
    answer = QStringLiteral("Produce");
    preview->sbAutoSearch->click();
    // Three asks: the cancel, the Dairy preview, and this Customize. The repeated Preview added
    // none.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(preview->Viewer()->document()->pageTexts(0).contains(QStringLiteral("Onion")));
    answer.clear();
    preview->sbAutoSearch->click();
    // Cancelling Customize keeps the Produce pages from the step before.
    EXPECT_TRUE(preview->Viewer()->document()->pageTexts(0).contains(QStringLiteral("Onion")));

    // Close: the list with its caption, and the status text cleared.
    preview->Viewer()->closeButton()->click();
    runPosted();
    EXPECT_EQ(center->PreviewForm(), nullptr);
    EXPECT_EQ(caption->text(), listCaption);
    EXPECT_TRUE(statusBar->currentMessage().isEmpty());
    EXPECT_EQ(shownChild(), &list());
}

TEST_P(ReportCenterTest, OtherCommandsCloseThePreviewFirst)
{
    add(QStringLiteral("Stock"), 1);
    bool previewOpenInDesigner = true;
    // Records whether a preview form existed while the designer ran.
    reports.designer = [&](QWidget *, ReportDesignSession &) { previewOpenInDesigner = center->PreviewForm(); };
    makeCenter();
    center->actPreview->trigger();
    runPosted();
    ASSERT_NE(center->PreviewForm(), nullptr);
    center->actEditRecord->trigger();
    runPosted();
    // Edit closes the preview before opening the designer, and the caption returns to the list's.
    EXPECT_FALSE(previewOpenInDesigner) << "the designer never shares the engine with a preview";
    EXPECT_EQ(caption->text(), QStringLiteral("Report List - Inventory Reports"));

    center->actPreview->trigger();
    runPosted();
    ASSERT_NE(center->PreviewForm(), nullptr);
    // Chosen from its button in the navigation panel, which stays as it is.
    TLbSpeedButton *recipes = button(QStringLiteral("Recipe Reports"));
    ASSERT_NE(recipes, nullptr);
    // The QPointer shows whether the clicked button is destroyed while the preview closes and the
    // folder changes.
    const QPointer<TLbSpeedButton> pressed = recipes;
    recipes->click();
    runPosted();
    EXPECT_EQ(center->PreviewForm(), nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Report List - Recipe Reports"));
    EXPECT_FALSE(pressed.isNull());
    EXPECT_TRUE(folderAction(QStringLiteral("Recipe Reports"))->isChecked());
}

TEST_P(ReportCenterTest, DeleteRecyclesAndTheListStandsOnTheRowBefore)
{
    // Three reports in folder 1, listed as Alpha, Bravo, Charlie.
    for (const char *name : { "Alpha", "Bravo", "Charlie" })
        add(QString::fromLatin1(name), 1);
    makeCenter();
    standOn(QStringLiteral("Bravo"));
    {
        MessageScript script;
        script.expectConfirm(
            QStringLiteral("Are you sure the report \"Bravo\"\n should be placed in the recycle bin?"), true);
        // Deleting the middle row, Bravo, leaves the list on the row before it, Alpha.
        center->actDeleteRecord->trigger();
        runPosted();
    }
    EXPECT_EQ(listedNames(), (QStringList { "Alpha", "Charlie" }));
    EXPECT_EQ(currentName(), QStringLiteral("Alpha"));

    standOn(QStringLiteral("Alpha"));
    {
        MessageScript script;
        script.expectConfirm(
            QStringLiteral("Are you sure the report \"Alpha\"\n should be placed in the recycle bin?"), true);
        // Alpha has no row before it, so the list stands on the first remaining row, Charlie.
        list().actDelete->trigger();
        runPosted();
    }
    EXPECT_EQ(currentName(), QStringLiteral("Charlie")) << "deleting the first row leaves the first remaining";

    // From the recycle bin: restored by a move, or removed for good.
    choose(QStringLiteral("Recycle Bin"));
    // The bin now holds both deleted reports.
    EXPECT_EQ(listedNames(), (QStringList { "Alpha", "Bravo" }));
    standOn(QStringLiteral("Bravo"));
    // whenModal is set before the trigger because the dialog runs modally inside it. It starts on
    // folder 1, and folder 4 is chosen.
    testsupport::whenModal<TformMoveReport>([](TformMoveReport &dialog) {
        EXPECT_EQ(dialog.chosenFolder(), 1) << "the recycle bin has no row: the first folder";
        dialog.gridFolders->setCurrentIndex(dialog.folders->index(dialog.folders->rowOf(4), 0));
        dialog.btnOK->click();
    });
    center->actMoveReport->trigger();
    EXPECT_EQ(listedNames(), (QStringList { "Alpha" }));
    choose(QStringLiteral("Management Reports"));
    // Bravo is back in Management Reports, folder 4, and gone from the bin.
    EXPECT_EQ(listedNames(), (QStringList { "Bravo" }));

    choose(QStringLiteral("Recycle Bin"));
    {
        MessageScript script;
        script.expectConfirm(QStringLiteral("Deleting this report from the recycle bin will permanently remove it.\n\n"
                                            "Are you sure the report \"Alpha\" should be removed permanently?"),
            true);
        // Deleting from the bin removes Alpha for good. Bravo and Charlie remain, so the store
        // holds 2.
        center->actDeleteRecord->trigger();
        runPosted();
    }
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_EQ(reportCount(), 2);
}

TEST_P(ReportCenterTest, RenameTrimsTheNameAndKeepsTheRow)
{
    const int stock = add(QStringLiteral("Stock"), 1);
    add(QStringLiteral("Usage"), 1);
    makeCenter();
    standOn(QStringLiteral("Stock"));
    testsupport::whenModal<TformRenameReport>([](TformRenameReport &dialog) {
        EXPECT_EQ(dialog.labOldName->text(), QStringLiteral("Stock"));
        // The spaces around the typed name are trimmed away on save.
        dialog.edReportName->setText(QStringLiteral("   Weekly stock  "));
        dialog.btnOK->click();
    });
    center->actRename->trigger();
    EXPECT_EQ(record(stock).Name, QStringLiteral("Weekly stock"));
    EXPECT_EQ(currentName(), QStringLiteral("Weekly stock"));

    // Cancel leaves the stored name as it was.
    testsupport::whenModal<TformRenameReport>([](TformRenameReport &dialog) { dialog.btnCancel->click(); });
    center->actRename->trigger();
    EXPECT_EQ(record(stock).Name, QStringLiteral("Weekly stock"));

    // A folder renamed in the move dialog's grid: the panel and the caption follow at once.
    testsupport::whenModal<TformMoveReport>([](TformMoveReport &dialog) {
        // Row 0 is folder 1, the stock report's folder. The rename stays although Cancel leaves
        // the report where it is.
        EXPECT_TRUE(dialog.folders->setData(dialog.folders->index(0, 0), QStringLiteral("Stock Reports")));
        dialog.btnCancel->click();
    });
    center->actMoveReport->trigger();
    EXPECT_EQ(record(stock).FolderNumber, 1);
    EXPECT_EQ(caption->text(), QStringLiteral("Report List - Stock Reports"));
    ASSERT_NE(button(QStringLiteral("Stock Reports")), nullptr);
}

// Without permission 16 a user cannot make, design or delete reports, and the list offers no
// maintenance; printing, previewing, renaming, moving, importing and exporting still work.
TEST_P(ReportCenterTest, WithoutPermission16OnlyMakingDesigningAndDeletingAreGone)
{
    const int stock = add(QStringLiteral("Stock"), 1);
    QList<int> importedInto;
    QList<int> exported;
    ReportFileActions files;
    files.importReports = [&](QWidget *, const db::Database &, int folder) {
        importedInto.append(folder);
        return true;
    };
    files.exportReports
        = [&](QWidget *, const db::Database &, int number, const QStringList &) { exported.append(number); };
    reports.files = files;
    // Set before makeCenter, so the center is built without permission 16.
    maintenance = false;
    makeCenter();
    QStringList expected { "Choose Reports" };
    expected += FolderNames;
    // Compared with the smoke test, "Customize Reports" and its design commands are gone, along
    // with "Delete report...".
    expected += { "Recycle Bin", " ", "Find Report", "Print Reports", "Print", "Preview", "Manage Reports",
        "Rename Report...", "Move Report...", "Import Report...", "Export Report...", " ", "Customize view..." };
    EXPECT_EQ(actionCaptions(center->CenterActions()), expected);
    // The list's own row commands are hidden, including the ones the center still offers.
    for (QAction *a : { list().actNew, list().actEdit, list().actDelete, list().actPrint, list().actPreview,
             list().actMarkAsFavorite, list().actChangePassword })
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();

    // A double click does nothing; the panel's Preview still previews.
    emit list().gridList->doubleClicked(list().gridList->currentIndex());
    // A double click on a row opens no preview.
    runPosted();
    EXPECT_EQ(center->PreviewForm(), nullptr);
    center->actPreview->trigger();
    runPosted();
    EXPECT_NE(center->PreviewForm(), nullptr);
    // The capture stays open to the end of the test.
    PrintCapture printed(printer);
    center->actPrint->trigger();
    EXPECT_EQ(printed.printed.size(), 1);

    testsupport::whenModal<TformRenameReport>([](TformRenameReport &dialog) {
        dialog.edReportName->setText(QStringLiteral("Weekly stock"));
        dialog.btnOK->click();
    });
    center->actRename->trigger();
    runPosted();
    EXPECT_EQ(record(stock).Name, QStringLiteral("Weekly stock"));
    testsupport::whenModal<TformMoveReport>([](TformMoveReport &dialog) {
        // The report moves to folder 2, where it is then looked up.
        dialog.gridFolders->setCurrentIndex(dialog.folders->index(dialog.folders->rowOf(2), 0));
        dialog.btnOK->click();
    });
    center->actMoveReport->trigger();
    EXPECT_EQ(record(stock).FolderNumber, 2);

    choose(QStringLiteral("Purchasing Reports"));
    standOn(QStringLiteral("Weekly stock"));
    center->actExportReport->trigger();
    EXPECT_EQ(exported, QList<int> { stock });
    center->actImportReport->trigger();
    // The import goes to the folder shown, 2.
    EXPECT_EQ(importedInto, QList<int> { 2 });
}

TEST_P(ReportCenterTest, EditOpensTheDesignerOnTheSelectedReport)
{
    const int stock = add(QStringLiteral("Stock"), 1);
    // Marks the report as a factory report, so editing it makes a copy.
    db.exec(QStringLiteral(R"(UPDATE "ReportItemInventory" SET "Factory Report" = 1 WHERE "Number" = ?)"), { stock });
    // Without a designer there is nothing to design in: no copy of the factory report is made.
    makeCenter();
    // With no designer, new and edit are disabled. The list's edit makes no copy: the store still
    // holds 1 report.
    EXPECT_FALSE(center->actNewRecord->isEnabled());
    EXPECT_FALSE(center->actEditRecord->isEnabled());
    list().actEdit->trigger();
    runPosted();
    EXPECT_EQ(reportCount(), 1);

    int designed = 0;
    // The designer stub changes the description and saves, which lands on the session's report.
    reports.designer = [&](QWidget *, ReportDesignSession &session) {
        designed = session.reportNumber();
        session.properties().Description = QStringLiteral("Changed in the designer");
        EXPECT_TRUE(session.save());
    };
    makeCenter();
    EXPECT_TRUE(center->actEditRecord->isEnabled());
    {
        MessageScript script;
        script.expectInformation(QStringLiteral("This report is a \"factory report\". A copy will automatically "
                                                "\r\nbe made to protect the original."));
        list().actEdit->trigger();
        runPosted();
    }
    // The designer ran on the copy, "Stock (1)", which keeps the change. The original "Stock" is
    // still listed.
    ASSERT_NE(designed, stock) << "the designer works on the copy";
    EXPECT_EQ(record(designed).Name, QStringLiteral("Stock (1)"));
    EXPECT_EQ(record(designed).Description, QStringLiteral("Changed in the designer"));
    EXPECT_EQ(listedNames(), (QStringList { "Stock", "Stock (1)" }));
}

TEST_P(ReportCenterTest, TakesItsMenuPlaceButNavigationDoesNotReachIt)
{
    QWidget bar;
    // Eight placeholder actions, so index 6 exists for the menu entry.
    for (int i = 0; i < 8; ++i)
        bar.addAction(new QAction(QStringLiteral("placeholder %1").arg(i), &bar));
    CenterActionManager manager(&bar);
    // With Tag 6 the Reports menu lands at index 6 and Tag moves on to 7.
    manager.Tag = 6;
    RegisterReportCenter(frame->ChildFrame(), manager, reports);
    EXPECT_EQ(manager.Tag, 7);
    QAction *menu = bar.actions().value(6);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), QStringLiteral("Reports"));
    // Registering adds no application center, so GoToCenter leaves the caption unchanged. Only the
    // menu opens the center.
    EXPECT_TRUE(ApplicationServices().AppCenters().isEmpty());

    const QString before = caption->text();
    ApplicationServices().GoToCenter(QStringLiteral("Reports"), QStringLiteral("1"), QStringLiteral("Number"));
    EXPECT_EQ(caption->text(), before);
    menu->trigger();
    EXPECT_EQ(caption->text(), QStringLiteral("Report List - Inventory Reports"));
}

// Instantiates every test above for both engines.
TALVENMARK_ON_BOTH_ENGINES(ReportCenterTest);
