#pragma once

#include "app/discovery/DiscoveryTransport.h"

#include <QTimer>

namespace setuptest {

// Stands in for the network in the setup utility's discovery: every request is answered at
// once with one datagram, as if from `sender`. Nothing is sent anywhere.
class AnsweringTransport : public DiscoveryTransport
{
    Q_OBJECT
public:
    AnsweringTransport(const QString &answer, const QString &sender)
        : m_answer(answer)
        , m_sender(sender)
    {
    }
    void listen(const QString &) override { m_listening = true; }
    void close() override { m_listening = false; }
    QString send(const QByteArray &, const QString &) override
    {
        QTimer::singleShot(0, this, [this] {
            if (m_listening)
                emit answerReceived(m_answer, m_sender);
        });
        return {};
    }

private:
    QString m_answer;
    QString m_sender;
    bool m_listening = false;
};

} // namespace setuptest
