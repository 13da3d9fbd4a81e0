#pragma once

#include "platform/report/ReportTemplate.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

// Edits of a template that touch several of its parts at once, as the designer makes them.
namespace report {

// Renames a data view and every reference to it (main view, masters, bands, elements,
// criteria). False when the new name is blank or another view carries it.
bool renameView(ReportTemplate &reportTemplate, const QString &from, const QString &to);

// Removes a data view with its criteria; views and bands that named it fall back on the main
// view, and the main view is cleared when it was this one.
void removeView(ReportTemplate &reportTemplate, const QString &name);

// Where a new element of that size goes in a band: right of the top row's last element when
// it fits within `bandWidth`, else below everything in the band.
QPointF freePlaceInBand(const Band &band, const QSizeF &size, double bandWidth);

// Adds an element at the band's next free place, making the band tall enough for it; answers
// its index. `element.rect` gives the size.
int placeElement(ReportTemplate &reportTemplate, int band, Element element);

// A field element showing `field` of `view` (the band's own view when they are the same).
Element fieldElement(const ReportTemplate &reportTemplate, int band, const QString &view, const QString &field);

// SQL as a data view keeps it: without the trailing semicolons people type.
QString viewSql(const QString &typed);

} // namespace report
