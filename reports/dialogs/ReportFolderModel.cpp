/*
 * Keeps the store's folders other than "Favorites" as a one-column list and writes in-place
 * renames back to the store. reload replaces the whole list through folderChoices inside a model
 * reset. setData checks a typed name against the folder rules, asks the store to rename, and only
 * then changes the cached row. Database errors are caught and shown with Messages::error instead
 * of being passed on. The renaming flag set from outside decides both flags and setData.
 */
#include "reports/dialogs/ReportFolderModel.h"

#include "app/common/Messages.h"
#include "platform/db/DbError.h"
#include "reports/dialogs/ReportDialogRules.h"

ReportFolderModel::ReportFolderModel(ReportStore store, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(std::move(store))
{
    reload();
}

void ReportFolderModel::reload()
{
    // The reset brackets the swap, so attached views drop their old rows before m_folders changes.
    beginResetModel();
    m_folders = folderChoices(m_store);
    endResetModel();
}

QList<ReportFolder> ReportFolderModel::folderChoices(const ReportStore &store)
{
    QList<ReportFolder> choices;
    try {
        // The comparison is exact and case sensitive, so a folder named "favorites" stays in the
        // list.
        for (const ReportFolder &folder : store.folders())
            if (folder.Name != QLatin1String("Favorites"))
                choices.append(folder);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    return choices;
}

int ReportFolderModel::folderNumber(int row) const
{
    // A row outside the list answers 0.
    return row >= 0 && row < m_folders.size() ? m_folders[row].Number : 0;
}

int ReportFolderModel::rowOf(int folderNumber) const
{
    for (int row = 0; row < m_folders.size(); ++row)
        if (m_folders[row].Number == folderNumber)
            return row;
    return -1;
}

int ReportFolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_folders.size());
}

int ReportFolderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ReportFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_folders.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_folders[index.row()].Name;
    return {};
}

QVariant ReportFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QStringLiteral("Report Folders");
    return {};
}

Qt::ItemFlags ReportFolderModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_renamingAllowed)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ReportFolderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_renamingAllowed || index.row() >= m_folders.size())
        return false;
    ReportFolder &folder = m_folders[index.row()];
    // The name is trimmed, cut to the field, then trimmed again: a 70-character entry whose 60th
    // character is a blank ends up at most 59 characters long, with no trailing blank.
    const QString name = value.toString().trimmed().left(reportdialogs::FolderNameLength).trimmed();
    // An unchanged name counts as success without touching the store.
    if (name == folder.Name)
        return true;
    const QString problem = reportdialogs::folderRenameError(folder.Name, name);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    try {
        // A false answer from the store returns false with no message; only a DbError is shown.
        if (!m_store.renameFolder(folder.Number, name))
            return false;
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // The cached row changes only after the store accepted the rename, so the grid keeps the old
    // name when the store refuses.
    folder.Name = name;
    emit dataChanged(index, index);
    return true;
}
