/*
 * Builds the pop-up search dialog around a child list form and routes its buttons to select,
 * cancel, add, edit or customize the view. The dialog keeps two results: m_passBackValue, the key
 * to hand back, and m_selectPressed, whether it closed by choosing. chosenKey combines the two
 * after exec. In product-code mode the list stands on item numbers, and runQuery, select,
 * newRecord and editRecord convert through ItemWithProductCode and ProductCodeOfItem.
 * ShowPopupSearch picks the mode and builds the context from the inventory context. It runs the
 * query before exec and turns database errors into a message and no result.
 */
#include "inventory/search/ui/TformPopupSearch.h"

#include "app/common/Messages.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/GridEditing.h"
#include "app/data/PermissionCodes.h"
#include "app/list/ui/TformChildList.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/items/ui/ItemEntryLauncher.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "inventory/vendors/ui/TformVendorEntry.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>

PopupSearchContext PopupSearchContext::of(const InventoryContext &inventory)
{
    PopupSearchContext context;
    context.database = inventory.database;
    context.systemDatabase = inventory.systemDatabase;
    context.registryPath = ApplicationServices().UserRegistryPath();
    context.canUserDoOperation = inventory.canUserDoOperation;
    context.itemEntry = itemEntryOf(inventory);
    // The lambda holds its own copy of the inventory context, so the vendor entry does not depend
    // on the caller's object staying alive.
    context.vendorEntry = [inventory](QWidget *owner, const QString &key, const QString &name, QString &newKey) {
        EditVendorFromSearch(inventory, owner, key, name, newKey);
    };
    return context;
}

TformPopupSearch::TformPopupSearch(PopupSearchContext context, PopupSearchMode mode, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_mode(std::move(mode))
{
    setObjectName(QStringLiteral("formPopupSearch"));
    setWindowTitle(m_mode.caption);

    m_listForm = new TformChildList(this, this);
    m_listForm->SetDataConnection(m_context.database);
    m_listForm->SetSystemDataConnection(m_context.systemDatabase);
    m_listForm->SetListCaption(m_mode.caption);
    // Product codes need not be unique: the list stands on item numbers and hands back codes.
    const QString listKey = m_mode.byProductCode() ? QStringLiteral("Number") : m_mode.keyField;
    m_listForm->SetPrimaryKeyField(listKey);
    m_listForm->SetCenterKeyField(listKey);
    m_listForm->SetCenterNameField(m_mode.nameField);
    m_listForm->SetFieldTableName(m_mode.table);
    m_listForm->SetListRegistryPath(m_context.registryPath);
    // New and Edit raised inside the list run the dialog's handlers, so the list and the buttons
    // behave alike.
    m_listForm->SetNewAction([this](QObject *) { newRecord(); });
    m_listForm->SetEditAction([this](QObject *) { editRecord(); });
    m_listForm->SetPopupSearchMode();

    m_btnNew = namedButton(QStringLiteral("Ne&w"), QStringLiteral("btnNew"), this);
    m_btnEdit = namedButton(QStringLiteral("E&dit"), QStringLiteral("btnEdit"), this);
    m_btnCustomerView = namedButton(QStringLiteral("Customize &View..."), QStringLiteral("btnCustomerView"), this);
    // Select is the default button, and the others lose auto-default below, so Enter goes to
    // Select rather than to a focused button.
    m_btnSelect = defaultButton(QStringLiteral("&Select"), QStringLiteral("btnSelect"), this);
    m_btnCancel = namedButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
    for (QPushButton *button : { m_btnNew, m_btnEdit, m_btnCustomerView, m_btnCancel })
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnNew);
    buttons->addWidget(m_btnEdit);
    buttons->addWidget(m_btnCustomerView);
    buttons->addStretch(1);
    buttons->addWidget(m_btnSelect);
    buttons->addWidget(m_btnCancel);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addWidget(m_listForm, 1);
    main->addLayout(buttons);
    resize(760, 480);

    // F8 and F9 are the list's own New and Edit; the buttons run the same.
    connect(m_btnNew, &QPushButton::clicked, this, &TformPopupSearch::newRecord);
    connect(m_btnEdit, &QPushButton::clicked, this, &TformPopupSearch::editRecord);
    connect(m_btnCustomerView, &QPushButton::clicked, this, &TformPopupSearch::customizeView);
    connect(m_btnSelect, &QPushButton::clicked, this, &TformPopupSearch::select);
    connect(m_btnCancel, &QPushButton::clicked, this, &TformPopupSearch::cancel);
}

void TformPopupSearch::runQuery(const QString &startValue)
{
    QString key = startValue;
    // The starting code becomes the lowest item number carrying it; an unknown code gives an empty
    // start.
    if (m_mode.byProductCode())
        key = ItemWithProductCode(m_context.database, startValue);
    m_listForm->RunQuery(key);
    // The search opens showing every column of the list.
    if (!isVisible())
        grid::holdAllColumnsInView(m_listForm->gridList);
}

void TformPopupSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus moves to the grid after the base show, so keys reach the list at once.
    m_listForm->gridList->setFocus();
}

bool TformPopupSearch::allowed(int operation) const
{
    // With no permission callback set, every operation is refused.
    return m_context.canUserDoOperation && m_context.canUserDoOperation(operation);
}

QString TformPopupSearch::passBackFromItemNumber(const QString &number) const
{
    // Outside product-code mode, or for an empty number, the list key passes through unchanged.
    // Otherwise the item's product code is returned, which is empty when the item is gone.
    if (!m_mode.byProductCode() || number.isEmpty())
        return number;
    return ProductCodeOfItem(m_context.database, number);
}

QString TformPopupSearch::highlightedKey() const
{
    return passBackFromItemNumber(m_listForm->KeyValue());
}

std::optional<QString> TformPopupSearch::chosenKey() const
{
    // An empty pass-back value counts as no choice, even when Select was pressed.
    if (!m_selectPressed || m_passBackValue.isEmpty())
        return std::nullopt;
    return m_passBackValue;
}

void TformPopupSearch::select()
{
    // If the code lookup throws, the dialog stays open and m_selectPressed is left as it was.
    try {
        m_passBackValue = highlightedKey();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    m_selectPressed = true;
    accept();
}

void TformPopupSearch::cancel()
{
    m_selectPressed = false;
    reject();
}

void TformPopupSearch::newRecord()
{
    QString newKey;
    bool ran = false;
    // Only item and vendor searches can add records; a product search ignores New.
    switch (m_mode.entry) {
    case PopupSearchMode::InventoryItems:
        if (permission::refuseUnless(allowed(permission::InventoryItems)))
            return;
        ran = runEntry([&] {
            QString number;
            // Opens the entry with an empty key and mode, no deletion and recipe number "0". The
            // saved item's number comes back in `number`.
            m_context.itemEntry(this, QString(), QString(), false, QStringLiteral("0"), number);
            newKey = passBackFromItemNumber(number);
        });
        break;
    case PopupSearchMode::Vendors:
        if (permission::refuseUnless(allowed(permission::Vendors)))
            return;
        ran = runEntry([&] { m_context.vendorEntry(this, QString(), QString(), newKey); });
        break;
    default:
        return;
    }
    // A failed entry, or one that leaves no key, keeps the dialog open. A returned key closes it
    // as the choice.
    m_passBackValue = ran ? newKey : QString();
    if (!m_passBackValue.isEmpty()) {
        m_selectPressed = true;
        accept();
    }
}

void TformPopupSearch::editRecord()
{
    // The entry windows open on the list's own key, which is an item number in product-code mode.
    const QString listKey = m_listForm->KeyValue();
    bool ran = true;
    try {
        // The highlighted key is taken first, so it is what gets chosen when permission is refused
        // or the mode has no entry window.
        m_passBackValue = highlightedKey();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    switch (m_mode.entry) {
    case PopupSearchMode::InventoryItems:
        // A refused permission breaks out with ran still true, so the highlighted row is chosen
        // anyway.
        if (permission::refuseUnless(allowed(permission::InventoryItems)))
            break;
        // The item's own number as the recipe number: an item edited from a search never
        // rewrites the units of recipe lines and makes no recipe.
        ran = runEntry([&] {
            QString number;
            // The item's own number doubles as the recipe number. Whatever number the entry
            // leaves, empty included, replaces the pass-back value.
            m_context.itemEntry(this, listKey, QString(), false, listKey, number);
            m_passBackValue = passBackFromItemNumber(number);
        });
        break;
    case PopupSearchMode::Vendors:
        if (permission::refuseUnless(allowed(permission::Vendors)))
            break;
        // The vendor entry writes its key straight into m_passBackValue.
        ran = runEntry([&] { m_context.vendorEntry(this, listKey, QString(), m_passBackValue); });
        break;
    default:
        break;
    }
    // After a failed entry the dialog stays open. m_passBackValue may hold a key, but chosenKey
    // ignores it without m_selectPressed.
    if (!ran) {
        m_selectPressed = false;
        return;
    }
    m_selectPressed = true;
    accept();
}

// The search steps aside while the entry window runs and comes back before it closes or goes on;
// only the widget is hidden, so the search's own modal run goes on. An entry window that fails
// is reported, not passed over: the user learns why nothing was chosen, and the search goes on.
bool TformPopupSearch::runEntry(const std::function<void()> &run)
{
    // Only a visible dialog is hidden and later shown again. This lets runEntry also serve before
    // the dialog is shown.
    const bool shown = isVisible();
    if (shown)
        QWidget::setVisible(false);
    // failed starts true and is cleared only when run returns, so both catch branches leave it
    // set.
    bool failed = true;
    QString failure;
    try {
        run();
        failed = false;
    } catch (const db::DbError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The search reappears before the error message, so the message shows over it.
    if (shown)
        QWidget::setVisible(true);
    if (failed)
        Messages::error(failure);
    return !failed;
}

void TformPopupSearch::customizeView()
{
    m_listForm->actCustomizeViewExecute();
}

std::optional<QString> ShowPopupSearch(
    const InventoryContext &context, QWidget *owner, const PopupSearchRequest &request)
{
    const PopupSearchMode mode = PopupSearchModeFor(request.lookupTable, request.comboField);
    // A table without a search answers nothing before any window is built.
    if (!mode.isValid())
        return std::nullopt;
    try {
        TformPopupSearch form(PopupSearchContext::of(context), mode, owner);
        // The query runs while the dialog is still hidden, so runQuery's isVisible test lets it
        // fit every column once.
        form.runQuery(request.startValue);
        form.exec();
        return form.chosenKey();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return std::nullopt;
    }
}

VendorSearchLauncher vendorSearchOf(const InventoryContext &context)
{
    // The vendor search starts on the current code; its combo field does not affect a vendor
    // search.
    return [context](QWidget *owner, const QString &currentCode) {
        return ShowPopupSearch(context, owner, { QStringLiteral("Vendor"), QStringLiteral("Vendor"), currentCode });
    };
}
