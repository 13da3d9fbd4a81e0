#include "inventory/lines/ItemListOrder.h"

#include <gtest/gtest.h>

namespace {

struct NamedThing
{
    qint64 number = 0;
    QString name;
};

QList<qint64> numbersOf(const QList<NamedThing> &things)
{
    QList<qint64> numbers;
    for (const NamedThing &thing : things)
        numbers.append(thing.number);
    return numbers;
}

} // namespace

// Case does not count, equal names go by number, and the list's first order does not matter.
TEST(ItemListOrder, NamesIgnoreCaseAndEqualNamesGoByNumber)
{
    QList<NamedThing> things { { 7, QStringLiteral("flour") }, { 3, QStringLiteral("Butter") },
        { 5, QStringLiteral("FLOUR") }, { 9, QStringLiteral("apples") }, { 2, QStringLiteral("Flour") } };
    sortByName(things, &NamedThing::name);
    EXPECT_EQ(numbersOf(things), (QList<qint64> { 9, 3, 2, 5, 7 }));
}
