/*
 * Reaches the card server through the devices' stripe or chip control and reads each reply from
 * one shared answer document, which every exchange overwrites. address and point do nothing on the
 * chip control and return the server list or true instead. point remembers the last transaction
 * type it set on a direct connection, so a repeat call with the same type skips the control. The
 * four description strings are filled together by queryDescription, and each accessor triggers it
 * only while its own string is empty.
 */
#include "cards/CardServerLink.h"

#include "cards/CardRequestBuilder.h"
#include "platform/payment/ControlProvider.h"

#include <QRegularExpression>

CardServerLink::CardServerLink(
    CardServiceSettings &settings, CardDevices &devices, CardAnswerDocument &answer, CardRequestDocument &request)
    : m_settings(settings)
    , m_devices(devices)
    , m_answer(answer)
    , m_request(request)
{
}

bool CardServerLink::lookUp(QString *answer)
{
    m_answer.clear();
    // Clears first so no element from an earlier answer survives a reply that lacks it.
    m_answer.setText(m_devices.stripe()->getIPAddressFromHostName(m_settings.serverList, m_settings.showDialogs));
    if (m_answer.value(QStringLiteral("CmdStatus")) == QLatin1String("Success")) {
        *answer = m_answer.value(QStringLiteral("IpAddress"));
        return true;
    }
    *answer = m_answer.value(QStringLiteral("CmdStatus")) + QStringLiteral(": ")
        + m_answer.value(QStringLiteral("TextResponse")) + QStringLiteral(" (")
        + m_answer.value(QStringLiteral("DSIXReturnCode")) + QLatin1Char(')');
    return false;
}

QString CardServerLink::address()
{
    if (m_devices.usingChipControl())
        return m_settings.serverList;
    try {
        if (!m_devices.create())
            return QStringLiteral("Cannot initialize Card ActiveX. ");
        QString answer;
        // lookUp's result is ignored, so on failure its error text is returned as the address.
        lookUp(&answer);
        return answer;
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("The card server could not be looked up.");
    }
}

bool CardServerLink::point(const QString &sTransType)
{
    if (m_devices.usingChipControl())
        return true;
    try {
        if (!m_devices.create())
            return false;
        payment::StripeControl &stripe = *m_devices.stripe();
        // Without a direct connection, an empty server list is filled by a look-up and stored in
        // the settings, so later calls reuse it.
        if (m_settings.connectionType != cpMercuryDirect) {
            if (m_settings.serverList.isEmpty()) {
                QString address;
                // A failed look-up is no address: the list stays empty and is asked for again.
                if (!lookUp(&address))
                    return false;
                m_settings.serverList = address;
            }
            m_answer.setText(stripe.serverIPConfig(m_settings.serverList, m_settings.showDialogs));
        } else if (!m_transTypeSet || sTransType != m_lastTransType) {
            m_answer.setText(stripe.serverIPConfig(
                sTransType == QLatin1String("PrePaid") ? m_settings.giftServerList : m_settings.serverList,
                m_settings.showDialogs));
            m_lastTransType = sTransType;
            m_transTypeSet = true;
        }
        return m_answer.value(QStringLiteral("CmdStatus")) == QLatin1String("Success");
    } catch (...) {
        return false;
    }
}

bool CardServerLink::isOnLine()
{
    try {
        // point's result is ignored; the ping goes ahead regardless.
        point(QStringLiteral("Credit"));
        if (!m_devices.create())
            return false;
        m_answer.clear();
        m_answer.setText(m_devices.stripe()->pingStoredServerList(QString(), m_settings.showDialogs));
        if (m_answer.value(QStringLiteral("CmdStatus")) != QLatin1String("Success"))
            return false;
        // TextResponse must start with digits followed by a space. A response starting 003 is
        // online, while one starting 000, or with no leading count, is not.
        static const QRegularExpression count(QStringLiteral("^(\\d+) "));
        const QRegularExpressionMatch match = count.match(m_answer.value(QStringLiteral("TextResponse")));
        if (!match.hasMatch())
            return false;
        // Any count of digits that is not all zeros is above 0, however long.
        return match.captured(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
    } catch (...) {
        return false;
    }
}

void CardServerLink::forgetDescription()
{
    m_version.clear();
    m_processor.clear();
    m_name.clear();
    m_type.clear();
}

void CardServerLink::queryDescription()
{
    try {
        if (!m_devices.create())
            return;
        CardRequestBuilder builder(m_request, m_settings, m_devices);
        // The chip path needs both an EMV device and a chip control; otherwise the stripe control
        // is pointed, with an empty type, and sent the version request.
        if (m_devices.haveEMVDevice() && m_devices.chip()) {
            builder.writeDeviceRequest(m_request, CardRequestDocument::Kind::Administrative,
                QStringLiteral("ServerVersion"), QStringLiteral("dummyvalue"));
            m_answer.setText(m_devices.chip()->processTransaction(m_request.text()));
        } else {
            point(QString());
            builder.writeServerVersion();
            m_answer.setText(m_devices.sendToStripe(m_request.text(), m_settings.showDialogs));
        }
        // Elements missing from the reply leave the matching string empty, so it is asked for
        // again on the next read.
        m_version = m_answer.value(QStringLiteral("ProductVersion"));
        m_processor = m_answer.value(QStringLiteral("Provider"));
        m_name = m_answer.value(QStringLiteral("ProductName"));
        m_type = m_answer.value(QStringLiteral("ProductClass"));
    } catch (...) {
        // The server's description stays unknown and is asked for again on the next read.
    }
}

QString CardServerLink::describe(const QString &value)
{
    // value is bound to the member itself, so the return shows what queryDescription just stored.
    if (value.isEmpty())
        queryDescription();
    return value;
}
