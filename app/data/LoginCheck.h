#pragma once

#include "app/data/AuditLog.h"
#include "app/data/LoggedInUser.h"
#include "app/data/ServerClock.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The user check behind the login window, over "Staff": by PIN, by user code and password,
// or by an identity the fingerprint reader has already verified. Only "Full Time" and
// "Part Time" staff get in; every login and every refusal goes into the audit.
class LoginCheck
{
public:
    LoginCheck(db::Database db, AuditLog &audit, LoggedInUser &user, ServerClock serverTime)
        : m_db(std::move(db))
        , m_audit(audit)
        , m_user(user)
        , m_serverTime(std::move(serverTime))
    {
    }

    // Looks the user up by PIN (boFindByPassword) or by code and password; on success fills
    // the code, name and group. An empty password never matches: a row without a PIN is
    // no way in.
    bool CheckUserLogin(const QString &sPassword, QString &sUserCode, QString &sUserName, int &nUserGroup,
        bool boFindByPassword, bool boVerifyIsAdmin) const;
    // Checks the user and makes them the logged-in user; audits the login or the refusal
    // (the tried password is never written).
    bool LoginUser(const QString &sUserCode, const QString &sPassword, bool boByPassword, bool boVerifyIsAdmin);

    // A user whose fingerprint the reader verified: found by code without any password, with
    // the same status and administrator rules. An accepted login stamps "Last Login".
    bool LoginVerifiedUser(const QString &sUserCode, bool boVerifyIsAdmin = false);

    struct FingerprintTemplate
    {
        QString code;
        QByteArray templateData;
    };
    // The stored templates of the staff in "Code" order; rows without one are left out.
    QList<FingerprintTemplate> FingerprintTemplates() const;

    static QString deniedComment() { return QStringLiteral("Access denied using password ****"); }

private:
    enum class Lookup { ByPassword, ByCode, VerifiedCode };
    bool checkUser(Lookup lookup, const QString &password, QString &userCode, QString &userName, int &userGroup,
        bool verifyIsAdmin) const;
    bool finishLogin(bool accepted, const QString &userCode, const QString &userName, int userGroup);

    db::Database m_db;
    AuditLog &m_audit;
    LoggedInUser &m_user;
    ServerClock m_serverTime;
};
