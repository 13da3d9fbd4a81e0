#pragma once

#include "inventory/purchasing/PurchaseOrder.h"
#include "inventory/purchasing/PurchasingContext.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/inventory/stock/StockFixture.h"

#include <QDate>
#include <QSet>

namespace potest {

// 10 March 2026: the day the purchasing tests run on (the stock tests' fixed clock).
inline QDate today()
{
    return QDate(2026, 3, 10);
}

// An item as purchasing sees it: a "Case" of packageSize "Bag"s of usableQuantity "Lb".
struct ItemSpec
{
    QString description = QStringLiteral("Flour");
    QString vendor = QStringLiteral("SYS");
    QString productCode = QStringLiteral("FL-1");
    QString caseName = QStringLiteral("Case");
    QString packageName = QStringLiteral("Bag");
    QString unitName = QStringLiteral("Lb");
    double packageSize = 4;
    double usableQuantity = 12;
    Money caseCost = Money::fromCents(3000);
    double minimumOrder = 0;
    double parValue = 0;
    QString parUnit = QStringLiteral("Case");
    double reorderPoint = 0;
    QString reorderUnit = QStringLiteral("Case");
    QString receiveUnit = QStringLiteral("Case");
    QString type = QStringLiteral("Standard");
    bool inactive = false;
};

struct OrderSpec
{
    QString vendor = QStringLiteral("SYS");
    QString status = QStringLiteral("Open");
    Money fee;
    QDate dateReceived = today();
};

struct LineSpec
{
    qint64 item = 0;
    double ordered = 1; // cases
    Money cost = Money::fromCents(3000); // one case
    QString status = QStringLiteral("Open");
    bool received = false;
    QString receivedUnit = QStringLiteral("Case");
    double quantityReceived = 1;
    double receivedCost = 30;
    bool changeCost = false;
    int position = 0; // 0: after the order's other lines
    QString productCode = QStringLiteral("FL-1");
};

// Rows of the purchasing tables written straight into a database, and what tests read back.
class PurchasingRows
{
public:
    explicit PurchasingRows(db::Database db);

    qint64 addItem(const ItemSpec &spec = {});
    void addVendor(const QString &code, const QString &name);
    qint64 addOrder(const OrderSpec &spec = {});
    qint64 addLine(qint64 order, const LineSpec &spec);

    QString orderStatus(qint64 order) const;
    // "status" of every line of the order in creation order, joined by ",".
    QString lineStatuses(qint64 order) const;
    Money caseCost(qint64 item) const;
    qint64 count(const QString &table, const QString &where = QString(), const QVariantList &params = {}) const;

    const db::Database &database() const { return m_db; }

private:
    db::Database m_db;
};

// A fresh database with the inventory tables, on both engines.
class PurchasingDataTest : public testsupport::EngineTest
{
protected:
    void SetUp() override;

    std::unique_ptr<stocktest::StockFixture> stock;
    std::unique_ptr<PurchasingRows> rows;
};

// The inventory list's fixture (tables, metadata, options, application services on the test's
// database) with the purchasing rows: what the purchasing windows and their center need.
class PurchasingWindowTest : public listtest::InventoryListTest
{
protected:
    void SetUp() override;

    // The context the windows get: this database, the fixed clock, the allowed operations and
    // the program options of this database.
    PurchasingContext purchasingContext();
    void setOption(const QString &name, bool value);

    std::unique_ptr<PurchasingRows> rows;
};

} // namespace potest
