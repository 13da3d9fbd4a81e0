/*
 * Reads and writes report templates as JSON. writeTemplate builds one object through the per-part
 * ToJson helpers and stamps it with the format name and version. readTemplate parses the text,
 * lets versionOf decide the layout, and hands the root either to readVersion1, which converts an
 * older layout in points and inches with other names, or to readVersion2, which uses the per-part
 * FromJson helpers. Enum values travel as names from small tables, matched without regard to case
 * on reading; lengths are rounded to a hundredth of a millimetre on writing and checked against
 * LongestLength on reading, and unreadable kinds, operators or lengths throw TemplateFormatError.
 * Both readers sort bands into print order.
 */
#include "platform/report/TemplateFormat.h"

#include "platform/report/ReportErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace report {

namespace {

// Pairs an enum value with the name it is written under; the tables below are searched front to
// back, so a table's first entry also serves as nameOf's fallback name.
template <typename E> struct Named
{
    E value;
    const char *name;
};

constexpr Named<BandKind> BandKinds[] = {
    { BandKind::Title, "title" },
    { BandKind::PageHeader, "pageHeader" },
    { BandKind::GroupHeader, "groupHeader" },
    { BandKind::Detail, "detail" },
    { BandKind::GroupFooter, "groupFooter" },
    { BandKind::Summary, "summary" },
    { BandKind::PageFooter, "pageFooter" },
};
constexpr Named<ElementKind> ElementKinds[] = {
    { ElementKind::Label, "label" },
    { ElementKind::Field, "field" },
    { ElementKind::Expression, "expression" },
    { ElementKind::Memo, "memo" },
    { ElementKind::Line, "line" },
    { ElementKind::Rectangle, "rectangle" },
    { ElementKind::Image, "image" },
    { ElementKind::SystemVariable, "system" },
    { ElementKind::Chart, "chart" },
};
constexpr Named<SystemVariableKind> Variables[] = {
    { SystemVariableKind::PageNumber, "page" },
    { SystemVariableKind::PageCount, "pageCount" },
    { SystemVariableKind::PageNOfM, "pageNofM" },
    { SystemVariableKind::Date, "date" },
    { SystemVariableKind::Time, "time" },
    { SystemVariableKind::DateTime, "dateTime" },
};
constexpr Named<Aggregate> Aggregates[] = {
    { Aggregate::None, "none" },
    { Aggregate::Sum, "sum" },
    { Aggregate::Count, "count" },
    { Aggregate::Average, "average" },
    { Aggregate::Minimum, "minimum" },
    { Aggregate::Maximum, "maximum" },
};
constexpr Named<HAlign> Alignments[] = {
    { HAlign::Left, "left" },
    { HAlign::Center, "center" },
    { HAlign::Right, "right" },
};

// Returns the name of the first entry whose value matches; a value missing from the table would be
// written under the table's first name.
template <typename E, size_t N> QString nameOf(const Named<E> (&table)[N], E value)
{
    for (const auto &n : table)
        if (n.value == value)
            return QString::fromLatin1(n.name);
    return QString::fromLatin1(table[0].name);
}

// Case-insensitive lookup, so "DETAIL" reads as BandKind::Detail. An unknown or empty name gives
// fallback and, when ok is given, sets it false; callers that must refuse unknown names check ok
// and throw.
template <typename E, size_t N>
E valueOf(const Named<E> (&table)[N], const QString &name, E fallback, bool *ok = nullptr)
{
    for (const auto &n : table) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return n.value;
        }
    }
    if (ok)
        *ok = false;
    return fallback;
}

QJsonArray stringArray(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    // A value that is not an array gives an empty list, and items that are not strings come back
    // as empty strings.
    for (const QJsonValue &v : value.toArray())
        list.append(v.toString());
    return list;
}

// Millimetres are kept to a hundredth: the text stays readable and compares equal after a
// round trip.
double mm(double value)
{
    // Example: 12.3456 becomes 1234.56 hundredths, rounds to 1235, and is written as 12.35.
    return std::round(value * 100.0) / 100.0;
}

// A length as a template gives it, refused when no page can hold it: such a number would be
// kept as it stands, and written again it would not come back (beyond the double's range it
// turns into nothing).
double length(double value, const char *what, const char *unit = "mm")
{
    // NaN and infinities fail isfinite, and any value whose size exceeds LongestLength is refused
    // in either sign; what is passed in is returned unchanged.
    if (!std::isfinite(value) || std::abs(value) > LongestLength)
        throw TemplateFormatError(QStringLiteral("The report template's %1 (%2 %3) is a length no page can hold.")
                                      .arg(QLatin1String(what), QString::number(value), QLatin1String(unit)));
    return value;
}

QString colorName(const QColor &color)
{
    // An invalid colour is written as an empty string, which colorFrom reads back as an invalid
    // QColor.
    if (!color.isValid())
        return {};
    // Opaque colours use #rrggbb; any transparency switches to #aarrggbb so the alpha survives the
    // round trip.
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

QColor colorFrom(const QJsonValue &value, const QColor &fallback)
{
    // A missing or non-string value keeps the fallback, while an explicit empty string means no
    // colour at all; text QColor cannot parse also falls back.
    if (!value.isString())
        return fallback;
    const QString text = value.toString();
    if (text.isEmpty())
        return QColor();
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : fallback;
}

QJsonObject fontToJson(const FontSpec &font)
{
    QJsonObject o;
    o[QStringLiteral("family")] = font.family;
    o[QStringLiteral("size")] = font.pointSize;
    // Style flags are written only when set; fontFromJson reads a missing flag as false.
    if (font.bold)
        o[QStringLiteral("bold")] = true;
    if (font.italic)
        o[QStringLiteral("italic")] = true;
    if (font.underline)
        o[QStringLiteral("underline")] = true;
    return o;
}

FontSpec fontFromJson(const QJsonValue &value)
{
    FontSpec font;
    const QJsonObject o = value.toObject();
    // A missing family or size keeps FontSpec's default; a size that is given must pass the length
    // check.
    font.family = o.value(QStringLiteral("family")).toString(font.family);
    font.pointSize = length(o.value(QStringLiteral("size")).toDouble(font.pointSize), "font size", "points");
    font.bold = o.value(QStringLiteral("bold")).toBool();
    font.italic = o.value(QStringLiteral("italic")).toBool();
    font.underline = o.value(QStringLiteral("underline")).toBool();
    return font;
}

void putText(QJsonObject &o, const char *key, const QString &value)
{
    // Empty text is left out; readers get an empty string from the missing key, so the round trip
    // is unchanged.
    if (!value.isEmpty())
        o[QLatin1String(key)] = value;
}

QJsonObject groupToJson(const Group &group)
{
    QJsonObject o;
    o[QStringLiteral("name")] = group.name;
    o[QStringLiteral("field")] = group.field;
    // newPage is written only when set, and groupFromJson reads a missing key as false.
    if (group.newPage)
        o[QStringLiteral("newPage")] = true;
    return o;
}

Group groupFromJson(const QJsonObject &o)
{
    Group g;
    g.name = o.value(QStringLiteral("name")).toString();
    g.field = o.value(QStringLiteral("field")).toString();
    g.newPage = o.value(QStringLiteral("newPage")).toBool();
    return g;
}

// ---- format 1: points (1/72 inch) for geometry, inches for margins, one data view, other names.

constexpr double PointMm = 25.4 / 72.0;

// Maps format 1 element type names onto current kinds; format 1 has no chart, and an unknown name
// throws instead of becoming a label.
ElementKind v1ElementKind(const QString &type)
{
    static const Named<ElementKind> kinds[] = {
        { ElementKind::Label, "text" },
        { ElementKind::Field, "data" },
        { ElementKind::Expression, "calc" },
        { ElementKind::Memo, "note" },
        { ElementKind::Line, "line" },
        { ElementKind::Rectangle, "box" },
        { ElementKind::Image, "picture" },
        { ElementKind::SystemVariable, "sysvar" },
    };
    bool ok = false;
    const ElementKind kind = valueOf(kinds, type, ElementKind::Label, &ok);
    if (!ok)
        throw TemplateFormatError(
            QStringLiteral("The report template has an element of unknown type \"%1\".").arg(type));
    return kind;
}

BandKind v1BandKind(const QString &type)
{
    // Format 1 called the page header and footer "header" and "footer"; an unknown name throws
    // instead of becoming a detail band.
    static const Named<BandKind> kinds[] = {
        { BandKind::Title, "title" },
        { BandKind::PageHeader, "header" },
        { BandKind::GroupHeader, "groupHeader" },
        { BandKind::Detail, "detail" },
        { BandKind::GroupFooter, "groupFooter" },
        { BandKind::Summary, "summary" },
        { BandKind::PageFooter, "footer" },
    };
    bool ok = false;
    const BandKind kind = valueOf(kinds, type, BandKind::Detail, &ok);
    if (!ok)
        throw TemplateFormatError(QStringLiteral("The report template has a band of unknown type \"%1\".").arg(type));
    return kind;
}

// "Arial,10,BI": family, size in points, then B, I and U for bold, italic, underline.
FontSpec v1Font(const QString &text)
{
    FontSpec font;
    const QStringList parts = text.split(QLatin1Char(','));
    // An empty family or unreadable size leaves FontSpec's default, so ",12" keeps the default
    // family at 12 points.
    if (!parts.value(0).trimmed().isEmpty())
        font.family = parts.value(0).trimmed();
    bool ok = false;
    const double size = parts.value(1).trimmed().toDouble(&ok);
    // length is called here for its throw alone; a readable size of zero or less then leaves the
    // default size.
    if (ok)
        length(size, "font size", "points");
    if (ok && size > 0)
        font.pointSize = size;
    // Style letters may come in any order or case: "ib" gives bold and italic.
    const QString style = parts.value(2).trimmed().toUpper();
    font.bold = style.contains(QLatin1Char('B'));
    font.italic = style.contains(QLatin1Char('I'));
    font.underline = style.contains(QLatin1Char('U'));
    return font;
}

ReportTemplate readVersion1(const QJsonObject &root)
{
    ReportTemplate t;
    t.name = root.value(QStringLiteral("title")).toString();
    t.description = root.value(QStringLiteral("description")).toString();

    // Paper defaults to "Letter"; anything other than A4 or Legal, that default included, leaves
    // PageSetup's paper unchanged.
    const QString paper = root.value(QStringLiteral("paper")).toString(QStringLiteral("Letter"));
    if (paper.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
        t.page.paperName = QStringLiteral("A4");
        t.page.paperSize = QSizeF(210, 297);
    } else if (paper.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0) {
        t.page.paperName = QStringLiteral("Legal");
        t.page.paperSize = QSizeF(215.9, 355.6);
    }
    t.page.landscape = root.value(QStringLiteral("landscape")).toBool();
    // One inch value serves all four margins, 0.25 when absent: 0.25 × 25.4 = 6.35 mm.
    const double margin = length(mm(root.value(QStringLiteral("margin")).toDouble(0.25) * 25.4), "page margin");
    t.page.margins = QMarginsF(margin, margin, margin, margin);

    DataView view;
    // Format 1 has one data view; it is added and made the main view only when it has SQL, yet its
    // name is still given to every search criterion below.
    view.name = root.value(QStringLiteral("pipeline")).toString(QStringLiteral("Data"));
    view.sql = root.value(QStringLiteral("sql")).toString();
    view.orderBy = stringList(root.value(QStringLiteral("orderBy")));
    if (!view.sql.isEmpty()) {
        t.dataViews.append(view);
        t.mainView = view.name;
    }

    // Groups were bare field names; each becomes a group named after its field.
    for (const QJsonValue &gv : root.value(QStringLiteral("groups")).toArray()) {
        Group g;
        g.field = gv.toString();
        g.name = g.field;
        t.groups.append(g);
    }

    for (const QJsonValue &bv : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject bo = bv.toObject();
        Band band;
        band.kind = v1BandKind(bo.value(QStringLiteral("type")).toString());
        // Format 1 geometry is in points: a height of 72 becomes 72 × 25.4 / 72 = 25.4 mm before
        // the hundredth rounding.
        band.height = length(mm(bo.value(QStringLiteral("height")).toDouble() * PointMm), "band height");
        // -1 when the band names no group.
        band.group = bo.value(QStringLiteral("group")).toInt(-1);
        for (const QJsonValue &cv : bo.value(QStringLiteral("components")).toArray()) {
            const QJsonObject co = cv.toObject();
            Element e;
            e.kind = v1ElementKind(co.value(QStringLiteral("type")).toString());
            e.name = co.value(QStringLiteral("name")).toString();
            const auto position = [&co](const char *key) {
                return length(mm(co.value(QLatin1String(key)).toDouble() * PointMm), "element position or size");
            };
            e.rect = QRectF(position("left"), position("top"), position("width"), position("height"));
            e.text = co.value(QStringLiteral("caption")).toString();
            e.field = co.value(QStringLiteral("field")).toString();
            e.expression = co.value(QStringLiteral("calc")).toString();
            e.format = co.value(QStringLiteral("mask")).toString();
            // The element keeps Element's default font unless the component gives one.
            if (co.contains(QStringLiteral("font")))
                e.font = v1Font(co.value(QStringLiteral("font")).toString());
            e.alignment = valueOf(Alignments, co.value(QStringLiteral("align")).toString(), HAlign::Left);
            e.wordWrap = co.value(QStringLiteral("wrap")).toBool();
            e.stretch = co.value(QStringLiteral("stretch")).toBool();
            // Variable and total are read only for the kinds that use them; unknown names fall
            // back to the first choice instead of throwing.
            if (e.kind == ElementKind::SystemVariable)
                e.variable = valueOf(
                    Variables, co.value(QStringLiteral("variable")).toString(), SystemVariableKind::PageNumber);
            if (e.kind == ElementKind::Field || e.kind == ElementKind::Expression)
                e.aggregate = valueOf(Aggregates, co.value(QStringLiteral("total")).toString(), Aggregate::None);
            band.elements.append(e);
        }
        t.bands.append(band);
    }

    for (const QJsonValue &cv : root.value(QStringLiteral("search")).toArray()) {
        const QJsonObject co = cv.toObject();
        SearchCriterion c;
        c.dataView = view.name;
        c.field = co.value(QStringLiteral("field")).toString();
        // The operator is stored as a number and must pass isSearchOperator before it is cast to
        // SearchOperator.
        const int op = co.value(QStringLiteral("operator")).toInt();
        if (!isSearchOperator(op))
            throw TemplateFormatError(
                QStringLiteral("The report template has a search operator %1 that is not known.").arg(op));
        c.op = SearchOperator(op);
        c.values = co.value(QStringLiteral("value")).toString();
        c.mandatory = co.value(QStringLiteral("mandatory")).toBool();
        t.criteria.append(c);
    }
    t.script = root.value(QStringLiteral("code")).toString();

    // Format 1 kept bands in the order written; the model keeps print order.
    const int groupCount = int(t.groups.size());
    // stable_sort keeps bands of equal rank in the order the file gave them.
    std::stable_sort(t.bands.begin(), t.bands.end(), [groupCount](const Band &a, const Band &b) {
        return ReportTemplate::bandRank(a, groupCount) < ReportTemplate::bandRank(b, groupCount);
    });
    return t;
}

ReportTemplate readVersion2(const QJsonObject &root)
{
    ReportTemplate t;
    t.name = root.value(QStringLiteral("name")).toString();
    t.description = root.value(QStringLiteral("description")).toString();
    // Each part goes through its own FromJson helper, any of which may throw TemplateFormatError,
    // so a file with one bad part yields no template at all.
    t.page = pageFromJson(root.value(QStringLiteral("page")).toObject());
    for (const QJsonValue &v : root.value(QStringLiteral("dataViews")).toArray())
        t.dataViews.append(viewFromJson(v.toObject()));
    t.mainView = root.value(QStringLiteral("mainView")).toString();
    for (const QJsonValue &v : root.value(QStringLiteral("groups")).toArray())
        t.groups.append(groupFromJson(v.toObject()));
    for (const QJsonValue &v : root.value(QStringLiteral("bands")).toArray())
        t.bands.append(bandFromJson(v.toObject()));
    for (const QJsonValue &v : root.value(QStringLiteral("criteria")).toArray())
        t.criteria.append(criterionFromJson(v.toObject()));
    t.script = root.value(QStringLiteral("script")).toString();
    const int groupCount = int(t.groups.size());
    // Sorted as in readVersion1, so a file listing bands out of order still loads in print order.
    std::stable_sort(t.bands.begin(), t.bands.end(), [groupCount](const Band &a, const Band &b) {
        return ReportTemplate::bandRank(a, groupCount) < ReportTemplate::bandRank(b, groupCount);
    });
    return t;
}

QJsonObject parseRoot(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // A top level that is an array or other non-object is refused along with broken JSON.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw TemplateFormatError(QStringLiteral("The report template cannot be read: %1 at character %2.")
                                      .arg(error.errorString())
                                      .arg(error.offset));
    return doc.object();
}

int versionOf(const QJsonObject &root)
{
    // A file naming this format reports its formatVersion, 0 when absent; a version above
    // TemplateFormatVersion passes through to readTemplate, which refuses it.
    if (root.value(QStringLiteral("format")).toString() == QLatin1String(TemplateFormatName))
        return root.value(QStringLiteral("formatVersion")).toInt(0);
    // Format 1 carried only a "version" number.
    if (root.value(QStringLiteral("version")).toInt(0) == 1 && root.contains(QStringLiteral("bands")))
        return 1;
    // 0 means the object is not a template in any known layout.
    return 0;
}

} // namespace

QString bandKindName(BandKind kind)
{
    return nameOf(BandKinds, kind);
}

BandKind bandKindFromName(const QString &name, bool *ok)
{
    return valueOf(BandKinds, name, BandKind::Detail, ok);
}

QString elementKindName(ElementKind kind)
{
    return nameOf(ElementKinds, kind);
}

ElementKind elementKindFromName(const QString &name, bool *ok)
{
    return valueOf(ElementKinds, name, ElementKind::Label, ok);
}

QJsonObject elementToJson(const Element &e, bool complete)
{
    // A default Element gives the colour to compare against, so only a changed colour is written.
    const Element defaults;
    QJsonObject o;
    o[QStringLiteral("kind")] = elementKindName(e.kind);
    // With complete every key is written whatever its value; otherwise empty or default values are
    // left out and elementFromJson restores them from its own defaults.
    if (complete || !e.name.isEmpty())
        o[QStringLiteral("name")] = e.name;
    o[QStringLiteral("x")] = mm(e.rect.x());
    o[QStringLiteral("y")] = mm(e.rect.y());
    o[QStringLiteral("width")] = mm(e.rect.width());
    o[QStringLiteral("height")] = mm(e.rect.height());
    const auto text = [&](const char *key, const QString &value) {
        if (complete || !value.isEmpty())
            o[QLatin1String(key)] = value;
    };
    text("text", e.text);
    text("dataView", e.dataView);
    text("field", e.field);
    text("expression", e.expression);
    text("format", e.format);
    // Chart fields are written only for chart elements unless complete is set.
    if (complete || e.kind == ElementKind::Chart) {
        text("xField", e.xField);
        text("yField", e.yField);
        text("labelField", e.labelField);
        text("xLineField", e.xLineField);
        text("yLineField", e.yLineField);
        text("xTitle", e.xTitle);
        text("yTitle", e.yTitle);
        text("quadrants", e.quadrants);
    }
    // Lines, rectangles and images carry no text, so their font and text layout keys are skipped.
    const bool textual
        = e.kind != ElementKind::Line && e.kind != ElementKind::Rectangle && e.kind != ElementKind::Image;
    if (textual || complete) {
        o[QStringLiteral("font")] = fontToJson(e.font);
        if (complete || e.alignment != HAlign::Left)
            o[QStringLiteral("align")] = nameOf(Alignments, e.alignment);
        if (complete || e.wordWrap)
            o[QStringLiteral("wordWrap")] = e.wordWrap;
        if (complete || e.stretch)
            o[QStringLiteral("stretch")] = e.stretch;
    }
    if (complete || e.color != defaults.color)
        o[QStringLiteral("color")] = colorName(e.color);
    // Fill is written only when valid, since an invalid colour means no fill.
    if (complete || e.fillColor.isValid())
        o[QStringLiteral("fill")] = colorName(e.fillColor);
    if (complete || e.kind == ElementKind::Line || e.kind == ElementKind::Rectangle || e.kind == ElementKind::Chart)
        o[QStringLiteral("lineWidth")] = e.lineWidth;
    if (complete || e.kind == ElementKind::Image) {
        if (complete || !e.imageData.isEmpty())
            o[QStringLiteral("image")] = QString::fromLatin1(e.imageData.toBase64());
        // keepAspect is written only when false, since reading defaults it to true.
        if (complete || !e.keepAspect)
            o[QStringLiteral("keepAspect")] = e.keepAspect;
    }
    if (complete || e.kind == ElementKind::SystemVariable)
        o[QStringLiteral("variable")] = nameOf(Variables, e.variable);
    if (complete || e.aggregate != Aggregate::None)
        o[QStringLiteral("aggregate")] = nameOf(Aggregates, e.aggregate);
    if (complete || !e.visible)
        o[QStringLiteral("visible")] = e.visible;
    return o;
}

Element elementFromJson(const QJsonObject &o)
{
    Element e;
    bool ok = false;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    e.kind = elementKindFromName(kind, &ok);
    if (!ok)
        throw TemplateFormatError(
            QStringLiteral("The report template has an element of unknown kind \"%1\".").arg(kind));
    e.name = o.value(QStringLiteral("name")).toString();
    // Positions are already millimetres here, with no conversion; a missing key gives 0.
    const auto position
        = [&o](const char *key) { return length(o.value(QLatin1String(key)).toDouble(), "element position or size"); };
    e.rect = QRectF(position("x"), position("y"), position("width"), position("height"));
    e.text = o.value(QStringLiteral("text")).toString();
    e.dataView = o.value(QStringLiteral("dataView")).toString();
    e.field = o.value(QStringLiteral("field")).toString();
    e.expression = o.value(QStringLiteral("expression")).toString();
    e.format = o.value(QStringLiteral("format")).toString();
    if (o.contains(QStringLiteral("font")))
        e.font = fontFromJson(o.value(QStringLiteral("font")));
    e.alignment = valueOf(Alignments, o.value(QStringLiteral("align")).toString(), HAlign::Left);
    e.wordWrap = o.value(QStringLiteral("wordWrap")).toBool();
    e.stretch = o.value(QStringLiteral("stretch")).toBool();
    // Colour falls back to Element's default when absent, fill to no colour.
    e.color = colorFrom(o.value(QStringLiteral("color")), e.color);
    e.fillColor = colorFrom(o.value(QStringLiteral("fill")), QColor());
    e.lineWidth = length(o.value(QStringLiteral("lineWidth")).toDouble(e.lineWidth), "line width");
    // A missing image gives empty bytes.
    e.imageData = QByteArray::fromBase64(o.value(QStringLiteral("image")).toString().toLatin1());
    e.keepAspect = o.value(QStringLiteral("keepAspect")).toBool(true);
    // These are read for every kind; unknown names fall back to the first choice rather than
    // throwing.
    e.variable = valueOf(Variables, o.value(QStringLiteral("variable")).toString(), SystemVariableKind::PageNumber);
    e.aggregate = valueOf(Aggregates, o.value(QStringLiteral("aggregate")).toString(), Aggregate::None);
    e.visible = o.value(QStringLiteral("visible")).toBool(true);
    e.xField = o.value(QStringLiteral("xField")).toString();
    e.yField = o.value(QStringLiteral("yField")).toString();
    e.labelField = o.value(QStringLiteral("labelField")).toString();
    e.xLineField = o.value(QStringLiteral("xLineField")).toString();
    e.yLineField = o.value(QStringLiteral("yLineField")).toString();
    e.xTitle = o.value(QStringLiteral("xTitle")).toString();
    e.yTitle = o.value(QStringLiteral("yTitle")).toString();
    e.quadrants = o.value(QStringLiteral("quadrants")).toString();
    return e;
}

QJsonObject bandToJson(const Band &band, bool withElements, bool complete)
{
    QJsonObject o;
    o[QStringLiteral("kind")] = bandKindName(band.kind);
    o[QStringLiteral("height")] = mm(band.height);
    // group is written for group headers and footers even when it is -1, and elsewhere only when
    // complete.
    if (complete || band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter)
        o[QStringLiteral("group")] = band.group;
    if (complete || !band.dataView.isEmpty())
        o[QStringLiteral("dataView")] = band.dataView;
    if (complete || !band.visible)
        o[QStringLiteral("visible")] = band.visible;
    // With withElements false the object holds the band's own settings alone.
    if (withElements) {
        QJsonArray elements;
        for (const Element &e : band.elements)
            elements.append(elementToJson(e));
        o[QStringLiteral("elements")] = elements;
    }
    return o;
}

Band bandFromJson(const QJsonObject &o)
{
    Band band;
    bool ok = false;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    band.kind = bandKindFromName(kind, &ok);
    if (!ok)
        throw TemplateFormatError(QStringLiteral("The report template has a band of unknown kind \"%1\".").arg(kind));
    // A missing height keeps Band's default; a band without elements is allowed.
    band.height = length(o.value(QStringLiteral("height")).toDouble(band.height), "band height");
    band.group = o.value(QStringLiteral("group")).toInt(-1);
    band.dataView = o.value(QStringLiteral("dataView")).toString();
    band.visible = o.value(QStringLiteral("visible")).toBool(true);
    for (const QJsonValue &v : o.value(QStringLiteral("elements")).toArray())
        band.elements.append(elementFromJson(v.toObject()));
    return band;
}

QJsonObject pageToJson(const PageSetup &page)
{
    QJsonObject o;
    o[QStringLiteral("paper")] = page.paperName;
    o[QStringLiteral("width")] = mm(page.paperSize.width());
    o[QStringLiteral("height")] = mm(page.paperSize.height());
    // Orientation is written as a word; pageFromJson treats anything but "landscape" as portrait.
    o[QStringLiteral("orientation")] = page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    QJsonObject margins;
    margins[QStringLiteral("left")] = mm(page.margins.left());
    margins[QStringLiteral("top")] = mm(page.margins.top());
    margins[QStringLiteral("right")] = mm(page.margins.right());
    margins[QStringLiteral("bottom")] = mm(page.margins.bottom());
    o[QStringLiteral("margins")] = margins;
    o[QStringLiteral("printerName")] = page.printerName;
    o[QStringLiteral("documentName")] = page.documentName;
    return o;
}

PageSetup pageFromJson(const QJsonObject &o)
{
    PageSetup page;
    // Each missing value keeps PageSetup's default, margin by margin.
    page.paperName = o.value(QStringLiteral("paper")).toString(page.paperName);
    page.paperSize = QSizeF(length(o.value(QStringLiteral("width")).toDouble(page.paperSize.width()), "page width"),
        length(o.value(QStringLiteral("height")).toDouble(page.paperSize.height()), "page height"));
    page.landscape = o.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape");
    const QJsonObject m = o.value(QStringLiteral("margins")).toObject();
    const auto margin = [&m](const char *key, double fallback) {
        return length(m.value(QLatin1String(key)).toDouble(fallback), "page margin");
    };
    page.margins = QMarginsF(margin("left", page.margins.left()), margin("top", page.margins.top()),
        margin("right", page.margins.right()), margin("bottom", page.margins.bottom()));
    page.printerName = o.value(QStringLiteral("printerName")).toString();
    page.documentName = o.value(QStringLiteral("documentName")).toString();
    return page;
}

QJsonObject viewToJson(const DataView &view)
{
    QJsonObject o;
    o[QStringLiteral("name")] = view.name;
    o[QStringLiteral("sql")] = view.sql;
    if (!view.orderBy.isEmpty())
        o[QStringLiteral("orderBy")] = stringArray(view.orderBy);
    // Master link fields are written only when a master is named, so a standalone view carries
    // none.
    if (!view.master.isEmpty()) {
        o[QStringLiteral("master")] = view.master;
        o[QStringLiteral("masterFields")] = stringArray(view.masterFields);
        o[QStringLiteral("detailFields")] = stringArray(view.detailFields);
    }
    QJsonArray fields;
    for (const ViewField &f : view.fields) {
        QJsonObject fo;
        fo[QStringLiteral("name")] = f.name;
        fo[QStringLiteral("type")] = fieldTypeName(f.type);
        putText(fo, "alias", f.alias);
        putText(fo, "table", f.table);
        putText(fo, "tableField", f.tableField);
        fields.append(fo);
    }
    // An empty field list leaves the key out; viewFromJson reads it back as no fields.
    if (!fields.isEmpty())
        o[QStringLiteral("fields")] = fields;
    return o;
}

DataView viewFromJson(const QJsonObject &o)
{
    DataView view;
    view.name = o.value(QStringLiteral("name")).toString();
    view.sql = o.value(QStringLiteral("sql")).toString();
    view.orderBy = stringList(o.value(QStringLiteral("orderBy")));
    view.master = o.value(QStringLiteral("master")).toString();
    view.masterFields = stringList(o.value(QStringLiteral("masterFields")));
    view.detailFields = stringList(o.value(QStringLiteral("detailFields")));
    for (const QJsonValue &v : o.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject fo = v.toObject();
        ViewField f;
        f.name = fo.value(QStringLiteral("name")).toString();
        f.type = fieldTypeFromName(fo.value(QStringLiteral("type")).toString());
        f.alias = fo.value(QStringLiteral("alias")).toString();
        f.table = fo.value(QStringLiteral("table")).toString();
        f.tableField = fo.value(QStringLiteral("tableField")).toString();
        view.fields.append(f);
    }
    return view;
}

QJsonObject criterionToJson(const SearchCriterion &c)
{
    QJsonObject o;
    o[QStringLiteral("dataView")] = c.dataView;
    o[QStringLiteral("field")] = c.field;
    putText(o, "alias", c.alias);
    // The operator is written as its integer value, the same number isSearchOperator checks on
    // reading.
    o[QStringLiteral("operator")] = int(c.op);
    o[QStringLiteral("values")] = c.values;
    if (c.mandatory)
        o[QStringLiteral("mandatory")] = true;
    // autoSearch is on by default, so only false is written; criterionFromJson reads a missing key
    // as true.
    if (!c.autoSearch)
        o[QStringLiteral("autoSearch")] = false;
    if (c.showAllValues)
        o[QStringLiteral("showAllValues")] = true;
    if (c.type != FieldType::Unknown)
        o[QStringLiteral("type")] = fieldTypeName(c.type);
    putText(o, "table", c.table);
    putText(o, "tableField", c.tableField);
    return o;
}

SearchCriterion criterionFromJson(const QJsonObject &o)
{
    SearchCriterion c;
    c.dataView = o.value(QStringLiteral("dataView")).toString();
    c.field = o.value(QStringLiteral("field")).toString();
    c.alias = o.value(QStringLiteral("alias")).toString();
    // A missing operator reads as 0 and still has to pass isSearchOperator.
    const int op = o.value(QStringLiteral("operator")).toInt();
    if (!isSearchOperator(op))
        throw TemplateFormatError(
            QStringLiteral("The report template has a search operator %1 that is not known.").arg(op));
    c.op = SearchOperator(op);
    c.values = o.value(QStringLiteral("values")).toString();
    c.mandatory = o.value(QStringLiteral("mandatory")).toBool();
    c.autoSearch = o.value(QStringLiteral("autoSearch")).toBool(true);
    c.showAllValues = o.value(QStringLiteral("showAllValues")).toBool();
    c.type = fieldTypeFromName(o.value(QStringLiteral("type")).toString());
    c.table = o.value(QStringLiteral("table")).toString();
    c.tableField = o.value(QStringLiteral("tableField")).toString();
    return c;
}

QByteArray writeTemplate(const ReportTemplate &t)
{
    QJsonObject root;
    // format and formatVersion are the keys versionOf looks for, so a written file is recognised
    // as this format on reading.
    root[QStringLiteral("format")] = QString::fromLatin1(TemplateFormatName);
    root[QStringLiteral("formatVersion")] = TemplateFormatVersion;
    root[QStringLiteral("name")] = t.name;
    putText(root, "description", t.description);
    root[QStringLiteral("page")] = pageToJson(t.page);
    QJsonArray views;
    for (const DataView &v : t.dataViews)
        views.append(viewToJson(v));
    root[QStringLiteral("dataViews")] = views;
    // mainView is written even when empty.
    root[QStringLiteral("mainView")] = t.mainView;
    QJsonArray groups;
    for (const Group &g : t.groups)
        groups.append(groupToJson(g));
    root[QStringLiteral("groups")] = groups;
    QJsonArray bands;
    for (const Band &b : t.bands)
        bands.append(bandToJson(b));
    root[QStringLiteral("bands")] = bands;
    QJsonArray criteria;
    for (const SearchCriterion &c : t.criteria)
        criteria.append(criterionToJson(c));
    root[QStringLiteral("criteria")] = criteria;
    putText(root, "script", t.script);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int templateFormatVersion(const QByteArray &text)
{
    // Unlike readTemplate this never throws: unreadable or non-object text gives 0, the same
    // answer as a JSON object that is not a template.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return 0;
    return versionOf(doc.object());
}

ReportTemplate readTemplate(const QByteArray &text)
{
    const QJsonObject root = parseRoot(text);
    const int version = versionOf(root);
    // 1 and 2 are the layouts read here; 0 means no template was recognised, and any other version
    // is refused with TemplateFormatVersion in the message.
    switch (version) {
    case 1:
        return readVersion1(root);
    case 2:
        return readVersion2(root);
    case 0:
        throw TemplateFormatError(QStringLiteral("The text is not a report template."));
    default:
        throw TemplateFormatError(
            QStringLiteral("The report template was written in format %1; this program reads formats up to %2.")
                .arg(version)
                .arg(TemplateFormatVersion));
    }
}

} // namespace report
