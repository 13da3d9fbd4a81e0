#pragma once

#include "platform/db/Database.h"

#include <QtGlobal>
#include <optional>
#include <vector>

namespace stock {

// A layer that an operation wrote: its item and the "Number" the insert answered.
struct WrittenLayer
{
    int item = 0;
    qint64 number = 0;
};

// For an operation that wrote layers in one transaction whose COMMIT lost its answer
// (db::CommitOutcomeUnknown), as its db::SavedCheck: whether the layers are stored. The items
// are locked first, as every writer of layers locks them, so a transaction of the lost connection
// that still holds them has ended, committed or undone, before the layers are looked for; a
// lock that stays held for seconds fails the look (the lost transaction is still going). A
// layer's number is never handed out twice, so a stored layer of that number and item is the
// operation's. Answers nothing when no layer was written, or when some are stored and others
// not (which one transaction cannot leave). Runs a transaction of its own; throws db::DbError
// when it cannot look.
std::optional<bool> layersStored(const db::Database &db, const std::vector<WrittenLayer> &layers);

} // namespace stock
