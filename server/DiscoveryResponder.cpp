/*
 * Answers discovery datagrams on a UDP port. The constructor ties the socket's readyRead to
 * readPending, start binds the discovery port and records the answer port, and readPending turns
 * each datagram into an answer through answerFor, which asks registrationFlag about the code it
 * carries. registrationFlag keeps one connection to the control database in m_control across
 * requests, opening it only when it is not valid and dropping it after a failure, so each answer
 * costs at most two attempts to reach the registry.
 */
#include "server/DiscoveryResponder.h"

#include "platform/db/ServerRegistry.h"
#include "talvenmark/Version.h"

#include <QDir>
#include <QFileInfo>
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
    // ShareAddress with ReuseAddressHint lets other sockets bind the same port as well; the answer
    // port is recorded even when binding fails.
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

char DiscoveryResponder::registrationFlag(const QString &code)
{
    if (code.isEmpty())
        return NotRegisteredFlag;
    // The registry is read anew for every request, so a registration shows at once; the
    // connection is kept and opened again after a failure, so the server is offered again as soon
    // as its database engine runs.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // Two passes: when the kept connection fails, the catch clears it and the second pass
            // opens a new one; a second failure ends the loop with UnknownFlag.
            if (!m_control.isValid()) {
                if (m_config.engine == db::Engine::Sqlite) {
                    // Opening a missing file would create an empty one in its place.
                    const QString file = m_config.controlSqliteFile();
                    if (!QFileInfo::exists(file))
                        throw db::DbError(QStringLiteral("%1 is missing.").arg(QDir::toNativeSeparators(file)));
                    m_control = db::Database::openSqlite(file);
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
            // A ServerRegistry is built on the kept connection for each request; only the
            // connection outlives the call.
            return db::ServerRegistry(m_control).isRegistered(code) ? RegisteredFlag : NotRegisteredFlag;
        } catch (const db::DbError &error) {
            qWarning("quaymind: the registry cannot be read: %s", qPrintable(error.message()));
            m_control = db::Database();
        }
    }
    return UnknownFlag;
}

QByteArray DiscoveryResponder::answerFor(const QByteArray &datagram)
{
    QByteArray text = datagram;
    // Everything from the first NUL byte on is dropped, so a request padded with zero bytes after
    // its text still matches.
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    QString code;
    // The bare request text gives an empty code, which registrationFlag answers with
    // NotRegisteredFlag without reading the registry; the text followed by ':' gives the rest as a
    // Latin-1 code; anything else returns the empty array that readPending skips.
    if (text == RequestText)
        code.clear();
    else if (text.startsWith(RequestText + ':'))
        code = QString::fromLatin1(text.mid(RequestText.size() + 1));
    else
        return {};
    // For example flag '1', computer name "HOST", main port 5432 and administration port 22011
    // give "dbsFound1:HOST`5432~22011#" followed by the version text.
    return QByteArrayLiteral("dbsFound") + registrationFlag(code) + ':' + db::localComputerName().toLatin1() + '`'
        + QByteArray::number(m_config.mainPort) + '~' + QByteArray::number(m_config.adminPort) + '#'
        + QByteArray(talvenmark::version::Text);
}

void DiscoveryResponder::readPending()
{
    while (m_socket.hasPendingDatagrams()) {
        // receiveDatagram(1024) reads at most 1024 bytes of each datagram; the loop drains every
        // pending datagram in one readyRead.
        const QNetworkDatagram datagram = m_socket.receiveDatagram(1024);
        const QByteArray answer = answerFor(datagram.data());
        if (answer.isEmpty())
            continue;
        // Only the sender's address is reused: the reply goes to m_answerPort, not to the port the
        // request came from.
        m_socket.writeDatagram(answer, datagram.senderAddress(), m_answerPort);
    }
}

} // namespace server
