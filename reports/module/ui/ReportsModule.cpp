/*
 * Wires the reports module into the reports' context. addReportWindows fills the context's dialog,
 * designer, file, criteria and print slots with this module's functions. dataModuleScriptFunctions
 * builds the script functions over the program's data module.
 */
#include "reports/module/ui/ReportsModule.h"

#include "app/data/DataModuleMain.h"
#include "app/dialogs/ui/TformProgress.h"
#include "platform/report/ui/ReportPrinting.h"
#include "reports/criteria/ui/TmyAutoSearchDialog.h"
#include "reports/dialogs/ui/TformAskReportPassword.h"
#include "reports/dialogs/ui/TformChangePassword.h"
#include "reports/dialogs/ui/TformOpenReport.h"
#include "reports/dialogs/ui/TformReportProperties.h"
#include "reports/files/ui/ReportFileDialogs.h"
#include "reports/host/ReportsContext.h"
#include "reports/host/ui/SessionDesignTarget.h"
#include "reports/script/ReportScriptFunctions.h"

void addReportWindows(ReportsContext &context)
{
    ReportDialogs &dialogs = context.dialogs;
    dialogs.askReportPassword = &AskReportPassword;
    dialogs.askChangeReportPassword = &AskChangeReportPassword;
    dialogs.showReportProperties = &ShowReportProperties;
    dialogs.chooseReport = &ChooseReport;
    dialogs.showProgress = &ShowProgress;
    dialogs.setProgress = &SetProgress;
    dialogs.closeProgress = &CloseProgress;
    context.designer = &openReportDesigner;
    context.files = reportFileActions();
    context.criteriaDialog = &showMyAutoSearchDialog;
    context.printOutput = &report::printWithDialog;
}

report::ScriptFunctions dataModuleScriptFunctions()
{
    ReportScriptContext script;
    script.passValue = [](const QString &name) {
        // DataModuleMain is read at each call rather than when the lambda is built, so while no
        // data module exists the pass value is empty and the template check answers false.
        AppDataServices *data = DataModuleMain ? DataModuleMain->DataServices() : nullptr;
        return data ? data->reportPassValues().GetReportPassValue(name) : QString();
    };
    script.productionTemplateAdded = [] { return DataModuleMain && DataModuleMain->ProductionTemplateAdded(); };
    return reportScriptFunctions(script);
}
