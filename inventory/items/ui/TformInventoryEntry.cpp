/*
 * Builds and runs the inventory item entry dialog: it lays out the item, purchasing, units,
 * stocking-level, conversion and type controls, fills them from an InventoryItem and reads them
 * back into one. showItem copies an item into the controls, and currentItem copies the controls
 * over the shown item, so fields without a control pass through unchanged. Unit names typed in the
 * three level boxes are mirrored live into the labels and into the five unit choosers, whose entry
 * index is the level. save checks the purchase price, validates the item and stores it through
 * InventoryItemData, then either closes or starts another new item. EditInventoryItem is the entry
 * point: it deletes an item, or opens a new, copied or existing one, and reports the saved number
 * to its caller.
 */
#include "inventory/items/ui/TformInventoryEntry.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/TwoColumnDropDown.h"
#include "app/data/PermissionCodes.h"
#include "app/dialogs/ui/TypeListCombo.h"
#include "app/help/ui/HelpViewer.h"
#include "inventory/vendors/ui/TformVendorEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

// The help topic shared by setHelpContext in the constructor and by the Help button.
constexpr int HelpTopic = 1649;

// Field sizes of "Inventory" that the edit boxes keep to.
constexpr int DescriptionSize = 50;
constexpr int LocationSize = 20;
constexpr int ProductCodeSize = 20;
constexpr int VendorDescriptionSize = 25;
constexpr int UnitNameSize = 10;
constexpr int LuCodeSize = 30;

QString numberText(double value)
{
    return typed::formatNumber(value, 5);
}

QString numberText(const std::optional<double> &value)
{
    return value ? numberText(*value) : QString();
}

// A figure kept as typed (not a quantity of stock): every digit it has.
QString exactNumberText(double value)
{
    QLocale locale;
    // With no group separators and the shortest exact form, 1234.5 shows as 1234.5 rather than
    // 1,234.5, and 0.125 keeps all three decimals instead of being cut to a fixed count.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString exactNumberText(const std::optional<double> &value)
{
    return value ? exactNumberText(*value) : QString();
}

std::optional<double> numberValue(const QString &text)
{
    return typed::parseNumber(text);
}

QString moneyText(Money amount)
{
    return typed::formatMoney(amount);
}

// The amount of a money box: zero when empty, nothing when the text is not an amount (a lone
// "-" or "." that the box let through while the user was typing).
std::optional<Money> moneyValue(const QString &text)
{
    typed::Problem problem = typed::Problem::None;
    const std::optional<Money> amount = typed::parseMoney(text, &problem);
    // Only an empty box counts as zero. Any other parse failure stays empty, so callers can tell
    // the two apart.
    if (!amount && problem == typed::Problem::Empty)
        return Money();
    return amount;
}

} // namespace

// Rounds to five significant digits before formatting. For 1234.567, floor(log10) is 3, the scale
// is 10, and 12345.67 rounds to 12346, giving 1234.6. For 0.0123456 the scale is 1e6 and the
// result is 0.012346. Zero, infinity and NaN skip the logarithm and show as zero. The currency
// string then keeps two decimals and is wrapped in parentheses.
QString inventoryCostText(double amount)
{
    double shown = 0;
    if (amount != 0 && std::isfinite(amount)) {
        const double magnitude = std::pow(10.0, 4 - int(std::floor(std::log10(std::fabs(amount)))));
        shown = std::round(amount * magnitude) / magnitude;
    }
    const QLocale locale;
    return QLatin1Char('(') + locale.toCurrencyString(shown, locale.currencySymbol(), 2) + QLatin1Char(')');
}

TformInventoryEntry::TformInventoryEntry(InventoryItemEntryContext context, QString recipeNumber, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_data(m_context.database)
    , m_categories(m_context.database, QStringLiteral("InventoryCategory"), m_context.serverClock)
    , m_recipeNumber(std::move(recipeNumber))
{
    setObjectName(QStringLiteral("formInventoryEntry"));
    setWindowTitle(QStringLiteral("Inventory Entry"));
    buildControls();
    setHelpContext(this, HelpTopic);
}

// Caps the typed length at the field size passed in, so the text never outgrows its column.
QLineEdit *TformInventoryEntry::textEdit(const char *name, int maxLength)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// A right-aligned box, about twelve digits wide, that accepts only plain decimal notation with no
// exponent.
QLineEdit *TformInventoryEntry::numberEdit(const char *name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(name));
    auto *validator = new QDoubleValidator(edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    return edit;
}

// With a buddy, the label's mnemonic moves focus to that control.
QLabel *TformInventoryEntry::label(const QString &caption, QWidget *buddy)
{
    auto *result = new QLabel(caption, this);
    if (buddy != nullptr)
        result->setBuddy(buddy);
    return result;
}

// Fixes the label's minimum width to the given text, so the texts it shows later do not resize the
// layout.
void TformInventoryEntry::reserveRoom(QLabel *label, const QString &longest)
{
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(longest));
}

// Each chooser starts with three placeholder entries, and each entry's index is the level it
// stands for; renameLevel replaces the text of entry `level` as names are typed. Index -1 leaves
// the chooser blank until a unit is chosen.
QComboBox *TformInventoryEntry::unitChooser(const char *name)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::fromUtf8(name));
    combo->addItems({ blankUnitName(), blankUnitName(), blankUnitName() });
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(UnitNameSize);
    combo->setCurrentIndex(-1);
    return combo;
}

void TformInventoryEntry::buildControls()
{
    auto *columns = new QGridLayout;
    columns->addWidget(buildItemBox(), 0, 0);
    columns->addWidget(buildPurchasingBox(), 1, 0);
    columns->addWidget(buildUnitsBox(), 0, 1);
    columns->addWidget(buildLevelsBox(), 1, 1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(buildConversionRow());
    main->addLayout(buildStateRow());
    main->addLayout(buildButtonRow());

    const QList<QWidget *> tabOrder { m_edDescription, m_lucCategory, m_sbEditProduct, m_edLocation, m_edBin,
        m_edLUCode, m_lucVendor, m_btnEditVendor, m_edVendorDescription, m_edVendorCode, m_edMinimum, m_edCaseCost,
        m_cbReceive, m_levelEdits[CaseLevel], m_levelEdits[PackageLevel], m_edPackageSize, m_levelEdits[UnitLevel],
        m_edUsableQuantity, m_cbCount, m_edPar, m_cbPar, m_edReorder, m_cbReorder, m_edAlert, m_cbAlert, m_ckbConvert,
        m_edWeight, m_cbConversion, m_cbInactive, m_btnHelp, m_btnCreateRecipe, m_ckExitOnSave, m_btnSave,
        m_btnCancel };
    // Chains the focus order pair by pair through the list, so Tab follows the list rather than
    // the order in which the controls were created.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The connections are made only after every control exists. The conversion controls start
    // disabled until their box is ticked.
    connectControls();
    setConversionTicked(false);
}

QGroupBox *TformInventoryEntry::buildItemBox()
{
    m_edDescription = textEdit("edDescription", DescriptionSize);
    m_lucCategory = typelist::newCombo(this, QStringLiteral("lucCategory"));
    m_sbEditProduct
        = typelist::newEditButton(this, QStringLiteral("sbEditProduct"), QStringLiteral("Edit the categories"));
    m_edLocation = textEdit("edLocation", LocationSize);
    m_edBin = new QLineEdit(this);
    m_edBin->setObjectName(QStringLiteral("edBin"));
    // The bin takes whole numbers only; currentItem drops any value outside the int range.
    m_edBin->setValidator(new QIntValidator(m_edBin));
    m_edBin->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
    m_edLUCode = textEdit("edLUCode", LuCodeSize);

    auto *itemBox = new QGroupBox(QStringLiteral("Item"), this);
    auto *itemGrid = new QGridLayout(itemBox);
    itemGrid->addWidget(label(QStringLiteral("Description:"), m_edDescription), 0, 0);
    itemGrid->addWidget(m_edDescription, 0, 1, 1, 4);
    itemGrid->addWidget(label(QStringLiteral("Category:"), m_lucCategory), 1, 0);
    itemGrid->addWidget(m_lucCategory, 1, 1, 1, 3);
    itemGrid->addWidget(m_sbEditProduct, 1, 4);
    itemGrid->addWidget(label(QStringLiteral("Location:"), m_edLocation), 2, 0);
    itemGrid->addWidget(m_edLocation, 2, 1);
    itemGrid->addWidget(label(QStringLiteral("Bin:"), m_edBin), 2, 2);
    itemGrid->addWidget(m_edBin, 2, 3);
    itemGrid->addWidget(label(QStringLiteral("Lookup Code:"), m_edLUCode), 3, 0);
    itemGrid->addWidget(m_edLUCode, 3, 1);
    itemGrid->setColumnStretch(1, 1);
    return itemBox;
}

QGroupBox *TformInventoryEntry::buildPurchasingBox()
{
    m_lucVendor = new QComboBox(this);
    m_lucVendor->setObjectName(QStringLiteral("lucVendor"));
    // A code typed that no vendor has is offered to be added as a new vendor.
    m_lucVendor->setEditable(true);
    m_lucVendor->setInsertPolicy(QComboBox::NoInsert);
    // Code and name side by side in the drop-down, the code in the box.
    setTwoColumnDropDown(m_lucVendor, 12, 30);
    m_btnEditVendor = new QToolButton(this);
    m_btnEditVendor->setObjectName(QStringLiteral("btnEditVendor"));
    m_btnEditVendor->setText(QStringLiteral("..."));
    // Vendor search is offered only when the context supplies one; searchVendor checks again
    // before using it.
    m_btnEditVendor->setEnabled(bool(m_context.vendorSearch));
    m_edVendorCode = textEdit("edVendorCode", ProductCodeSize);
    m_edVendorDescription = textEdit("edVendorDescription", VendorDescriptionSize);
    m_edMinimum = numberEdit("edMinimum");
    m_edCaseCost = numberEdit("edCaseCost");
    m_cbReceive = unitChooser("cbReceive");

    auto *vendorBox = new QGroupBox(QStringLiteral("Purchasing"), this);
    auto *vendorGrid = new QGridLayout(vendorBox);
    QLabel *lblVendor = label(QStringLiteral("Vendor:"), m_lucVendor);
    QLabel *lblVendorDescription = label(QStringLiteral("Vendor Description:"), m_edVendorDescription);
    QLabel *lblVendorCode = label(QStringLiteral("Vendor Product Code:"), m_edVendorCode);
    QLabel *lblMinimum = label(QStringLiteral("Minimum Order (allowed by vendor):"), m_edMinimum);
    QLabel *lblCaseCost = label(QStringLiteral("Purchase Price:"), m_edCaseCost);
    QLabel *lblReceive = label(QStringLiteral("Item is normally received by the"), m_cbReceive);
    vendorGrid->addWidget(lblVendor, 0, 0);
    vendorGrid->addWidget(m_lucVendor, 0, 1);
    vendorGrid->addWidget(m_btnEditVendor, 0, 2);
    vendorGrid->addWidget(lblVendorDescription, 1, 0);
    vendorGrid->addWidget(m_edVendorDescription, 1, 1, 1, 2);
    vendorGrid->addWidget(lblVendorCode, 2, 0);
    vendorGrid->addWidget(m_edVendorCode, 2, 1, 1, 2);
    vendorGrid->addWidget(lblMinimum, 3, 0);
    vendorGrid->addWidget(m_edMinimum, 3, 1);
    vendorGrid->addWidget(lblCaseCost, 4, 0);
    vendorGrid->addWidget(m_edCaseCost, 4, 1);
    vendorGrid->addWidget(lblReceive, 5, 0);
    vendorGrid->addWidget(m_cbReceive, 5, 1, 1, 2);
    vendorGrid->setColumnStretch(1, 1);
    // The vendor labels and inputs that showType disables together for production items.
    m_vendorControls = { lblVendorDescription, lblVendor, lblVendorCode, lblMinimum, lblReceive, lblCaseCost,
        m_edVendorDescription, m_lucVendor, m_edVendorCode, m_edMinimum, m_cbReceive, m_edCaseCost };
    return vendorBox;
}

QGroupBox *TformInventoryEntry::buildUnitsBox()
{
    m_levelEdits[CaseLevel] = textEdit("edCaseDescription", UnitNameSize);
    m_levelEdits[PackageLevel] = textEdit("edPackageDescription", UnitNameSize);
    m_levelEdits[UnitLevel] = textEdit("edUnitDescription", UnitNameSize);
    m_edPackageSize = numberEdit("edPackageSize");
    m_edUsableQuantity = numberEdit("edUsableQuantity");
    m_cbCount = unitChooser("cbCount");
    m_lblSubPackage = label(QStringLiteral("A sub-package for the case is a"), m_levelEdits[PackageLevel]);
    m_lblCaseEquals = label(QStringLiteral("1 case = "), m_edPackageSize);
    m_lblPackageEquals = label(QStringLiteral("1 package = "), m_edUsableQuantity);
    m_lblPackages = label(QStringLiteral("package(s)"));
    m_lblPackageName = label(QStringLiteral("package"));
    m_lblUnits = label(QStringLiteral("unit(s)"));
    m_lblUnitName = label(QStringLiteral("unit"));
    // Both cost labels start at zero until updateCostLabels runs.
    m_lblPackageCost = label(inventoryCostText(0));
    m_lblUnitCost = label(inventoryCostText(0));
    m_lblPackageCost->setObjectName(QStringLiteral("lblPackageCost"));
    m_lblUnitCost->setObjectName(QStringLiteral("lblUnitCost"));
    // The labels that repeat a unit's name or show a cost keep the room of a name of full length
    // and of a large cost, so typing a name or a cost moves nothing in the window.
    const QString longestName(UnitNameSize, QLatin1Char('x'));
    reserveRoom(m_lblSubPackage, QStringLiteral("A sub-package for ") + longestName + QStringLiteral(" is a"));
    for (QLabel *equals : { m_lblCaseEquals, m_lblPackageEquals })
        reserveRoom(equals, QStringLiteral("1 ") + longestName + QStringLiteral(" = "));
    for (QLabel *plural : { m_lblPackages, m_lblUnits })
        reserveRoom(plural, longestName + QStringLiteral("(s)"));
    for (QLabel *name : { m_lblPackageName, m_lblUnitName })
        reserveRoom(name, longestName);
    for (QLabel *cost : { m_lblPackageCost, m_lblUnitCost })
        reserveRoom(cost, inventoryCostText(99999));

    // Each level name box is made wide enough for a full-length name plus two characters.
    for (QLineEdit *name : m_levelEdits)
        name->setMinimumWidth(name->fontMetrics().horizontalAdvance(QString(UnitNameSize + 2, QLatin1Char('x'))));

    auto *unitBox = new QGroupBox(QStringLiteral("Units"), this);
    auto *unitGrid = new QGridLayout(unitBox);
    unitGrid->addWidget(label(QStringLiteral("Item is ordered by the"), m_levelEdits[CaseLevel]), 0, 0);
    unitGrid->addWidget(m_levelEdits[CaseLevel], 0, 1);
    unitGrid->addWidget(m_lblSubPackage, 1, 0);
    unitGrid->addWidget(m_levelEdits[PackageLevel], 1, 1);
    unitGrid->addWidget(m_lblCaseEquals, 2, 0, Qt::AlignRight);
    unitGrid->addWidget(m_edPackageSize, 2, 1);
    unitGrid->addWidget(m_lblPackages, 2, 2);
    unitGrid->addWidget(m_lblPackageCost, 2, 3, Qt::AlignRight);
    unitGrid->addWidget(label(QStringLiteral("per")), 2, 4);
    unitGrid->addWidget(m_lblPackageName, 2, 5);
    unitGrid->addWidget(label(QStringLiteral("The item is used by the"), m_levelEdits[UnitLevel]), 3, 0);
    unitGrid->addWidget(m_levelEdits[UnitLevel], 3, 1);
    unitGrid->addWidget(m_lblPackageEquals, 4, 0, Qt::AlignRight);
    unitGrid->addWidget(m_edUsableQuantity, 4, 1);
    unitGrid->addWidget(m_lblUnits, 4, 2);
    unitGrid->addWidget(m_lblUnitCost, 4, 3, Qt::AlignRight);
    unitGrid->addWidget(label(QStringLiteral("per")), 4, 4);
    unitGrid->addWidget(m_lblUnitName, 4, 5);
    unitGrid->addWidget(label(QStringLiteral("Item is counted by the"), m_cbCount), 5, 0);
    unitGrid->addWidget(m_cbCount, 5, 1, 1, 2);
    unitGrid->setColumnStretch(6, 1);
    return unitBox;
}

QGroupBox *TformInventoryEntry::buildLevelsBox()
{
    m_edPar = numberEdit("edPar");
    m_edReorder = numberEdit("edReorder");
    m_edAlert = numberEdit("edAlert");
    m_cbPar = unitChooser("cbPar");
    m_cbReorder = unitChooser("cbReorder");
    m_cbAlert = unitChooser("cbAlert");

    auto *levelsBox = new QGroupBox(QStringLiteral("Stocking Levels"), this);
    auto *levelsGrid = new QGridLayout(levelsBox);
    levelsGrid->addWidget(label(QStringLiteral("Par:"), m_edPar), 0, 0);
    levelsGrid->addWidget(m_edPar, 0, 1);
    levelsGrid->addWidget(m_cbPar, 0, 2);
    levelsGrid->addWidget(label(QStringLiteral("Reorder Point:"), m_edReorder), 1, 0);
    levelsGrid->addWidget(m_edReorder, 1, 1);
    levelsGrid->addWidget(m_cbReorder, 1, 2);
    levelsGrid->addWidget(label(QStringLiteral("Alert:"), m_edAlert), 2, 0);
    levelsGrid->addWidget(m_edAlert, 2, 1);
    levelsGrid->addWidget(m_cbAlert, 2, 2);
    levelsGrid->setColumnStretch(3, 1);
    return levelsBox;
}

QLayout *TformInventoryEntry::buildConversionRow()
{
    m_ckbConvert = new QCheckBox(QStringLiteral("Weight to volume conversion:"), this);
    m_ckbConvert->setObjectName(QStringLiteral("ckbConvert"));
    m_edWeight = numberEdit("edWeight");
    // renameLevel rewords this label with the unit level's name, so the row reads: the weight,
    // then the unit's name with "= 1", then the conversion unit.
    m_lblUnitEquals = label(QStringLiteral("unit = "));
    reserveRoom(m_lblUnitEquals, QString(UnitNameSize, QLatin1Char('x')) + QStringLiteral(" = "));
    m_cbConversion = new QComboBox(this);
    m_cbConversion->setObjectName(QStringLiteral("cbConversion"));
    m_cbConversion->addItems(inventoryConversionUnits());
    // No conversion unit is chosen until showItem selects one.
    m_cbConversion->setCurrentIndex(-1);

    auto *conversionRow = new QHBoxLayout;
    conversionRow->addWidget(m_ckbConvert);
    conversionRow->addWidget(m_edWeight);
    conversionRow->addWidget(m_lblUnitEquals);
    conversionRow->addWidget(label(QStringLiteral("1")));
    conversionRow->addWidget(m_cbConversion);
    conversionRow->addStretch(1);
    return conversionRow;
}

QLayout *TformInventoryEntry::buildStateRow()
{
    m_rgType = new QGroupBox(QStringLiteral("Type"), this);
    m_rgType->setObjectName(QStringLiteral("rgType"));
    m_rbStandard = new QRadioButton(QStringLiteral("Standard"), m_rgType);
    m_rbProduction = new QRadioButton(QStringLiteral("Production"), m_rgType);
    auto *typeLayout = new QHBoxLayout(m_rgType);
    typeLayout->addWidget(m_rbStandard);
    typeLayout->addWidget(m_rbProduction);
    // The type comes from how the item is made; it is shown, never chosen here.
    m_rgType->setEnabled(false);
    m_cbInactive = new QCheckBox(QStringLiteral("Inactive"), this);
    m_cbInactive->setObjectName(QStringLiteral("cbInactive"));

    auto *stateRow = new QHBoxLayout;
    stateRow->addWidget(m_rgType);
    stateRow->addStretch(1);
    stateRow->addWidget(m_cbInactive);
    return stateRow;
}

QLayout *TformInventoryEntry::buildButtonRow()
{
    m_btnSave = defaultButton(QStringLiteral("&Save"), QStringLiteral("btnSave"), this);
    m_btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);
    m_ckExitOnSave = new QCheckBox(QStringLiteral("E&xit on save"), this);
    m_ckExitOnSave->setObjectName(QStringLiteral("ckExitOnSave"));
    // When ticked, which is the default, a save closes the dialog; when unticked, the form clears
    // for another new item.
    m_ckExitOnSave->setChecked(true);
    m_btnCreateRecipe = namedButton(QStringLiteral("Create Recipe"), QStringLiteral("btnCreateRecipe"), this);
    // Create Recipe stays disabled except for a stored item opened through openEdit while a recipe
    // entry is available.
    m_btnCreateRecipe->setEnabled(false);
    m_btnHelp = namedButton(QStringLiteral("Help"), QStringLiteral("btnHelp"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnHelp);
    buttons->addWidget(m_btnCreateRecipe);
    buttons->addStretch(1);
    buttons->addWidget(m_ckExitOnSave);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    return buttons;
}

void TformInventoryEntry::connectControls()
{
    for (int level = CaseLevel; level <= UnitLevel; ++level) {
        // The filter records each level's name when its box gains focus; renameLevel compares the
        // choosers against that old name.
        m_levelEdits[level]->installEventFilter(this);
        // textEdited fires only when the user types, not on setText, so showItem never renames
        // levels by itself; that is why fillUnitNames calls renameLevel directly.
        connect(m_levelEdits[level], &QLineEdit::textEdited, this,
            [this, level](const QString &name) { renameLevel(Level(level), name, m_levelNamesOnEntry[level]); });
        // Once editing ends, the new name becomes the old name for the next round of typing,
        // matching what the focus filter would record.
        connect(m_levelEdits[level], &QLineEdit::editingFinished, this,
            [this, level] { m_levelNamesOnEntry[level] = m_levelEdits[level]->text(); });
    }
    // textChanged also fires on setText, so the cost labels follow both typing and showItem.
    for (QLineEdit *edit : { m_edCaseCost, m_edPackageSize, m_edUsableQuantity })
        connect(edit, &QLineEdit::textChanged, this, &TformInventoryEntry::updateCostLabels);
    connect(m_ckbConvert, &QCheckBox::toggled, this, &TformInventoryEntry::setConversionTicked);
    // Leaving the description may fill the vendor description. Leaving the category or vendor text
    // checks that text against its list.
    connect(m_edDescription, &QLineEdit::editingFinished, this, &TformInventoryEntry::descriptionLeft);
    connect(m_lucCategory->lineEdit(), &QLineEdit::editingFinished, this, &TformInventoryEntry::categoryLeft);
    connect(m_lucVendor->lineEdit(), &QLineEdit::editingFinished, this, &TformInventoryEntry::vendorLeft);
    connect(m_sbEditProduct, &QToolButton::clicked, this, &TformInventoryEntry::editCategories);
    connect(m_btnEditVendor, &QToolButton::clicked, this, &TformInventoryEntry::searchVendor);
    connect(m_btnSave, &QPushButton::clicked, this, &TformInventoryEntry::save);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnCreateRecipe, &QPushButton::clicked, this, &TformInventoryEntry::createRecipe);
    connect(m_btnHelp, &QPushButton::clicked, this, [] { HelpViewer::instance().DisplayHelpByContext(HelpTopic); });
}

// The five choosers whose entries renameLevel keeps in step with the level names.
QList<QComboBox *> TformInventoryEntry::unitChoosers() const
{
    return { m_cbReceive, m_cbCount, m_cbPar, m_cbReorder, m_cbAlert };
}

// Shows a new item without filling in unit names, so the choosers keep whatever names they already
// held.
void TformInventoryEntry::openNew()
{
    m_newRecord = true;
    m_btnCreateRecipe->setEnabled(false);
    showItem(InventoryItem::newItem());
}

// Answers false, after a not-found message, when no item has this number; the caller then does not
// show the form.
bool TformInventoryEntry::openEdit(qint64 number)
{
    const std::optional<InventoryItem> item = m_data.find(number);
    if (!item) {
        Messages::information(Messages::recordNotFoundText());
        return false;
    }
    m_newRecord = false;
    // Without the recipe entry there is nothing to make the recipe in.
    m_btnCreateRecipe->setEnabled(bool(m_context.recipeEntry));
    // The unit names go into the choosers before showItem, so that selectUnit can find the item's
    // units by their text.
    fillUnitNames(*item);
    showItem(*item);
    return true;
}

void TformInventoryEntry::openCopy(qint64 source)
{
    m_newRecord = true;
    m_btnCreateRecipe->setEnabled(false);
    const std::optional<InventoryItem> item = m_data.find(source);
    if (!item) {
        // Nothing to copy: the new row stays empty, without the defaults of a new item.
        showItem(InventoryItem());
        return;
    }
    fillUnitNames(*item);
    // The copy shows the source's values through copied(), and the source's unit names are already
    // in the choosers.
    showItem(item->copied());
}

void TformInventoryEntry::fillUnitNames(const InventoryItem &item)
{
    // The array is indexed by level, like m_levelEdits and the chooser entries.
    const std::array<QString, 3> names { item.caseDescription, item.packageDescription, item.unitDescription };
    for (int level = CaseLevel; level <= UnitLevel; ++level)
        renameLevel(Level(level), names[level]);
}

void TformInventoryEntry::selectUnit(QComboBox *chooser, const QString &unit)
{
    // An empty unit clears the chooser. A unit with no matching entry also gets index -1 from
    // findText, so it shows blank too.
    chooser->setCurrentIndex(unit.isEmpty() ? -1 : chooser->findText(unit, Qt::MatchExactly));
}

void TformInventoryEntry::showItem(const InventoryItem &item)
{
    // Keeps the item, so currentItem can start from it and carry over the fields the form has no
    // control for.
    m_item = item;
    m_edDescription->setText(item.description);
    // The categories are reloaded before the item's category is shown in the combo.
    loadCategories();
    typelist::showInCombo(m_lucCategory, item.category, m_categoryChecked);
    loadVendors(item.vendor);
    m_edVendorCode->setText(item.productCode);
    m_edVendorDescription->setText(item.vendorDescription);
    m_edMinimum->setText(numberText(item.minimumOrder));
    m_edCaseCost->setText(moneyText(item.caseCost));
    m_levelEdits[CaseLevel]->setText(item.caseDescription);
    m_levelEdits[PackageLevel]->setText(item.packageDescription);
    m_levelEdits[UnitLevel]->setText(item.unitDescription);
    // Resets the old names that renameLevel compares against to the shown item's names.
    m_levelNamesOnEntry = { item.caseDescription, item.packageDescription, item.unitDescription };
    m_edPackageSize->setText(exactNumberText(item.packageSize));
    m_edUsableQuantity->setText(exactNumberText(item.usableQuantity));
    m_edLocation->setText(item.location);
    m_edBin->setText(item.bin ? QString::number(*item.bin) : QString());
    m_edLUCode->setText(item.luCode);
    m_edPar->setText(numberText(item.parValue));
    m_edReorder->setText(numberText(item.reorderPoint));
    m_edAlert->setText(numberText(item.alertValue));
    selectUnit(m_cbReceive, item.receiveUnit);
    selectUnit(m_cbCount, item.countUnit);
    selectUnit(m_cbPar, item.parUnit);
    selectUnit(m_cbReorder, item.reorderUnit);
    selectUnit(m_cbAlert, item.alertUnit);
    m_edWeight->setText(exactNumberText(item.weightConversion));
    m_cbConversion->setCurrentIndex(m_cbConversion->findText(item.conversionUnit, Qt::MatchExactly));
    // The box is ticked only when the item has both a nonzero weight and a conversion unit.
    m_ckbConvert->setChecked(item.weightConversion != 0 && !item.conversionUnit.isEmpty());
    // Called directly because setChecked emits no toggled signal when the state does not change,
    // which would leave the weight controls in their previous state.
    setConversionTicked(m_ckbConvert->isChecked());
    m_cbInactive->setChecked(item.inactive);
    showType(item.type);
    // Called explicitly because setText emits textChanged only when the text differs, so showing
    // identical values again would not refresh the costs.
    updateCostLabels();
    // Long texts read from their start, not from where the program's typing left the cursor.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->setCursorPosition(0);
}

InventoryItem TformInventoryEntry::currentItem() const
{
    // Starting from the shown item carries its number, type and the other fields without a control
    // into the result.
    InventoryItem item = m_item;
    item.description = m_edDescription->text();
    item.category = m_lucCategory->currentText();
    // The vendor is the code stored in the selected row's data, not the typed text; with no row
    // selected it is empty.
    item.vendor = m_lucVendor->currentIndex() >= 0 ? m_lucVendor->currentData().toString() : QString();
    item.productCode = m_edVendorCode->text();
    item.vendorDescription = m_edVendorDescription->text();
    item.minimumOrder = numberValue(m_edMinimum->text());
    // An amount that does not parse becomes zero here; save rejects such text before it reads the
    // form.
    item.caseCost = moneyValue(m_edCaseCost->text()).value_or(Money());
    item.caseDescription = m_levelEdits[CaseLevel]->text();
    item.packageDescription = m_levelEdits[PackageLevel]->text();
    item.unitDescription = m_levelEdits[UnitLevel]->text();
    item.packageSize = numberValue(m_edPackageSize->text());
    item.usableQuantity = numberValue(m_edUsableQuantity->text());
    item.location = m_edLocation->text();
    // The bin is parsed as a 64-bit value and kept only inside the int range, so 3000000000 gives
    // no bin rather than a wrapped value.
    const std::optional<qint64> bin = typed::parseInteger(m_edBin->text());
    item.bin = bin && *bin >= std::numeric_limits<int>::min() && *bin <= std::numeric_limits<int>::max()
        ? std::optional<int>(int(*bin))
        : std::nullopt;
    item.luCode = m_edLUCode->text();
    // Empty stocking levels and an empty weight become zero, while a blank minimum order, package
    // size or usable quantity stays empty.
    item.parValue = numberValue(m_edPar->text()).value_or(0);
    item.reorderPoint = numberValue(m_edReorder->text()).value_or(0);
    item.alertValue = numberValue(m_edAlert->text()).value_or(0);
    item.receiveUnit = m_cbReceive->currentText();
    item.countUnit = m_cbCount->currentText();
    item.parUnit = m_cbPar->currentText();
    item.reorderUnit = m_cbReorder->currentText();
    item.alertUnit = m_cbAlert->currentText();
    item.weightConversion = numberValue(m_edWeight->text()).value_or(0);
    item.conversionUnit = m_cbConversion->currentText();
    item.inactive = m_cbInactive->isChecked();
    return item;
}

bool TformInventoryEntry::conversionTicked() const
{
    return m_ckbConvert->isChecked();
}

// Typing a level's name renames that entry of every unit chooser at once. A chooser that showed
// the level's old name (whichever entry it stood on: two levels may share a name) takes the
// renamed level, and one that showed nothing takes the level.
void TformInventoryEntry::renameLevel(Level level, const QString &name, const QString &oldName)
{
    // An empty name leaves the labels showing the last non-empty name instead of blanking them.
    if (!name.isEmpty()) {
        switch (level) {
        case CaseLevel:
            m_lblSubPackage->setText(QStringLiteral("A sub-package for ") + name + QStringLiteral(" is a"));
            m_lblCaseEquals->setText(QStringLiteral("1 ") + name + QStringLiteral(" = "));
            break;
        case PackageLevel:
            m_lblPackageEquals->setText(QStringLiteral("1 ") + name + QStringLiteral(" = "));
            m_lblPackages->setText(name + QStringLiteral("(s)"));
            m_lblPackageName->setText(name);
            break;
        case UnitLevel:
            m_lblUnits->setText(name + QStringLiteral("(s)"));
            m_lblUnitName->setText(name);
            m_lblUnitEquals->setText(name + QStringLiteral(" = "));
            break;
        }
    }
    for (QComboBox *chooser : unitChoosers()) {
        const bool showedOldName
            = !oldName.isEmpty() && chooser->currentIndex() >= 0 && chooser->currentText() == oldName;
        // Example: case and package are both named box, and a chooser stands on the package entry.
        // Typing boxes into the case name finds that the chooser showed the old name box, and
        // moves it to the case entry.
        chooser->setItemText(level, name.isEmpty() ? blankUnitName() : name);
        if (showedOldName)
            chooser->setCurrentIndex(level);
        // On a new item, typing the first letter of the case name sets every blank chooser to the
        // case entry; naming later levels then leaves those choosers on the case.
        if (chooser->currentIndex() < 0 && !name.isEmpty())
            chooser->setCurrentIndex(level);
    }
}

bool TformInventoryEntry::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-in on the three level boxes is handled, and the event is always passed on.
    if (event->type() == QEvent::FocusIn)
        for (int level = CaseLevel; level <= UnitLevel; ++level)
            if (watched == m_levelEdits[level])
                m_levelNamesOnEntry[level] = m_levelEdits[level]->text();
    return QDialog::eventFilter(watched, event);
}

// Example: a case cost of 24.00 with 4 packages per case and 6 units per package gives 6.00 per
// package and 1.00 per unit. A zero or empty cost or package size leaves both costs at zero; a
// zero usable quantity leaves only the unit cost at zero.
void TformInventoryEntry::updateCostLabels()
{
    const Money caseCost = moneyValue(m_edCaseCost->text()).value_or(Money());
    const double packageSize = numberValue(m_edPackageSize->text()).value_or(0);
    const double usable = numberValue(m_edUsableQuantity->text()).value_or(0);
    double packageCost = 0;
    double unitCost = 0;
    if (!caseCost.isZero() && packageSize != 0) {
        packageCost = caseCost.toDouble() / packageSize;
        if (usable != 0)
            unitCost = packageCost / usable;
    }
    m_lblPackageCost->setText(inventoryCostText(packageCost));
    m_lblUnitCost->setText(inventoryCostText(unitCost));
}

void TformInventoryEntry::showType(const QString &type)
{
    // Any type other than the standard and production types counts as not production, so the
    // vendor controls stay enabled.
    const bool production = type == InventoryItem::productionType();
    if (production || type == InventoryItem::standardType()) {
        (production ? m_rbProduction : m_rbStandard)->setChecked(true);
    } else {
        // A row without a type (an empty copy) shows neither.
        for (QRadioButton *button : { m_rbStandard, m_rbProduction }) {
            // An auto-exclusive radio button cannot be unchecked directly, so exclusivity is
            // lifted around the uncheck.
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    }
    for (QWidget *control : m_vendorControls)
        control->setEnabled(!production);
    // For production items the vendor and receive combos take the button color as their
    // background; otherwise they get the default palette's base color back.
    for (QComboBox *combo : { m_lucVendor, m_cbReceive }) {
        QPalette palette = combo->palette();
        palette.setColor(
            QPalette::Base, production ? palette.color(QPalette::Button) : QPalette().color(QPalette::Base));
        combo->setPalette(palette);
    }
}

void TformInventoryEntry::setConversionTicked(bool ticked)
{
    m_edWeight->setEnabled(ticked);
    m_cbConversion->setEnabled(ticked);
}

void TformInventoryEntry::loadCategories()
{
    typelist::loadCombo(m_lucCategory, m_categories);
}

void TformInventoryEntry::loadVendors(const QString &currentCode)
{
    // The rows are rebuilt on each call: a blank row first, then one row per vendor holding the
    // code, with the code also as UserRole data, and the name in the second column.
    auto *model = static_cast<QStandardItemModel *>(m_lucVendor->model());
    model->removeRows(0, model->rowCount());
    auto addRow = [model](const QString &code, const QString &name) {
        auto *codeItem = new QStandardItem(code);
        codeItem->setData(code, Qt::UserRole);
        model->appendRow({ codeItem, new QStandardItem(name) });
    };
    addRow(QString(), QString());
    bool listed = currentCode.isEmpty();
    try {
        for (const InventoryItemData::Vendor &vendor : m_data.vendors()) {
            addRow(vendor.code, vendor.name);
            // Tracks whether the current code is among the vendors read; an empty code counts as
            // listed.
            listed = listed || vendor.code == currentCode;
        }
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    // A code the vendor list no longer has stays the item's vendor until the user picks another.
    if (!listed)
        addRow(currentCode, QString());
    // The selection is found by stored code; findData gives -1 when nothing matches, which leaves
    // no selection.
    m_lucVendor->setCurrentIndex(m_lucVendor->findData(currentCode, Qt::UserRole));
    // Remembers the code now shown, so vendorLeft can skip text that was already resolved.
    m_vendorChecked = currentCode;
}

void TformInventoryEntry::categoryLeft()
{
    typelist::comboLeft(m_lucCategory, m_categories, m_categoryChecked);
}

void TformInventoryEntry::vendorLeft()
{
    const QString text = m_lucVendor->currentText().trimmed();
    // Leaving the box with the text last resolved does nothing.
    if (text == m_vendorChecked)
        return;
    for (int row = 0; row < m_lucVendor->count(); ++row)
        if (m_lucVendor->itemData(row, Qt::UserRole).toString().compare(text, Qt::CaseInsensitive) == 0) {
            m_lucVendor->setCurrentIndex(row);
            m_vendorChecked = m_lucVendor->itemData(row, Qt::UserRole).toString();
            return;
        }
    bool accept = true;
    // The accept flag it leaves behind decides which code the list is reloaded with below.
    AddVendorNotInList(m_context, m_lucVendor, accept, text);
    // Declined, the combo keeps the vendor it had; else it shows the new vendor, or none when
    // the vendor entry was cancelled.
    loadVendors(accept ? m_lucVendor->currentText() : m_vendorChecked);
}

void TformInventoryEntry::descriptionLeft()
{
    // Fills the vendor description from the description only while it is empty, cut to the vendor
    // field's size of 25 characters.
    if (m_edVendorDescription->text().isEmpty())
        m_edVendorDescription->setText(m_edDescription->text().left(VendorDescriptionSize));
}

void TformInventoryEntry::editCategories()
{
    typelist::editList(this, m_lucCategory, m_categories, m_categoryChecked);
}

void TformInventoryEntry::searchVendor()
{
    // Does nothing when the context has no vendor search, matching the button's disabled state.
    if (!m_context.vendorSearch)
        return;
    // A vendor added from the search is listed once the combo is read again.
    if (const std::optional<QString> code = m_context.vendorSearch(this, m_vendorChecked))
        loadVendors(*code);
}

bool TformInventoryEntry::save()
{
    // What a money box holds must be an amount before any rule can judge it.
    typed::Problem costProblem = typed::Problem::None;
    // Only the problem is read here; currentItem parses the amount itself again.
    typed::parseMoney(m_edCaseCost->text(), &costProblem);
    // An empty box passes this check and is saved as zero.
    if (costProblem == typed::Problem::NotANumber || costProblem == typed::Problem::OutOfRange) {
        const QString typedCost = m_edCaseCost->text().trimmed();
        Messages::error(costProblem == typed::Problem::OutOfRange
                ? QStringLiteral("%1 is too large an amount for the case cost.").arg(typedCost)
                : QStringLiteral("The Purchase Price must be a number."));
        m_edCaseCost->setFocus();
        return false;
    }
    const InventoryItem draft = currentItem();
    const bool convert = conversionTicked();
    // Validation sees the form as typed together with the conversion choice; any message stops the
    // save and leaves the form open.
    const QString problem = InventoryItemValidationError(draft, convert);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    // The item to store is prepared with the conversion choice and the context's local time.
    const InventoryItem item = draft.preparedForSave(convert, m_context.now());
    // An item edited from a recipe's own search leaves the recipe lines as they are.
    const bool rewriteRecipeUnits = !convert && m_recipeNumber == QLatin1String("0") && item.isStored();
    qint64 number = 0;
    try {
        // The recipe number goes in as an integer, which is 0 when the form was not opened from a
        // recipe.
        number = m_data.save(item, rewriteRecipeUnits, m_recipeNumber.toLongLong());
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // The kept item gets the number the store answered, so the form and savedNumber follow the
    // stored row.
    m_item = item;
    m_item.number = number;
    m_savedNumber = number;
    // savePressed is set only on this closing path, and EditInventoryItem reports a number only
    // when it is set.
    if (m_ckExitOnSave->isChecked()) {
        m_savePressed = true;
        accept();
    } else {
        // Without exit on save, the dialog stays open on a fresh new item.
        startNextNewItem();
    }
    return true;
}

// The names of the previous item stay in the labels and choosers until the new ones are typed.
void TformInventoryEntry::startNextNewItem()
{
    // The same steps as openNew, plus focus back on the description for the next item.
    m_newRecord = true;
    m_btnCreateRecipe->setEnabled(false);
    showItem(InventoryItem::newItem());
    m_edDescription->setFocus();
}

void TformInventoryEntry::createRecipe()
{
    // The recipe number is the text 0 unless the form was opened from a recipe.
    if (m_recipeNumber != QLatin1String("0")) {
        Messages::plain(QStringLiteral("You can not create a recipe while editing another recipe.  Please use the "
                                       "inventory center to create a new recipe."));
        return;
    }
    InventoryItem item = currentItem();
    // With conversion unticked, the recipe is built without the weight the box still holds.
    if (!conversionTicked())
        item.weightConversion = 0;
    qint64 recipe = 0;
    try {
        // The recipe row is created first so the recipe entry has one to open; it is removed below
        // unless it is kept.
        recipe = m_data.createRecipe(item, m_context.now());
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    bool kept = false;
    // Without the recipe permission the user sees the access-denied text, and without a recipe
    // entry nothing opens; either way kept stays false.
    if (m_context.canUserDoOperation(permission::Recipes)) {
        if (m_context.recipeEntry)
            kept = m_context.recipeEntry(this, recipe);
    } else {
        Messages::plain(permission::accessDeniedText());
    }
    if (kept)
        return;
    // An unkept recipe is deleted again; a failure here only shows its message.
    try {
        m_data.removeRecipe(recipe);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}

void EditInventoryItem(const InventoryContext &context, QWidget *owner, const QString &key, const QString &mode,
    bool deleteItem, const QString &recipeNumber, QString &newKey)
{
    bool numeric = false;
    // The key is converted once for every path below; numeric reports whether it was a whole
    // number.
    const qint64 number = key.toLongLong(&numeric);
    try {
        if (deleteItem) {
            // A delete with no key does nothing and leaves newKey untouched.
            if (key.isEmpty())
                return;
            InventoryItemData data(context.database);
            if (!numeric || !data.find(number)) {
                Messages::information(Messages::recordNotFoundText());
                return;
            }
            if (!Messages::confirmOk(QStringLiteral("Are you sure you want to delete this inventory item?")))
                return;
            // A removed item reports x in newKey; when remove reports failure, the not-found
            // message is shown instead.
            if (data.remove(number))
                newKey = QStringLiteral("x");
            else
                Messages::information(Messages::recordNotFoundText());
            return;
        }

        // The recipe number passed on decides, in save and createRecipe, whether recipe lines are
        // touched.
        TformInventoryEntry form(context, recipeNumber, owner);
        // The copy mode is matched exactly, letter case included; any other mode text falls
        // through to new or edit by the key.
        if (mode == QLatin1String("cOpY")) {
            // A non-numeric key asks to copy item 0.
            form.openCopy(numeric ? number : 0);
        } else if (key.isEmpty()) {
            form.openNew();
        } else if (!numeric) {
            Messages::information(Messages::recordNotFoundText());
            return;
        } else if (!form.openEdit(number)) {
            return;
        }
        // exec runs the dialog modally; the form and its controls are destroyed when this scope
        // ends.
        form.exec();
        if (form.savePressed())
            newKey = QString::number(form.savedNumber());
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}
