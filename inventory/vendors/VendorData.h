#pragma once

#include "inventory/vendors/Vendor.h"
#include "platform/db/AdvisoryLocks.h"
#include "platform/db/Database.h"

#include <QList>
#include <optional>

// The reads and writes of "Vendor". Codes are kept unique by the save itself, not by an index
// (stored tables may already hold duplicates): the check and the write run in one transaction
// under a lock that serializes vendor saves of every workstation.
class VendorData
{
public:
    explicit VendorData(db::Database database);

    const db::Database &database() const { return m_db; }

    // The first vendor with the code ("By Code" order), or nothing.
    std::optional<Vendor> find(const QString &code) const;
    bool codeExists(const QString &code) const;

    // What a save came to: the stored code, or why the vendor was refused and where the user
    // is to correct it.
    struct SaveResult
    {
        enum class Control { None, Code, Name };
        bool saved = false;
        QString code;
        QString message;
        Control control = Control::None;
    };

    // Stores the vendor stamped with `now`. A new vendor (not yet stored) is inserted with its
    // typed code, refused when another vendor has that code; without a code it gets one made
    // from its name (MakeVendorCode), refused when the name is empty too. A stored vendor is
    // updated in its own row, its code as it was.
    SaveResult save(const Vendor &vendor, const QDateTime &now) const;

    // Deletes the vendor's row; false when it is not there (any more).
    bool remove(const Vendor &vendor) const;

    // The code a new vendor gets from its name: the prefix of the name followed by the first
    // four-digit number no vendor's code has yet. Empty when every number is taken. Runs inside
    // the save's transaction.
    QString MakeVendorCode(const QString &name) const;

    // The first key of the PostgreSQL advisory lock that serializes vendor saves (the second is 0).
    static constexpr int AdvisoryLockClass = db::advisoryKey(db::AdvisoryLock::VendorSave);

private:
    db::Database m_db;
};
