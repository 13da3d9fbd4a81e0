#pragma once

#include "app/data/ServerClock.h"
#include "app/security/SecurityGroups.h"

#include <QDialog>
#include <functional>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;

// What the security window works with: the application database, the server's clock that
// dates its rows, and the logged-in user's permissions.
struct SecurityContext
{
    db::Database database;
    ServerClock serverTime;
    std::function<bool(int operation)> canUserDoOperation;
};

// The running program's context: the application services' database and clock, the
// logged-in user's group.
SecurityContext runningSecurityContext();

// "Security Groups and Profiles": the security groups, and for the current one which of the
// inventory program's operations it may do (ticked) or not (unticked). The ticks of a group
// are saved, in one transaction, when another group is chosen and when the window closes; a
// save that fails keeps the window on that group with the ticks as they are. The group
// "Administrator" may do everything and cannot be renamed or deleted.
class TformSecurity : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpContext = 81;

    explicit TformSecurity(SecurityContext context, QWidget *parent = nullptr);

    // The commands, as the buttons, keys and pop-up menu run them.
    void addGroup();
    void editGroup();
    void deleteGroup();
    void showHelp();
    // "Close": saves the ticks; the window stays open when that fails.
    void closeWindow();

    // Makes the row current, saving the ticks of the group shown first; false (and the
    // current group kept) when that save failed.
    bool selectGroupRow(int row);
    int currentGroupRow() const;
    int currentGroupNumber() const;
    QString currentGroupName() const;
    QStringList groupNames() const;

    // The profile line of an operation, null for none.
    QListWidgetItem *profileItem(int operation) const;
    bool isTicked(int operation) const;
    void setTicked(int operation, bool ticked);
    bool listChanged() const { return m_listChanged; }

    void reject() override;

    QTableView *gridGroups = nullptr;
    QListWidget *lbProfiles = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnClose = nullptr;
    QAction *actAdd = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QMenu *popupGroups = nullptr;

private:
    void buildGroups();
    void buildProfile();
    void buildButtons();
    void buildPopup();
    // Fills the grid anew and makes the group of that number current (the first row when gone).
    void reloadGroups(int selectNumber);
    void showPermissions();
    // Saves the ticks of the group shown when they changed; false when that failed.
    bool saveProfile();
    void updateActions();
    bool currentIsAdministrator() const;
    // Saves the ticks of the group shown and shows the new current group's; on a failed save
    // goes back to previousRow.
    void currentRowChanged(int previousRow);

    SecurityContext m_context;
    SecurityGroups m_groups;
    QStandardItemModel *m_groupModel = nullptr;
    // The group whose ticks the profile shows.
    SecurityGroup m_shown;
    bool m_listChanged = false;
    bool m_filling = false;
    bool m_reverting = false;
};

// Shows the security window modally when the user may do operation 20; otherwise the warning
// "Access denied.".
void ShowSecurity(QWidget *owner);
void ShowSecurity(QWidget *owner, const SecurityContext &context);
