#pragma once

#include <QDateTime>
#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

namespace report {

class ScriptFunction;

// The script engine of one report run (JavaScript, on QJSEngine). A template's script code
// runs once before the first page; its functions then serve the expressions. Expressions see:
//   F("Field") and F("View", "Field")  a field of the current row (of the band's view, or the
//                                      named view); a field that is not there stops the run
//                                      with MissingFieldError
//   Page, PageCount                    the page being made and the number of pages
//   RunDate                            the date and time the run began (a Date)
// and every function registered in ScriptFunctionRegistry, by its name.
class ScriptHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int page READ page CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(QDateTime runDate READ runDate CONSTANT)
public:
    // Answers a field's value; `found` false when the view has no such field.
    using FieldReader = std::function<QVariant(const QString &view, const QString &field, bool &found)>;

    explicit ScriptHost(QObject *parent = nullptr);
    ~ScriptHost() override;

    void setFieldReader(FieldReader reader) { m_reader = std::move(reader); }
    void setCurrentView(const QString &view) { m_currentView = view; }
    void setPage(int page) { m_page = page; }
    void setPageCount(int count) { m_pageCount = count; }
    void setRunDate(const QDateTime &when) { m_runDate = when; }
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    QDateTime runDate() const { return m_runDate; }

    // Runs the template's script code; throws ReportError or MissingFieldError.
    void runScript(const QString &code);
    // Compiles an expression; `where` names it in error texts. Throws ReportError on a syntax error.
    int compile(const QString &expression, const QString &where);
    // Throws ReportError or MissingFieldError.
    QVariant evaluate(int handle);

    Q_INVOKABLE QVariant field(const QString &first, const QString &second);
    Q_INVOKABLE QVariant callFunction(const QString &name, const QVariantList &args);

private:
    void check(const QJSValue &result, const QString &where);

    QJSEngine m_engine;
    QList<QJSValue> m_compiled;
    QStringList m_compiledWhere;
    std::map<QString, std::unique_ptr<ScriptFunction>> m_functions;
    FieldReader m_reader;
    QString m_currentView;
    int m_page = 0;
    int m_pageCount = 0;
    QDateTime m_runDate;
    bool m_missing = false;
    QString m_missingView;
    QString m_missingField;
};

} // namespace report
