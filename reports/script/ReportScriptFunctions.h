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
    QString signature() const override;
    bool isFunction() const override { return false; }
    bool hasParams() const override { return true; }
    void execute(QVariantList &params) override;
};

// "function GetReportPassValue(sFieldName : string) : string;": the data module's pass value
// of that name (ignoring case), empty when there is none.
class TdcGetReportParamFunction : public TdcProductionStorage
{
public:
    QString signature() const override;
    bool isFunction() const override { return true; }
    bool hasParams() const override { return true; }
    void execute(QVariantList &params) override;
};

// What the functions ask of the data module; the program hands in the data module's, tests
// their own.
struct ReportScriptContext
{
    std::function<QString(const QString &name)> passValue;
    std::function<bool()> productionTemplateAdded;
};

// Registers both functions with the engine, once per run; the context answers their questions.
void registerReportScriptFunctions(ReportScriptContext context);
// Removes both names again.
void unregisterReportScriptFunctions();
