#pragma once

#include <QString>
#include <QStringList>

// What a list window knows about the fields of its table: the rows of the field metadata
// ("MDFieldInventory") and the field definitions the find clause works from.

enum class ListFieldType { None, Text, Integer, Boolean, Float, Date, Time, DateTime, Memo, Blob, Graphic };

// The metadata's type names ("dtString", "dtInteger", ...), compared exactly; any other
// name is None.
ListFieldType FieldTypeFromName(const QString &name);

// One metadata row as the list reads it.
struct ListFieldMetadata
{
    QString fieldName;
    QString fieldAlias;
    QString fieldType;
    bool sortable = false; // "Sortable" is "T": offered by the column chooser
    int widthDefault = 0;
    bool viewDefault = false;
    bool queryRequires = false;

    // The title of the field: its alias, or its name when the alias is empty.
    QString title() const { return fieldAlias.isEmpty() ? fieldName : fieldAlias; }
    // Width in characters of a default column: 6 when the metadata gives less than 1.
    int columnWidth() const { return widthDefault < 1 ? 6 : widthDefault; }
};

// A field the find panel can search: the find combo shows the alias, the SQL names the field.
struct ListFieldDef
{
    QString name;
    QString alias;
    ListFieldType type = ListFieldType::None;
    bool required = false; // always selected ("Query Requires")
};

// The column list: one line per shown column in display order, "field<TAB>width<TAB>title".
namespace ListColumns {

// The field a line names: the text before the first tab; empty for a line without a tab
// or beginning with one.
QString fieldName(const QString &line);
int width(const QString &line); // characters; 0 when the line gives none
QString title(const QString &line);
QString line(const QString &field, int width, const QString &title);
QStringList fieldNames(const QStringList &lines); // the named fields, in order

} // namespace ListColumns
