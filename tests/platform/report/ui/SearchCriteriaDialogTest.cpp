// The criteria dialog with the engine's own panels: which panel a criterion gets, what each
// writes back, and the entries it refuses.
#include "platform/report/ui/SearchCriteriaDialog.h"

#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Builds a criterion with no values; the type defaults to Unknown and mandatory to false, which
// the cases use for plain text fields.
SearchCriterion criterion(
    const char *field, SearchOperator op, FieldType type = FieldType::Unknown, bool mandatory = false)
{
    SearchCriterion c;
    c.field = QString::fromLatin1(field);
    c.op = op;
    c.type = type;
    c.mandatory = mandatory;
    return c;
}

} // namespace

TEST(SearchCriteriaDialog, SmokeShowsEachKindOfPanel)
{
    SearchCriteriaDialogWindow dialog;
    // Equal is expected to get the Simple panel, Between the Between panel and InList the List
    // panel.
    SearchCriterion vendor = criterion("Vendor", SearchOperator::Equal);
    vendor.values = QStringLiteral("SYS");
    SearchCriterion qty = criterion("Quantity", SearchOperator::Between, FieldType::Float);
    // Between values are two bounds joined by a comma, so the second edit box shows "10".
    qty.values = QStringLiteral("1,10");
    SearchCriterion codes = criterion("Product Code", SearchOperator::InList, FieldType::String, true);
    // List values are separated by commas, and the two entries become two rows of the list.
    codes.values = QStringLiteral("A1,B2");
    dialog.setCriteria(ReportTemplate(), { vendor, qty, codes });
    dialog.show();

    ASSERT_EQ(dialog.panels().size(), 3);
    EXPECT_EQ(dialog.panels()[0]->kind(), SearchPanel::Kind::Simple);
    EXPECT_EQ(dialog.panels()[1]->kind(), SearchPanel::Kind::Between);
    EXPECT_EQ(dialog.panels()[2]->kind(), SearchPanel::Kind::List);
    EXPECT_EQ(dialog.panels()[0]->captionLabel()->text(), QStringLiteral("Vendor equal to"));
    EXPECT_EQ(dialog.panels()[0]->editBox()->text(), QStringLiteral("SYS"));
    EXPECT_EQ(dialog.panels()[1]->secondEditBox()->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.panels()[2]->listBox()->count(), 2);
    EXPECT_EQ(dialog.panels()[2]->showAllBox(), nullptr) << "a mandatory criterion offers no show-all";
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search"));
    testsupport::saveScreen(&dialog, QStringLiteral("SearchCriteriaDialog"));

    // OK accepts, and criteria() returns each value as it was given, unchanged by the trip through
    // the panels.
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<SearchCriterion> result = dialog.criteria();
    EXPECT_EQ(result[0].values, QStringLiteral("SYS"));
    EXPECT_EQ(result[1].values, QStringLiteral("1,10"));
    EXPECT_EQ(result[2].values, QStringLiteral("A1,B2"));
}

TEST(SearchCriteriaDialog, PanelsWriteBackOrRefuse)
{
    // Each case gives how the panel is filled and whether validate() accepts, then either the
    // values and show-all flag written back or the refusal message.
    struct Case
    {
        const char *what;
        SearchCriterion criterion;
        std::function<void(SearchPanel &)> enter;
        bool valid;
        const char *values; // or the message when refused
        bool showAll;
    };
    // Fills the first edit box and, when b is given, the second.
    const auto type = [](SearchPanel &p, const char *a, const char *b = nullptr) {
        p.editBox()->setText(QString::fromLatin1(a));
        if (b)
            p.secondEditBox()->setText(QString::fromLatin1(b));
    };
    // Spaces around " SYS " are trimmed; an empty entry on an optional criterion becomes show all
    // with no values, while on a mandatory one it is refused; reversed bounds are refused for
    // numbers, for dates written in two formats, and for text.
    const QList<Case> cases {
        { "simple value", criterion("Vendor", SearchOperator::Equal), [&](SearchPanel &p) { type(p, " SYS "); }, true,
            "SYS", false },
        { "simple empty turns into show all", criterion("Vendor", SearchOperator::Equal),
            [&](SearchPanel &p) { type(p, ""); }, true, "", true },
        { "mandatory empty", criterion("Vendor", SearchOperator::Equal, FieldType::String, true),
            [&](SearchPanel &p) { type(p, ""); }, false, "Vendor cannot be left blank", false },
        { "show all ticked", criterion("Vendor", SearchOperator::Equal),
            [&](SearchPanel &p) {
                type(p, "SYS");
                // Ticking show all empties the values even though SYS was typed.
                p.showAllBox()->setChecked(true);
            },
            true, "", true },
        { "a number that is not one", criterion("Quantity", SearchOperator::GreaterThan, FieldType::Float),
            [&](SearchPanel &p) { type(p, "ten"); }, false, "\"ten\" is not a valid value for Quantity.", false },
        { "between in order", criterion("Quantity", SearchOperator::Between, FieldType::Float),
            [&](SearchPanel &p) { type(p, "2", "10"); }, true, "2,10", false },
        { "between with one bound", criterion("Quantity", SearchOperator::Between, FieldType::Float),
            [&](SearchPanel &p) { type(p, "", "10"); }, false, "Enter both values of Quantity.", false },
        { "between numbers reversed", criterion("Quantity", SearchOperator::Between, FieldType::Float),
            [&](SearchPanel &p) { type(p, "10", "2"); }, false,
            "The first value of Quantity is greater than the second.", false },
        { "between dates reversed", criterion("Day", SearchOperator::NotBetween, FieldType::Date),
            [&](SearchPanel &p) { type(p, "2025-02-01", "1/15/2025"); }, false,
            "The first value of Day is greater than the second.", false },
        { "between text reversed", criterion("Code", SearchOperator::Between),
            [&](SearchPanel &p) { type(p, "b", "A"); }, false, "The first value of Code is greater than the second.",
            false },
        { "list without repeats", criterion("Code", SearchOperator::InList),
            [&](SearchPanel &p) {
                // Adding A1 twice and an empty entry keeps only A1 and B2.
                for (const char *v : { "A1", "B2", "A1", "" }) {
                    p.editBox()->setText(QString::fromLatin1(v));
                    p.addButton()->click();
                }
            },
            true, "A1,B2", false },
        { "blank needs no value", criterion("Code", SearchOperator::Blank, FieldType::String, true),
            [](SearchPanel &) {}, true, "", false },
    };
    for (const Case &c : cases) {
        // kindFor picks the panel kind from the operator, and initialize() fills the panel from
        // the criterion before anything is entered.
        SearchPanel panel(SearchPanel::kindFor(c.criterion.op), c.criterion);
        panel.initialize();
        c.enter(panel);
        EXPECT_EQ(panel.validate(), c.valid) << c.what;
        if (c.valid) {
            EXPECT_EQ(panel.criterion().values, QString::fromLatin1(c.values)) << c.what;
            EXPECT_EQ(panel.criterion().showAllValues, c.showAll) << c.what;
        } else {
            // message() holds the refusal text after validate() fails.
            EXPECT_EQ(panel.message(), QString::fromLatin1(c.values)) << c.what;
        }
    }
}

TEST(SearchCriteriaDialog, StaysOpenWhileAPanelRefusesAndUsesTheGivenPanels)
{
    int made = 0;
    SearchCriteriaDialogWindow dialog;
    // The factory is tried for each criterion; returning nullptr lets the dialog build its own
    // panel, so only Special gets a List panel here and made counts 1.
    dialog.setPanelFactory([&made](const SearchCriterion &c, QWidget *parent) -> SearchPanel * {
        if (c.field != QLatin1String("Special"))
            return nullptr;
        ++made;
        return new SearchPanel(SearchPanel::Kind::List, c, parent);
    });
    dialog.setCriteria(ReportTemplate(),
        { criterion("Special", SearchOperator::Equal),
            criterion("Vendor", SearchOperator::Equal, FieldType::String, true) });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dialog.panels()[0]->kind(), SearchPanel::Kind::List);
    EXPECT_EQ(dialog.panels()[1]->kind(), SearchPanel::Kind::Simple);

    // Vendor is mandatory and still empty, so OK is refused, the dialog stays open, and the
    // message label shows that panel's message.
    dialog.okButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("Vendor cannot be left blank"));
    // With Vendor filled in, the second OK accepts and the value is written back.
    dialog.panels()[1]->editBox()->setText(QStringLiteral("SYS"));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.criteria()[1].values, QStringLiteral("SYS"));
}
