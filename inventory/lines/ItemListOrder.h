#pragma once

#include <QList>
#include <QString>
#include <algorithm>

// The order of the items and recipes a list offers: by their name (`name`, a description or a
// name) whatever its case, then by number. It is the same on both engines, whatever their
// collation. `Item` has a `number`.
template <typename Item> void sortByName(QList<Item> &items, QString Item::*name)
{
    std::stable_sort(items.begin(), items.end(), [name](const Item &a, const Item &b) {
        const int order = (a.*name).compare(b.*name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.number < b.number;
    });
}
