// The audit file of card requests: where it goes, what it holds and what it must not.
#include "app/common/RixCommon.h"
#include "tests/cards/CardTestSupport.h"

#include <QDir>
#include <QFile>

using namespace cardtest;

namespace {

class CardAuditTest : public CardServicesTest
{
protected:
    // Audit files are removed before the base tear-down runs, including the one a test plants
    // itself. Otherwise a later test's listing of the application folder would still show them.
    void TearDown() override
    {
        for (const QString &file : auditFiles())
            QFile::remove(QDir(GetAppPath()).filePath(file));
        CardServicesTest::TearDown();
    }
    QStringList auditFiles() const
    {
        // Only names matching "*-CT-Audit.txt" are listed, ordered by name, so the test can
        // compare the result with a fixed list.
        return QDir(GetAppPath()).entryList({ QStringLiteral("*-CT-Audit.txt") }, QDir::Files, QDir::Name);
    }
    QString read(const QString &name) const
    {
        QFile file(QDir(GetAppPath()).filePath(name));
        // A file that cannot be opened reads as an empty string, so the comparison that follows
        // fails instead of the helper stopping the test.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void sale()
    {
        // One approved stripe answer is scripted for each sale. Its AVS result "Y" is expected
        // back in the audit as "Address and 5 digit ZIP code match".
        controls->answer(Control::Stripe, Operation::Transaction,
            approved({ { "AcctNo", "4111111111111111" }, { "AVSResult", "Y" } }));
        TCardTransaction T;
        T.SetActionCode(cacSale);
        T.SetMerchantNumber(QStringLiteral("494901"));
        T.SetCardNumber(QStringLiteral("4111111111111111"));
        T.SetTrack2(QStringLiteral("4111111111111111=29121010000012345678"));
        // 125000 units is written to the audit as "PurchaseAmount= 12.5".
        T.SetPurchaseAmount(Money::fromUnits(125000));
        T.SetForceDuplicate(true);
        services().ProcessCardTransaction(T);
    }
};

TEST_F(CardAuditTest, EachRequestWritesAMaskedFileInTheDataFolder)
{
    // Auditing is still off here, so this sale must leave no file behind.
    sale();
    EXPECT_TRUE(auditFiles().isEmpty()) << "only when asked for";

    services().SetDoCardTransAudit(true);
    // A file numbered 7 is planted first. The next two requests are expected to write 8 and 9, so
    // numbering carries on after the highest existing file and leaves that file's contents alone.
    QFile earlier(QDir(GetAppPath()).filePath(QStringLiteral("7-CT-Audit.txt")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("kept");
    earlier.close();
    sale();
    sale();
    EXPECT_EQ(auditFiles(),
        (QStringList {
            QStringLiteral("7-CT-Audit.txt"), QStringLiteral("8-CT-Audit.txt"), QStringLiteral("9-CT-Audit.txt") }));
    EXPECT_EQ(read(QStringLiteral("7-CT-Audit.txt")), QStringLiteral("kept"));

    const QString audit = read(QStringLiteral("8-CT-Audit.txt"));
    // The audit separates its lines with CRLF.
    const QStringList lines = audit.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), QStringLiteral("REQUEST **************"));
    // The response header is matched exactly as written, with its leading space and spelling.
    EXPECT_TRUE(lines.contains(QStringLiteral(" REPONSE **************")));
    // The card number keeps only its last four digits, while the whole track is replaced by X
    // characters.
    for (const char *line : { "ActionCodeName= Sale", "PurchaseAmount= 12.5", "ForceDuplication= TRUE",
             "ResponseGood= FALSE", "ResponseGood= TRUE", "AVSResponse= Address and 5 digit ZIP code match",
             "CardNumber= XXXXXXXXXXXX1111", "Track2= XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Frequency= 0" })
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_FALSE(audit.contains(QStringLiteral("4111111111111111"))) << "no card number in clear";
    // "2912101" is taken from the track text after the '=', so no piece of the track may appear
    // unmasked either.
    EXPECT_FALSE(audit.contains(QStringLiteral("2912101"))) << "no track data in clear";
}

} // namespace
