#pragma once

#include "platform/db/Database.h"
#include "platform/db/ServerRoot.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

namespace server {

// Answers the programs' search for a database server: a request datagram
// "Helloooo quaymind:" + application code gets "dbsFound" + flag + ":" + computer name + "`"
// + main port + "~" + administration port + "#" + server version, sent to the asker's
// address on the answer port. The flag is "1" when the application is registered with this
// server and "X" when it is not; "?" when the registry cannot be read (its database engine is
// not running yet, or has stopped): the server cannot tell, so the programs try it and their
// connection says what is wrong. Anything else gets no answer.
class DiscoveryResponder : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultDiscoveryPort = 22009;
    static constexpr quint16 DefaultAnswerPort = 22010;

    static constexpr char RegisteredFlag = '1';
    static constexpr char NotRegisteredFlag = 'X';
    static constexpr char UnknownFlag = '?';

    explicit DiscoveryResponder(db::ServerConfig config, QObject *parent = nullptr);

    // Binds the discovery port; false (with the reason in `error`) when it cannot.
    bool start(const QHostAddress &bindAddress, quint16 discoveryPort, quint16 answerPort, QString *error = nullptr);
    quint16 discoveryPort() const { return m_socket.localPort(); }

    // The answer to one datagram, or an empty array when it is no request.
    QByteArray answerFor(const QByteArray &datagram);

private:
    void readPending();
    // RegisteredFlag, NotRegisteredFlag, or UnknownFlag when the registry cannot be read.
    char registrationFlag(const QString &code);

    db::ServerConfig m_config;
    QUdpSocket m_socket;
    quint16 m_answerPort = DefaultAnswerPort;
    db::Database m_control;
};

} // namespace server
