#pragma once

#include "platform/report/DisplayList.h"
#include "platform/report/ReportDictionary.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ScriptFunctions.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class QWidget;

namespace report {

// The rows a data view's SQL gave in a test run: the column names and the first rows, or the
// database's own words when the statement failed.
struct ViewTestRun
{
    QStringList columns;
    QList<QVariantList> rows;
    QString error;

    bool failed() const { return !error.isEmpty(); }
};

// What the report designer works on: the template of one report, and the program around it
// that keeps the report (saving, its properties), reads its data (test runs, preview), knows
// the data dictionary, asks the user questions and keeps the designer's settings. The program
// hands the designer one for as long as it is open.
class DesignTarget
{
public:
    enum class Reply { Yes, No, Cancel };

    virtual ~DesignTarget() = default;

    // Edited in place; the designer changes it and asks for it to be saved.
    virtual ReportTemplate &reportTemplate() = 0;
    virtual QString reportName() const = 0;
    // The report has a record of its own (it was saved before).
    virtual bool isStored() const = 0;
    virtual ReportDictionary dictionary() const = 0;

    // Save into the report's own record; Save As asks for a name and folder. True when saved;
    // a failure has been shown.
    virtual bool save(QWidget *owner) = 0;
    virtual bool saveAs(QWidget *owner) = 0;
    // "Report Properties...": true when the user changed them.
    virtual bool showProperties(QWidget *owner) = 0;

    // Lays the template out, asking its search criteria; `progress` hears of the rows laid out
    // and answers false to stop. Null when cancelled or failed (the failure has been shown).
    virtual std::shared_ptr<Document> preview(
        QWidget *owner, const std::function<bool(qint64 done, qint64 total)> &progress)
        = 0;
    virtual ViewTestRun testRun(const DataView &view, int maxRows) = 0;
    // Where the preview's Print sends the document; none by default: nothing is printed.
    virtual PrintOutput printOutput() const { return {}; }
    // The functions the program adds to the script language, listed on the code tab.
    virtual ScriptFunctions scriptFunctions() const { return {}; }

    // A Yes/No/Cancel question, and a Yes/No one (true for Yes).
    virtual Reply ask(const QString &text) = 0;
    virtual bool confirm(const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
    virtual void showAbout(QWidget *owner) = 0;

    // The designer's own settings (window layout), kept per user.
    virtual QVariant setting(const QString &name) const = 0;
    virtual void setSetting(const QString &name, const QVariant &value) = 0;
};

} // namespace report
