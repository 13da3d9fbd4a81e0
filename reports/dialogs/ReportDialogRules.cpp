/*
 * Pure helpers for the report dialogs. They format the size, date and factory flag, trim a typed
 * report name, run the password checks of the change-password and properties dialogs, and check a
 * folder rename. Errors come back as message texts, with an empty string meaning no error. Typed
 * passwords are compared with the stored one through EncodeReportPassword.
 */
#include "reports/dialogs/ReportDialogRules.h"

#include "app/common/InternationalFormats.h"
#include "reports/store/ReportPassword.h"

namespace reportdialogs {

namespace {

const QString Favorites = QStringLiteral("Favorites");
const QString MyReports = QStringLiteral("My Reports");

bool isReservedName(const QString &name)
{
    // Reserved names match whatever their letter case.
    return name.compare(Favorites, Qt::CaseInsensitive) == 0 || name.compare(MyReports, Qt::CaseInsensitive) == 0;
}

} // namespace

QString reportSizeText(qint64 bytes)
{
    // Integer division truncates: 1500 bytes shows "1 KB", and anything under 1024 shows "0 KB".
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

QString propertiesDateText(const QDateTime &value)
{
    // An invalid date-time shows as a blank.
    if (!value.isValid())
        return {};
    return FormatDateTimeText(QStringLiteral("m/d/yyyy  h:nn am/pm"), value);
}

QString factoryReportText(bool factory)
{
    return factory ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString reportNameEntry(const QString &typed)
{
    // The name is trimmed before the cut so leading spaces do not use up the length, and again
    // after so the cut leaves no trailing space.
    return typed.trimmed().left(ReportNameLength).trimmed();
}

QString changePasswordError(
    const QString &stored, const QString &typedOld, const QString &typedNew, const QString &typedConfirm)
{
    // With no stored password, the old one is not checked. The checks run in order and the first
    // failure is returned.
    if (!stored.isEmpty() && EncodeReportPassword(typedOld) != stored)
        return OldPasswordWrong;
    // An empty new password is allowed; newStoredPassword then stores an empty string.
    if (!typedNew.isEmpty() && typedNew.size() < MinimumPasswordLength)
        return NewPasswordTooShort;
    if (typedNew != typedConfirm)
        return NewPasswordMismatch;
    return {};
}

QString newStoredPassword(const QString &typedNew)
{
    return typedNew.isEmpty() ? QString() : EncodeReportPassword(typedNew);
}

QString propertiesPasswordError(const QString &stored, const QString &password, const QString &confirm)
{
    if (password != confirm)
        return PropertiesPasswordMismatch;
    // A password equal to the stored value counts as unchanged and skips the length rule;
    // propertiesStoredPassword then keeps it without encoding it again.
    if (password != stored && !password.isEmpty() && password.size() < MinimumPasswordLength)
        return NewPasswordTooShort;
    return {};
}

QString propertiesStoredPassword(const QString &stored, const QString &password)
{
    if (password == stored)
        return stored;
    return newStoredPassword(password);
}

QString folderRenameError(const QString &oldName, const QString &newName)
{
    const QString name = newName.trimmed();
    if (name.isEmpty())
        return FolderNameEmpty;
    // "My Reports" (exact case here) may not be renamed to anything else.
    if (oldName == MyReports && name != MyReports)
        return MyReportsKeepsItsName;
    // Keeping the old name is allowed, but any other name matching a reserved one in any case is
    // refused.
    if (name != oldName && isReservedName(name))
        return FolderNameReserved;
    return {};
}

} // namespace reportdialogs
