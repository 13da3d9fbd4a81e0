// The system's search-criteria dialog on both engines: calendar panels for dates, drop-down
// lists for looked-up fields with the pop-up search, and what each panel writes or refuses.
#include "reports/criteria/ui/TmyAutoSearchDialog.h"

#include "app/search/PopupSearchLauncher.h"
#include "platform/db/Schema.h"
#include "reports/criteria/ui/DateSearchPanels.h"
#include "reports/criteria/ui/LookupSearchPanels.h"
#include "setup/InventoryTables.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace report;
using testsupport::MessageScript;

namespace {

// Builds a criterion whose table field equals its field. By default it has an unknown type, is not
// mandatory and has empty values.
SearchCriterion criterion(const char *table, const char *field, SearchOperator op, FieldType type = FieldType::Unknown,
    bool mandatory = false, const char *values = "")
{
    SearchCriterion c;
    c.field = QString::fromLatin1(field);
    c.table = QString::fromLatin1(table);
    c.tableField = c.field;
    c.op = op;
    c.type = type;
    c.mandatory = mandatory;
    c.values = QString::fromLatin1(values);
    return c;
}

class TmyAutoSearchDialogTest : public reporttest::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // If the base setup stopped, the test returns before touching the database.
        if (testsupport::setUpStopped())
            return;
        db::createTable(db, *setup::InventoryTableLayout(QStringLiteral("Vendor")));
        // Three vendors, so a Vendor lookup combo lists exactly three codes.
        for (const auto &[code, name] : QList<QPair<QString, QString>> { { "VALLEY0000", "Valley Creamery" },
                 { "HARBOR0000", "Harbor Produce Co." }, { "SUMMIT0000", "Summit Foodservice" } })
            db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES (?, ?))"), { code, name });
    }
    // The dialog over the test's reports context, its pop-up search `popupSearch`.
    std::unique_ptr<TmyAutoSearchDialog> dialog(
        const QList<SearchCriterion> &criteria, PopupSearchLauncher popupSearch = {})
    {
        // Works on a copy of the fixture's context, so the pop-up search set here does not stay on
        // the fixture.
        ReportsContext context = reports;
        context.popupSearch = std::move(popupSearch);
        auto d = std::make_unique<TmyAutoSearchDialog>(context);
        // An empty template is given, so the panels come from the criteria alone.
        d->setCriteria(ReportTemplate(), criteria);
        return d;
    }
};

TEST_P(TmyAutoSearchDialogTest, SmokeShowsEveryPanelOfTheSystem)
{
    // One criterion for each kind of panel. The last, a Status criterion with no lookup, is left
    // to the engine's own panel.
    const QList<SearchCriterion> criteria {
        criterion("PurchaseOrders", "Date Ordered", SearchOperator::Equal, FieldType::Date, false, "2025-03-01"),
        criterion("PurchaseOrders", "Date Expected", SearchOperator::Between, FieldType::Date, false,
            "2025-03-01,2025-03-31"),
        criterion("InventoryReceipts", "Date Modified", SearchOperator::NotBetween, FieldType::DateTime),
        criterion(
            "PurchaseOrders", "Date Received", SearchOperator::InList, FieldType::Date, false, "2025-03-03,2025-03-10"),
        criterion("PurchaseOrders", "Vendor", SearchOperator::Equal, FieldType::String, true, "SUMMIT0000"),
        criterion("Inventory", "Vendor", SearchOperator::Between, FieldType::String, false, "HARBOR0000,VALLEY0000"),
        criterion("Vendor", "Code", SearchOperator::InList, FieldType::String, false, "SUMMIT0000"),
        criterion("PurchaseOrders", "Status", SearchOperator::Like, FieldType::String, false, "Open"),
    };
    auto d = dialog(criteria);
    const QList<SearchPanel *> panels = d->panels();
    // Panels come back one per criterion, in criterion order.
    ASSERT_EQ(panels.size(), criteria.size());
    EXPECT_NE(qobject_cast<TmyDateSimpleSearchPanel *>(panels[0]), nullptr);
    EXPECT_NE(qobject_cast<TmyDateBetweenSearchPanel *>(panels[1]), nullptr);
    EXPECT_NE(qobject_cast<TmyDateTimeBetweenSearchPanel *>(panels[2]), nullptr);
    EXPECT_NE(qobject_cast<TmyDateListSearchPanel *>(panels[3]), nullptr);
    EXPECT_NE(qobject_cast<TmyLUSimpleSearchPanel *>(panels[4]), nullptr);
    EXPECT_NE(qobject_cast<TmyLookupSearchBetweenSearchPanel *>(panels[5]), nullptr);
    EXPECT_NE(qobject_cast<TmyLookupListSearchPanel *>(panels[6]), nullptr);
    // Comparing the meta-object itself rules out any subclass, so the panel must be the plain
    // engine one.
    EXPECT_EQ(panels[7]->metaObject(), &SearchPanel::staticMetaObject) << "no lookup: the engine's panel";

    auto *vendor = qobject_cast<TmyLUSimpleSearchPanel *>(panels[4]);
    EXPECT_EQ(vendor->FLookupCtrl->text(), QStringLiteral("SUMMIT0000"));
    // The combo holds the three vendor rows and shows up to 20 at once.
    EXPECT_EQ(vendor->FLookupCtrl->combo()->count(), 3);
    EXPECT_EQ(vendor->FLookupCtrl->combo()->maxVisibleItems(), 20);
    EXPECT_NE(vendor->FLookupCtrl->searchButton(), nullptr) << "the lookup row asks for the search button";
    EXPECT_EQ(qobject_cast<TmyDateSimpleSearchPanel *>(panels[0])->FDateTimePicker1->date(), QDate(2025, 3, 1));
    EXPECT_EQ(panels[3]->listBox()->count(), 2);
    // The between panel's second combo, named "end", holds the second saved value.
    EXPECT_EQ(panels[5]->findChild<LookupCombo *>(QStringLiteral("end"))->text(), QStringLiteral("VALLEY0000"));

    d->show();
    testsupport::saveScreen(d.get(), QStringLiteral("TmyAutoSearchDialog"));

    // OK accepts the dialog, and each value the test checks comes back as it was given. The empty
    // date-time range at index 2 is not checked.
    d->okButton()->click();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    const QList<SearchCriterion> result = d->criteria();
    EXPECT_EQ(result[0].values, QStringLiteral("2025-03-01"));
    EXPECT_EQ(result[1].values, QStringLiteral("2025-03-01,2025-03-31"));
    EXPECT_EQ(result[3].values, QStringLiteral("2025-03-03,2025-03-10"));
    EXPECT_EQ(result[4].values, QStringLiteral("SUMMIT0000"));
    EXPECT_EQ(result[5].values, QStringLiteral("HARBOR0000,VALLEY0000"));
    EXPECT_EQ(result[6].values, QStringLiteral("SUMMIT0000"));
}

TEST_P(TmyAutoSearchDialogTest, DatePanelsWriteWholeDaysAndRefuseWhatIsWrong)
{
    // Read once, because panels with no usable saved value open on today.
    const QDate today = QDate::currentDate();
    {
        // A date-time between covers both whole days; a saved 1/1/1980 opens on today.
        auto d = dialog({ criterion(
            "Stock", "Counted", SearchOperator::Between, FieldType::DateTime, false, "1/1/1980,2025-03-02") });
        auto *panel = qobject_cast<TmyDateTimeBetweenSearchPanel *>(d->panels()[0]);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->FDateTimePicker1->date(), today);
        panel->FDateTimePicker1->setDate(QDate(2025, 3, 1));
        ASSERT_TRUE(panel->validate());
        EXPECT_EQ(panel->criterion().values, QStringLiteral("2025-03-01 00:00:00,2025-03-02 23:59:59.999"));
        // Reversed dates are refused.
        panel->FDateTimePicker1->setDate(QDate(2025, 3, 5));
        // A first date of 5 March against a second of 2 March is refused, with the message naming
        // the field.
        EXPECT_FALSE(panel->validate());
        EXPECT_EQ(panel->message(), QStringLiteral("The first value of Counted is greater than the second."));
    }
    {
        // A mandatory date left empty says so in a warning; the same date not mandatory shows all.
        auto d = dialog({ criterion("Stock", "Counted", SearchOperator::Equal, FieldType::Date, true) });
        auto *panel = qobject_cast<TmyDateSimpleSearchPanel *>(d->panels()[0]);
        EXPECT_EQ(panel->FDateTimePicker1->date(), today) << "mandatory without a value opens on today";
        panel->FDateTimePicker1->clearDate();
        // The script expects the blank warning when OK is pressed, and the dialog then stays open.
        MessageScript script;
        script.expectWarning(QStringLiteral("Counted cannot be left blank"));
        d->okButton()->click();
        EXPECT_NE(d->result(), QDialog::Accepted);
    }
    {
        auto d = dialog({ criterion("Stock", "Counted", SearchOperator::Equal, FieldType::Date) });
        auto *panel = qobject_cast<TmyDateSimpleSearchPanel *>(d->panels()[0]);
        EXPECT_FALSE(panel->FDateTimePicker1->hasDate());
        d->okButton()->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // A non-mandatory date left empty is accepted and marked to show all values.
        EXPECT_TRUE(d->criteria()[0].showAllValues);
    }
    {
        // Adding the same date twice keeps one entry.
        auto d = dialog({ criterion("Stock", "Counted", SearchOperator::InList, FieldType::Date) });
        auto *panel = qobject_cast<TmyDateListSearchPanel *>(d->panels()[0]);
        // The same date is added twice. The list keeps it once, and the picker is cleared after
        // each add.
        for (int i = 0; i < 2; ++i) {
            panel->FDateTimePicker1->setDate(QDate(2025, 3, 9));
            panel->addButton()->click();
        }
        EXPECT_EQ(panel->listBox()->count(), 1);
        EXPECT_FALSE(panel->FDateTimePicker1->hasDate()) << "the picker is emptied for the next date";
    }
}

TEST_P(TmyAutoSearchDialogTest, LookupPanelsTakeListedValuesAndThePopupSearch)
{
    int searches = 0;
    // The search answers in lower case. The combo must still end up with the list's own spelling,
    // HARBOR0000.
    std::optional<QString> answer = QStringLiteral("harbor0000");
    PopupSearchRequest asked;
    auto d = dialog({ criterion("Inventory", "Vendor", SearchOperator::Equal),
                        criterion("PurchaseOrders", "Vendor", SearchOperator::Equal, FieldType::String, true),
                        criterion("Inventory", "Vendor", SearchOperator::Between) },
        [&](QWidget *, const PopupSearchRequest &request) {
            ++searches;
            asked = request;
            return answer;
        });
    auto *optional = qobject_cast<TmyLUSimpleSearchPanel *>(d->panels()[0]);
    auto *mandatory = qobject_cast<TmyLUSimpleSearchPanel *>(d->panels()[1]);
    auto *range = qobject_cast<TmyLookupSearchBetweenSearchPanel *>(d->panels()[2]);
    ASSERT_TRUE(optional && mandatory && range);

    // F6 in the combo: the chosen key goes into the combo and show-all is released.
    optional->showAllBox()->setChecked(true);
    QTest::keyClick(optional->FLookupCtrl->combo()->lineEdit(), Qt::Key_F6);
    EXPECT_EQ(searches, 1);
    // The request names the lookup table and the combo's field, here Vendor and Code.
    EXPECT_EQ(asked.lookupTable, QStringLiteral("Vendor"));
    EXPECT_EQ(asked.comboField, QStringLiteral("Code"));
    EXPECT_EQ(optional->FLookupCtrl->text(), QStringLiteral("HARBOR0000")) << "the key, in the list's spelling";
    EXPECT_FALSE(optional->showAllBox()->isChecked());

    // A search the user cancels (or one that does not serve the table) changes nothing.
    answer.reset();
    optional->FLookupCtrl->searchButton()->click();
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(optional->FLookupCtrl->text(), QStringLiteral("HARBOR0000"));

    struct Step
    {
        std::function<void()> enter;
        const char *message; // empty: accepted
    };
    // The steps build on each other and OK is pressed after each. Each step fixes the previous
    // fault and the message names the next one. Only the last, with HARBOR0000 before VALLEY0000,
    // is accepted.
    const QList<Step> steps {
        { [&] { mandatory->FLookupCtrl->setText(QString()); }, "Vendor cannot be left blank" },
        { [&] { mandatory->FLookupCtrl->combo()->setEditText(QStringLiteral("NOBODY")); },
            "\"NOBODY\" is not in the list of Vendor." },
        { [&] {
             // A lower-case code that is in the list is accepted for the mandatory panel and
             // stored in upper case, as checked below.
             mandatory->FLookupCtrl->combo()->setEditText(QStringLiteral("summit0000"));
             range->FLookupCtrl->setText(QStringLiteral("VALLEY0000"));
             range->FLookupCtrl2->setText(QString());
         },
            "Enter both values of Vendor." },
        { [&] { range->FLookupCtrl2->setText(QStringLiteral("HARBOR0000")); },
            "The first value of Vendor is greater than the second." },
        { [&] {
             range->FLookupCtrl->setText(QStringLiteral("HARBOR0000"));
             range->FLookupCtrl2->setText(QStringLiteral("VALLEY0000"));
         },
            "" },
    };
    for (const Step &s : steps) {
        s.enter();
        d->okButton()->click();
        const QString message = QString::fromLatin1(s.message);
        // The dialog must be accepted exactly when no message is expected. Otherwise the label
        // shows that message.
        EXPECT_EQ(d->result() == QDialog::Accepted, message.isEmpty()) << s.message;
        if (!message.isEmpty()) {
            EXPECT_EQ(d->messageLabel()->text(), message);
        }
    }
    EXPECT_EQ(d->criteria()[1].values, QStringLiteral("SUMMIT0000"));
    EXPECT_EQ(d->criteria()[2].values, QStringLiteral("HARBOR0000,VALLEY0000"));
}

TEST_P(TmyAutoSearchDialogTest, ALookupWithoutATableIsLeftToTheEngine)
{
    // Two lookup rows for Stock: Item has an empty lookup table, and Category names a table that
    // does not exist.
    db.exec(QStringLiteral(R"(INSERT INTO "ReportLookup" ("Table Name", "Field Name", "Lookup Table", "Lookup Field") )"
                           R"(VALUES ('Stock', 'Item', '', 'Item'), ('Stock', 'Category', 'NoSuchTable', 'Name'))"));
    std::unique_ptr<TmyAutoSearchDialog> d;
    {
        // A lookup naming a table that is not there: the database's words, and the engine's panel.
        testsupport::MessageRecorder boxes;
        d = dialog({ criterion("Stock", "Item", SearchOperator::Equal),
            criterion("Stock", "Category", SearchOperator::Equal) });
        // Only the missing table raises a box, an error whose text mentions NoSuchTable. The empty
        // lookup table raises none.
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].first, Messages::Kind::Error);
        EXPECT_TRUE(boxes.boxes()[0].second.contains(QLatin1String("NoSuchTable"), Qt::CaseInsensitive))
            << boxes.boxes()[0].second.toStdString();
    }
    // Both criteria fall back to the engine's plain panel.
    EXPECT_EQ(d->panels()[0]->metaObject(), &SearchPanel::staticMetaObject);
    EXPECT_EQ(d->panels()[1]->metaObject(), &SearchPanel::staticMetaObject);
}

// Runs the parameterized fixture once per database engine.
TALVENMARK_ON_BOTH_ENGINES(TmyAutoSearchDialogTest);

} // namespace
