/*
 * A Qt dialog that owns a ServerDiscovery and mirrors it. Its three stacked pages (searching,
 * server list, adapter) are built once, and refresh() copies the discovery's View into the widgets
 * whenever changed() fires. User input goes back to the discovery, buttons and double-clicks
 * through run() so that a failure is kept by runGuarded instead of escaping the event loop.
 * runModal() spins a local event loop until closed(), and the window shows itself only when the
 * view asks for it. A close request through the title bar or Escape is handed to the discovery,
 * which may keep the dialog open.
 */
#include "app/discovery/ui/TformFindDatabaseServer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint keeps the title bar but asks for no system
// buttons, and the dialog stays above other windows.
TformFindDatabaseServer::TformFindDatabaseServer(std::unique_ptr<ServerDiscovery> discovery, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_discovery(std::move(discovery))
{
    setObjectName(QStringLiteral("formFindDatabaseServer"));
    setWindowModality(Qt::ApplicationModal);
    pages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    buildSearchingPage();
    buildServerListPage();
    buildAdapterPage();

    connect(m_discovery.get(), &ServerDiscovery::changed, this, &TformFindDatabaseServer::refresh);
    // On closed() the bar with range 0..0 (endless motion) gets range 0..1 and stops, then the
    // dialog hides.
    connect(m_discovery.get(), &ServerDiscovery::closed, this, [this] {
        animation->setRange(0, 1);
        hide();
    });
    // The first refresh makes the widgets match the view before any changed() arrives.
    refresh();
}

TformFindDatabaseServer::~TformFindDatabaseServer() = default;

// Steps that can end the search go through here; FindDatabaseServer reads failure() after
// runModal() returns.
void TformFindDatabaseServer::run(const std::function<void()> &step)
{
    m_discovery->runGuarded(step);
}

void TformFindDatabaseServer::buildSearchingPage()
{
    tsSearching = new QWidget(pages);
    tsSearching->setObjectName(QStringLiteral("tsSearching"));
    tsSearching->setWindowTitle(QStringLiteral("Searching"));
    auto *layout = new QVBoxLayout(tsSearching);
    animation = new QProgressBar(tsSearching);
    animation->setRange(0, 0); // runs while the search does
    animation->setTextVisible(false);
    layout->addWidget(animation);
    layout->addWidget(boldLabel(QStringLiteral("Searching for server..."), tsSearching));
    layout->addWidget(boldLabel(QStringLiteral("Please wait."), tsSearching));
    meterRetry = new QProgressBar(tsSearching);
    meterRetry->setObjectName(QStringLiteral("meterRetry"));
    meterRetry->setRange(0, 100);
    meterRetry->setValue(0);
    layout->addWidget(meterRetry);
    auto *note
        = new QLabel(QStringLiteral("Note: If there is a firewall notice asking if a program (or port) is allowed "
                                    "access, please click on Unblock (or Allow)  button."),
            tsSearching);
    note->setWordWrap(true);
    layout->addWidget(note);
    btnStopSearching = new QPushButton(QStringLiteral("Stop Searching"), tsSearching);
    layout->addWidget(btnStopSearching, 0, Qt::AlignRight);
    // Stop, connect, search again, abort, double-click and continue go through run(); the other
    // inputs call the discovery directly.
    connect(btnStopSearching, &QPushButton::clicked, this, [this] { run([this] { m_discovery->stopSearching(); }); });
    pages->addWidget(tsSearching);
}

void TformFindDatabaseServer::buildServerListPage()
{
    tsServerList = new QWidget(pages);
    tsServerList->setObjectName(QStringLiteral("tsServerList"));
    tsServerList->setWindowTitle(QStringLiteral("Server List"));
    // Both filters are handled in eventFilter(): a mouse press on the page background toggles the
    // check boxes, a double-click on the first message toggles the server IP panel.
    tsServerList->installEventFilter(this);
    auto *layout = new QVBoxLayout(tsServerList);
    labMessage1 = boldLabel(QString(), tsServerList);
    labMessage1->setWordWrap(true);
    labMessage1->installEventFilter(this);
    layout->addWidget(labMessage1);
    labMessage2 = new QLabel(tsServerList);
    labMessage2->setWordWrap(true);
    layout->addWidget(labMessage2);
    lbServers = new QListWidget(tsServerList);
    layout->addWidget(lbServers, 1);

    panelServerIP = new QWidget(tsServerList);
    auto *ipLayout = new QHBoxLayout(panelServerIP);
    ipLayout->setContentsMargins(0, 0, 0, 0);
    auto *ipLabel = new QLabel(QStringLiteral("Server IP:"), panelServerIP);
    edComputerIP = new QLineEdit(panelServerIP);
    edComputerIP->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(\\d{1,3}\\.){0,3}\\d{0,3}$")), edComputerIP));
    ipLabel->setBuddy(edComputerIP);
    ipLayout->addWidget(ipLabel);
    ipLayout->addWidget(edComputerIP, 1);
    layout->addWidget(panelServerIP);

    ckDoNotClear = new QCheckBox(QStringLiteral("Do not clear other servers"), tsServerList);
    ckSaveDefault = new QCheckBox(QStringLiteral("Save selected as the default server"), tsServerList);
    layout->addWidget(ckDoNotClear);
    layout->addWidget(ckSaveDefault);

    auto *buttons = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("Connect to Server"), tsServerList);
    btnSearchAgain = new QPushButton(QStringLiteral("Search Again"), tsServerList);
    btnAbort = new QPushButton(QStringLiteral("Abort Connection"), tsServerList);
    btnSelectAdapter = new QPushButton(QStringLiteral("Select Network Adapter"), tsServerList);
    buttons->addWidget(btnSelectAdapter);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnSearchAgain);
    buttons->addWidget(btnAbort);
    layout->addLayout(buttons);

    connect(lbServers, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { m_discovery->chooseLine(lbServers->row(item)); });
    connect(lbServers, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int line = lbServers->row(item);
        run([this, line] { m_discovery->doubleClickLine(line); });
    });
    // Refresh writes these values back with signals blocked, so its own updates do not come back
    // here as user input.
    connect(
        edComputerIP, &QLineEdit::textChanged, this, [this](const QString &text) { m_discovery->setServerIp(text); });
    connect(ckDoNotClear, &QCheckBox::toggled, this, [this](bool on) { m_discovery->setDoNotClear(on); });
    connect(ckSaveDefault, &QCheckBox::toggled, this, [this](bool on) { m_discovery->setSaveDefault(on); });
    connect(btnClose, &QPushButton::clicked, this, [this] { run([this] { m_discovery->connectToServer(); }); });
    connect(btnSearchAgain, &QPushButton::clicked, this, [this] { run([this] { m_discovery->searchAgain(); }); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { run([this] { m_discovery->abortConnection(); }); });
    connect(btnSelectAdapter, &QPushButton::clicked, this, [this] { m_discovery->selectNetworkAdapter(); });
    pages->addWidget(tsServerList);
}

void TformFindDatabaseServer::buildAdapterPage()
{
    tsAdapter = new QWidget(pages);
    tsAdapter->setObjectName(QStringLiteral("tsAdapter"));
    tsAdapter->setWindowTitle(QStringLiteral("Adapter List"));
    auto *layout = new QVBoxLayout(tsAdapter);
    auto *label = new QLabel(QStringLiteral("Select a &Network Adapter"), tsAdapter);
    lbAdapters = new QListWidget(tsAdapter);
    label->setBuddy(lbAdapters);
    layout->addWidget(label);
    layout->addWidget(lbAdapters, 1);
    groupAdapter = new QGroupBox(QStringLiteral(" Selected Adapter "), tsAdapter);
    auto *grid = new QGridLayout(groupAdapter);
    labName = new QLabel(groupAdapter);
    labIP = new QLabel(groupAdapter);
    labMAC = new QLabel(groupAdapter);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), groupAdapter), 0, 0);
    grid->addWidget(labName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("IP:"), groupAdapter), 1, 0);
    grid->addWidget(labIP, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("MAC:"), groupAdapter), 2, 0);
    grid->addWidget(labMAC, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(groupAdapter);
    btnContinue = new QPushButton(QStringLiteral("Continue"), tsAdapter);
    layout->addWidget(btnContinue, 0, Qt::AlignRight);
    // Refresh refills this list with its signals blocked, so clearing and refilling it sends no
    // row to chooseAdapter().
    connect(lbAdapters, &QListWidget::currentRowChanged, this, [this](int row) { m_discovery->chooseAdapter(row); });
    connect(btnContinue, &QPushButton::clicked, this, [this] { run([this] { m_discovery->continueWithAdapter(); }); });
    pages->addWidget(tsAdapter);
}

void TformFindDatabaseServer::refresh()
{
    const ServerDiscovery::View &view = m_discovery->view();
    setWindowTitle(view.caption);
    switch (view.page) {
    case ServerDiscovery::Page::Searching:
        pages->setCurrentWidget(tsSearching);
        break;
    case ServerDiscovery::Page::ServerList:
        pages->setCurrentWidget(tsServerList);
        break;
    case ServerDiscovery::Page::Adapter:
        pages->setCurrentWidget(tsAdapter);
        break;
    }
    // The meter is clamped to the bar's range, e.g. 130 shows as 100 and -5 as 0.
    meterRetry->setValue(qBound(0, view.meter, 100));
    labMessage1->setText(view.message1);
    labMessage2->setText(view.message2);

    // The list is rebuilt only when its texts differ from the view, so a refresh with the same
    // lines keeps the user's current selection.
    QStringList lines;
    for (int i = 0; i < lbServers->count(); ++i)
        lines.append(lbServers->item(i)->text());
    if (lines != view.serverLines) {
        lbServers->clear();
        lbServers->addItems(view.serverLines);
    }
    lbServers->setVisible(view.serverListVisible);
    btnClose->setVisible(view.connectVisible);
    btnSelectAdapter->setVisible(view.selectAdapterVisible);
    panelServerIP->setVisible(view.serverIpPanelVisible);
    // Setting the text only when it differs leaves the cursor alone while the user types; the
    // blocker keeps textChanged from calling setServerIp() again.
    if (edComputerIP->text() != view.serverIp) {
        const QSignalBlocker block(edComputerIP);
        edComputerIP->setText(view.serverIp);
    }
    ckDoNotClear->setVisible(view.checkBoxesVisible);
    ckSaveDefault->setVisible(view.checkBoxesVisible);
    {
        const QSignalBlocker block1(ckDoNotClear);
        const QSignalBlocker block2(ckSaveDefault);
        ckDoNotClear->setChecked(view.doNotClear);
        ckSaveDefault->setChecked(view.saveDefault);
    }

    QStringList adapters;
    for (int i = 0; i < lbAdapters->count(); ++i)
        adapters.append(lbAdapters->item(i)->text());
    if (adapters != view.adapters) {
        const QSignalBlocker block(lbAdapters);
        lbAdapters->clear();
        lbAdapters->addItems(view.adapters);
    }
    labName->setText(view.adapterName);
    labIP->setText(view.adapterIp);
    labMAC->setText(view.adapterMac);
    btnContinue->setEnabled(view.continueEnabled);

    // A finished search never shows the dialog again; a view that is no longer visible hides it.
    if (view.visible && !isVisible() && !m_discovery->finished())
        show();
    else if (!view.visible && isVisible())
        hide();
}

void TformFindDatabaseServer::runModal()
{
    // The dialog is centred horizontally and placed a fifth down the free screen area, e.g. free
    // area 1920x1040 at (0,0) and width 500 give x 710, y 208.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        move(free.x() + (free.width() - width()) / 2, free.y() + free.height() / 5);
    }
    // A search already finished, e.g. during the first broadcast, returns without a loop, since
    // only closed() quits that loop.
    if (m_discovery->finished())
        return;
    QEventLoop loop;
    connect(m_discovery.get(), &ServerDiscovery::closed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    // The dialog hides even when closed() came with the window still shown.
    hide();
}

// Escape does not close the dialog by itself; the discovery decides, and a close it accepts hides
// the dialog through closed().
void TformFindDatabaseServer::reject()
{
    run([this] { m_discovery->close(); });
}

void TformFindDatabaseServer::closeEvent(QCloseEvent *event)
{
    // While the search runs, the close is refused here and passed to the discovery, whose close()
    // may keep the dialog open; once finished, the normal close applies.
    if (!m_discovery->finished()) {
        event->ignore();
        run([this] { m_discovery->close(); });
        return;
    }
    QDialog::closeEvent(event);
}

// Returning true consumes the event, so the label and page see neither the double-click nor the
// press themselves.
bool TformFindDatabaseServer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == labMessage1 && event->type() == QEvent::MouseButtonDblClick) {
        m_discovery->toggleServerIpPanel();
        return true;
    }
    if (watched == tsServerList && event->type() == QEvent::MouseButtonPress) {
        m_discovery->toggleCheckBoxes();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
