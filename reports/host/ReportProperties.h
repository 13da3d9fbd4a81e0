#pragma once

#include <QDateTime>
#include <QString>

// The properties of the report being designed, as the properties dialog shows and edits them
// and a save writes them into the report's record. The password is kept only in its stored
// (encoded) form: a typed password goes in through setPasswordTyped.
struct ReportProperties
{
    QString Description;
    QString Author;
    QString Version = QStringLiteral("1");
    QString Category = QStringLiteral("None");
    QString Password; // encoded; empty: none
    bool Favorite = false;
    bool FactoryReport = false; // the factory mark
    QDateTime DateCreated;
    QDateTime DateModified;

    // A password as the user typed it; fewer than 4 characters remove it.
    void setPasswordTyped(const QString &typed);
    bool hasPassword() const { return !Password.isEmpty(); }
};
