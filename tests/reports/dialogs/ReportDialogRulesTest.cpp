// The rules behind the report dialogs and the Reports center, without their windows: sizes,
// names, password changes in their order, folder names, the folder conventions and the page
// count read from the preview's status text.
#include "reports/dialogs/ReportDialogRules.h"

#include "app/common/InternationalFormats.h"
#include "reports/center/PreviewStatusText.h"
#include "reports/center/ReportCenterFolders.h"
#include "reports/store/ReportPassword.h"

#include <gtest/gtest.h>

using namespace reportdialogs;

// Sizes count whole kilobytes of 1024 bytes, rounded down. So 1023 bytes show as 0 KB, 2047 as 1
// KB, and 5 * 1024 * 1024 bytes as 5120 KB.
TEST(ReportDialogRules, SizeTextCountsWholeKilobytes)
{
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = { { 0, "0 KB" }, { 1023, "0 KB" }, { 1024, "1 KB" }, { 2047, "1 KB" }, { 5 * 1024 * 1024, "5120 KB" } };
    // Each failing case prints the byte count it was given.
    for (const auto &c : cases)
        EXPECT_EQ(reportSizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(ReportDialogRules, RenamedNamesAreTrimmedAndFitTheField)
{
    // Blanks on both sides are dropped, and a name made only of blanks becomes the empty string.
    EXPECT_EQ(reportNameEntry(QStringLiteral("  Stock on hand ")), QStringLiteral("Stock on hand"));
    EXPECT_EQ(reportNameEntry(QStringLiteral("   ")), QString());
    // Seventy characters are cut to ReportNameLength. In the case below, 59 letters plus two
    // blanks and "b" make 62 characters; cut to the field they end in blanks, which are dropped,
    // so only the 59 letters remain.
    const QString tooLong = QStringLiteral("x").repeated(70);
    EXPECT_EQ(reportNameEntry(tooLong).size(), ReportNameLength);
    // Cutting to the field leaves no blank at the end.
    EXPECT_EQ(
        reportNameEntry(QStringLiteral("a").repeated(59) + QStringLiteral("  b")), QStringLiteral("a").repeated(59));
}

// Letters and digits, what passwords are made of, encode to printable text of their own length.
TEST(ReportDialogRules, PasswordEncodingFitsTheFieldAndStaysPrintable)
{
    // The cases hold four characters and fifteen, mixed case and digits; fifteen is the maxLength
    // of the change-password boxes.
    for (const QString &typed : { QStringLiteral("abcd"), QStringLiteral("Manager1"), QStringLiteral("zzzzzzzzzzzzzzz"),
             QStringLiteral("0123456789ABCDE") }) {
        const QString stored = EncodeReportPassword(typed);
        // The encoding maps each character to one character, so the stored length equals the typed
        // length and must fit PasswordLength.
        EXPECT_EQ(stored.size(), typed.size()) << typed.toStdString();
        EXPECT_LE(stored.size(), PasswordLength);
        // Every stored character must lie in printable ASCII, from 32 to 126.
        for (QChar c : stored) {
            EXPECT_GE(c.unicode(), 32) << typed.toStdString();
            EXPECT_LE(c.unicode(), 126) << typed.toStdString();
        }
        // The lower-case form must encode to the same stored text as the typed form.
        EXPECT_EQ(stored, EncodeReportPassword(typed.toLower())) << "case does not count";
    }
}

// A wrong old password is reported even when the new one is also too short and unconfirmed, and a
// short new password is reported before a mismatch. The old password matches in any case
// ("kitchen"). With nothing stored, whatever is typed as the old password is ignored. Four
// characters is the shortest new password allowed.
TEST(ReportDialogRules, ChangePasswordChecksInTheirOrder)
{
    const QString stored = EncodeReportPassword(QStringLiteral("KITCHEN"));
    const struct
    {
        const char *what;
        QString stored;
        const char *oldTyped, *newTyped, *confirm;
        QString error;
        QString result;
    } cases[] = {
        { "wrong old comes first", stored, "PANTRY", "AB", "XY", OldPasswordWrong, {} },
        { "short new before mismatch", stored, "KITCHEN", "AB", "XY", NewPasswordTooShort, {} },
        { "mismatch last", stored, "kitchen", "CELLAR", "CELLARS", NewPasswordMismatch, {} },
        { "a new password", stored, "KITCHEN", "CELLAR", "CELLAR", {}, EncodeReportPassword(QStringLiteral("CELLAR")) },
        { "empty new removes it", stored, "KITCHEN", "", "", {}, {} },
        { "no old asked without one", {}, "anything", "CELLAR", "CELLAR", {},
            EncodeReportPassword(QStringLiteral("CELLAR")) },
        { "the new one may be 4 long", {}, "", "ABCD", "ABCD", {}, EncodeReportPassword(QStringLiteral("ABCD")) },
        { "three is too short", {}, "", "ABC", "ABC", NewPasswordTooShort, {} },
    };
    for (const auto &c : cases) {
        const QString error = changePasswordError(
            c.stored, QString::fromLatin1(c.oldTyped), QString::fromLatin1(c.newTyped), QString::fromLatin1(c.confirm));
        EXPECT_EQ(error, c.error) << c.what;
        // The stored result is checked only for cases that pass. An empty new password gives an
        // empty stored form, which removes the password; any other gives the encoding of the new
        // text.
        if (error.isEmpty()) {
            EXPECT_EQ(newStoredPassword(QString::fromLatin1(c.newTyped)), c.result) << c.what;
        }
    }
}

TEST(ReportDialogRules, PropertiesPasswordIsEncodedWhenChanged)
{
    const QString stored = EncodeReportPassword(QStringLiteral("KITCHEN"));
    // Left as shown: the stored form stays, not encoded twice.
    EXPECT_EQ(propertiesPasswordError(stored, stored, stored), QString());
    EXPECT_EQ(propertiesStoredPassword(stored, stored), stored);
    // Typed anew: stored encoded, so the password question accepts it.
    EXPECT_EQ(propertiesPasswordError(stored, QStringLiteral("cellar"), QStringLiteral("cellar")), QString());
    // The new password was typed in lower case, yet it matches "CELLAR", so the encoding ignores
    // case here too.
    EXPECT_TRUE(
        reportPasswordMatches(QStringLiteral("CELLAR"), propertiesStoredPassword(stored, QStringLiteral("cellar"))));
    // Cleared: no password.
    EXPECT_EQ(propertiesStoredPassword(stored, QString()), QString());
    // The change-password rule on length holds here as well: three characters are too short.
    EXPECT_EQ(propertiesPasswordError(stored, QStringLiteral("abc"), QStringLiteral("abc")), NewPasswordTooShort);
    // Nothing is stored here, and a mismatch gets the properties dialog's own message,
    // PropertiesPasswordMismatch, not NewPasswordMismatch.
    EXPECT_EQ(
        propertiesPasswordError({}, QStringLiteral("cellar"), QStringLiteral("cellars")), PropertiesPasswordMismatch);
}

// Blank names are rejected. "Favorites" is reserved, and so is "my reports" in any case. "My
// Reports" may keep only its own name, with blanks around it allowed because the name is trimmed.
// An empty old name stands for a new folder: "Favorites" is still refused, while "Favorite
// Reports" is allowed.
TEST(ReportDialogRules, FolderNamesKeepTheProgramsOwnFolders)
{
    const struct
    {
        const char *oldName, *newName;
        QString error;
    } cases[] = {
        { "Inventory Reports", "Stock Reports", {} },
        { "Inventory Reports", "  ", FolderNameEmpty },
        { "Inventory Reports", "", FolderNameEmpty },
        { "Inventory Reports", "Favorites", FolderNameReserved },
        { "Inventory Reports", "my reports", FolderNameReserved },
        { "My Reports", "Our Reports", MyReportsKeepsItsName },
        { "My Reports", " My Reports ", {} },
        { "", "Favorites", FolderNameReserved },
        { "", "Favorite Reports", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(folderRenameError(QString::fromLatin1(c.oldName), QString::fromLatin1(c.newName)), c.error)
            << c.oldName << " -> " << c.newName;
}

TEST(ReportDialogRules, PropertiesShowTheirDatesAndFactoryMark)
{
    // United States formats give a month/day/year date and a 12-hour time with two blanks between
    // them, so 16:05 reads "4:05 pm". The formats are reset at the end of the test.
    ApplyInternationalFormats(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(propertiesDateText(QDateTime(QDate(2025, 3, 4), QTime(16, 5))), QStringLiteral("3/4/2025  4:05 pm"));
    // A default-built, invalid QDateTime shows as empty text.
    EXPECT_EQ(propertiesDateText(QDateTime()), QString());
    EXPECT_EQ(factoryReportText(true), QStringLiteral("Yes"));
    EXPECT_EQ(factoryReportText(false), QStringLiteral("No"));
    ResetInternationalFormats();
}

TEST(ReportCenterFolders, FavouritesAndMyReportsAreFoundByName)
{
    // The third value of each folder is not used by these checks. The default folder is the first
    // one, 3. The favorites view is "Favorite Reports" (7), not "favorites of Ann", because the
    // name test is case-sensitive.
    const ReportCenterFolders folders(
        { { 3, QStringLiteral("Inventory Reports"), 0 }, { 5, QStringLiteral("My Reports"), 0 },
            { 7, QStringLiteral("Favorite Reports"), 0 }, { 8, QStringLiteral("favorites of Ann"), 0 } });
    EXPECT_EQ(folders.defaultFolder(), 3);
    EXPECT_EQ(folders.favoritesFolder(), 7) << "the name test is case-sensitive";
    EXPECT_EQ(folders.myReportsFolder(), 5);

    // Each shown folder maps to the folder a report goes to and to the filter of the report list.
    // An ordinary folder targets itself and filters "Folder Number" by its own number. The
    // favorites view (7) targets "My Reports" (5) and filters "Favorite" on "True". The recycle
    // bin keeps its own number and filters by "-2".
    const struct
    {
        int shown;
        int target;
        const char *value, *field;
    } cases[] = {
        { 3, 3, "3", "Folder Number" },
        { 7, 5, "True", "Favorite" },
        { ReportCenterFolders::RecycleBin, ReportCenterFolders::RecycleBin, "-2", "Folder Number" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(folders.targetFolder(c.shown), c.target) << c.shown;
        EXPECT_EQ(folders.listFilter(c.shown).value, QString::fromLatin1(c.value)) << c.shown;
        EXPECT_EQ(folders.listFilter(c.shown).field, QString::fromLatin1(c.field)) << c.shown;
    }

    // A later folder with "Favorite" in its name is the view; without "My Reports" the target is 0.
    const ReportCenterFolders without(
        { { 1, QStringLiteral("Favorite Reports"), 0 }, { 2, QStringLiteral("Ann's Favorites"), 0 } });
    // Both names contain "Favorite", and the later folder, 2, is taken. With no "My Reports" the
    // favorites view targets 0, while folder 1 is now an ordinary folder and targets itself.
    EXPECT_EQ(without.favoritesFolder(), 2);
    EXPECT_EQ(without.targetFolder(2), 0);
    EXPECT_EQ(without.targetFolder(1), 1);
    // An empty folder list gives 0 as the default folder.
    EXPECT_EQ(ReportCenterFolders().defaultFolder(), 0);
}

// Only the text from the fifth character on is read, with blanks skipped: "Page    40" gives 40,
// and "Pg: 9" gives 9. Text of four characters or fewer gives 0 whatever came before. Text that is
// not a plain non-negative number keeps the previous count: the laying-out text, "3 of 9", "x" and
// "-2" all do.
TEST(PreviewStatusText, PageCountIsReadFromTheFifthCharacter)
{
    const struct
    {
        QString text;
        int previous;
        int count;
    } cases[] = {
        { previewstatus::pagesText(12), 3, 12 },
        { QStringLiteral("Page 7"), 0, 7 },
        { QStringLiteral("Page    40"), 0, 40 },
        { QStringLiteral("Pg: 9"), 0, 9 },
        { QStringLiteral("Page"), 8, 0 },
        { QString(), 8, 0 },
        { previewstatus::layingOutText(), 8, 8 },
        { QStringLiteral("Page 3 of 9"), 5, 5 },
        { QStringLiteral("Page x"), 5, 5 },
        { QStringLiteral("Page -2"), 5, 5 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(previewstatus::lastPageFromStatus(c.text, c.previous), c.count) << c.text.toStdString();
}
