#pragma once

#include "platform/report/DesignTarget.h"
#include "platform/report/ViewBuilder.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace report {

// The designer's data tab: the report's data views and the main view; for the chosen view its
// name, its master with the linking fields, its sort order and its SQL, with a test run that
// shows the first rows or the database's error. New views come from the data dictionary (a
// table, the tables joined to it and the fields to read) or start as an empty SQL statement.
class DataViewEditor : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TestRows = 20;

    explicit DataViewEditor(DesignTarget &target, QWidget *parent = nullptr);

    // Shows the template's views again (after it changed elsewhere).
    void refresh();
    QString currentView() const;
    bool selectView(const QString &name);

    // Adds a view built from the dictionary with its criteria; the first view becomes the
    // main view. Answers false when a view of that name exists.
    bool addView(const BuiltView &built);
    void newDictionaryView();
    void newSqlView();
    void deleteView();
    // Runs the chosen view's SQL and shows its first rows, or the error.
    void testSql();

    QListWidget *viewList() const { return m_views; }
    QComboBox *mainViewBox() const { return m_mainView; }
    QLineEdit *nameBox() const { return m_name; }
    QComboBox *masterBox() const { return m_master; }
    QLineEdit *masterFieldsBox() const { return m_masterFields; }
    QLineEdit *detailFieldsBox() const { return m_detailFields; }
    QLineEdit *orderByBox() const { return m_orderBy; }
    QPlainTextEdit *sqlEditor() const { return m_sql; }
    QPushButton *testButton() const { return m_test; }
    QTableView *resultView() const { return m_results; }
    QLabel *messageLabel() const { return m_message; }

signals:
    // Something of the template changed.
    void changed();
    // A view was added, removed or renamed, or the main view changed.
    void viewsChanged();
    // A view's SQL changed: the fields it offers may differ.
    void sqlChanged();

private:
    QWidget *buildViewList();
    QWidget *buildViewDetails();
    QWidget *buildSqlEditor();
    void viewChosen();
    void showView(const DataView *view);
    void nameEdited();
    void masterChosen();
    void linkEdited();
    void orderEdited();
    void sqlEdited();
    void mainViewChosen();
    DataView *current();
    QStringList viewNames() const;

    DesignTarget &m_target;
    bool m_showing = false;
    QListWidget *m_views;
    QComboBox *m_mainView;
    QLineEdit *m_name;
    QComboBox *m_master;
    QLineEdit *m_masterFields;
    QLineEdit *m_detailFields;
    QLineEdit *m_orderBy;
    QPlainTextEdit *m_sql;
    QPushButton *m_test;
    QTableView *m_results;
    QStandardItemModel *m_resultModel;
    QLabel *m_message;
    QPushButton *m_delete;
};

} // namespace report
