/*
 * Runs a save under a 0 to 100 progress window, closing it on success and on a database error.
 */
#include "inventory/batches/ui/BatchSaveProgress.h"

#include "app/common/Messages.h"
#include "app/dialogs/ui/TformProgress.h"
#include "platform/db/DbError.h"

bool saveBatchWithProgress(
    QWidget *owner, const QString &caption, const std::function<void(const BatchRowsProgress &progress)> &save)
{
    ShowProgress(owner, caption, 100);
    try {
        // The qint64 keeps done*100 from overflowing int: 37 of 50 rows shows 74, and a total of 0
        // shows 100.
        save([](int done, int total) { SetProgress(total == 0 ? 100 : qint64(done) * 100 / total); });
    } catch (const db::DbError &e) {
        CloseProgress();
        Messages::error(e.message());
        return false;
    }
    CloseProgress();
    return true;
}
