// The recipe entry: opening, editing lines and sub-recipes, the figures, and what Save and
// Cancel leave in the database.
#include "app/search/PopupSearchLauncher.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "inventory/recipes/RecipeCost.h"
#include "inventory/recipes/ui/TformRecipeEntry.h"
#include "inventory/recipes/ui/TformRecipeSelection.h"
#include "tests/inventory/recipes/RecipeFixture.h"
#include "tests/support/MessageScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using recipetest::ItemSpec;
using recipetest::PantryRecipeTest;
using testsupport::MessageScript;

namespace {

// The act runs from a zero-delay timer, so it fires once an event loop spins, which is inside the
// next modal form's exec. Call this before the call that shows the form, since that call does not
// return until the form closes.
template <typename Form> void whenShown(std::function<void(Form &)> act)
{
    // act is captured by value because the timer fires after this function has returned.
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        // A failed ASSERT here only leaves the lambda, so act is skipped while the form stays
        // open.
        ASSERT_NE(form, nullptr);
        act(*form);
    });
}

} // namespace

// SetUp adds Sauce, a sub-recipe of salt 0.5 and oil 2 cups (1.00 and 3.00 in cost), that most
// tests include. newForm replaces the sub-recipe chooser with one that records each call and
// answers chooserAnswer.
class RecipeEntry : public PantryRecipeTest
{
protected:
    void SetUp() override
    {
        PantryRecipeTest::SetUp();
        // If the base SetUp stopped, the pantry items may not exist, so Sauce is not added.
        if (testsupport::setUpStopped())
            return;
        sauce = addRecipe(QStringLiteral("Sauce"), Recipe::subRecipeType());
        addLine(sauce, salt, 0.5);
        addLine(sauce, oil, 2, QStringLiteral("c"));
    }
    // The entry over the test's context, its pop-up search `search`.
    std::unique_ptr<TformRecipeEntry> newForm(PopupSearchLauncher search = {})
    {
        RecipeContext context = recipeContext();
        context.popupSearch = std::move(search);
        auto form = std::make_unique<TformRecipeEntry>(context);
        // Each call is logged as "add" or "remove" plus the list it was given. The answer is
        // "quantity;recipe number", with an empty quantity for removal.
        form->setSubRecipeChooser(
            [this](QWidget *, const QString &list, const QString &, QString &result, bool remove) {
                chooserCalls << (remove ? QStringLiteral("remove ") : QStringLiteral("add ")) + list;
                result = chooserAnswer;
            });
        return form;
    }

    // Types an item and a portion into a new line, as the grid's editors would.
    static void typeLine(TformRecipeEntry &form, qint64 item, double portion)
    {
        form.addItem();
        RecipeLinesModel *lines = form.linesModel();
        // addItem appends the new line last, so the last row is the one filled in.
        const int row = lines->lineCount() - 1;
        ASSERT_TRUE(lines->setData(lines->index(row, RecipeLinesModel::DescriptionColumn), item));
        ASSERT_TRUE(lines->setData(lines->index(row, RecipeLinesModel::PortionColumn), portion));
    }

    static QLineEdit *edit(TformRecipeEntry &form, const char *name)
    {
        auto *result = form.findChild<QLineEdit *>(QString::fromLatin1(name));
        // A missing widget fails the test but still returns null, so callers go on and may crash
        // on it.
        EXPECT_NE(result, nullptr) << name;
        return result;
    }
    static QRadioButton *typeButton(TformRecipeEntry &form, const QString &type)
    {
        for (auto *button : form.findChildren<QRadioButton *>())
            if (button->text() == type)
                return button;
        ADD_FAILURE() << type.toStdString();
        return nullptr;
    }
    static QPushButton *button(TformRecipeEntry &form, const char *name)
    {
        // No check here: a wrong name gives null.
        return form.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Sauce from SetUp is already one recipe, so a fresh database counts 1.
    qint64 recipeCount() const { return count(QStringLiteral("Recipe")); }

    qint64 sauce = 0;
    QStringList chooserCalls;
    QString chooserAnswer;
};

TEST_P(RecipeEntry, ANewRecipeWithASubRecipeIsSavedWholeAndCosted)
{
    auto form = newForm();
    form->openNew();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Recipe Entry"));
    // A new recipe starts with a food cost percentage of 30, the standard type, yield disabled and
    // nothing to remove.
    EXPECT_EQ(edit(*form, "edActualFoodCost")->text(), QStringLiteral("30"));
    EXPECT_TRUE(typeButton(*form, Recipe::standardType())->isChecked());
    EXPECT_FALSE(edit(*form, "edYield")->isEnabled());
    EXPECT_FALSE(button(*form, "btnRemoveItem")->isEnabled());

    edit(*form, "edName")->setText(QStringLiteral("Pizza"));
    edit(*form, "edMenuPrice")->setText(QStringLiteral("12"));
    typeLine(*form, flour, 2); // 2.00
    // Take Sauce twice: salt 0.5 x 2 = 1 and oil 2 x 2 = 4 cups.
    chooserAnswer = QStringLiteral("2;%1").arg(sauce);
    form->addSubRecipe(); // 1 salt at 1.00 and 4 cups of oil at 3.00 a quart
    // An unsaved recipe passes 0 as its number to the chooser.
    EXPECT_EQ(chooserCalls, (QStringList { "add 0" }));
    EXPECT_TRUE(button(*form, "btnRemoveItem")->isEnabled());
    RecipeLinesModel *model = form->linesModel();
    ASSERT_EQ(model->lineCount(), 3);
    // Row 1 is the first copied line, shown greyed.
    EXPECT_TRUE(model->data(model->index(1, 0), RecipeLinesModel::GreyedRole).toBool());
    EXPECT_EQ(
        model->data(model->index(2, RecipeLinesModel::SubRecipeColumn), Qt::DisplayRole), QStringLiteral("Sauce"));
    // Cost 2.00 + 1.00 + 3.00 = 6.00. Food cost 6 / 12 = 50%, margin 12 - 6 = 6.00, and suggested
    // price 6 / 30% = 20.00.
    EXPECT_EQ(form->figureText("labRecipeCost"), QStringLiteral("6.00"));
    EXPECT_EQ(form->figureText("labActualFoodCost"), QStringLiteral("50.00%"));
    EXPECT_EQ(form->figureText("labContMargin"), QStringLiteral("6.00"));
    EXPECT_EQ(form->figureText("labSuggestedPrice"), QStringLiteral("20.00"));
    // Only Sauce from SetUp exists, so the form wrote nothing yet.
    EXPECT_EQ(recipeCount(), 1) << "nothing is written before Save";

    ASSERT_TRUE(form->save());
    const qint64 pizza = form->savedNumber();
    EXPECT_EQ(recipeData().find(pizza)->name, QStringLiteral("Pizza"));
    EXPECT_EQ(recipeData().find(pizza)->menuPrice, Money::fromCents(1200));
    EXPECT_EQ(recipeCost(db, pizza), Money::fromCents(600));
    EXPECT_EQ(lineSummary(pizza), (QStringList { "Flour 2", "Salt 1 <Sauce>", "Oil 4 <Sauce>" }));

    // Opened again, the sub-recipe taken three times replaces the copies taken twice.
    auto again = newForm();
    ASSERT_TRUE(again->openEdit(pizza));
    EXPECT_EQ(again->figureText("labRecipeCost"), QStringLiteral("6.00"));
    chooserAnswer = QStringLiteral("3;%1").arg(sauce);
    again->addSubRecipe();
    // Once saved, the recipe's own number is what the chooser receives.
    EXPECT_EQ(chooserCalls.last(), QStringLiteral("add %1").arg(pizza));
    ASSERT_TRUE(again->save());
    // Taken three times: salt 0.5 x 3 = 1.5 and oil 2 x 3 = 6. The oil copy's quantity stays
    // Sauce's own 2.
    EXPECT_EQ(lineSummary(pizza), (QStringList { "Flour 2", "Salt 1.5 <Sauce>", "Oil 6 <Sauce>" }));
    EXPECT_EQ(lines(pizza)[2].quantity, 2);

    // The chooser for removal offers the sub-recipes the lines hold.
    auto third = newForm();
    ASSERT_TRUE(third->openEdit(pizza));
    // A removal answer has no quantity, only the recipe number.
    chooserAnswer = QStringLiteral(";%1").arg(sauce);
    third->removeSubRecipe();
    // The list is 0 followed by the numbers of the sub-recipes the lines hold.
    EXPECT_EQ(chooserCalls.last(), QStringLiteral("remove 0,%1").arg(sauce));
    EXPECT_EQ(third->linesModel()->lineCount(), 1);
    // Only the flour line remains, at 2.00.
    EXPECT_EQ(third->figureText("labRecipeCost"), QStringLiteral("2.00"));
}

// The form opens Gravy with copies of salt 1. Another save of Sauce then rebuilds them to salt 2.
// The form's save must keep the rebuilt copies and not write back the ones it opened with.
TEST_P(RecipeEntry, SavingAfterTheSubRecipeChangedElsewhereKeepsItsNewCopies)
{
    const qint64 gravy = addRecipe(QStringLiteral("Gravy"));
    addLine(gravy, flour, 1);
    includeSubRecipe(gravy, sauce, 2);
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(gravy));

    // Another workstation doubles the salt of the sauce; its save rebuilds the gravy's copies.
    QList<RecipeLine> sauceLines = lines(sauce);
    sauceLines[0].portion = 1;
    recipeData().save(*recipeData().find(sauce), sauceLines, Money(), itemtest::fixedNow(), itemtest::fixedNow());
    ASSERT_EQ(lineSummary(gravy), (QStringList { "Flour 1", "Salt 2 <Sauce>", "Oil 4 <Sauce>" }));

    ASSERT_TRUE(form->save());
    EXPECT_EQ(lineSummary(gravy), (QStringList { "Flour 1", "Salt 2 <Sauce>", "Oil 4 <Sauce>" }));
}

TEST_P(RecipeEntry, CancelLeavesTheDatabaseAsItWas)
{
    const qint64 plate = addRecipe(QStringLiteral("Plate"));
    addLine(plate, flour, 1);
    const QString before = digest();
    // Both a new recipe and an existing one are edited the same way and cancelled.
    for (bool existing : { false, true }) {
        auto form = newForm();
        if (existing)
            ASSERT_TRUE(form->openEdit(plate));
        else
            form->openNew();
        edit(*form, "edName")->setText(QStringLiteral("Changed"));
        typeLine(*form, salt, 3);
        chooserAnswer = QStringLiteral("1;%1").arg(sauce);
        form->addSubRecipe();
        form->reject();
        // Closing by reject counts as no Save.
        EXPECT_FALSE(form->savePressed());
    }
    EXPECT_EQ(digest(), before);
}

TEST_P(RecipeEntry, RefusalsKeepTheWindowAndTheDatabaseAsTheyWere)
{
    const qint64 sold = addRecipe(QStringLiteral("Burger"), Recipe::standardType(), QStringLiteral("BRG01"));
    addLine(sold, flour, 1);
    const QString before = digest();

    // A copy starts with the same name and product code, which another recipe holds.
    auto copy = newForm();
    // The copy opens with the same name and product code BRG01, which Burger still holds.
    ASSERT_TRUE(copy->openCopy(sold));
    EXPECT_EQ(edit(*copy, "edName")->text(), QStringLiteral("Burger"));
    {
        MessageScript script;
        script.expectError(QStringLiteral("The Product Code you have selected is already in use by another recipe"));
        EXPECT_FALSE(copy->save());
    }
    EXPECT_EQ(digest(), before);
    // The refused save leaves the window's line in place.
    EXPECT_EQ(copy->linesModel()->lineCount(), 1);

    // A sub-recipe holding copies, and a production recipe using its own item.
    auto form = newForm();
    form->openNew();
    edit(*form, "edName")->setText(QStringLiteral("Stock"));
    chooserAnswer = QStringLiteral("1;%1").arg(sauce);
    form->addSubRecipe();
    typeButton(*form, Recipe::subRecipeType())->click();
    // A sub-recipe cannot take sub-recipes, so the button and the menu price are disabled. The
    // copies already in the lines still make the save fail.
    EXPECT_FALSE(button(*form, "btnAddSubRecipe")->isEnabled());
    EXPECT_FALSE(edit(*form, "edMenuPrice")->isEnabled());
    {
        MessageScript script;
        script.expectError(QStringLiteral("Sub Recipes cannot be assigned their own sub-recipes.\rYou may change the "
                                          "current recipe type or remove the sub-recipes."));
        EXPECT_FALSE(form->save());
    }
    // Production type takes sub-recipes again and asks for a yield and a produced item, but not a
    // product code.
    typeButton(*form, Recipe::productionType())->click();
    EXPECT_TRUE(button(*form, "btnAddSubRecipe")->isEnabled());
    EXPECT_TRUE(edit(*form, "edYield")->isEnabled());
    EXPECT_FALSE(form->findChild<QComboBox *>(QStringLiteral("lucProductCode"))->isEnabled());
    EXPECT_TRUE(form->findChild<QLabel *>(QStringLiteral("labYieldHint"))->isVisibleTo(form.get()));
    auto *produced = form->findChild<QComboBox *>(QStringLiteral("lucInventoryItem"));
    // Salt is in the lines through Sauce's copies, so choosing it as the produced item breaks the
    // rule.
    produced->setCurrentIndex(produced->findText(QStringLiteral("Salt")));
    edit(*form, "edYield")->setText(QStringLiteral("4"));
    {
        MessageScript script;
        script.expectError(QStringLiteral("The linked production item can not be in the recipe."));
        EXPECT_FALSE(form->save());
    }
    edit(*form, "edYield")->setText(QString());
    {
        MessageScript script;
        script.expectError(QStringLiteral("The linked production item can not be in the recipe."));
        // With the yield blank as well, two rules fail. The produced-item message still shows, so
        // that rule is checked after the yield's.
        EXPECT_FALSE(form->save()) << "the last failing rule is the one shown";
    }
    EXPECT_EQ(digest(), before);
}

// Flour 3.3333 at 1.00 an ounce shows as 3.33, which becomes Dough Ball's case cost. The menu
// price typed before switching to production is not saved.
TEST_P(RecipeEntry, AProductionRecipeCostsItsProducedItem)
{
    const qint64 dough = addItem(ItemSpec { QStringLiteral("Dough Ball"), Money() });
    auto form = newForm();
    form->openNew();
    edit(*form, "edName")->setText(QStringLiteral("Dough Batch"));
    edit(*form, "edMenuPrice")->setText(QStringLiteral("9"));
    typeButton(*form, Recipe::productionType())->click();
    auto *produced = form->findChild<QComboBox *>(QStringLiteral("lucInventoryItem"));
    produced->setCurrentIndex(produced->findText(QStringLiteral("Dough Ball")));
    edit(*form, "edYield")->setText(QStringLiteral("30"));
    typeLine(*form, flour, 3.3333);
    EXPECT_EQ(form->figureText("labRecipeCost"), QStringLiteral("3.33"));
    ASSERT_TRUE(form->save());
    const Recipe saved = *recipeData().find(form->savedNumber());
    EXPECT_EQ(saved.productionItem, dough);
    EXPECT_EQ(saved.yield, 30);
    EXPECT_EQ(saved.menuPrice, Money()) << "a production batch has no price";
    EXPECT_EQ(data().find(dough)->caseCost, Money::fromCents(333));
}

// Rows are flour (0), two copied Sauce lines (1 and 2), and own salt (3).
TEST_P(RecipeEntry, LinesMoveFromCellToCellAndGoAfterConfirmation)
{
    const qint64 plate = addRecipe(QStringLiteral("Plate"));
    addLine(plate, flour, 1);
    includeSubRecipe(plate, sauce, 1);
    addLine(plate, salt, 2);
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(plate));
    RecipeLinesModel *lines = form->linesModel();
    QTableView *grid = form->grid();

    // A cell that cannot be edited hands on to the next line's item; past the end a line starts.
    grid->setCurrentIndex(lines->index(0, RecipeLinesModel::CostColumn));
    // Row 0's cost cell is not editable, so focus moves on. The copied rows 1 and 2 are skipped,
    // landing on row 3's item.
    EXPECT_EQ(grid->currentIndex(), lines->index(3, 0)) << "the next own line, past the copied ones";
    grid->setCurrentIndex(lines->index(1, RecipeLinesModel::PortionColumn));
    EXPECT_EQ(grid->currentIndex(), lines->index(3, 0)) << "a copied line is read-only";
    // Leaving the last line's unit cell appends blank row 4, but a second pass from that blank row
    // adds no more.
    grid->setCurrentIndex(lines->index(3, RecipeLinesModel::UnitColumn));
    EXPECT_EQ(lines->lineCount(), 5);
    EXPECT_EQ(grid->currentIndex(), lines->index(4, 0));
    grid->setCurrentIndex(lines->index(4, RecipeLinesModel::CostColumn));
    EXPECT_EQ(lines->lineCount(), 5) << "one blank line is enough";

    // The own line below the copied block passes it in one step.
    grid->setCurrentIndex(lines->index(3, RecipeLinesModel::PortionColumn));
    // Row 3 moves above both copied lines to row 1, since a copied block is never split.
    form->moveLineUp();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    {
        MessageScript script;
        // The second argument answers the question; false declines, so nothing goes.
        script.expectOkCancel(
            QStringLiteral("Are you sure you want to remove this Inventory Item from the Recipe?"), false);
        form->removeItem();
    }
    EXPECT_EQ(lines->lineCount(), 5);
    {
        MessageScript script;
        script.expectOkCancel(
            QStringLiteral("Are you sure you want to remove this Inventory Item from the Recipe?"), true);
        form->removeItem();
    }
    // Own salt at row 1 is removed, and focus stays on row 1, now the salt copy.
    EXPECT_EQ(grid->currentIndex().row(), 1) << "the line that followed";

    // A portion still in its editor is kept by Save.
    const QModelIndex portion = lines->index(0, RecipeLinesModel::PortionColumn);
    grid->setCurrentIndex(portion);
    grid->edit(portion);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(portion));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("1.25"));
    // The save commits the open editor's 1.25 first. The blank row 4 is dropped.
    ASSERT_TRUE(form->save());
    EXPECT_EQ(lineSummary(plate), (QStringList { "Flour 1.25", "Salt 0.5 <Sauce>", "Oil 2 <Sauce>" }));
}

// A partial item name followed by Tab takes the one item whose name begins with it; a name that
// begins no item's, or several, leaves the line as it was and says so plainly.
TEST_P(RecipeEntry, APartialItemNameCompletesToItsItemOrSaysWhyNot)
{
    // "Flour, Bread" makes "fl" match two items, while "flour" still picks Flour because it is
    // that item's whole name.
    addItem(ItemSpec { QStringLiteral("Flour, Bread") });
    const qint64 plate = addRecipe(QStringLiteral("Plate"));
    addLine(plate, oil, 1);
    auto form = newForm();
    ASSERT_TRUE(form->openEdit(plate));
    form->show();
    RecipeLinesModel *lines = form->linesModel();
    QTableView *grid = form->grid();
    const QModelIndex cell = lines->index(0, RecipeLinesModel::DescriptionColumn);
    const auto typeItem = [&](const char *typed) {
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = qobject_cast<QComboBox *>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->setEditText(QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Tab);
        // The Tab's handling must finish before the line is checked.
        QApplication::processEvents();
    };
    // The match ignores case: "sa" picks Salt.
    typeItem("sa");
    EXPECT_EQ(lines->line(0).item, salt);
    typeItem("flour");
    EXPECT_EQ(lines->line(0).item, flour) << "a name spelled in full";
    {
        MessageScript script;
        script.expectPlain(QStringLiteral("No inventory item begins with \"zz\"."));
        typeItem("zz");
    }
    // After each refusal the line keeps the item it had.
    EXPECT_EQ(lines->line(0).item, flour);
    {
        MessageScript script;
        script.expectPlain(
            QStringLiteral("More than one inventory item begins with \"fl\". Choose one from the list."));
        typeItem("fl");
    }
    EXPECT_EQ(lines->line(0).item, flour);
}

TEST_P(RecipeEntry, ThePopUpSearchWritesTheItemAndItsUnitFollowsInOtherRecipes)
{
    auto form = newForm();
    form->openNew();
    // Without a search launcher in the context, the edit-item button stays disabled.
    EXPECT_FALSE(button(*form, "btnEditItem")->isEnabled()) << "no search in the context";

    QList<PopupSearchRequest> requests;
    const PopupSearchLauncher search = [&](QWidget *, const PopupSearchRequest &request) -> std::optional<QString> {
        requests << request;
        // The user renamed the unit in the item entry from the search.
        db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Unit Description" = 'O''z' WHERE "Number" = ?)"), { salt });
        return QString::number(salt);
    };
    const qint64 other = addRecipe(QStringLiteral("Other"));
    addLine(other, salt, 1);
    auto searching = newForm(search);
    searching->openNew();
    ASSERT_TRUE(button(*searching, "btnEditItem")->isEnabled());
    typeLine(*searching, flour, 1);
    searching->grid()->setCurrentIndex(searching->linesModel()->index(0, 1));
    // The search starts from the line's current item, flour. Its answer, salt, replaces the item,
    // and the line takes salt's renamed unit.
    searching->editInventoryItem();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].lookupTable, QStringLiteral("Inventory"));
    EXPECT_EQ(requests[0].startValue, QString::number(flour));
    EXPECT_EQ(searching->linesModel()->line(0).item, salt);
    EXPECT_EQ(searching->linesModel()->line(0).unitOfMeasure, QStringLiteral("O'z"));
    // Sauce's salt line and Other's follow the new unit. The unsaved new line is not in the
    // database.
    EXPECT_EQ(recipeLineUnits(salt), (QStringList { "O'z", "O'z" })) << "the sauce and the other recipe";
}

TEST_P(RecipeEntry, AProductCodeNotInTheRegisterIsRefusedAtOnce)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Product" ("Code", "Description") VALUES ('BRG01', 'Burger'))"));
    auto form = newForm();
    form->openNew();
    auto *code = form->findChild<QComboBox *>(QStringLiteral("lucProductCode"));
    code->setEditText(QStringLiteral("brg01"));
    emit code->lineEdit()->editingFinished();
    // A code typed in lower case becomes the register's BRG01.
    EXPECT_EQ(code->currentText(), QStringLiteral("BRG01"));
    code->setEditText(QStringLiteral("ZZZ"));
    {
        MessageScript script;
        script.expectInformation(QStringLiteral("This is not a product in Talvenmark.  Enter a different code."));
        emit code->lineEdit()->editingFinished();
    }
    // A code not in the register is refused when editing finishes and cleared.
    EXPECT_TRUE(code->currentText().isEmpty());
}

// A real chooser runs inside the form's chooser hook. Blank, non-numeric and negative quantities
// each refuse select. The chooser is then cancelled, and its result leaves Sauce taken twice.
TEST_P(RecipeEntry, ABadQuantityInTheChooserLosesNothing)
{
    const qint64 plate = addRecipe(QStringLiteral("Plate"));
    includeSubRecipe(plate, sauce, 2);
    const qint64 other = addRecipe(QStringLiteral("Another Sub"), Recipe::subRecipeType());
    auto form = std::make_unique<TformRecipeEntry>(recipeContext());
    ASSERT_TRUE(form->openEdit(plate));
    form->setSubRecipeChooser([&](QWidget *, const QString &list, const QString &, QString &result, bool remove) {
        TformRecipeSelection chooser(db);
        // The first entry of the list passed to the hook is the recipe being edited.
        chooser.load({ list.split(QLatin1Char(',')).first().toLongLong() }, remove);
        EXPECT_EQ(chooser.names(), (QStringList { "Another Sub", "Sauce" }));
        // "sa" finds Sauce.
        chooser.findRecipe(QStringLiteral("sa"));
        EXPECT_EQ(chooser.currentNumber(), sauce);
        struct Case
        {
            const char *typed, *message;
        };
        const Case cases[] = {
            { "", "The quantity can not be blank." },
            { "abc", "The quantity must be a number." },
            { "-1", "The quantity must be greater than zero." },
        };
        for (const Case &c : cases) {
            chooser.quantityEdit()->setText(QString::fromLatin1(c.typed));
            MessageScript script;
            script.expectError(QString::fromLatin1(c.message));
            EXPECT_FALSE(chooser.select());
        }
        chooser.reject();
        result = chooser.result();
    });
    form->addSubRecipe();
    EXPECT_EQ(form->linesModel()->lineCount(), 2);
    // Salt 0.5 x 2 = 1 shows the copies taken twice are still there.
    EXPECT_EQ(form->linesModel()->line(0).portion, 1) << "the copies taken twice stay";

    TformRecipeSelection chooser(db);
    chooser.load({ plate }, false);
    chooser.quantityEdit()->setText(QStringLiteral("1.5"));
    // The first offered recipe, Another Sub, is current after load. The result is
    // "quantity;number".
    ASSERT_TRUE(chooser.select());
    EXPECT_EQ(chooser.result(), QStringLiteral("1.5;%1").arg(other));

    TformRecipeSelection remover(db);
    // With removal on, the button reads Remove and no quantity is asked.
    remover.load({ 0, sauce }, true);
    EXPECT_EQ(remover.selectButton()->text(), QStringLiteral("Remove"));
    EXPECT_FALSE(remover.quantityEdit()->isEnabled());
    ASSERT_TRUE(remover.select());
    EXPECT_EQ(remover.result(), QStringLiteral(";%1").arg(sauce));
}

TEST_P(RecipeEntry, TheLauncherOpensDeletesAndAnswersTheKey)
{
    const qint64 plate = addRecipe(QStringLiteral("Plate"));
    addLine(plate, flour, 1);

    QString newKey;
    {
        MessageScript script;
        script.expectInformation(QStringLiteral("Cannot find record"));
        // A key that finds no recipe reports that and opens nothing.
        EditRecipe(recipeContext(), nullptr, QStringLiteral("999"), QString(), false, newKey);
    }
    {
        MessageScript script;
        script.expectOkCancel(QStringLiteral("Are you sure you want to delete this Recipe?"), false);
        // Declining the delete leaves the key empty and the recipe stored.
        EditRecipe(recipeContext(), nullptr, QString::number(plate), QString(), true, newKey);
    }
    EXPECT_TRUE(newKey.isEmpty());
    EXPECT_TRUE(recipeData().find(plate).has_value());

    // A new recipe starts with the program's ideal food cost; cancelled, it answers nothing.
    whenShown<TformRecipeEntry>([](TformRecipeEntry &form) {
        EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("edActualFoodCost"))->text(), QStringLiteral("30"));
        form.reject();
    });
    EditRecipe(recipeContext(), nullptr, QString(), QString(), false, newKey);
    EXPECT_TRUE(newKey.isEmpty());

    whenShown<TformRecipeEntry>([](TformRecipeEntry &form) {
        form.findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Plate Two"));
        form.save();
    });
    // The mode string is given in mixed case and still opens a copy. Saved under a new name, the
    // copy gets its own number and the same lines.
    EditRecipe(recipeContext(), nullptr, QString::number(plate), QStringLiteral("cOpY"), false, newKey);
    ASSERT_FALSE(newKey.isEmpty());
    EXPECT_NE(newKey.toLongLong(), plate);
    EXPECT_EQ(lineSummary(newKey.toLongLong()), (QStringList { "Flour 1" }));

    {
        MessageScript script;
        script.expectOkCancel(QStringLiteral("Are you sure you want to delete this Recipe?"), true);
        EditRecipe(recipeContext(), nullptr, QString::number(plate), QString(), true, newKey);
    }
    // A confirmed delete answers "x" and removes the recipe with its lines.
    EXPECT_EQ(newKey, QStringLiteral("x"));
    EXPECT_FALSE(recipeData().find(plate).has_value());
    EXPECT_TRUE(lines(plate).isEmpty());
}

TEST_P(RecipeEntry, CreateRecipeFromTheItemEntryKeepsWhatTheRecipeEntrySaved)
{
    // recipeEntry is set to the recipe entry over the test's context before any item form is made.
    recipeEntry = recipeEntryOf(recipeContext());
    for (bool saved : { false, true }) {
        SCOPED_TRACE(saved ? "saved" : "cancelled");
        auto itemForm = std::make_unique<TformInventoryEntry>(context(), QStringLiteral("0"));
        ASSERT_TRUE(itemForm->openEdit(flour));
        // The form whenShown finds is the recipe entry createRecipe opens, named after the item
        // and holding one line.
        ASSERT_TRUE(itemForm->createRecipeButton()->isEnabled());
        whenShown<TformRecipeEntry>([saved](TformRecipeEntry &form) {
            EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("edName"))->text(), QStringLiteral("Flour"));
            EXPECT_EQ(form.linesModel()->lineCount(), 1);
            if (saved)
                form.save();
            else
                form.reject();
        });
        itemForm->createRecipe();
        const QVariant created = db.scalar(QStringLiteral(R"(SELECT "Number" FROM "Recipe" WHERE "Name" = 'Flour')"));
        // The scalar has a value only if a Flour recipe row exists, which is only after Save.
        EXPECT_EQ(created.isValid(), saved);
    }
}

TALVENMARK_ON_BOTH_ENGINES(RecipeEntry);
