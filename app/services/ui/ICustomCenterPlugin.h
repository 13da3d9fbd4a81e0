#pragma once

#include <QAction>
#include <QList>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// What the application services know of a center: its title, the panel it embeds its
// windows in, visibility of its menu entry, showing its current window and a find request
// handed over from another center.
class ICustomCenterPlugin
{
public:
    virtual ~ICustomCenterPlugin() = default;

    virtual QString CenterTitle() const = 0;
    virtual void SetParentFrame(QWidget *parentFrame) = 0;
    virtual QString PassString() const = 0;
    virtual void SetPassString(const QString &value) = 0;
    virtual bool CenterVisible() const = 0;
    virtual void SetCenterVisible(bool value) = 0;
    virtual void ShowCurrentChild(QObject *sender) = 0;
    virtual void PassFindInfomation(const QString &sFindValue, const QString &sFindField) = 0;
};

// The navigation callback: fills the frame's navigation panel with a center's actions
// (an empty list empties it).
using TActionListProc = std::function<void(const QList<QAction *> &aActionList)>;
