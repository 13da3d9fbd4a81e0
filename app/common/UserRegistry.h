#pragma once

#include <QString>
#include <QVariant>

// The current user's registry values: one INI file under the user's config home
// (organisation "Talvenmark"), holding each value under its registry key path and value
// name, e.g. key "\Software\Talvenmark\Setup", value "Login".
namespace UserRegistry {

// The settings key of a value: "Software/Talvenmark/Setup/Login".
QString settingsKey(const QString &keyPath, const QString &valueName);
// The file the values live in.
QString fileName();

bool keyExists(const QString &keyPath);
// Reading never creates the key.
QVariant readValue(const QString &keyPath, const QString &valueName, const QVariant &defaultValue = {});
void writeValue(const QString &keyPath, const QString &valueName, const QVariant &value);

} // namespace UserRegistry
