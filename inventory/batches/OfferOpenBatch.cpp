#include "inventory/batches/OfferOpenBatch.h"

#include "app/common/Messages.h"

namespace batches {

void offerOpenBatch(StagingBatch &batch, const QString &question)
{
    const int open = batch.oldestOpenBatch();
    if (open == 0)
        return;
    if (Messages::confirm(question))
        batch.load(open);
    else
        batch.discardOpenRows();
}

} // namespace batches
