/*
 * Shows the search criteria of a ReportTemplate as table rows and edits them in place. The model
 * keeps no copy, so every read and write goes straight to m_template->criteria, and each change
 * emits changed() besides the usual model signals. Three columns are checkboxes, read and set
 * through CheckStateRole. The others are text, and ChoicesRole offers the allowed values for the
 * view, field and operator columns. Field names come from the callback given to setFieldNames.
 * refresh() resets attached views after the template was changed behind the model.
 */
#include "platform/report/CriteriaModel.h"

namespace report {

namespace {

bool isCheckColumn(int column)
{
    return column == CriteriaModel::MandatoryColumn || column == CriteriaModel::AskColumn
        || column == CriteriaModel::ShowAllColumn;
}

QStringList operatorNames()
{
    // Index i of the list holds the text of SearchOperator(i). setData relies on this order to
    // turn a chosen text back into an operator.
    QStringList names;
    for (int i = 0; i < SearchOperatorCount; ++i)
        names.append(searchOperatorText(SearchOperator(i)));
    return names;
}

} // namespace

CriteriaModel::CriteriaModel(ReportTemplate *reportTemplate, QObject *parent)
    : QAbstractTableModel(parent)
    , m_template(reportTemplate)
{
}

void CriteriaModel::setFieldNames(std::function<QStringList(const QString &view)> fieldNames)
{
    m_fieldNames = std::move(fieldNames);
}

void CriteriaModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int CriteriaModel::addCriterion(const SearchCriterion &criterion)
{
    // New criteria always go at the end.
    const int row = int(m_template->criteria.size());
    beginInsertRows({}, row, row);
    m_template->criteria.append(criterion);
    endInsertRows();
    emit changed();
    return row;
}

void CriteriaModel::removeCriterion(int row)
{
    // Out-of-range rows are ignored silently, with no signal.
    if (row < 0 || row >= m_template->criteria.size())
        return;
    beginRemoveRows({}, row, row);
    m_template->criteria.removeAt(row);
    endRemoveRows();
    emit changed();
}

bool CriteriaModel::moveCriterion(int row, int step)
{
    const int to = row + step;
    // A move that would leave the list, or a zero step, is refused.
    if (row < 0 || row >= m_template->criteria.size() || to < 0 || to >= m_template->criteria.size() || step == 0)
        return false;
    // beginMoveRows names the row before which the moved row lands.
    if (!beginMoveRows({}, row, row, {}, step > 0 ? to + 1 : to))
        return false;
    // Moving row 1 down by 1 asks beginMoveRows for destination 3 and then calls move(1, 2).
    // Moving row 2 up by 1 gives destination 1 and then move(2, 1).
    m_template->criteria.move(row, to);
    endMoveRows();
    emit changed();
    return true;
}

int CriteriaModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_template->criteria.size());
}

int CriteriaModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CriteriaModel::data(const QModelIndex &at, int role) const
{
    if (!at.isValid() || at.row() >= m_template->criteria.size())
        return {};
    const SearchCriterion &c = m_template->criteria[at.row()];
    if (isCheckColumn(at.column())) {
        if (role != Qt::CheckStateRole)
            return {};
        // Mandatory maps to mandatory, Ask to autoSearch, and the remaining check column to
        // showAllValues.
        const bool on = at.column() == MandatoryColumn ? c.mandatory
            : at.column() == AskColumn                 ? c.autoSearch
                                                       : c.showAllValues;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    if (role == ChoicesRole) {
        switch (at.column()) {
        case ViewColumn: {
            QStringList views;
            for (const DataView &v : m_template->dataViews)
                views.append(v.name);
            return views;
        }
        case FieldColumn:
            // Fields are listed for the criterion's own view, or for the template's main view when
            // it names none. Without a callback, the list is empty.
            return m_fieldNames ? m_fieldNames(c.dataView.isEmpty() ? m_template->mainView : c.dataView)
                                : QStringList();
        case OperatorColumn:
            return operatorNames();
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (at.column()) {
    case ViewColumn:
        // An empty view is shown as the main view but edited as empty, so an editor keeps it empty
        // unless the user picks a view.
        return c.dataView.isEmpty() && role == Qt::DisplayRole ? m_template->mainView : c.dataView;
    case FieldColumn:
        return c.field;
    case AliasColumn:
        return c.alias;
    case OperatorColumn:
        return searchOperatorText(c.op);
    case ValuesColumn:
        return c.values;
    default:
        return {};
    }
}

bool CriteriaModel::setData(const QModelIndex &at, const QVariant &value, int role)
{
    if (!at.isValid() || at.row() >= m_template->criteria.size())
        return false;
    SearchCriterion &c = m_template->criteria[at.row()];
    if (isCheckColumn(at.column())) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only Qt::Checked turns the option on; a partial check counts as off.
        const bool on = value.toInt() == Qt::Checked;
        if (at.column() == MandatoryColumn)
            c.mandatory = on;
        else if (at.column() == AskColumn)
            c.autoSearch = on;
        else
            c.showAllValues = on;
    } else {
        if (role != Qt::EditRole)
            return false;
        const QString text = value.toString();
        switch (at.column()) {
        case ViewColumn: {
            // An empty text clears the view, which means the main view, while a name that findView
            // does not know is rejected. The name stored is the view's own name, not the typed
            // text.
            const DataView *view = m_template->findView(text.trimmed());
            if (!text.trimmed().isEmpty() && !view)
                return false;
            c.dataView = view ? view->name : QString();
            break;
        }
        case FieldColumn:
            // A field cannot be blank, and it is stored trimmed.
            if (text.trimmed().isEmpty())
                return false;
            c.field = text.trimmed();
            break;
        case AliasColumn:
            // The label is kept exactly as typed, spaces included.
            c.alias = text;
            break;
        case OperatorColumn: {
            // The text must match an operator name exactly, without trimming.
            const int ordinal = operatorNames().indexOf(text);
            if (ordinal < 0)
                return false;
            c.op = SearchOperator(ordinal);
            break;
        }
        case ValuesColumn:
            c.values = text.trimmed();
            break;
        default:
            return false;
        }
    }
    // The whole row is reported as changed, since a new view changes the field choices offered in
    // the same row.
    emit dataChanged(index(at.row(), 0), index(at.row(), ColumnCount - 1));
    emit changed();
    return true;
}

Qt::ItemFlags CriteriaModel::flags(const QModelIndex &at) const
{
    if (!at.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Check columns are checkable but not editable; every other column is editable.
    return f | (isCheckColumn(at.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant CriteriaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const headers[]
        = { "Data View", "Field", "Label", "Operator", "Values", "Mandatory", "Ask", "Show All Values" };
    // Sections outside 0 to ColumnCount - 1 get an empty text instead of an out-of-range read.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(headers[section]) : QString();
}

} // namespace report
