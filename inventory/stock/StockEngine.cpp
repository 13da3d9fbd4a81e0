#include "inventory/stock/StockEngine.h"

#include "app/common/RixCommon.h"
#include "inventory/stock/SetBasedStock.h"
#include "inventory/stock/StockMovement.h"
#include "platform/db/Operation.h"

#include <stdexcept>

namespace stock {

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

LayerOrder layerOrderFromName(const QString &indexName)
{
    if (indexName.compare(QLatin1String("BY INVENTORY AND DAY"), Qt::CaseInsensitive) == 0)
        return LayerOrder::ByInventoryAndDay;
    if (indexName.compare(QLatin1String("BY INVENTORY NUMBER"), Qt::CaseInsensitive) == 0)
        return LayerOrder::ByInventoryNumber;
    throw std::invalid_argument("No layer order is named " + indexName.toStdString());
}

QStringList adjustmentTypes(bool batch)
{
    QStringList types { QStringLiteral("Trim"), QStringLiteral("Waste"), QStringLiteral("Spoilage"),
        QStringLiteral("Shrinkage"), QStringLiteral("Miscount"), TransferOutType };
    if (batch)
        types << QStringLiteral("Sale") << QStringLiteral("Transfer In");
    return types;
}

db::DbError negativeLayerError(int item)
{
    return db::DbError(QStringLiteral("The stock of item %1 was not changed: the stock put back would make a layer "
                                      "of negative quantity or cost. Check the item's case cost, package size and "
                                      "usable quantity.")
                           .arg(item));
}

db::DbError negativeReceiptError(int item)
{
    return db::DbError(QStringLiteral("No stock of item %1 was received: a receipt layer of negative quantity or "
                                      "cost cannot be stored. Check the quantity and cost received.")
                           .arg(item));
}

StockEngine::StockEngine(const db::Database &db, Clock clock)
    : m_statements(db)
    , m_clock(std::move(clock))
{
}

StockEngine::~StockEngine() = default;

Movement batchMovement(const QString &key, bool isRecipe, const QString &type, double quantity, Money cost,
    const QDate &businessDay, const QString &comment)
{
    bool ok = false;
    Movement movement;
    movement.key = key.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("The stock key is not a number: " + key.toStdString());
    movement.recipe = isRecipe;
    movement.quantity = quantity;
    // A type the list does not hold selects nothing, and its reductions carry no type.
    movement.type = adjustmentTypes(true).contains(type) ? type : QString();
    movement.cost = cost;
    movement.comment = comment;
    movement.businessDay = businessDay;
    return movement;
}

double StockEngine::AdjustStock(const QString &key, bool isRecipe, const QString &type, double quantity, Money cost,
    const QDate &businessDay, const QString &comment)
{
    return move(batchMovement(key, isRecipe, type, quantity, cost, businessDay, comment)).toDouble();
}

qint64 StockEngine::rowsWritten() const
{
    return m_statements.rowsWritten() + m_setBasedRows;
}

std::vector<Money> StockEngine::moveBatch(const std::vector<Movement> &movements)
{
    std::vector<Money> costs;
    db::retryConflicts(database(), [&] { costs = moveBatchOnce(movements); });
    return costs;
}

std::vector<Money> StockEngine::moveBatchOnce(const std::vector<Movement> &movements)
{
    if (database().isPostgres()) {
        SetBasedStock setBased(*this);
        std::vector<Money> costs = setBased.move(movements);
        m_setBasedRows += setBased.rowsWritten();
        return costs;
    }
    std::vector<Money> costs;
    costs.reserve(movements.size());
    db::Transaction transaction(database());
    for (const Movement &movement : movements) {
        StockMovement state(*this, movement);
        if (movement.recipe)
            state.ExplodeRecipeAdjustment();
        else if (movement.quantity != 0)
            state.MoveStock(movement.key, movement.quantity);
        costs.push_back(state.transferCost());
    }
    transaction.commit();
    return costs;
}

Money StockEngine::move(const Movement &movement)
{
    if (database().isPostgres())
        return moveBatch({ movement }).front();
    Money cost;
    db::retryConflicts(database(), [&] { cost = moveOnce(movement); });
    return cost;
}

Money StockEngine::moveOnce(const Movement &movement)
{
    db::Transaction transaction(database());
    StockMovement state(*this, movement);
    if (movement.recipe)
        state.ExplodeRecipeAdjustment();
    else if (movement.quantity != 0)
        state.MoveStock(movement.key, movement.quantity);
    transaction.commit();
    return state.transferCost();
}

void StockEngine::AllocatePendingReductions(int item, LayerOrder order)
{
    if (database().isPostgres()) {
        db::retryConflicts(database(), [&] {
            SetBasedStock setBased(*this);
            setBased.allocate(item, order);
            m_setBasedRows += setBased.rowsWritten();
        });
        return;
    }
    db::Transaction transaction(database());
    StockMovement state(*this, Movement {});
    state.AllocatePendingReductions(item, order);
    transaction.commit();
}

std::vector<qint64> StockEngine::receive(const std::vector<NewLayer> &layers)
{
    for (const NewLayer &layer : layers)
        if (Round5(layer.received) < 0 || layer.cost < Money())
            throw negativeReceiptError(layer.item);
    std::vector<qint64> numbers;
    db::retryConflicts(database(), [&] { numbers = receiveOnce(layers); });
    return numbers;
}

std::vector<qint64> StockEngine::receiveOnce(const std::vector<NewLayer> &layers)
{
    // A layer of nothing is no stock: it is not written, and no row of quantity 0 with it.
    std::vector<NewLayer> written;
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (Round5(layers[i].received) != 0) {
            written.push_back(layers[i]);
            places.push_back(i);
        }
    std::vector<qint64> numbers(layers.size(), 0);
    if (written.empty())
        return numbers;
    std::vector<qint64> stored;
    if (database().isPostgres()) {
        SetBasedStock setBased(*this);
        stored = setBased.receive(written);
        m_setBasedRows += setBased.rowsWritten();
    } else {
        db::Transaction transaction(database());
        StockMovement state(*this, Movement {});
        for (const NewLayer &layer : written)
            stored.push_back(state.receive(layer));
        transaction.commit();
    }
    for (std::size_t k = 0; k < places.size(); ++k)
        numbers[places[k]] = stored[k];
    return numbers;
}

ReturnedStock StockEngine::returnToVendor(int item, qint64 layer, double units, Money fees)
{
    ReturnedStock returned;
    db::retryConflicts(database(), [&] {
        if (database().isPostgres()) {
            // Inside a caller's transaction the lock taken by the first round trip holds until the
            // caller ends, and the second writes under a savepoint of its own: no guard is needed.
            std::optional<db::Transaction> own;
            if (!database().inTransaction())
                own.emplace(database());
            SetBasedStock setBased(*this);
            returned = setBased.returnToVendor(item, layer, units, fees);
            m_setBasedRows += setBased.rowsWritten();
            if (own)
                own->commit();
            return;
        }
        db::Transaction transaction(database());
        returned = StockMovement(*this, Movement {}).returnToVendor(item, layer, units, fees);
        transaction.commit();
    });
    return returned;
}

void StockEngine::removeAllStock()
{
    // PostgreSQL takes a statement's locks on its tables before the statement reads anything.
    // Every statement of the engine that starts reading an item's layers or reductions also
    // writes them or locks what it reads, so one that comes while these locks are held waits,
    // and then reads what the caller committed.
    //
    // For the engine's own writers the lock of "InventoryReceipts" alone would do as much: every
    // statement that writes reductions also writes the layers, or follows in its transaction a
    // statement that locked the layer it works on (a return), and PostgreSQL takes all of a
    // statement's table locks before it runs any part of it. So a writer that comes after this
    // lock stops before it has written a reduction, and one already under way holds a lock on
    // the layers that this one waits for. "InventoryReductions" is locked as well so that the
    // promise does not rest on how each statement is written: a reduction written without
    // touching the layers is held off too.
    if (database().isPostgres())
        database().exec(QStringLiteral(R"(LOCK TABLE "InventoryReceipts", "InventoryReductions" IN EXCLUSIVE MODE)"));
    m_statements.exec(QStringLiteral(R"(DELETE FROM "InventoryReceipts")")).finish();
    m_statements.exec(QStringLiteral(R"(DELETE FROM "InventoryReductions")")).finish();
}

void StockEngine::lockItem(int item)
{
    StockMovement(*this, Movement {}).lockItem(item);
}

void StockEngine::lockItems(const QList<int> &items)
{
    // SQLite holds the whole file from the transaction's BEGIN IMMEDIATE: nothing to add.
    if (database().isPostgres())
        SetBasedStock(*this).lockItems(std::vector<int>(items.cbegin(), items.cend()));
}

double AdjustStock(const db::Database &db, const QString &key, bool isRecipe, const QString &type, double quantity,
    Money cost, const QDate &businessDay, const QString &comment, Clock clock)
{
    StockEngine engine(db, std::move(clock));
    return engine.AdjustStock(key, isRecipe, type, quantity, cost, businessDay, comment);
}

} // namespace stock
