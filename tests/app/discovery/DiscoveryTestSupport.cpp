#include "tests/app/discovery/DiscoveryTestSupport.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <stdexcept>

namespace discoverytest {

quint16 freeUdpPort()
{
    // Binding port 0 lets the system pick a port. The probe socket closes on return, so the port
    // is free only until something else takes it.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        throw std::runtime_error("no free loopback UDP port");
    return probe.localPort();
}

LoopbackResponder::LoopbackResponder(quint16 answerPort)
    : m_answerPort(answerPort)
{
    if (!m_socket.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        throw std::runtime_error("the test responder cannot bind a loopback port");
    m_requestPort = m_socket.localPort();
    connect(&m_socket, &QUdpSocket::readyRead, this, &LoopbackResponder::readRequests);
}

LoopbackResponder::~LoopbackResponder() = default;

void LoopbackResponder::addAnswer(const QString &fromAddress, const QByteArray &answer)
{
    m_answers.append({ fromAddress, answer });
}

void LoopbackResponder::readRequests()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram request = m_socket.receiveDatagram();
        requests.append(request.data());
        // Each answer gets its own socket bound to its from address, so the receiver sees a
        // distinct sender per server. If that bind fails, the answer is skipped silently. The
        // reply goes to m_answerPort, not to the request's source port.
        for (const auto &[from, answer] : m_answers) {
            auto sender = std::make_shared<QUdpSocket>();
            if (!sender->bind(QHostAddress(from), 0))
                continue;
            sender->writeDatagram(answer, request.senderAddress(), m_answerPort);
            // Kept in m_senders for the responder's lifetime, so the socket outlives this call.
            m_senders.append(sender);
        }
    }
}

QByteArray answerText(const QString &name, int mainPort, int adminPort, QChar flag, const QString &version)
{
    // answerText("POS1") gives "dbsFound :POS1`22007~22008"; a non-empty version appends "#"
    // followed by the version.
    QString text = QStringLiteral("dbsFound") + flag + QLatin1Char(':') + name + QLatin1Char('`')
        + QString::number(mainPort) + QLatin1Char('~') + QString::number(adminPort);
    if (!version.isEmpty())
        text += QLatin1Char('#') + version;
    return text.toLatin1();
}

} // namespace discoverytest
