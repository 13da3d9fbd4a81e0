/*
 * Draws a template's bands as a vertical stack and maps clicks back to bands and elements. Each
 * band is a caption strip above a dashed outline, with heights and element rectangles scaled by
 * Scale. bandRect and elementRect work out these positions from the template on every call, and
 * painting, hit testing and sizeHint all use them. The template is read through a pointer, so
 * templateChanged must be called after edits to resize and repaint. setSelected stores the node
 * drawn highlighted.
 */
#include "platform/report/ui/BandLayoutView.h"

#include <QMouseEvent>
#include <QPainter>

namespace report {

namespace {

constexpr int Margin = 8;

// Placeholder text shown in an element: fields in brackets, expressions after "=", system
// variables in angle brackets; lines and rectangles get none.
QString elementText(const Element &e)
{
    switch (e.kind) {
    case ElementKind::Label:
        return e.text;
    case ElementKind::Memo:
        return e.field.isEmpty() ? e.text : QLatin1Char('[') + e.field + QLatin1Char(']');
    case ElementKind::Field:
        return QLatin1Char('[') + e.field + QLatin1Char(']');
    case ElementKind::Expression:
        return QLatin1Char('=') + e.expression;
    case ElementKind::SystemVariable:
        return QLatin1Char('<') + DesignTreeModel::elementCaption(e) + QLatin1Char('>');
    case ElementKind::Image:
        return QStringLiteral("(picture)");
    case ElementKind::Chart:
        return QStringLiteral("(chart)");
    case ElementKind::Line:
    case ElementKind::Rectangle:
        break;
    }
    return {};
}

} // namespace

BandLayoutView::BandLayoutView(const ReportTemplate *reportTemplate, QWidget *parent)
    : QWidget(parent)
    , m_template(reportTemplate)
{
    setObjectName(QStringLiteral("BandLayout"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void BandLayoutView::setSelected(const DesignNode &node)
{
    m_selected = node;
    update();
}

void BandLayoutView::templateChanged()
{
    updateGeometry();
    resize(sizeHint());
    update();
}

int BandLayoutView::captionHeight() const
{
    return fontMetrics().height() + 4;
}

QRectF BandLayoutView::bandRect(int band) const
{
    // Every band has the page's printable width.
    const double width = m_template->page.printableRect().width() * Scale;
    double top = Margin;
    // Each earlier band adds its caption, its scaled height and a 2-pixel gap. The rectangle
    // returned is the body below this band's caption, so band 0's body starts at Margin plus one
    // caption height.
    for (int i = 0; i < band; ++i)
        top += captionHeight() + m_template->bands[i].height * Scale + 2;
    return QRectF(Margin, top + captionHeight(), width, m_template->bands[band].height * Scale);
}

QRectF BandLayoutView::elementRect(int band, int element) const
{
    const QRectF b = bandRect(band);
    // Normalizing makes a rectangle with negative width or height draw properly. The 2-pixel
    // minimum keeps zero-size elements visible and clickable.
    const QRectF r = m_template->bands[band].elements[element].rect.normalized();
    return QRectF(b.left() + r.left() * Scale, b.top() + r.top() * Scale, qMax(2.0, r.width() * Scale),
        qMax(2.0, r.height() * Scale));
}

QSize BandLayoutView::sizeHint() const
{
    // With no bands the widget falls back to 400 by 200.
    if (m_template->bands.isEmpty())
        return QSize(400, 200);
    const QRectF last = bandRect(int(m_template->bands.size()) - 1);
    return QSize(int(last.right()) + Margin, int(last.bottom()) + Margin);
}

DesignNode BandLayoutView::nodeAt(const QPoint &point) const
{
    for (int b = 0; b < m_template->bands.size(); ++b) {
        const QRectF band = bandRect(b);
        // Clicks on the caption strip count as clicks on the band.
        const QRectF withCaption = band.adjusted(0, -captionHeight(), 0, 0);
        if (!withCaption.contains(point))
            continue;
        // The last element drawn lies on top.
        for (int e = int(m_template->bands[b].elements.size()) - 1; e >= 0; --e)
            if (elementRect(b, e).adjusted(-2, -2, 2, 2).contains(point))
                return DesignNode::ofElement(b, e);
        // A point in the band that hits no element, even with the 2-pixel slop, selects the band
        // itself.
        return DesignNode::ofBand(b);
    }
    return {};
}

void BandLayoutView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor line = palette().color(QPalette::Mid);
    const QColor highlight = palette().color(QPalette::Highlight);
    for (int b = 0; b < m_template->bands.size(); ++b) {
        const Band &band = m_template->bands[b];
        const QRectF r = bandRect(b);
        const QRectF caption(r.left(), r.top() - captionHeight(), r.width(), captionHeight());
        p.fillRect(caption, palette().color(QPalette::AlternateBase));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
            DesignTreeModel::bandCaption(*m_template, band));
        p.setPen(QPen(line, 1, Qt::DashLine));
        p.drawRect(r);
        for (int e = 0; e < band.elements.size(); ++e) {
            const Element &el = band.elements[e];
            const QRectF er = elementRect(b, e);
            QFont font(el.font.family);
            // Points become millimetres at 0.3528 each (one point is 1/72 inch), then pixels
            // through Scale, with a floor of 6 pixels.
            font.setPixelSize(qMax(6, int(el.font.pointSize * 0.3528 * Scale)));
            font.setBold(el.font.bold);
            font.setItalic(el.font.italic);
            p.setFont(font);
            // Hidden elements are drawn in the outline colour.
            p.setPen(QPen(el.visible ? el.color : line, 1));
            if (el.kind == ElementKind::Line) {
                // Lines use the raw rectangle, so a negative width or height draws the other
                // diagonal.
                const QRectF raw(r.left() + el.rect.left() * Scale, r.top() + el.rect.top() * Scale,
                    el.rect.width() * Scale, el.rect.height() * Scale);
                p.drawLine(raw.topLeft(), raw.bottomRight());
            } else if (el.kind == ElementKind::Rectangle) {
                if (el.fillColor.isValid())
                    p.fillRect(er, el.fillColor);
                p.drawRect(er);
            } else {
                const int align = el.alignment == HAlign::Right ? Qt::AlignRight
                    : el.alignment == HAlign::Center            ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
                p.drawText(er, align | Qt::AlignTop | Qt::TextWordWrap, elementText(el));
                p.setPen(QPen(line, 1, Qt::DotLine));
                p.drawRect(er);
            }
            if (m_selected == DesignNode::ofElement(b, e)) {
                p.setPen(QPen(highlight, 2));
                p.drawRect(er.adjusted(-1, -1, 1, 1));
            }
        }
        // Restores the widget font that element fonts replaced, ready for the next band's caption.
        p.setFont(font());
        if (m_selected == DesignNode::ofBand(b)) {
            p.setPen(QPen(highlight, 2));
            // A selected band's highlight also covers its caption.
            p.drawRect(r.adjusted(0, -captionHeight(), 0, 0));
        }
    }
}

void BandLayoutView::mousePressEvent(QMouseEvent *event)
{
    const DesignNode node = nodeAt(event->position().toPoint());
    if (node.kind != DesignNode::Kind::None)
        emit nodeClicked(node);
    // The event still reaches QWidget whether or not anything was hit.
    QWidget::mousePressEvent(event);
}

} // namespace report
