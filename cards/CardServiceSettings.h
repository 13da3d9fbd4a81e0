#pragma once

#include "cards/CardTypes.h"

#include <QString>

// How the workstation and the store set the card services up: the processor and the server
// it reaches, the merchant numbers, the lane and the devices by name, and what the card
// window and the records do.
struct CardServiceSettings
{
    TzvProcessor processor = prNone;
    TzvGiftProcessor giftProcessor = gpNone;
    TzvConnectionType connectionType = cpNone;
    TzvTokenType tokenType = ttNone;
    TzvCardServerType cardServerType = stLive;
    QString pdcDeviceName;
    QString emvDeviceName;
    int emvDefaultResetCount = -1;
    QString serverList;
    QString giftServerList;
    QString inStoreNumber;
    QString motoNumber;
    QString internetNumber;
    QString giftNumber;
    QString terminalID;
    QString laneID;
    QString comPort;
    QString softwareVersion;
    bool canDoTips = false;
    bool bigButtonMode = false;
    int showDialogs = 1;
    bool testMode = false;
    bool doCardTransAudit = false;
    bool askOKAmount = true;

    // The version every request carries as its memo: the stored version followed by " EMVX"
    // or " PDCX", by the control the transaction goes through.
    QString versionMemo(bool chipControl) const
    {
        return softwareVersion + (chipControl ? QStringLiteral(" EMVX") : QStringLiteral(" PDCX"));
    }
};
