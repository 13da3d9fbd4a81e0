#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class ReportStore;

// "Save <name> As" as the designer shows it while the program installed no save dialog of its
// own: a folder of the store (not the favourites folder) and a report name. "&Save" is enabled
// while a name is typed and a folder chosen.
class BasicSaveReportDialog : public QDialog
{
    Q_OBJECT
public:
    BasicSaveReportDialog(const ReportStore &store, const QString &name, int folder, QWidget *parent = nullptr);

    QString itemName() const;
    // The chosen folder's number; 0 when none is chosen.
    int folder() const;

    QComboBox *lucFolders;
    QLineEdit *edItemName;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void updateOk();
};

// True, with `name` and `folder` set, when the user chose to save.
bool askSaveReportBasic(QWidget *owner, const ReportStore &store, QString &name, int &folder);
