#pragma once

#include "app/services/ui/ICustomCenterPlugin.h"

#include <QList>
#include <QObject>
#include <QPointer>

class CenterActionManager;
class TChildForm;

// What every center shares: it is never shown itself; it creates its windows embedded in
// the main window's client panel on its first show, shows one at a time, sets the caption
// label and fills the navigation panel with its actions. A find request from another center
// waits until the center is shown again. Commands can be deferred until the current event
// has finished (PostCenterCommand).
class TCustomCenter : public QObject, public ICustomCenterPlugin
{
    Q_OBJECT
public:
    explicit TCustomCenter(const QString &centerTitle, QObject *owner = nullptr);
    ~TCustomCenter() override;

    // The center builder's common steps: the center becomes the panel's, gets its menu
    // action in the manager's bar at item Tag (or at fixedItem), raises Tag, and joins the
    // registry of the application services unless registerCenter is false.
    static void BuildCenter(TCustomCenter *center, QWidget *panel, CenterActionManager &manager,
        bool registerCenter = true, int fixedItem = -1);

    QString CenterTitle() const override { return m_centerTitle; }
    void SetParentFrame(QWidget *parentFrame) override { m_parentFrame = parentFrame; }
    QString PassString() const override { return m_passString; }
    void SetPassString(const QString &value) override { m_passString = value; }
    bool CenterVisible() const override;
    void SetCenterVisible(bool value) override;
    void ShowCurrentChild(QObject *sender) override;
    void PassFindInfomation(const QString &sFindValue, const QString &sFindField) override;

    QWidget *ParentFrame() const { return m_parentFrame; }
    QAction *MenuAction() const { return m_menuAction; }
    QList<TChildForm *> ChildForms() const;
    int CurrentChild() const { return m_currentChild; }

    // Adds a window to the center's list and answers its index.
    int AddChild(TChildForm *child);
    // Takes a window off the center's list (the window itself stays); the current index
    // follows, and is -1 when that window was current.
    void RemoveChild(TChildForm *child);
    // Brings the child in front, makes it current, sets the caption label to its caption and,
    // unless told otherwise, the navigation panel to the center's actions. (A command run from
    // a navigation button leaves the panel alone: rebuilding it would delete that button.)
    void ShowChild(int index, bool updateActions = true);

    bool HasPendingFind() const { return !m_passThruFindValue.isEmpty(); }
    QString PendingFindValue() const { return m_passThruFindValue; }
    QString PendingFindField() const { return m_passThruFindField; }

    // Runs CenterCommand(command) after the current event has finished.
    void PostCenterCommand(int command);

protected:
    // The center's main window, created embedded in ParentFrame() on the first show; a find
    // handed over before that first show follows it through HandPendingFind.
    virtual TChildForm *CreateMainChild() = 0;
    // Hands a pending find to the center's list window (list centers: PassFindInfo and
    // RunQuery); the default ignores it.
    virtual void HandPendingFind(const QString &findValue, const QString &findField);
    // The caption label's text while the child is shown: its caption by default.
    virtual QString ChildCaption(TChildForm *child) const;
    // The actions for the navigation panel; none by default (the panel is emptied).
    virtual QList<QAction *> CenterActions() const { return {}; }
    // A deferred command; centers without commands ignore it.
    virtual void CenterCommand(int command);

private:
    QString m_centerTitle;
    QPointer<QWidget> m_parentFrame;
    QString m_passString;
    QList<QPointer<TChildForm>> m_childForms;
    int m_currentChild = -1;
    QPointer<QAction> m_menuAction;
    QString m_passThruFindValue;
    QString m_passThruFindField;
};
