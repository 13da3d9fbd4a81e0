#pragma once

#include <QObject>
#include <memory>

class QTimer;

// The search's one timer (the wait for answers). Tests replace it to run the search's
// time themselves.
class DiscoveryTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

// A real single-shot timer.
class QtDiscoveryTimer : public DiscoveryTimer
{
    Q_OBJECT
public:
    explicit QtDiscoveryTimer(QObject *parent = nullptr);
    ~QtDiscoveryTimer() override;

    void start(int milliseconds) override;
    void stop() override;
    bool isActive() const override;

private:
    std::unique_ptr<QTimer> m_timer;
};
