#pragma once

#include "reports/host/ReportProperties.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Report Properties" as the designer shows it while the program installed no properties
// dialog of its own: description, author, version and category of the report, with its dates
// and factory mark shown. The password is left to the change-password dialog.
class BasicReportPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BasicReportPropertiesDialog(const ReportProperties &properties, QWidget *parent = nullptr);

    // The properties with the entries made.
    ReportProperties properties() const;

    QLineEdit *edDescription;
    QLineEdit *edAuthor;
    QLineEdit *edVersion;
    QComboBox *cbCategory;
    QLabel *labFactoryReport;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    ReportProperties m_properties;
};

// True, with `properties` changed, when OK was pressed.
bool showReportPropertiesBasic(QWidget *owner, ReportProperties &properties);
