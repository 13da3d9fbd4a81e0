/*
 * Implements what all centers share. BuildCenter wires a center's menu action to ShowCurrentChild,
 * which on the first show creates the main window through CreateMainChild, then hands over a
 * pending find and shows the current window. ShowChild sets the caption label and navigation panel
 * for that window. Windows are held through guarded pointers, so a destroyed one reads as null and
 * is skipped. The destructor takes the center off the application services' registry.
 */
#include "app/services/ui/TCustomCenter.h"

#include "app/services/ui/CenterActionManager.h"
#include "app/services/ui/TChildForm.h"
#include "app/services/ui/TdcApplicationServices.h"

#include <QAction>
#include <QWidget>
#include <algorithm>

TCustomCenter::TCustomCenter(const QString &centerTitle, QObject *owner)
    : QObject(owner)
    , m_centerTitle(centerTitle)
{
}

TCustomCenter::~TCustomCenter()
{
    // Navigation must never reach a center that is gone.
    if (TdcApplicationServices *services = TdcApplicationServices::existingInstance())
        services->RemoveAppCenter(this);
}

void TCustomCenter::BuildCenter(
    TCustomCenter *center, QWidget *panel, CenterActionManager &manager, bool registerCenter, int fixedItem)
{
    center->setParent(panel);
    center->SetParentFrame(panel);
    auto *action = new QAction(center->CenterTitle(), panel);
    // The center is the connection's context, so the action stops calling it once the center is
    // destroyed.
    QObject::connect(action, &QAction::triggered, center, [center, action] { center->ShowCurrentChild(action); });
    center->m_menuAction = action;
    // Tag rises even when fixedItem is used: with Tag 3 and fixedItem 1, the action goes to item 1
    // and the next builder gets item 4.
    manager.placeAction(action, fixedItem >= 0 ? fixedItem : manager.Tag);
    manager.Tag += 1;
    if (registerCenter)
        ApplicationServices().AddAppCenter(center);
}

bool TCustomCenter::CenterVisible() const
{
    return m_menuAction && m_menuAction->isVisible();
}

void TCustomCenter::SetCenterVisible(bool value)
{
    if (m_menuAction)
        m_menuAction->setVisible(value);
}

void TCustomCenter::PassFindInfomation(const QString &sFindValue, const QString &sFindField)
{
    m_passThruFindValue = sFindValue;
    m_passThruFindField = sFindField;
}

void TCustomCenter::HandPendingFind(const QString &, const QString &) { }

void TCustomCenter::CenterCommand(int) { }

QList<TChildForm *> TCustomCenter::ChildForms() const
{
    QList<TChildForm *> result;
    for (const QPointer<TChildForm> &child : m_childForms)
        result.append(child.data());
    return result;
}

void TCustomCenter::ShowCurrentChild(QObject *)
{
    if (m_childForms.isEmpty()) {
        TChildForm *child = CreateMainChild();
        // A center that creates no window shows nothing and keeps its state.
        if (!child)
            return;
        AddChild(child);
    }
    // A find asked for before the first show is not lost: the new list gets it at once.
    if (HasPendingFind()) {
        // The find is cleared before being handed over, so it is delivered once; HasPendingFind
        // checks only the value, so a field without a value is never delivered.
        const QString value = m_passThruFindValue;
        const QString field = m_passThruFindField;
        m_passThruFindValue.clear();
        m_passThruFindField.clear();
        HandPendingFind(value, field);
    }
    // No current window yet (or the current one was removed): the first is shown.
    ShowChild(m_currentChild >= 0 ? m_currentChild : 0);
}

int TCustomCenter::AddChild(TChildForm *child)
{
    m_childForms.append(child);
    return int(m_childForms.size()) - 1;
}

void TCustomCenter::RemoveChild(TChildForm *child)
{
    const auto at = std::find(m_childForms.begin(), m_childForms.end(), child);
    if (at == m_childForms.end())
        return;
    const int index = int(at - m_childForms.begin());
    m_childForms.erase(at);
    // With windows A, B, C and C current (2), removing A makes the current index 1, still C.
    if (m_currentChild == index)
        m_currentChild = -1;
    else if (m_currentChild > index)
        --m_currentChild;
}

QString TCustomCenter::ChildCaption(TChildForm *child) const
{
    return child->windowTitle();
}

void TCustomCenter::ShowChild(int index, bool updateActions)
{
    // An index out of range or a destroyed window is ignored, and the current index stays.
    if (index < 0 || index >= m_childForms.size())
        return;
    TChildForm *child = m_childForms[index];
    if (!child)
        return;
    child->show();
    child->raise();
    m_currentChild = index;
    TdcApplicationServices &services = ApplicationServices();
    services.SetCenterCaption(ChildCaption(child));
    if (updateActions)
        services.SetCenterActions(CenterActions());
}

void TCustomCenter::PostCenterCommand(int command)
{
    // The center is the call's context, so a command posted before the center is destroyed is
    // never run.
    QMetaObject::invokeMethod(
        this, [this, command] { CenterCommand(command); }, Qt::QueuedConnection);
}
