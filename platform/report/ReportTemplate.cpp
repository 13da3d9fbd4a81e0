/*
 * Edits a report template in memory and checks it for faults. Bands are kept in rank order (title,
 * page header, group headers, detail, group footers with the inner ones first, summary, page
 * footer), and addBand, addGroup and moveBand each keep that order. Elements get names that are
 * unique across the template without regard to case. Element, band and page properties are read
 * and written through their JSON form from TemplateFormat, so a value is checked by the same
 * parser that reads template files. problems() reports links and names that do not hold, without
 * throwing.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/TemplateFormat.h"

#include <QJsonValue>
#include <QSet>

namespace report {

namespace {

// The band kinds a template holds at most once; for these, addBand gives back the band already
// there rather than adding a second.
bool singleBand(BandKind kind)
{
    return kind == BandKind::Title || kind == BandKind::PageHeader || kind == BandKind::Summary
        || kind == BandKind::PageFooter;
}

// Writes one key of a JSON object from a property value; false when the key is not one of
// the object's properties.
bool setJsonProperty(
    QJsonObject &object, const QList<PropertyInfo> &properties, const QString &name, const QVariant &value)
{
    for (const PropertyInfo &p : properties) {
        if (p.name == name) {
            object[name] = QJsonValue::fromVariant(value);
            return true;
        }
    }
    return false;
}

// An empty QVariant comes back both for a name the properties do not list and for a listed key the
// object lacks.
QVariant jsonProperty(const QJsonObject &object, const QList<PropertyInfo> &properties, const QString &name)
{
    for (const PropertyInfo &p : properties)
        if (p.name == name)
            return object.value(name).toVariant();
    return {};
}

} // namespace

// Field names match without regard to case; the first match wins, and the result is null when none
// matches.
const ViewField *DataView::findField(const QString &fieldName) const
{
    for (const ViewField &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Subtracts the margins from the page size. Example: a 210 by 297 page with margins of 20 on every
// side gives a rectangle at (20, 20) that is 170 by 257.
QRectF PageSetup::printableRect() const
{
    const QSizeF size = pageSize();
    return QRectF(margins.left(), margins.top(), size.width() - margins.left() - margins.right(),
        size.height() - margins.top() - margins.bottom());
}

// With no groups, the three bands rank 1, 2 and 4, so addBand puts them in that order. The detail
// band has no view of its own, so it reads the main view.
ReportTemplate ReportTemplate::blank()
{
    ReportTemplate t;
    t.addBand(BandKind::PageHeader);
    t.addBand(BandKind::Detail);
    t.addBand(BandKind::PageFooter);
    return t;
}

// View names match without regard to case; the result is null when no view has the name.
DataView *ReportTemplate::findView(const QString &viewName)
{
    for (DataView &v : dataViews)
        if (v.name.compare(viewName, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const DataView *ReportTemplate::findView(const QString &viewName) const
{
    for (const DataView &v : dataViews)
        if (v.name.compare(viewName, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// An empty dataView means that the band reads the main view.
QString ReportTemplate::bandView(const Band &band) const
{
    return band.dataView.isEmpty() ? mainView : band.dataView;
}

// Lists only the views whose master is this view itself, in template order; the details of a
// detail are not included.
QStringList ReportTemplate::detailViewsOf(const QString &viewName) const
{
    QStringList names;
    for (const DataView &v : dataViews)
        if (!v.master.isEmpty() && v.master.compare(viewName, Qt::CaseInsensitive) == 0)
            names.append(v.name);
    return names;
}

// Several bands can share a rank, such as two detail bands, so their order among themselves is
// free. With no groups, group bands and detail all rank 2.
int ReportTemplate::bandRank(const Band &band, int groupCount)
{
    // title 0, page header 1, group headers 2.., detail, group footers (inner first), summary, page footer.
    switch (band.kind) {
    case BandKind::Title:
        return 0;
    case BandKind::PageHeader:
        return 1;
    case BandKind::GroupHeader:
        // A group index out of range is clamped to the nearest group, so a band naming a group
        // that is gone still sorts among the group headers.
        return 2 + qBound(0, band.group, qMax(0, groupCount - 1));
    case BandKind::Detail:
        return 2 + groupCount;
    case BandKind::GroupFooter:
        // The inner groups come first. Example with two groups: header 0 is 2, header 1 is 3,
        // detail is 4, footer 1 is 3+2+0=5, footer 0 is 3+2+1=6, summary is 7 and page footer is
        // 8.
        return 3 + groupCount + (groupCount - 1 - qBound(0, band.group, qMax(0, groupCount - 1)));
    case BandKind::Summary:
        return 3 + 2 * groupCount;
    case BandKind::PageFooter:
        return 4 + 2 * groupCount;
    }
    return 0;
}

// A negative group matches any group. Returns the index of the first matching band, or -1 when
// none matches.
int ReportTemplate::findBand(BandKind kind, int group) const
{
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].kind == kind && (group < 0 || bands[i].group == group))
            return i;
    return -1;
}

// Inserts the band after every band of the same or a lower rank, so a new detail band follows the
// existing ones. Example: with no groups, a Summary (rank 3) added to a page header, detail and
// page footer (1, 2, 4) lands at index 2. Only a Detail band keeps the view it is given. Returns
// the band's index.
int ReportTemplate::addBand(BandKind kind, const QString &dataView)
{
    if (singleBand(kind)) {
        const int existing = findBand(kind);
        if (existing >= 0)
            return existing;
    }
    Band band;
    band.kind = kind;
    band.dataView = kind == BandKind::Detail ? dataView : QString();
    const int groupCount = int(groups.size());
    const int rank = bandRank(band, groupCount);
    int at = 0;
    while (at < bands.size() && bandRank(bands[at], groupCount) <= rank)
        ++at;
    bands.insert(at, band);
    return at;
}

void ReportTemplate::removeBand(int index)
{
    if (index >= 0 && index < bands.size())
        bands.removeAt(index);
}

// A band may move only among bands of its own rank, such as one detail band before another; any
// other move would break the rank order that addBand keeps.
bool ReportTemplate::moveBand(int from, int to)
{
    if (from < 0 || from >= bands.size() || to < 0 || to >= bands.size())
        return false;
    const int groupCount = int(groups.size());
    if (bandRank(bands[from], groupCount) != bandRank(bands[to], groupCount))
        return false;
    bands.move(from, to);
    return true;
}

int ReportTemplate::addGroup(const Group &group, double headerHeight, double footerHeight)
{
    // A new group is the innermost: its header prints last of the headers, its footer first.
    groups.append(group);
    const int index = int(groups.size()) - 1;
    Band header;
    header.kind = BandKind::GroupHeader;
    header.group = index;
    header.height = headerHeight;
    // The footer starts as a copy of the header, so it carries the same group index.
    Band footer = header;
    footer.kind = BandKind::GroupFooter;
    footer.height = footerHeight;
    bands.append(header);
    bands.append(footer);
    const int groupCount = int(groups.size());
    // All ranks are recomputed with the new count, so the older footers move after the new one.
    // Example: one group gives header 0, detail, footer 0; after a second group is added the order
    // is header 0, header 1, detail, footer 1, footer 0. The sort is stable, so bands of equal
    // rank keep their order.
    std::stable_sort(bands.begin(), bands.end(),
        [groupCount](const Band &a, const Band &b) { return bandRank(a, groupCount) < bandRank(b, groupCount); });
    return index;
}

// Removes the group's header and footer and lowers the group index of the bands of later groups by
// one, so that they still name their own groups. Walking backwards lets removeAt run without
// skipping a band.
void ReportTemplate::removeGroup(int index)
{
    if (index < 0 || index >= groups.size())
        return;
    for (qsizetype i = bands.size() - 1; i >= 0; --i) {
        Band &b = bands[i];
        if (b.kind != BandKind::GroupHeader && b.kind != BandKind::GroupFooter)
            continue;
        if (b.group == index)
            bands.removeAt(i);
        else if (b.group > index)
            --b.group;
    }
    groups.removeAt(index);
}

// Returns the element's index in the band, or -1 for a band out of range. An element without a
// name is given its kind's name, made unique across the template.
int ReportTemplate::addElement(int band, const Element &element)
{
    if (band < 0 || band >= bands.size())
        return -1;
    Element e = element;
    if (e.name.isEmpty())
        e.name = uniqueElementName(elementKindName(e.kind));
    bands[band].elements.append(e);
    return int(bands[band].elements.size()) - 1;
}

void ReportTemplate::removeElement(int band, int element)
{
    if (band < 0 || band >= bands.size())
        return;
    QList<Element> &elements = bands[band].elements;
    if (element >= 0 && element < elements.size())
        elements.removeAt(element);
}

// Puts the element at the end of the target band with its top-left corner at position and its size
// kept. The same band may be both source and target, which sends the element to the end. Returns
// the new index, or -1.
int ReportTemplate::moveElement(int band, int element, int toBand, const QPointF &position)
{
    if (band < 0 || band >= bands.size() || toBand < 0 || toBand >= bands.size())
        return -1;
    QList<Element> &from = bands[band].elements;
    if (element < 0 || element >= from.size())
        return -1;
    Element e = from.takeAt(element);
    e.rect.moveTopLeft(position);
    bands[toBand].elements.append(e);
    return int(bands[toBand].elements.size()) - 1;
}

// Names compare without regard to case, and numbering starts at 2. Example: with Label and label2
// taken, the base Label gives Label3. The loop ends because only finitely many names are in use.
QString ReportTemplate::uniqueElementName(const QString &base) const
{
    QSet<QString> used;
    for (const Band &b : bands)
        for (const Element &e : b.elements)
            used.insert(e.name.toLower());
    if (!used.contains(base.toLower()))
        return base;
    for (int i = 2;; ++i) {
        const QString candidate = base + QString::number(i);
        if (!used.contains(candidate.toLower()))
            return candidate;
    }
}

// Lists one kind's editable properties: six common to all kinds first, then the kind's own, then
// format and aggregate where they apply, then the text properties for kinds other than line,
// rectangle, image and chart, and color last. Each name is also the JSON key that elementProperty
// reads and setElementProperty writes, so it has to be a key of the element's JSON form.
QList<PropertyInfo> ReportTemplate::elementProperties(ElementKind kind)
{
    using T = PropertyType;
    QList<PropertyInfo> list { { QStringLiteral("name"), T::Text }, { QStringLiteral("x"), T::Number },
        { QStringLiteral("y"), T::Number }, { QStringLiteral("width"), T::Number },
        { QStringLiteral("height"), T::Number }, { QStringLiteral("visible"), T::Boolean } };
    const bool textual = kind != ElementKind::Line && kind != ElementKind::Rectangle && kind != ElementKind::Image
        && kind != ElementKind::Chart;
    switch (kind) {
    case ElementKind::Label:
        list.append({ QStringLiteral("text"), T::Text });
        break;
    case ElementKind::Memo:
        list.append({ QStringLiteral("text"), T::MultiLineText });
        list.append({ QStringLiteral("dataView"), T::Text });
        list.append({ QStringLiteral("field"), T::Text });
        break;
    case ElementKind::Field:
        list.append({ QStringLiteral("dataView"), T::Text });
        list.append({ QStringLiteral("field"), T::Text });
        break;
    case ElementKind::Expression:
        list.append({ QStringLiteral("dataView"), T::Text });
        list.append({ QStringLiteral("expression"), T::Code });
        break;
    case ElementKind::Image:
        list.append({ QStringLiteral("image"), T::Image });
        list.append({ QStringLiteral("dataView"), T::Text });
        list.append({ QStringLiteral("field"), T::Text });
        list.append({ QStringLiteral("keepAspect"), T::Boolean });
        break;
    case ElementKind::SystemVariable:
        list.append({ QStringLiteral("variable"), T::Choice,
            { QStringLiteral("page"), QStringLiteral("pageCount"), QStringLiteral("pageNofM"), QStringLiteral("date"),
                QStringLiteral("time"), QStringLiteral("dateTime") } });
        break;
    case ElementKind::Line:
    case ElementKind::Rectangle:
        list.append({ QStringLiteral("lineWidth"), T::Number });
        if (kind == ElementKind::Rectangle)
            list.append({ QStringLiteral("fill"), T::Color });
        break;
    case ElementKind::Chart:
        for (const char *key : { "dataView", "xField", "yField", "labelField", "xLineField", "yLineField", "xTitle",
                 "yTitle", "quadrants" })
            list.append({ QString::fromLatin1(key), T::Text });
        list.append({ QStringLiteral("font"), T::Font });
        list.append({ QStringLiteral("lineWidth"), T::Number });
        list.append({ QStringLiteral("fill"), T::Color });
        break;
    }
    if (kind == ElementKind::Field || kind == ElementKind::Expression || kind == ElementKind::SystemVariable)
        list.append({ QStringLiteral("format"), T::Text });
    // Only Field and Expression elements take an aggregate; a SystemVariable element takes a
    // format but no aggregate.
    if (kind == ElementKind::Field || kind == ElementKind::Expression)
        list.append({ QStringLiteral("aggregate"), T::Choice,
            { QStringLiteral("none"), QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("average"),
                QStringLiteral("minimum"), QStringLiteral("maximum") } });
    if (textual) {
        list.append({ QStringLiteral("font"), T::Font });
        list.append({ QStringLiteral("align"), T::Choice,
            { QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right") } });
        list.append({ QStringLiteral("wordWrap"), T::Boolean });
        list.append({ QStringLiteral("stretch"), T::Boolean });
        list.append({ QStringLiteral("fill"), T::Color });
    }
    list.append({ QStringLiteral("color"), T::Color });
    return list;
}

QList<PropertyInfo> ReportTemplate::bandProperties()
{
    return { { QStringLiteral("height"), PropertyType::Number }, { QStringLiteral("dataView"), PropertyType::Text },
        { QStringLiteral("visible"), PropertyType::Boolean } };
}

// Margins are listed as text; pageProperty and setPageProperty handle them themselves as four
// numbers.
QList<PropertyInfo> ReportTemplate::pageProperties()
{
    return { { QStringLiteral("paper"), PropertyType::Text }, { QStringLiteral("width"), PropertyType::Number },
        { QStringLiteral("height"), PropertyType::Number },
        { QStringLiteral("orientation"), PropertyType::Choice,
            { QStringLiteral("portrait"), QStringLiteral("landscape") } },
        { QStringLiteral("margins"), PropertyType::Text }, { QStringLiteral("printerName"), PropertyType::Text },
        { QStringLiteral("documentName"), PropertyType::Text } };
}

QVariant ReportTemplate::elementProperty(int band, int element, const QString &propertyName) const
{
    if (band < 0 || band >= bands.size() || element < 0 || element >= bands[band].elements.size())
        return {};
    const Element &e = bands[band].elements[element];
    return jsonProperty(elementToJson(e, true), elementProperties(e.kind), propertyName);
}

// Writes the value into the element's JSON form and parses the whole element back, so the file
// format's checks apply. When parsing fails, the element is left as it was, because e is assigned
// only on success.
bool ReportTemplate::setElementProperty(int band, int element, const QString &propertyName, const QVariant &value)
{
    if (band < 0 || band >= bands.size() || element < 0 || element >= bands[band].elements.size())
        return false;
    Element &e = bands[band].elements[element];
    QJsonObject o = elementToJson(e, true);
    if (!setJsonProperty(o, elementProperties(e.kind), propertyName, value))
        return false;
    try {
        e = elementFromJson(o);
    } catch (const TemplateFormatError &) {
        return false; // a length no page can hold
    }
    return true;
}

QVariant ReportTemplate::bandProperty(int band, const QString &propertyName) const
{
    if (band < 0 || band >= bands.size())
        return {};
    return jsonProperty(bandToJson(bands[band], false, true), bandProperties(), propertyName);
}

bool ReportTemplate::setBandProperty(int band, const QString &propertyName, const QVariant &value)
{
    if (band < 0 || band >= bands.size())
        return false;
    Band &b = bands[band];
    // A view is refused for bands other than Detail, as addBand also clears it for them.
    if (propertyName == QLatin1String("dataView") && b.kind != BandKind::Detail)
        return false;
    QJsonObject o = bandToJson(b, false, true);
    if (!setJsonProperty(o, bandProperties(), propertyName, value))
        return false;
    // The band is rebuilt from its JSON form, and its elements are then put back from this saved
    // copy rather than taken from that object.
    const QList<Element> elements = b.elements;
    try {
        b = bandFromJson(o);
    } catch (const TemplateFormatError &) {
        return false; // a length no page can hold
    }
    b.elements = elements;
    return true;
}

QVariant ReportTemplate::pageProperty(const QString &propertyName) const
{
    const QJsonObject o = pageToJson(page);
    // Margins come back as one "left,top,right,bottom" text, the form that setPageProperty
    // accepts.
    if (propertyName == QLatin1String("margins"))
        return QStringLiteral("%1,%2,%3,%4")
            .arg(page.margins.left())
            .arg(page.margins.top())
            .arg(page.margins.right())
            .arg(page.margins.bottom());
    return jsonProperty(o, pageProperties(), propertyName);
}

bool ReportTemplate::setPageProperty(const QString &propertyName, const QVariant &value)
{
    if (propertyName == QLatin1String("margins")) {
        // "left,top,right,bottom" in millimetres.
        const QStringList parts = value.toString().split(QLatin1Char(','));
        if (parts.size() != 4)
            return false;
        double m[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            m[i] = parts[i].trimmed().toDouble(&ok);
            // Each margin must be a number from 0 to LongestLength, with spaces allowed around it.
            // If any part is bad, nothing is changed. Example: "20, 15,20,15" is accepted, while
            // "20,15,20" is refused.
            if (!ok || m[i] < 0 || m[i] > LongestLength)
                return false;
        }
        page.margins = QMarginsF(m[0], m[1], m[2], m[3]);
        return true;
    }
    QJsonObject o = pageToJson(page);
    if (!setJsonProperty(o, pageProperties(), propertyName, value))
        return false;
    try {
        page = pageFromJson(o);
    } catch (const TemplateFormatError &) {
        return false; // a length no page can hold
    }
    return true;
}

// Collects readable faults without changing the template or throwing; an empty list means that
// none of these checks failed. An empty main view name is not reported.
QStringList ReportTemplate::problems() const
{
    QStringList list;
    if (!mainView.isEmpty() && !findView(mainView))
        list.append(QStringLiteral("The main data view \"%1\" does not exist.").arg(mainView));
    for (const DataView &v : dataViews) {
        if (v.sql.trimmed().isEmpty())
            list.append(QStringLiteral("The data view \"%1\" has no SQL.").arg(v.name));
        if (!v.master.isEmpty()) {
            if (!findView(v.master))
                list.append(
                    QStringLiteral("The master \"%1\" of the data view \"%2\" does not exist.").arg(v.master, v.name));
            // A linked view needs at least one master field and the same number of detail fields.
            if (v.masterFields.isEmpty() || v.masterFields.size() != v.detailFields.size())
                list.append(
                    QStringLiteral("The data view \"%1\" needs as many detail fields as master fields.").arg(v.name));
        }
    }
    for (const Band &b : bands) {
        if ((b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)
            && (b.group < 0 || b.group >= groups.size()))
            list.append(QStringLiteral("A %1 band names a group that does not exist.").arg(bandKindName(b.kind)));
        // A detail band may read the main view itself or a view whose master is the main view; a
        // view that hangs below another detail view is reported.
        if (b.kind == BandKind::Detail && !b.dataView.isEmpty()) {
            const DataView *v = findView(b.dataView);
            if (!v)
                list.append(
                    QStringLiteral("A detail band reads the data view \"%1\", which does not exist.").arg(b.dataView));
            else if (b.dataView.compare(mainView, Qt::CaseInsensitive) != 0
                && v->master.compare(mainView, Qt::CaseInsensitive) != 0)
                list.append(QStringLiteral("The detail band of \"%1\" needs a view whose master is the main view.")
                                .arg(b.dataView));
        }
        // Heights are checked only for being negative; a height of zero passes.
        if (b.height < 0)
            list.append(QStringLiteral("A %1 band has a negative height.").arg(bandKindName(b.kind)));
    }
    for (const Group &g : groups)
        if (g.field.isEmpty())
            list.append(QStringLiteral("The group \"%1\" has no field.").arg(g.name));
    // A chart without an x field or a y field is reported by its name.
    for (const Band &b : bands)
        for (const Element &e : b.elements)
            if (e.kind == ElementKind::Chart && (e.xField.isEmpty() || e.yField.isEmpty()))
                list.append(QStringLiteral("The chart \"%1\" needs an x field and a y field.").arg(e.name));
    return list;
}

} // namespace report
