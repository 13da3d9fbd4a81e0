#pragma once

#include "reports/store/ReportStore.h"

#include <QDateTime>
#include <QString>

// The rules of the report dialogs, without their windows: what a size or a date reads as,
// which names are accepted and which password changes pass.
namespace reportdialogs {

// The longest report name and password the store keeps.
constexpr int ReportNameLength = ReportStore::NameCapacity;
constexpr int FolderNameLength = 60;
constexpr int PasswordLength = 15;
// The shortest password that can be set.
constexpr int MinimumPasswordLength = 4;

inline const QString OldPasswordWrong = QStringLiteral("The Old Password in not correct");
inline const QString NewPasswordTooShort = QStringLiteral("New Password must be at least 4 character long.");
inline const QString NewPasswordMismatch = QStringLiteral("New Password does not match the Confirm Password.");
inline const QString PropertiesPasswordMismatch
    = QStringLiteral("The \"Password\" and \"Confirm Password\" must be the same.  \r\nPlease re-enter them.");
inline const QString FolderNameEmpty = QStringLiteral("Enter a name for the folder.");
inline const QString FolderNameReserved
    = QStringLiteral("\"Favorites\" and \"My Reports\" are the names of the program's own folders. "
                     "Choose another name.");
inline const QString MyReportsKeepsItsName
    = QStringLiteral("New and imported reports go to the folder \"My Reports\"; its name cannot be changed.");

// A report's size in the open dialog: whole kilobytes, "%d KB" (1023 bytes read 0 KB).
QString reportSizeText(qint64 bytes);

// The dates of the properties dialog: "m/d/yyyy  h:nn am/pm"; empty for no date.
QString propertiesDateText(const QDateTime &value);
QString factoryReportText(bool factory);

// A report name as the rename dialog hands it on: without leading and trailing blanks and
// no longer than the store's field. Empty when nothing but blanks was typed.
QString reportNameEntry(const QString &typed);

// The first failing check of the change-password dialog, in its order (the old password when
// the report has one, the new password's length, the confirmation); empty when all pass.
// `stored` is the report's stored (encoded) password.
QString changePasswordError(
    const QString &stored, const QString &typedOld, const QString &typedNew, const QString &typedConfirm);
// The stored form of a new password: its encoding, or empty (no password) for an empty entry.
QString newStoredPassword(const QString &typedNew);

// The check of the properties dialog's two password boxes, which show the stored form:
// left unchanged they pass; a change must be confirmed and, unless it removes the password,
// be long enough. Empty when they pass.
QString propertiesPasswordError(const QString &stored, const QString &password, const QString &confirm);
// The stored password after the properties dialog: unchanged, or the encoding of what was typed.
QString propertiesStoredPassword(const QString &stored, const QString &password);

// Why a folder may not be renamed from `oldName` to `newName`; empty when it may. An empty
// name and the names of the program's own folders are refused, and "My Reports" keeps its name.
QString folderRenameError(const QString &oldName, const QString &newName);

} // namespace reportdialogs
