#pragma once

#include "app/services/ui/TCustomCenter.h"
#include "app/tools/ToolKeywords.h"

#include <QPointer>
#include <functional>

class CenterActionManager;
class TformToolsPage;

// The Tools center: its one window is the tools page, shown only to users allowed the Tools
// center. A value handed to the center ("~Tools`defaults") is a keyword that opens one of the
// maintenance windows, after the event that asked for it has finished.
class TformCenterTools : public TCustomCenter
{
    Q_OBJECT
public:
    using WindowLauncher = std::function<void(QWidget *owner)>;
    using TypeListLauncher = std::function<void(QWidget *owner, const QString &tableName)>;

    // The windows a keyword opens, by default the running program's: its own program
    // defaults, category lists and security, and the windows registered in ToolWindows.
    struct Windows
    {
        WindowLauncher programDefaults;
        TypeListLauncher typeList;
        WindowLauncher importProducts;
        WindowLauncher importProductSales;
        WindowLauncher initialCount;
        WindowLauncher costUpdate;
        WindowLauncher security;
        WindowLauncher printerTemplates;
    };

    explicit TformCenterTools(QObject *owner = nullptr);

    // Tests replace the windows and the permission check (default: the logged-in user's).
    void setWindows(Windows windows) { m_windows = std::move(windows); }
    void setCanUserDoOperation(std::function<bool(int)> check) { m_canUserDoOperation = std::move(check); }

    void ShowCurrentChild(QObject *sender) override;

    // Posts the keyword's command to the center; other keywords do nothing.
    void RunToolKeyword(const QString &keyword);
    // Runs a command at once (what the posted command does).
    void runCommand(int command);

    TformToolsPage *ToolsPage() const;

protected:
    TChildForm *CreateMainChild() override;
    void CenterCommand(int command) override;

private:
    // Creates the page unless the center has one captioned "Tools and Preferences".
    void CreateToolsList();
    // Shows the page to a user allowed the Tools center; warns anyone else.
    void showToolsPage(int index);
    bool allowed(int operation) const;
    QWidget *ownerWindow() const;
    Windows runningWindows() const;

    std::optional<Windows> m_windows;
    std::function<bool(int)> m_canUserDoOperation;
};

// Builds the Tools center into the main window's client panel and its menu entry.
void RegisterToolsCenter(QWidget *panel, CenterActionManager &manager);
