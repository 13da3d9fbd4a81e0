/*
 * Shows the template as a one-column tree. Top-level row 0 is the page and row b + 1 is band b;
 * each band's elements are its children. Nothing is cached: every call reads m_template, and an
 * index's internal id carries its parent, 0 for top-level rows and band index + 1 for elements.
 * nodeAt and indexOf translate between indexes and DesignNode. After bands or elements are added,
 * removed or moved, refresh must be called; captionsChanged and nodeChanged cover text-only
 * changes.
 */
#include "platform/report/DesignTreeModel.h"

namespace report {

namespace {

// Top-level rows carry id 0; an element row carries its band's index + 1.
constexpr quintptr TopLevel = 0;

// Only the first line, with its whitespace simplified. A line over 40 characters keeps 39 plus an
// ellipsis, so captions stay at most 40 long.
QString shortText(const QString &text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).simplified();
    if (line.size() > 40)
        line = line.left(39) + QChar(0x2026);
    return line;
}

QString variableCaption(SystemVariableKind variable)
{
    switch (variable) {
    case SystemVariableKind::PageNumber:
        return QStringLiteral("Page Number");
    case SystemVariableKind::PageCount:
        return QStringLiteral("Page Count");
    case SystemVariableKind::PageNOfM:
        return QStringLiteral("Page N of M");
    case SystemVariableKind::Date:
        return QStringLiteral("Date");
    case SystemVariableKind::Time:
        return QStringLiteral("Time");
    case SystemVariableKind::DateTime:
        return QStringLiteral("Date and Time");
    }
    return {};
}

} // namespace

DesignTreeModel::DesignTreeModel(ReportTemplate *reportTemplate, QObject *parent)
    : QAbstractItemModel(parent)
    , m_template(reportTemplate)
{
}

// A full reset, because row positions are derived live from the template and cannot be patched
// after structural edits.
void DesignTreeModel::refresh()
{
    beginResetModel();
    endResetModel();
}

// A node that no longer exists in the template yields an invalid index, and nothing is emitted.
void DesignTreeModel::nodeChanged(const DesignNode &node)
{
    const QModelIndex at = indexOf(node);
    if (at.isValid())
        emit dataChanged(at, at, { Qt::DisplayRole });
}

// One dataChanged for the top-level rows and one per band for its elements, because a dataChanged
// range must lie under a single parent. Bands without elements are skipped, since their range
// would be empty.
void DesignTreeModel::captionsChanged()
{
    const int rows = rowCount();
    if (rows == 0)
        return;
    emit dataChanged(index(0, 0), index(rows - 1, 0), { Qt::DisplayRole });
    for (int b = 0; b < m_template->bands.size(); ++b) {
        const int elements = int(m_template->bands[b].elements.size());
        if (elements > 0)
            emit dataChanged(
                createIndex(0, 0, quintptr(b + 1)), createIndex(elements - 1, 0, quintptr(b + 1)), { Qt::DisplayRole });
    }
}

QString DesignTreeModel::bandCaption(const ReportTemplate &t, const Band &band)
{
    // A group index outside the template's groups shows "?". A group without a name is shown by
    // its field.
    const auto groupName = [&t](int group) {
        if (group < 0 || group >= t.groups.size())
            return QStringLiteral("?");
        const Group &g = t.groups[group];
        return g.name.isEmpty() ? g.field : g.name;
    };
    switch (band.kind) {
    case BandKind::Title:
        return QStringLiteral("Title");
    case BandKind::PageHeader:
        return QStringLiteral("Page Header");
    case BandKind::GroupHeader:
        return QStringLiteral("Group Header: ") + groupName(band.group);
    case BandKind::Detail:
        // A detail band on the main view, or on no view, is plain "Detail"; the view is compared
        // ignoring case.
        return band.dataView.isEmpty() || band.dataView.compare(t.mainView, Qt::CaseInsensitive) == 0
            ? QStringLiteral("Detail")
            : QStringLiteral("Detail: ") + band.dataView;
    case BandKind::GroupFooter:
        return QStringLiteral("Group Footer: ") + groupName(band.group);
    case BandKind::Summary:
        return QStringLiteral("Summary");
    case BandKind::PageFooter:
        return QStringLiteral("Page Footer");
    }
    return {};
}

QString DesignTreeModel::elementCaption(const Element &e)
{
    switch (e.kind) {
    case ElementKind::Label:
        return QStringLiteral("Label \"%1\"").arg(shortText(e.text));
    case ElementKind::Field:
        // A field bound to another view shows as view.field; otherwise just the field.
        return QStringLiteral("Field ") + (e.dataView.isEmpty() ? e.field : e.dataView + QLatin1Char('.') + e.field);
    case ElementKind::Expression:
        return QStringLiteral("Expression ") + shortText(e.expression);
    case ElementKind::Memo:
        // A memo bound to a field shows the field. An unbound memo shows the start of its text.
        return e.field.isEmpty() ? QStringLiteral("Memo \"%1\"").arg(shortText(e.text))
                                 : QStringLiteral("Memo ") + e.field;
    case ElementKind::Line:
        return QStringLiteral("Line");
    case ElementKind::Rectangle:
        return QStringLiteral("Rectangle");
    case ElementKind::Image:
        return e.field.isEmpty() ? QStringLiteral("Image") : QStringLiteral("Image ") + e.field;
    case ElementKind::SystemVariable:
        return variableCaption(e.variable);
    case ElementKind::Chart:
        return e.dataView.isEmpty() ? QStringLiteral("Chart") : QStringLiteral("Chart ") + e.dataView;
    }
    return {};
}

QModelIndex DesignTreeModel::indexOf(const DesignNode &node) const
{
    switch (node.kind) {
    case DesignNode::Kind::Page:
        return index(0, 0);
    case DesignNode::Kind::Band:
        // A band sits one row below its index because row 0 is the page.
        return node.band >= 0 && node.band < m_template->bands.size() ? index(node.band + 1, 0) : QModelIndex();
    case DesignNode::Kind::Element:
        // Out-of-range band or element indexes give an invalid index instead of one pointing past
        // the template's data.
        if (node.band < 0 || node.band >= m_template->bands.size() || node.element < 0
            || node.element >= m_template->bands[node.band].elements.size())
            return {};
        return createIndex(node.element, 0, quintptr(node.band + 1));
    case DesignNode::Kind::None:
        break;
    }
    return {};
}

DesignNode DesignTreeModel::nodeAt(const QModelIndex &at) const
{
    if (!at.isValid())
        return {};
    // Top-level row 0 is the page and row r is band r - 1. For an element, the id minus 1 is its
    // band: element 2 of band 0 is row 2 with id 1.
    if (at.internalId() == TopLevel)
        return at.row() == 0 ? DesignNode::page() : DesignNode::ofBand(at.row() - 1);
    return DesignNode::ofElement(int(at.internalId()) - 1, at.row());
}

QModelIndex DesignTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row <= m_template->bands.size() ? createIndex(row, 0, TopLevel) : QModelIndex();
    const DesignNode p = nodeAt(parent);
    // Only bands have children; the page and elements have none.
    if (p.kind != DesignNode::Kind::Band || row >= m_template->bands[p.band].elements.size())
        return {};
    return createIndex(row, 0, quintptr(p.band + 1));
}

QModelIndex DesignTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == TopLevel)
        return {};
    // An element's id, band index + 1, is also its band's top-level row, so the parent is rebuilt
    // without a lookup.
    return createIndex(int(child.internalId()), 0, TopLevel);
}

int DesignTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_template->bands.size()) + 1;
    if (parent.column() != 0)
        return 0;
    const DesignNode p = nodeAt(parent);
    if (p.kind != DesignNode::Kind::Band || p.band >= m_template->bands.size())
        return 0;
    return int(m_template->bands[p.band].elements.size());
}

int DesignTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant DesignTreeModel::data(const QModelIndex &at, int role) const
{
    // The tooltip shows the same caption as the display text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const DesignNode node = nodeAt(at);
    switch (node.kind) {
    case DesignNode::Kind::Page:
        return QStringLiteral("Page");
    case DesignNode::Kind::Band: {
        const Band &b = m_template->bands[node.band];
        const QString caption = bandCaption(*m_template, b);
        return b.visible ? caption : caption + QStringLiteral(" (hidden)");
    }
    case DesignNode::Kind::Element: {
        const Element &e = m_template->bands[node.band].elements[node.element];
        const QString caption = elementCaption(e);
        return e.visible ? caption : caption + QStringLiteral(" (hidden)");
    }
    case DesignNode::Kind::None:
        break;
    }
    return {};
}

QVariant DesignTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Report");
    return {};
}

} // namespace report
