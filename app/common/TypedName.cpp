/*
 * Matches text typed into a pick list against its names and words the refusal when it picks none:
 * matchTypedName decides the match, and typedNameProblem turns that answer into a sentence for the
 * user.
 */
#include "app/common/TypedName.h"

TypedNameMatch matchTypedName(const QStringList &names, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // A name spelled in full wins over any prefix, so "Salt" picks "Salt" even when "Salt Flakes"
    // is listed; of two equal names, the first counts.
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return { TypedNameMatch::Kind::Named, i };
    int found = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (!names.at(i).trimmed().startsWith(text, Qt::CaseInsensitive))
            continue;
        if (found >= 0)
            return { TypedNameMatch::Kind::Several, -1 };
        found = i;
    }
    return found >= 0 ? TypedNameMatch { TypedNameMatch::Kind::Completed, found }
                      : TypedNameMatch { TypedNameMatch::Kind::NoMatch, -1 };
}

QString typedNameProblem(const TypedNameMatch &match, const QString &typed, const QString &what)
{
    const QString text = typed.trimmed();
    switch (match.kind) {
    case TypedNameMatch::Kind::NoMatch:
        return QStringLiteral("No %1 begins with \"%2\".").arg(what, text);
    case TypedNameMatch::Kind::Several:
        return QStringLiteral("More than one %1 begins with \"%2\". Choose one from the list.").arg(what, text);
    default:
        return {};
    }
}
