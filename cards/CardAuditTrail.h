#pragma once

#include "cards/CardAudit.h"

#include <QString>
#include <memory>

class TCardTransaction;

// The audit of the requests in turn, when the workstation keeps one: each request's audit is
// started as it goes out and saved when its answer is in, into the audit folder.
class CardAuditTrail
{
public:
    // Where the audit files go; the program's data folder by default.
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const;

    // Starts the audit of a request when `on`.
    void start(const TCardTransaction &T, bool on);
    // Saves the audit of the request started last, when `on`.
    void finish(const TCardTransaction &T, bool on);
    // Forgets the audit of a request that was never sent.
    void drop() { m_audit.reset(); }

private:
    std::unique_ptr<CardAudit> m_audit;
    QString m_folder;
};
