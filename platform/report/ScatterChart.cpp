#include "platform/report/ScatterChart.h"

#include "platform/report/Renderer.h"

#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// A round step (1, 2 or 5 times a power of ten) that cuts a span into about `parts` parts.
double niceStep(double span, int parts)
{
    const double raw = span / parts;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / magnitude;
    return (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10) * magnitude;
}

// An axis from round number to round number that takes in every value.
struct Axis
{
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0;

    static Axis over(const QList<double> &values)
    {
        Axis axis;
        double low = 0; // the origin stays in sight: popularity and margin are read against it
        double high = 0;
        for (double v : values) {
            low = qMin(low, v);
            high = qMax(high, v);
        }
        if (high - low < 1e-9)
            high = low + 1;
        axis.step = niceStep(high - low, 5);
        // A value a hair off a round number (binary fractions) keeps that number as the end.
        axis.low = std::floor(low / axis.step + 1e-9) * axis.step;
        axis.high = std::ceil(high / axis.step - 1e-9) * axis.step;
        axis.decimals = axis.step >= 1 ? 0 : int(std::ceil(-std::log10(axis.step) - 1e-9));
        return axis;
    }
    double share(double v) const { return (v - low) / (high - low); }
    QString tickText(double v) const { return QLocale().toString(v, 'f', decimals); }
};

// The values an axis takes in: the points' and the dividing line's, where there is one.
QList<double> axisValues(const QList<ChartPoint> &points, double ChartPoint::*coordinate, double line)
{
    QList<double> values;
    for (const ChartPoint &p : points)
        values.append(p.*coordinate);
    if (!std::isnan(line))
        values.append(line);
    return values;
}

class ScatterChartDrawing
{
public:
    ScatterChartDrawing(QList<DisplayItem> &items, const Element &chart, const QRectF &area,
        const QList<ChartPoint> &points, double xLine, double yLine)
        : m_items(items)
        , m_el(chart)
        , m_area(area)
        , m_points(points)
        , m_xLine(xLine)
        , m_yLine(yLine)
        , m_xAxis(Axis::over(axisValues(points, &ChartPoint::x, xLine)))
        , m_yAxis(Axis::over(axisValues(points, &ChartPoint::y, yLine)))
        , m_metrics(layoutFont(chart.font))
        , m_lineHeight(m_metrics.height() / LayoutUnitsPerMm)
    {
    }

    void draw()
    {
        if (!layOutPlot())
            return;
        drawFrame();
        drawTicks();
        drawTitles();
        drawQuadrants();
        drawDividers();
        drawPoints();
        drawLabels();
    }

private:
    static constexpr double Dot = 1.4;

    // The plot inside the area: right of the widest tick text of the y axis, below the y
    // title, above the tick texts and the x title. False when the area leaves it no room.
    bool layOutPlot()
    {
        for (double v = m_yAxis.low; v <= m_yAxis.high + m_yAxis.step / 2; v += m_yAxis.step)
            m_gutter = qMax(m_gutter, m_metrics.horizontalAdvance(m_yAxis.tickText(v)) / LayoutUnitsPerMm);
        const double top = m_el.yTitle.isEmpty() ? 1 : m_lineHeight + 1;
        m_plot = QRectF(m_area.left() + m_gutter + 1.5, m_area.top() + top, m_area.width() - m_gutter - 3.5,
            m_area.height() - top - m_lineHeight * (m_el.xTitle.isEmpty() ? 1 : 2) - 2);
        return m_plot.width() > 0 && m_plot.height() > 0;
    }

    QPointF at(double x, double y) const
    {
        return QPointF(
            m_plot.left() + m_xAxis.share(x) * m_plot.width(), m_plot.bottom() - m_yAxis.share(y) * m_plot.height());
    }

    void text(const QRectF &rect, const QString &value, HAlign align, const QColor &color, bool bold)
    {
        DisplayItem item;
        item.type = DisplayItem::Type::Text;
        item.rect = rect;
        item.text = value;
        item.font = m_el.font;
        item.font.bold = bold;
        item.alignment = align;
        item.color = color;
        m_items.append(item);
    }

    void line(const QPointF &from, const QPointF &to, const QColor &color, double width)
    {
        DisplayItem item;
        item.type = DisplayItem::Type::Line;
        item.rect = QRectF(from, to);
        item.color = color;
        item.lineWidth = width;
        m_items.append(item);
    }

    void drawFrame()
    {
        DisplayItem box;
        box.type = DisplayItem::Type::Rectangle;
        box.rect = m_plot;
        box.color = m_frame;
        box.lineWidth = 0.2;
        m_items.append(box);
    }

    void drawTicks()
    {
        for (double v = m_xAxis.low; v <= m_xAxis.high + m_xAxis.step / 2; v += m_xAxis.step) {
            const double x = at(v, m_yAxis.low).x();
            line(QPointF(x, m_plot.bottom()), QPointF(x, m_plot.bottom() + 1), m_frame, 0.2);
            text(QRectF(x - 12, m_plot.bottom() + 1, 24, m_lineHeight), m_xAxis.tickText(v), HAlign::Center, m_frame,
                false);
        }
        for (double v = m_yAxis.low; v <= m_yAxis.high + m_yAxis.step / 2; v += m_yAxis.step) {
            const double y = at(m_xAxis.low, v).y();
            line(QPointF(m_plot.left() - 1, y), QPointF(m_plot.left(), y), m_frame, 0.2);
            text(QRectF(m_area.left(), y - m_lineHeight / 2, m_gutter, m_lineHeight), m_yAxis.tickText(v),
                HAlign::Right, m_frame, false);
        }
    }

    void drawTitles()
    {
        if (!m_el.yTitle.isEmpty())
            text(QRectF(m_area.left(), m_area.top(), m_area.width(), m_lineHeight), m_el.yTitle, HAlign::Left,
                m_el.color, true);
        if (!m_el.xTitle.isEmpty())
            text(QRectF(m_plot.left(), m_plot.bottom() + 1 + m_lineHeight, m_plot.width(), m_lineHeight), m_el.xTitle,
                HAlign::Center, m_el.color, true);
    }

    // The quadrants' names, ";" between them, in the plot's corners: top left, top right,
    // bottom left, bottom right.
    void drawQuadrants()
    {
        const QStringList corners = m_el.quadrants.split(QLatin1Char(';'));
        if (corners.size() != 4)
            return;
        const double half = m_plot.width() / 2;
        const double top = m_plot.top() + 0.5;
        const double bottom = m_plot.bottom() - m_lineHeight - 0.5;
        text(QRectF(m_plot.left() + 1, top, half - 1, m_lineHeight), corners[0].trimmed(), HAlign::Left, m_frame, true);
        text(QRectF(m_plot.left() + half, top, half - 1, m_lineHeight), corners[1].trimmed(), HAlign::Right, m_frame,
            true);
        text(QRectF(m_plot.left() + 1, bottom, half - 1, m_lineHeight), corners[2].trimmed(), HAlign::Left, m_frame,
            true);
        text(QRectF(m_plot.left() + half, bottom, half - 1, m_lineHeight), corners[3].trimmed(), HAlign::Right, m_frame,
            true);
    }

    void drawDividers()
    {
        const double dividing = qMax(m_el.lineWidth, 0.1) * 2;
        if (!std::isnan(m_xLine))
            line(at(m_xLine, m_yAxis.high), at(m_xLine, m_yAxis.low), m_el.color, dividing);
        if (!std::isnan(m_yLine))
            line(at(m_xAxis.low, m_yLine), at(m_xAxis.high, m_yLine), m_el.color, dividing);
    }

    // Every point first, then the labels (drawLabels): a label keeps clear of every point.
    void drawPoints()
    {
        for (const ChartPoint &p : m_points) {
            const QPointF c = at(p.x, p.y);
            DisplayItem dot;
            dot.type = DisplayItem::Type::Rectangle;
            dot.rect = QRectF(c.x() - Dot / 2, c.y() - Dot / 2, Dot, Dot);
            dot.color = m_el.color;
            dot.fillColor = m_el.fillColor.isValid() ? m_el.fillColor : m_el.color;
            dot.lineWidth = 0;
            m_items.append(dot);
            m_taken.append(dot.rect);
        }
    }

    // A label goes right of its point, else left, above or below, wherever it covers no other
    // label and no point; a crowded point keeps no label (the rows print beside the chart anyway).
    void drawLabels()
    {
        for (const ChartPoint &p : m_points) {
            if (p.label.isEmpty())
                continue;
            const QPointF c = at(p.x, p.y);
            const double width = m_metrics.horizontalAdvance(p.label) / LayoutUnitsPerMm + 0.5;
            const QRectF candidates[] = {
                QRectF(c.x() + Dot, c.y() - m_lineHeight / 2, width, m_lineHeight),
                QRectF(c.x() - Dot - width, c.y() - m_lineHeight / 2, width, m_lineHeight),
                QRectF(c.x() - width / 2, c.y() - Dot / 2 - m_lineHeight, width, m_lineHeight),
                QRectF(c.x() - width / 2, c.y() + Dot / 2, width, m_lineHeight),
            };
            for (const QRectF &place : candidates) {
                const bool inside = m_plot.contains(place);
                const bool free = std::none_of(m_taken.begin(), m_taken.end(), [&place, &c](const QRectF &other) {
                    return other.intersects(place) && !other.contains(c); // its own point does not count
                });
                if (!inside || !free)
                    continue;
                text(place, p.label, HAlign::Left, QColor(Qt::black), false);
                m_taken.append(place);
                break;
            }
        }
    }

    QList<DisplayItem> &m_items;
    const Element &m_el;
    const QRectF m_area;
    const QList<ChartPoint> &m_points;
    const double m_xLine;
    const double m_yLine;
    const Axis m_xAxis;
    const Axis m_yAxis;
    const QFontMetricsF m_metrics;
    const double m_lineHeight;
    const QColor m_frame { 0x80, 0x80, 0x80 };
    double m_gutter = 0;
    QRectF m_plot;
    QList<QRectF> m_taken;
};

} // namespace

void drawScatterChart(QList<DisplayItem> &items, const Element &chart, const QRectF &area,
    const QList<ChartPoint> &points, double xLine, double yLine)
{
    ScatterChartDrawing(items, chart, area, points, xLine, yLine).draw();
}

} // namespace report
