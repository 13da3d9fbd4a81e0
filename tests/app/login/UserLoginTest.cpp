/*
 * Exercises the login dialog against a provisioned app database on each engine. It covers PIN and
 * code modes, the sample-data hint, how typed passwords are cleaned, a login prefilled from the
 * user registry, refusals with their audit entries, fingerprint samples from a fake reader and
 * employee-card reads from a scripted reader. Tests open the dialog through open(), which hands it
 * the fixture's data services, no-card reader and fingerprint reader. They then check the dialog
 * result, its labels, the audit table and the user the data services hold. The server clock is
 * fixed so login stamps compare exactly.
 */
#include "app/common/UserRegistry.h"
#include "app/data/AppDataServices.h"
#include "app/login/CardReaderAccess.h"
#include "app/login/ui/TformUserLogin.h"
#include "platform/db/SqlValues.h"
#include "platform/fingerprint/FakeReader.h"
#include "server/provisioning/AppDatabase.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

// Fixed server clock passed to AppDataServices, so the Last Login stamp can be compared with
// equality.
const QDateTime ServerNow(QDate(2026, 3, 2), QTime(6, 45));
// Instruction text shown on any refused login.
const QString Denied = QStringLiteral("Access denied. The information entered is not valid");

// A workstation with an employee card reader whose next read is scripted.
class ScriptedCardReader : public CardReaderAccess
{
public:
    // The fields script the reader: whether it is used, whether its devices are set up, whether
    // the next read succeeds, the number it reads and the message it reports.
    bool use = true;
    bool initialized = false;
    bool readSucceeds = true;
    QString cardNumber = QStringLiteral("958");
    QString message = QStringLiteral("Card read timed out.");

    bool UseEmployeeCardReader() override { return use; }
    bool CardDevicesInitialized() override { return initialized; }
    // Initializing only sets the flag, so a test can tell that the dialog asked for it.
    void InitializeCardDevices() override { initialized = true; }
    QString CreditCardDevice() override { return QStringLiteral("EMV"); }
    // On failure the number is left untouched and false is returned.
    bool ReadEmployeeCard(QString *number) override
    {
        if (readSucceeds)
            *number = cardNumber;
        return readSucceeds;
    }
    QString CardServicesMessage() override { return message; }
};

class UserLoginTest : public testsupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // With no database for this engine the setup stops here.
        if (!db.isValid())
            return;
        server::provisionAppDatabase(db, true);
        // The fingerprint tests touch the fake reader with these same bytes to get JM and LB
        // verified.
        db.exec(R"(UPDATE "Staff" SET "Fingerprint Template" = ? WHERE "Code" = ?)",
            { QByteArray("finger-jm"), QStringLiteral("JM") });
        db.exec(R"(UPDATE "Staff" SET "Fingerprint Template" = ? WHERE "Code" = ?)",
            { QByteArray("finger-lb"), QStringLiteral("LB") });
        // The clock lambda always returns ServerNow.
        data = std::make_unique<AppDataServices>(db, [] { return ServerNow; });
    }
    void TearDown() override
    {
        // Clears the registry file so a Login value written by one test cannot prefill the next.
        // The data services are released before the base teardown.
        QSettings(UserRegistry::fileName(), QSettings::IniFormat).clear();
        data.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<TformUserLogin> open(bool pinMode, const QStringList &arguments = { QStringLiteral("Inventory") })
    {
        // The arguments stand in for the command line, with the program name first.
        return std::make_unique<TformUserLogin>(*data, pinMode, arguments, cards, reader);
    }
    QString lastAudit() const
    {
        // The newest audit entry is the one with the highest Number.
        return db.scalar(R"(SELECT "Description" FROM "Audit" ORDER BY "Number" DESC LIMIT 1)").toString();
    }
    QDateTime lastLogin(const QString &code) const
    {
        return db::readDateTime(db.scalar(R"(SELECT "Last Login" FROM "Staff" WHERE "Code" = ?)", { code }));
    }

    std::unique_ptr<AppDataServices> data;
    // This reader gives no card button; the card test builds its own dialog with
    // ScriptedCardReader.
    NoCardReader cards;
    fingerprint::FakeReader reader;
};

TEST_P(UserLoginTest, SmokePinModeOnSampleDataShowsTheHintAndLogsIn)
{
    // SAMPLE right after the program name brings up the hint.
    auto window = open(true, { QStringLiteral("Inventory"), QStringLiteral("SAMPLE") });
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Login"));
    EXPECT_EQ(window->labInstructions->text(), QStringLiteral("Sample data is being accessed.  Use PIN: 958"));
    EXPECT_TRUE(window->labUser->isHidden());
    EXPECT_TRUE(window->edUserCode->isHidden());
    EXPECT_EQ(window->labPassword->text(), QStringLiteral("Enter PIN:"));
    EXPECT_TRUE(window->btnEmployeeCard->isHidden());
    EXPECT_FALSE(window->btnLogin->isEnabled());
    window->show();
    // 184 is the PIN-mode height without a card button; with one, the height is 260.
    EXPECT_EQ(window->height(), 184);
    window->edPassword->setFocus();
    // Login becomes enabled once the password box has text.
    QTest::keyClicks(window->edPassword, QStringLiteral("958"));
    EXPECT_TRUE(window->btnLogin->isEnabled());
    testsupport::saveScreen(window.get(), QStringLiteral("login-pin-") + db::engineName(engine()));
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(window->LoginPressed());
    EXPECT_EQ(data->user().UserID, QStringLiteral("JM"));
    EXPECT_EQ(data->user().UserName, QStringLiteral("Jordan Mills"));
    EXPECT_EQ(data->user().UserGroup, 1);
}

TEST_P(UserLoginTest, HintOnlyForSampleAsFirstArgument)
{
    // None of these has sample as the argument right after the program name, so none shows the
    // hint. In code mode even "sample" there gives no hint.
    for (const QStringList &args : { QStringList { QStringLiteral("Inventory") },
             QStringList { QStringLiteral("Inventory"), QStringLiteral("x"), QStringLiteral("demo") },
             QStringList { QStringLiteral("Inventory"), QStringLiteral("demo"), QStringLiteral("sample") } }) {
        EXPECT_EQ(open(true, args)->labInstructions->text(),
            QStringLiteral("Enter your login information to access this program."));
    }
    EXPECT_EQ(open(false, { QStringLiteral("Inventory"), QStringLiteral("sample") })->labInstructions->text(),
        QStringLiteral("Enter your login information to access this program."));
}

TEST_P(UserLoginTest, TypedPasswordDropsCardMarksAndKeepsDigits)
{
    auto window = open(true);
    // The card track marks ; and ? are dropped as they are typed.
    QTest::keyClicks(window->edPassword, QStringLiteral(";4417?"));
    EXPECT_EQ(window->edPassword->text(), QStringLiteral("4417"));
    // Letters and separators are dropped and digits kept, up to 30 characters. Text starting with
    // ~ is kept as typed, within the same 30 characters: 34 digits keep the first 30, and ~ plus
    // 33 digits keeps ~ and 29 digits. Letters alone leave nothing.
    const struct
    {
        const char *typed;
        const char *used;
    } cases[] = {
        { "AB958", "958" },
        { "12-34 56", "123456" },
        { "~Ab 12", "~Ab 12" },
        { "~~qzh~5MvoiRt", "~~qzh~5MvoiRt" },
        { "1234567890123456789012345678901234", "123456789012345678901234567890" },
        { "~123456789012345678901234567890123", "~12345678901234567890123456789" },
        { "abc", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TformUserLogin::loginPassword(QString::fromLatin1(c.typed)), QString::fromLatin1(c.used)) << c.typed;
}

TEST_P(UserLoginTest, PrefilledLoginIsUpperCasedAndLogsInWithItsDigits)
{
    // A stored login is shown upper-cased. Logging in uses only its digits, 4417, which is AK's.
    UserRegistry::writeValue(
        QStringLiteral("\\Software\\Talvenmark\\Setup"), QStringLiteral("Login"), QStringLiteral("ak4417x"));
    auto window = open(true);
    EXPECT_EQ(window->edPassword->text(), QStringLiteral("AK4417X"));
    EXPECT_TRUE(window->btnLogin->isEnabled());
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(data->user().UserID, QStringLiteral("AK"));
}

TEST_P(UserLoginTest, NoLoginValueLeavesThePasswordEmptyAndCreatesNoKey)
{
    auto window = open(true);
    EXPECT_EQ(window->edPassword->text(), QString());
    // Reading a missing value must not create the key.
    EXPECT_FALSE(UserRegistry::keyExists(QStringLiteral("\\Software\\Talvenmark\\Setup")));
}

TEST_P(UserLoginTest, RefusedLoginStaysOpenForAnotherTry)
{
    auto window = open(true);
    QTest::keyClicks(window->edPassword, QStringLiteral("7731")); // a former employee
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_NE(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->LoginPressed());
    EXPECT_EQ(window->labInstructions->text(), Denied);
    // The refused password stays selected, so the next typing replaces it. The audit masks it as
    // ****.
    EXPECT_EQ(window->edPassword->selectedText(), QStringLiteral("7731"));
    EXPECT_EQ(lastAudit(), QStringLiteral("Program: Inventory\r\nAccess denied using password ****"));
    // Typing replaces the selection, so the password is now 2580 alone.
    QTest::keyClicks(window->edPassword, QStringLiteral("2580"));
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(data->user().UserID, QStringLiteral("RT"));
}

TEST_P(UserLoginTest, CodeModeNeedsBothFieldsAndMatchesThePassword)
{
    auto window = open(false);
    EXPECT_FALSE(window->edUserCode->isHidden());
    EXPECT_EQ(window->labPassword->text(), QStringLiteral("Password:"));
    // The user code is upper-cased as typed, and Login stays disabled until both fields have text.
    QTest::keyClicks(window->edUserCode, QStringLiteral("ak"));
    EXPECT_EQ(window->edUserCode->text(), QStringLiteral("AK"));
    EXPECT_FALSE(window->btnLogin->isEnabled());
    QTest::keyClicks(window->edPassword, QStringLiteral("958"));
    EXPECT_TRUE(window->btnLogin->isEnabled());
    QTest::mouseClick(window->btnLogin, Qt::LeftButton); // JM's PIN is not AK's password
    EXPECT_EQ(window->labInstructions->text(), Denied);
    window->edPassword->setText(QStringLiteral("4417"));
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(data->user().UserID, QStringLiteral("AK"));
}

TEST_P(UserLoginTest, TheOldFingerprintMarkerIsJustAWrongPassword)
{
    auto window = open(false);
    QTest::keyClicks(window->edUserCode, QStringLiteral("JM"));
    // Text starting with ~ counts as an ordinary password, and it fails here.
    window->edPassword->setText(QStringLiteral("~~qzh~5MvoiRt"));
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_NE(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->labInstructions->text(), Denied);
    EXPECT_TRUE(data->user().UserName.isEmpty());
}

TEST_P(UserLoginTest, FingerprintMatchNoMatchAndPoorSample)
{
    auto window = open(true);
    ASSERT_TRUE(window->FingerprintActive());
    reader.connectReader();
    EXPECT_EQ(window->labFingerPrint->text(), QStringLiteral("Fingerprint scanning is active"));

    // A poor sample gives a red warning and no login.
    reader.touch("poor smudge");
    EXPECT_EQ(window->labFingerPrint->text(), QStringLiteral("Quality of the fingerprint sample was poor. Try again."));
    EXPECT_TRUE(window->labFingerPrint->styleSheet().contains(QStringLiteral("red")));
    EXPECT_NE(window->result(), QDialog::Accepted);

    // A failed match is audited, and exactly one new capture is started.
    const int startsBefore = reader.captureStarts;
    reader.touch("finger-stranger");
    EXPECT_EQ(window->labFingerPrint->text(), QStringLiteral("Fingerprint not valid!"));
    EXPECT_EQ(lastAudit(), QStringLiteral("Program: Inventory\r\nFingerprint login attempt failed."));
    EXPECT_EQ(reader.captureStarts, startsBefore + 1);

    // A verified former employee is still refused, and gets no login stamp.
    reader.touch("finger-lb");
    EXPECT_NE(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->labInstructions->text(), Denied);
    EXPECT_FALSE(lastLogin(QStringLiteral("LB")).isValid());

    // The window still takes samples after all that.
    reader.touch("finger-jm");
    EXPECT_EQ(window->labFingerPrint->text(), QStringLiteral("Verified fingerprint."));
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(data->user().UserID, QStringLiteral("JM"));
    EXPECT_EQ(lastLogin(QStringLiteral("JM")), ServerNow);
    // Disconnecting the reader updates the fingerprint label.
    reader.disconnectReader();
    EXPECT_EQ(window->labFingerPrint->text(), QStringLiteral("Fingerprint scanning is not active"));
}

TEST_P(UserLoginTest, WithoutAReaderSamplesAreIgnoredAndPinStillWorks)
{
    // With capture unavailable, fingerprint login is off and touches are ignored.
    reader.captureAvailable = false;
    auto window = open(true);
    EXPECT_FALSE(window->FingerprintActive());
    reader.touch("finger-jm");
    EXPECT_NE(window->result(), QDialog::Accepted);
    EXPECT_TRUE(window->labFingerPrint->text().isEmpty());
    window->edPassword->setText(QStringLiteral("958"));
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_P(UserLoginTest, SmokeEmployeeCardLogsInWithTheCardNumberAsPin)
{
    ScriptedCardReader cardReader;
    // A card reader in use makes the constructor set up its devices and show the card button,
    // which makes the window taller.
    TformUserLogin window(*data, true, { QStringLiteral("Inventory") }, cardReader, reader);
    EXPECT_TRUE(cardReader.initialized);
    EXPECT_FALSE(window.btnEmployeeCard->isHidden());
    window.show();
    EXPECT_EQ(window.height(), 260);
    testsupport::saveScreen(&window, QStringLiteral("login-card-") + db::engineName(engine()));

    // A failed read shows the reader's own message, and the dialog stays open.
    cardReader.readSucceeds = false;
    QTest::mouseClick(window.btnEmployeeCard, Qt::LeftButton);
    EXPECT_EQ(window.labInstructions->text(), QStringLiteral("Card read timed out."));
    EXPECT_NE(window.result(), QDialog::Accepted);

    cardReader.readSucceeds = true;
    // The card number is used as the PIN, and 3692 logs in PS.
    cardReader.cardNumber = QStringLiteral("3692");
    QTest::mouseClick(window.btnEmployeeCard, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(data->user().UserID, QStringLiteral("PS"));
}

TEST_P(UserLoginTest, CancelAnswersNoLogin)
{
    auto window = open(true);
    window->edPassword->setText(QStringLiteral("958"));
    // Cancel rejects even with a valid PIN typed, and no user is set, so the group stays 0.
    QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_FALSE(window->LoginPressed());
    EXPECT_EQ(data->user().UserGroup, 0);
}

TALVENMARK_ON_BOTH_ENGINES(UserLoginTest);

} // namespace
