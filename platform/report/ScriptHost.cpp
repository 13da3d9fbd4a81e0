#include "platform/report/ScriptHost.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/ScriptFunctions.h"

namespace report {

ScriptHost::ScriptHost(QObject *parent)
    : QObject(parent)
{
    m_engine.installExtensions(QJSEngine::ConsoleExtension);
    QJSValue global = m_engine.globalObject();
    global.setProperty(QStringLiteral("__host"), m_engine.newQObject(this));
    // The host belongs to its owner, not to the script engine's garbage collector.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);

    QString prelude
        = QStringLiteral("function F(a, b) { return b === undefined ? __host.field(String(a), '') : "
                         "__host.field(String(a), String(b)); }\n"
                         "Object.defineProperty(this, 'Page', { get: function() { return __host.page; } });\n"
                         "Object.defineProperty(this, 'PageCount', { get: function() { return __host.pageCount; } });\n"
                         "Object.defineProperty(this, 'RunDate', { get: function() { return __host.runDate; } });\n");
    for (const QString &name : ScriptFunctionRegistry::names())
        prelude += QStringLiteral(
            "function %1() { return __host.callFunction('%1', Array.prototype.slice.call(arguments)); }\n")
                       .arg(name);
    const QJSValue result = m_engine.evaluate(prelude, QStringLiteral("prelude"));
    if (result.isError())
        throw ReportError(QStringLiteral("The report script engine cannot start: %1").arg(result.toString()));
}

ScriptHost::~ScriptHost() = default;

void ScriptHost::check(const QJSValue &result, const QString &where)
{
    if (m_missing) {
        m_missing = false;
        throw MissingFieldError(m_missingView, m_missingField);
    }
    if (result.isError())
        throw ReportError(QStringLiteral("The script of %1 failed: %2").arg(where, result.toString()));
}

void ScriptHost::runScript(const QString &code)
{
    if (code.trimmed().isEmpty())
        return;
    check(m_engine.evaluate(code, QStringLiteral("script")), QStringLiteral("the report"));
}

int ScriptHost::compile(const QString &expression, const QString &where)
{
    const QJSValue fn = m_engine.evaluate(QStringLiteral("(function() { return (%1\n); })").arg(expression), where);
    if (fn.isError() || !fn.isCallable())
        throw ReportError(QStringLiteral("The expression of %1 cannot be read: %2").arg(where, fn.toString()));
    m_compiled.append(fn);
    m_compiledWhere.append(where);
    return int(m_compiled.size()) - 1;
}

QVariant ScriptHost::evaluate(int handle)
{
    QJSValue fn = m_compiled.value(handle);
    const QJSValue result = fn.call();
    check(result, m_compiledWhere.value(handle));
    if (result.isUndefined() || result.isNull())
        return QVariant();
    if (result.isDate())
        return result.toDateTime();
    return result.toVariant();
}

QVariant ScriptHost::field(const QString &first, const QString &second)
{
    const QString view = second.isEmpty() ? m_currentView : first;
    const QString name = second.isEmpty() ? first : second;
    bool found = false;
    const QVariant value = m_reader ? m_reader(view, name, found) : QVariant();
    if (!found) {
        m_missing = true;
        m_missingView = view;
        m_missingField = name;
        m_engine.throwError(QStringLiteral("Column not found: %1").arg(name));
        return {};
    }
    return value;
}

QVariant ScriptHost::callFunction(const QString &name, const QVariantList &args)
{
    auto it = m_functions.find(name);
    if (it == m_functions.end()) {
        std::unique_ptr<ScriptFunction> created = ScriptFunctionRegistry::create(name);
        if (!created) {
            m_engine.throwError(QStringLiteral("%1 is not available").arg(name));
            return {};
        }
        it = m_functions.emplace(name, std::move(created)).first;
    }
    QVariantList params = args;
    const qsizetype count = params.size();
    if (it->second->isFunction())
        params.append(QVariant());
    it->second->execute(params);
    return it->second->isFunction() ? params.value(count) : QVariant();
}

} // namespace report
