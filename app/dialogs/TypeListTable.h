#pragma once

#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// The server's clock, as the data module reads it; injectable so tests can fix the time.
using ServerClock = std::function<QDateTime()>;

// A lookup table of short descriptions ("InventoryCategory", "RecipeCategory"): fields
// "Description" String(30), "Note" Memo and "Date Modified" DateTime, a row identified by
// its "RecordID". Every write stamps "Date Modified" with the server's time.
class TypeListTable
{
public:
    struct Row
    {
        qint64 id = -1;
        QString description;
    };

    static constexpr int DescriptionLength = 30;

    TypeListTable(db::Database database, QString tableName, ServerClock serverClock);

    QString tableName() const { return m_table; }
    // The table's name without extension, in lower case: what the editor is configured by.
    QString kindName() const;

    // Rows in "By Description" order, ties in creation order.
    QList<Row> rows() const;
    QStringList descriptions() const;
    bool contains(const QString &description) const;

    qint64 append(const QString &description) const;
    void rename(qint64 id, const QString &description) const;
    void remove(qint64 id) const;

private:
    QString fitted(const QString &description) const;

    db::Database m_db;
    QString m_table;
    ServerClock m_clock;
};
