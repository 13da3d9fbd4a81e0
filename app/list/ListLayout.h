#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A user's layout of one list window in the user registry, under
// <registry path>\ListWindows\<caption>\: the sort column ("SortField") and direction
// ("SortDirection", 1 ascending, 0 descending) in the key, the column list in its subkey
// "Columns".
class ListLayout
{
public:
    ListLayout() = default;
    ListLayout(const QString &registryPath, const QString &caption);

    bool isSet() const { return !m_key.isEmpty(); }
    QString key() const { return m_key; }
    QString columnsKey() const { return m_key + QStringLiteral("Columns"); }

    struct Sort
    {
        std::optional<QString> field;
        std::optional<bool> ascending;
    };
    // Missing values stay unset; nothing when the key does not exist.
    Sort loadSort() const;
    // The saved column list; empty when none was saved.
    QStringList loadColumns() const;
    void save(const QString &sortField, bool ascending, const QStringList &columns) const;

private:
    QString m_key;
};
