#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <optional>

// A report a form can print with: its number and name. Number 0 is "None": no print.
struct PrinterTemplate
{
    int number = 0;
    QString name;

    bool operator==(const PrinterTemplate &) const = default;
};

// The reports offered as printing templates: the store's reports of the category "Inventory"
// that are not in the recycle bin. Throws db::DbError.
class PrinterTemplateList
{
public:
    explicit PrinterTemplateList(db::Database systemDatabase)
        : m_db(std::move(systemDatabase))
    {
    }

    static PrinterTemplate none() { return { 0, QStringLiteral("None") }; }

    // "None" first, then the templates whose name contains the word ignoring case (every
    // template for an empty word), by name.
    QList<PrinterTemplate> templates(const QString &word) const;
    // Any report of the store by number, whatever its category or folder.
    std::optional<PrinterTemplate> report(int number) const;

private:
    db::Database m_db;
};
