/*
 * Lists one folder's reports in three read-only columns for the open and save dialog. listFolder
 * reloads the rows from the store inside a model reset. data formats each column on request, the
 * size through reportSizeText and the date through DisplayDateTime.
 */
#include "reports/dialogs/ReportListingModel.h"

#include "app/common/InternationalFormats.h"
#include "app/common/Messages.h"
#include "platform/db/DbError.h"
#include "reports/dialogs/ReportDialogRules.h"

ReportListingModel::ReportListingModel(ReportStore store, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(std::move(store))
{
}

void ReportListingModel::listFolder(int folder)
{
    beginResetModel();
    m_folder = folder;
    // Cleared before the load, so a DbError leaves an empty list instead of the previous folder's
    // reports, while m_folder already names the new folder.
    m_reports.clear();
    try {
        m_reports = m_store.reportsInFolder(folder);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    endResetModel();
}

int ReportListingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_reports.size());
}

int ReportListingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ReportListingModel::data(const QModelIndex &index, int role) const
{
    // Only the display role is answered, so the rows carry no edit value.
    if (!index.isValid() || index.row() >= m_reports.size() || role != Qt::DisplayRole)
        return {};
    const ReportListing &r = m_reports[index.row()];
    switch (index.column()) {
    case 0:
        return r.Name;
    case 1:
        return reportdialogs::reportSizeText(r.Size);
    case 2:
        return DisplayDateTime(r.DateModified);
    }
    return {};
}

QVariant ReportListingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Report Name");
    case 1:
        return QStringLiteral("Size");
    case 2:
        return QStringLiteral("Modified");
    }
    return {};
}
