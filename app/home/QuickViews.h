#pragma once

#include "app/common/Money.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// The quick views of the Home page: short summaries read straight from the application
// database, each shown in a panel of its own.
enum class QuickView { CurrentSales, LastMonthSales, YearSales, InventoryAlerts, PurchaseOrders };
inline size_t qHash(QuickView view, size_t seed = 0)
{
    return ::qHash(int(view), seed);
}

// The days a top-sales panel covers and its caption: the current month (first to last day),
// the month before it, or the year to date (January 1 to today).
struct SalesPeriod
{
    QDate from;
    QDate to;
    QString caption;
};
SalesPeriod salesPeriod(QuickView view, const QDate &today, const QLocale &locale = QLocale());

struct TopSeller
{
    QString productCode;
    QString name; // the recipe's
    double quantity = 0;
    Money amount;
};

// An active item with its stock (units, the sum of its layers' remaining quantities) and what
// its alert compares against.
struct AlertItem
{
    qint64 number = 0;
    QString description;
    double total = 0;
    QString alertUnit;
    double alertValue = 0;
    double usableQuantity = 0;
    double packageSize = 0;
    QString packageDescription;
    QString unitDescription;
    QString caseDescription;
};

// The item's stock in its alert unit: divided down to cases when the alert unit is the case,
// else to packages when it is the package, else left in units. Nothing for an item without a
// package size or usable quantity above 0, whose units cannot be converted.
std::optional<double> stockInAlertUnit(const AlertItem &item);
// Whether the item is listed: its stock in the alert unit lies below its alert value.
bool isInventoryAlert(const AlertItem &item);

struct OpenOrder
{
    qint64 number = 0;
    QString vendor;
    QString vendorName;
    Money orderTotal;
};

// The queries of the quick views. Throws db::DbError.
class QuickViewData
{
public:
    static constexpr int TopSellerRows = 6;

    explicit QuickViewData(db::Database database)
        : m_db(std::move(database))
    {
    }

    // The best-selling products of the days, by amount, with the name of their recipe: the
    // sales are summed per product first and then joined to one recipe per product (the one
    // made first), so two recipes of one product neither double the amounts nor list it twice.
    QList<TopSeller> topSellers(const QDate &from, const QDate &to, int limit = TopSellerRows) const;
    // Every active item, least stock first, with its alert fields.
    QList<AlertItem> alertItems() const;
    // The active items whose stock lies below their alert value, least stock first.
    QList<AlertItem> inventoryAlerts() const;
    // The open orders of known vendors, by vendor name descending, then by number.
    QList<OpenOrder> openOrders() const;

private:
    db::Database m_db;
};

// What a panel shows: its mini-HTML and the number of rows that make its height (a panel may
// show a line of text that counts no row).
struct QuickViewContent
{
    static constexpr int RowHeight = 27;
    static constexpr int CaptionHeight = 20;

    QString html;
    int rows = 0;

    // The panel's height at its designed row height: rows × 27 + 20.
    int designedHeight() const { return rows * RowHeight + CaptionHeight; }
};

// Names come from users and the register: every one is HTML-escaped, so it shows as typed.
// Without sellers the panel says why it is empty: no sales were imported for its days.
QuickViewContent topSellersContent(const QList<TopSeller> &sellers, const QLocale &locale = QLocale());
// The text of a top-sales panel without sellers.
QString noSalesHint();
// Each alert is a link whose target is the item's number.
QuickViewContent inventoryAlertsContent(const QList<AlertItem> &alerts, const QLocale &locale = QLocale());
// The orders under a bold heading per vendor; each order is a link whose target is its number.
QuickViewContent openOrdersContent(const QList<OpenOrder> &orders, const QLocale &locale = QLocale());
// The panel of a quick view whose query failed.
QuickViewContent unreadableContent();

// "$12.50": an amount as the panels show it.
QString panelAmount(Money amount, const QLocale &locale = QLocale());
