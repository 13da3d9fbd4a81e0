#pragma once

#include "app/discovery/DiscoveryTimer.h"
#include "app/discovery/DiscoveryTransport.h"
#include "app/discovery/ui/FindDatabaseServer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUdpSocket>
#include <memory>

namespace discoverytest {

// A timer that only the test makes elapse.
class FakeTimer : public DiscoveryTimer
{
    Q_OBJECT
public:
    void start(int milliseconds) override
    {
        interval = milliseconds;
        active = true;
        starts.append(milliseconds);
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    // Elapses the running timer; answers false when it was not running.
    bool fire()
    {
        if (!active)
            return false;
        active = false;
        emit timeout();
        return true;
    }

    int interval = 0;
    bool active = false;
    QList<int> starts;
};

// A transport that records what is sent and delivers the answers the test hands it.
class FakeTransport : public DiscoveryTransport
{
    Q_OBJECT
public:
    void listen(const QString &localAddress) override
    {
        listening = true;
        listenAddresses.append(localAddress);
    }
    void close() override { listening = false; }
    QString send(const QByteArray &payload, const QString &localAddress) override
    {
        sent.append(payload);
        sendAddresses.append(localAddress);
        return sendError;
    }
    void deliver(const QString &answer, const QString &sender)
    {
        if (listening)
            emit answerReceived(answer, sender);
    }

    bool listening = false;
    QList<QByteArray> sent;
    QStringList listenAddresses;
    QStringList sendAddresses;
    QString sendError;
};

// A loopback UDP port nobody uses at the moment.
quint16 freeUdpPort();

// Stands in for database servers on loopback: takes the requests on 127.0.0.1 and answers
// each with the configured answers, each sent from its own 127.0.0.x address.
class LoopbackResponder : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackResponder(quint16 answerPort);
    ~LoopbackResponder() override;

    quint16 requestPort() const { return m_requestPort; }
    void addAnswer(const QString &fromAddress, const QByteArray &answer);

    QList<QByteArray> requests;

private:
    void readRequests();

    quint16 m_answerPort;
    quint16 m_requestPort = 0;
    QUdpSocket m_socket;
    QList<QPair<QString, QByteArray>> m_answers;
    QList<std::shared_ptr<QUdpSocket>> m_senders;
};

// "dbsFound" + flag + ":" + name + "`" + main port + "~" + admin port, and "#" + version.
QByteArray answerText(const QString &name, int mainPort = 22007, int adminPort = 22008, QChar flag = QLatin1Char(' '),
    const QString &version = {});

} // namespace discoverytest
