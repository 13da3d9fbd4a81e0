#pragma once

#include "app/data/ServerClock.h"
#include "app/home/OpenOrderReceiver.h"
#include "app/printing/ReportPrinter.h"
#include "app/search/PopupSearchLauncher.h"
#include "app/tools/ToolWindows.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <functional>

// What the program's windows work on.
struct ProgramServices
{
    // The application database and the system database (the report store, list metadata).
    db::Database database;
    db::Database systemDatabase;
    // This computer's clock ("Date Modified") and the database server's (audit and list rows).
    std::function<QDateTime()> now;
    ServerClock serverClock;
    // Whether the logged-in user may do an operation (app/data/PermissionCodes.h).
    std::function<bool(int operation)> canUserDoOperation;
};

// What the program's windows work on and the windows of other subsystems they may open. The
// program's composition (programs/) builds it and hands it to each center, once the databases
// are connected; the center hands it on to the windows it opens. A test builds its own. The
// subsystems above app add their own part to it (InventoryContext, ReportsContext); each
// launcher is declared where the windows that call it live.
struct ProgramContext : ProgramServices
{
    // The Home page's open orders are received through the purchasing windows.
    OpenOrderReceiver receiveOrder;
    // The Tools center's windows that live in other subsystems.
    ToolWindows tools;
    // Purchase orders and transfers print their forms through the report host.
    ReportPrinter reportPrinter;
    // The searchable lists that lookup combos and search buttons open (items, vendors,
    // products), for the inventory's entries and the reports' criteria alike.
    PopupSearchLauncher popupSearch;
    // The folder of the local pages the Home and Tools centers show; empty: "Pages" in the
    // program's folder.
    QString pagesFolder;
};
