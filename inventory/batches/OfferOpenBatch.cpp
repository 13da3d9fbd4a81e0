#include "inventory/batches/OfferOpenBatch.h"

#include "app/common/Messages.h"

namespace batches {

void offerOpenBatch(StagingBatch &batch, const QString &question)
{
    // The batch is held while the question is asked: no other window offers or discards it
    // meanwhile.
    if (batch.loadOldestOpenBatch() == 0)
        return;
    if (!Messages::confirm(question))
        batch.discardOpenRows();
}

} // namespace batches
