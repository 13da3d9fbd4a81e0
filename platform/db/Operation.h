#pragma once

#include "platform/db/Database.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace db {

// How a user-level operation is tried again after losing to another workstation.
struct RetryPolicy
{
    int attempts = 5; // tries in all
    int firstPauseMs = 20; // the longest random pause before the second try; doubles each time
};

// Runs `attempt`, a unit of work that is all done or not at all (it holds its own transaction,
// or it is a single statement or pipeline on a connection without one), and runs it again, whole,
// when the database undid it for a deadlock or a serialization failure with another
// workstation's transaction, after a short random pause, up to the policy's number of tries;
// after the last it throws DbError with conflictErrorText(). Other failures pass at once; so
// does, always, a COMMIT whose answer was lost (CommitOutcomeUnknown): the work may be saved
// already, and running it again could do it twice.
//
// Inside a caller's transaction the attempt runs once: the conflict undid the caller's
// transaction too, so the caller's own runner is the one that tries again.
void retryConflicts(const Database &db, const std::function<void()> &attempt, const RetryPolicy &policy = {});

// Runs one user-level operation in one transaction: `work` runs inside a db::Transaction that
// commits when it returns, and the whole of it is tried again as retryConflicts says. The work
// must start from scratch each time: whatever it reads, it reads inside. Answers what the work
// answers.
template <typename Work> auto runOperation(const Database &db, Work &&work, const RetryPolicy &policy = {})
{
    using Result = std::invoke_result_t<Work &>;
    if constexpr (std::is_void_v<Result>) {
        retryConflicts(
            db,
            [&] {
                Transaction transaction(db);
                work();
                transaction.commit();
            },
            policy);
    } else {
        std::optional<Result> result;
        retryConflicts(
            db,
            [&] {
                Transaction transaction(db);
                result.emplace(work());
                transaction.commit();
            },
            policy);
        return std::move(*result);
    }
}

// What an operation finds by its own rows after its COMMIT lost its answer: whether it was saved;
// nothing when its rows cannot tell. It runs on the operation's connection, which connects again
// for it; a DbError it throws means that it could not look.
using SavedCheck = std::function<std::optional<bool>()>;

// After a COMMIT that lost its answer: returns when `saved` finds the operation saved, throws
// DbError with lostCommitNotSavedText() when it finds it not saved, and throws the lost commit
// again when it cannot tell.
void settleLostCommit(const CommitOutcomeUnknown &lost, const SavedCheck &saved);

// runOperation for an operation that can tell by its own rows whether it was saved (a layer,
// a row with the number its insert answered): when the connection breaks at its COMMIT, `saved`
// looks; an operation found saved answers as if the COMMIT had answered (what its work answered
// in that try), one found not saved fails saying so, and the user is told that it may have been
// saved only when its rows cannot tell. The work keeps what `saved` needs from its last try.
template <typename Work>
auto runCheckedOperation(const Database &db, Work &&work, const SavedCheck &saved, const RetryPolicy &policy = {})
{
    using Result = std::invoke_result_t<Work &>;
    if constexpr (std::is_void_v<Result>) {
        try {
            runOperation(db, work, policy);
        } catch (const CommitOutcomeUnknown &lost) {
            settleLostCommit(lost, saved);
        }
    } else {
        std::optional<Result> result;
        try {
            runOperation(
                db, [&] { result.emplace(work()); }, policy);
        } catch (const CommitOutcomeUnknown &lost) {
            settleLostCommit(lost, saved);
        }
        return std::move(*result);
    }
}

} // namespace db
