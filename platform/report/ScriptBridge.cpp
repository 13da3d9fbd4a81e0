/*
 * Forwards every call from the report's scripts straight to the host it was built with, keeping
 * only a reference, so the host must outlive the bridge.
 */
#include "platform/report/ScriptBridge.h"

#include "platform/report/ScriptHost.h"

namespace report {

ScriptBridge::ScriptBridge(ScriptHost &host)
    : m_host(host)
{
}

// Asks the host on each read rather than keeping a value taken at construction.
int ScriptBridge::page() const
{
    return m_host.page();
}

int ScriptBridge::pageCount() const
{
    return m_host.pageCount();
}

QDateTime ScriptBridge::runDate() const
{
    return m_host.runDate();
}

QVariant ScriptBridge::field(const QString &first, const QString &second)
{
    return m_host.field(first, second);
}

QVariant ScriptBridge::callFunction(const QString &name, const QVariantList &args)
{
    return m_host.callFunction(name, args);
}

} // namespace report
