#pragma once

#include <QList>
#include <QString>

// One line of a group's security profile: a heading (operation 0) or an operation the group
// is allowed (ticked) or denied (unticked).
struct SecurityProfileEntry
{
    QString text;
    int operation = 0;

    bool isHeading() const { return operation == 0; }
};

// The profile's lines in the order the security window shows them.
const QList<SecurityProfileEntry> &securityProfileEntries();
