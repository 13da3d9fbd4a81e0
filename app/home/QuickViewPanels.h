#pragma once

#include "app/home/QuickViews.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The five panels of the Home page: their names, the registry value that keeps whether each is
// shown, and their entries in the quick-view chooser.
struct QuickViewPanelInfo
{
    QuickView view;
    QString panelName;
    QString designCaption;
    bool designVisible = true;
    QString registryValue;
    QString chooserEntry;
    QString chooserCode;
};

// In the order of the chooser: current month, last month, year to date, alerts, orders.
const QList<QuickViewPanelInfo> &quickViewPanels();
const QuickViewPanelInfo &quickViewPanel(QuickView view);

// The chooser's start: the codes of the visible panels in the order current month, alerts,
// orders, year to date, last month ("145" for the panels shown at first).
QString visiblePanelCodes(const QSet<QuickView> &visible);
// The entries the chooser ticks for those codes, in chooser order.
QList<bool> chooserTicks(const QString &codes);
// What "Save" returns: for each ticked entry in chooser order a comma and the entry's text;
// empty when nothing is ticked.
QString chooserResult(const QList<bool> &ticks);
inline QString chooserCancelled()
{
    return QStringLiteral("Cancel");
}
// The panels to show after the chooser: those whose entry the result names; nothing after
// "Cancel", which leaves them as they are.
std::optional<QSet<QuickView>> visibleAfterChooser(const QString &result);

// Where the Home page keeps, per user, which panels are shown and in what order.
namespace QuickViewSettings {

QString panelListKey();
QString positionsKey();

// The panels shown: each panel's saved value, or as designed when the value is missing.
QSet<QuickView> readVisible();
void writeVisible(const QSet<QuickView> &visible);
// The panels' saved order (panel names); empty when none was saved.
QStringList readOrder();
void writeOrder(const QStringList &panelNames);

} // namespace QuickViewSettings
