#pragma once

#include "app/discovery/ServerDiscovery.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// "Data Server Discovery": mirrors a ServerDiscovery and stays hidden until the search has a
// page to show (the retry meter, the server list, the adapter list).
class TformFindDatabaseServer : public QDialog
{
    Q_OBJECT
public:
    TformFindDatabaseServer(std::unique_ptr<ServerDiscovery> discovery, QWidget *parent = nullptr);
    ~TformFindDatabaseServer() override;

    ServerDiscovery &discovery() { return *m_discovery; }

    // Places the dialog (centred, a fifth of the free screen height from the top) and runs
    // its event loop until the search is over; the dialog is shown only while a page is.
    void runModal();

    QStackedWidget *pages;
    QWidget *tsSearching;
    QWidget *tsServerList;
    QWidget *tsAdapter;
    QProgressBar *animation;
    QProgressBar *meterRetry;
    QPushButton *btnStopSearching;
    QLabel *labMessage1;
    QLabel *labMessage2;
    QListWidget *lbServers;
    QPushButton *btnClose;
    QPushButton *btnSearchAgain;
    QPushButton *btnAbort;
    QPushButton *btnSelectAdapter;
    QWidget *panelServerIP;
    QLineEdit *edComputerIP;
    QCheckBox *ckDoNotClear;
    QCheckBox *ckSaveDefault;
    QListWidget *lbAdapters;
    QGroupBox *groupAdapter;
    QLabel *labName;
    QLabel *labIP;
    QLabel *labMAC;
    QPushButton *btnContinue;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSearchingPage();
    void buildServerListPage();
    void buildAdapterPage();
    void refresh();
    void run(const std::function<void()> &step);

    std::unique_ptr<ServerDiscovery> m_discovery;
};
