/*
 * Edits one recipe in a modal dialog: its fields, its type, its ingredient lines in a grid backed
 * by RecipeLinesModel, and live cost figures. EditRecipe opens the form with openNew, openEdit or
 * openCopy. Each of these loads the lookup lists first and then passes a Recipe and its lines to
 * showRecipe, which fills every widget and applies the type's rules. Any line change, and leaving
 * the price or food-cost box, runs refreshFigures, which reads the draft back through
 * currentRecipe. save validates the draft, writes it through RecipeData and keeps the saved
 * number, which EditRecipe returns as newKey.
 */
#include "inventory/recipes/ui/TformRecipeEntry.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/GridEditing.h"
#include "app/common/ui/TwoColumnDropDown.h"
#include "app/common/ui/WaitCursor.h"
#include "app/dialogs/ui/TframeInsertDateTime.h"
#include "app/dialogs/ui/TypeListCombo.h"
#include "app/help/ui/HelpViewer.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/lines/ItemListOrder.h"
#include "inventory/recipes/RecipeCost.h"
#include "inventory/recipes/RecipeNumbers.h"
#include "inventory/recipes/ui/GridColumns.h"
#include "inventory/recipes/ui/RecipeContextOf.h"
#include "inventory/recipes/ui/RecipeLineDelegate.h"
#include "inventory/recipes/ui/TformMEReport.h"
#include "inventory/recipes/ui/TformRecipeSelection.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int HelpTopic = 1635;

// Field sizes of "Recipe" that the boxes keep to.
constexpr int NameSize = 50;
constexpr int ProductCodeSize = 10;
constexpr int YieldDescriptionSize = 10;

// "#,##0.00": grouped, two decimals.
QString menuPriceText(Money amount)
{
    return typed::formatFixed(amount, 2, typed::Grouping::AsLocale);
}

// Group separators are removed first, so a price written by menuPriceText reads back, e.g.
// "1,234.50" becomes "1234.50" where the separator is a comma. If Money::parse refuses the text,
// typedNumber is tried. Text that neither accepts gives a default Money.
Money typedMoney(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(QLocale().groupSeparator());
    Money amount;
    if (Money::parse(plain, &amount))
        return amount;
    if (const std::optional<double> value = typedNumber(plain))
        return Money::fromDouble(*value);
    return Money();
}

// The result keeps order: first's numbers, then rest's.
QList<qint64> numbersOf(const QList<qint64> &first, const QList<qint64> &rest)
{
    QList<qint64> all = first;
    all += rest;
    return all;
}

// Comma-joined with no spaces, e.g. {7, 12, 15} gives "7,12,15"; an empty list gives an empty
// string.
QString numberList(const QList<qint64> &numbers)
{
    QStringList parts;
    for (qint64 number : numbers)
        parts << QString::number(number);
    return parts.join(QLatin1Char(','));
}

// The chooser's answer: the quantity and the chosen recipe.
std::optional<QPair<double, qint64>> parseChoice(const QString &result)
{
    const QStringList parts = result.split(QLatin1Char(';'));
    if (parts.size() != 2)
        return std::nullopt;
    bool numberOk = false;
    const qint64 recipe = parts[1].trimmed().toLongLong(&numberOk);
    if (!numberOk || recipe == 0)
        return std::nullopt;
    bool quantityOk = false;
    const double quantity = QLocale::c().toDouble(parts[0].trimmed(), &quantityOk);
    return qMakePair(quantityOk ? quantity : 0.0, recipe);
}

// The small picture that starts menu engineering: the four classes as a square cut in four
// by the two dividing lines.
QPixmap menuEngineeringPicture(const QColor &ink)
{
    // A 16-by-16 transparent picture holding a 13-by-13 outline cut at x = 8 and y = 8, with a
    // 3-by-3 dot filling part of the upper right quarter.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(ink, 1));
    painter.drawRect(1, 1, 13, 13);
    painter.drawLine(8, 1, 8, 14);
    painter.drawLine(1, 8, 14, 8);
    painter.fillRect(10, 3, 3, 3, ink);
    return picture;
}

} // namespace

// The chooser lambda captures this to reach m_context, so it may only be called while the form
// exists; the handlers call it through m_chooser.
TformRecipeEntry::TformRecipeEntry(RecipeContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_data(m_context.database)
    , m_categories(m_context.database, QStringLiteral("RecipeCategory"), m_context.serverClock)
    , m_chooser([this](QWidget *owner, const QString &numberList, const QString &recipeNumber, QString &result,
                    bool remove) { SelectSubRecipes(m_context, owner, numberList, recipeNumber, result, remove); })
{
    setObjectName(QStringLiteral("formRecipeEntry"));
    setWindowTitle(QStringLiteral("Recipe Entry"));

    // The model exists before the panels, because buildLinesPanel hands it to the grid and its
    // delegate.
    m_lines = new RecipeLinesModel(this);
    m_lines->setClock(m_context.now);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pageControl"));
    auto *recipePage = new QWidget(m_pages);
    auto *recipeLayout = new QVBoxLayout(recipePage);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildRecipePanel());
    left->addWidget(buildTypePanel());
    top->addLayout(left, 1);
    top->addWidget(buildFiguresPanel());
    recipeLayout->addLayout(top);
    recipeLayout->addWidget(buildLinesPanel(), 1);
    m_pages->addTab(recipePage, QStringLiteral("&Recipe"));
    m_pages->addTab(buildNotesPage(), QStringLiteral("&Notes && Preparation Instructions"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildButtonPanel());
    // A fixed dialog: it keeps the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Any change to the lines refreshes the cost figures and the remove buttons, whichever path
    // caused it: typing, adding, moving or adding sub-recipes.
    connect(m_lines, &RecipeLinesModel::linesChanged, this, [this] {
        refreshFigures();
        updateLineButtons();
    });
    // This has to come after buildLinesPanel: the grid's selection model exists only once the grid
    // has its model.
    connect(m_gridInventory->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { cellEntered(current); });
    connect(m_edActualFoodCost, &QLineEdit::editingFinished, this, &TformRecipeEntry::refreshFigures);
    connect(m_edMenuPrice, &QLineEdit::editingFinished, this, &TformRecipeEntry::refreshFigures);
    // Category and product code are checked when their edit box finishes editing, not on every
    // keystroke.
    connect(m_lucRecipeCategory->lineEdit(), &QLineEdit::editingFinished, this, &TformRecipeEntry::categoryLeft);
    connect(m_sbEditCategory, &QToolButton::clicked, this, &TformRecipeEntry::editCategories);
    connect(m_lucProductCode->lineEdit(), &QLineEdit::editingFinished, this, &TformRecipeEntry::productCodeLeft);
    connect(m_btnSave, &QPushButton::clicked, this, &TformRecipeEntry::save);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnHelp, &QPushButton::clicked, this, [] { HelpViewer::instance().DisplayHelpByContext(HelpTopic); });
    setHelpContext(this, HelpTopic);
    m_edName->setFocus();
}

TformRecipeEntry::~TformRecipeEntry()
{
    // Hiding moves the focus away, which commits an open cell and ends a box's editing; their
    // signals refresh the figures from this window's parts, so it must happen while they exist,
    // not in the base class's destructor after they are gone.
    hide();
}

QWidget *TformRecipeEntry::buildRecipePanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    m_edName = new QLineEdit(panel);
    m_edName->setObjectName(QStringLiteral("edName"));
    // Each box keeps to the size of its field, so saving never has to cut the text.
    m_edName->setMaxLength(NameSize);
    m_edDescription = new QLineEdit(panel);
    m_edDescription->setObjectName(QStringLiteral("edDescription"));

    m_lucProductCode = new QComboBox(panel);
    m_lucProductCode->setObjectName(QStringLiteral("lucProductCode"));
    m_lucProductCode->setEditable(true);
    // NoInsert: a typed code is not added to the list; productCodeLeft checks it against the known
    // codes instead.
    m_lucProductCode->setInsertPolicy(QComboBox::NoInsert);
    m_lucProductCode->lineEdit()->setMaxLength(ProductCodeSize);
    m_lucProductCode->setMaxVisibleItems(15);
    // Code and description side by side in the drop-down, the code in the box.
    setTwoColumnDropDown(m_lucProductCode, 8, 24);

    m_lucRecipeCategory = typelist::newCombo(panel, QStringLiteral("lucRecipeCategory"));
    m_sbEditCategory
        = typelist::newEditButton(panel, QStringLiteral("sbEditCategory"), QStringLiteral("Edit the categories"));

    m_edYield = new QLineEdit(panel);
    m_edYield->setObjectName(QStringLiteral("edYield"));
    auto *validator = new QDoubleValidator(m_edYield);
    // Standard notation refuses exponent forms such as "1e3".
    validator->setNotation(QDoubleValidator::StandardNotation);
    m_edYield->setValidator(validator);
    m_edYield->setAlignment(Qt::AlignRight);
    // Ten digit widths are enough for the yield figure; the unit box sits beside it.
    m_edYield->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    m_cbYieldDescription = new QComboBox(panel);
    m_cbYieldDescription->setObjectName(QStringLiteral("cbYieldDescription"));
    m_cbYieldDescription->setEditable(true);
    m_cbYieldDescription->setInsertPolicy(QComboBox::NoInsert);
    m_cbYieldDescription->addItems(recipeVolumeUnits());
    m_cbYieldDescription->lineEdit()->setMaxLength(YieldDescriptionSize);

    // Not editable: the production item can only be picked from the rows that loadLookups builds.
    m_lucInventoryItem = new QComboBox(panel);
    m_lucInventoryItem->setObjectName(QStringLiteral("lucInventoryItem"));
    setTwoColumnDropDown(m_lucInventoryItem, 26, 5);
    // Shown only for production recipes, by showTypeRules.
    m_labYieldHint = new QLabel(
        QStringLiteral("Enter Yield in the unit of measure used in recipes that include the produced item."), panel);
    m_labYieldHint->setObjectName(QStringLiteral("labYieldHint"));
    m_labYieldHint->setWordWrap(true);

    grid->addWidget(buddyLabel(QStringLiteral("Name:"), m_edName, panel), 0, 0);
    grid->addWidget(m_edName, 0, 1, 1, 3);
    grid->addWidget(buddyLabel(QStringLiteral("Description:"), m_edDescription, panel), 1, 0);
    grid->addWidget(m_edDescription, 1, 1, 1, 3);
    grid->addWidget(buddyLabel(QStringLiteral("Product Code:"), m_lucProductCode, panel), 2, 0);
    grid->addWidget(m_lucProductCode, 2, 1);
    grid->addWidget(buddyLabel(QStringLiteral("Category:"), m_lucRecipeCategory, panel), 3, 0);
    grid->addWidget(m_lucRecipeCategory, 3, 1, 1, 2);
    grid->addWidget(m_sbEditCategory, 3, 3);
    grid->addWidget(buddyLabel(QStringLiteral("Yield:"), m_edYield, panel), 4, 0);
    grid->addWidget(m_edYield, 4, 1);
    grid->addWidget(m_cbYieldDescription, 4, 2);
    grid->addWidget(buddyLabel(QStringLiteral("Production Item:"), m_lucInventoryItem, panel), 5, 0);
    grid->addWidget(m_lucInventoryItem, 5, 1, 1, 3);
    grid->addWidget(m_labYieldHint, 6, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget *TformRecipeEntry::buildTypePanel()
{
    m_rgType = new QGroupBox(QStringLiteral("Recipe Type"), this);
    m_rgType->setObjectName(QStringLiteral("rgType"));
    auto *row = new QHBoxLayout(m_rgType);
    // One radio button per entry of Recipe::types(), in the same order, so m_typeButtons[i]
    // matches types()[i]; setType and showRecipe rely on that position. Only the button being
    // turned on calls setType, so each switch runs it once.
    for (const QString &type : Recipe::types()) {
        auto *button = new QRadioButton(type, m_rgType);
        row->addWidget(button);
        m_typeButtons.append(button);
        connect(button, &QRadioButton::toggled, this, [this, type](bool on) {
            if (on)
                setType(type);
        });
    }
    row->addStretch(1);
    return m_rgType;
}

QWidget *TformRecipeEntry::buildFiguresPanel()
{
    auto *panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("panelFigures"));
    auto *grid = new QGridLayout(panel);
    m_edMenuPrice = new QLineEdit(panel);
    m_edMenuPrice->setObjectName(QStringLiteral("edMenuPrice"));
    m_edActualFoodCost = new QLineEdit(panel);
    m_edActualFoodCost->setObjectName(QStringLiteral("edActualFoodCost"));
    // Price and food cost share the same validator, alignment and width, twelve digit widths.
    for (QLineEdit *edit : { m_edMenuPrice, m_edActualFoodCost }) {
        auto *validator = new QDoubleValidator(edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    }
    auto figure = [panel](const char *name) {
        auto *label = new QLabel(panel);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    m_labActualFoodCost = figure("labActualFoodCost");
    m_labContMargin = figure("labContMargin");
    m_labRecipeCost = figure("labRecipeCost");
    m_labSuggestedPrice = figure("labSuggestedPrice");
    auto *suggestedCaption = new QLabel(QStringLiteral("Suggested Price:"), panel);
    // The suggested price is in bold, caption and figure alike.
    for (QLabel *bold : { suggestedCaption, m_labSuggestedPrice })
        makeBold(bold);

    grid->addWidget(buddyLabel(QStringLiteral("Menu Price:"), m_edMenuPrice, panel), 0, 0);
    grid->addWidget(m_edMenuPrice, 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("Ideal Food Cost %:"), m_edActualFoodCost, panel), 1, 0);
    grid->addWidget(m_edActualFoodCost, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Actual Food Cost %:"), panel), 2, 0);
    grid->addWidget(m_labActualFoodCost, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Contribution Margin:"), panel), 3, 0);
    grid->addWidget(m_labContMargin, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total Recipe Cost:"), panel), 4, 0);
    grid->addWidget(m_labRecipeCost, 4, 1);
    grid->addWidget(suggestedCaption, 5, 0);
    grid->addWidget(m_labSuggestedPrice, 5, 1);
    // The spare height goes below the figures, so they stay at the top of the panel.
    grid->setRowStretch(6, 1);
    return panel;
}

QWidget *TformRecipeEntry::buildLinesPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);

    m_gridInventory = new QTableView(panel);
    m_gridInventory->setObjectName(QStringLiteral("gridInventory"));
    m_gridInventory->setModel(m_lines);
    m_gridInventory->setItemDelegate(new RecipeLineDelegate(m_lines, m_gridInventory));
    m_gridInventory->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any way of entering a cell starts its editor, so typing a recipe needs no extra key.
    m_gridInventory->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_gridInventory->verticalHeader()->hide();
    // setColumnWidthsInCharacters returns the columns' total width. The grid gets that plus 24
    // pixels, and ten rows of height, as its minimum.
    const int total = setColumnWidthsInCharacters(m_gridInventory, { 29, 8, 10, 10, 29 });
    m_gridInventory->setMinimumSize(total + 24, m_gridInventory->verticalHeader()->defaultSectionSize() * 10);

    auto button = [panel](const QString &caption, const char *name) {
        return namedButton(caption, QString::fromLatin1(name), panel);
    };
    m_btnAddItem = button(QStringLiteral("&Add Item"), "btnAddItem");
    m_btnRemoveItem = button(QStringLiteral("&Remove Item"), "btnRemoveItem");
    m_btnAddSubRecipe = button(QStringLiteral("Add &Sub Recipe"), "btnAddSubRecipe");
    m_btnRemoveSubRecipe = button(QStringLiteral("Remove Sub Recipe"), "btnRemoveSubRecipe");
    m_btnEditItem = button(QStringLiteral("Add/Edit Inventory Item"), "btnEditItem");
    // Add/Edit Inventory Item works only when the context has a popup search; editInventoryItem
    // checks again.
    m_btnEditItem->setEnabled(bool(m_context.popupSearch));
    m_btnUp = button(QString(), "RzBitBtn1");
    m_btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_btnUp->setToolTip(QStringLiteral("Move the line up"));
    m_btnDown = button(QString(), "RzBitBtn2");
    m_btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_btnDown->setToolTip(QStringLiteral("Move the line down"));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : { m_btnAddItem, m_btnRemoveItem, m_btnAddSubRecipe, m_btnRemoveSubRecipe, m_btnEditItem })
        buttons->addWidget(b);
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(m_btnUp);
    arrows->addWidget(m_btnDown);
    buttons->addLayout(arrows);
    buttons->addStretch(1);

    row->addWidget(m_gridInventory, 1);
    row->addLayout(buttons);

    connect(m_btnAddItem, &QPushButton::clicked, this, &TformRecipeEntry::addItem);
    connect(m_btnRemoveItem, &QPushButton::clicked, this, &TformRecipeEntry::removeItem);
    connect(m_btnAddSubRecipe, &QPushButton::clicked, this, &TformRecipeEntry::addSubRecipe);
    connect(m_btnRemoveSubRecipe, &QPushButton::clicked, this, &TformRecipeEntry::removeSubRecipe);
    connect(m_btnEditItem, &QPushButton::clicked, this, &TformRecipeEntry::editInventoryItem);
    connect(m_btnUp, &QPushButton::clicked, this, &TformRecipeEntry::moveLineUp);
    connect(m_btnDown, &QPushButton::clicked, this, &TformRecipeEntry::moveLineDown);
    return panel;
}

QWidget *TformRecipeEntry::buildNotesPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_memoNotes = new QPlainTextEdit(page);
    m_memoNotes->setObjectName(QStringLiteral("memoNotes"));
    m_frameDTNotes = new TframeInsertDateTime(page);
    m_frameDTNotes->setObjectName(QStringLiteral("frameDTNotes"));
    m_frameDTNotes->setMemoControl(m_memoNotes);
    // The date-and-time frame writes into the notes box and takes its time from the context's
    // clock.
    m_frameDTNotes->setClock(m_context.now);
    layout->addWidget(m_frameDTNotes, 0, Qt::AlignLeft);
    layout->addWidget(m_memoNotes, 1);
    return page;
}

QWidget *TformRecipeEntry::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_btnSave = defaultButton(QStringLiteral("&Save"), QStringLiteral("btnSave"), panel);
    m_btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), panel);
    m_btnHelp = namedButton(QStringLiteral("Help"), QStringLiteral("btnHelp"), panel);
    m_imgMenuEngineering = new QLabel(panel);
    m_imgMenuEngineering->setObjectName(QStringLiteral("imgMenuEngineering"));
    // Drawn in the palette's window-text colour, so it follows the theme.
    m_imgMenuEngineering->setPixmap(menuEngineeringPicture(palette().color(QPalette::WindowText)));
    m_imgMenuEngineering->setToolTip(QStringLiteral("Double-click for menu engineering"));
    // QLabel gives no double-click signal, so this form's eventFilter catches it.
    m_imgMenuEngineering->installEventFilter(this);
    row->addStretch(1);
    row->addWidget(m_btnSave);
    row->addWidget(m_btnCancel);
    row->addWidget(m_btnHelp);
    row->addWidget(m_imgMenuEngineering, 0, Qt::AlignRight | Qt::AlignBottom);
    return panel;
}

bool TformRecipeEntry::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left double-click on the picture opens menu engineering, dated by the context's
    // clock; the event is consumed. Everything else goes on to the base filter.
    if (watched == m_imgMenuEngineering && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        showMenuEngineering(this, m_context.database, m_context.now().date(), m_context.recipes.previewMenuEngineering);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- opening ----

void TformRecipeEntry::loadLookups()
{
    // Items come first: the production-item list below is built from m_lines->items(), so setItems
    // must run before it.
    m_lines->setItems(m_data.items());
    loadCategories();

    auto *products = static_cast<QStandardItemModel *>(m_lucProductCode->model());
    products->removeRows(0, products->rowCount());
    // Row 0 is a blank code and description, so no product code can be chosen. m_productCodes
    // holds only the real codes, which productCodeLeft compares against.
    products->appendRow({ new QStandardItem(), new QStandardItem() });
    m_productCodes.clear();
    for (const RecipeData::Product &product : m_data.products()) {
        products->appendRow({ new QStandardItem(product.code), new QStandardItem(product.description) });
        m_productCodes << product.code;
    }

    QList<RecipeItemInfo> items = m_lines->items().values();
    sortByName(items, &RecipeItemInfo::description);
    auto *produced = static_cast<QStandardItemModel *>(m_lucInventoryItem->model());
    produced->removeRows(0, produced->rowCount());
    // Row 0 carries number 0, meaning no production item. Every other row's UserRole holds the
    // item number, which showRecipe matches and currentRecipe reads back. The rows are sorted by
    // description.
    auto *none = new QStandardItem();
    none->setData(qint64(0), Qt::UserRole);
    produced->appendRow({ none, new QStandardItem() });
    for (const RecipeItemInfo &item : std::as_const(items)) {
        auto *description = new QStandardItem(item.description);
        description->setData(item.number, Qt::UserRole);
        produced->appendRow({ description, new QStandardItem(QString::number(item.number)) });
    }
}

void TformRecipeEntry::loadCategories()
{
    typelist::loadCombo(m_lucRecipeCategory, m_categories);
}

void TformRecipeEntry::showRecipe(const Recipe &recipe, const QList<RecipeLine> &lines)
{
    m_recipe = recipe;
    m_edName->setText(recipe.name);
    m_edDescription->setText(recipe.description);
    m_lucProductCode->setEditText(recipe.productCode);
    typelist::showInCombo(m_lucRecipeCategory, recipe.category, m_categoryChecked);
    // A zero yield shows an empty box rather than 0.
    m_edYield->setText(recipe.yield == 0 ? QString() : recipeNumberText(recipe.yield, 5));
    m_cbYieldDescription->setEditText(recipe.yieldDescription);
    // If no row's number equals productionItem, row 0 is chosen; a recipe with no production item
    // (0) lands there too.
    int produced = 0;
    auto *items = static_cast<QStandardItemModel *>(m_lucInventoryItem->model());
    for (int row = 0; row < items->rowCount(); ++row)
        if (items->item(row, 0)->data(Qt::UserRole).toLongLong() == recipe.productionItem)
            produced = row;
    m_lucInventoryItem->setCurrentIndex(produced);
    m_edMenuPrice->setText(menuPriceText(recipe.menuPrice));
    m_edActualFoodCost->setText(recipeNumberText(recipe.foodCostPercentage, 5));
    m_memoNotes->setPlainText(recipe.note);

    // Copied lines name the sub-recipe they came from in parent. Each such recipe is looked up
    // once, and its name is given to the model before the lines are set.
    QList<qint64> parents;
    for (const RecipeLine &line : lines)
        if (line.isCopied() && !parents.contains(line.parent))
            parents.append(line.parent);
    for (const RecipeData::Choice &choice : m_data.recipesIn(parents))
        m_lines->setSubRecipeName(choice.number, choice.name);
    m_lines->setLines(lines);

    // An unknown type falls back to the first button. Checking a button that is already checked
    // emits no toggled signal, so setType is called directly; otherwise checking it reaches
    // setType through the toggle handler. Either way the type's rules get applied.
    const int typeIndex = Recipe::types().indexOf(recipe.type);
    QRadioButton *typeButton = m_typeButtons.value(typeIndex < 0 ? 0 : typeIndex);
    if (typeButton->isChecked())
        setType(typeButton->text());
    else
        typeButton->setChecked(true);
    // The figures are refreshed after the lines are set, so the cost includes them.
    refreshFigures();
    updateLineButtons();
}

void TformRecipeEntry::openNew()
{
    try {
        loadLookups();
        Recipe recipe;
        // A new recipe starts as the standard type and takes the context's default food-cost
        // percentage when the context provides one.
        recipe.type = Recipe::standardType();
        if (m_context.defaultFoodCostPercentage)
            recipe.foodCostPercentage = m_context.defaultFoodCostPercentage().toDouble();
        showRecipe(recipe, {});
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

bool TformRecipeEntry::openEdit(qint64 number)
{
    // Database errors are not caught here; they reach EditRecipe's handler. A missing recipe is
    // reported and gives false, and the form is then never run.
    const std::optional<Recipe> recipe = m_data.find(number);
    if (!recipe) {
        Messages::information(Messages::recordNotFoundText());
        return false;
    }
    loadLookups();
    showRecipe(*recipe, m_data.lines(number));
    return true;
}

bool TformRecipeEntry::openCopy(qint64 source)
{
    const std::optional<Recipe> recipe = m_data.find(source);
    if (!recipe) {
        Messages::information(Messages::recordNotFoundText());
        return false;
    }
    loadLookups();
    // The recipe and every line get number 0, so the copy keeps none of the source's numbers.
    // Everything else is kept, including copied sub-recipe lines.
    Recipe copy = *recipe;
    copy.number = 0;
    QList<RecipeLine> lines = m_data.lines(source);
    for (RecipeLine &line : lines)
        line.number = 0;
    showRecipe(copy, lines);
    return true;
}

// ---- the recipe's fields ----

Recipe TformRecipeEntry::currentRecipe() const
{
    // Starts from m_recipe, so fields without a box keep their loaded values; each box then
    // overrides its field. Unreadable numbers become 0. The type is the checked button's text. The
    // production item is the chosen row's number, and row 0 or no selection (-1) gives 0.
    Recipe recipe = m_recipe;
    recipe.name = m_edName->text();
    recipe.description = m_edDescription->text();
    recipe.category = m_lucRecipeCategory->currentText();
    recipe.productCode = m_lucProductCode->currentText().trimmed();
    recipe.menuPrice = typedMoney(m_edMenuPrice->text());
    recipe.foodCostPercentage = typedNumber(m_edActualFoodCost->text()).value_or(0);
    for (QRadioButton *button : m_typeButtons)
        if (button->isChecked())
            recipe.type = button->text();
    recipe.yield = typedNumber(m_edYield->text()).value_or(0);
    recipe.yieldDescription = m_cbYieldDescription->currentText();
    const auto *items = static_cast<const QStandardItemModel *>(m_lucInventoryItem->model());
    const int produced = m_lucInventoryItem->currentIndex();
    recipe.productionItem = produced > 0 ? items->item(produced, 0)->data(Qt::UserRole).toLongLong() : 0;
    recipe.note = m_memoNotes->toPlainText();
    return recipe;
}

void TformRecipeEntry::setType(const QString &type)
{
    // If the matching button is not checked yet, checking it emits toggled, and the handler calls
    // back in with the button now checked, so the second pass stores the type. A type that is not
    // in types() is stored as given and leaves the buttons alone.
    const int index = Recipe::types().indexOf(type);
    if (index >= 0 && !m_typeButtons[index]->isChecked()) {
        m_typeButtons[index]->setChecked(true); // comes back here through the button
        return;
    }
    m_recipe.type = type;
    showTypeRules();
}

void TformRecipeEntry::showTypeRules()
{
    // Each call first restores the baseline: yield, yield unit and production item off; price,
    // food cost, product code and Add Sub Recipe on; hint hidden. A sub-recipe then loses price,
    // food cost and sub-recipes of its own. A production recipe gains yield and production item
    // but loses price, food cost and product code. Other types keep the baseline.
    const QString type = m_recipe.type;
    for (QWidget *w : { static_cast<QWidget *>(m_edYield), static_cast<QWidget *>(m_cbYieldDescription),
             static_cast<QWidget *>(m_lucInventoryItem) })
        w->setEnabled(false);
    for (QWidget *w : { static_cast<QWidget *>(m_edMenuPrice), static_cast<QWidget *>(m_edActualFoodCost),
             static_cast<QWidget *>(m_lucProductCode), static_cast<QWidget *>(m_btnAddSubRecipe) })
        w->setEnabled(true);
    m_labYieldHint->setVisible(false);
    if (type == Recipe::subRecipeType()) {
        m_edMenuPrice->setEnabled(false);
        m_edActualFoodCost->setEnabled(false);
        m_btnAddSubRecipe->setEnabled(false);
    } else if (type == Recipe::productionType()) {
        m_lucInventoryItem->setEnabled(true);
        m_edYield->setEnabled(true);
        m_cbYieldDescription->setEnabled(true);
        m_edMenuPrice->setEnabled(false);
        m_edActualFoodCost->setEnabled(false);
        m_lucProductCode->setEnabled(false);
        m_labYieldHint->setVisible(true);
    }
}

void TformRecipeEntry::refreshFigures()
{
    // The boxes are read through currentRecipe, so a price being typed counts only once its
    // editingFinished fires. recipeFigures returns texts that are already formatted.
    const Recipe recipe = currentRecipe();
    const RecipeFigures figures = recipeFigures(m_lines->cost(), recipe.menuPrice, recipe.foodCostPercentage);
    m_labRecipeCost->setText(figures.totalCost);
    m_labActualFoodCost->setText(figures.actualFoodCost);
    m_labContMargin->setText(figures.contributionMargin);
    m_labSuggestedPrice->setText(figures.suggestedPrice);
}

QString TformRecipeEntry::figureText(const char *labelName) const
{
    const auto *label = findChild<QLabel *>(QString::fromLatin1(labelName));
    return label ? label->text() : QString();
}

void TformRecipeEntry::updateLineButtons()
{
    // Both remove buttons follow whether any line exists.
    const bool any = m_lines->lineCount() > 0;
    m_btnRemoveItem->setEnabled(any);
    m_btnRemoveSubRecipe->setEnabled(any);
}

void TformRecipeEntry::categoryLeft()
{
    typelist::comboLeft(m_lucRecipeCategory, m_categories, m_categoryChecked);
}

void TformRecipeEntry::editCategories()
{
    typelist::editList(this, m_lucRecipeCategory, m_categories, m_categoryChecked);
}

void TformRecipeEntry::productCodeLeft()
{
    // An empty code is accepted as none. A code that matches a known one except for case takes the
    // stored spelling, e.g. typed "abc" becomes "ABC" if that is listed. An unknown code is
    // reported and cleared, and the focus goes back to the box.
    const QString text = m_lucProductCode->currentText().trimmed();
    if (text.isEmpty())
        return;
    for (const QString &code : std::as_const(m_productCodes)) {
        if (code.compare(text, Qt::CaseInsensitive) == 0) {
            if (code != text)
                m_lucProductCode->setEditText(code);
            return;
        }
    }
    Messages::information(QStringLiteral("This is not a product in Talvenmark.  Enter a different code."));
    m_lucProductCode->setEditText(QString());
    m_lucProductCode->setFocus();
}

// ---- the lines ----

void TformRecipeEntry::selectLine(int row, int column)
{
    // m_movingFocus goes to grid::selectCell; while it is set, cellEntered returns at once.
    grid::selectCell(m_gridInventory, row, column, m_movingFocus);
}

// A cell that cannot be edited hands the focus on to the next line's item (past read-only copied
// lines), so typing a recipe runs from line to line; past the last line a new one is started.
void TformRecipeEntry::cellEntered(const QModelIndex &current)
{
    if (m_movingFocus || !current.isValid() || m_lines->isEditable(current.row(), current.column()))
        return;
    // E.g. leaving a read-only cell on row 2 when rows 3 and 4 are copied targets row 5. Running
    // past the end reuses a blank last line (not copied, no item) rather than appending another.
    // The current cell is valid, so at least one line exists and last is never negative.
    int target = current.row() + 1;
    while (target < m_lines->lineCount() && m_lines->isCopied(target))
        ++target;
    if (target >= m_lines->lineCount()) {
        const int last = m_lines->lineCount() - 1;
        const bool lastIsBlank = !m_lines->isCopied(last) && m_lines->line(last).item == 0;
        target = lastIsBlank ? last : m_lines->appendLine();
    }
    selectLine(target);
}

void TformRecipeEntry::addItem()
{
    // The open cell editor is committed first, so the model holds the typed value before lines are
    // added, removed or moved; every line handler does the same.
    grid::commitOpenEditor(m_gridInventory);
    const int row = m_lines->appendLine();
    selectLine(row);
    m_gridInventory->setFocus();
}

void TformRecipeEntry::removeItem()
{
    grid::commitOpenEditor(m_gridInventory);
    const int row = grid::currentRow(m_gridInventory);
    if (row < 0)
        return;
    if (!Messages::confirmOk(QStringLiteral("Are you sure you want to remove this Inventory Item from the Recipe?")))
        return;
    m_lines->removeLine(row);
    // The selection stays at the same row index, or on the new last row if the last one was
    // removed, and keeps its column.
    selectLine(std::min(row, m_lines->lineCount() - 1), std::max(0, m_gridInventory->currentIndex().column()));
}

void TformRecipeEntry::moveLineUp()
{
    grid::commitOpenEditor(m_gridInventory);
    const int row = grid::currentRow(m_gridInventory);
    if (row < 0)
        return;
    // moveUp and moveDown return the line's new row, so the selection follows the moved line.
    selectLine(m_lines->moveUp(row), m_gridInventory->currentIndex().column());
}

void TformRecipeEntry::moveLineDown()
{
    grid::commitOpenEditor(m_gridInventory);
    const int row = grid::currentRow(m_gridInventory);
    if (row < 0)
        return;
    selectLine(m_lines->moveDown(row), m_gridInventory->currentIndex().column());
}

void TformRecipeEntry::addSubRecipe()
{
    grid::commitOpenEditor(m_gridInventory);
    try {
        // Neither the recipe itself nor a recipe that includes it may become its sub-recipe.
        const QList<qint64> excluded = numbersOf(
            { m_recipe.number }, m_recipe.isStored() ? m_data.includingRecipes(m_recipe.number) : QList<qint64>());
        QString result;
        // The chooser gets the excluded numbers as a comma list, e.g. "7,12,15" for recipe 7
        // included by 12 and 15. It writes its answer into result as "quantity;recipe".
        m_chooser(this, numberList(excluded), QString::number(m_recipe.number), result, false);
        const std::optional<QPair<double, qint64>> choice = parseChoice(result);
        if (!choice)
            return;
        // A chosen recipe that no longer exists is ignored. The sub-recipe's name goes to the
        // model before its lines are put in at the chosen quantity.
        const std::optional<Recipe> sub = m_data.find(choice->second);
        if (!sub)
            return;
        m_lines->setSubRecipeName(sub->number, sub->name);
        m_lines->putSubRecipe(sub->number, choice->first, m_data.lines(sub->number));
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

void TformRecipeEntry::removeSubRecipe()
{
    grid::commitOpenEditor(m_gridInventory);
    QString result;
    // With remove set, the chooser is offered 0 followed by the sub-recipes in the lines, e.g.
    // "0,14,22". Only the answer's recipe number is used, and no answer or an unreadable one
    // removes nothing.
    m_chooser(
        this, numberList(numbersOf({ 0 }, m_lines->subRecipes())), QString::number(m_recipe.number), result, true);
    if (const std::optional<QPair<double, qint64>> choice = parseChoice(result))
        m_lines->removeSubRecipe(choice->second);
}

void TformRecipeEntry::editInventoryItem()
{
    const PopupSearchLauncher &launcher = m_context.popupSearch;
    if (!launcher)
        return;
    grid::commitOpenEditor(m_gridInventory);
    int row = grid::currentRow(m_gridInventory);
    // With no current line, or a read-only copied one, a fresh line is appended and selected, so
    // the chosen item never lands on a copied line.
    if (row < 0 || m_lines->isCopied(row)) {
        row = m_lines->appendLine();
        selectLine(row);
    }
    const qint64 current = m_lines->line(row).item;
    // The search gets the table, the key field and the line's current item number, or empty text
    // when the line has none.
    const std::optional<QString> chosen = launcher(this,
        { QStringLiteral("Inventory"), QStringLiteral("Inventory Number"),
            current != 0 ? QString::number(current) : QString() });
    if (!chosen)
        return;
    bool numeric = false;
    // An answer that is not a number is ignored.
    const qint64 number = chosen->toLongLong(&numeric);
    if (!numeric)
        return;
    try {
        // The item may have been added or changed in the search: read it again.
        const std::optional<RecipeItemInfo> item = m_data.item(number);
        if (!item)
            return;
        m_lines->updateItem(*item);
        // updateItem gives the model the item's fresh data before the number is set into the
        // line's description column through setData.
        m_lines->setData(m_lines->index(row, RecipeLinesModel::DescriptionColumn), number);
        if (!item->hasConversion())
            m_data.setItemUnitInOtherRecipes(number, item->units.unitDescription, m_recipe.number);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

// ---- save ----

bool TformRecipeEntry::save()
{
    grid::commitOpenEditor(m_gridInventory);
    // The sub-recipe type check runs on the draft and its lines. The other checks use the copy
    // with type rules applied: another recipe holding the product code, and the production item
    // also appearing as a line. Any failure shows its message and keeps the dialog open.
    const Recipe draft = currentRecipe();
    const QString typeProblem = subRecipeTypeError(draft, m_lines->lines());
    if (!typeProblem.isEmpty()) {
        Messages::error(typeProblem);
        return false;
    }
    const Recipe stored = draft.withTypeRules();
    RecipeWriteResult result;
    try {
        RecipeSaveFacts facts;
        // An empty product code is never looked up, so it cannot clash.
        facts.productCodeHeldByOther
            = !stored.productCode.isEmpty() && m_data.productCodeHeldByOther(stored.productCode, stored.number);
        facts.productionItemInLines = stored.productionItem != 0 && m_lines->usesItem(stored.productionItem);
        const QString problem = recipeValidationError(stored, facts);
        if (!problem.isEmpty()) {
            Messages::error(problem);
            return false;
        }
        WaitCursor wait;
        // The cost written is recipeCostShown of the lines' cost, and the times come from the
        // context's two clocks. A RecipeRuleError or DbError is shown and keeps the dialog open.
        result = m_data.save(
            draft, m_lines->lines(), recipeCostShown(m_lines->cost()), m_context.now(), m_context.serverClock());
    } catch (const RecipeRuleError &e) {
        Messages::error(e.message());
        return false;
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // Warnings do not stop the save; they are shown together, one per line.
    if (!result.warnings.isEmpty())
        Messages::warning(result.warnings.join(QLatin1Char('\n')));
    // EditRecipe reads these after exec returns.
    m_savePressed = true;
    m_savedNumber = result.number;
    accept();
    return true;
}

// ---- launchers ----

void EditRecipe(const RecipeContext &context, QWidget *owner, const QString &key, const QString &mode,
    bool deleteRecipe, QString &newKey)
{
    // An empty key means a new recipe. Mode "cOpY" with a key means a copy; otherwise the key is
    // the recipe to edit or, with deleteRecipe, to delete. newKey gets the saved number, or "x"
    // after a delete, and stays untouched when nothing is done.
    bool numeric = false;
    const qint64 number = key.toLongLong(&numeric);
    try {
        RecipeData data(context.database);
        // Copy mode with an empty key is treated as a new recipe.
        const bool copy = mode == QLatin1String("cOpY") && !key.isEmpty();
        if (!key.isEmpty() && !copy) {
            // For edit and delete, a key that is not a number, e.g. "abc", or names no stored
            // recipe is reported as not found before anything else happens.
            if (!numeric || !data.find(number)) {
                Messages::information(Messages::recordNotFoundText());
                return;
            }
            if (deleteRecipe) {
                if (!Messages::confirmOk(QStringLiteral("Are you sure you want to delete this Recipe?")))
                    return;
                // false from remove means nothing was deleted; that is reported as not found, and
                // newKey stays empty.
                if (data.remove(number))
                    newKey = QStringLiteral("x");
                else
                    Messages::information(Messages::recordNotFoundText());
                return;
            }
        }
        // A delete request with an empty key or in copy mode does nothing.
        if (deleteRecipe)
            return;

        TformRecipeEntry form(context, owner);
        if (copy) {
            if (!numeric || !form.openCopy(number))
                return;
        } else if (key.isEmpty()) {
            form.openNew();
        } else if (!form.openEdit(number)) {
            return;
        }
        // Runs modally; newKey is set only when the form was closed by Save.
        form.exec();
        if (form.savePressed())
            newKey = QString::number(form.savedNumber());
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

RecipeEntryLauncher recipeEntryOf(const RecipeContext &context)
{
    // The context is captured by value, so the launcher may outlive the caller's context. It
    // always opens the recipe by number for editing, and returns true only when the user saved.
    return [context](QWidget *owner, qint64 recipeNumber) {
        QString newKey;
        EditRecipe(context, owner, QString::number(recipeNumber), QString(), false, newKey);
        return !newKey.isEmpty();
    };
}
