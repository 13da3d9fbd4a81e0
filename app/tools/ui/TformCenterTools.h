#pragma once

#include "app/services/ui/TCustomCenter.h"
#include "app/tools/ToolKeywords.h"

#include <QPointer>
#include <functional>

class CenterActionManager;
class TformToolsPage;
struct ProgramContext;

// The Tools center: its one window is the tools page, shown only to users allowed the Tools
// center. A value handed to the center ("~Tools`defaults") is a keyword that opens one of the
// maintenance windows, after the event that asked for it has finished.
class TformCenterTools : public TCustomCenter
{
    Q_OBJECT
public:
    using WindowLauncher = std::function<void(QWidget *owner)>;
    using TypeListLauncher = std::function<void(QWidget *owner, const QString &tableName)>;

    // The windows a keyword opens: by default the center's own program defaults, category
    // lists and security, and the windows of other subsystems the program's context carries
    // (ToolWindows).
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

    // Opens the windows over the program's context, asking its permission check.
    explicit TformCenterTools(const ProgramContext &program, QObject *owner = nullptr);

    // Tests replace the windows and the permission check.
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
    static Windows windowsOf(const ProgramContext &program);

    Windows m_windows;
    std::function<bool(int)> m_canUserDoOperation;
    QString m_pagesFolder;
};

// Builds the Tools center over the program's context into the main window's client panel and
// its menu entry.
void RegisterToolsCenter(QWidget *panel, CenterActionManager &manager, const ProgramContext &program);
