#pragma once

#include <QApplication>

// The hourglass while a run keeps the user-interface thread busy; the normal cursor comes back
// when the guard goes, also when the run fails.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // Back to the normal cursor before the guard goes (a message follows the run).
    void restore()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
        m_active = false;
    }
    // The hourglass again after restore().
    void resume()
    {
        if (!m_active)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_active = true;
    }

private:
    bool m_active = true;
};
