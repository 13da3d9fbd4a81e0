/*
 * The Vendors list center. The constructor creates the navigation actions, and CreateMainChild
 * builds the list over "Vendor", keyed by "Code" and showing "Name". Each record action checks the
 * Vendors permission, calls the launcher m_vendorEntry with the current row's key, and refreshes
 * the list according to the key the launcher writes back. By default the launcher is EditVendor
 * bound to this center's context, and the permission check is the context's; both can be replaced.
 * updateActions enables edit, delete and copy only while the list stands on a row.
 */
#include "inventory/vendors/ui/TformCenterVendor.h"

#include "app/common/Messages.h"
#include "app/data/PermissionCodes.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/CenterList.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/vendors/ui/TformVendorEntry.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <functional>

TformCenterVendor::TformCenterVendor(InventoryContext context, QObject *owner)
    : ListCenter(QStringLiteral("Vendors"), owner)
    , m_context(std::move(context))
    , m_vendorEntry(std::bind_front(&EditVendor, std::cref(m_context)))
{
    actFindRecord = centerAction(QStringLiteral("Find vendor..."), &TformCenterVendor::actFindRecordExecute);
    actFindRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // A heading with a blank title serves as a spacer in the panel.
    ActionSpacer3 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actNewRecord = centerAction(QStringLiteral("Create new vendor..."), &TformCenterVendor::actNewRecordExecute);
    actNewRecord->setShortcut(Qt::Key_F8);
    actEditRecord = centerAction(QStringLiteral("Edit this vendor..."), &TformCenterVendor::actEditRecordExecute);
    actEditRecord->setShortcut(Qt::Key_F9);
    actDeleteRecord = centerAction(QStringLiteral("Delete this vendor..."), &TformCenterVendor::actDeleteRecordExecute);
    actCopyRecord = centerAction(QStringLiteral("Copy this vendor..."), &TformCenterVendor::actCopyRecordExecute);
    Action1 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actSpacer2 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actCustomizeView = centerAction(QStringLiteral("Customize view..."), &TformCenterVendor::actCustomizeViewExecute);
    // These actions start disabled until updateActions finds a current row.
    for (QAction *a : { actEditRecord, actDeleteRecord, actCopyRecord })
        a->setEnabled(false);
}

bool TformCenterVendor::allowed(int operation) const
{
    // An injected check fully replaces the context's. With neither one set, every operation is
    // refused.
    if (m_canUserDoOperation)
        return m_canUserDoOperation(operation);
    return m_context.canUserDoOperation && m_context.canUserDoOperation(operation);
}

QList<QAction *> TformCenterVendor::CenterActions() const
{
    return visibleActions({ actFindRecord, ActionSpacer3, actNewRecord, actEditRecord, actDeleteRecord, actCopyRecord,
        Action1, actSpacer2, actCustomizeView });
}

TChildForm *TformCenterVendor::CreateMainChild()
{
    auto *list = new TformChildList(nullptr, ParentFrame());
    setUpCenterList(*list, QStringLiteral("Vendors List"), QStringLiteral("Vendor"), QStringLiteral("Code"),
        QStringLiteral("Name"));
    return startMainList(
        list, allowed(permission::Vendors), actNewRecord, actCopyRecord, actEditRecord, actDeleteRecord);
}

void TformCenterVendor::HandPendingFind(const QString &findValue, const QString &)
{
    // A find that arrives before the list exists is dropped. The find field is ignored, and the
    // value is run as the list's query.
    if (m_mainListForm)
        m_mainListForm->RunQuery(findValue);
}

void TformCenterVendor::updateActions()
{
    const bool current = listStandsOnRow(m_mainListForm);
    for (QAction *a : { actEditRecord, actDeleteRecord, actCopyRecord })
        a->setEnabled(current);
}

void TformCenterVendor::actNewRecordExecute()
{
    if (!checkPermission(permission::Vendors))
        return;
    QString newKey;
    // An empty key and an empty mode open a new vendor. newKey receives the saved code, so the
    // list refreshes and moves to that code only when the vendor was saved.
    m_vendorEntry(owner(), QString(), QString(), false, newKey);
    if (!newKey.isEmpty())
        refreshList(newKey);
}

void TformCenterVendor::actEditRecordExecute()
{
    if (!checkPermission(permission::Vendors) || !m_mainListForm)
        return;
    QString newKey;
    m_vendorEntry(owner(), m_mainListForm->KeyValue(), QString(), false, newKey);
    // An edit refreshes whether or not it was saved. The empty key lets the list keep its
    // position.
    refreshList(QString());
}

void TformCenterVendor::actDeleteRecordExecute()
{
    if (!checkPermission(permission::Vendors) || !m_mainListForm)
        return;
    QString newKey;
    // With the delete flag, the entry asks and deletes without opening a window, and sets newKey
    // to "x" only when a row was deleted.
    m_vendorEntry(owner(), m_mainListForm->KeyValue(), QString(), true, newKey);
    if (newKey == QLatin1String("x"))
        refreshList(QString());
}

void TformCenterVendor::actCopyRecordExecute()
{
    if (!checkPermission(permission::Vendors) || !m_mainListForm)
        return;
    QString newKey;
    // The "cOpY" mode makes a new vendor from the current one; after a save the list moves to the
    // copy's code.
    m_vendorEntry(owner(), m_mainListForm->KeyValue(), QStringLiteral("cOpY"), false, newKey);
    if (!newKey.isEmpty())
        refreshList(newKey);
}

void RegisterVendorCenter(QWidget *panel, CenterActionManager &manager, const InventoryContext &context)
{
    TCustomCenter::BuildCenter(new TformCenterVendor(context), panel, manager);
}
