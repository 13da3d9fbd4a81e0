#pragma once

#include "reports/host/ReportProperties.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Report Properties": description, author, version, category and password of the report
// being designed, its dates and whether it is a factory report. A double click on
// "Date Created:" turns the factory mark over. The password boxes show the stored form; a
// password typed there is stored encoded. OK (or F3) closes once both password boxes agree.
class TformReportProperties : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 78;

    explicit TformReportProperties(const ReportProperties &properties, QWidget *parent = nullptr);

    void accept() override;
    // The properties as the dialog holds them now (the password in its stored form).
    ReportProperties properties() const;
    bool factoryMark() const { return FSetAsFactoryReport; }
    void toggleFactoryMark();

    QLineEdit *edDescription;
    QLineEdit *edAuthor;
    QLineEdit *edVersion;
    QComboBox *cbCategory;
    QLineEdit *edPassword;
    QLineEdit *edConfirmPassword;
    QLabel *labDateCreatedCaption;
    QLabel *labDateCreated;
    QLabel *labDateModified;
    QLabel *labFactoryReport;
    QPushButton *btnOK;
    QPushButton *btnHelp;
    QAction *actSave;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildFields();
    void buildButtons();

    ReportProperties m_properties;
    bool FSetAsFactoryReport = false;
};

// Shows the properties dialog over `properties`; on OK they take the dialog's values.
bool ShowReportProperties(QWidget *owner, ReportProperties &properties);
