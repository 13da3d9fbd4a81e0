#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QUdpSocket;

// Carries the discovery request out and the servers' answers back. The search only sees
// this interface, so tests can hand it datagrams directly or run it over loopback.
class DiscoveryTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the socket the answers come to, on the given local address (any address when
    // empty); throws std::runtime_error with the system's text when the port cannot be opened.
    virtual void listen(const QString &localAddress) = 0;
    // Closes the answer socket; answers arriving later are not delivered.
    virtual void close() = 0;
    // Sends the request from the given local address (any when empty); answers the system's
    // error text, empty when it was sent.
    virtual QString send(const QByteArray &payload, const QString &localAddress) = 0;

signals:
    // One answer: its text up to the first zero byte, and the sender's address.
    void answerReceived(const QString &answer, const QString &sender);
};

// The real transport: a UDP broadcast to the request port, answers on the answer port.
class UdpDiscoveryTransport : public DiscoveryTransport
{
    Q_OBJECT
public:
    UdpDiscoveryTransport(
        const QString &broadcastAddress, quint16 requestPort, quint16 answerPort, QObject *parent = nullptr);
    ~UdpDiscoveryTransport() override;

    void listen(const QString &localAddress) override;
    void close() override;
    QString send(const QByteArray &payload, const QString &localAddress) override;

private:
    void readAnswers();

    QString m_broadcastAddress;
    quint16 m_requestPort;
    quint16 m_answerPort;
    std::unique_ptr<QUdpSocket> m_listenSocket;
};
