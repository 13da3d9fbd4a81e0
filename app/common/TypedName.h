#pragma once

#include <QString>
#include <QStringList>

// What a name typed into a list of names picks, as a pick list's completion offers it: the name
// it spells (whatever its case), else the one name that begins with it. Blanks around the text
// do not count.
struct TypedNameMatch
{
    enum class Kind {
        Nothing, // nothing was typed
        Named, // a name spelled in full
        Completed, // the one name that begins with the text
        NoMatch, // no name begins with the text
        Several, // more than one name begins with it
    };
    Kind kind = Kind::Nothing;
    int index = -1; // the name picked, -1 when none is

    bool picked() const { return index >= 0; }
};

TypedNameMatch matchTypedName(const QStringList &names, const QString &typed);

// The plain sentence that tells the user why the typed text picked no name ("" when it picked
// one or nothing was typed); `what` names the kind of entry ("inventory item").
QString typedNameProblem(const TypedNameMatch &match, const QString &typed, const QString &what);
