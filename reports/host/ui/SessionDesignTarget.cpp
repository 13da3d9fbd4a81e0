/*
 * Adapts a report design session to the designer's DesignTarget interface by forwarding to the
 * session, its host's context, the program's message boxes and the user registry. Save As and the
 * properties dialog use the dialogs installed in the host's context, or the plain built-in ones
 * when none is installed. Either way the session changes only after the user accepts.
 * openReportDesigner keeps the target on its stack only while the modal designer runs.
 */
#include "reports/host/ui/SessionDesignTarget.h"

#include "app/common/Messages.h"
#include "app/common/UserRegistry.h"
#include "app/help/ui/TformAbout.h"
#include "platform/report/ui/ReportDesigner.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/host/ReportDialogs.h"
#include "reports/host/TformReportCore.h"
#include "reports/host/ui/BasicReportPropertiesDialog.h"
#include "reports/host/ui/BasicSaveReportDialog.h"

SessionDesignTarget::SessionDesignTarget(ReportDesignSession &session)
    : m_session(session)
{
}

report::ReportTemplate &SessionDesignTarget::reportTemplate()
{
    return m_session.reportTemplate();
}

QString SessionDesignTarget::reportName() const
{
    return m_session.reportName();
}

bool SessionDesignTarget::isStored() const
{
    // A session whose report number is below 1 counts as not yet held in the store.
    return m_session.reportNumber() >= 1;
}

report::ReportDictionary SessionDesignTarget::dictionary() const
{
    return m_session.dictionary().forDesigner();
}

bool SessionDesignTarget::save(QWidget *)
{
    return m_session.save();
}

bool SessionDesignTarget::saveAs(QWidget *owner)
{
    // The choice starts from the session's current name and folder, so the dialog opens on them.
    ReportChoice choice;
    choice.mode = ReportChoice::Save;
    choice.name = m_session.reportName();
    choice.folder = m_session.folder();
    const ReportStore &store = m_session.host().store();
    const auto &choose = m_session.host().context().dialogs.chooseReport;
    // Either dialog edits the choice in place; the session's saveAs runs only after the user
    // accepted, so Cancel saves nothing and answers false.
    const bool chosen
        = choose ? choose(owner, store, choice) : askSaveReportBasic(owner, store, choice.name, choice.folder);
    return chosen && m_session.saveAs(choice.name, choice.folder);
}

bool SessionDesignTarget::showProperties(QWidget *owner)
{
    // Edits go to a copy and are written back only when the dialog reports OK, so Cancel leaves
    // the session's properties as they were.
    ReportProperties edited = m_session.properties();
    const auto &show = m_session.host().context().dialogs.showReportProperties;
    if (!(show ? show(owner, edited) : showReportPropertiesBasic(owner, edited)))
        return false;
    m_session.properties() = edited;
    return true;
}

std::shared_ptr<report::Document> SessionDesignTarget::preview(
    QWidget *owner, const std::function<bool(qint64 done, qint64 total)> &progress)
{
    return m_session.preview(owner, progress);
}

report::ViewTestRun SessionDesignTarget::testRun(const report::DataView &view, int maxRows)
{
    return m_session.testView(view, maxRows);
}

report::PrintOutput SessionDesignTarget::printOutput() const
{
    return m_session.host().context().printOutput;
}

report::ScriptFunctions SessionDesignTarget::scriptFunctions() const
{
    return m_session.host().context().scriptFunctions;
}

report::DesignTarget::Reply SessionDesignTarget::ask(const QString &text)
{
    // Any answer other than Yes or No, a closed box among them, is taken as Cancel.
    switch (Messages::ask(text)) {
    case Messages::Answer::Yes:
        return Reply::Yes;
    case Messages::Answer::No:
        return Reply::No;
    default:
        return Reply::Cancel;
    }
}

bool SessionDesignTarget::confirm(const QString &text)
{
    return Messages::confirm(text);
}

void SessionDesignTarget::showError(const QString &text)
{
    Messages::error(text);
}

void SessionDesignTarget::showAbout(QWidget *owner)
{
    ShowAbout(owner);
}

QVariant SessionDesignTarget::setting(const QString &name) const
{
    return UserRegistry::readValue(QString::fromLatin1(SettingsKey), name);
}

void SessionDesignTarget::setSetting(const QString &name, const QVariant &value)
{
    UserRegistry::writeValue(QString::fromLatin1(SettingsKey), name, value);
}

void openReportDesigner(QWidget *owner, ReportDesignSession &session)
{
    SessionDesignTarget target(session);
    report::showReportDesigner(owner, target);
}
