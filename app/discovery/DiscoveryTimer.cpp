/*
 * Wraps a single-shot QTimer owned by the object and forwards its timeout as
 * DiscoveryTimer::timeout; start, stop and isActive pass straight through.
 */
#include "app/discovery/DiscoveryTimer.h"

#include <QTimer>

QtDiscoveryTimer::QtDiscoveryTimer(QObject *parent)
    : DiscoveryTimer(parent)
    , m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &QTimer::timeout, this, &DiscoveryTimer::timeout);
}

QtDiscoveryTimer::~QtDiscoveryTimer() = default;

void QtDiscoveryTimer::start(int milliseconds)
{
    m_timer->start(milliseconds);
}

void QtDiscoveryTimer::stop()
{
    m_timer->stop();
}

bool QtDiscoveryTimer::isActive() const
{
    return m_timer->isActive();
}
