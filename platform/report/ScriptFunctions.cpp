/*
 * Keeps a table of factories by name and builds a fresh ScriptFunction object from a factory on
 * each call to create or list. The list builds an object for each entry only to read its
 * description, then drops it.
 */
#include "platform/report/ScriptFunctions.h"

namespace report {

void ScriptFunctions::add(const QString &name, ScriptFunctionFactory factory)
{
    m_functions.insert(name, std::move(factory));
}

bool ScriptFunctions::contains(const QString &name) const
{
    return m_functions.contains(name);
}

QStringList ScriptFunctions::names() const
{
    return m_functions.keys();
}

std::unique_ptr<ScriptFunction> ScriptFunctions::create(const QString &name) const
{
    const auto it = m_functions.constFind(name);
    // An empty factory counts as absent, because calling an empty std::function would throw.
    if (it == m_functions.constEnd() || !*it)
        return nullptr;
    return (*it)();
}

QList<ScriptFunctionInfo> ScriptFunctions::list() const
{
    QList<ScriptFunctionInfo> infos;
    for (auto it = m_functions.constBegin(); it != m_functions.constEnd(); ++it) {
        // Entries whose factory is empty or answers null are left out of the list.
        const std::unique_ptr<ScriptFunction> f = it.value() ? it.value()() : nullptr;
        if (!f)
            continue;
        infos.append({ it.key(), f->category(), f->signature(), f->isFunction(), f->hasParams() });
    }
    // Categories ascend, then names within each, so a category "Dates" lists before "Functions".
    std::stable_sort(infos.begin(), infos.end(), [](const ScriptFunctionInfo &a, const ScriptFunctionInfo &b) {
        return a.category == b.category ? a.name < b.name : a.category < b.category;
    });
    return infos;
}

} // namespace report
