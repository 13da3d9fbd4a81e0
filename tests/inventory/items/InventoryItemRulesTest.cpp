// The rules an item must keep to be saved, on the item alone: no window, no database.
#include "inventory/items/InventoryItem.h"
#include "tests/inventory/items/InventoryEntryFixture.h"

#include <cctype>
#include <functional>

namespace {

using Change = std::function<void(InventoryItem &)>;

// One row of the rules table: a change applied to a fresh fixture item, the conversion flag handed
// to the check, and the text the check must answer.
struct RuleCase
{
    const char *what;
    Change change;
    // Passed unchanged as the second argument of InventoryItemValidationError; only the rule-14
    // rows that expect the conversion failure, or its completed form, set it.
    bool conversionTicked;
    const char *text; // the text of the last failing rule; empty when the item may be saved
};

// The case's name stands for it in test output.
void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.what;
}

// Joins two changes into one that runs a, then b, on the same item. Both are captured by value, so
// the result outlives its arguments, and nesting both(both(...)) chains three.
Change both(Change a, Change b)
{
    return [=](InventoryItem &item) {
        a(item);
        b(item);
    };
}

std::vector<RuleCase> ruleCases()
{
    // blank takes a pointer to one of the item's QString fields and returns a change that empties
    // it. named instead sets that field to blankUnitName(). The rows expect the same text either
    // way, so a unit naming a level without a name fails like an empty one.
    const auto blank = [](QString InventoryItem::*unit) { return [=](InventoryItem &item) { item.*unit = {}; }; };
    const auto named
        = [](QString InventoryItem::*unit) { return [=](InventoryItem &item) { item.*unit = blankUnitName(); }; };
    // Leaves the fixture untouched. The "valid" row thus asserts that the fixture item passes
    // every rule and gets the empty text.
    const Change none = [](InventoryItem &) {};
    // When several rules fail, the answer is the text of the one checked last. Clearing the
    // description (1) and zeroing the usable quantity (2) answers rule 2. Zeroing the usable
    // quantity, blanking the receive unit (9) and a one-letter lookup code (15) answer rule 15. A
    // new item ends on the alert unit (13).
    return {
        { "valid", none, false, "" },
        { "1 description empty", [](InventoryItem &i) { i.description.clear(); }, false,
            "The Inventory Description cannot be left blank" },
        { "2 usable quantity zero", [](InventoryItem &i) { i.usableQuantity = 0; }, false,
            "The Usable Quantity cannot be zero" },
        { "3 package size zero", [](InventoryItem &i) { i.packageSize = 0; }, false,
            "The Package Size cannot be zero" },
        { "4 case name empty", blank(&InventoryItem::caseDescription), false,
            "The Case Description cannot be left blank" },
        { "5 unit name empty", blank(&InventoryItem::unitDescription), false,
            "The Unit Description cannot be left blank" },
        { "6 package name empty", blank(&InventoryItem::packageDescription), false,
            "The Package Description cannot be left blank" },
        // An empty box is also zero: the later "left blank" rule wins.
        { "7 package size empty", [](InventoryItem &i) { i.packageSize.reset(); }, false,
            "The Packages/Case cannot be left blank" },
        { "8 usable quantity empty", [](InventoryItem &i) { i.usableQuantity.reset(); }, false,
            "The Units/Package cannot be left blank" },
        { "9 receive unit", blank(&InventoryItem::receiveUnit), false, "The Receive unit can not be blank" },
        { "9 receive unit of a level without name", named(&InventoryItem::receiveUnit), false,
            "The Receive unit can not be blank" },
        { "10 reorder unit", blank(&InventoryItem::reorderUnit), false, "The Reorder unit can not be blank" },
        { "11 count unit", named(&InventoryItem::countUnit), false, "The Count unit can not be blank" },
        { "12 par unit", blank(&InventoryItem::parUnit), false, "The Par unit can not be blank" },
        { "13 alert unit", named(&InventoryItem::alertUnit), false, "The Alert unit can not be blank" },
        { "14 conversion without value",
            [](InventoryItem &i) {
                // The unit is set but the value is zero, with the box ticked, so rule 14 fails.
                i.weightConversion = 0;
                i.conversionUnit = QStringLiteral("qt");
            },
            true, "The conversion unit and value can not be blank" },
        { "14 conversion without unit", [](InventoryItem &i) { i.weightConversion = 8; }, true,
            "The conversion unit and value can not be blank" },
        { "14 conversion not ticked", none, false, "" },
        { "14 conversion complete",
            [](InventoryItem &i) {
                // Both value and unit are given with the box ticked, so nothing fails and the text
                // is empty.
                i.weightConversion = 8;
                i.conversionUnit = QStringLiteral("qt");
            },
            true, "" },
        { "15 lookup code of 2", [](InventoryItem &i) { i.luCode = QStringLiteral("AB"); }, false,
            "The PLU code must be at least 3 characters in length" },
        { "15 lookup code of 1", [](InventoryItem &i) { i.luCode = QStringLiteral("A"); }, false,
            "The PLU code must be at least 3 characters in length" },
        { "15 no lookup code", [](InventoryItem &i) { i.luCode.clear(); }, false, "" },
        { "description and usable quantity",
            both([](InventoryItem &i) { i.description.clear(); }, [](InventoryItem &i) { i.usableQuantity = 0; }),
            false, "The Usable Quantity cannot be zero" },
        { "usable quantity, receive unit and lookup code",
            both(both([](InventoryItem &i) { i.usableQuantity = 0; }, blank(&InventoryItem::receiveUnit)),
                [](InventoryItem &i) { i.luCode = QStringLiteral("x"); }),
            false, "The PLU code must be at least 3 characters in length" },
        { "a new item", [](InventoryItem &i) { i = InventoryItem::newItem(); }, false,
            "The Alert unit can not be blank" },
    };
}

// Empty fixture; it exists only so TEST_P can take a RuleCase as its parameter.
class InventoryItemRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(InventoryItemRules, AnswerTheTextOfTheLastFailingRule)
{
    // Each row works on its own copy of the fixture item, so one row's change never reaches
    // another.
    InventoryItem item = itemtest::tomatoes();
    GetParam().change(item);
    // An empty text becomes an empty QString, which is what a passing item must answer.
    EXPECT_EQ(InventoryItemValidationError(item, GetParam().conversionTicked), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryItemRules, ::testing::ValuesIn(ruleCases()), [](const ::testing::TestParamInfo<RuleCase> &info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_': "14 conversion without value" runs as 14_conversion_without_value.
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
