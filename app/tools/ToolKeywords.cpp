/*
 * Holds the fixed table of Tools keywords, with a lookup by keyword text and a lookup by command
 * number. The center uses the first lookup to post a command and the second to run it.
 */
#include "app/tools/ToolKeywords.h"

#include "app/data/PermissionCodes.h"

const QList<ToolKeyword> &toolKeywords()
{
    // Built once on first call. No entry uses command 5. A permission of 0 means no check is made.
    static const QList<ToolKeyword> keywords {
        { QStringLiteral("defaults"), ToolKeyword::ProgramDefaults, permission::ProgramDefaults },
        { QStringLiteral("invcategories"), ToolKeyword::InventoryCategories, 0 },
        { QStringLiteral("recipecategories"), ToolKeyword::RecipeCategories, 0 },
        { QStringLiteral("importproducts"), ToolKeyword::ImportProducts, 0 },
        { QStringLiteral("importproductsales"), ToolKeyword::ImportProductSales, 0 },
        { QStringLiteral("setinitialstock"), ToolKeyword::InitialStock, permission::InitialStock },
        { QStringLiteral("rixcostupdate"), ToolKeyword::CostUpdate, 0 },
        { QStringLiteral("usersecurity"), ToolKeyword::UserSecurity, permission::Security },
        { QStringLiteral("selecttemplates"), ToolKeyword::PrinterTemplates, 0 },
    };
    return keywords;
}

std::optional<ToolKeyword> toolKeyword(const QString &keyword)
{
    // The match is exact and case-sensitive, so "Defaults" finds nothing.
    for (const ToolKeyword &entry : toolKeywords())
        if (entry.keyword == keyword)
            return entry;
    return std::nullopt;
}

std::optional<ToolKeyword> toolCommand(int command)
{
    // This maps a posted command number back to its entry, giving runCommand the entry's
    // permission and keyword.
    for (const ToolKeyword &entry : toolKeywords())
        if (entry.command == command)
            return entry;
    return std::nullopt;
}
