/*
 * Checks how typed text picks one name from a list. matchTypedName trims the text, ignores case
 * and returns a kind together with the picked index, or -1 when no single name is picked.
 * typedNameProblem turns that match into the sentence shown to the user, or an empty string when
 * there is nothing to say.
 */
#include "app/common/TypedName.h"

#include <gtest/gtest.h>

namespace {

// "Flour" is also the start of "Flour, Bread", so these names tell a name spelled in full apart
// from a completion of a longer one.
const QStringList items { QStringLiteral("Flour"), QStringLiteral("Flour, Bread"), QStringLiteral("Olive Oil"),
    QStringLiteral("Salt"), QStringLiteral("Tomatoes, Crushed") };

TEST(TypedName, APartialNameCompletesToTheOneNameThatBeginsWithIt)
{
    using Kind = TypedNameMatch::Kind;
    const struct
    {
        const char *typed;
        Kind kind;
        int index;
    } cases[] = {
        { "tom", Kind::Completed, 4 },
        { "  SA ", Kind::Completed, 3 },
        { "flour", Kind::Named, 0 }, // spelled in full although a longer name begins with it
        { "Flour, bread", Kind::Named, 1 },
        { "fl", Kind::Several, -1 },
        { "oil", Kind::NoMatch, -1 }, // names are completed from their beginning only
        { "", Kind::Nothing, -1 },
        { "   ", Kind::Nothing, -1 },
    };
    for (const auto &c : cases) {
        const TypedNameMatch match = matchTypedName(items, QString::fromLatin1(c.typed));
        EXPECT_EQ(match.kind, c.kind) << c.typed;
        EXPECT_EQ(match.index, c.index) << c.typed;
    }
    // An empty list gives NoMatch rather than Nothing, because the typed text is not blank.
    EXPECT_EQ(matchTypedName({}, QStringLiteral("tom")).kind, Kind::NoMatch);
}

TEST(TypedName, WhatPicksNothingIsSaidInAPlainSentence)
{
    const QString item = QStringLiteral("inventory item");
    const auto problem = [&](const char *typed) {
        const QString text = QString::fromLatin1(typed);
        return typedNameProblem(matchTypedName(items, text), text, item);
    };
    // The message quotes the trimmed text, so the trailing space does not appear in it.
    EXPECT_EQ(problem("zucchini "), QStringLiteral("No inventory item begins with \"zucchini\"."));
    EXPECT_EQ(
        problem("fl"), QStringLiteral("More than one inventory item begins with \"fl\". Choose one from the list."));
    // A completed or blank entry picks a name or asks for none, so there is no sentence to show.
    EXPECT_EQ(problem("tom"), QString());
    EXPECT_EQ(problem(""), QString());
}

} // namespace
