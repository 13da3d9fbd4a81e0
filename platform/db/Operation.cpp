#include "platform/db/Operation.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace db {

void retryConflicts(const Database &db, const std::function<void()> &attempt, const RetryPolicy &policy)
{
    if (db.inTransaction()) {
        attempt();
        return;
    }
    int longestPause = std::max(1, policy.firstPauseMs);
    for (int tried = 1;; ++tried) {
        try {
            attempt();
            return;
        } catch (const DbError &error) {
            if (isCommitOutcomeUnknown(error) || !isConflict(error))
                throw;
            if (tried >= policy.attempts)
                throw DbError(conflictErrorText(), error.nativeCode(), error.fullText());
        }
        // A random pause, so that the two workstations do not meet again at the same moment.
        QThread::msleep(QRandomGenerator::global()->bounded(longestPause / 2, longestPause + 1));
        longestPause *= 2;
    }
}

void settleLostCommit(const CommitOutcomeUnknown &lost, const SavedCheck &saved)
{
    std::optional<bool> found;
    try {
        found = saved ? saved() : std::nullopt;
    } catch (const DbError &) {
        // The server cannot be asked yet (it may still be starting): the user has to look.
    }
    if (!found)
        throw lost;
    if (!*found)
        throw DbError(lostCommitNotSavedText(), lost.nativeCode(), lost.details());
}

} // namespace db
