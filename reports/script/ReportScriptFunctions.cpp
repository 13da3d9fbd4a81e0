#include "reports/script/ReportScriptFunctions.h"

namespace {
ReportScriptContext &context()
{
    static ReportScriptContext c;
    return c;
}
} // namespace

QString TdcGetProductionListFunction::signature() const
{
    return QStringLiteral("procedure GetProductionList(nTicket, nLineOrder : integer; aStringList: TStringList);");
}

void TdcGetProductionListFunction::execute(QVariantList &params)
{
    if (!context().productionTemplateAdded || !context().productionTemplateAdded())
        return;
    // The parameters are read and nothing is done with them: no production list is kept.
    const QVariant ticket = params.value(0);
    const QVariant lineOrder = params.value(1);
    const QVariant list = params.value(2);
    Q_UNUSED(ticket);
    Q_UNUSED(lineOrder);
    Q_UNUSED(list);
}

QString TdcGetReportParamFunction::signature() const
{
    return QStringLiteral("function GetReportPassValue(sFieldName : string) : string;");
}

void TdcGetReportParamFunction::execute(QVariantList &params)
{
    const QString name = params.value(0).toString();
    const QString value = context().passValue ? context().passValue(name) : QString();
    while (params.size() < 2)
        params.append(QVariant());
    params[1] = value;
}

void registerReportScriptFunctions(ReportScriptContext c)
{
    context() = std::move(c);
    report::ScriptFunctionRegistry::add(
        QStringLiteral("GetProductionList"), [] { return std::make_unique<TdcGetProductionListFunction>(); });
    report::ScriptFunctionRegistry::add(
        QStringLiteral("GetReportPassValue"), [] { return std::make_unique<TdcGetReportParamFunction>(); });
}

void unregisterReportScriptFunctions()
{
    report::ScriptFunctionRegistry::remove(QStringLiteral("GetProductionList"));
    report::ScriptFunctionRegistry::remove(QStringLiteral("GetReportPassValue"));
    context() = ReportScriptContext();
}
