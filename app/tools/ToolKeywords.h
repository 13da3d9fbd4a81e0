#pragma once

#include <QList>
#include <QString>
#include <optional>

// The keywords of the Tools page's links ("~Tools`defaults") and the maintenance window each
// opens. The command number is what the center posts to itself to run the keyword after the
// current event; a keyword with a permission opens its window only for users allowed it.
struct ToolKeyword
{
    enum Command {
        ProgramDefaults = 0,
        InventoryCategories = 1,
        RecipeCategories = 2,
        ImportProducts = 3,
        ImportProductSales = 4,
        InitialStock = 6,
        CostUpdate = 7,
        UserSecurity = 8,
        PrinterTemplates = 9,
    };

    QString keyword;
    Command command;
    // 0: none.
    int permission = 0;
};

const QList<ToolKeyword> &toolKeywords();
// The keyword's entry; keywords are exact, lower case.
std::optional<ToolKeyword> toolKeyword(const QString &keyword);
std::optional<ToolKeyword> toolCommand(int command);
