#pragma once

#include "platform/report/ReportDictionary.h"
#include "platform/report/ViewBuilder.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace report {

// "New Data View": a data view built from the data dictionary. The user picks a table, ticks
// the tables the dictionary joins to it (and to those) and the fields to read; OK builds the
// view's SQL. A choice the builder refuses says why under the lists and keeps the dialog open.
class DictionaryViewDialog : public QDialog
{
    Q_OBJECT
public:
    DictionaryViewDialog(ReportDictionary dictionary, const QStringList &usedViewNames, QWidget *parent = nullptr);

    // The view built when the dialog was accepted.
    const BuiltView &built() const { return m_built; }
    ViewChoice choice() const;

    bool chooseTable(const QString &table);
    bool setJoined(const QString &table, bool joined);
    bool setFieldChosen(const QString &table, const QString &field, bool chosen);

    QLineEdit *nameBox() const { return m_name; }
    QComboBox *tableBox() const { return m_table; }
    QListWidget *joinList() const { return m_joins; }
    QListWidget *fieldList() const { return m_fields; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *okButton() const { return m_ok; }

    void accept() override;

private:
    void tableChosen();
    void listJoins();
    void listFields();
    QString uniqueViewName(const QString &base) const;

    ReportDictionary m_dictionary;
    QStringList m_usedNames;
    BuiltView m_built;
    bool m_listing = false;
    QLineEdit *m_name;
    QComboBox *m_table;
    QListWidget *m_joins;
    QListWidget *m_fields;
    QLabel *m_message;
    QPushButton *m_ok;
};

// Shows the dialog; true with the view built when OK was pressed.
bool askDictionaryView(
    QWidget *owner, const ReportDictionary &dictionary, const QStringList &usedViewNames, BuiltView &built);

} // namespace report
