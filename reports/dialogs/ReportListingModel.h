#pragma once

#include "reports/store/ReportStore.h"

#include <QAbstractTableModel>

// The reports of one folder as the open and save dialog lists them: "Report Name", "Size"
// (whole kilobytes) and "Modified" (the display date-time format).
class ReportListingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReportListingModel(ReportStore store, QObject *parent = nullptr);

    // Lists the folder's reports; a failure is shown and leaves the list empty.
    void listFolder(int folder);
    int folder() const { return m_folder; }
    const QList<ReportListing> &reports() const { return m_reports; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ReportStore m_store;
    int m_folder = -1;
    QList<ReportListing> m_reports;
};
