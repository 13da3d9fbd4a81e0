#pragma once

#include "cards/CardMessages.h"
#include "cards/TCardTransaction.h"

#include <QString>
#include <functional>

// What reading an answer into its record came to.
struct CardAnswerOutcome
{
    bool approved = false;
    // The answer carried an amount its request cannot have produced: it was refused whole and
    // nothing of it was taken into the record.
    bool refused = false;
};

// Reads the card server's answer to the record's request into the record: the status, the card
// and its issuer, the codes and token, the amounts, the message the user sees. A gift action
// without a card number takes `lastGiftNumber` (the number of the last prepaid-stripe read),
// which a prepaid-stripe read sets. The record's receipt is left to the caller.
CardAnswerOutcome readCardAnswer(const CardAnswerDocument &answer, TCardTransaction &T, QString &lastGiftNumber);

// Reads the gift-card library's JSON answer into the record; true when it was refused for an
// amount the request cannot have produced.
bool readGiftCardAnswer(const QString &answer, TCardTransaction &T);

// The receipt an answer carries: its print lines, with the tip and total lines written out when
// the workstation takes tips. A reversed chip transaction without print lines gets a receipt
// written from the answer's values, dated `now`.
QString cardReceiptText(
    const CardAnswerDocument &answer, bool canDoTips, bool chipControl, const std::function<QString()> &now);
