/*
 * Carries the discovery exchange over UDP. listen binds a shared socket on the answer port and
 * hands each incoming datagram to readAnswers; send broadcasts one request from a short-lived
 * socket; close retires the listening socket. Each answer is cut at its first zero byte, decoded
 * as Latin-1 and emitted with the sender's address.
 */
#include "app/discovery/DiscoveryTransport.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <stdexcept>

namespace {

// Answers are at most 1024 bytes of single-byte text, read up to the first zero byte.
constexpr qint64 MaxAnswerSize = 1024;

QHostAddress localOrAny(const QString &localAddress)
{
    // An empty local address binds to every IPv4 interface.
    return localAddress.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(localAddress);
}

QString senderText(const QHostAddress &address)
{
    // An IPv4 sender seen through a dual-stack socket is still written as plain IPv4.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

UdpDiscoveryTransport::UdpDiscoveryTransport(
    const QString &broadcastAddress, quint16 requestPort, quint16 answerPort, QObject *parent)
    : DiscoveryTransport(parent)
    , m_broadcastAddress(broadcastAddress)
    , m_requestPort(requestPort)
    , m_answerPort(answerPort)
{
}

UdpDiscoveryTransport::~UdpDiscoveryTransport() = default;

void UdpDiscoveryTransport::listen(const QString &localAddress)
{
    close();
    auto socket = std::make_unique<QUdpSocket>();
    // ShareAddress and ReuseAddressHint let other sockets bind the same answer port as well.
    if (!socket->bind(
            localOrAny(localAddress), m_answerPort, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        throw std::runtime_error(socket->errorString().toStdString());
    connect(socket.get(), &QUdpSocket::readyRead, this, &UdpDiscoveryTransport::readAnswers);
    m_listenSocket = std::move(socket);
}

void UdpDiscoveryTransport::close()
{
    if (m_listenSocket) {
        m_listenSocket->disconnect(this);
        m_listenSocket->close();
        // Deleted later: close() may run inside the socket's own readyRead.
        m_listenSocket.release()->deleteLater();
    }
}

QString UdpDiscoveryTransport::send(const QByteArray &payload, const QString &localAddress)
{
    QUdpSocket socket;
    // With no local address the socket stays unbound, and writeDatagram binds it to any address
    // and port.
    if (!localAddress.isEmpty() && !socket.bind(QHostAddress(localAddress), 0))
        return socket.errorString();
    // A short write counts as a failure just like -1, and returns the socket's error text.
    if (socket.writeDatagram(payload, QHostAddress(m_broadcastAddress), m_requestPort) != payload.size())
        return socket.errorString();
    return {};
}

void UdpDiscoveryTransport::readAnswers()
{
    // The socket is checked on every pass because a receiver of answerReceived may close the
    // transport in the middle of the loop.
    while (m_listenSocket && m_listenSocket->hasPendingDatagrams()) {
        // Bytes beyond MaxAnswerSize in one datagram are dropped.
        const QNetworkDatagram datagram = m_listenSocket->receiveDatagram(MaxAnswerSize);
        QByteArray data = datagram.data();
        const qsizetype zero = data.indexOf('\0');
        if (zero >= 0)
            data.truncate(zero);
        emit answerReceived(QString::fromLatin1(data), senderText(datagram.senderAddress()));
    }
}
