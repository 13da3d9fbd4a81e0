#pragma once

#include "platform/report/ReportTemplate.h"

#include <QAbstractTableModel>
#include <functional>

namespace report {

// The designer's criteria editor: the template's stored search criteria, one row each, with
// the view and field restricted, the label the criteria dialog shows, the operator (by its
// name, stored by its ordinal 0 to 13), the values, and whether the criterion is mandatory,
// asked of the user and showing all values.
class CriteriaModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        ViewColumn,
        FieldColumn,
        AliasColumn,
        OperatorColumn,
        ValuesColumn,
        MandatoryColumn,
        AskColumn,
        ShowAllColumn,
        ColumnCount
    };
    // The values a cell offers (operators by name, views, the fields of the row's view).
    static constexpr int ChoicesRole = Qt::UserRole + 2;

    explicit CriteriaModel(ReportTemplate *reportTemplate, QObject *parent = nullptr);

    void setFieldNames(std::function<QStringList(const QString &view)> fieldNames);
    // Call after the template's criteria changed elsewhere.
    void refresh();

    // Answers the new row.
    int addCriterion(const SearchCriterion &criterion);
    void removeCriterion(int row);
    // Moves a criterion one place up (-1) or down (+1); false at the ends.
    bool moveCriterion(int row, int step);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void changed();

private:
    ReportTemplate *m_template;
    std::function<QStringList(const QString &view)> m_fieldNames;
};

} // namespace report
