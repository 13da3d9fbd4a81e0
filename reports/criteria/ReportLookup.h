#pragma once

#include "platform/db/Database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

// How a criterion field's values are looked up: a row of "ReportLookup", found by the
// criterion field's table and field name.
struct ReportLookupDefinition
{
    QString tableName;
    QString fieldName;
    QString lookupTable; // an application table; empty: no lookup
    QString lookupField; // its field whose value becomes the criterion value
    QString selectedFields; // "Description,30;Code,10;"
    QString mask;
    bool showButton = false;

    bool isLookup() const { return !lookupTable.trimmed().isEmpty(); }
};

// One column of a lookup list: the field, its width in characters and its title.
struct LookupColumn
{
    QString field;
    int width = 0;
    QString title;

    bool operator==(const LookupColumn &) const = default;
};

// "Selected Fields" as columns: pairs of name, comma, width and ";". A pair that starts with a
// comma or has no comma ends the list.
QList<LookupColumn> parseSelectedFields(const QString &selectedFields);

// The lookup rows of the system database ("ReportLookup"); throws db::DbError.
class ReportLookupData
{
public:
    explicit ReportLookupData(db::Database systemDatabase)
        : m_db(std::move(systemDatabase))
    {
    }
    // The row of a criterion field, or none.
    std::optional<ReportLookupDefinition> find(const QString &tableName, const QString &fieldName) const;

private:
    db::Database m_db;
};

// The rows of a lookup table with the columns of its "Selected Fields" (the lookup field
// added when they lack it), sorted by the lookup field. Loading throws db::DbError with the
// database's words when the table or a field does not exist.
class LookupTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    LookupTableModel(db::Database appDatabase, const ReportLookupDefinition &definition, QObject *parent = nullptr);

    void load();
    const QList<LookupColumn> &columns() const { return m_columns; }
    // The column holding the lookup field's value.
    int valueColumn() const { return m_valueColumn; }
    // The row whose value equals the text ignoring case; -1 when none.
    int rowOf(const QString &value) const;
    QString valueAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    db::Database m_db;
    ReportLookupDefinition m_definition;
    QList<LookupColumn> m_columns;
    int m_valueColumn = 0;
    QList<QVariantList> m_rows;
};
