/*
 * Provides the adjustment window for one item or recipe, and AdjustStock, which either adjusts
 * directly in batch mode or opens the window. prepare must run before exec. It looks up the target
 * and switches between item mode, with a measurement list, and recipe mode, with a price field and
 * an extra "Sale" type. It then presets the fields and fixes the size. On Adjust, the input is
 * validated, an item's quantity is converted to units, and one movement goes to the stock engine
 * inside saveAndClose. The cost that movement returns is what AdjustStock reports.
 */
#include "inventory/adjust/ui/TformAdjust.h"

#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/NotesText.h"
#include "app/common/ui/ShortDateEdit.h"
#include "app/dialogs/ui/TformComment.h"
#include "inventory/batches/BatchEntry.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Offered as a type only in recipe mode.
const QString Sale = QStringLiteral("Sale");
// The smallest fixed height in recipe mode.
constexpr int RecipeModeHeight = 250;

QString itemHelp()
{
    // The empty entry becomes a blank line after the join.
    return QStringList { QStringLiteral("Adjustments will decrease the amount of a specific inventory item by the "),
        QStringLiteral("quantity entered, or increase it for a Transfer In type."), QString(),
        QStringLiteral("Please select the unit of measure to adjust the item.  The type is the "),
        QStringLiteral("reason for performing the adjustment.  ") }
        .join(QLatin1Char('\n'));
}

QString recipeHelp()
{
    return QStringLiteral("Adjustments will decrease the amount of a specific inventory item for all items and "
                          "sub-recipe items contained in this recipe by by the quantity entered.")
        + QStringLiteral("\n\n\n")
        + QStringLiteral("The type is the reason for performing the adjustment.  The price is the retail price the "
                         "recipe sold for.  Only enter a price if this is a sale, otherwise leave it zero.");
}

// The quantity as a plain number: "0", "2.5", "-3".
QString plainNumber(double value)
{
    // C locale keeps "." as the decimal point on any system; 'g' with 15 digits drops trailing
    // zeros, so 3.0 gives "3" and 2.5 gives "2.5".
    return QLocale::c().toString(value, 'g', 15);
}

} // namespace

// A title hint without system-menu or close hints gives a caption with no close button.
TformAdjust::TformAdjust(db::Database database, stock::Clock clock, QWidget *parent)
    : StockEntryWindow(
        std::move(database), std::move(clock), parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_askComment(&AskComment)
{
    setObjectName(QStringLiteral("formAdjust"));
    buildControls();
}

void TformAdjust::buildControls()
{
    QLayout *fields = buildFields();
    QLayout *buttons = buildButtons();
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(buildItemHelp(), 1);

    // Focus runs through the fields and then the buttons; hidden widgets are skipped.
    setTabOrder(m_edQuantity, m_cbDescription);
    setTabOrder(m_cbDescription, m_edCost);
    setTabOrder(m_edCost, m_cbType);
    setTabOrder(m_cbType, m_dtcDateReceived);
    setTabOrder(m_dtcDateReceived, m_btnAdjust);
    setTabOrder(m_btnAdjust, m_btnCancel);
    setTabOrder(m_btnCancel, m_btnComment);
}

QLayout *TformAdjust::buildFields()
{
    m_lbName = boldLabel(QStringLiteral("lbName"), this);
    m_edQuantity = numberBox(QStringLiteral("edQuantity"), this);
    m_cbDescription = new QComboBox(this);
    m_cbDescription->setObjectName(QStringLiteral("cbDescription"));
    m_cbDescription->setMinimumContentsLength(10);
    m_edCost = numberBox(QStringLiteral("edCost"), this, QStringLiteral("0"));
    m_cbType = new QComboBox(this);
    m_cbType->setObjectName(QStringLiteral("cbType"));
    m_cbType->addItems(stock::adjustmentTypes(false));
    // No type is selected at first, so the user must choose one before Adjust passes.
    m_cbType->setCurrentIndex(-1);
    m_cbType->setMinimumContentsLength(12);
    m_dtcDateReceived = new ShortDateEdit(this);
    m_dtcDateReceived->setObjectName(QStringLiteral("dtcDateReceived"));
    m_dtcDateReceived->setCalendarPopup(true);

    m_lblMeasurement = new QLabel(this);
    m_lblCost = buddyLabel(QStringLiteral("Price:"), m_edCost, this);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    fields->addWidget(m_lbName, 0, 1, 1, 2);
    fields->addWidget(buddyLabel(QStringLiteral("Quantity:"), m_edQuantity, this), 1, 0);
    fields->addWidget(m_edQuantity, 1, 1);
    fields->addWidget(m_cbDescription, 1, 2);
    fields->addWidget(m_lblCost, 2, 0);
    fields->addWidget(m_edCost, 2, 1);
    fields->addWidget(buddyLabel(QStringLiteral("Type:"), m_cbType, this), 3, 0);
    fields->addWidget(m_cbType, 3, 1, 1, 2);
    fields->addWidget(buddyLabel(QStringLiteral("Date:"), m_dtcDateReceived, this), 4, 0);
    fields->addWidget(m_dtcDateReceived, 4, 1);
    fields->setColumnStretch(2, 1);
    return fields;
}

QLayout *TformAdjust::buildButtons()
{
    m_btnAdjust = defaultButton(QStringLiteral("&Adjust"), QStringLiteral("btnAdjust"), this);
    m_btnCancel = plainButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
    m_btnComment = plainButton(QStringLiteral("Comment"), QStringLiteral("btnComment"), this);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_btnAdjust);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnComment);
    buttons->addStretch(1);

    connect(m_btnAdjust, &QPushButton::clicked, this, &TformAdjust::adjust);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_btnComment, &QPushButton::clicked, this, &TformAdjust::askComment);
    return buttons;
}

// How the quantity is entered, below the fields.
QPlainTextEdit *TformAdjust::buildItemHelp()
{
    // The help text cannot take focus, so tabbing stays on the fields.
    m_memo1 = notesText(QStringLiteral("Memo1"), itemHelp(), this);
    m_memo1->setFocusPolicy(Qt::NoFocus);
    // Sized for about 78 characters across and 7 lines down.
    m_memo1->setMinimumWidth(m_memo1->fontMetrics().averageCharWidth() * 78);
    m_memo1->setMaximumHeight(m_memo1->fontMetrics().lineSpacing() * 7);
    return m_memo1;
}

bool TformAdjust::prepare(int key, bool recipe, const QString &unitDescription, const QString &type, double quantity,
    Money cost, const QDate &businessDay, const QString &comment)
{
    const std::optional<adjust::AdjustTarget> target = adjust::FindAdjustTarget(database(), key, recipe);
    // Without a record the window shows a message and the caller must not exec it.
    if (!target) {
        Messages::information(Messages::recordNotFoundText());
        return false;
    }
    m_target = *target;
    // The cost comes from the caller, not from the price field.
    m_cost = cost;
    m_comment = comment;
    const QString caption = recipe ? QStringLiteral("Adjust Recipe") : QStringLiteral("Adjust Inventory");
    setWindowTitle(caption);
    m_btnAdjust->setText(caption);
    m_lbName->setText(m_target.name);
    // Cleared on each prepare, so a recipe shows no measurements and an item gets only its own.
    m_cbDescription->clear();
    if (recipe) {
        // Checked first so that preparing the window again does not add "Sale" twice.
        if (m_cbType->findText(Sale, Qt::MatchExactly) < 0)
            m_cbType->addItem(Sale);
        m_memo1->setPlainText(recipeHelp());
    } else {
        m_cbDescription->addItems(m_target.units.names());
        m_cbDescription->setCurrentIndex(adjust::PresetMeasurement(m_target.units, unitDescription));
        m_memo1->setPlainText(itemHelp());
    }
    m_cbDescription->setVisible(!recipe);
    m_lblCost->setVisible(recipe);
    m_edCost->setVisible(recipe);
    // A type not in the list makes findText return -1, so nothing is selected.
    m_cbType->setCurrentIndex(type.isEmpty() ? -1 : m_cbType->findText(type, Qt::MatchExactly));
    m_edQuantity->setText(plainNumber(quantity));
    // An invalid day falls back to today.
    m_dtcDateReceived->setDate(businessDay.isValid() ? businessDay : today());
    // Activated so that the size hints below reflect the widgets just shown or hidden.
    layout()->activate();
    if (recipe)
        setFixedSize(sizeHint().width(), std::max(RecipeModeHeight, minimumSizeHint().height()));
    else
        setFixedSize(sizeHint());
    return true;
}

bool TformAdjust::adjust()
{
    adjust::AdjustmentInput input;
    input.recipe = m_target.recipe;
    input.quantity = m_edQuantity->text();
    input.price = m_edCost->text();
    // An item with no measurement selected fails validation.
    input.measurementChosen = m_cbDescription->currentIndex() >= 0;
    input.measurement = m_cbDescription->currentText();
    input.type = m_cbType->currentIndex() >= 0 ? m_cbType->currentText() : QString();
    const QString problem = adjust::AdjustmentValidationError(input);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    double typed = 0;
    // Validation has already parsed this text, so typed is set here.
    batches::readNumber(input.quantity, &typed);
    stock::Movement movement;
    movement.recipe = m_target.recipe;
    movement.key = m_target.number;
    movement.quantity
        = m_target.recipe ? typed : Round5(adjust::AdjustmentUnits(m_target.units, input.measurement, typed));
    movement.type = input.type;
    movement.cost = m_cost;
    movement.comment = m_comment;
    movement.businessDay = m_dtcDateReceived->date();
    // The price of a recipe sale is checked, not stored.
    return saveAndClose([&] {
        // An item quantity of zero makes no movement, yet saveAndClose still runs; a recipe always
        // moves.
        if (movement.recipe || movement.quantity != 0)
            m_transferCost = stock::StockEngine(database(), clock()).move(movement);
    });
}

void TformAdjust::askComment()
{
    QString text;
    // The dialog starts from empty text, so whatever it returns, even empty, replaces the earlier
    // comment.
    m_askComment(this, text);
    m_comment = text;
}

void TformAdjust::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button's: the window is left only through Adjust or Cancel.
    if (event->key() == Qt::Key_Escape) {
        m_btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns the transfer cost of a saved adjustment, or 0 when nothing was saved or a database error
// occurred.
double AdjustStock(const InventoryContext &context, QWidget *AOwner, const QString &sKey, bool boRecipe, bool boBatch,
    const QString &sUnitDescription, const QString &sType, double nQuantity, double nCost, const QDateTime &dtDate,
    const QString &sComment)
{
    const Money cost = Money::fromDouble(nCost);
    // An invalid date becomes a null QDate, which prepare turns into today.
    const QDate businessDay = dtDate.isValid() ? dtDate.date() : QDate();
    stock::Clock clock = context.now;
    // Batch mode adjusts without any window, passing the key as text.
    if (boBatch)
        return stock::AdjustStock(
            context.database, sKey, boRecipe, sType, nQuantity, cost, businessDay, sComment, std::move(clock));
    bool numeric = false;
    // A key that is not a whole number after trimming is reported as a missing record.
    const int key = sKey.trimmed().toInt(&numeric);
    try {
        TformAdjust form(context.database, std::move(clock), AOwner);
        if (!numeric) {
            Messages::information(Messages::recordNotFoundText());
            return 0;
        }
        if (!form.prepare(key, boRecipe, sUnitDescription, sType, nQuantity, cost, businessDay, sComment))
            return 0;
        form.exec();
        // Cancel leaves savePressed false, so the result is 0.
        return form.savePressed() ? form.transferCost().toDouble() : 0;
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return 0;
    }
}
