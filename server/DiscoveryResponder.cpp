#include "server/DiscoveryResponder.h"

#include "platform/db/ServerRegistry.h"
#include "talvenmark/Version.h"

#include <QNetworkDatagram>

namespace server {

namespace {
const QByteArray RequestText = QByteArrayLiteral("Helloooo quaymind");
} // namespace

DiscoveryResponder::DiscoveryResponder(db::ServerConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &DiscoveryResponder::readPending);
}

bool DiscoveryResponder::start(
    const QHostAddress &bindAddress, quint16 discoveryPort, quint16 answerPort, QString *error)
{
    m_answerPort = answerPort;
    if (!m_socket.bind(bindAddress, discoveryPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        if (error)
            *error = QStringLiteral("Cannot listen on %1 port %2: %3")
                         .arg(bindAddress.toString())
                         .arg(discoveryPort)
                         .arg(m_socket.errorString());
        return false;
    }
    return true;
}

bool DiscoveryResponder::isRegistered(const QString &code)
{
    if (code.isEmpty())
        return false;
    // The registry is read anew for every request, so a registration shows at once; the
    // connection is kept and opened again after a failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!m_control.isValid()) {
                if (m_config.engine == db::Engine::Sqlite) {
                    m_control = db::Database::openSqlite(m_config.controlSqliteFile());
                } else {
                    db::PgAddress address;
                    address.host = m_config.pgHost;
                    address.port = m_config.pgPort;
                    address.user = QString::fromLatin1(db::SetupUser);
                    address.password = QString::fromLatin1(db::ServerPassword);
                    address.database = m_config.pgControlDatabase;
                    m_control = db::Database::openPostgres(address);
                }
            }
            return db::ServerRegistry(m_control).isRegistered(code);
        } catch (const db::DbError &error) {
            qWarning("quaymind: the registry cannot be read: %s", qPrintable(error.message()));
            m_control = db::Database();
        }
    }
    return false;
}

QByteArray DiscoveryResponder::answerFor(const QByteArray &datagram)
{
    QByteArray text = datagram;
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    QString code;
    if (text == RequestText)
        code.clear();
    else if (text.startsWith(RequestText + ':'))
        code = QString::fromLatin1(text.mid(RequestText.size() + 1));
    else
        return {};
    const char flag = isRegistered(code) ? '1' : 'X';
    return QByteArrayLiteral("dbsFound") + flag + ':' + db::localComputerName().toLatin1() + '`'
        + QByteArray::number(m_config.mainPort) + '~' + QByteArray::number(m_config.adminPort) + '#'
        + QByteArray(talvenmark::version::Text);
}

void DiscoveryResponder::readPending()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(1024);
        const QByteArray answer = answerFor(datagram.data());
        if (answer.isEmpty())
            continue;
        m_socket.writeDatagram(answer, datagram.senderAddress(), m_answerPort);
    }
}

} // namespace server
