#pragma once

#include "reports/store/ReportStore.h"

#include <QAbstractTableModel>

// The report folders the move dialog offers, in the order of their numbers, with one column
// "Report Folders"; the folder named "Favorites" is left out. A folder is renamed in place
// when renaming is allowed: the name is trimmed and cut to the field, and a name the folder
// rules refuse (ReportDialogRules.h) is refused with its message.
class ReportFolderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReportFolderModel(ReportStore store, QObject *parent = nullptr);

    // The store's folders but "Favorites", which holds no report of its own: the folders a
    // report can be put in. A failure to read them is shown and answers none.
    static QList<ReportFolder> folderChoices(const ReportStore &store);

    // Reads the folders again; a failure is shown and leaves the list empty.
    void reload();
    void setRenamingAllowed(bool allowed) { m_renamingAllowed = allowed; }
    bool renamingAllowed() const { return m_renamingAllowed; }

    const QList<ReportFolder> &folders() const { return m_folders; }
    int folderNumber(int row) const;
    // The row of the folder with that number; -1 when none.
    int rowOf(int folderNumber) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    ReportStore m_store;
    QList<ReportFolder> m_folders;
    bool m_renamingAllowed = false;
};
