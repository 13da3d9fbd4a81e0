#pragma once

#include "platform/report/ScriptFunctions.h"

#include <QString>
#include <functional>

// The system's functions in the script language of report templates, listed by the designer
// under "Special Functions".
class TdcProductionStorage : public report::ScriptFunction
{
public:
    QString category() const override { return QStringLiteral("Special Functions"); }
};

// "procedure GetProductionList(nTicket, nLineOrder : integer; aStringList: TStringList);":
// reads its parameters when the data module has a production template and changes nothing;
// the list a script passes is left as it was.
class TdcGetProductionListFunction : public TdcProductionStorage
{
public:
    explicit TdcGetProductionListFunction(std::function<bool()> productionTemplateAdded)
        : m_productionTemplateAdded(std::move(productionTemplateAdded))
    {
    }
    QString signature() const override;
    bool isFunction() const override { return false; }
    bool hasParams() const override { return true; }
    void execute(QVariantList &params) override;

private:
    std::function<bool()> m_productionTemplateAdded;
};

// "function GetReportPassValue(sFieldName : string) : string;": the data module's pass value
// of that name (ignoring case), empty when there is none.
class TdcGetReportParamFunction : public TdcProductionStorage
{
public:
    explicit TdcGetReportParamFunction(std::function<QString(const QString &name)> passValue)
        : m_passValue(std::move(passValue))
    {
    }
    QString signature() const override;
    bool isFunction() const override { return true; }
    bool hasParams() const override { return true; }
    void execute(QVariantList &params) override;

private:
    std::function<QString(const QString &name)> m_passValue;
};

// What the functions ask of the data module; the program hands in the data module's, tests
// their own.
struct ReportScriptContext
{
    std::function<QString(const QString &name)> passValue;
    std::function<bool()> productionTemplateAdded;
};

// Both functions, by name, answering their questions through the context: the table the
// reports' context hands to each run and to the designer (ReportsContext::scriptFunctions).
report::ScriptFunctions reportScriptFunctions(ReportScriptContext context);
