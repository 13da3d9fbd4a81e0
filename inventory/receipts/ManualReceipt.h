#pragma once

#include "app/common/Money.h"
#include "inventory/items/ItemUnits.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace receipts {

// A receipt the rules refuse (no stock, a negative cost): the text is for the user, and nothing
// was written.
class ReceiptRuleError : public std::runtime_error
{
public:
    explicit ReceiptRuleError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The item a single receipt brings in.
struct ReceiptItem
{
    int number = 0;
    QString description;
    QString productCode;
    items::ItemUnits units;
};

// The item by number, or nothing when it is not there.
std::optional<ReceiptItem> FindReceiptItem(const db::Database &db, int number);

// What the user entered in the single receipt window.
struct ReceiptInput
{
    QString quantity;
    QString measurement; // empty when none is chosen
    QString cost;
};

// The checks made on Save, all of them in order: the text of the last that fails, or empty.
QString ValidateReceipt(const ReceiptInput &input);
// Once the checks pass: the text that refuses a receipt of no stock ("Total Purchased must be
// greater than zero.") or of a negative cost, or empty.
QString ReceiptAmountProblem(double units, Money cost);

// A typed quantity in the chosen measurement as units: the case name gives cases, else the
// package name packages, else units.
double ReceiptUnits(const items::ItemUnits &item, const QString &measurement, double quantity);

// The single receipt: one layer of the item at the total cost typed, then the allocation of its
// pending reductions, in one transaction. Answers the layer's number. A receipt that
// ReceiptAmountProblem refuses throws ReceiptRuleError with its text and writes nothing. When the
// connection breaks at its COMMIT, the layer is looked for (db::runCheckedOperation): found, the
// receipt answers as saved; else it fails saying whether it was saved or must be looked at.
qint64 SaveReceipt(const db::Database &db, const ReceiptItem &item, double units, Money cost, const QDate &dateReceived,
    stock::Clock clock = stock::systemClock());

} // namespace receipts
