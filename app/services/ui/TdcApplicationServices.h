#pragma once

#include "app/common/Money.h"
#include "app/data/ProgramOptions.h"
#include "app/data/ServerClock.h"
#include "app/services/ui/ICustomCenterPlugin.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>
#include <stdexcept>

class QLabel;
class QStatusBar;

// Raised when the services object is created other than through ApplicationServices().
class EApplicationServices : public std::logic_error
{
public:
    explicit EApplicationServices(const char *text)
        : std::logic_error(text)
    {
    }
};

// The single meeting point of the main window, the centers and the data module: the
// registry of centers with navigation by title, the caption label, the status bar, the
// navigation callback, the two databases, the user settings path and program options.
class TdcApplicationServices : public QObject
{
    Q_OBJECT
public:
    // Only ApplicationServices() may construct; anything else raises EApplicationServices.
    TdcApplicationServices();
    ~TdcApplicationServices() override;

    static TdcApplicationServices &ApplicationServices();
    // The instance when one exists, without creating it.
    static TdcApplicationServices *existingInstance();
    // Frees the one instance (program end; tests start each case afresh).
    static void FreeApplicationServices();

    void AddAppCenter(ICustomCenterPlugin *aCenter);
    // A center that goes away leaves the registry, so navigation never reaches it.
    void RemoveAppCenter(ICustomCenterPlugin *aCenter);
    // Shows the first registered center whose title equals sCenterName ignoring case,
    // handing it the find value and field first; nothing happens when none matches.
    void GoToCenter(const QString &sCenterName, const QString &sFindValue = {}, const QString &sFindField = {});
    void CenterVisible(const QString &sCenterName, bool boValue);

    void SetStatusBar(QStatusBar *aBar);
    void SetCenterLabel(QLabel *aLabel);
    void SetActionListProc(TActionListProc aProc);
    void SetCenterActions(const QList<QAction *> &anActionList);

    QString CenterCaption() const;
    void SetCenterCaption(const QString &value);
    // Status-bar panel 0; nothing happens while no status bar is bound.
    void SetStatusBarText(const QString &value);

    db::Database DataConnection() const { return m_dataConnection; }
    void SetDataConnection(const db::Database &value);
    db::Database SystemDataConnection() const { return m_systemDataConnection; }
    void SetSystemDataConnection(const db::Database &value) { m_systemDataConnection = value; }
    QString UserRegistryPath() const { return m_userRegistryPath; }
    void SetUserRegistryPath(const QString &value) { m_userRegistryPath = value; }
    // The database server's clock (the data module's GetServerDateTime).
    void SetServerClock(ServerClock clock) { m_serverClock = std::move(clock); }
    QDateTime ServerDateTime() const;

    // Program options of the application database (DataConnection).
    bool GetProgramOptionBoolean(const QString &sPropertyName, bool boDefault = false) const;
    void SetProgramOptionBoolean(const QString &sPropertyName, bool boValue);
    int GetProgramOptionInteger(const QString &sPropertyName) const;
    void SetProgramOptionInteger(const QString &sPropertyName, int nValue);
    Money GetProgramOptionCurrency(const QString &sPropertyName) const;
    void SetProgramOptionCurrency(const QString &sPropertyName, Money nValue);
    QString GetProgramOptionString(const QString &sPropertyName) const;
    void SetProgramOptionString(const QString &sPropertyName, const QString &sValue);
    QDateTime GetProgramOptionDateTime(const QString &sPropertyName) const;
    void SetProgramOptionDateTime(const QString &sPropertyName, const QDateTime &nValue);

    QDate GetCurrentBusinessDay();

    const QList<ICustomCenterPlugin *> &AppCenters() const { return m_appCenterList; }

private:
    ProgramOptions &options() const;
    // The registered center of that title, ignoring case, or null.
    ICustomCenterPlugin *findCenter(const QString &sCenterName) const;

    QString m_userRegistryPath;
    QList<ICustomCenterPlugin *> m_appCenterList;
    QPointer<QLabel> m_centerLabel;
    TActionListProc m_setActionProc;
    db::Database m_dataConnection;
    db::Database m_systemDataConnection;
    QPointer<QStatusBar> m_statusBar;
    ServerClock m_serverClock;
    mutable std::optional<ProgramOptions> m_options;
};

inline TdcApplicationServices &ApplicationServices()
{
    return TdcApplicationServices::ApplicationServices();
}
