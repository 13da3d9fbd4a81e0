#pragma once

#include "inventory/batches/StagingBatch.h"

#include <QString>

namespace batches {

// Where an open batch of the batch's type was left from before and no other window has it
// open, asks `question`: Yes goes on with the oldest such batch, No discards the open rows of
// the type in every batch no other window has open. A batch another window has open is
// neither offered nor discarded.
void offerOpenBatch(StagingBatch &batch, const QString &question);

} // namespace batches
