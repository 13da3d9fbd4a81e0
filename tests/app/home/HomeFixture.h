#pragma once

#include "app/common/Money.h"
#include "tests/app/AppTables.h"

#include <QDate>

namespace hometest {

// An item as its alert sees it: "Alert Value" in "Alert Unit", and a case of packageSize
// packages of usableQuantity units.
struct ItemRow
{
    QString description = QStringLiteral("Flour");
    QString caseName = QStringLiteral("Case");
    QString packageName = QStringLiteral("Bag");
    QString unitName = QStringLiteral("Lb");
    double packageSize = 4;
    double usableQuantity = 10;
    double alertValue = 0;
    QString alertUnit = QStringLiteral("Case");
    bool inactive = false;
};

// The application and inventory tables with rows written straight in, on both engines.
class HomeTablesTest : public apptest::AppTablesTest
{
protected:
    void SetUp() override;

    qint64 addRecipe(const QString &name, const QString &productCode);
    void addSale(const QString &productCode, double quantity, Money amount, const QDate &day);
    qint64 addItem(const ItemRow &row);
    void addLayer(qint64 item, double remaining);
    void addVendor(const QString &code, const QString &name);
    qint64 addOrder(const QString &vendor, Money total, const QString &status = QStringLiteral("Open"));
};

} // namespace hometest
