#pragma once

#include <QDateTime>
#include <QString>

// The user of this run, set by the login. The data module exposes it; every permission
// check and every audit row of the run reads it from here.
struct LoggedInUser
{
    QString UserID; // the user's "Code"
    QString UserName; // "First Name" + " " + "Last Name"
    int UserGroup = 0; // "Security Group"; 0 until a login succeeds
    QDateTime LoginTime; // local time of the last successful login
};
