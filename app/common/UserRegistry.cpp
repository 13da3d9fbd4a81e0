/*
 * Maps registry-style key paths onto one per-user INI settings file, opened afresh by each call,
 * so nothing is held between calls; keyGroup turns every key path into a slash-separated settings
 * group before any read, write or existence check, so one path always reaches one group.
 */
#include "app/common/UserRegistry.h"

#include <QSettings>

namespace UserRegistry {

namespace {

// Backslashes become slashes and outer slashes are dropped: "\Software\Talvenmark\Setup\" gives
// "Software/Talvenmark/Setup"; doubled slashes inside stay.
QString keyGroup(const QString &keyPath)
{
    QString group = keyPath;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

} // namespace

QString settingsKey(const QString &keyPath, const QString &valueName)
{
    return keyGroup(keyPath) + QLatin1Char('/') + valueName;
}

QString fileName()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvenmark")).fileName();
}

bool keyExists(const QString &keyPath)
{
    QSettings values(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvenmark"));
    values.beginGroup(keyGroup(keyPath));
    // A key counts as existing when its group holds a value or a subgroup.
    return !values.childKeys().isEmpty() || !values.childGroups().isEmpty();
}

QVariant readValue(const QString &keyPath, const QString &valueName, const QVariant &defaultValue)
{
    QSettings values(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvenmark"));
    return values.value(settingsKey(keyPath, valueName), defaultValue);
}

void writeValue(const QString &keyPath, const QString &valueName, const QVariant &value)
{
    QSettings values(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvenmark"));
    values.setValue(settingsKey(keyPath, valueName), value);
}

} // namespace UserRegistry
