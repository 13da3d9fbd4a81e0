#pragma once

#include "platform/report/DisplayList.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace report {

// A point of a scatter chart and the label printed beside it (empty: none).
struct ChartPoint
{
    double x;
    double y;
    QString label;
};

// Draws a scatter chart element into a page's items, within `area` (millimetres): the plot
// frame, both axes from round number to round number with their ticks, the titles, the names
// of the four quadrants, the dividing lines at `xLine` and `yLine` (NaN: none), every point,
// then each label where it covers no other label and no point.
void drawScatterChart(QList<DisplayItem> &items, const Element &chart, const QRectF &area,
    const QList<ChartPoint> &points, double xLine, double yLine);

} // namespace report
