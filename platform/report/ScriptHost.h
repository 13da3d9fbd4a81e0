#pragma once

#include "platform/report/ScriptFunctions.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace report {

// The script engine of one report run (JavaScript, on QJSEngine). A template's script code
// runs once before the first page; its functions then serve the expressions. Expressions see:
//   F("Field") and F("View", "Field")  a field of the current row (of the band's view, or the
//                                      named view); a field that is not there stops the run
//                                      with MissingFieldError
//   Page, PageCount                    the page being made and the number of pages
//   RunDate                            the date and time the run began (a Date)
// and every function of the table the host was made with, by its name.
//
// Script code runs on a thread of the host's own while the calling thread waits for it, so that
// code that never ends cannot take the program with it. While code runs longer than a moment the
// waiting thread asks the busy check again and again (the preview keeps its window working
// there, and answers false once the user pressed Cancel): a false answer interrupts the code
// and raises RunCancelled. Code that runs past the time limit is interrupted and raises a
// ReportError that names the report and the code. Fields are read on the script's thread while
// the caller waits; the registered functions run on the calling thread.
class ScriptHost
{
public:
    // Answers a field's value; `found` false when the view has no such field.
    using FieldReader = std::function<QVariant(const QString &view, const QString &field, bool &found)>;
    // Asked on the calling thread while code runs; false stops the code as cancelled.
    using BusyCheck = std::function<bool()>;

    static constexpr std::chrono::milliseconds DefaultTimeLimit = std::chrono::seconds(30);

    // Throws ReportError when the engine cannot start. The scripts may call the functions of
    // the table.
    explicit ScriptHost(ScriptFunctions functions = {});
    ~ScriptHost();
    ScriptHost(const ScriptHost &) = delete;
    ScriptHost &operator=(const ScriptHost &) = delete;

    void setFieldReader(FieldReader reader) { m_reader = std::move(reader); }
    void setCurrentView(const QString &view) { m_currentView = view; }
    void setPage(int page) { m_page = page; }
    void setPageCount(int count) { m_pageCount = count; }
    void setRunDate(const QDateTime &when) { m_runDate = when; }
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    QDateTime runDate() const { return m_runDate; }
    // The report whose code runs, for error texts.
    void setReportName(const QString &name) { m_reportName = name; }
    // How long one piece of code (the script, or one expression) may run.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    void setBusyCheck(BusyCheck check) { m_busyCheck = std::move(check); }

    // Runs the template's script code; throws ReportError, MissingFieldError or RunCancelled.
    void runScript(const QString &code);
    // Compiles an expression; `where` names it in error texts. Throws ReportError on a syntax
    // error (or code that runs while it is read), RunCancelled.
    int compile(const QString &expression, const QString &where);
    // Throws ReportError, MissingFieldError or RunCancelled.
    QVariant evaluate(int handle);

    // What the scripts call, on the script's thread.
    QVariant field(const QString &first, const QString &second);
    QVariant callFunction(const QString &name, const QVariantList &args);

private:
    class Runner;
    struct Outcome;

    // Runs a piece of code on the script's thread and takes its outcome back to this one.
    Outcome run(const std::function<void(Outcome &)> &code);
    void check(const Outcome &outcome, const QString &where);

    const ScriptFunctions m_available; // before the runner, whose thread reads it at start
    std::unique_ptr<Runner> m_runner;
    QStringList m_compiledWhere;
    std::map<QString, std::unique_ptr<ScriptFunction>> m_functions;
    FieldReader m_reader;
    QString m_currentView;
    int m_page = 0;
    int m_pageCount = 0;
    QDateTime m_runDate;
    QString m_reportName;
    std::chrono::milliseconds m_timeLimit = DefaultTimeLimit;
    BusyCheck m_busyCheck;
    bool m_missing = false;
    QString m_missingView;
    QString m_missingField;
};

} // namespace report
