#include "reports/module/ui/ReportsModule.h"

#include "app/data/DataModuleMain.h"
#include "app/dialogs/ui/TformProgress.h"
#include "app/printing/ReportPrinter.h"
#include "platform/report/ui/ReportPrinting.h"
#include "reports/criteria/ui/TmyAutoSearchDialog.h"
#include "reports/dialogs/ui/TformAskReportPassword.h"
#include "reports/dialogs/ui/TformChangePassword.h"
#include "reports/dialogs/ui/TformOpenReport.h"
#include "reports/dialogs/ui/TformReportProperties.h"
#include "reports/files/ui/ReportFileDialogs.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/host/ReportDialogs.h"
#include "reports/host/ReportFileActions.h"
#include "reports/host/TformReportCore.h"
#include "reports/host/ui/SessionDesignTarget.h"
#include "reports/script/ReportScriptFunctions.h"

void initializeReportsModule()
{
    ReportScriptContext script;
    script.passValue = [](const QString &name) {
        AppDataServices *data = DataModuleMain ? DataModuleMain->DataServices() : nullptr;
        return data ? data->reportPassValues().GetReportPassValue(name) : QString();
    };
    script.productionTemplateAdded = [] { return DataModuleMain && DataModuleMain->ProductionTemplateAdded(); };
    registerReportScriptFunctions(script);
    registerMyAutoSearchDialog();
    report::installPrinterOutput();

    ReportDialogs dialogs;
    dialogs.askReportPassword = &AskReportPassword;
    dialogs.askChangeReportPassword = &AskChangeReportPassword;
    dialogs.showReportProperties = &ShowReportProperties;
    dialogs.chooseReport = &ChooseReport;
    dialogs.showProgress = &ShowProgress;
    dialogs.setProgress = &SetProgress;
    dialogs.closeProgress = &CloseProgress;
    setReportDialogs(dialogs);
    // The host's Design and New Report open the report designer.
    registerReportDesigner();
    // The Reports center's report-file import and export.
    registerReportFileActions();

    // The purchase-order and transfer forms of the inventory windows print through the host.
    registerReportPrinter();
}

void finalizeReportsModule()
{
    unregisterReportScriptFunctions();
    unregisterMyAutoSearchDialog();
    setReportPrinter({});
    setReportDesignerLauncher({});
    setReportFileActions({});
}
