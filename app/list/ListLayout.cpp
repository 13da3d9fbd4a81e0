/*
 * Keeps one list window's sort and columns in the user registry, under a key built from the
 * registry path and the caption. Without a registry path, every read is empty and save does
 * nothing.
 */
#include "app/list/ListLayout.h"

#include "app/common/UserRegistry.h"

namespace {
const QString SelectedValue = QStringLiteral("Selected");
}

ListLayout::ListLayout(const QString &registryPath, const QString &caption)
{
    // With path "P" and caption "Customers", the key is "P\ListWindows\Customers\" and the columns
    // key is "P\ListWindows\Customers\Columns".
    if (!registryPath.isEmpty())
        m_key = registryPath + QStringLiteral("\\ListWindows\\") + caption + QLatin1Char('\\');
}

ListLayout::Sort ListLayout::loadSort() const
{
    Sort sort;
    if (!isSet() || !UserRegistry::keyExists(m_key))
        return sort;
    const QVariant field = UserRegistry::readValue(m_key, QStringLiteral("SortField"));
    if (field.isValid())
        sort.field = field.toString();
    const QVariant direction = UserRegistry::readValue(m_key, QStringLiteral("SortDirection"));
    bool ok = false;
    const int value = direction.toInt(&ok);
    // A stored value that is not a number leaves the direction unset; any nonzero number reads as
    // ascending.
    if (direction.isValid() && ok)
        sort.ascending = value != 0;
    return sort;
}

QStringList ListLayout::loadColumns() const
{
    if (!isSet())
        return {};
    return UserRegistry::readValue(columnsKey(), SelectedValue).toStringList();
}

void ListLayout::save(const QString &sortField, bool ascending, const QStringList &columns) const
{
    if (!isSet())
        return;
    UserRegistry::writeValue(m_key, QStringLiteral("SortField"), sortField);
    UserRegistry::writeValue(m_key, QStringLiteral("SortDirection"), ascending ? 1 : 0);
    UserRegistry::writeValue(columnsKey(), SelectedValue, columns);
}
