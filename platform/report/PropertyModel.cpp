/*
 * Turns the node chosen in the designer into a two-column table of its properties and routes every
 * edit back into the template. setNode builds the row list from ReportTemplate's page, band or
 * element properties, adding three group rows for group header and footer bands. data reads each
 * value through rawValue and formats it with displayText. setData sends the editor's value through
 * converted, which checks and normalises it, and then through writeValue, which stores it in the
 * template or the band's Group. Only when both succeed does it emit dataChanged and changed, and
 * setValue reuses that same path by JSON name.
 */
#include "platform/report/PropertyModel.h"

#include <QColor>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <optional>

namespace report {

namespace {

// None of these are template band properties: setNode adds them for group bands only, and rawValue
// and writeValue map them onto the band's Group instead of bandProperty.
const QString GroupName = QStringLiteral("groupName");
const QString GroupField = QStringLiteral("groupField");
const QString NewPage = QStringLiteral("newPage");

// Lengths beyond a metre are typing mistakes: no page is that large.
constexpr double LongestLength = 1000;

// Formats in the user's locale with two decimals, then drops trailing zeros and a bare decimal
// point, so 12.50 shows as "12.5" and 3.00 as "3".
QString numberText(double value)
{
    QString text = QLocale().toString(value, 'f', 2);
    const QString point = QLocale().decimalPoint();
    // Trimming only when a decimal point is present keeps whole numbers whole; without the check
    // "100" would be chopped to "1".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// Numeric variants are taken as they are. Anything else is read as text, first in the user's
// locale and, if that fails, in the C locale. Infinities, NaN and unreadable text give nullopt.
std::optional<double> readNumber(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Int
        || value.metaType().id() == QMetaType::LongLong || value.metaType().id() == QMetaType::Float) {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    const QString text = value.toString().trimmed();
    bool ok = false;
    double d = QLocale().toDouble(text, &ok);
    if (!ok)
        d = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

PropertyModel::PropertyModel(ReportTemplate *reportTemplate, QObject *parent)
    : QAbstractTableModel(parent)
    , m_template(reportTemplate)
{
}

void PropertyModel::setFieldNames(std::function<QStringList(const QString &view)> fieldNames)
{
    m_fieldNames = std::move(fieldNames);
}

// The index into groups of the group whose header or footer the node is. Answers -1 for non-band
// nodes, for bands out of range, for other band kinds and for a group index out of range, so
// callers may index groups whenever it is 0 or more.
int PropertyModel::groupOfNode() const
{
    if (m_node.kind != DesignNode::Kind::Band || m_node.band < 0 || m_node.band >= m_template->bands.size())
        return -1;
    const Band &b = m_template->bands[m_node.band];
    if (b.kind != BandKind::GroupHeader && b.kind != BandKind::GroupFooter)
        return -1;
    return b.group >= 0 && b.group < m_template->groups.size() ? b.group : -1;
}

void PropertyModel::setNode(const DesignNode &node)
{
    // The row list changes completely, so a model reset is needed for views to drop their old
    // indexes. A node whose indices are out of range ends with no rows rather than failing.
    beginResetModel();
    m_node = node;
    m_properties.clear();
    switch (node.kind) {
    case DesignNode::Kind::Page:
        m_properties = ReportTemplate::pageProperties();
        break;
    case DesignNode::Kind::Band:
        if (node.band >= 0 && node.band < m_template->bands.size()) {
            for (const PropertyInfo &p : ReportTemplate::bandProperties())
                if (p.name != QLatin1String("dataView") || m_template->bands[node.band].kind == BandKind::Detail)
                    m_properties.append(p);
            if (groupOfNode() >= 0)
                m_properties += { { GroupName, PropertyType::Text }, { GroupField, PropertyType::Text },
                    { NewPage, PropertyType::Boolean } };
        }
        break;
    case DesignNode::Kind::Element:
        if (node.band >= 0 && node.band < m_template->bands.size() && node.element >= 0
            && node.element < m_template->bands[node.band].elements.size())
            m_properties = ReportTemplate::elementProperties(m_template->bands[node.band].elements[node.element].kind);
        break;
    case DesignNode::Kind::None:
        break;
    }
    endResetModel();
}

// Runs setNode on the same node, so the row list is rebuilt as well as the values. A node whose
// band or element no longer exists ends up with no rows.
void PropertyModel::reload()
{
    setNode(m_node);
}

int PropertyModel::rowOf(const QString &name) const
{
    for (int i = 0; i < m_properties.size(); ++i)
        if (m_properties[i].name == name)
            return i;
    return -1;
}

QString PropertyModel::propertyName(int row) const
{
    return row >= 0 && row < m_properties.size() ? m_properties[row].name : QString();
}

// Boolean rows given a non-bool value, such as an int Qt::Checked, go in as CheckStateRole, and a
// real bool goes in as EditRole. setData accepts both, so code gets the same checks as the editor.
bool PropertyModel::setValue(const QString &name, const QVariant &value)
{
    const int row = rowOf(name);
    if (row < 0)
        return false;
    const int role = m_properties[row].type == PropertyType::Boolean && value.metaType().id() != QMetaType::Bool
        ? int(Qt::CheckStateRole)
        : int(Qt::EditRole);
    return setData(index(row, ValueColumn), value, role);
}

QVariant PropertyModel::value(const QString &name) const
{
    const int row = rowOf(name);
    return row < 0 ? QVariant() : rawValue(m_properties[row]);
}

QString PropertyModel::displayName(const QString &name)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("name"), QStringLiteral("Name") },
        { QStringLiteral("x"), QStringLiteral("Left (mm)") },
        { QStringLiteral("y"), QStringLiteral("Top (mm)") },
        { QStringLiteral("width"), QStringLiteral("Width (mm)") },
        { QStringLiteral("height"), QStringLiteral("Height (mm)") },
        { QStringLiteral("visible"), QStringLiteral("Visible") },
        { QStringLiteral("text"), QStringLiteral("Text") },
        { QStringLiteral("dataView"), QStringLiteral("Data view") },
        { QStringLiteral("field"), QStringLiteral("Field") },
        { QStringLiteral("expression"), QStringLiteral("Expression") },
        { QStringLiteral("image"), QStringLiteral("Picture") },
        { QStringLiteral("keepAspect"), QStringLiteral("Keep aspect") },
        { QStringLiteral("variable"), QStringLiteral("Variable") },
        { QStringLiteral("lineWidth"), QStringLiteral("Line width (mm)") },
        { QStringLiteral("fill"), QStringLiteral("Fill colour") },
        { QStringLiteral("format"), QStringLiteral("Format") },
        { QStringLiteral("aggregate"), QStringLiteral("Total") },
        { QStringLiteral("font"), QStringLiteral("Font") },
        { QStringLiteral("align"), QStringLiteral("Alignment") },
        { QStringLiteral("wordWrap"), QStringLiteral("Word wrap") },
        { QStringLiteral("stretch"), QStringLiteral("Stretch") },
        { QStringLiteral("color"), QStringLiteral("Colour") },
        { QStringLiteral("paper"), QStringLiteral("Paper") },
        { QStringLiteral("orientation"), QStringLiteral("Orientation") },
        { QStringLiteral("margins"), QStringLiteral("Margins (left, top, right, bottom)") },
        { QStringLiteral("printerName"), QStringLiteral("Printer") },
        { QStringLiteral("documentName"), QStringLiteral("Document name") },
        { GroupName, QStringLiteral("Group name") },
        { GroupField, QStringLiteral("Group field") },
        { NewPage, QStringLiteral("New page per group") },
    };
    // Names missing from the table are shown as they are.
    return names.value(name, name);
}

QString PropertyModel::fontText(const QVariantMap &font)
{
    // A missing family reads as Arial and a missing size as 10. Flags follow in a fixed order, so
    // {family "Arial", size 12, bold true} gives "Arial, 12, bold", which fontFromText reads back.
    QStringList parts { font.value(QStringLiteral("family"), QStringLiteral("Arial")).toString(),
        numberText(font.value(QStringLiteral("size"), 10).toDouble()) };
    for (const char *flag : { "bold", "italic", "underline" })
        if (font.value(QLatin1String(flag)).toBool())
            parts.append(QLatin1String(flag));
    return parts.join(QLatin1String(", "));
}

// Any malformed part refuses the whole text. That covers a blank family, a size that is not a
// number or lies outside 1 to 200, and any flag other than bold, italic or underline. "Times, 11,
// Italic" gives family Times, size 11, italic true.
QVariantMap PropertyModel::fontFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2 || parts[0].trimmed().isEmpty())
        return {};
    const std::optional<double> size = readNumber(parts[1]);
    if (!size || *size < 1 || *size > 200)
        return {};
    QVariantMap font { { QStringLiteral("family"), parts[0].trimmed() }, { QStringLiteral("size"), *size } };
    for (int i = 2; i < parts.size(); ++i) {
        const QString flag = parts[i].trimmed().toLower();
        if (flag != QLatin1String("bold") && flag != QLatin1String("italic") && flag != QLatin1String("underline"))
            return {};
        font.insert(flag, true);
    }
    return font;
}

// Group rows are answered from the Group itself, and every other name falls through to the
// template's band property.
QVariant PropertyModel::rawValue(const PropertyInfo &p) const
{
    switch (m_node.kind) {
    case DesignNode::Kind::Page:
        return m_template->pageProperty(p.name);
    case DesignNode::Kind::Band: {
        const int group = groupOfNode();
        if (group >= 0) {
            const Group &g = m_template->groups[group];
            if (p.name == GroupName)
                return g.name;
            if (p.name == GroupField)
                return g.field;
            if (p.name == NewPage)
                return g.newPage;
        }
        return m_template->bandProperty(m_node.band, p.name);
    }
    case DesignNode::Kind::Element:
        return m_template->elementProperty(m_node.band, m_node.element, p.name);
    case DesignNode::Kind::None:
        break;
    }
    return {};
}

// Choice properties offer their own list and dataView offers the template's view names. When field
// names were supplied, the group field offers the main view's fields, and an element's field
// offers those of its own view or, when that is empty, of its band's view.
QStringList PropertyModel::choices(const PropertyInfo &p) const
{
    if (p.type == PropertyType::Choice)
        return p.choices;
    QStringList views;
    for (const DataView &v : m_template->dataViews)
        views.append(v.name);
    if (p.name == QLatin1String("dataView"))
        return views;
    if (!m_fieldNames)
        return {};
    if (p.name == GroupField)
        return m_fieldNames(m_template->mainView);
    if (p.name == QLatin1String("field") && m_node.kind == DesignNode::Kind::Element) {
        const Band &b = m_template->bands[m_node.band];
        const Element &e = b.elements[m_node.element];
        return m_fieldNames(e.dataView.isEmpty() ? m_template->bandView(b) : e.dataView);
    }
    return {};
}

// Booleans show no text because the check box shows them. Pictures show only whether one is set.
// Multi-line text shows its first line followed by " ...".
QString PropertyModel::displayText(const PropertyInfo &p, const QVariant &value) const
{
    switch (p.type) {
    case PropertyType::Number:
        return value.isValid() ? numberText(value.toDouble()) : QString();
    case PropertyType::Boolean:
        return {};
    case PropertyType::Font:
        return fontText(value.toMap());
    case PropertyType::Image:
        return value.toString().isEmpty() ? QStringLiteral("(none)") : QStringLiteral("(picture)");
    case PropertyType::MultiLineText: {
        const QString text = value.toString();
        return text.contains(QLatin1Char('\n')) ? text.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(" ...") : text;
    }
    default:
        return value.toString();
    }
}

// Checks and normalises an edited value for the property's type. A refusal sets *ok to false and
// leaves the template untouched, because setData then skips writeValue.
QVariant PropertyModel::converted(const PropertyInfo &p, const QVariant &value, bool *ok) const
{
    *ok = true;
    switch (p.type) {
    case PropertyType::Number: {
        const std::optional<double> number = readNumber(value);
        const bool isLine = m_node.kind == DesignNode::Kind::Element
            && m_template->bands[m_node.band].elements[m_node.element].kind == ElementKind::Line;
        // A line may run up or left; everything else is measured forwards from its corner.
        const bool mayBeNegative = isLine && (p.name == QLatin1String("width") || p.name == QLatin1String("height"));
        // A rectangle's width of -5 is refused while a line's width of -5 is allowed, 1500 is
        // refused for every node, and any number on the page must be above zero.
        if (!number || (*number < 0 && !mayBeNegative) || std::abs(*number) > LongestLength
            || (m_node.kind == DesignNode::Kind::Page && *number <= 0)) {
            *ok = false;
            return {};
        }
        return *number;
    }
    case PropertyType::Boolean:
        if (value.metaType().id() == QMetaType::Bool)
            return value;
        // An int check state is compared with Qt::Checked, so Qt::PartiallyChecked is stored as
        // false.
        return value.toInt() == Qt::Checked;
    case PropertyType::Choice:
        // The match ignores case and surrounding spaces, but the stored value is the choice's own
        // spelling.
        for (const QString &c : p.choices)
            if (c.compare(value.toString().trimmed(), Qt::CaseInsensitive) == 0)
                return c;
        *ok = false;
        return {};
    case PropertyType::Color: {
        const QString name = value.toString().trimmed();
        // An empty fill means no fill and is stored as an empty string. Every other colour is
        // stored as "#rrggbb", so "red" becomes "#ff0000".
        if (name.isEmpty() && p.name == QLatin1String("fill"))
            return QString();
        if (!QColor::isValidColorName(name)) {
            *ok = false;
            return {};
        }
        return QColor::fromString(name).name();
    }
    case PropertyType::Font: {
        const QVariantMap font
            = value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : fontFromText(value.toString());
        *ok = !font.isEmpty();
        return font;
    }
    case PropertyType::Image:
        // Bytes are stored as Base64 text; a string is taken as already stored data.
        if (value.metaType().id() == QMetaType::QByteArray)
            return QString::fromLatin1(value.toByteArray().toBase64());
        return value.toString();
    case PropertyType::Text:
        // The group field may not be blank. Names and the view and field references are trimmed,
        // while other text keeps its spaces exactly.
        if (p.name == GroupField && value.toString().trimmed().isEmpty()) {
            *ok = false;
            return {};
        }
        return p.name == QLatin1String("name") || p.name == GroupField || p.name == QLatin1String("dataView")
                || p.name == QLatin1String("field")
            ? QVariant(value.toString().trimmed())
            : QVariant(value.toString());
    case PropertyType::MultiLineText:
    case PropertyType::Code:
        return value.toString();
    }
    return value;
}

bool PropertyModel::writeValue(const PropertyInfo &p, const QVariant &value)
{
    switch (m_node.kind) {
    case DesignNode::Kind::Page:
        return m_template->setPageProperty(p.name, value);
    case DesignNode::Kind::Band: {
        const int group = groupOfNode();
        // Group rows are written straight into the Group and always succeed. Everything else goes
        // to the template's setters, and their false makes setData refuse the value.
        if (group >= 0 && (p.name == GroupName || p.name == GroupField || p.name == NewPage)) {
            Group &g = m_template->groups[group];
            if (p.name == GroupName)
                g.name = value.toString();
            else if (p.name == GroupField)
                g.field = value.toString();
            else
                g.newPage = value.toBool();
            return true;
        }
        return m_template->setBandProperty(m_node.band, p.name, value);
    }
    case DesignNode::Kind::Element:
        return m_template->setElementProperty(m_node.band, m_node.element, p.name, value);
    case DesignNode::Kind::None:
        break;
    }
    return false;
}

int PropertyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_properties.size());
}

int PropertyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

// TypeRole and KeyRole answer for both columns, so a delegate can look up the type from the name
// cell too. The name column has only DisplayRole.
QVariant PropertyModel::data(const QModelIndex &at, int role) const
{
    if (!at.isValid() || at.row() >= m_properties.size())
        return {};
    const PropertyInfo &p = m_properties[at.row()];
    if (role == TypeRole)
        return int(p.type);
    if (role == KeyRole)
        return p.name;
    if (at.column() == NameColumn)
        return role == Qt::DisplayRole ? QVariant(displayName(p.name)) : QVariant();
    const QVariant value = rawValue(p);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(p, value);
    case Qt::ToolTipRole:
        // The tooltip holds the full value, such as every line of a multi-line text. Pictures give
        // none because their value is encoded data.
        return p.type == PropertyType::Image ? QVariant() : QVariant(value.toString());
    case Qt::EditRole:
        // EditRole gives editors their working form: numbers as doubles, fonts as their "Family,
        // size" text and booleans as bools.
        if (p.type == PropertyType::Number)
            return value.toDouble();
        if (p.type == PropertyType::Font)
            return fontText(value.toMap());
        if (p.type == PropertyType::Boolean)
            return value.toBool();
        return value.toString();
    case Qt::CheckStateRole:
        return p.type == PropertyType::Boolean ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case ChoicesRole:
        return choices(p);
    default:
        return {};
    }
}

bool PropertyModel::setData(const QModelIndex &at, const QVariant &value, int role)
{
    if (!at.isValid() || at.column() != ValueColumn || at.row() >= m_properties.size())
        return false;
    const PropertyInfo p = m_properties[at.row()];
    // Boolean rows accept CheckStateRole or EditRole, while other rows refuse CheckStateRole.
    if ((p.type == PropertyType::Boolean) != (role == Qt::CheckStateRole)
        && !(p.type == PropertyType::Boolean && role == Qt::EditRole))
        return false;
    bool ok = false;
    const QVariant v = converted(p, value, &ok);
    if (!ok || !writeValue(p, v))
        return false;
    // changed carries the node so that its owner can refresh the tree's captions and the view.
    emit dataChanged(index(at.row(), NameColumn), index(at.row(), ValueColumn));
    emit changed(m_node);
    return true;
}

// Only the value column can be changed: booleans through their check box, and everything else
// through an editor.
Qt::ItemFlags PropertyModel::flags(const QModelIndex &at) const
{
    if (!at.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (at.column() == ValueColumn && at.row() < m_properties.size())
        f |= m_properties[at.row()].type == PropertyType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant PropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? QStringLiteral("Property") : QStringLiteral("Value");
}

} // namespace report
