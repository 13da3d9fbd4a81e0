// The report designer on the report host, driven as a manager uses it, on both engines: a
// factory report opens as a copy, a label changes and moves, a field and a group are added,
// the copy saves and prints to a PDF with the change; the SQL editor's test run shows the
// database's error or the rows, and a view built from the dictionary runs; Save As, the
// properties and closing with changes not saved go through the program's dialogs and
// questions; the window keeps its place.
#include "platform/report/ui/ReportDesigner.h"

#include "app/common/UserRegistry.h"
#include "inventory/sample/SampleInventory.h"
#include "platform/report/Renderer.h"
#include "platform/report/TemplateFormat.h"
#include "platform/report/ui/BandLayoutView.h"
#include "platform/report/ui/CriteriaEditor.h"
#include "platform/report/ui/DataViewEditor.h"
#include "platform/report/ui/DictionaryViewDialog.h"
#include "platform/report/ui/FieldPickerDialog.h"
#include "platform/report/ui/GroupDialog.h"
#include "platform/report/ui/ReportPreview.h"
#include "platform/report/ui/ScriptEditor.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/host/ReportDialogs.h"
#include "reports/host/ui/BasicReportPropertiesDialog.h"
#include "reports/host/ui/BasicSaveReportDialog.h"
#include "reports/host/ui/SessionDesignTarget.h"
#include "reports/module/ui/ReportsModule.h"
#include "reports/script/ReportScriptFunctions.h"
#include "reports/store/FactoryReports.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace report;
using namespace reporttest;

namespace {

// The exact text of the factory-copy message, including its line break, as MessageScript must
// match it.
const QString FactoryCopyText = QStringLiteral(
    "This report is a \"factory report\". A copy will automatically \r\nbe made to protect the original.");

// Builds on SampleReportsTest, so the sample inventory and its shipped reports are there.
class ReportDesignerTest : public SampleReportsTest
{
protected:
    void SetUp() override
    {
        SampleReportsTest::SetUp();
        // If the base setup stopped the test, nothing else runs.
        if (testsupport::setUpStopped())
            return;
        // Each test starts without the designer's remembered layout.
        QSettings(UserRegistry::fileName(), QSettings::IniFormat)
            .remove(
                UserRegistry::settingsKey(QString::fromLatin1(SessionDesignTarget::SettingsKey), QString()).chopped(1));
    }
    // Opens the report for design through a host, as the Reports center does, and runs
    // `body` on the designer instead of showing it.
    void design(const std::function<void(ReportDesigner &designer)> &body, int number = -1, int newInFolder = 1)
    {
        // body is captured by reference; it stays valid because the host calls this before design
        // returns.
        reports.designer = [&body](QWidget *, ReportDesignSession &session) {
            // The target wraps the session, and the designer is built on it without being shown;
            // both are destroyed when the callback ends.
            SessionDesignTarget target(session);
            ReportDesigner designer(target);
            body(designer);
        };
        // The host comes from CreateReportCore and is freed when this method ends.
        auto host = std::unique_ptr<TformReportCore>(CreateReportCore(reports, nullptr));
        // A positive number opens that report; otherwise a new report is designed in folder
        // newInFolder, folder 1 by default.
        if (number > 0)
            host->DesignReport(number);
        else
            host->DesignNewReport(newInFolder);
    }
};

// Returns the first text item across all pages whose text matches exactly, or null; the pointer is
// only valid while the document lives.
const DisplayItem *findText(const Document &document, const QString &text)
{
    for (const Page &page : document.pages)
        for (const DisplayItem &item : page.items)
            if (item.type == DisplayItem::Type::Text && item.text == text)
                return &item;
    return nullptr;
}

} // namespace

TEST_P(ReportDesignerTest, AManagersEditSavesAndPreviewsWithTheChange)
{
    const int factory = reportNumber(QStringLiteral("Stock on Hand and Value"));
    const report::ReportTemplate shipped = readTemplate(record(factory).Template);
    // The first item in Category, Description, Number order; its number is expected as "No. N"
    // once the new field's format applies.
    const int firstItem = db.scalar(QStringLiteral(R"(SELECT "Number" FROM "Inventory" ORDER BY "Category", )"
                                                   R"("Description", "Number" LIMIT 1)"))
                              .toInt();
    int copy = 0;
    testsupport::MessageScript messages;
    messages.expectInformation(FactoryCopyText);
    design(
        [&](ReportDesigner &designer) {
            // The copy's number is looked up by its "(1)" name only when the target reports it is
            // stored; otherwise it stays 0 and the assertion after design fails.
            copy = designer.target().isStored() ? reportNumber(QStringLiteral("Stock on Hand and Value (1)")) : 0;
            ReportTemplate &t = designer.reportTemplate();
            // A copy just opened counts as not modified.
            EXPECT_FALSE(designer.isModified());

            // The title: its text and its place.
            const DesignNode title = DesignNode::ofElement(t.findBand(BandKind::Title), 0);
            designer.select(title);
            PropertyModel *properties = designer.propertyModel();
            // Column 1 of the property model holds the value for the property in the row found by
            // name.
            const QModelIndex text = properties->index(properties->rowOf(QStringLiteral("text")), 1);
            EXPECT_EQ(text.data().toString(), QStringLiteral("Stock on Hand and Value"));
            EXPECT_TRUE(properties->setData(text, QStringLiteral("Stock on Hand - Main Kitchen")));
            // x is set to 20 and nudge(0, 1) moves the label down one, which the saved template
            // shows as x 20 and y 1.
            EXPECT_TRUE(properties->setValue(QStringLiteral("x"), 20));
            designer.nudge(0, 1);
            EXPECT_EQ(designer.treeModel()->indexOf(title).data().toString(),
                QStringLiteral("Label \"Stock on Hand - Main Kitchen\""));
            EXPECT_TRUE(designer.isModified());

            // A field: the item's number under each line.
            designer.select(DesignNode::ofBand(t.findBand(BandKind::Detail)));
            // addField returns the element's index in the Detail band, or a negative number on
            // failure, and selects the new element so the format below applies to it.
            const int number = designer.addField(QStringLiteral("Stock"), QStringLiteral("Number"));
            ASSERT_GE(number, 0);
            EXPECT_EQ(designer.selectedNode(), DesignNode::ofElement(t.findBand(BandKind::Detail), number));
            EXPECT_TRUE(properties->setValue(QStringLiteral("format"), QStringLiteral("No. 0")));

            // A group on the location, inside the category, with a label and the field in its header.
            EXPECT_TRUE(designer.fieldNames(QStringLiteral("Stock")).contains(QStringLiteral("Location")));
            // The index is 1 because the shipped template already has one group; with no name
            // given, the header takes the field's name.
            const int group = designer.addGroup(QString(), QStringLiteral("Location"), false);
            EXPECT_EQ(group, 1);
            const int header = t.findBand(BandKind::GroupHeader, group);
            EXPECT_EQ(designer.selectedNode(), DesignNode::ofBand(header));
            EXPECT_EQ(designer.treeModel()->indexOf(DesignNode::ofBand(header)).data().toString(),
                QStringLiteral("Group Header: Location"));
            designer.addElement(ElementKind::Label);
            EXPECT_TRUE(properties->setValue(QStringLiteral("text"), QStringLiteral("Location:")));
            // The header is selected again because adding the label selected the label; both land
            // in the header, giving two elements.
            designer.select(DesignNode::ofBand(header));
            designer.addField(QStringLiteral("Stock"), QStringLiteral("Location"));
            EXPECT_EQ(t.bands[header].elements.size(), 2);

            // Saving clears the modified flag, so closing afterwards asks nothing.
            EXPECT_TRUE(designer.save());
            EXPECT_FALSE(designer.isModified());
            EXPECT_TRUE(designer.showPreview());
            EXPECT_EQ(designer.tabs()->currentIndex(), ReportDesigner::PreviewTab);
            ASSERT_NE(designer.preview()->document(), nullptr);
            EXPECT_NE(
                findText(*designer.preview()->document(), QStringLiteral("Stock on Hand - Main Kitchen")), nullptr);
            designer.done(QDialog::Accepted); // nothing left to save: no question
        },
        factory);
    ASSERT_GT(copy, factory);
    // The factory record's template still equals the one read before the edit.
    EXPECT_EQ(readTemplate(record(factory).Template), shipped) << "the factory report stays as shipped";

    // The stored copy, read again, previews with the change and prints it to a PDF.
    const ReportTemplate saved = readTemplate(record(copy).Template);
    const Element &label = saved.bands[saved.findBand(BandKind::Title)].elements[0];
    EXPECT_EQ(label.text, QStringLiteral("Stock on Hand - Main Kitchen"));
    EXPECT_DOUBLE_EQ(label.rect.x(), 20);
    EXPECT_DOUBLE_EQ(label.rect.y(), 1);
    ASSERT_EQ(saved.groups.size(), 2);
    EXPECT_EQ(saved.groups[1].field, QStringLiteral("Location"));

    auto host = std::unique_ptr<TformReportCore>(CreateReportCore(reports, nullptr));
    FakePreview preview;
    ASSERT_TRUE(host->PreviewReport(copy, &preview, nullptr));
    const Document &document = *preview.shown;
    const DisplayItem *title = findText(document, QStringLiteral("Stock on Hand - Main Kitchen"));
    ASSERT_NE(title, nullptr);
    // The title's rendered left edge is the page's left margin plus its x of 20, within 0.01.
    EXPECT_NEAR(title->rect.left(), saved.page.margins.left() + 20, 0.01);
    EXPECT_NE(findText(document, QStringLiteral("No. %1").arg(firstItem)), nullptr);
    EXPECT_NE(findText(document, QStringLiteral("Location:")), nullptr);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copy.pdf"));
    // writePdf and pdfText come from the fixture; the PDF's text must carry the edited label, the
    // new label and the formatted number.
    ASSERT_TRUE(writePdf(document, file));
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Stock on Hand - Main Kitchen")));
    EXPECT_TRUE(text.contains(QStringLiteral("Location:")));
    EXPECT_TRUE(text.contains(QStringLiteral("No. %1").arg(firstItem)));
}

TEST_P(ReportDesignerTest, TheSqlTestRunShowsTheErrorOrTheRowsAndDictionaryViewsRun)
{
    // Counted first so the end can show that closing without saving stores nothing.
    const int before = reportCount();
    testsupport::MessageScript messages;
    // Closing with changes asks to save; the answer No discards them.
    messages.expect(Messages::Kind::Confirmation, QStringLiteral("Save the changes to the report \"New Report\"?"),
        Messages::Answer::No);
    design([&](ReportDesigner &designer) {
        DataViewEditor *data = designer.dataEditor();
        designer.tabs()->setCurrentIndex(ReportDesigner::DataTab);
        // newSqlView adds a view named View, and because it is the first view it becomes the main
        // view.
        data->newSqlView();
        EXPECT_EQ(designer.reportTemplate().mainView, QStringLiteral("View")) << "the first view is the main view";

        data->sqlEditor()->setPlainText(QStringLiteral(R"(SELECT "Nope" FROM "NoSuchTable")"));
        data->testButton()->click();
        // The database's error text, which names the missing table, appears in the message label,
        // and the result grid stays empty.
        EXPECT_TRUE(data->messageLabel()->text().contains(QStringLiteral("NoSuchTable")))
            << data->messageLabel()->text().toStdString();
        EXPECT_EQ(data->resultView()->model()->rowCount(), 0);

        // Text after the view's statement is refused, not run.
        const int vendors = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Vendor")")).toInt();
        ASSERT_GT(vendors, 0);
        // The first statement is followed by a DELETE and another SELECT; the test run refuses the
        // whole text instead of running any of it.
        data->sqlEditor()->setPlainText(
            QStringLiteral(R"(SELECT 1 AS "a") AS "w"; DELETE FROM "Vendor"; SELECT * FROM (SELECT 1 AS "a")"));
        data->testButton()->click();
        EXPECT_FALSE(data->messageLabel()->text().isEmpty());
        EXPECT_EQ(data->resultView()->model()->rowCount(), 0);
        EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Vendor")")).toInt(), vendors);

        // The trailing semicolon and newline are dropped when the SQL is kept in the view.
        data->sqlEditor()->setPlainText(QStringLiteral("SELECT \"Description\", \"Category\" FROM \"Inventory\";\n"));
        EXPECT_EQ(designer.reportTemplate().dataViews[0].sql,
            QStringLiteral(R"(SELECT "Description", "Category" FROM "Inventory")"))
            << "kept without the semicolon";
        data->testButton()->click();
        // The run shows at most DataViewEditor::TestRows rows, and the message says so.
        EXPECT_EQ(data->messageLabel()->text(), QStringLiteral("The first 20 rows."));
        EXPECT_EQ(data->resultView()->model()->rowCount(), DataViewEditor::TestRows);
        EXPECT_EQ(data->resultView()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Category"));
        // The view's field names follow the columns of its SQL in order.
        EXPECT_EQ(designer.fieldNames(QStringLiteral("View")), (QStringList { "Description", "Category" }));

        // A view from the dictionary: items with their vendor's name.
        DictionaryViewDialog dialog(designer.target().dictionary(), { QStringLiteral("View") });
        ASSERT_TRUE(dialog.chooseTable(QStringLiteral("Inventory")));
        EXPECT_EQ(dialog.nameBox()->text(), QStringLiteral("Inventory"));
        EXPECT_TRUE(dialog.setJoined(QStringLiteral("Vendor"), true));
        EXPECT_TRUE(dialog.setFieldChosen(QStringLiteral("Inventory"), QStringLiteral("Description"), true));
        EXPECT_TRUE(dialog.setFieldChosen(QStringLiteral("Vendor"), QStringLiteral("Name"), true));
        dialog.accept();
        // On failure the dialog's message is printed to explain the refusal.
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.messageLabel()->text().toStdString();
        // addView makes the built view the current one, so the test button runs it.
        ASSERT_TRUE(data->addView(dialog.built()));
        EXPECT_EQ(data->currentView(), QStringLiteral("Inventory"));
        data->testButton()->click();
        EXPECT_EQ(data->resultView()->model()->columnCount(), 2) << data->messageLabel()->text().toStdString();
        EXPECT_GT(data->resultView()->model()->rowCount(), 0);
        // The joined view's fields are the item's Description and the vendor's Name.
        EXPECT_EQ(designer.fieldNames(QStringLiteral("Inventory")), (QStringList { "Description", "Name" }));

        // Criteria on a field of it, with an operator picked by name.
        CriteriaEditor *criteria = designer.criteriaEditor();
        // addCriterion returns the new row; the operator column takes the name "like" and stores
        // SearchOperator::Like on the template's last criterion.
        const int row = criteria->addCriterion(QStringLiteral("Inventory"), QStringLiteral("Name"));
        EXPECT_TRUE(criteria->model()->setData(
            criteria->model()->index(row, CriteriaModel::OperatorColumn), QStringLiteral("like")));
        EXPECT_EQ(designer.reportTemplate().criteria.last().op, SearchOperator::Like);
        EXPECT_EQ(designer.reportTemplate().criteria.last().dataView, QStringLiteral("Inventory"));

        // Rejecting with changes raises the save question, which the script answers No.
        designer.done(QDialog::Rejected);
    });
    EXPECT_EQ(reportCount(), before) << "closed without saving: nothing stored";
}

TEST_P(ReportDesignerTest, SaveAsPropertiesAndClosingGoThroughTheProgramsDialogs)
{
    ReportDialogs dialogs;
    int folderOffered = 0;
    // The Save hook checks it was asked in Save mode, records the folder offered, and answers with
    // a new name in folder 2.
    dialogs.chooseReport = [&](QWidget *, const ReportStore &, ReportChoice &choice) {
        EXPECT_EQ(choice.mode, ReportChoice::Save);
        folderOffered = choice.folder;
        EXPECT_EQ(choice.name, QStringLiteral("New Report"));
        choice.name = QStringLiteral("Kitchen Stock");
        choice.folder = 2;
        return true;
    };
    // The properties hook sees the new report's version and fills in description and category;
    // returning true accepts them.
    dialogs.showReportProperties = [](QWidget *, ReportProperties &properties) {
        EXPECT_EQ(properties.Version, QStringLiteral("1"));
        properties.Description = QStringLiteral("For the kitchen");
        properties.Category = QStringLiteral("Inventory");
        return true;
    };
    reports.dialogs = dialogs;

    int saved = 0;
    design(
        [&](ReportDesigner &designer) {
            // SetUp removed the remembered layout, so the designer starts maximised.
            EXPECT_TRUE(designer.windowState() & Qt::WindowMaximized) << "first shown maximised";
            designer.addElement(ElementKind::Label);
            designer.showReportProperties();
            // A report never stored has no name or folder yet, so Save goes through the
            // chooseReport hook; the folder offered is 3, the folder the new report was started
            // in.
            EXPECT_TRUE(designer.save()) << "never saved: Save asks for a name and folder";
            EXPECT_EQ(folderOffered, 3);
            saved = reportNumber(QStringLiteral("Kitchen Stock"));
            EXPECT_EQ(designer.statusLabel()->text(), QStringLiteral("Report: Kitchen Stock"));

            // Changes not saved: Cancel keeps the designer open, Yes saves and closes.
            designer.propertyModel()->setValue(QStringLiteral("text"), QStringLiteral("Counted by the chef"));
            // Counts finished signals so the test can tell whether the designer actually closed.
            QSignalSpy finished(&designer, &QDialog::finished);
            const QString question = QStringLiteral("Save the changes to the report \"Kitchen Stock\"?");
            {
                testsupport::MessageScript messages;
                messages.expect(Messages::Kind::Confirmation, question, Messages::Answer::Cancel);
                // Cancel keeps the designer open, so finished is not emitted.
                designer.done(QDialog::Rejected);
            }
            EXPECT_EQ(finished.size(), 0);
            // The size set before closing is what the next designer opens with.
            designer.resize(700, 500);
            testsupport::MessageScript messages;
            messages.expect(Messages::Kind::Confirmation, question, Messages::Answer::Yes);
            // Yes saves the new text and then closes, emitting finished once.
            designer.done(QDialog::Rejected);
            EXPECT_EQ(finished.size(), 1);
        },
        -1, 3);
    ASSERT_GT(saved, 0);
    const ReportRecord r = record(saved);
    EXPECT_EQ(r.FolderNumber, 2);
    EXPECT_EQ(r.Description, QStringLiteral("For the kitchen"));
    EXPECT_EQ(r.Category, QStringLiteral("Inventory"));
    const ReportTemplate t = readTemplate(r.Template);
    // The label added first landed as element 0 of the Detail band and carries the text set after
    // the first save.
    EXPECT_EQ(t.bands[t.findBand(BandKind::Detail)].elements[0].text, QStringLiteral("Counted by the chef"));

    // The next designer opens where the last one was left.
    design(
        [&](ReportDesigner &designer) {
            // With a remembered layout, the next designer opens at 700 by 500 and not maximised.
            EXPECT_FALSE(designer.windowState() & Qt::WindowMaximized);
            EXPECT_EQ(designer.size(), QSize(700, 500));
            designer.done(QDialog::Accepted);
        },
        saved);
}

TEST_P(ReportDesignerTest, SmokeShowsEachTabOfTheDesigner)
{
    // The script context's two functions return fixed answers; the Code tab lists these special
    // functions.
    ReportScriptContext script;
    script.passValue = [](const QString &) { return QString(); };
    script.productionTemplateAdded = [] { return false; };
    reports.scriptFunctions = reportScriptFunctions(script);
    testsupport::MessageScript messages;
    messages.expectInformation(FactoryCopyText);
    design(
        [&](ReportDesigner &designer) {
            // Shown so each tab can be saved as a screenshot.
            designer.show();
            EXPECT_EQ(designer.windowTitle(), QStringLiteral("Report Designer"));
            const ReportTemplate &t = designer.reportTemplate();
            designer.select(DesignNode::ofElement(t.findBand(BandKind::Detail), 0));
            // Element 0 of the shipped Detail band is the Description field, and the tree selects
            // it.
            EXPECT_EQ(designer.tree()->currentIndex().data().toString(), QStringLiteral("Field Description"));
            testsupport::saveScreen(&designer, QStringLiteral("ReportDesigner_Design"));

            designer.tabs()->setCurrentIndex(ReportDesigner::DataTab);
            EXPECT_EQ(designer.tabs()->tabText(ReportDesigner::DataTab), QStringLiteral("Data"));
            // The test run on the main view of the copy gives rows from the sample data.
            designer.dataEditor()->testButton()->click();
            EXPECT_GT(designer.dataEditor()->resultView()->model()->rowCount(), 0);
            testsupport::saveScreen(&designer, QStringLiteral("ReportDesigner_Data"));

            designer.tabs()->setCurrentIndex(ReportDesigner::CriteriaTab);
            const int criterion
                = designer.criteriaEditor()->addCriterion(QStringLiteral("Stock"), QStringLiteral("Category"));
            EXPECT_EQ(
                designer.criteriaEditor()->model()->index(criterion, CriteriaModel::OperatorColumn).data().toString(),
                QStringLiteral("equal to"));
            testsupport::saveScreen(&designer, QStringLiteral("ReportDesigner_Criteria"));

            designer.tabs()->setCurrentIndex(ReportDesigner::CodeTab);
            const QTreeWidget *functions = designer.scriptEditor()->functionList();
            const QList<QTreeWidgetItem *> special
                = functions->findItems(QStringLiteral("Special Functions"), Qt::MatchExactly);
            // Exactly one Special Functions entry, with the two signatures from the script context
            // as its children.
            ASSERT_EQ(special.size(), 1);
            ASSERT_EQ(special[0]->childCount(), 2);
            EXPECT_EQ(special[0]->child(0)->text(0),
                QStringLiteral(
                    "procedure GetProductionList(nTicket, nLineOrder : integer; aStringList: TStringList);"));
            EXPECT_EQ(special[0]->child(1)->text(0),
                QStringLiteral("function GetReportPassValue(sFieldName : string) : string;"));
            testsupport::saveScreen(&designer, QStringLiteral("ReportDesigner_Code"));

            designer.tabs()->setCurrentIndex(ReportDesigner::PreviewTab);
            EXPECT_EQ(designer.tabs()->currentIndex(), ReportDesigner::PreviewTab);
            // Switching to the Preview tab renders at least one page.
            EXPECT_GE(designer.preview()->pageCount(), 1);
            testsupport::saveScreen(&designer, QStringLiteral("ReportDesigner_Preview"));

            testsupport::MessageScript closing;
            // Adding the criterion changed the copy, so closing asks to save; No discards it.
            closing.expect(Messages::Kind::Confirmation,
                QStringLiteral("Save the changes to the report \"Stock on Hand and Value (1)\"?"),
                Messages::Answer::No);
            designer.done(QDialog::Rejected);
        },
        reportNumber(QStringLiteral("Stock on Hand and Value")));
}

TEST_P(ReportDesignerTest, TheProgramsModuleOpensTheDesignerFromTheHost)
{
    // With the module's report windows installed, DesignReport opens a real modal ReportDesigner
    // instead of a test callback.
    addReportWindows(reports);
    const int stock = reportNumber(QStringLiteral("Stock on Hand and Value"));
    QString opened;
    // The designer runs modally: look at it once it is up, and close it.
    QTimer::singleShot(0, [&opened] {
        if (auto *designer = qobject_cast<ReportDesigner *>(QApplication::activeModalWidget())) {
            opened = designer->target().reportName();
            designer->close();
        }
    });
    testsupport::MessageScript messages;
    messages.expectInformation(FactoryCopyText);
    auto host = std::unique_ptr<TformReportCore>(CreateReportCore(reports, nullptr));
    host->DesignReport(stock);
    // The name is the copy's, since the factory report was opened as a copy.
    EXPECT_EQ(opened, QStringLiteral("Stock on Hand and Value (1)"));
}

TEST_P(ReportDesignerTest, SmokeShowsTheDesignersDialogs)
{
    ReportTemplate t = readTemplate(record(reportNumber(QStringLiteral("Stock on Hand and Value"))).Template);
    // The same three fields are returned for any view name.
    const auto fields = [](const QString &) { return QStringList { "Description", "Category", "Location" }; };

    FieldPickerDialog picker(t, fields, QStringLiteral("Stock"));
    picker.show();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Choose a Field"));
    // The field is found without regard to case and reported with its own spelling.
    EXPECT_TRUE(picker.chooseField(QStringLiteral("location")));
    EXPECT_EQ(picker.field(), QStringLiteral("Location"));
    EXPECT_TRUE(picker.okButton()->isEnabled());
    testsupport::saveScreen(&picker, QStringLiteral("ReportDesigner_FieldPicker"));

    GroupDialog group(fields(QString()));
    group.show();
    // No field is chosen when the dialog opens, so OK starts disabled.
    EXPECT_FALSE(group.okButton()->isEnabled()) << "no field yet";
    group.fieldBox()->setCurrentIndex(1);
    EXPECT_TRUE(group.okButton()->isEnabled());
    // Index 1 gives the group the name Category, taken from its field.
    EXPECT_EQ(group.groupName(), QStringLiteral("Category")) << "named after its field by default";
    testsupport::saveScreen(&group, QStringLiteral("ReportDesigner_NewGroup"));

    auto host = std::unique_ptr<TformReportCore>(CreateReportCore(reports, nullptr));
    // Inventory is already used by the report, so the dialog proposes Inventory2.
    DictionaryViewDialog views(host->dictionary().forDesigner(), { QStringLiteral("Inventory") });
    views.show();
    ASSERT_TRUE(views.chooseTable(QStringLiteral("Inventory")));
    EXPECT_EQ(views.nameBox()->text(), QStringLiteral("Inventory2")) << "a name the report does not use";
    EXPECT_TRUE(views.setJoined(QStringLiteral("Vendor"), true));
    EXPECT_TRUE(views.setFieldChosen(QStringLiteral("Vendor"), QStringLiteral("Name"), true));
    views.accept();
    // An empty message after accept means the dialog took the view.
    EXPECT_EQ(views.messageLabel()->text(), QString()) << "accepted";
    testsupport::saveScreen(&views, QStringLiteral("ReportDesigner_NewDataView"));

    // The dialog starts with the given name and folder 1, and its title carries the name.
    BasicSaveReportDialog save(host->store(), QStringLiteral("Stock Copy"), 1);
    save.show();
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Save Stock Copy As"));
    EXPECT_EQ(save.folder(), 1);
    EXPECT_EQ(save.lucFolders->findText(QStringLiteral("My Reports")) >= 0, true);
    EXPECT_TRUE(save.btnOK->isEnabled());
    // A name of only spaces disables OK.
    save.edItemName->setText(QStringLiteral("   "));
    EXPECT_FALSE(save.btnOK->isEnabled()) << "a blank name is not saved";
    save.edItemName->setText(QStringLiteral("Stock Copy"));
    testsupport::saveScreen(&save, QStringLiteral("ReportDesigner_SaveAs"));

    ReportProperties properties;
    properties.Description = QStringLiteral("What is in stock");
    // A factory report shows Yes in the dialog, and an empty category shows as None.
    properties.FactoryReport = true;
    BasicReportPropertiesDialog dialog(properties);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Report Properties"));
    EXPECT_EQ(dialog.labFactoryReport->text(), QStringLiteral("Yes"));
    EXPECT_EQ(dialog.cbCategory->currentText(), QStringLiteral("None"));
    dialog.edAuthor->setText(QStringLiteral("Chef"));
    dialog.cbCategory->setCurrentText(QStringLiteral("Management"));
    // properties() returns the edits made in the dialog while keeping the description passed in.
    EXPECT_EQ(dialog.properties().Author, QStringLiteral("Chef"));
    EXPECT_EQ(dialog.properties().Category, QStringLiteral("Management"));
    EXPECT_EQ(dialog.properties().Description, QStringLiteral("What is in stock"));
    testsupport::saveScreen(&dialog, QStringLiteral("ReportDesigner_Properties"));
}

TALVENMARK_ON_BOTH_ENGINES(ReportDesignerTest);
