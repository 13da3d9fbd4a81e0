#pragma once

#include "reports/store/ReportRecord.h"

#include <QList>
#include <QString>

// The folders of the Reports center and their conventions, read once at start: the first
// folder is shown first; any folder whose name contains "Favorite" (case-sensitive; the last
// one wins) is the favourites view, which lists the reports marked favourite in every folder;
// "My Reports" receives what is made or imported while the favourites view is chosen; the
// recycle bin is folder -2 and has no row.
class ReportCenterFolders
{
public:
    static constexpr int RecycleBin = ReportRecord::RecycleBin;

    ReportCenterFolders() = default;
    explicit ReportCenterFolders(const QList<ReportFolder> &folders);

    const QList<ReportFolder> &folders() const { return m_folders; }
    // The folder shown at first: the first row's number, 0 when there is none.
    int defaultFolder() const { return m_defaultFolder; }
    int favoritesFolder() const { return m_favoritesFolder; }
    int myReportsFolder() const { return m_myReportsFolder; }
    bool isFavoritesView(int folder) const { return folder != 0 && folder == m_favoritesFolder; }

    // The folder a new or imported report goes to while `shownFolder` is shown: "My Reports"
    // for the favourites view (0 when there is no such folder), else the folder shown.
    int targetFolder(int shownFolder) const;

    // What the report list is filtered by for a folder: the value and the field handed to the
    // list's find (favourites view: "True" in "Favorite"; else the number in "Folder Number").
    struct ListFilter
    {
        QString value;
        QString field;
    };
    ListFilter listFilter(int shownFolder) const;

private:
    QList<ReportFolder> m_folders;
    int m_defaultFolder = 0;
    int m_favoritesFolder = 0;
    int m_myReportsFolder = 0;
};
