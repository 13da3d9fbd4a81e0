/*
 * Drives the inventory item entry window through its public methods and its named boxes, the way a
 * user would, then checks both what the window shows and what lands in the database. Each test
 * builds a form from the fixture's context, opens a new, edited or copied item, types with
 * typeInto and reads results back through InventoryItemData or direct SQL. Tests that go through
 * EditInventoryItem run a modal window, so they queue their steps on a zero-delay timer that fires
 * inside the window's event loop. Message boxes are answered by a MessageScript set up before the
 * call. The five unit choosers come back from unitChoosers in the order receive, count, par,
 * reorder, alert.
 */
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "tests/inventory/items/InventoryEntryFixture.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

using namespace itemtest;
using testsupport::MessageScript;

namespace {

using Mutation = std::function<void(TformInventoryEntry &)>;

// Puts every unit chooser on the same entry; index 2 is the third level.
void selectAll(TformInventoryEntry &form, int index)
{
    for (QComboBox *chooser : form.unitChoosers())
        chooser->setCurrentIndex(index);
}

// Current text of each unit chooser, in the order unitChoosers gives.
QStringList chooserTexts(const TformInventoryEntry &form)
{
    QStringList texts;
    for (QComboBox *chooser : form.unitChoosers())
        texts << chooser->currentText();
    return texts;
}

// All entries of one chooser, from first to last.
QStringList chooserEntries(const QComboBox *chooser)
{
    QStringList entries;
    for (int i = 0; i < chooser->count(); ++i)
        entries << chooser->itemText(i);
    return entries;
}

} // namespace

class InventoryEntry : public InventoryEntryTest
{
protected:
    // A new item typed in full; every unit chooser on the use unit.
    void typeValidItem(TformInventoryEntry &form)
    {
        // Case cost 24 for a case of 6 cans of 28 Oz, so every level is named and sized.
        typeInto(edit(form, "edDescription"), QStringLiteral("Crushed Tomatoes"));
        typeInto(edit(form, "edCaseDescription"), QStringLiteral("Case"));
        typeInto(edit(form, "edPackageDescription"), QStringLiteral("Can"));
        typeInto(edit(form, "edUnitDescription"), QStringLiteral("Oz"));
        typeInto(edit(form, "edPackageSize"), QStringLiteral("6"));
        typeInto(edit(form, "edUsableQuantity"), QStringLiteral("28"));
        typeInto(edit(form, "edCaseCost"), QStringLiteral("24"));
        // Index 2 puts each chooser on the third level, Oz, so no unit is blank.
        selectAll(form, 2);
    }
};

TEST_P(InventoryEntry, SaveShowsTheTextOfTheLastFailingRuleAndStoresNothing)
{
    // Each helper returns a Mutation, so a case's change is applied to the form built for that
    // case.
    auto set = [](const char *name, const char *text) {
        return [=](TformInventoryEntry &form) { typeInto(edit(form, name), QString::fromUtf8(text)); };
    };
    // Index -1 leaves the chooser with nothing selected, which reads as a blank unit.
    auto chooser
        = [](const char *name) { return [=](TformInventoryEntry &form) { combo(form, name)->setCurrentIndex(-1); }; };
    // Ticks the weight conversion and fills its value and unit. A value of 0 or a unit index of -1
    // leaves the pair incomplete.
    auto tick = [](const char *weight, int unit) {
        return [=](TformInventoryEntry &form) {
            form.findChild<QCheckBox *>(QStringLiteral("ckbConvert"))->setChecked(true);
            typeInto(edit(form, "edWeight"), QString::fromUtf8(weight));
            combo(form, "cbConversion")->setCurrentIndex(unit);
        };
    };

    struct Case
    {
        const char *what;
        Mutation change;
        const char *text;
    };
    // The rules themselves are a table of their own (InventoryItemRulesTest); here, the text of
    // the failing rule as the window shows it, from what its boxes and choosers hold.
    const Case cases[] = {
        { "1 description empty", set("edDescription", ""), "The Inventory Description cannot be left blank" },
        // An empty box is also zero: the later "left blank" rule wins.
        { "7 package size empty", set("edPackageSize", ""), "The Packages/Case cannot be left blank" },
        { "8 usable quantity empty", set("edUsableQuantity", ""), "The Units/Package cannot be left blank" },
        { "9 receive unit", chooser("cbReceive"), "The Receive unit can not be blank" },
        { "14 conversion without value", tick("0", 2), "The conversion unit and value can not be blank" },
        { "14 conversion without unit", tick("8", -1), "The conversion unit and value can not be blank" },
        { "unit name emptied under the choosers", set("edUnitDescription", ""), "The Alert unit can not be blank" },
        { "nothing typed", [](TformInventoryEntry &form) { form.openNew(); }, "The Alert unit can not be blank" },
    };

    // A fresh form for each case, so one case's failed save leaves nothing behind for the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = newForm();
        form->openNew();
        typeValidItem(*form);
        c.change(*form);
        const QString typedDescription = edit(*form, "edDescription")->text();
        {
            // The script expects this error from the save, and its scope ends before the checks
            // below run.
            MessageScript script;
            script.expectError(QString::fromUtf8(c.text));
            EXPECT_FALSE(form->save());
        }
        // A refused save must not mark the window saved or accept the dialog; it keeps the typed
        // text and leaves the Inventory table empty.
        EXPECT_FALSE(form->savePressed());
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_EQ(edit(*form, "edDescription")->text(), typedDescription);
        EXPECT_EQ(count(QStringLiteral("Inventory")), 0);
    }
}

TEST_P(InventoryEntry, AValidItemIsStoredAsTyped)
{
    // Runs once with an empty LU code and once with a filled one, and both must be stored as
    // typed.
    for (const char *luCode : { "", "ABC" }) {
        SCOPED_TRACE(luCode);
        auto form = newForm();
        form->openNew();
        typeValidItem(*form);
        typeInto(edit(*form, "edLUCode"), QString::fromUtf8(luCode));
        // Receive goes on the first level, Case, and count on the second, Can; the other three
        // choosers stay on Oz.
        combo(*form, "cbReceive")->setCurrentIndex(0);
        combo(*form, "cbCount")->setCurrentIndex(1);
        ASSERT_TRUE(form->save());
        EXPECT_TRUE(form->savePressed());
        const std::optional<InventoryItem> stored = data().find(form->savedNumber());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->description, QStringLiteral("Crushed Tomatoes"));
        EXPECT_EQ(stored->caseCost, Money::fromCents(2400));
        EXPECT_EQ(stored->packageSize, 6.0);
        EXPECT_EQ(stored->usableQuantity, 28.0);
        EXPECT_EQ(stored->receiveUnit, QStringLiteral("Case"));
        EXPECT_EQ(stored->countUnit, QStringLiteral("Can"));
        EXPECT_EQ(stored->alertUnit, QStringLiteral("Oz"));
        EXPECT_EQ(stored->luCode, QString::fromUtf8(luCode));
        // Type and modification time are not typed in; they come from a new item's default and the
        // fixed clock.
        EXPECT_EQ(stored->type, QStringLiteral("Standard"));
        EXPECT_EQ(stored->dateModified, fixedNow());
    }
}

// The boxes show and read numbers in the user's locale, like every other window; an amount
// too large for money is refused with a message, never stored as another amount.
TEST_P(InventoryEntry, NumbersShowAndReadInTheLocalesFormAndHugeAmountsAreRefused)
{
    // German uses a comma for decimals and a dot to group digits, and the expected texts below
    // rely on this.
    const testsupport::LocaleScope german(QLocale::German, QLocale::Germany);
    InventoryItem item = tomatoes();
    // These values put 10000 units to one currency unit: 12345000 shows as 1234,50, and 12,5 typed
    // later is stored as 125000.
    item.caseCost = Money::fromUnits(12345000);
    item.packageSize = 1.25;
    const qint64 number = addItem(item);
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(number));
    EXPECT_EQ(edit(*form, "edCaseCost")->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit(*form, "edPackageSize")->text(), QStringLiteral("1,25"));

    // Twenty digits are more than a money amount holds. The save refuses, the stored cost stays as
    // it was, and the box keeps the text for the user to correct.
    typeInto(edit(*form, "edCaseCost"), QStringLiteral("99999999999999999999"));
    {
        MessageScript script;
        script.expectError(QStringLiteral("99999999999999999999 is too large an amount for the case cost."));
        EXPECT_FALSE(form->save());
    }
    EXPECT_EQ(data().find(number)->caseCost, item.caseCost);
    EXPECT_EQ(edit(*form, "edCaseCost")->text(), QStringLiteral("99999999999999999999"));

    typeInto(edit(*form, "edCaseCost"), QStringLiteral("12,5"));
    typeInto(edit(*form, "edPackageSize"), QStringLiteral("2,5"));
    // Under German grouping the dot separates thousands, so 1.234 reads as 1234.
    typeInto(edit(*form, "edBin"), QStringLiteral("1.234"));
    ASSERT_TRUE(form->save());
    EXPECT_EQ(data().find(number)->caseCost, Money::fromUnits(125000));
    EXPECT_EQ(data().find(number)->packageSize, 2.5);
    EXPECT_EQ(data().find(number)->bin, 1234);
}

// Quantities of stock are kept at five decimals; the sizes of the unit levels and the weight
// conversion define the item and are kept as typed, through the window too.
TEST_P(InventoryEntry, QuantitiesAreStoredAtFiveDecimalsAndTheUnitSizesAsTyped)
{
    InventoryItem item = tomatoes();
    item.minimumOrder = 1.0000049;
    item.packageSize = 6.123456;
    item.usableQuantity = 28.0000051;
    item.parValue = 12.333333333;
    item.reorderPoint = 0.000004;
    item.alertValue = 2.5;
    item.weightConversion = 0.1234567;
    item.conversionUnit = QStringLiteral("c");
    // Saved straight through the data layer first, so the rounding is shown apart from the window.
    const qint64 number = data().save(item);
    const std::optional<InventoryItem> stored = data().find(number);
    ASSERT_TRUE(stored);
    // Rounded to five decimals, 1.0000049 becomes 1.00000, 0.000004 becomes 0, and par
    // 12.333333333 becomes 12.33333, while the sizes and the conversion keep their typed digits.
    EXPECT_EQ(stored->minimumOrder, 1.0);
    EXPECT_EQ(stored->packageSize, 6.123456);
    EXPECT_EQ(stored->usableQuantity, 28.0000051);
    EXPECT_EQ(stored->parValue, 12.33333);
    EXPECT_EQ(stored->reorderPoint, 0.0);
    EXPECT_EQ(stored->alertValue, 2.5);
    EXPECT_EQ(stored->weightConversion, 0.1234567);

    // The window shows every digit, so saving it again keeps them.
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(number));
    // Expected in the locale's shortest form, so no digit of 6.123456 is cut.
    EXPECT_EQ(edit(*form, "edPackageSize")->text(), QLocale().toString(6.123456, 'f', QLocale::FloatingPointShortest));
    // A size typed with nine decimals must survive the save unrounded, while par, a quantity,
    // keeps only five.
    typeInto(edit(*form, "edUsableQuantity"), QLocale().toString(28.000012345, 'f', QLocale::FloatingPointShortest));
    ASSERT_TRUE(form->save());
    const std::optional<InventoryItem> again = data().find(number);
    EXPECT_EQ(again->packageSize, 6.123456);
    EXPECT_EQ(again->usableQuantity, 28.000012345);
    EXPECT_EQ(again->weightConversion, 0.1234567);
    EXPECT_EQ(again->parValue, 12.33333);
}

// A money box that holds only "-" or "." has no amount: Save says so and stores nothing,
// where it used to store a zero cost.
TEST_P(InventoryEntry, AMoneyBoxWithoutAnAmountIsRefused)
{
    // Neither text holds a number, though each could be the start of one.
    for (const char *typed : { "-", "." }) {
        SCOPED_TRACE(typed);
        auto form = newForm();
        form->openNew();
        typeValidItem(*form);
        typeInto(edit(*form, "edCaseCost"), QString::fromLatin1(typed));
        // Confirms the box accepted the text, so the refusal below comes from the save and not
        // from the box.
        ASSERT_EQ(edit(*form, "edCaseCost")->text(), QString::fromLatin1(typed));
        {
            MessageScript script;
            script.expectError(QStringLiteral("The Purchase Price must be a number."));
            EXPECT_FALSE(form->save());
        }
        EXPECT_FALSE(form->savePressed());
        EXPECT_EQ(edit(*form, "edCaseCost")->text(), QString::fromLatin1(typed));
        EXPECT_EQ(count(QStringLiteral("Inventory")), 0);
    }
}

TEST_P(InventoryEntry, TypingUnitNamesRenamesTheFiveChoosersAndTheLabels)
{
    auto form = newForm();
    form->openNew();
    // Before any level is named, all five choosers are empty.
    EXPECT_EQ(chooserTexts(*form), QStringList(5, QString()));

    // The first level named becomes every chooser's unit.
    typeInto(edit(*form, "edCaseDescription"), QStringLiteral("Case"));
    EXPECT_EQ(chooserTexts(*form), QStringList(5, QStringLiteral("Case")));
    typeInto(edit(*form, "edPackageDescription"), QStringLiteral("Bag"));
    typeInto(edit(*form, "edUnitDescription"), QStringLiteral("Lb"));
    EXPECT_EQ(chooserTexts(*form), QStringList(5, QStringLiteral("Case")));
    for (QComboBox *chooser : form->unitChoosers())
        EXPECT_EQ(chooserEntries(chooser), (QStringList { "Case", "Bag", "Lb" }));

    // Renaming the package moves every chooser that showed it, and only those.
    combo(*form, "cbCount")->setCurrentIndex(1);
    combo(*form, "cbPar")->setCurrentIndex(1);
    typeInto(edit(*form, "edPackageDescription"), QStringLiteral("Sack"));
    EXPECT_EQ(chooserTexts(*form), (QStringList { "Case", "Sack", "Sack", "Case", "Case" }));
    // Labels are gathered from every QLabel of the form, so this checks that the texts exist, not
    // where they sit.
    QStringList labels;
    for (const QLabel *label : form->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("A sub-package for Case is a")));
    EXPECT_TRUE(labels.contains(QStringLiteral("1 Case = ")));
    EXPECT_TRUE(labels.contains(QStringLiteral("1 Sack = ")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Sack(s)")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Lb(s)")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Lb = ")));

    // An emptied name reads "(blank)", and Save refuses a chooser that still points to it.
    combo(*form, "cbAlert")->setCurrentIndex(2);
    typeInto(edit(*form, "edUnitDescription"), QString());
    EXPECT_EQ(combo(*form, "cbAlert")->currentText(), QStringLiteral("(blank)"));
    for (QComboBox *chooser : form->unitChoosers())
        EXPECT_EQ(chooser->itemText(2), QStringLiteral("(blank)"));
    // The other required boxes are filled, so the blank alert unit is the one rule the save
    // refuses.
    typeInto(edit(*form, "edDescription"), QStringLiteral("Flour"));
    typeInto(edit(*form, "edPackageSize"), QStringLiteral("2"));
    typeInto(edit(*form, "edUsableQuantity"), QStringLiteral("25"));
    MessageScript script;
    script.expectError(QStringLiteral("The Alert unit can not be blank"));
    EXPECT_FALSE(form->save());
}

// Renaming a level re-selects by the old name: where two levels share a name, a chooser that
// showed it follows the level that was renamed.
TEST_P(InventoryEntry, RenamingALevelReselectsTheChoosersThatShowedItsOldName)
{
    // Case and package share the name Each, so the index alone cannot tell which level a chooser
    // showing Each meant.
    InventoryItem each = tomatoes();
    each.caseDescription = QStringLiteral("Each");
    each.packageDescription = QStringLiteral("Each");
    each.unitDescription = QStringLiteral("Oz");
    each.receiveUnit = QStringLiteral("Each");
    each.countUnit = QStringLiteral("Each");
    each.parUnit = QStringLiteral("Oz");
    each.reorderUnit = QStringLiteral("Each");
    each.alertUnit = QStringLiteral("Oz");
    const qint64 number = addItem(each);

    auto form = newForm();
    ASSERT_TRUE(form->openEdit(number));
    EXPECT_EQ(chooserTexts(*form), (QStringList { "Each", "Each", "Oz", "Each", "Oz" }));
    typeInto(edit(*form, "edPackageDescription"), QStringLiteral("Bag"));
    // Every chooser that showed Each moves to Bag, the renamed package level, while the case level
    // keeps Each as its entry.
    EXPECT_EQ(chooserTexts(*form), (QStringList { "Bag", "Bag", "Oz", "Bag", "Oz" }));
    for (QComboBox *chooser : form->unitChoosers())
        EXPECT_EQ(chooserEntries(chooser), (QStringList { "Each", "Bag", "Oz" }));
    ASSERT_TRUE(form->save());
    const std::optional<InventoryItem> stored = data().find(number);
    // The stored units follow the choosers: receive becomes Bag and par stays on Oz.
    EXPECT_EQ(stored->receiveUnit, QStringLiteral("Bag"));
    EXPECT_EQ(stored->parUnit, QStringLiteral("Oz"));
}

TEST_P(InventoryEntry, ARenamedUnitReachesTheItemsRecipeLinesBound)
{
    // Two items with the same units, so the test can show that only the edited item's lines
    // change.
    const qint64 item = addItem(tomatoes());
    const qint64 other = addItem(tomatoes());
    const qint64 soup = addRecipe(QStringLiteral("Soup"));
    const qint64 sauce = addRecipe(QStringLiteral("Sauce"));
    addRecipeLine(soup, item, QStringLiteral("Oz"));
    addRecipeLine(sauce, item, QStringLiteral("Oz"));
    // The other item's line also uses Oz and must keep it.
    addRecipeLine(sauce, other, QStringLiteral("Oz"));

    auto form = newForm();
    ASSERT_TRUE(form->openEdit(item));
    EXPECT_EQ(combo(*form, "cbAlert")->currentText(), QStringLiteral("Oz"));
    typeInto(edit(*form, "edUnitDescription"), QStringLiteral("Chef's Oz"));
    EXPECT_EQ(combo(*form, "cbAlert")->currentText(), QStringLiteral("Chef's Oz"));
    ASSERT_TRUE(form->save());

    // Both lines of the edited item follow the new name, and the other item's line keeps Oz.
    EXPECT_EQ(recipeLineUnits(item), (QStringList { "Chef's Oz", "Chef's Oz" }));
    EXPECT_EQ(recipeLineUnits(other), QStringList { "Oz" });
    const std::optional<InventoryItem> stored = data().find(item);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->unitDescription, QStringLiteral("Chef's Oz"));
    EXPECT_EQ(stored->alertUnit, QStringLiteral("Chef's Oz"));
    // Count was on the package level, Can, so renaming the unit level leaves it alone.
    EXPECT_EQ(stored->countUnit, QStringLiteral("Can"));
}

TEST_P(InventoryEntry, RecipeLinesKeepTheirUnitWithAConversionOrFromARecipesSearch)
{
    InventoryItem converted = tomatoes();
    // With a weight conversion to c, the recipe line below is in the converted unit, not in one of
    // the three levels.
    converted.weightConversion = 8;
    converted.conversionUnit = QStringLiteral("c");
    const qint64 item = addItem(converted);
    const qint64 soup = addRecipe(QStringLiteral("Soup"));
    addRecipeLine(soup, item, QStringLiteral("c"));

    // First with no recipe being edited, then with a nonzero recipe number.
    for (const QString &recipeNumber : { QStringLiteral("0"), QString::number(item) }) {
        SCOPED_TRACE(recipeNumber.toStdString());
        auto form = newForm(recipeNumber);
        ASSERT_TRUE(form->openEdit(item));
        // Ticked from the stored conversion; from the recipe's search it is unticked here.
        EXPECT_TRUE(form->conversionTicked());
        // Only on the second pass is the conversion unticked before the save.
        if (recipeNumber != QLatin1String("0"))
            form->findChild<QCheckBox *>(QStringLiteral("ckbConvert"))->setChecked(false);
        typeInto(edit(*form, "edUnitDescription"), QStringLiteral("Gram"));
        ASSERT_TRUE(form->save());
        // In both passes the line keeps its c unit, even though the unit level was renamed to
        // Gram.
        EXPECT_EQ(recipeLineUnits(item), QStringList { "c" });
    }
    // The second pass saved with the conversion unticked, so the stored conversion unit ends up
    // empty.
    EXPECT_EQ(data().find(item)->conversionUnit, QString());
}

TEST_P(InventoryEntry, ACopyTakesEveryFieldButTheNumber)
{
    // The source sets fields a new item would not have: production type, inactive, a conversion, a
    // last price and count date, and no vendor.
    InventoryItem source = tomatoes();
    source.type = InventoryItem::productionType();
    source.vendor.clear();
    source.productCode.clear();
    source.vendorDescription.clear();
    source.minimumOrder = 0;
    source.inactive = true;
    source.weightConversion = 12.5;
    source.conversionUnit = QStringLiteral("fl oz");
    source.lastPrice = Money::fromUnits(31234);
    source.lastCountDate = QDate(2026, 2, 28);
    source.caseCost = Money::fromUnits(241234);
    const qint64 sourceNumber = addItem(source);
    // Given its stored number so it can be compared with the row as read back.
    source.number = sourceNumber;

    QString newKey = QStringLiteral("unchanged");
    // EditInventoryItem runs the window modally and returns only when it closes, so the checks and
    // the click are queued to run inside its event loop.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TformInventoryEntry *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isNewRecord());
        // The form shows the source as copied() makes it, not as it is stored.
        EXPECT_EQ(form->currentItem(), source.copied());
        EXPECT_FALSE(form->findChild<QComboBox *>(QStringLiteral("lucVendor"))->isEnabled());
        form->saveButton()->click();
    });
    // The mode is passed in mixed case and still opens a copy; the new row's number is written
    // into newKey.
    EditInventoryItem(
        context(), nullptr, QString::number(sourceNumber), QStringLiteral("cOpY"), false, QStringLiteral("0"), newKey);

    ASSERT_NE(newKey, QStringLiteral("unchanged"));
    const qint64 copyNumber = newKey.toLongLong();
    EXPECT_NE(copyNumber, sourceNumber);
    InventoryItem expected = source;
    expected.number = copyNumber;
    expected.dateModified = fixedNow();
    // The copy equals the source except for its number and the fixed clock's modification time,
    // and the source row is unchanged.
    EXPECT_EQ(data().find(copyNumber), expected);
    EXPECT_EQ(data().find(sourceNumber), source);
}

TEST_P(InventoryEntry, ACopyOfAMissingItemStartsEmpty)
{
    auto form = newForm();
    // The fresh tables hold no item 4242.
    form->openCopy(4242);
    EXPECT_TRUE(form->isNewRecord());
    // Empty, not the defaults of a new item: no sizes, no cost, no type.
    EXPECT_EQ(form->currentItem(), InventoryItem());
    EXPECT_EQ(edit(*form, "edPackageSize")->text(), QString());
    EXPECT_EQ(edit(*form, "edUsableQuantity")->text(), QString());
    // No type radio button is checked, because an empty item has no type.
    for (const QRadioButton *type : form->findChildren<QRadioButton *>())
        EXPECT_FALSE(type->isChecked()) << type->text().toStdString();
}

TEST_P(InventoryEntry, DeleteThroughTheLauncherAsksAndAnswersX)
{
    const qint64 item = addItem(tomatoes());
    const QString key = QString::number(item);
    const QString question = QStringLiteral("Are you sure you want to delete this inventory item?");

    QString newKey = QStringLiteral("kept");
    {
        MessageScript script;
        // On Cancel the item stays and newKey is left untouched.
        script.expectOkCancel(question, false);
        EditInventoryItem(context(), nullptr, key, QString(), true, QStringLiteral("0"), newKey);
    }
    EXPECT_EQ(newKey, QStringLiteral("kept"));
    EXPECT_TRUE(data().find(item));

    {
        MessageScript script;
        // On OK the row is deleted and newKey becomes x.
        script.expectOkCancel(question, true);
        EditInventoryItem(context(), nullptr, key, QString(), true, QStringLiteral("0"), newKey);
    }
    EXPECT_EQ(newKey, QStringLiteral("x"));
    EXPECT_FALSE(data().find(item));

    // Reset so the third run can show that newKey is left alone.
    newKey = QStringLiteral("kept");
    {
        MessageScript script;
        // The item is gone now, so the launcher reports it missing instead of asking again.
        script.expectInformation(QStringLiteral("Cannot find record"));
        EditInventoryItem(context(), nullptr, key, QString(), true, QStringLiteral("0"), newKey);
    }
    EXPECT_EQ(newKey, QStringLiteral("kept"));
    // No window is left open behind the message.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(InventoryEntry, EditOfAMissingItemSaysSoAndOpensNothing)
{
    QString newKey = QStringLiteral("kept");
    MessageScript script;
    script.expectInformation(QStringLiteral("Cannot find record"));
    // Edits, rather than deletes, an item number that has no row.
    EditInventoryItem(context(), nullptr, QStringLiteral("77"), QString(), false, QStringLiteral("0"), newKey);
    EXPECT_EQ(newKey, QStringLiteral("kept"));
}

TEST_P(InventoryEntry, CreateRecipeKeepsTheRecipeOnlyWhenTheRecipeEntrySavesIt)
{
    struct Case
    {
        const char *what;
        bool permitted;
        bool saved;
    };
    // Permission decides whether the recipe entry opens at all, and the entry's answer decides
    // whether the new recipe is kept.
    const Case cases[] = {
        { "permitted and saved", true, true },
        { "permitted, not saved", true, false },
        { "not permitted", false, false },
    };
    InventoryItem converted = tomatoes();
    converted.weightConversion = 28;
    converted.conversionUnit = QStringLiteral("fl oz");
    const qint64 item = addItem(converted);
    // A recipe numbered far ahead: the new recipe's number must still be its own.
    db.exec(QStringLiteral(R"(INSERT INTO "Recipe" ("Number", "Name") VALUES (500, 'Old'))"));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without the allowed operation, the form refuses before it opens the recipe entry.
        allowedOperations = c.permitted ? QSet<int> { 1002 } : QSet<int> {};
        qint64 opened = 0;
        // Records which recipe the entry was opened on and adds a line of its own, so a recipe
        // that is not kept must remove that line too.
        recipeEntry = [&](QWidget *, qint64 recipe) {
            opened = recipe;
            // The recipe entry may store lines of its own before it is left.
            addRecipeLine(recipe, item, QStringLiteral("c"));
            return c.saved;
        };
        auto form = newForm();
        ASSERT_TRUE(form->openEdit(item));
        // The button is enabled because a launcher is set, whether or not the user is permitted.
        EXPECT_TRUE(form->createRecipeButton()->isEnabled());
        {
            MessageScript script;
            if (!c.permitted)
                script.expectPlain(QStringLiteral("Access Denied."));
            form->createRecipe();
        }
        const QVariant created
            = db.scalar(QStringLiteral(R"(SELECT "Number" FROM "Recipe" WHERE "Name" = 'Crushed Tomatoes')"));
        if (!c.saved) {
            // opened stays 0 only when the entry never ran, which is the refused case.
            EXPECT_EQ(opened != 0, c.permitted);
            EXPECT_FALSE(created.isValid());
            // Nothing is left over: no recipe and no line, including the line the entry stored.
            EXPECT_EQ(count(QStringLiteral("RecipeItems")), 0);
            continue;
        }
        ASSERT_TRUE(created.isValid());
        EXPECT_EQ(opened, created.toLongLong());
        QSqlQuery line = db.exec(QStringLiteral(R"(SELECT "Inventory Number", "Portion", "Extended Portion", )"
                                                R"("Unit of Measure", "Quantity", "Position" FROM "RecipeItems" )"
                                                R"(WHERE "Recipe Number" = ? ORDER BY "Number")"),
            { opened });
        // Ordered by number, the first line is the one made with the recipe, ahead of the entry's
        // own c line.
        ASSERT_TRUE(line.next());
        EXPECT_EQ(line.value(0).toLongLong(), item);
        EXPECT_EQ(line.value(1).toDouble(), 1.0);
        EXPECT_EQ(line.value(2).toDouble(), 28.0);
        // The created line uses Oz, the unit level, not the item's fl oz conversion unit.
        EXPECT_EQ(line.value(3).toString(), QStringLiteral("Oz"));
        EXPECT_EQ(line.value(4).toDouble(), 1.0);
        EXPECT_EQ(line.value(5).toInt(), 1);
        // The created recipe and its lines are removed, so the next case starts with only the Old
        // recipe.
        db.exec(QStringLiteral(R"(DELETE FROM "RecipeItems")"));
        db.exec(QStringLiteral(R"(DELETE FROM "Recipe" WHERE "Number" = ?)"), { opened });
    }
    // Only the Old recipe numbered 500 remains after all three cases.
    EXPECT_EQ(count(QStringLiteral("Recipe")), 1);
}

TEST_P(InventoryEntry, CreateRecipeWaitsForARecipeWindow)
{
    const qint64 item = addItem(tomatoes());
    // An empty launcher, so there is no recipe window to open.
    recipeEntry = {};
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(item));
    EXPECT_FALSE(form->createRecipeButton()->isEnabled());
}

TEST_P(InventoryEntry, CreateRecipeIsRefusedWhileEditingAnotherRecipe)
{
    const qint64 item = addItem(tomatoes());
    // A nonzero recipe number tells the form it was opened while a recipe is being edited.
    auto form = newForm(QString::number(item));
    ASSERT_TRUE(form->openEdit(item));
    MessageScript script;
    script.expectPlain(QStringLiteral("You can not create a recipe while editing another recipe.  Please use the "
                                      "inventory center to create a new recipe."));
    form->createRecipe();
    // The refusal creates no recipe.
    EXPECT_EQ(count(QStringLiteral("Recipe")), 0);
}

TEST_P(InventoryEntry, AFailedSaveKeepsTheWindowOpenAndTheDatabaseAsItWas)
{
    const qint64 item = addItem(tomatoes());
    const qint64 soup = addRecipe(QStringLiteral("Soup"));
    addRecipeLine(soup, item, QStringLiteral("Oz"));
    // Kept so the test can show later that the failed save changed no field of the stored row.
    const InventoryItem before = *data().find(item);

    auto form = newForm();
    ASSERT_TRUE(form->openEdit(item));
    typeInto(edit(*form, "edDescription"), QStringLiteral("Whole Tomatoes"));
    typeInto(edit(*form, "edUnitDescription"), QStringLiteral("Gram"));

    // Another workstation takes the recipe lines away: the second statement of the save fails.
    db::Database other = openAnother();
    other.exec(QStringLiteral(R"(ALTER TABLE "RecipeItems" RENAME TO "RecipeItemsAway")"));
    // Records each message box shown during the save, instead of expecting one particular text.
    testsupport::MessageRecorder recorder;
    const bool saved = form->save();
    recorder.stop();
    other.exec(QStringLiteral(R"(ALTER TABLE "RecipeItemsAway" RENAME TO "RecipeItems")"));

    EXPECT_FALSE(saved);
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes()[0].first, Messages::Kind::Error);
    EXPECT_FALSE(recorder.boxes()[0].second.isEmpty());
    EXPECT_FALSE(form->savePressed());
    EXPECT_EQ(edit(*form, "edDescription")->text(), QStringLiteral("Whole Tomatoes"));
    EXPECT_EQ(edit(*form, "edUnitDescription")->text(), QStringLiteral("Gram"));
    // The item row is as it was, so the first statement's change was not kept, and the recipe line
    // still has Oz.
    EXPECT_EQ(data().find(item), before);
    EXPECT_EQ(recipeLineUnits(item), QStringList { "Oz" });

    // Once the tables are back, the same input saves.
    ASSERT_TRUE(form->save());
    EXPECT_EQ(data().find(item)->description, QStringLiteral("Whole Tomatoes"));
    EXPECT_EQ(recipeLineUnits(item), QStringList { "Gram" });
}

TEST_P(InventoryEntry, SavingAnItemDeletedMeanwhileSaysSoAndStaysOpen)
{
    const qint64 item = addItem(tomatoes());
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(item));
    typeInto(edit(*form, "edDescription"), QStringLiteral("Whole Tomatoes"));
    // Deleted through another connection, so the form's own state still holds the item.
    openAnother().exec(QStringLiteral(R"(DELETE FROM "Inventory")"));
    MessageScript script;
    script.expectError(QStringLiteral("Cannot find record"));
    EXPECT_FALSE(form->save());
    // The failed save did not put the row back.
    EXPECT_EQ(count(QStringLiteral("Inventory")), 0);
    EXPECT_EQ(edit(*form, "edDescription")->text(), QStringLiteral("Whole Tomatoes"));
}

TEST_P(InventoryEntry, WithoutExitOnSaveTheWindowCyclesThroughNewItems)
{
    QString newKey = QStringLiteral("kept");
    // Queued like the copy test, so it runs inside the modal window's loop.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TformInventoryEntry *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // With exit on save off, each save clears the window to a new, empty item instead of
        // closing it.
        form->exitOnSaveBox()->setChecked(false);
        for (const char *name : { "Flour", "Sugar" }) {
            typeInto(edit(*form, "edDescription"), QString::fromUtf8(name));
            typeInto(edit(*form, "edCaseDescription"), QStringLiteral("Bag"));
            typeInto(edit(*form, "edPackageDescription"), QStringLiteral("Bag"));
            typeInto(edit(*form, "edUnitDescription"), QStringLiteral("Lb"));
            typeInto(edit(*form, "edPackageSize"), QStringLiteral("1"));
            typeInto(edit(*form, "edUsableQuantity"), QStringLiteral("50"));
            EXPECT_TRUE(form->save());
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(form->isNewRecord());
            EXPECT_EQ(edit(*form, "edDescription")->text(), QString());
            EXPECT_EQ(chooserTexts(*form), QStringList(5, QString()));
        }
        // Cancel closes the window; the saved rows stay and newKey keeps its value.
        form->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    EditInventoryItem(context(), nullptr, QString(), QString(), false, QStringLiteral("0"), newKey);
    EXPECT_EQ(newKey, QStringLiteral("kept"));
    EXPECT_EQ(count(QStringLiteral("Inventory")), 2);
}

TEST_P(InventoryEntry, CostLabelsFollowTheCostAndSizes)
{
    auto form = newForm();
    form->openNew();
    auto *packageCost = form->findChild<QLabel *>(QStringLiteral("lblPackageCost"));
    auto *unitCost = form->findChild<QLabel *>(QStringLiteral("lblUnitCost"));
    // With no cost typed, the package cost reads as 0.
    EXPECT_EQ(packageCost->text(), inventoryCostText(0));
    typeInto(edit(*form, "edCaseCost"), QStringLiteral("24"));
    typeInto(edit(*form, "edPackageSize"), QStringLiteral("6"));
    // 24 for a case of 6 packages gives 4 per package; the unit cost stays 0 until the units per
    // package are known.
    EXPECT_EQ(packageCost->text(), inventoryCostText(4));
    EXPECT_EQ(unitCost->text(), inventoryCostText(0));
    typeInto(edit(*form, "edUsableQuantity"), QStringLiteral("8"));
    // 4 per package over 8 units gives 0.5 per unit.
    EXPECT_EQ(unitCost->text(), inventoryCostText(0.5));
    // These two checks pin the rounding of the cost text: 1234.567 reads as 1234.6 and 0.123456 as
    // 0.12.
    EXPECT_EQ(inventoryCostText(1234.567), inventoryCostText(1234.6));
    EXPECT_EQ(inventoryCostText(0.123456), inventoryCostText(0.12));
}

// The boxes stay where they are while the user types: a unit name, a cost or a description of
// any length moves nothing, so the next click lands where the user aimed.
TEST_P(InventoryEntry, TypingMovesNoBoxOfTheWindow)
{
    auto form = newForm();
    form->openNew();
    form->show();
    QApplication::processEvents();
    // Positions are mapped into the form's own coordinates, so a box that moves inside its group
    // box also counts as moved.
    const auto places = [&form] {
        QList<QRect> rects;
        const auto boxes = form->findChildren<QWidget *>();
        for (const QWidget *w : boxes)
            if (qobject_cast<const QLineEdit *>(w) != nullptr || qobject_cast<const QComboBox *>(w) != nullptr
                || qobject_cast<const QGroupBox *>(w) != nullptr)
                rects << QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        return rects;
    };
    const QList<QRect> before = places();
    struct Typing
    {
        const char *edit;
        const char *text;
    };
    const Typing typing[] = {
        { "edDescription", "Extra virgin olive oil, first cold pressed" },
        { "edCaseDescription", "Carton XXL" },
        { "edPackageDescription", "Bottle 1 L" },
        { "edUnitDescription", "Millilitre" },
        { "edPackageSize", "12" },
        { "edUsableQuantity", "1000" },
        { "edCaseCost", "12345.67" },
    };
    for (const Typing &t : typing) {
        QLineEdit *box = edit(*form, t.edit);
        typeInto(box, QString::fromLatin1(t.text));
        // Leaving the box and ending the edit run whatever the form does on editingFinished, so
        // any relayout it causes is measured.
        box->clearFocus();
        QMetaObject::invokeMethod(box, "editingFinished");
        // Pending layout events are handled before measuring.
        QApplication::processEvents();
        EXPECT_EQ(places(), before) << "after typing into " << t.edit;
    }
}

TEST_P(InventoryEntry, SmokeShowsARealisticItem)
{
    // Two categories and two vendors, so the lookups must pick the item's own.
    addCategory(QStringLiteral("Canned Goods"));
    addCategory(QStringLiteral("Dairy"));
    addVendor(QStringLiteral("SYS"), QStringLiteral("Sysco Foods"));
    addVendor(QStringLiteral("GFS"), QStringLiteral("Gordon Food Service"));
    const qint64 item = addItem(tomatoes());
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(item));
    EXPECT_EQ(combo(*form, "lucVendor")->currentText(), QStringLiteral("SYS"));
    EXPECT_EQ(combo(*form, "lucCategory")->currentText(), QStringLiteral("Canned Goods"));
    EXPECT_EQ(combo(*form, "cbReceive")->currentText(), QStringLiteral("Case"));
    testsupport::saveScreen(form.get(), QStringLiteral("InventoryEntry"));
}

// Gives the InventoryEntry TEST_P cases their instantiation; without one they would not run.
TALVENMARK_ON_BOTH_ENGINES(InventoryEntry);

// A fixture of its own, so its cases get their own instantiation at the end.
class InventoryEntryLookups : public InventoryEntry
{
};

TEST_P(InventoryEntryLookups, ACategoryNotInTheListIsAddedOnlyWhenTheUserSaysSo)
{
    addCategory(QStringLiteral("Dairy"));
    auto form = newForm();
    form->openNew();
    QComboBox *category = combo(*form, "lucCategory");
    const QString question = QStringLiteral("Do you want to add \"Spices\"?");

    // No comes first and yes second: after the refusal the category is still unknown, so the same
    // question is asked again.
    for (const bool yes : { false, true }) {
        SCOPED_TRACE(yes);
        // Typing into the editable lookup and then ending the edit is what makes the form ask.
        category->setEditText(QStringLiteral("Spices"));
        MessageScript script;
        script.expectConfirm(question, yes);
        emit category->lineEdit()->editingFinished();
        // When refused the text is cleared, and when accepted it stays.
        EXPECT_EQ(category->currentText(), yes ? QStringLiteral("Spices") : QString());
    }
    // One Spices row is stored, read back beside Dairy through the category list.
    EXPECT_EQ(TypeListTable(db, QStringLiteral("InventoryCategory"), testsupport::fixedClock()).descriptions(),
        (QStringList { "Dairy", "Spices" }));
}

TEST_P(InventoryEntryLookups, LeavingTheDescriptionFillsAnEmptyVendorDescription)
{
    auto form = newForm();
    form->openNew();
    typeInto(edit(*form, "edDescription"), QStringLiteral("Extra Virgin Olive Oil From Crete"));
    emit edit(*form, "edDescription")->editingFinished();
    // The vendor description takes the first 25 characters of the description.
    EXPECT_EQ(edit(*form, "edVendorDescription")->text(), QStringLiteral("Extra Virgin Olive Oil Fr"));
    typeInto(edit(*form, "edDescription"), QStringLiteral("Olive Oil"));
    // Leaving the description again does not overwrite a vendor description that already holds
    // text.
    emit edit(*form, "edDescription")->editingFinished();
    EXPECT_EQ(edit(*form, "edVendorDescription")->text(), QStringLiteral("Extra Virgin Olive Oil Fr"));
}

// Gives the lookup cases their instantiation.
TALVENMARK_ON_BOTH_ENGINES(InventoryEntryLookups);
