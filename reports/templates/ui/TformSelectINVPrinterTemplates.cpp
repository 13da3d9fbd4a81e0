/*
 * A modal dialog for picking the reports used to print purchase orders and inventory transfers.
 * The constructor builds two template lists, each first narrowed to reports whose name holds
 * "purchase" or "transfer", with a Show All box that reloads the list unfiltered.
 * ShowPrinterTemplates then calls loadSelection, which selects the saved report numbers and shows
 * a note and marks red any that cannot be found. Save writes both selections to the program
 * options and closes the dialog. While m_loading is set, showAllToggled ignores check-box changes
 * the code makes itself.
 */
#include "reports/templates/ui/TformSelectINVPrinterTemplates.h"

#include "app/common/DatabaseErrorReport.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/help/ui/HelpViewer.h"
#include "reports/host/TformReportCore.h"
#include "reports/templates/PrinterTemplateOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString NotFoundNote = QStringLiteral("NOTE: Some of the assigned templates were not found in your report list");
const char *RedProperty = "templateRed";

// A template list that says when its drop-down opens.
class TemplateComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Called before the drop-down opens; the dialog uses it to clear the list's red marking.
    std::function<void()> popupOpening;

    void showPopup() override
    {
        if (popupOpening)
            popupOpening();
        QComboBox::showPopup();
    }
};

} // namespace

TformSelectINVPrinterTemplates::TformSelectINVPrinterTemplates(PrinterTemplatesContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(std::move(context))
    , m_templates(m_context.systemDatabase)
{
    setObjectName(QStringLiteral("formSelectINVPrinterTemplates"));
    setWindowTitle(QStringLiteral("Select Printing Templates"));
    setHelpContext(this, HelpContext);
    buildLists();
    buildButtons();
    auto *intro = new QLabel(QStringLiteral("Select the report template that should be used for each of the printing "
                                            "activities described below."),
        this);
    intro->setWordWrap(true);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Show All Templates"), this), 0, 2, Qt::AlignHCenter);
    auto *purchaseLabel = buddyLabel(QStringLiteral("Purchase Order:"), cbPurchaseOrder, this);
    grid->addWidget(purchaseLabel, 1, 0);
    grid->addWidget(cbPurchaseOrder, 1, 1);
    grid->addWidget(ckPurchaseOrder, 1, 2, Qt::AlignHCenter);
    auto *transferLabel = buddyLabel(QStringLiteral("Inventory Transfer:"), cbInventoryTransfer, this);
    grid->addWidget(transferLabel, 2, 0);
    grid->addWidget(cbInventoryTransfer, 2, 1);
    grid->addWidget(ckInventoryTransfer, 2, 2, Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(labTemplateNotFound);
    layout->addStretch();
    layout->addLayout(buttons);
    // The width is fixed at 460 while the height follows the layout.
    resize(460, sizeHint().height());

    // showAllToggled does nothing while m_loading is set.
    m_loading = true;
    // A database error is reported and the dialog still opens, with the lists empty or only partly
    // filled.
    try {
        LoadTemplateList(cbPurchaseOrder, wordOf(cbPurchaseOrder));
        LoadTemplateList(cbInventoryTransfer, wordOf(cbInventoryTransfer));
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(QStringLiteral("reading the report templates"), error);
    }
    m_loading = false;
}

void TformSelectINVPrinterTemplates::buildLists()
{
    const auto list = [this](const QString &name) {
        auto *combo = new TemplateComboBox(this);
        combo->setObjectName(name);
        combo->setMaxVisibleItems(15);
        combo->setMinimumWidth(240);
        // Opening the drop-down clears the red mark, and the event filter installed next hides the
        // note when the list loses focus.
        combo->popupOpening = [this, combo] { setRed(combo, false); };
        combo->installEventFilter(this);
        return combo;
    };
    cbPurchaseOrder = list(QStringLiteral("cbPurchaseOrder"));
    cbInventoryTransfer = list(QStringLiteral("cbInventoryTransfer"));
    ckPurchaseOrder = new QCheckBox(this);
    ckPurchaseOrder->setObjectName(QStringLiteral("ckPurchaseOrder"));
    ckInventoryTransfer = new QCheckBox(this);
    ckInventoryTransfer->setObjectName(QStringLiteral("ckInventoryTransfer"));
    connect(
        ckPurchaseOrder, &QCheckBox::toggled, this, [this](bool checked) { showAllToggled(cbPurchaseOrder, checked); });
    connect(ckInventoryTransfer, &QCheckBox::toggled, this,
        [this](bool checked) { showAllToggled(cbInventoryTransfer, checked); });
    // The note starts hidden; CheckTemplateSelection shows it and may replace its text.
    labTemplateNotFound = new QLabel(NotFoundNote, this);
    labTemplateNotFound->setObjectName(QStringLiteral("labTemplateNotFound"));
    labTemplateNotFound->setWordWrap(true);
    QPalette red = labTemplateNotFound->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    labTemplateNotFound->setPalette(red);
    labTemplateNotFound->hide();
}

void TformSelectINVPrinterTemplates::buildButtons()
{
    btnSave = defaultButton(QStringLiteral("&Save"), QStringLiteral("btnSave"), this);
    btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);
    btnHelp = namedButton(QStringLiteral("&Help"), QStringLiteral("btnHelp"), this);
    popupMenu = new QMenu(this);
    actSave = popupMenu->addAction(QStringLiteral("Save"));
    actSave->setObjectName(QStringLiteral("actSave"));
    actSave->setShortcut(Qt::Key_F3);
    // The action is added to the dialog as well as the menu, so F3 works without the menu being
    // open.
    addAction(actSave);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { popupMenu->popup(mapToGlobal(pos)); });
    connect(btnSave, &QPushButton::clicked, this, &TformSelectINVPrinterTemplates::pressSave);
    connect(actSave, &QAction::triggered, this, &TformSelectINVPrinterTemplates::pressSave);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TformSelectINVPrinterTemplates::showHelp);
}

QString TformSelectINVPrinterTemplates::wordOf(const QComboBox *list) const
{
    // Any list other than the purchase order list counts as the transfer list.
    return list == cbPurchaseOrder ? QStringLiteral("purchase") : QStringLiteral("transfer");
}

QCheckBox *TformSelectINVPrinterTemplates::showAllOf(const QComboBox *list) const
{
    return list == cbPurchaseOrder ? ckPurchaseOrder : ckInventoryTransfer;
}

void TformSelectINVPrinterTemplates::LoadTemplateList(QComboBox *list, const QString &word)
{
    const QList<PrinterTemplate> templates = m_templates.templates(word);
    list->clear();
    for (const PrinterTemplate &entry : templates)
        list->addItem(entry.name, entry.number);
}

int TformSelectINVPrinterTemplates::selectedNumber(const QComboBox *list)
{
    // No selection counts as 0, the same as "None".
    return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

bool TformSelectINVPrinterTemplates::isRed(const QComboBox *list)
{
    // The red state is kept as a dynamic property on the list, set by setRed.
    return list->property(RedProperty).toBool();
}

void TformSelectINVPrinterTemplates::setRed(QComboBox *list, bool red)
{
    list->setProperty(RedProperty, red);
    QPalette palette = list->palette();
    // Clearing the mark uses the colours of a default QPalette, not the colours the list had
    // before.
    const QColor text = red ? QColor(255, 0, 0) : QPalette().color(QPalette::Text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, red ? QColor(255, 0, 0) : QPalette().color(QPalette::ButtonText));
    list->setPalette(palette);
}

void TformSelectINVPrinterTemplates::CheckTemplateSelection(QComboBox *list, int reportNumber, SelectionKind kind)
{
    // "None" (index 0) is selected first, so a number that is not found, or 0, leaves "None"
    // selected.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    const int found = list->findData(reportNumber);
    if (found >= 0) {
        list->setCurrentIndex(found);
        return;
    }
    // A number of 0 or less is "None" and needs no note.
    if (reportNumber <= 0)
        return;
    if (kind != UserChoice) {
        // Only a saved choice is followed further. When the store still has the report, the full
        // list is loaded with m_loading set, so the check box's toggled handler does not reload it
        // a second time.
        if (const std::optional<PrinterTemplate> report = m_templates.report(reportNumber)) {
            QCheckBox *showAll = showAllOf(list);
            if (!showAll->isChecked()) {
                m_loading = true;
                showAll->setChecked(true);
                m_loading = false;
                LoadTemplateList(list, QString());
            }
            // Example: saved number 17 belongs to a report of another category; even the full list
            // lacks it, so it is appended and selected.
            int index = list->findData(reportNumber);
            // A report of another category, or in the recycle bin, is still the one the forms
            // print with: it stays chosen rather than silently becoming "None".
            if (index < 0) {
                list->addItem(report->name, report->number);
                index = list->count() - 1;
            }
            list->setCurrentIndex(index);
            return;
        }
    } else {
        // A user's choice that the narrowed list lost gets its own note text and the focus; the
        // report is not added back.
        labTemplateNotFound->setText(QStringLiteral("The selected template does not exist in the current list."));
        list->setFocus();
    }
    // Reached for a user's choice, or for a saved number that no report in the store has. The note
    // keeps whatever text it has at that point.
    labTemplateNotFound->show();
    setRed(list, true);
}

void TformSelectINVPrinterTemplates::showAllToggled(QComboBox *list, bool showAll)
{
    if (m_loading)
        return;
    // The number is taken before the reload clears the list, and is then looked up again in the
    // new list.
    const int remembered = selectedNumber(list);
    try {
        LoadTemplateList(list, showAll ? QString() : wordOf(list));
        if (remembered > 0)
            CheckTemplateSelection(list, remembered, UserChoice);
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(QStringLiteral("reading the report templates"), error);
    }
}

void TformSelectINVPrinterTemplates::loadSelection()
{
    try {
        const PrinterTemplateChoice choice = PrinterTemplateOptions(m_context.appDatabase).load();
        // This runs after the constructor has filled the lists, since the lookup searches their
        // item data.
        CheckTemplateSelection(cbPurchaseOrder, choice.purchaseOrder, PurchaseOrderOption);
        CheckTemplateSelection(cbInventoryTransfer, choice.inventoryTransfer, TransferOption);
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(QStringLiteral("reading the printing templates"), error);
    }
}

void TformSelectINVPrinterTemplates::pressSave()
{
    try {
        // Each list's item data is its report number, and "None" stores 0.
        PrinterTemplateOptions(m_context.appDatabase)
            .save({ selectedNumber(cbPurchaseOrder), selectedNumber(cbInventoryTransfer) });
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(QStringLiteral("saving the printing templates"), error);
        // After a failed save the dialog stays open with the choices unchanged.
        return;
    }
    accept();
}

void TformSelectINVPrinterTemplates::showHelp()
{
    HelpViewer::instance().DisplayHelpByContext(HelpContext);
}

bool TformSelectINVPrinterTemplates::eventFilter(QObject *watched, QEvent *event)
{
    // Focus leaving either list hides the note, while the red marking stays until that list's
    // drop-down opens.
    if (event->type() == QEvent::FocusOut && (watched == cbPurchaseOrder || watched == cbInventoryTransfer))
        labTemplateNotFound->hide();
    // Events are passed on, never filtered out.
    return QDialog::eventFilter(watched, event);
}

void ShowPrinterTemplates(QWidget *owner, const PrinterTemplatesContext &context)
{
    // The lists are filled in the constructor; loadSelection then picks the saved reports before
    // the modal loop starts.
    TformSelectINVPrinterTemplates form(context, owner);
    form.loadSelection();
    form.exec();
}
