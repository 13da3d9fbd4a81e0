#pragma once

#include "app/data/PermissionCodes.h"
#include "app/list/ui/CenterList.h"
#include "app/services/ui/TCustomCenter.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// A center whose one window is a list of `ListForm` (a TformChildList): what it does with that
// list, its permissions and the dialogs it opens from it. Each center says who may do what
// (`allowed`) and which of its actions follow the list's current row (`updateActions`).
template <class ListForm> class ListCenter : public TCustomCenter
{
public:
    // Opens the center's record entry as EditVendor, EditRecipe and EditPurchaseOrder do (owner,
    // key, mode, delete flag, new key).
    using EntryLauncher = std::function<void(
        QWidget *owner, const QString &key, const QString &mode, bool deleteRecord, QString &newKey)>;
    // Opens a window that needs no record.
    using WindowLauncher = std::function<void(QWidget *owner)>;

    using TCustomCenter::TCustomCenter;

    ListForm *MainListForm() const { return m_mainListForm; }

    void actFindRecordExecute() { toggleListFind(m_mainListForm); }
    void actCustomizeViewExecute()
    {
        if (m_mainListForm)
            m_mainListForm->actCustomizeViewExecute();
    }

protected:
    virtual bool allowed(int operation) const = 0;
    virtual void updateActions() = 0;

    // Checks the permission; without it says "Access Denied." and answers false.
    bool checkPermission(int operation) const { return !permission::refuseUnless(allowed(operation)); }

    // A navigation panel action that runs the center's `run`.
    template <class Center> QAction *centerAction(const QString &caption, void (Center::*run)())
    {
        auto *a = new QAction(caption, this);
        QObject::connect(a, &QAction::triggered, static_cast<Center *>(this), run);
        return a;
    }

    // Makes `list` (set up with setUpCenterList) the center's list: its own New, Copy, Edit and
    // Delete run the center's actions when `recordsAllowed`, the actions follow its current row,
    // and it runs its first query unless a find handed over before this first show runs it.
    ListForm *startMainList(ListForm *list, bool recordsAllowed, QAction *newRecord, QAction *copyRecord,
        QAction *editRecord, QAction *deleteRecord)
    {
        m_mainListForm = list;
        offerListRecordActions(*list, recordsAllowed, newRecord, copyRecord, editRecord, deleteRecord);
        followListCurrentRow(*list, this, [this] { updateActions(); });
        if (!HasPendingFind())
            list->RunQuery(QString());
        updateActions();
        return list;
    }

    // A find handed over from another center looks in the field it names.
    void findInField(const QString &findValue, const QString &findField)
    {
        if (!m_mainListForm)
            return;
        m_mainListForm->PassFindInfo(findValue, findField, true);
        m_mainListForm->RunQuery(QString());
    }

    // The dialogs the center opens belong to its list once it is there.
    QWidget *owner() const { return m_mainListForm ? static_cast<QWidget *>(m_mainListForm) : ParentFrame(); }
    QString currentKey() const { return m_mainListForm ? m_mainListForm->KeyValue() : QString(); }

    // Reads the list again, standing on the key (or the current row); a database error is shown,
    // never left to end the program from inside an action.
    void refreshList(const QString &key) { refreshListShowingErrors(m_mainListForm, key); }

    QPointer<ListForm> m_mainListForm;
};
