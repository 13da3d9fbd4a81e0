/*
 * The security window: the left grid lists the groups, and the right list ticks the operations the
 * current group is allowed, where an unticked entry is a deny row. Tick edits live only in the
 * list until saveProfile writes them, which happens when another group is chosen, before a group
 * is added or renamed, and on close. A failed save keeps the user on the group the ticks belong
 * to. Two flags guard this path: m_filling keeps showPermissions' own tick changes from counting
 * as edits, and m_reverting keeps reloads and reverts from saving. ShowSecurity opens the window
 * only for users allowed the security window.
 */
#include "app/security/ui/TformSecurity.h"

#include "app/common/DatabaseErrorReport.h"
#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/ChoiceGrid.h"
#include "app/common/ui/FormControls.h"
#include "app/data/PermissionCodes.h"
#include "app/help/ui/HelpViewer.h"
#include "app/security/SecurityProfile.h"
#include "app/security/UserPermission.h"
#include "app/security/ui/TformAskSecurityGroup.h"
#include "app/security/ui/TformGroupEntry.h"
#include "app/services/ui/TdcApplicationServices.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QColor HeadingColor(214, 223, 196);
// The profile list and the group model are separate models, so their two roles can share one
// value.
constexpr int OperationRole = Qt::UserRole + 1;
constexpr int GroupNumberRole = Qt::UserRole + 1;

// A refused change or a database error, said in an error box.
template <typename Step> bool guarded(const QString &operation, Step step)
{
    // Only these two exception types are caught and reported; any other leaves guarded. True means
    // the step finished without throwing.
    try {
        step();
        return true;
    } catch (const SecurityGroupError &error) {
        Messages::error(error.message());
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(operation, error);
    }
    return false;
}

} // namespace

SecurityContext runningSecurityContext()
{
    SecurityContext context;
    context.database = ApplicationServices().DataConnection();
    // The clock asks the application services on every call, so each date written is the server's
    // time at that moment.
    context.serverTime = [] { return ApplicationServices().ServerDateTime(); };
    context.canUserDoOperation = &loggedInUserMay;
    return context;
}

TformSecurity::TformSecurity(SecurityContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_groups(m_context.database, m_context.serverTime)
{
    setObjectName(QStringLiteral("formSecurity"));
    setWindowTitle(QStringLiteral("Security Groups and Profiles"));
    // A title bar without the system buttons, so the window closes through Close or Esc, and both
    // save first.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setHelpContext(this, HelpContext);
    // These create the widgets that the layout below places, so they must run before it.
    buildGroups();
    buildProfile();
    buildButtons();
    buildPopup();

    auto *left = new QVBoxLayout;
    auto *groupsLabel = buddyLabel(QStringLiteral("Security &Groups"), gridGroups, this);
    left->addWidget(groupsLabel);
    left->addWidget(gridGroups, 1);
    for (QPushButton *button : { btnAdd, btnEdit, btnDelete, btnHelp, btnClose })
        left->addWidget(button);
    auto *right = new QVBoxLayout;
    auto *profileLabel = buddyLabel(QStringLiteral("Group Security &Profile"), lbProfiles, this);
    right->addWidget(profileLabel);
    right->addWidget(lbProfiles, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 0);
    layout->addLayout(right, 1);
    setFixedWidth(450);
    setMinimumHeight(372);
    resize(450, 420);

    // Selects the first group and shows its ticks; the selection signals are muted, so nothing is
    // saved.
    reloadGroups(0);
}

void TformSecurity::buildGroups()
{
    m_groupModel = new QStandardItemModel(0, 1, this);
    m_groupModel->setHorizontalHeaderLabels({ QStringLiteral("Description") });
    gridGroups = new QTableView(this);
    gridGroups->setObjectName(QStringLiteral("gridGroups"));
    gridGroups->setModel(m_groupModel);
    setUpChoiceGrid(gridGroups);
    gridGroups->horizontalHeader()->hide();
    gridGroups->setContextMenuPolicy(Qt::CustomContextMenu);
    gridGroups->setFixedWidth(175);
    // The slot receives the row being left; by then the current row is already the new one.
    connect(gridGroups->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &, const QModelIndex &previous) { currentRowChanged(previous.row()); });
    connect(gridGroups, &QTableView::doubleClicked, this, [this] { editGroup(); });
    connect(gridGroups, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { popupGroups->popup(gridGroups->viewport()->mapToGlobal(pos)); });
}

void TformSecurity::buildProfile()
{
    lbProfiles = new QListWidget(this);
    lbProfiles->setObjectName(QStringLiteral("lbProfiles"));
    // The window's width is fixed: long entries wrap instead of hiding their ends.
    lbProfiles->setWordWrap(true);
    lbProfiles->setResizeMode(QListView::Adjust);
    lbProfiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const SecurityProfileEntry &entry : securityProfileEntries()) {
        auto *item = new QListWidgetItem(entry.text, lbProfiles);
        item->setData(OperationRole, entry.operation);
        if (entry.isHeading()) {
            // Headings are enabled but neither selectable nor checkable, so they carry no tick.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(HeadingColor);
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Every operation starts allowed; showPermissions then sets the real state.
            item->setCheckState(Qt::Checked);
        }
    }
    // A tick changed by the user marks the profile as pending; changes made while filling do not.
    connect(lbProfiles, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            m_listChanged = true;
    });
}

void TformSecurity::buildButtons()
{
    btnAdd = namedButton(QStringLiteral("&Add User Group..."), QStringLiteral("btnAdd"), this);
    btnEdit = namedButton(QStringLiteral("&Edit User Group Name..."), QStringLiteral("btnEdit"), this);
    btnDelete = namedButton(QStringLiteral("Delete User Group..."), QStringLiteral("btnDelete"), this);
    btnHelp = namedButton(QStringLiteral("&Help"), QStringLiteral("btnHelp"), this);
    btnClose = namedButton(QStringLiteral("Close"), QStringLiteral("btnClose"), this);
    for (QPushButton *button : { btnAdd, btnEdit, btnDelete, btnHelp, btnClose })
        button->setAutoDefault(false);
    connect(btnAdd, &QPushButton::clicked, this, &TformSecurity::addGroup);
    connect(btnEdit, &QPushButton::clicked, this, &TformSecurity::editGroup);
    connect(btnDelete, &QPushButton::clicked, this, &TformSecurity::deleteGroup);
    connect(btnHelp, &QPushButton::clicked, this, &TformSecurity::showHelp);
    connect(btnClose, &QPushButton::clicked, this, &TformSecurity::closeWindow);
}

void TformSecurity::buildPopup()
{
    popupGroups = new QMenu(this);
    popupGroups->setObjectName(QStringLiteral("popupGroups"));
    actAdd = popupGroups->addAction(QStringLiteral("Add User Groups..."));
    actAdd->setObjectName(QStringLiteral("actAdd"));
    actAdd->setShortcut(Qt::Key_F8);
    actEdit = popupGroups->addAction(QStringLiteral("Edit User Group Name..."));
    actEdit->setObjectName(QStringLiteral("actEdit"));
    actEdit->setShortcut(Qt::Key_F9);
    popupGroups->addSeparator();
    actDelete = popupGroups->addAction(QStringLiteral("Delete User Group..."));
    actDelete->setObjectName(QStringLiteral("actDelete"));
    actDelete->setShortcut(Qt::Key_Delete);
    // The keys work anywhere in the window, as the buttons' keys.
    addActions({ actAdd, actEdit, actDelete });
    connect(actAdd, &QAction::triggered, this, &TformSecurity::addGroup);
    connect(actEdit, &QAction::triggered, this, &TformSecurity::editGroup);
    connect(actDelete, &QAction::triggered, this, &TformSecurity::deleteGroup);
}

void TformSecurity::reloadGroups(int selectNumber)
{
    QList<SecurityGroup> groups;
    // A read error is reported and leaves the grid empty.
    if (!guarded(QStringLiteral("reading the security groups"), [&] { groups = m_groups.groups(); }))
        groups.clear();
    // row stays 0 when selectNumber matches no group, for example 0, so the first group is chosen.
    int row = 0;
    // Removing rows and setting the current index fire currentRowChanged. With m_reverting set,
    // those calls neither save nor show, and showPermissions below shows the new current group
    // once.
    m_reverting = true;
    m_groupModel->removeRows(0, m_groupModel->rowCount());
    for (int i = 0; i < groups.size(); ++i) {
        auto *item = new QStandardItem(groups[i].description);
        item->setData(groups[i].number, GroupNumberRole);
        m_groupModel->appendRow(item);
        if (groups[i].number == selectNumber)
            row = i;
    }
    if (!groups.isEmpty())
        gridGroups->setCurrentIndex(m_groupModel->index(row, 0));
    m_reverting = false;
    showPermissions();
}

int TformSecurity::currentGroupRow() const
{
    return gridGroups->currentIndex().isValid() ? gridGroups->currentIndex().row() : -1;
}

int TformSecurity::currentGroupNumber() const
{
    const int row = currentGroupRow();
    // 0 means no group is selected; showPermissions then disables the list.
    return row < 0 ? 0 : m_groupModel->item(row)->data(GroupNumberRole).toInt();
}

QString TformSecurity::currentGroupName() const
{
    const int row = currentGroupRow();
    return row < 0 ? QString() : m_groupModel->item(row)->text();
}

QStringList TformSecurity::groupNames() const
{
    QStringList names;
    for (int row = 0; row < m_groupModel->rowCount(); ++row)
        names << m_groupModel->item(row)->text();
    return names;
}

bool TformSecurity::currentIsAdministrator() const
{
    return currentGroupRow() >= 0 && SecurityGroups::isAdministrator(currentGroupName());
}

QListWidgetItem *TformSecurity::profileItem(int operation) const
{
    // Operation 0 belongs to headings and never matches, so it answers nullptr.
    for (int i = 0; i < lbProfiles->count(); ++i)
        if (operation != 0 && lbProfiles->item(i)->data(OperationRole).toInt() == operation)
            return lbProfiles->item(i);
    return nullptr;
}

bool TformSecurity::isTicked(int operation) const
{
    const QListWidgetItem *item = profileItem(operation);
    return item && item->checkState() == Qt::Checked;
}

void TformSecurity::setTicked(int operation, bool ticked)
{
    // A disabled list (the Administrator group or no group) keeps its ticks.
    if (QListWidgetItem *item = profileItem(operation); item && lbProfiles->isEnabled())
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TformSecurity::showPermissions()
{
    // Records which group the ticks belong to; saveProfile writes to this group even after the
    // grid's current row has moved on.
    m_shown = { currentGroupNumber(), currentGroupName() };
    const bool administrator = currentIsAdministrator();
    QSet<int> denied;
    // The Administrator group and no group read nothing, so every entry shows ticked; a read error
    // is reported and also leaves all ticked.
    if (!administrator && m_shown.number != 0)
        guarded(QStringLiteral("reading the group's permissions"),
            [&] { denied = m_groups.deniedOperations(m_shown.number); });
    m_filling = true;
    for (int i = 0; i < lbProfiles->count(); ++i) {
        QListWidgetItem *item = lbProfiles->item(i);
        const int operation = item->data(OperationRole).toInt();
        if (operation != 0)
            item->setCheckState(denied.contains(operation) ? Qt::Unchecked : Qt::Checked);
    }
    m_filling = false;
    // The list now matches the database, so nothing is pending.
    m_listChanged = false;
    lbProfiles->setEnabled(!administrator && m_shown.number != 0);
    updateActions();
}

bool TformSecurity::saveProfile()
{
    // Nothing has been changed since the last show or save, so there is nothing to write.
    if (!m_listChanged)
        return true;
    // Pending ticks for no group or for the Administrator group are dropped, not written.
    if (m_shown.number == 0 || SecurityGroups::isAdministrator(m_shown.description)) {
        m_listChanged = false;
        return true;
    }
    QList<int> denied;
    // Each unticked operation line becomes a deny row. For example, unticking only Vendors saves
    // {Vendors} and removes the group's other inventory deny rows.
    for (const SecurityProfileEntry &entry : securityProfileEntries())
        if (!entry.isHeading() && !isTicked(entry.operation))
            denied << entry.operation;
    // On failure m_listChanged stays set, so the next save tries again.
    if (!guarded(QStringLiteral("saving the group's permissions"),
            [&] { m_groups.saveDeniedOperations(m_shown.number, denied); }))
        return false;
    m_listChanged = false;
    return true;
}

void TformSecurity::currentRowChanged(int previousRow)
{
    if (m_reverting)
        return;
    // The group that was shown is saved before the new one is shown.
    if (!saveProfile()) {
        // The user's ticks stay with their group.
        m_reverting = true;
        gridGroups->setCurrentIndex(m_groupModel->index(previousRow, 0));
        m_reverting = false;
        return;
    }
    showPermissions();
}

bool TformSecurity::selectGroupRow(int row)
{
    if (row < 0 || row >= m_groupModel->rowCount())
        return false;
    gridGroups->setCurrentIndex(m_groupModel->index(row, 0));
    // False when the row is out of range or the selection did not stay there, for example when
    // saving the group being left failed and the row was put back.
    return currentGroupRow() == row;
}

void TformSecurity::updateActions()
{
    // Add stays available; only edit and delete follow the current group.
    const bool changeable = currentGroupRow() >= 0 && !currentIsAdministrator();
    for (QAction *action : { actEdit, actDelete })
        action->setEnabled(changeable);
    for (QPushButton *button : { btnEdit, btnDelete })
        button->setEnabled(changeable);
}

void TformSecurity::addGroup()
{
    // Saving first matters because reloadGroups re-reads every tick and would drop pending ones.
    if (!saveProfile())
        return;
    QString name;
    if (!AskGroupName(this, name, 0, m_groups))
        return;
    int number = 0;
    // On success the new group becomes the current one.
    if (guarded(QStringLiteral("adding the group"), [&] { number = m_groups.addGroup(name); }))
        reloadGroups(number);
}

void TformSecurity::editGroup()
{
    if (currentGroupRow() < 0 || currentIsAdministrator())
        return;
    // Saved for the same reason as in addGroup: the reload after renaming re-reads every tick.
    if (!saveProfile())
        return;
    const int number = currentGroupNumber();
    QString name = currentGroupName();
    if (!AskGroupName(this, name, number, m_groups))
        return;
    // The reload finds the renamed group by its number and keeps it current.
    if (guarded(QStringLiteral("renaming the group"), [&] { m_groups.renameGroup(number, name); }))
        reloadGroups(number);
}

void TformSecurity::deleteGroup()
{
    if (currentGroupRow() < 0 || currentIsAdministrator())
        return;
    const int number = currentGroupNumber();
    const QString name = currentGroupName();
    int members = 0;
    bool othersExist = false;
    // Both reads come before any question, so the user hears of an impossible delete without being
    // asked.
    if (!guarded(QStringLiteral("counting the group's members"), [&] {
            members = m_groups.memberCount(number);
            othersExist = !m_groups.otherGroups(number).isEmpty();
        }))
        return;
    // For example, 3 members and no other group: the delete is refused here.
    if (members > 0 && !othersExist) {
        Messages::error(QStringLiteral("The %1 staff members of this group must first be moved to another security "
                                       "group, and there is none to move them to.")
                            .arg(members));
        return;
    }
    QString question;
    if (members > 0)
        question = QStringLiteral("There are %1 staff members that belong to this group.\n").arg(members);
    question += QStringLiteral("Do you want to delete group \"%1\"?").arg(name);
    if (!Messages::confirm(question))
        return;
    std::optional<int> target;
    if (members > 0) {
        int chosen = 0;
        // AskTargetGroup reads the groups again and may throw; a read error or Cancel (0) ends the
        // delete with nothing changed.
        if (!guarded(
                QStringLiteral("reading the security groups"), [&] { chosen = AskTargetGroup(this, number, m_groups); })
            || chosen == 0)
            return;
        target = chosen;
    }
    if (!guarded(QStringLiteral("deleting the group"), [&] { m_groups.deleteGroup(number, target); }))
        return;
    // Any unsaved ticks belonged to the deleted group and are dropped.
    m_listChanged = false;
    // The row is read before the reload, which moves the selection to the first group.
    const int row = currentGroupRow();
    reloadGroups(0);
    // The selection returns to the same row or to the last one: deleting row 3 of 4 selects row 2.
    if (m_groupModel->rowCount() > 0)
        selectGroupRow(qMin(row, m_groupModel->rowCount() - 1));
}

void TformSecurity::showHelp()
{
    HelpViewer::instance().DisplayHelpByContext(HelpContext);
}

void TformSecurity::closeWindow()
{
    // If the save fails, the window stays open with the unsaved ticks.
    if (saveProfile())
        QDialog::reject();
}

void TformSecurity::reject()
{
    // Esc and every other reject pass through the same save as Close.
    closeWindow();
}

void ShowSecurity(QWidget *owner, const SecurityContext &context)
{
    // A context without a permission check counts as having no permission.
    if (!context.canUserDoOperation || !context.canUserDoOperation(permission::SecurityWindow)) {
        Messages::warning(permission::accessDeniedWarningText());
        return;
    }
    TformSecurity form(context, owner);
    form.exec();
}

void ShowSecurity(QWidget *owner)
{
    // Uses the running program's services and data module.
    ShowSecurity(owner, runningSecurityContext());
}
