/*
 * Describes the five Home page panels in one static table and converts between three forms of
 * "which panels are shown": a set of QuickView values, the chooser's digit codes and tick list,
 * and the comma-joined entry text that the chooser returns. visiblePanelCodes feeds chooserTicks,
 * the ticks come back through chooserResult, and visibleAfterChooser turns that text back into a
 * set. QuickViewSettings stores the set and the panel order through UserRegistry. Everything is
 * keyed on the table rows, so a panel's chooser code, entry text, registry value and panel name
 * must each be unique.
 */
#include "app/home/QuickViewPanels.h"

#include "app/common/UserRegistry.h"

#include <QMap>

const QList<QuickViewPanelInfo> &quickViewPanels()
{
    static const QList<QuickViewPanelInfo> panels {
        { QuickView::CurrentSales, QStringLiteral("panelCurrentSales"), QStringLiteral("Top Sellers"), true,
            QStringLiteral("CSales"), QStringLiteral("Top Sales - Current Month"), QStringLiteral("1") },
        { QuickView::LastMonthSales, QStringLiteral("panelLastMonthSales"), QStringLiteral("Top Sellers"), false,
            QStringLiteral("LMSales"), QStringLiteral("Top Sales - Previous Month"), QStringLiteral("2") },
        { QuickView::YearSales, QStringLiteral("panelYearSales"), QStringLiteral("Top Sellers"), false,
            QStringLiteral("YSales"), QStringLiteral("Top Sales - Year to Date"), QStringLiteral("3") },
        { QuickView::InventoryAlerts, QStringLiteral("panelLowInventory"), QStringLiteral("Inventory Alerts"), true,
            QStringLiteral("Inventory"), QStringLiteral("Inventory Alerts"), QStringLiteral("4") },
        { QuickView::PurchaseOrders, QStringLiteral("panelPurchaseOrders"), QStringLiteral("Open Purchase Orders"),
            true, QStringLiteral("PO"), QStringLiteral("Open Purchase Orders"), QStringLiteral("5") },
    };
    return panels;
}

const QuickViewPanelInfo &quickViewPanel(QuickView view)
{
    // Linear search over the five rows; a view that matches no row gets the first row back rather
    // than failing.
    for (const QuickViewPanelInfo &panel : quickViewPanels())
        if (panel.view == view)
            return panel;
    return quickViewPanels().first();
}

QString visiblePanelCodes(const QSet<QuickView> &visible)
{
    QString codes;
    // This order matches neither the table nor the enum. It fixes where each code appears in the
    // string, but chooserTicks only tests whether a code is contained, so the order does not
    // affect the ticks.
    for (QuickView view : { QuickView::CurrentSales, QuickView::InventoryAlerts, QuickView::PurchaseOrders,
             QuickView::YearSales, QuickView::LastMonthSales })
        if (visible.contains(view))
            codes += quickViewPanel(view).chooserCode;
    return codes;
}

QList<bool> chooserTicks(const QString &codes)
{
    QList<bool> ticks;
    for (const QuickViewPanelInfo &panel : quickViewPanels())
        ticks << codes.contains(panel.chooserCode);
    return ticks;
}

QString chooserResult(const QList<bool> &ticks)
{
    QString result;
    // The loop stops at the shorter of the table and ticks, so extra ticks are ignored and missing
    // ticks count as unticked. For example, ticks {true, false, false, true} give ",Top Sales -
    // Current Month,Inventory Alerts".
    for (qsizetype i = 0; i < quickViewPanels().size() && i < ticks.size(); ++i)
        if (ticks[i])
            result += QLatin1Char(',') + quickViewPanels()[i].chooserEntry;
    return result;
}

std::optional<QSet<QuickView>> visibleAfterChooser(const QString &result)
{
    // Cancel is told apart from an empty result: empty means nothing was ticked and every panel is
    // hidden, while Cancel yields nullopt.
    if (result == chooserCancelled())
        return std::nullopt;
    // SkipEmptyParts drops the empty piece before chooserResult's leading comma. The entry texts
    // contain no comma, so splitting gives back whole entries.
    const QStringList entries = result.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QSet<QuickView> visible;
    for (const QuickViewPanelInfo &panel : quickViewPanels())
        if (entries.contains(panel.chooserEntry))
            visible.insert(panel.view);
    return visible;
}

namespace QuickViewSettings {

QString panelListKey()
{
    return QStringLiteral("\\Software\\Talvenmark\\Inventory\\PanelPositions\\PanelList");
}

QString positionsKey()
{
    return QStringLiteral("\\Software\\Talvenmark\\Inventory\\PanelPositions\\PanelPositions");
}

QSet<QuickView> readVisible()
{
    QSet<QuickView> visible;
    // When the key is missing, every panel takes its designVisible. When only one value is
    // missing, just that panel falls back to its design.
    const bool saved = UserRegistry::keyExists(panelListKey());
    for (const QuickViewPanelInfo &panel : quickViewPanels()) {
        const QVariant value = saved ? UserRegistry::readValue(panelListKey(), panel.registryValue) : QVariant();
        if (value.isValid() ? value.toInt() != 0 : panel.designVisible)
            visible.insert(panel.view);
    }
    return visible;
}

void writeVisible(const QSet<QuickView> &visible)
{
    for (const QuickViewPanelInfo &panel : quickViewPanels())
        UserRegistry::writeValue(panelListKey(), panel.registryValue, visible.contains(panel.view) ? 1 : 0);
}

QStringList readOrder()
{
    QMap<int, QString> byPosition;
    for (const QuickViewPanelInfo &panel : quickViewPanels()) {
        bool ok = false;
        const int position = UserRegistry::readValue(positionsKey(), panel.panelName).toInt(&ok);
        // If two panels share a saved position, the one earlier in the table keeps it and the
        // other is left out. Panels with no readable position are left out too, and setOrder then
        // appends them.
        if (ok && !byPosition.contains(position))
            byPosition.insert(position, panel.panelName);
    }
    // QMap keeps its keys sorted, so values() gives the names in ascending saved position,
    // whatever the gaps between positions.
    return byPosition.values();
}

void writeOrder(const QStringList &panelNames)
{
    // Positions are written as 0 to n-1. Names that are not in the list keep any positions saved
    // earlier.
    for (qsizetype i = 0; i < panelNames.size(); ++i)
        UserRegistry::writeValue(positionsKey(), panelNames[i], int(i));
}

} // namespace QuickViewSettings
