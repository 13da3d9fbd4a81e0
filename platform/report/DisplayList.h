#pragma once

#include "platform/report/ReportTemplate.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// What the generator produces and every output device draws: pages as lists of positioned
// items, in millimetres from the page's top-left corner.
namespace report {

struct DisplayItem
{
    enum class Type { Text, Line, Rectangle, Image };

    Type type = Type::Text;
    QRectF rect;
    QString text;
    FontSpec font;
    HAlign alignment = HAlign::Left;
    bool wordWrap = false;
    QColor color = QColor(Qt::black);
    QColor fillColor; // rectangles and text backgrounds; invalid: none
    double lineWidth = 0.25;
    QImage image;
    bool keepAspect = true;
};

struct Page
{
    QList<DisplayItem> items;
};

struct Document
{
    QString title;
    PageSetup page;
    QList<Page> pages;
    // The main view delivered no rows.
    bool noData = false;
    // The run was cancelled before its end; the pages are those made so far.
    bool cancelled = false;

    int pageCount() const { return int(pages.size()); }
    // Every text of a page, in the order drawn (for searching and tests).
    QStringList pageTexts(int page) const;
};

} // namespace report
