#include "platform/report/ScriptFunctions.h"

#include <QMap>

namespace report {

namespace {

QMap<QString, ScriptFunctionFactory> &registry()
{
    static QMap<QString, ScriptFunctionFactory> functions;
    return functions;
}

} // namespace

void ScriptFunctionRegistry::add(const QString &name, ScriptFunctionFactory factory)
{
    registry().insert(name, std::move(factory));
}

void ScriptFunctionRegistry::remove(const QString &name)
{
    registry().remove(name);
}

bool ScriptFunctionRegistry::contains(const QString &name)
{
    return registry().contains(name);
}

QStringList ScriptFunctionRegistry::names()
{
    return registry().keys();
}

std::unique_ptr<ScriptFunction> ScriptFunctionRegistry::create(const QString &name)
{
    const auto it = registry().constFind(name);
    if (it == registry().constEnd() || !*it)
        return nullptr;
    return (*it)();
}

QList<ScriptFunctionInfo> ScriptFunctionRegistry::list()
{
    QList<ScriptFunctionInfo> infos;
    for (auto it = registry().constBegin(); it != registry().constEnd(); ++it) {
        const std::unique_ptr<ScriptFunction> f = it.value() ? it.value()() : nullptr;
        if (!f)
            continue;
        infos.append({ it.key(), f->category(), f->signature(), f->isFunction(), f->hasParams() });
    }
    std::stable_sort(infos.begin(), infos.end(), [](const ScriptFunctionInfo &a, const ScriptFunctionInfo &b) {
        return a.category == b.category ? a.name < b.name : a.category < b.category;
    });
    return infos;
}

} // namespace report
