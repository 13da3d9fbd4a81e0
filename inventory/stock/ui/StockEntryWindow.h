#pragma once

#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QDialog>
#include <functional>

// A window that moves the stock of one item or recipe and closes once it did (the adjustment,
// the manual receipt, the return). It keeps the database, the clock and whether the movement
// was saved; a failed save leaves it open with the user's input.
class StockEntryWindow : public QDialog
{
    Q_OBJECT
public:
    // True once the movement was saved and the window closed.
    bool savePressed() const { return m_savePressed; }

protected:
    StockEntryWindow(db::Database database, stock::Clock clock, QWidget *parent, Qt::WindowFlags flags = {});

    const db::Database &database() const { return m_db; }
    const stock::Clock &clock() const { return m_clock; }
    QDate today() const { return m_clock().date(); }

    // The Cancel button: closes without saving.
    void cancel();
    // Runs `save`, the movement's one transaction. A database error is shown and keeps the
    // window open (false); else the window closes saved (true).
    bool saveAndClose(const std::function<void()> &save);

private:
    db::Database m_db;
    stock::Clock m_clock;
    bool m_savePressed = false;
};
