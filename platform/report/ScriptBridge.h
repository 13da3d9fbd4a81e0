#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

namespace report {

class ScriptHost;

// What the scripts of a report run see of their host, as the global "__host": the object lives
// on the script's thread, beside its engine, and hands every call on to the host.
class ScriptBridge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int page READ page CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(QDateTime runDate READ runDate CONSTANT)
public:
    explicit ScriptBridge(ScriptHost &host);

    int page() const;
    int pageCount() const;
    QDateTime runDate() const;

    Q_INVOKABLE QVariant field(const QString &first, const QString &second);
    Q_INVOKABLE QVariant callFunction(const QString &name, const QVariantList &args);

private:
    ScriptHost &m_host;
};

} // namespace report
