#pragma once

#include "cards/CardDevices.h"
#include "cards/CardMessages.h"
#include "cards/CardServiceSettings.h"

#include <QString>

// The card server as the controls reach it: its address, pointing the stripe control at it
// for a transaction type, whether it answers, and its own description (version, processor,
// name, type), asked for once and kept. Each exchange leaves its answer as the last one.
class CardServerLink
{
public:
    CardServerLink(
        CardServiceSettings &settings, CardDevices &devices, CardAnswerDocument &answer, CardRequestDocument &request);

    // The server's address: the server list on the chip control, else looked up by the stripe
    // control (or why it could not be).
    QString address();
    // Points the stripe control at the server for a transaction type: the gift servers for
    // "PrePaid" on a direct connection. Without a direct connection an empty server list is
    // looked up first. True when the control took it (always on the chip control).
    bool point(const QString &sTransType);
    bool isOnLine();

    QString version() { return describe(m_version); }
    QString processor() { return describe(m_processor); }
    QString name() { return describe(m_name); }
    QString type() { return describe(m_type); }
    // Forgets the description, to be asked for again.
    void forgetDescription();

private:
    // Looks the server's address up; false when the control could not.
    bool lookUp(QString *answer);
    void queryDescription();
    // One part of the description (a member queryDescription fills), asked for while unknown.
    QString describe(const QString &value);

    CardServiceSettings &m_settings;
    CardDevices &m_devices;
    CardAnswerDocument &m_answer;
    CardRequestDocument &m_request;
    QString m_lastTransType;
    bool m_transTypeSet = false;
    QString m_version;
    QString m_processor;
    QString m_name;
    QString m_type;
};
