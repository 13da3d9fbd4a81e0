#pragma once

#include "app/home/ui/TformHomePage.h"
#include "app/services/ui/TCustomCenter.h"

class CenterActionManager;
struct ProgramContext;

// The Home center: the first center of the main menu and the one shown at start, before
// anyone logs in. Its one window is the home page; every show refreshes its quick views.
class TformCenterHome : public TCustomCenter
{
    Q_OBJECT
public:
    explicit TformCenterHome(HomeContext context, QObject *owner = nullptr);

    // What the home page it creates next works with.
    void setContext(HomeContext context) { m_context = std::move(context); }

    void ShowCurrentChild(QObject *sender) override;
    // The Home center has nothing to find.
    void PassFindInfomation(const QString &, const QString &) override { }

    TformHomePage *HomePage() const;

protected:
    TChildForm *CreateMainChild() override;

private:
    HomeContext m_context;
};

// Builds the Home center over the program's context into the main window's client panel; its
// menu action always takes the Home place of the main menu (item 1).
void RegisterHomeCenter(QWidget *panel, CenterActionManager &manager, const ProgramContext &program);
