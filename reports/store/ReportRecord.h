#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One report of the store: a row of "ReportItemInventory".
struct ReportRecord
{
    static constexpr int RecycleBin = -2;
    enum ItemType { Report = 1, CodeModule = 2, DataModule = 3 };

    int Number = -1;
    int FolderNumber = 0;
    QString Name;
    int Size = 0;
    int ItemType = Report;
    QByteArray Template;
    bool Favorite = false;
    QString Author;
    QString Version;
    QString Category;
    QString Description;
    int FactoryReport = 0;
    QString Password; // encoded (EncodeReportPassword); empty: none
    QDateTime DateModified;
    QDateTime DateCreated;

    bool isFactoryReport() const { return FactoryReport > 0; }
};

// A row of "ReportFolderInventory".
struct ReportFolder
{
    int Number = 0;
    QString Name;
    int ParentNumber = 0;
};

// A report as the open and save dialog lists it: no template.
struct ReportListing
{
    int Number = 0;
    QString Name;
    int Size = 0;
    QDateTime DateModified;
};
