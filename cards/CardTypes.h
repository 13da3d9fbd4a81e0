/*
 * Declares the card services' enumerations, each one byte wide, and three tests over action codes.
 * The tests rely on the order of TCCActionCode: the gift actions must stay contiguous from
 * cacGiftBalance to cacGiftVoidSale.
 */
#pragma once

#include <QtGlobal>

// The enumerations of the card services, each held in one byte as the stored records expect.

enum TzvProcessor : quint8 { prNone, prWorldPay, prBrisel, prOther };
enum TzvGiftProcessor : quint8 { gpNone, gpWorldPay, gpBrisel };
enum TzvConnectionType : quint8 { cpNone, cpMercuryDirect, cpNETePay };
enum TzvCardServerType : quint8 { stLive, stTest, stTestStandIn };
enum TzvTokenType : quint8 { ttNone, ttMercury, ttDatacap };
enum TzvFrequencyType : quint8 { frtOneTime, frtRecurring };
enum TzvMIDType : quint8 { mitUnknown, mitInStore, mitPhoneOrder, mitInternet, mitGiftCard };

// The values index the action text table in TCardTransaction.cpp, and readCardNumber tests ranges
// of them. A new code must keep the order both expect.
enum TCCActionCode : quint8 {
    cacNone,
    cacSale,
    cacReturn,
    cacVoidSale,
    cacPreAuth,
    cacPostAuth,
    cacVoidReturn,
    cacGratuityAdjust,
    cacPurchaseAdjust,
    cacAuthOnly,
    cacZeroAuth,
    cacBarTabStart,
    cacBarTabEnd,
    cacBatchInquiry,
    cacBatchSettle,
    cacGiftBalance,
    cacGiftSale,
    cacGiftActivation,
    cacGiftReturn,
    cacGiftReload,
    cacGiftVoidActivation,
    cacGiftVoidReturn,
    cacGiftVoidReload,
    cacGiftVoidSale,
    cacGetPrepaidStripe,
    cacGetSignature,
};

// The gift-card actions, cacGiftBalance to cacGiftVoidSale.
constexpr bool isGiftAction(TCCActionCode action)
{
    return action >= cacGiftBalance && action <= cacGiftVoidSale;
}

constexpr bool isBatchAction(TCCActionCode action)
{
    return action == cacBatchInquiry || action == cacBatchSettle;
}

constexpr bool isBarTabAction(TCCActionCode action)
{
    return action == cacBarTabStart || action == cacBarTabEnd;
}
