#pragma once

#include "platform/report/ReportTemplate.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;

namespace report {

// "Choose a Field": a data view of the report and one of its fields. OK is enabled while a
// field is chosen; a double click on a field chooses it.
class FieldPickerDialog : public QDialog
{
    Q_OBJECT
public:
    FieldPickerDialog(const ReportTemplate &reportTemplate, std::function<QStringList(const QString &view)> fieldNames,
        const QString &view, QWidget *parent = nullptr);

    QString view() const;
    QString field() const;
    // Chooses a field of the view shown (tests and callers that know it).
    bool chooseField(const QString &field);

    QComboBox *viewBox() const { return m_views; }
    QListWidget *fieldList() const { return m_fields; }
    QPushButton *okButton() const { return m_ok; }

private:
    void listFields();

    std::function<QStringList(const QString &view)> m_fieldNames;
    QComboBox *m_views;
    QListWidget *m_fields;
    QPushButton *m_ok;
};

// Shows the dialog; true with `view` and `field` set when a field was chosen.
bool pickField(QWidget *owner, const ReportTemplate &reportTemplate,
    const std::function<QStringList(const QString &view)> &fieldNames, QString &view, QString &field);

} // namespace report
