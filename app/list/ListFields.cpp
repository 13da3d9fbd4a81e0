/*
 * Turns metadata type names into list field types, and reads and writes the column list's
 * tab-separated lines.
 */
#include "app/list/ListFields.h"

ListFieldType FieldTypeFromName(const QString &name)
{
    // Both "dtInteger" and "dtLongint" map to Integer; no name maps to Time.
    static const QList<QPair<QString, ListFieldType>> names {
        { QStringLiteral("dtString"), ListFieldType::Text },
        { QStringLiteral("dtInteger"), ListFieldType::Integer },
        { QStringLiteral("dtLongint"), ListFieldType::Integer },
        { QStringLiteral("dtBoolean"), ListFieldType::Boolean },
        { QStringLiteral("dtDouble"), ListFieldType::Float },
        { QStringLiteral("dtDate"), ListFieldType::Date },
        { QStringLiteral("dtDateTime"), ListFieldType::DateTime },
        { QStringLiteral("dtMemo"), ListFieldType::Memo },
        { QStringLiteral("dtBLOB"), ListFieldType::Blob },
        { QStringLiteral("dtGraphic"), ListFieldType::Graphic },
    };
    // A linear scan with an exact, case-sensitive match, so "dtinteger" gives None.
    for (const auto &entry : names)
        if (entry.first == name)
            return entry.second;
    return ListFieldType::None;
}

namespace ListColumns {

QString fieldName(const QString &line)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    // "Qty\t8\tQuantity" gives "Qty"; "\t8\tQty" and "Qty" both give an empty name.
    return tab <= 0 ? QString() : line.left(tab);
}

int width(const QString &line)
{
    // The second section of the line; a missing or non-numeric section gives 0.
    return line.section(QLatin1Char('\t'), 1, 1).toInt();
}

QString title(const QString &line)
{
    // Everything from the third section on, so tabs inside a title stay part of it.
    return line.section(QLatin1Char('\t'), 2);
}

QString line(const QString &field, int width, const QString &title)
{
    return field + QLatin1Char('\t') + QString::number(width) + QLatin1Char('\t') + title;
}

QStringList fieldNames(const QStringList &lines)
{
    QStringList names;
    for (const QString &l : lines)
        if (const QString name = fieldName(l); !name.isEmpty())
            names.append(name);
    return names;
}

} // namespace ListColumns
