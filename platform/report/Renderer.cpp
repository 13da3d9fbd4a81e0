/*
 * Draws a display list on a QPainter or a paged device. Item rectangles in millimetres are
 * multiplied by LayoutUnitsPerMm, and the painter is scaled so that the page's rectangle in layout
 * units fills the target. Fonts are sized in the same units, so text fits alike on screen, printer
 * and PDF. renderDocument sets the device's page layout from the document with zero margins, then
 * draws the chosen pages, one device page each, through one FontCache. It reports progress after
 * each page, and writePdf runs it on a 600 dpi QPdfWriter.
 */
#include "platform/report/Renderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <utility>
#include <vector>

namespace report {

QFont layoutFont(const FontSpec &spec)
{
    QFont font(spec.family);
    // Points to layout units: 1 pt = 25.4 / 72 mm.
    font.setPixelSize(qMax(1, qRound(spec.pointSize * 25.4 / 72.0 * LayoutUnitsPerMm)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Hinting would fit glyphs to the pixels of one device; the layout must hold on all of them.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

Qt::Alignment alignmentOf(HAlign a)
{
    switch (a) {
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * LayoutUnitsPerMm, mm.y() * LayoutUnitsPerMm, mm.width() * LayoutUnitsPerMm,
        mm.height() * LayoutUnitsPerMm);
}

// The fonts of a run of pages, made once per font of the document: making a QFont and handing
// it to the painter is much of the cost of drawing a text, and a document uses a few fonts for
// thousands of texts.
class FontCache
{
public:
    // A linear search suffices for the few fonts of a document; each FontSpec is turned into a
    // QFont at most once per cache.
    const QFont &font(const FontSpec &spec)
    {
        for (const auto &[known, font] : m_fonts)
            if (known == spec)
                return font;
        m_fonts.emplace_back(spec, layoutFont(spec));
        return m_fonts.back().second;
    }

private:
    std::vector<std::pair<FontSpec, QFont>> m_fonts;
};

// Example: an A4 page 210 mm wide spans 21000 units, so a target 2100 pixels wide scales the
// painter by 0.1.
void drawPage(QPainter &painter, const Document &document, int pageIndex, const QRectF &target, FontCache &fonts)
{
    if (pageIndex < 0 || pageIndex >= document.pages.size())
        return;
    const QSizeF size = document.page.pageSize();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(
        target.width() / (size.width() * LayoutUnitsPerMm), target.height() / (size.height() * LayoutUnitsPerMm));
    painter.setClipRect(QRectF(0, 0, size.width() * LayoutUnitsPerMm, size.height() * LayoutUnitsPerMm));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The painter is told of a font or a colour only when it changes from one text to the next.
    const QFont *font = nullptr;
    QColor textColor;
    for (const DisplayItem &item : document.pages[pageIndex].items) {
        const QRectF r = units(item.rect);
        switch (item.type) {
        case DisplayItem::Type::Line:
            painter.setPen(QPen(item.color, item.lineWidth * LayoutUnitsPerMm, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(r.topLeft(), r.bottomRight());
            // Lines and rectangles change the pen, so the remembered text colour is cleared to
            // make the next text set its pen again.
            textColor = QColor();
            break;
        case DisplayItem::Type::Rectangle:
            painter.setPen(item.lineWidth > 0 ? QPen(item.color, item.lineWidth * LayoutUnitsPerMm) : QPen(Qt::NoPen));
            painter.setBrush(item.fillColor.isValid() ? QBrush(item.fillColor) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            // The brush is cleared so that a later unfilled rectangle does not take on this fill.
            painter.setBrush(Qt::NoBrush);
            textColor = QColor();
            break;
        case DisplayItem::Type::Image: {
            QRectF place = r;
            // The picture is fitted inside its rectangle from the top-left corner: a 400 × 200
            // image in a 50 × 50 mm rectangle takes 50 × 25 mm at the top.
            if (item.keepAspect && !item.image.isNull()) {
                QSizeF fitted = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                place = QRectF(r.topLeft(), fitted);
            }
            painter.drawImage(place, item.image);
            break;
        }
        case DisplayItem::Type::Text: {
            if (item.fillColor.isValid())
                painter.fillRect(r, item.fillColor);
            if (item.text.isEmpty())
                break;
            const QFont &itemFont = fonts.font(item.font);
            if (&itemFont != font) {
                painter.setFont(itemFont);
                font = &itemFont;
            }
            if (!textColor.isValid() || item.color != textColor) {
                painter.setPen(item.color);
                textColor = item.color;
            }
            int flags = int(alignmentOf(item.alignment));
            // Wrapped text starts at the top of its rectangle, while a single line is centred
            // vertically.
            flags |= item.wordWrap ? int(Qt::AlignTop | Qt::TextWordWrap) : int(Qt::AlignVCenter);
            painter.drawText(r, flags, item.text);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace

void drawPage(QPainter &painter, const Document &document, int pageIndex, const QRectF &target)
{
    // Each call gets a fresh cache, so single pages drawn for a view make their fonts again.
    FontCache fonts;
    drawPage(painter, document, pageIndex, target, fonts);
}

bool renderDocument(QPagedPaintDevice &device, const Document &document, int from, int to,
    const std::function<bool(int done, int total)> &progress)
{
    const int count = document.pageCount();
    if (count == 0)
        return true;
    // Out-of-range pages are clamped: with 5 pages, from 0 and to 0 give 1 to 5, from 7 gives page
    // 5 alone, and from 4 with to 3 gives page 4 alone.
    const int first = from < 1 ? 1 : qMin(from, count);
    const int last = to < 1 ? count : qBound(first, to, count);
    const QSizeF size = document.page.pageSize();
    const QPageSize pageSize(document.page.paperSize, QPageSize::Millimeter, document.page.paperName);
    device.setPageLayout(QPageLayout(pageSize, document.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The device's full page in its own pixels: margins are part of the display list.
    const QRectF target(0, 0, size.width() / 25.4 * device.logicalDpiX(), size.height() / 25.4 * device.logicalDpiY());
    FontCache fonts;
    for (int p = first; p <= last; ++p) {
        // Every page after the first needs a fresh device page, and a failure ends the painter
        // before answering false.
        if (p > first && !device.newPage()) {
            painter.end();
            return false;
        }
        drawPage(painter, document, p - 1, target, fonts);
        if (progress && !progress(p - first + 1, last - first + 1)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool writePdf(const Document &document, const QString &fileName, const QString &creator)
{
    QPdfWriter writer(fileName);
    // The drawing is scaled to the device, so the resolution sets only how finely positions are
    // placed in the file.
    writer.setResolution(600);
    writer.setTitle(document.title);
    if (!creator.isEmpty())
        writer.setCreator(creator);
    return renderDocument(writer, document);
}

} // namespace report
