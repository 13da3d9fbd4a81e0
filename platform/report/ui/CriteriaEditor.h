#pragma once

#include "platform/report/CriteriaModel.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QTableView;

namespace report {

// The designer's criteria tab: the report's stored search criteria in a grid (view, field,
// label, operator, values, mandatory, asked, show all values), with Add (a field of a view),
// Remove, Move Up and Move Down.
class CriteriaEditor : public QWidget
{
    Q_OBJECT
public:
    CriteriaEditor(ReportTemplate *reportTemplate, std::function<QStringList(const QString &view)> fieldNames,
        QWidget *parent = nullptr);

    void refresh();
    // A new criterion on a field of a view ("equal to", asked, showing all values until the
    // user gives one); answers its row.
    int addCriterion(const QString &view, const QString &field);
    void addWithPicker();
    void removeCurrent();
    void moveCurrent(int step);

    CriteriaModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }

signals:
    void changed();

private:
    ReportTemplate *m_template;
    std::function<QStringList(const QString &view)> m_fieldNames;
    CriteriaModel *m_model;
    QTableView *m_grid;
    QPushButton *m_remove;
    QPushButton *m_up;
    QPushButton *m_down;
};

} // namespace report
