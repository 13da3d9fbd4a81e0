/*
 * Reads the folder rows once into the default, favourites and "My Reports" folder numbers. It then
 * maps a shown folder to the folder that receives new reports and to the list's filter.
 */
#include "reports/center/ReportCenterFolders.h"

ReportCenterFolders::ReportCenterFolders(const QList<ReportFolder> &folders)
    : m_folders(folders)
{
    if (!m_folders.isEmpty())
        m_defaultFolder = m_folders.constFirst().Number;
    for (const ReportFolder &folder : m_folders) {
        // Each matching row overwrites the number found before it, so the later of two matching
        // rows wins.
        if (folder.Name.contains(QLatin1String("Favorite"), Qt::CaseSensitive))
            m_favoritesFolder = folder.Number;
        if (folder.Name == QLatin1String("My Reports"))
            m_myReportsFolder = folder.Number;
    }
}

int ReportCenterFolders::targetFolder(int shownFolder) const
{
    return isFavoritesView(shownFolder) ? m_myReportsFolder : shownFolder;
}

ReportCenterFolders::ListFilter ReportCenterFolders::listFilter(int shownFolder) const
{
    if (isFavoritesView(shownFolder))
        return { QStringLiteral("True"), QStringLiteral("Favorite") };
    return { QString::number(shownFolder), QStringLiteral("Folder Number") };
}
