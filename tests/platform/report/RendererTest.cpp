// The renderer's PDF, read back as a reader would: its pages, their size and their text.
#include "platform/report/Renderer.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Every text item is 6 high and set in DejaVu Sans; the width defaults to 80, and the page-number
// item passes 50 so that it ends at 200.
DisplayItem textItem(const QString &text, double x, double y, double width = 80)
{
    DisplayItem item;
    item.type = DisplayItem::Type::Text;
    item.text = text;
    item.rect = QRectF(x, y, width, 6);
    item.font.family = QStringLiteral("DejaVu Sans");
    return item;
}

} // namespace

// The three pages share a heading and a rule but differ in their page number, so reading each
// page's text back shows that the pages were written separately and in order.
TEST(Renderer, WritesAPdfThatReadsBackPageByPage)
{
    Document doc;
    doc.title = QStringLiteral("Count Sheet");
    for (int p = 1; p <= 3; ++p) {
        Page page;
        page.items.append(textItem(QStringLiteral("Walk-in Cooler"), 6.35, 6.35));
        page.items.append(textItem(QStringLiteral("Page %1 of 3").arg(p), 150, 270, 50));
        DisplayItem rule;
        rule.type = DisplayItem::Type::Line;
        rule.rect = QRectF(6.35, 14, 200, 0);
        page.items.append(rule);
        doc.pages.append(page);
    }
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    DisplayItem picture;
    picture.type = DisplayItem::Type::Image;
    picture.image = logo;
    picture.rect = QRectF(180, 6, 20, 20);
    // The image goes on the first page only; the page count and the texts checked below must not
    // change because of it.
    doc.pages[0].items.append(picture);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheet.pdf"));
    ASSERT_TRUE(writePdf(doc, file));

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 3);
    // The page size is read back in points: 612 by 792 points is 8.5 by 11 inches. The test
    // expects this from a page setup left at its defaults, within one point.
    const QSizeF letter = pdf.pagePointSize(0);
    EXPECT_NEAR(letter.width(), 612, 1);
    EXPECT_NEAR(letter.height(), 792, 1);
    for (int p = 0; p < 3; ++p) {
        const QString text = pdf.getAllText(p).text();
        EXPECT_TRUE(text.contains(QStringLiteral("Walk-in Cooler"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 3").arg(p + 1))) << text.toStdString();
    }
    EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("Count Sheet"));
}

TEST(Renderer, DrawsTheSamePageAtEveryScale)
{
    // Text laid out in millimetres lands in the same place of the page whatever the zoom.
    Document doc;
    Page page;
    DisplayItem block;
    block.type = DisplayItem::Type::Rectangle;
    block.rect = QRectF(100, 100, 50, 30);
    block.fillColor = Qt::black;
    block.lineWidth = 0;
    page.items.append(block);
    doc.pages.append(page);
    const QSizeF size = doc.page.pageSize();
    for (double scale : { 1.0, 2.5 }) {
        // The image is the page size times the scale in pixels, so a page coordinate c falls on
        // pixel c times scale.
        QImage image(QSize(qRound(size.width() * scale), qRound(size.height() * scale)), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawPage(painter, doc, 0, QRectF(QPointF(0, 0), QSizeF(image.size())));
        painter.end();
        // (125, 115) is the middle of the block, which spans 100 to 150 across and 100 to 130
        // down; at scale 2.5 qRound turns it into pixel (313, 288). (95, 115) lies 5 units left of
        // the block and must stay white.
        EXPECT_EQ(image.pixelColor(qRound(125 * scale), qRound(115 * scale)), QColor(Qt::black)) << scale;
        EXPECT_EQ(image.pixelColor(qRound(95 * scale), qRound(115 * scale)), QColor(Qt::white)) << scale;
    }
}
