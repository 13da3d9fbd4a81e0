/*
 * Keeps report criteria as lines "pipeline;field;alias;operator;values;T or F;" in the list
 * itself. AddCriteria writes a line, splitLine reads one back, CreateSearchCriteria turns lines
 * into engine criteria unless IsSQL is set, and the GetValueAs methods read a value by field name.
 */
#include "reports/criteria/TReportParam.h"

#include "platform/report/ReportEngine.h"

void TReportParam::AddCriteria(const QString &sPipeline, const QString &sFieldName, const QString &sFieldAlias,
    TCriteriaOperatorType ctOperator, const QString &sValues, bool boMandatory)
{
    append(sPipeline + QLatin1Char(';') + sFieldName + QLatin1Char(';') + sFieldAlias + QLatin1Char(';')
        + QString::number(int(ctOperator)) + QLatin1Char(';') + sValues + QLatin1Char(';')
        + (boMandatory ? QStringLiteral("T") : QStringLiteral("F")) + QLatin1Char(';'));
}

QStringList TReportParam::splitLine(const QString &line)
{
    QStringList fields;
    QString rest = line;
    // A trailing ";" yields no empty last field: "a;;b;" gives "a", "" and "b".
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf(QLatin1Char(';'));
        if (at < 0) {
            fields.append(rest);
            break;
        }
        fields.append(rest.left(at));
        rest = rest.mid(at + 1);
    }
    return fields;
}

void TReportParam::CreateSearchCriteria(
    report::ReportEngine &aReport, const std::function<QDateTime()> &serverTime) const
{
    if (IsSQL)
        return;
    for (const QString &line : *this) {
        const QStringList f = splitLine(line);
        report::SearchCriterion c;
        // Fields missing from a short line read as empty strings.
        c.dataView = f.value(0);
        if (c.dataView.isEmpty())
            c.dataView = aReport.reportTemplate().mainView;
        c.field = f.value(1);
        if (c.field.isEmpty())
            continue;
        c.alias = f.value(2);
        int op = f.value(3).trimmed().toInt();
        c.values = f.value(4);
        c.mandatory = f.value(5) == QLatin1String("T");
        // A date line is used only when its values are "today" in any case; it becomes an equality
        // on the server's date, or the local clock's when no server time is given. Other date
        // lines are dropped.
        if (op == ctDate) {
            c.values = c.values.toLower();
            if (c.values != QLatin1String("today"))
                continue;
            const QDateTime now = serverTime ? serverTime() : QDateTime::currentDateTime();
            c.values = report::searchDateText(now.date());
            op = ctEqual;
        }
        // Lines with an unknown operator code are skipped.
        if (!report::isSearchOperator(op))
            continue;
        c.op = report::SearchOperator(op);
        aReport.addCriterion(c);
        if (c.field == QLatin1String("OrderItemNumber"))
            addOrderItemCriterion(aReport, c);
    }
}

void TReportParam::addOrderItemCriterion(report::ReportEngine &aReport, const report::SearchCriterion &line)
{
    const report::ReportTemplate &t = aReport.reportTemplate();
    const report::DataView *main = t.findView(t.mainView);
    if (!main)
        return;
    // The second field of the main view that is a "Number" of its table (by its dictionary name
    // when it has one): a view of orders and their lines offers the order's and the line's.
    const report::ViewField *second = nullptr;
    // With fields Number, Date and Number in the main view, the third field is chosen.
    int seen = 0;
    for (const report::ViewField &f : main->fields) {
        const QString &name = f.tableField.isEmpty() ? f.name : f.tableField;
        if (name == QLatin1String("Number") && ++seen == 2) {
            second = &f;
            break;
        }
    }
    if (!second)
        return;
    report::SearchCriterion numbers;
    numbers.dataView = main->name;
    numbers.field = second->name;
    numbers.op = report::SearchOperator::InList;
    // The order item's values and its mandatory flag carry over, matched as a list.
    numbers.values = line.values;
    numbers.mandatory = line.mandatory;
    // Either number selects the row, when both criteria restrict the same view.
    numbers.orWithPrevious = line.dataView.compare(main->name, Qt::CaseInsensitive) == 0;
    aReport.addCriterion(numbers);
}

QString TReportParam::GetValueAsString(const QString &sField) const
{
    for (const QString &line : *this) {
        const QStringList f = splitLine(line);
        // The first line whose field matches exactly, case included, wins.
        if (f.value(1) == sField)
            return f.value(4);
    }
    return {};
}

int TReportParam::GetValueAsInteger(const QString &sField) const
{
    bool ok = false;
    const int v = GetValueAsString(sField).trimmed().toInt(&ok);
    // A missing field or a value that is not a number gives 0.
    return ok ? v : 0;
}

bool TReportParam::GetValueAsBoolean(const QString &sField) const
{
    const QString v = GetValueAsString(sField).toLower();
    // The lowercased value must begin "true;t;": "True", "t" and "tru" give true; "yes", "1" and
    // an empty value give false.
    return !v.isEmpty() && QStringLiteral("true;t;").startsWith(v);
}
