/*
 * Base of the stock movement windows. A subclass runs its save through saveAndClose, which either
 * marks the movement saved and accepts the dialog, or shows the database error and keeps the
 * dialog open.
 */
#include "inventory/stock/ui/StockEntryWindow.h"

#include "app/common/Messages.h"
#include "platform/db/DbError.h"

StockEntryWindow::StockEntryWindow(db::Database database, stock::Clock clock, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_db(std::move(database))
    , m_clock(std::move(clock))
{
}

void StockEntryWindow::cancel()
{
    m_savePressed = false;
    reject();
}

bool StockEntryWindow::saveAndClose(const std::function<void()> &save)
{
    try {
        save();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // This is set before accept(), so a caller that reads savePressed() after the dialog returns
    // already sees true.
    m_savePressed = true;
    accept();
    return true;
}
