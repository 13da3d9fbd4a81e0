#pragma once

#include "reports/host/ReportDialogs.h"
#include "reports/store/ReportStore.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;
class ReportListingModel;

// The open and save dialog of the report store: a folder combo (without "Favorites"), the
// folder's reports as a list or with their size and date, and the name box. In save mode it
// reads "Save <name> As" and offers a new folder. The name is not checked and the list does
// not fill the name box.
class TformOpenReport : public QDialog
{
    Q_OBJECT
public:
    TformOpenReport(const ReportStore &store, const ReportChoice &choice, QWidget *parent = nullptr);

    // Shows the folder with that number in the combo and lists its reports; a number without
    // a folder row shows (and lists) the first folder, so the folder listed is the one shown.
    void SetFolderID(int n);
    int FolderID() const { return FFolderID; }
    void ListFolderReports(int n);
    // New folder: asks its name, adds it and lists it.
    void sbNewFolderClick();
    void setDetailView(bool detail);

    // The choice as the dialog holds it now.
    ReportChoice choice() const;
    bool okPressed() const { return FOKPressed; }

    QLabel *labSaveIn;
    QComboBox *lucFolders;
    QToolButton *sbNewFolder;
    QToolButton *sbListView;
    QToolButton *sbDetailView;
    QStackedWidget *lvItems;
    QListView *lvList;
    QTreeView *lvDetails;
    ReportListingModel *items;
    QLineEdit *edItemName;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildFolderBar();
    void buildReportList();
    void buildNameAndButtons();
    void loadFolders();
    void applyMode();
    void finish(bool ok);

    ReportStore m_store;
    ReportChoice m_choice;
    QList<ReportFolder> m_folders;
    bool FOKPressed = false;
    int FFolderID = -1;
};

// Shows the dialog; true when OK closed it, with the folder and the name chosen in `choice`.
bool ChooseReport(QWidget *owner, const ReportStore &store, ReportChoice &choice);
