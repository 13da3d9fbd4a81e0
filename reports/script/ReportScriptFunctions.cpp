/*
 * Implements the two script functions and registers each by name with a factory that captures one
 * context callback. Every function object the table creates then calls the data module through its
 * own copy of that callback.
 */
#include "reports/script/ReportScriptFunctions.h"

QString TdcGetProductionListFunction::signature() const
{
    return QStringLiteral("procedure GetProductionList(nTicket, nLineOrder : integer; aStringList: TStringList);");
}

void TdcGetProductionListFunction::execute(QVariantList &params)
{
    if (!m_productionTemplateAdded || !m_productionTemplateAdded())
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
    const QString value = m_passValue ? m_passValue(name) : QString();
    // The result goes in the second parameter slot, and a shorter list is padded first, so a call
    // passing only the name still gets its value at index 1. A missing callback or a missing name
    // gives an empty string.
    while (params.size() < 2)
        params.append(QVariant());
    params[1] = value;
}

report::ScriptFunctions reportScriptFunctions(ReportScriptContext context)
{
    report::ScriptFunctions functions;
    functions.add(QStringLiteral("GetProductionList"),
        [added = context.productionTemplateAdded] { return std::make_unique<TdcGetProductionListFunction>(added); });
    functions.add(QStringLiteral("GetReportPassValue"),
        [passValue = context.passValue] { return std::make_unique<TdcGetReportParamFunction>(passValue); });
    return functions;
}
