/*
 * Changes a report template in ways that keep its cross-references consistent. Renaming or
 * removing a data view rewrites every place that names it, comparing names without regard to case.
 * The placement helpers find a free spot for a new element in a band, grow the band to fit and add
 * the element through the template. fieldElement builds a field element whose view is left blank
 * when it matches the band's own, and viewSql trims typed SQL.
 */
#include "platform/report/TemplateEditing.h"

namespace report {

namespace {

bool same(const QString &a, const QString &b)
{
    // An empty name matches nothing, so blank references are never rewritten or removed by name.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

void replaceName(QString &name, const QString &from, const QString &to)
{
    if (same(name, from))
        name = to;
}

constexpr double Spacing = 2; // millimetres between placed elements

} // namespace

bool renameView(ReportTemplate &t, const QString &from, const QString &to)
{
    const QString name = to.trimmed();
    DataView *view = t.findView(from);
    if (!view || name.isEmpty())
        return false;
    // Finding the same view under the new name, as in a change of case only, is allowed; any other
    // view already holding the name refuses the rename.
    if (const DataView *other = t.findView(name); other && other != view)
        return false;
    view->name = name;
    replaceName(t.mainView, from, name);
    for (DataView &v : t.dataViews)
        replaceName(v.master, from, name);
    for (Band &b : t.bands) {
        replaceName(b.dataView, from, name);
        for (Element &e : b.elements)
            replaceName(e.dataView, from, name);
    }
    for (SearchCriterion &c : t.criteria)
        replaceName(c.dataView, from, name);
    return true;
}

void removeView(ReportTemplate &t, const QString &name)
{
    const DataView *view = t.findView(name);
    if (!view)
        return;
    // The name is copied first because view points into dataViews, which removeIf is about to
    // change.
    const QString removed = view->name;
    const bool wasMain = same(t.mainView, removed);
    t.dataViews.removeIf([&](const DataView &v) { return same(v.name, removed); });
    // Criteria that name no view are the main view's.
    t.criteria.removeIf(
        [&](const SearchCriterion &c) { return same(c.dataView, removed) || (wasMain && c.dataView.isEmpty()); });
    if (wasMain)
        t.mainView.clear();
    for (DataView &v : t.dataViews) {
        if (same(v.master, removed)) {
            v.master.clear();
            v.masterFields.clear();
            v.detailFields.clear();
        }
    }
    for (Band &b : t.bands)
        if (same(b.dataView, removed))
            b.dataView.clear();
}

QPointF freePlaceInBand(const Band &band, const QSizeF &size, double bandWidth)
{
    if (band.elements.isEmpty())
        return QPointF(0, 0);
    double topRowRight = 0;
    double bottom = 0;
    for (const Element &e : band.elements) {
        const QRectF r = e.rect.normalized();
        if (r.top() < size.height())
            topRowRight = qMax(topRowRight, r.right());
        bottom = qMax(bottom, r.bottom());
    }
    // Only elements starting above the new element's height count as the top row. Example: placing
    // something 10 mm high when top-row elements end at x = 40 gives x = 42; if 42 plus its width
    // exceeds bandWidth, it goes to x = 0 at the band's lowest bottom plus 1 mm.
    const double x = topRowRight > 0 ? topRowRight + Spacing : 0;
    if (x + size.width() <= bandWidth)
        return QPointF(x, 0);
    return QPointF(0, bottom + Spacing / 2);
}

int placeElement(ReportTemplate &t, int band, Element element)
{
    if (band < 0 || band >= t.bands.size())
        return -1;
    Band &b = t.bands[band];
    element.rect.moveTopLeft(freePlaceInBand(b, element.rect.size(), t.page.printableRect().width()));
    // The band only ever grows here, to the element's new bottom edge.
    b.height = qMax(b.height, element.rect.bottom());
    return t.addElement(band, element);
}

Element fieldElement(const ReportTemplate &t, int band, const QString &view, const QString &field)
{
    Element e;
    e.kind = ElementKind::Field;
    e.field = field;
    const QString bandView = band >= 0 && band < t.bands.size() ? t.bandView(t.bands[band]) : t.mainView;
    // view stays empty when it equals the band's view, case aside, so the element keeps following
    // the band.
    if (!view.isEmpty() && view.compare(bandView, Qt::CaseInsensitive) != 0)
        e.dataView = view;
    e.rect = QRectF(0, 0, 30, 5);
    if (const DataView *v = t.findView(view.isEmpty() ? bandView : view)) {
        if (const ViewField *f = v->findField(field)) {
            // Amounts line up on the right.
            if (f->type == FieldType::Currency || f->type == FieldType::Float || f->type == FieldType::Integer) {
                e.alignment = HAlign::Right;
                e.rect.setWidth(20);
            }
        }
    }
    return e;
}

QString viewSql(const QString &typed)
{
    QString sql = typed.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

} // namespace report
