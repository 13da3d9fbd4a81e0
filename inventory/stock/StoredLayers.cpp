/*
 * Checks whether the layers an operation wrote are stored, after a COMMIT whose answer was lost.
 * It locks their items in a transaction of its own and looks up each number together with its
 * item. It answers true when every written layer is found, false when none is, and nullopt for a
 * mix.
 */
#include "inventory/stock/StoredLayers.h"

#include "inventory/stock/StockEngine.h"

namespace stock {

std::optional<bool> layersStored(const db::Database &db, const std::vector<WrittenLayer> &layers)
{
    QList<int> items;
    for (const WrittenLayer &layer : layers)
        if (layer.number != 0)
            items.append(layer.item);
    // Layers numbered 0 were never inserted, so they are skipped; with none left, there is nothing
    // to check.
    if (items.isEmpty())
        return std::nullopt;
    db::Transaction transaction(db);
    if (db.isPostgres())
        db.exec(QStringLiteral("SET LOCAL lock_timeout = '10s'"));
    StockEngine(db).lockItems(items);
    int stored = 0;
    for (const WrittenLayer &layer : layers)
        if (layer.number != 0
            && db.scalar(QStringLiteral(R"(SELECT 1 FROM "InventoryReceipts" WHERE "Number" = ? )"
                                        R"(AND "Inventory Number" = ?)"),
                     { layer.number, layer.item })
                   .isValid())
            ++stored;
    transaction.commit();
    if (stored == 0)
        return false;
    if (stored == items.size())
        return true;
    return std::nullopt;
}

} // namespace stock
