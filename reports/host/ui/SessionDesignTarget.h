#pragma once

#include "platform/report/DesignTarget.h"

class ReportDesignSession;

// The report designer's view of a design session of the report host: the session's template
// and properties, saving through the host's rules, the host's dictionary and data, the
// program's message boxes, and the designer's settings under the user's registry key
// "\Software\Talvenmark\RepDesigner". Save As and "Report Properties..." show the dialogs of
// the host's context (ReportDialogs), or plain ones of their own when it has none; the
// preview prints through the context's print output, and the code tab lists the context's
// script functions.
class SessionDesignTarget : public report::DesignTarget
{
public:
    static constexpr const char *SettingsKey = "\\Software\\Talvenmark\\RepDesigner";

    explicit SessionDesignTarget(ReportDesignSession &session);

    report::ReportTemplate &reportTemplate() override;
    QString reportName() const override;
    bool isStored() const override;
    report::ReportDictionary dictionary() const override;
    bool save(QWidget *owner) override;
    bool saveAs(QWidget *owner) override;
    bool showProperties(QWidget *owner) override;
    std::shared_ptr<report::Document> preview(
        QWidget *owner, const std::function<bool(qint64 done, qint64 total)> &progress) override;
    report::ViewTestRun testRun(const report::DataView &view, int maxRows) override;
    report::PrintOutput printOutput() const override;
    report::ScriptFunctions scriptFunctions() const override;
    Reply ask(const QString &text) override;
    bool confirm(const QString &text) override;
    void showError(const QString &text) override;
    void showAbout(QWidget *owner) override;
    QVariant setting(const QString &name) const override;
    void setSetting(const QString &name, const QVariant &value) override;

private:
    ReportDesignSession &m_session;
};

// The designer launcher of the report host (ReportsContext::designer): the report designer on
// the session, modal.
void openReportDesigner(QWidget *owner, ReportDesignSession &session);
