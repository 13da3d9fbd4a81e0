// The report host on both engines: printing and previewing by number with its gates (number,
// printer name, password, no data), the missing-field message while other hosts come and go,
// factory copies, unique names, saving by number, and recycling then deleting.
#include "app/common/UserRegistry.h"
#include "platform/report/TemplateFormat.h"
#include "reports/criteria/TReportParam.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/host/ReportDialogs.h"
#include "reports/store/ReportPassword.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/MessageScript.h"

#include <QSettings>

using namespace reporttest;
using testsupport::MessageScript;

namespace {

// The full text the host shows when a template uses a field its data lacks: the host's fixed
// prefix followed by the missing name, here the Colour field that the Broken report asks for.
const QString MissingField
    = QString::fromLatin1(TformReportCore::MissingFieldText) + QStringLiteral("Field not found: Colour");

class ReportCoreTest : public ReportsTest
{
protected:
    // The password question answers as if the user typed `typed`; empty: Cancel.
    void answerPasswordWith(const QString &typed)
    {
        // A fresh ReportDialogs replaces the whole of reports.dialogs, so any other dialog hook
        // set earlier is dropped.
        ReportDialogs dialogs;
        // typed is captured by value so the hook still holds it after this method returns; each
        // question asked counts once.
        dialogs.askReportPassword = [this, typed](QWidget *, const QString &stored) {
            ++passwordQuestions;
            // An empty answer returns false without comparing, which stands for Cancel; otherwise
            // reportPasswordMatches decides against the stored form. The case table expects
            // "SeCrEt" to match "secret".
            return !typed.isEmpty() && reportPasswordMatches(typed, stored);
        };
        reports.dialogs = dialogs;
    }
    // Counts the password questions asked; each case resets it before the call it checks.
    int passwordQuestions = 0;

    static void setEditFactory(const QVariant &value)
    {
        // Works on the user registry's INI file, the same file the host reads the Edit Factory
        // setting from.
        QSettings settings(UserRegistry::fileName(), QSettings::IniFormat);
        const QString key = UserRegistry::settingsKey(
            QStringLiteral("\\Software\\Talvenmark\\Setup"), QStringLiteral("Edit Factory"));
        // An invalid QVariant removes the key, which is the missing case; the last test step calls
        // this with QVariant() so later tests do not inherit the setting.
        if (value.isValid())
            settings.setValue(key, value);
        else
            settings.remove(key);
    }
};

TEST_P(ReportCoreTest, PrintReportByIdPrintsOnlyThroughItsGates)
{
    // Collects each document sent to the printer so a case can check what was printed.
    PrintCapture output(printer);
    const int stock = addReport(QStringLiteral("Stock"), 1, stockReport());
    TReportParam dairy;
    dairy.AddCriteria(QStringLiteral("Stock"), QStringLiteral("Category"), QStringLiteral("Category"), ctEqual,
        QStringLiteral("Dairy"), false);
    TReportParam bakery;
    // No view name and a category no stock row has, so the report runs with no rows.
    bakery.AddCriteria(QString(), QStringLiteral("Category"), QString(), ctEqual, QStringLiteral("Bakery"), false);

    struct Case
    {
        const char *what;
        int number;
        const char *printer;
        const TReportParam *criteria;
        bool result;
        QStringList printedItems;
    };
    // The printer names None and empty refuse, as does number 0; criteria naming the Stock view
    // keep only the Dairy items; no criteria prints all three items; the Bakery criterion finds no
    // data.
    const QList<Case> cases {
        { "printer None", stock, "None", &dairy, false, {} },
        { "no printer", stock, "", &dairy, false, {} },
        { "number 0", 0, "Purchase", &dairy, false, {} },
        { "the order's keys", stock, "Purchase", &dairy, true, { "Butter", "Milk" } },
        { "no criteria", stock, "Transfer", nullptr, true, { "Butter", "Milk", "Onion" } },
        // Nothing to print: no page, no message, and the caller learns it.
        { "no data", stock, "Purchase", &bakery, false, {} },
    };
    for (const Case &c : cases) {
        // Cleared for each case so the items below come only from this call.
        output.printed.clear();
        EXPECT_EQ(PrintReportByID(reports, c.number, QString::fromLatin1(c.printer), c.criteria), c.result) << c.what;
        QStringList items;
        // Flattens the text of every page of every printed document into one list, in print order.
        for (const report::Document &d : output.printed)
            for (int p = 0; p < d.pageCount(); ++p)
                items += d.pageTexts(p);
        EXPECT_EQ(items, c.printedItems) << c.what;
    }

    // A number no report carries says so.
    MessageScript script;
    script.expectError(QStringLiteral("Report not found!"));
    // stock + 100 is a number no report in this test carries.
    EXPECT_FALSE(PrintReportByID(reports, stock + 100, QStringLiteral("Purchase"), &dairy));
}

TEST_P(ReportCoreTest, TodayMeansTheServersWholeDay)
{
    PrintCapture output(printer);
    const int stock = addReport(QStringLiteral("Stock"), 1, stockReport());
    TReportParam today;
    // A ctDate criterion with the value ToDay; only Butter and Onion are expected, so only the
    // rows counted on the server's current day pass.
    today.AddCriteria(
        QStringLiteral("Stock"), QStringLiteral("Counted"), QString(), ctDate, QStringLiteral("ToDay"), false);
    ASSERT_TRUE(PrintReportByID(reports, stock, QStringLiteral("Purchase"), &today));
    ASSERT_EQ(output.printed.size(), 1);
    EXPECT_EQ(output.printed[0].pageTexts(0), (QStringList { "Butter", "Onion" }));
}

TEST_P(ReportCoreTest, APasswordGuardsPrintAndPreview)
{
    PrintCapture output(printer);
    const int open = addReport(QStringLiteral("Open"), 1, stockReport());
    // The password is stored in encoded form, as the store keeps it.
    const int guarded
        = addReport(QStringLiteral("guarded"), 1, stockReport(), 0, EncodeReportPassword(QStringLiteral("secret")));
    struct Case
    {
        const char *what;
        int report;
        const char *typed; // "" cancels
        bool printed;
        int questions;
    };
    // The open report never asks; every guarded case asks exactly once, and the same answer
    // decides both print and preview.
    const QList<Case> cases {
        { "no password", open, "", true, 0 },
        { "typed right in another case", guarded, "SeCrEt", true, 1 },
        { "typed wrong", guarded, "secrets", false, 1 },
        { "cancelled", guarded, "", false, 1 },
    };
    for (const Case &c : cases) {
        // The hook is replaced before the counter is reset, so each case starts at zero questions.
        answerPasswordWith(QString::fromLatin1(c.typed));
        passwordQuestions = 0;
        output.printed.clear();
        // A new host per case, so nothing from an earlier answer carries over.
        auto host = makeHost();
        EXPECT_EQ(host->PrintReport(c.report, nullptr), c.printed) << c.what;
        EXPECT_EQ(output.printed.size(), c.printed ? 1 : 0) << c.what;
        EXPECT_EQ(passwordQuestions, c.questions) << c.what;

        FakePreview preview;
        // The counter is reset for the preview, but only the preview's outcome is checked.
        passwordQuestions = 0;
        EXPECT_EQ(host->PreviewReport(c.report, &preview, nullptr), c.printed) << c.what;
        EXPECT_EQ(preview.shown != nullptr, c.printed) << c.what;
    }
}

TEST_P(ReportCoreTest, TheMissingFieldMessageOutlivesAPrintFromAnotherWindow)
{
    PrintCapture output(printer);
    const int stock = addReport(QStringLiteral("Stock"), 1, stockReport());
    const int broken = addReport(QStringLiteral("Broken"), 1, stockReport(QStringLiteral("Colour")));
    // This host lives through the whole test while PrintReportByID makes and frees its own, so the
    // message must still show correctly on a host that outlived another.
    auto center = makeHost(); // the Reports center's host, alive for the run

    // A purchase-order print makes and frees a host of its own.
    EXPECT_TRUE(PrintReportByID(reports, stock, QStringLiteral("Purchase"), nullptr));

    FakePreview preview;
    {
        // Each script is scoped to its block, so its expected message belongs to the one call
        // inside it.
        MessageScript script;
        script.expectError(MissingField);
        EXPECT_FALSE(center->PreviewReport(broken, &preview, nullptr));
    }
    EXPECT_EQ(preview.shown, nullptr) << "no output";

    // The print from another window says the same, once.
    output.printed.clear();
    {
        MessageScript script;
        script.expectError(MissingField);
        // The same message is expected a second time, now from the host that PrintReportByID
        // makes, and nothing is printed.
        EXPECT_FALSE(PrintReportByID(reports, broken, QStringLiteral("Purchase"), nullptr));
    }
    EXPECT_TRUE(output.printed.isEmpty());
}

TEST_P(ReportCoreTest, PreviewAndPrintSayWhatStopsThem)
{
    PrintCapture output(printer);
    const int stock = addReport(QStringLiteral("Stock"), 1, stockReport());
    auto host = makeHost();
    FakePreview preview;
    TReportParam bakery;
    bakery.AddCriteria(QString(), QStringLiteral("Category"), QString(), ctEqual, QStringLiteral("Bakery"), false);
    {
        MessageScript script;
        script.expectError(QStringLiteral("Report not found!"));
        // Number 0 is not a report, so preview stops with the not-found error before any form is
        // used.
        EXPECT_FALSE(host->PreviewReport(0, &preview, nullptr));
    }
    {
        MessageScript script;
        script.expectError(QStringLiteral("Preview form not set"));
        // A null preview form is refused with its own error even though the report exists.
        EXPECT_FALSE(host->PreviewReport(stock, nullptr, nullptr));
    }
    {
        // Without data a preview says so and shows a blank page; a print says so and prints nothing.
        MessageScript script;
        // Two information messages are expected: one from the preview and one from the print that
        // follows.
        script.expectInformation(QStringLiteral("There is no data for this report."));
        script.expectInformation(QStringLiteral("There is no data for this report."));
        EXPECT_TRUE(host->PreviewReport(stock, &preview, &bakery));
        ASSERT_NE(preview.shown, nullptr);
        // The preview still shows a document of one blank page.
        EXPECT_EQ(preview.shown->pageCount(), 1);
        EXPECT_FALSE(host->PrintReport(stock, &bakery));
        EXPECT_TRUE(output.printed.isEmpty());
    }
    // Number -1 fails without a message script in place.
    EXPECT_FALSE(host->PrintReport(-1, nullptr));
}

TEST_P(ReportCoreTest, NewNamesAreUniqueInTheirFolder)
{
    // Folder 3 gets these three names; the lower-case "new report (1)" still blocks "New Report
    // (1)" in the cases below.
    for (const char *name : { "New Report", "new report (1)", "Stock (1)" })
        addReport(QString::fromLatin1(name), 3, stockReport());
    // Folder 4 holds only the (2) name, so plain "New Report" is free there.
    addReport(QStringLiteral("New Report (2)"), 4, stockReport());
    auto host = makeHost();
    struct Case
    {
        const char *name;
        int folder;
        const char *unique;
    };
    // Folder 3 has "New Report" and "new report (1)", so the next free name is (2); folder 4 has
    // no plain "New Report"; a taken "Stock (1)" gets " (1)" added on top; "Stock" is free and
    // returned unchanged.
    for (const Case &c : { Case { "New Report", 3, "New Report (2)" }, Case { "New Report", 4, "New Report" },
             Case { "Stock (1)", 3, "Stock (1) (1)" }, Case { "Stock", 3, "Stock" } })
        EXPECT_EQ(host->MakeUniqueReportName(QString::fromLatin1(c.name), c.folder), QString::fromLatin1(c.unique))
            << c.name;
    // A copy of a report whose name fills the name field still fits it, suffix included.
    const QString sixty(60, u'n');
    addReport(sixty, 3, stockReport());
    // The sixty-character name is taken, so the copy is cut to 56 characters and " (1)" adds four,
    // making 60 again.
    EXPECT_EQ(host->MakeUniqueReportName(sixty, 3).toStdString(), std::string(56, 'n') + " (1)");
    // A new name in folder 3 follows the same rule as "New Report", so it is also (2).
    EXPECT_EQ(host->MakeNewReportName(3), QStringLiteral("New Report (2)"));
    EXPECT_EQ(host->GetFolderName(3), QStringLiteral("Recipe Reports"));
    // Folder 99 is not a known folder and comes back as "My Reports".
    EXPECT_EQ(host->GetFolderName(99), QStringLiteral("My Reports"));
}

TEST_P(ReportCoreTest, AFactoryReportIsCopiedUnlessFactoryEditingIsOn)
{
    struct Case
    {
        const char *what;
        QVariant editFactory;
        bool copied;
    };
    // Only an upper-case "Y" turns factory editing on; a lower-case "y" or no setting at all both
    // make a copy.
    const QList<Case> cases { { "Y", QStringLiteral("Y"), false }, { "y", QStringLiteral("y"), true },
        { "missing", QVariant(), true } };
    for (const Case &c : cases) {
        // Emptied for each case, so each starts with exactly the two reports added below.
        db.exec(QStringLiteral(R"(DELETE FROM "ReportItemInventory")"));
        // The fourth argument marks this record as a factory report, and it carries a password so
        // the copy can be checked for it.
        const int factory = addReport(
            QStringLiteral("Stock on Hand"), 1, stockReport(), 1, EncodeReportPassword(QStringLiteral("abcd")));
        // The namesake copy name lives in folder 2, so it does not push the copy in folder 1 to
        // "(2)".
        addReport(QStringLiteral("Stock on Hand (1)"), 2, stockReport()); // another folder: no clash
        setEditFactory(c.editFactory);
        int designedNumber = 0;
        QString designedName;
        reports.designer = [&](QWidget *, ReportDesignSession &session) {
            designedNumber = session.reportNumber();
            designedName = session.reportName();
        };
        MessageScript script;
        // The information message is expected only when a copy is made.
        if (c.copied)
            script.expectInformation(QStringLiteral(
                "This report is a \"factory report\". A copy will automatically \r\nbe made to protect the original."));
        makeHost()->DesignReport(factory);

        if (!c.copied) {
            EXPECT_EQ(designedNumber, factory) << c.what;
            // With factory editing on, the original opens itself and no record is added.
            EXPECT_EQ(reportCount(), 2) << c.what;
            continue;
        }
        EXPECT_NE(designedNumber, factory) << c.what;
        EXPECT_EQ(designedName, QStringLiteral("Stock on Hand (1)")) << c.what;
        const ReportRecord copy = record(designedNumber);
        const ReportRecord original = record(factory);
        EXPECT_EQ(copy.FolderNumber, 1) << c.what;
        // The copy is an ordinary report, while the original keeps its factory flag.
        EXPECT_EQ(copy.FactoryReport, 0) << c.what;
        EXPECT_EQ(original.FactoryReport, 1) << c.what;
        EXPECT_EQ(copy.Description, original.Description) << c.what;
        EXPECT_EQ(copy.Author, original.Author) << c.what;
        EXPECT_EQ(copy.Version, original.Version) << c.what;
        EXPECT_EQ(copy.Category, original.Category) << c.what;
        // The encoded password is carried over unchanged to the copy.
        EXPECT_EQ(copy.Password, original.Password) << c.what;
        EXPECT_EQ(copy.Favorite, original.Favorite) << c.what;
        EXPECT_EQ(copy.DateCreated, serverNow()) << c.what;
        // Templates are compared by their data views after reading both stored forms.
        EXPECT_EQ(report::readTemplate(copy.Template).dataViews, report::readTemplate(original.Template).dataViews)
            << c.what;
    }
    setEditFactory(QVariant());
}

TEST_P(ReportCoreTest, SavingFindsTheReportByItsNumber)
{
    // Two reports with the same name in different folders, so only the number can tell them apart.
    const int first = addReport(QStringLiteral("Stock"), 1, stockReport());
    const int second = addReport(QStringLiteral("Stock"), 2, stockReport());
    reports.designer = [](QWidget *, ReportDesignSession &session) {
        report::ReportTemplate &t = session.reportTemplate();
        // Moves the first element of the first band to x 25; the original stays at x 0.
        t.bands[0].elements[0].rect.moveLeft(25);
        session.properties().Description = QStringLiteral("Moved");
        EXPECT_TRUE(session.save());
    };
    makeHost()->DesignReport(second);
    EXPECT_EQ(record(second).Description, QStringLiteral("Moved"));
    EXPECT_DOUBLE_EQ(report::readTemplate(record(second).Template).bands[0].elements[0].rect.x(), 25);
    EXPECT_EQ(record(second).DateModified, serverNow());
    // The first report's Description is still the one stockReport gives, so the save wrote only
    // the designed number.
    EXPECT_EQ(record(first).Description, QStringLiteral("What is in stock")) << "the namesake in another folder stays";
    EXPECT_DOUBLE_EQ(report::readTemplate(record(first).Template).bands[0].elements[0].rect.x(), 0);

    // Moved to another folder, it is still found by its number.
    auto host = makeHost();
    // After the move to folder 3, print and preview still find the report by its number alone.
    host->MoveReports(second, 3, {});
    PrintCapture output(printer);
    EXPECT_TRUE(host->PrintReport(second, nullptr));
    FakePreview preview;
    EXPECT_TRUE(host->PreviewReport(second, &preview, nullptr));
}

TEST_P(ReportCoreTest, SaveAsAsksBeforeReplacingAndNeedsANameAndAFolder)
{
    const int stock = addReport(QStringLiteral("Stock"), 1, stockReport());
    const int other = addReport(QStringLiteral("Counts"), 2, stockReport());
    struct Step
    {
        const char *name;
        int folder;
        bool replace;
        bool saved;
        const char *box; // warning, or the question
    };
    // A blank name and folder -2 each stop with a warning; the name "counts" matches "Counts" in
    // folder 2, so a confirmation is asked, and only the Yes answer saves over it.
    const QList<Step> steps {
        { "   ", 2, false, false, "Enter a name for the report." },
        { "Elsewhere", -2, false, false, "Choose a folder to save the report in." },
        { "counts", 2, false, false,
            "A report named \"counts\" already exists in this folder.\nDo you want to replace it?" },
        { "counts", 2, true, true,
            "A report named \"counts\" already exists in this folder.\nDo you want to replace it?" },
    };
    for (const Step &s : steps) {
        int number = 0;
        reports.designer = [&](QWidget *, ReportDesignSession &session) {
            session.properties().Description = QStringLiteral("Saved as");
            EXPECT_EQ(session.saveAs(QString::fromLatin1(s.name), s.folder), s.saved) << s.name;
            number = session.reportNumber();
        };
        MessageScript script;
        const QString box = QString::fromLatin1(s.box);
        // The message kind follows the text: the replace question is a confirmation with the
        // step's answer, everything else is a warning.
        if (box.startsWith(QLatin1String("A report named")))
            script.expectConfirm(box, s.replace);
        else
            script.expectWarning(box);
        makeHost()->DesignReport(stock);
        if (s.saved) {
            // After replacing, the session holds the replaced record's number instead of the
            // report it opened.
            EXPECT_EQ(number, other) << "the designer holds the report it replaced";
            EXPECT_EQ(record(other).Description, QStringLiteral("Saved as"));
        } else {
            EXPECT_EQ(number, stock) << s.name;
            EXPECT_EQ(record(other).Description, QStringLiteral("What is in stock")) << s.name;
        }
        // Replacing writes into the existing record, so the count stays at two on every step.
        EXPECT_EQ(reportCount(), 2) << s.name;
    }
    EXPECT_EQ(record(stock).Description, QStringLiteral("What is in stock"));

    // A new report saved under a new name is a new record of that folder.
    reports.designer = [](QWidget *, ReportDesignSession &session) {
        // A report not yet stored has number -1 until its first save.
        EXPECT_EQ(session.reportNumber(), -1);
        EXPECT_EQ(session.reportName(), QStringLiteral("New Report"));
        EXPECT_TRUE(session.save());
        EXPECT_GT(session.reportNumber(), 0);
    };
    makeHost()->DesignNewReport(4);
    // The new report adds a third record.
    EXPECT_EQ(reportCount(), 3);
}

TEST_P(ReportCoreTest, DeleteRecyclesFirstThenRemoves)
{
    const int first = addReport(QStringLiteral("First"), 1, stockReport());
    const int second = addReport(QStringLiteral("Second"), 1, stockReport());
    auto host = makeHost();
    {
        MessageScript script;
        // Answering No leaves the report in its folder.
        script.expectConfirm(
            QStringLiteral("Are you sure the report \"First\"\n should be placed in the recycle bin?"), false);
        host->DeleteReports(first, {});
    }
    EXPECT_EQ(record(first).FolderNumber, 1);
    {
        MessageScript script;
        script.expectConfirm(
            QStringLiteral("Are you sure the report \"First\"\n should be placed in the recycle bin?"), true);
        host->DeleteReports(first, {});
    }
    // Moving to the recycle bin also clears the favourite mark.
    EXPECT_EQ(record(first).FolderNumber, ReportRecord::RecycleBin);
    EXPECT_FALSE(record(first).Favorite);
    {
        // Each selected report is asked about on its own; a number no longer there is skipped.
        MessageScript script;
        // First is already in the recycle bin, so it is asked about permanent removal; second + 50
        // matches no report and is skipped without a question; Second gets the recycle-bin
        // question.
        script.expectConfirm(QStringLiteral("Deleting this report from the recycle bin will permanently remove it.\n\n"
                                            "Are you sure the report \"First\" should be removed permanently?"),
            true);
        script.expectConfirm(
            QStringLiteral("Are you sure the report \"Second\"\n should be placed in the recycle bin?"), true);
        host->DeleteReports(first, { QString::number(first), QString::number(second + 50), QString::number(second) });
    }
    // The fixture's record returns number -1 when no row has that number.
    EXPECT_EQ(record(first).Number, -1) << "gone";
    EXPECT_EQ(record(second).FolderNumber, ReportRecord::RecycleBin);
    EXPECT_EQ(reportCount(), 1);

    // Renaming and marking as favourite still work on a report that is in the recycle bin.
    host->RenameReport(second, QStringLiteral("Renamed"));
    host->MarkAsFavoriteReport(second);
    EXPECT_EQ(record(second).Name, QStringLiteral("Renamed"));
    EXPECT_TRUE(record(second).Favorite);
}

TALVENMARK_ON_BOTH_ENGINES(ReportCoreTest);

} // namespace
