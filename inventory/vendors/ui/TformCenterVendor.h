#pragma once

#include "app/list/ui/ListCenter.h"
#include "app/list/ui/TformChildList.h"
#include "inventory/InventoryContext.h"

#include <functional>

class QAction;
class CenterActionManager;

// The Vendors center: its one window is the vendor list; its actions find, add, edit, delete
// and copy vendors and choose the list's columns.
class TformCenterVendor : public ListCenter<TformChildList>
{
    Q_OBJECT
public:
    // Opens the vendor entry as EditVendor does.
    using VendorEntryLauncher = EntryLauncher;

    // The center and the vendor entry work on the context.
    explicit TformCenterVendor(InventoryContext context, QObject *owner = nullptr);

    void SetVendorEntryLauncher(VendorEntryLauncher launcher) { m_vendorEntry = std::move(launcher); }
    // The permission check; the context's unless told otherwise.
    void SetPermissionCheck(std::function<bool(int operation)> check) { m_canUserDoOperation = std::move(check); }

    // The actions the navigation panel shows now, in order.
    QList<QAction *> CenterActions() const override;

    void actNewRecordExecute();
    void actEditRecordExecute();
    void actDeleteRecordExecute();
    void actCopyRecordExecute();

    QAction *actFindRecord;
    QAction *ActionSpacer3;
    QAction *actNewRecord;
    QAction *actEditRecord;
    QAction *actDeleteRecord;
    QAction *actCopyRecord;
    QAction *Action1;
    QAction *actSpacer2;
    QAction *actCustomizeView;

protected:
    TChildForm *CreateMainChild() override;
    void HandPendingFind(const QString &findValue, const QString &findField) override;

    bool allowed(int operation) const override;
    void updateActions() override;

private:
    InventoryContext m_context;
    VendorEntryLauncher m_vendorEntry;
    std::function<bool(int)> m_canUserDoOperation;
};

// Builds the Vendors center over the inventory's context into the main window's client panel
// and its menu entry.
void RegisterVendorCenter(QWidget *panel, CenterActionManager &manager, const InventoryContext &context);
