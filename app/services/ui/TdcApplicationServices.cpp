/*
 * Keeps one shared services object that the main window, the centers and the data code reach
 * through ApplicationServices(), which builds it on first call. The constructor refuses to run
 * unless ApplicationServices() has lowered creationGuard and no instance exists yet. Centers
 * register themselves, and navigation finds them by title ignoring case. Caption, status bar and
 * action list are forwarded to widgets and a callback bound by the main window. Program options
 * are built lazily over DataConnection and dropped whenever that connection changes.
 */
#include "app/services/ui/TdcApplicationServices.h"

#include "app/services/BusinessDay.h"
#include "app/services/ui/StatusBarPanels.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

namespace {

// Null until ApplicationServices() builds it, and null again after FreeApplicationServices() or
// after the instance is deleted.
TdcApplicationServices *instance = nullptr;
// Set except while ApplicationServices() itself creates the instance.
bool creationGuard = true;

} // namespace

TdcApplicationServices::TdcApplicationServices()
{
    // The duplicate check comes before the guard check, so a second construction reports "already
    // initialized" even when it goes through ApplicationServices().
    if (instance)
        throw EApplicationServices("TdcApplicationServices class already initialized.");
    if (creationGuard)
        throw EApplicationServices("Call the ApplicationServices function to reference this class.");
}

TdcApplicationServices::~TdcApplicationServices()
{
    // Deleting the instance directly also empties the slot, so the next ApplicationServices() call
    // builds a fresh object instead of returning a dangling one.
    if (instance == this)
        instance = nullptr;
}

TdcApplicationServices &TdcApplicationServices::ApplicationServices()
{
    if (!instance) {
        // The guard is lowered only around this one construction and is restored on both paths, so
        // a direct construction afterwards still throws.
        creationGuard = false;
        try {
            instance = new TdcApplicationServices();
        } catch (...) {
            creationGuard = true;
            throw;
        }
        creationGuard = true;
        // The post routine is added at most once per process, and only if a QCoreApplication
        // exists when the instance is created; an instance created before the application object
        // gets it on a later re-creation, if there is one.
        static bool freedAtExit = false;
        if (!freedAtExit && QCoreApplication::instance()) {
            qAddPostRoutine(&TdcApplicationServices::FreeApplicationServices);
            freedAtExit = true;
        }
    }
    return *instance;
}

TdcApplicationServices *TdcApplicationServices::existingInstance()
{
    return instance;
}

void TdcApplicationServices::FreeApplicationServices()
{
    // Deleting null does nothing, so calling this twice, or before any instance exists, is
    // harmless.
    delete instance;
    instance = nullptr;
}

void TdcApplicationServices::AddAppCenter(ICustomCenterPlugin *aCenter)
{
    // Null centers are dropped, which lets findCenter call CenterTitle() without a check; the same
    // pointer can be added twice, and RemoveAppCenter then removes every copy.
    if (aCenter)
        m_appCenterList.append(aCenter);
}

void TdcApplicationServices::RemoveAppCenter(ICustomCenterPlugin *aCenter)
{
    m_appCenterList.removeAll(aCenter);
}

ICustomCenterPlugin *TdcApplicationServices::findCenter(const QString &sCenterName) const
{
    // The first match in registration order wins; for example, "tools" finds a center titled
    // "Tools".
    for (ICustomCenterPlugin *center : m_appCenterList)
        if (center->CenterTitle().compare(sCenterName, Qt::CaseInsensitive) == 0)
            return center;
    return nullptr;
}

void TdcApplicationServices::GoToCenter(
    const QString &sCenterName, const QString &sFindValue, const QString &sFindField)
{
    // The find value is passed before the center is shown, so ShowCurrentChild can act on it
    // during the same call.
    if (ICustomCenterPlugin *center = findCenter(sCenterName)) {
        center->PassFindInfomation(sFindValue, sFindField);
        center->ShowCurrentChild(this);
    }
}

void TdcApplicationServices::CenterVisible(const QString &sCenterName, bool boValue)
{
    if (ICustomCenterPlugin *center = findCenter(sCenterName))
        center->SetCenterVisible(boValue);
}

void TdcApplicationServices::SetStatusBar(QStatusBar *aBar)
{
    m_statusBar = aBar;
}
void TdcApplicationServices::SetCenterLabel(QLabel *aLabel)
{
    m_centerLabel = aLabel;
}
void TdcApplicationServices::SetActionListProc(TActionListProc aProc)
{
    m_setActionProc = std::move(aProc);
}

void TdcApplicationServices::SetCenterActions(const QList<QAction *> &anActionList)
{
    // With no callback bound, the action list is dropped.
    if (m_setActionProc)
        m_setActionProc(anActionList);
}

QString TdcApplicationServices::CenterCaption() const
{
    // The label is held through a QPointer, so once it is destroyed the caption reads as empty and
    // writes are ignored.
    return m_centerLabel ? m_centerLabel->text() : QString();
}

void TdcApplicationServices::SetCenterCaption(const QString &value)
{
    if (m_centerLabel)
        m_centerLabel->setText(value);
}

void TdcApplicationServices::SetStatusBarText(const QString &value)
{
    if (!m_statusBar)
        return;
    // A status bar without a panel 0 shows the text as a transient message instead.
    if (QLabel *panel = StatusBarPanels::panel(m_statusBar, 0))
        panel->setText(value);
    else
        m_statusBar->showMessage(value);
}

void TdcApplicationServices::SetDataConnection(const db::Database &value)
{
    m_dataConnection = value;
    // Dropping the cached options makes the next options() call build them over the new connection
    // rather than the old one.
    m_options.reset();
}

QDateTime TdcApplicationServices::ServerDateTime() const
{
    // Without a bound server clock, the local machine's time is used.
    return m_serverClock ? m_serverClock() : QDateTime::currentDateTime();
}

ProgramOptions &TdcApplicationServices::options() const
{
    // The options object is created on first use and cached; the member is mutable so that the
    // const getters can build it.
    if (!m_dataConnection.isValid())
        throw db::DbError(
            QStringLiteral("Program options were asked for before the application database was connected."));
    if (!m_options)
        m_options.emplace(m_dataConnection);
    return *m_options;
}

bool TdcApplicationServices::GetProgramOptionBoolean(const QString &sPropertyName, bool boDefault) const
{
    return options().GetAppOptionBoolean(sPropertyName, boDefault);
}
void TdcApplicationServices::SetProgramOptionBoolean(const QString &sPropertyName, bool boValue)
{
    options().SetAppOptionBoolean(sPropertyName, boValue);
}
int TdcApplicationServices::GetProgramOptionInteger(const QString &sPropertyName) const
{
    return options().GetAppOptionInteger(sPropertyName);
}
void TdcApplicationServices::SetProgramOptionInteger(const QString &sPropertyName, int nValue)
{
    options().SetAppOptionInteger(sPropertyName, nValue);
}
Money TdcApplicationServices::GetProgramOptionCurrency(const QString &sPropertyName) const
{
    return options().GetAppOptionCurrency(sPropertyName);
}
void TdcApplicationServices::SetProgramOptionCurrency(const QString &sPropertyName, Money nValue)
{
    options().SetAppOptionCurrency(sPropertyName, nValue);
}
QString TdcApplicationServices::GetProgramOptionString(const QString &sPropertyName) const
{
    return options().GetAppOptionString(sPropertyName);
}
void TdcApplicationServices::SetProgramOptionString(const QString &sPropertyName, const QString &sValue)
{
    options().SetAppOptionString(sPropertyName, sValue);
}
QDateTime TdcApplicationServices::GetProgramOptionDateTime(const QString &sPropertyName) const
{
    return options().GetAppOptionDateTime(sPropertyName);
}
void TdcApplicationServices::SetProgramOptionDateTime(const QString &sPropertyName, const QDateTime &nValue)
{
    options().SetAppOptionDateTime(sPropertyName, nValue);
}

QDate TdcApplicationServices::GetCurrentBusinessDay()
{
    // The business day is derived from the stored options and the server's time, not the local
    // clock.
    return CurrentBusinessDay(options(), ServerDateTime());
}
