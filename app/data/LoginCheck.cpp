/*
 * Checks staff credentials against "Staff" and records the outcome. The public login calls choose
 * a lookup, and checkUser runs the query and the status and group rules. finishLogin then writes
 * the shared LoggedInUser and one audit row. The user and audit log are held by reference from the
 * owner, so a login changes the user that every Permissions check reads.
 */
#include "app/data/LoginCheck.h"

#include "platform/db/SqlValues.h"

bool LoginCheck::CheckUserLogin(const QString &sPassword, QString &sUserCode, QString &sUserName, int &nUserGroup,
    bool boFindByPassword, bool boVerifyIsAdmin) const
{
    // The PIN search ignores the code passed in, and only its result overwrites sUserCode.
    return checkUser(boFindByPassword ? Lookup::ByPassword : Lookup::ByCode, sPassword, sUserCode, sUserName,
        nUserGroup, boVerifyIsAdmin);
}

bool LoginCheck::checkUser(Lookup lookup, const QString &password, QString &userCode, QString &userName, int &userGroup,
    bool verifyIsAdmin) const
{
    // A verified code needs no password, so only that lookup may pass an empty one.
    if (lookup != Lookup::VerifiedCode && password.isEmpty())
        return false;
    static const QString columns = QStringLiteral(
        R"(SELECT "Code", "Password", "Status", "Security Group", "First Name", "Last Name" FROM "Staff" )");
    // By PIN, the first staff row in "Code" order with that password wins when two share one. By
    // code, the match ignores case, so "ab" finds "AB".
    QSqlQuery query = lookup == Lookup::ByPassword
        ? m_db.exec(columns + QStringLiteral(R"(WHERE "Password" = ? ORDER BY "Code" LIMIT 1)"), { password })
        : m_db.exec(
            columns + QStringLiteral(R"(WHERE UPPER("Code") = UPPER(?) ORDER BY "Code" LIMIT 1)"), { userCode });
    if (!query.next())
        return false;
    // Only ByCode compares the password here, because ByPassword has already matched it in SQL.
    if (lookup == Lookup::ByCode && query.value(1).toString() != password)
        return false;
    const int group = query.value(3).toInt();
    // When an administrator is required, group 1 is the only group accepted.
    if (verifyIsAdmin && group != 1)
        return false;
    const QString status = query.value(2).toString();
    if (status != QLatin1String("Full Time") && status != QLatin1String("Part Time"))
        return false;
    // The outputs are written only on success and take the stored code's spelling, e.g. "AB" for a
    // tried "ab".
    userCode = query.value(0).toString();
    userName = query.value(4).toString() + QLatin1Char(' ') + query.value(5).toString();
    userGroup = group;
    return true;
}

bool LoginCheck::finishLogin(bool accepted, const QString &userCode, const QString &userName, int userGroup)
{
    // LoginTime takes the workstation's clock, not the server clock.
    if (accepted) {
        m_user.UserID = userCode;
        m_user.UserName = userName;
        m_user.UserGroup = userGroup;
        m_user.LoginTime = QDateTime::currentDateTime();
        m_audit.WriteAuditRecord(TAuditType::autAccess, {}, {},
            QStringLiteral("User: ") + m_user.UserID + QStringLiteral("- ") + m_user.UserName
                + QStringLiteral(" logged in."),
            {}, {}, Money());
    } else {
        m_audit.WriteAuditRecord(TAuditType::autAccess, {}, {}, deniedComment(), {}, {}, Money());
    }
    return accepted;
}

bool LoginCheck::LoginUser(const QString &sUserCode, const QString &sPassword, bool boByPassword, bool boVerifyIsAdmin)
{
    // A refused login leaves the tried code as the user's code and the rest as it was.
    m_user.UserID = sUserCode;
    QString code = sUserCode;
    QString name;
    int group = 0;
    const bool accepted = CheckUserLogin(sPassword, code, name, group, boByPassword, boVerifyIsAdmin);
    return finishLogin(accepted, code, name, group);
}

bool LoginCheck::LoginVerifiedUser(const QString &sUserCode, bool boVerifyIsAdmin)
{
    m_user.UserID = sUserCode;
    QString code = sUserCode;
    QString name;
    int group = 0;
    const bool accepted = checkUser(Lookup::VerifiedCode, {}, code, name, group, boVerifyIsAdmin);
    if (accepted) {
        // Without a server clock, the stamp falls back to the workstation's time.
        const QDateTime now = m_serverTime ? m_serverTime() : QDateTime::currentDateTime();
        m_db.exec(QStringLiteral(R"(UPDATE "Staff" SET "Last Login" = ? WHERE "Code" = ?)"),
            { db::dateTimeValue(now), code });
    }
    return finishLogin(accepted, code, name, group);
}

QList<LoginCheck::FingerprintTemplate> LoginCheck::FingerprintTemplates() const
{
    QList<FingerprintTemplate> result;
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT "Code", "Fingerprint Template" FROM "Staff" )"
                                               R"(WHERE "Fingerprint Template" IS NOT NULL ORDER BY "Code")"));
    while (query.next()) {
        const QByteArray data = query.value(1).toByteArray();
        // An empty template value is skipped as if it were NULL.
        if (!data.isEmpty())
            result.append({ query.value(0).toString(), data });
    }
    return result;
}
