#pragma once

#include "inventory/batches/StagingBatch.h"

#include <QString>

namespace batches {

// Where an open batch of the batch's type was left from before, asks `question`: Yes goes on
// with the oldest such batch, No discards the open rows of the type.
void offerOpenBatch(StagingBatch &batch, const QString &question);

} // namespace batches
