// Values written into and read out of the card documents, amounts on the wire and the
// tolerant JSON reader.
#include "cards/CardMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(CardMessagesTest, EscapingAndUnescapingAreInverse)
{
    // Each case is checked in both directions. Backslash, character 160 and character 255 become
    // numeric references. An existing "&amp;" is escaped again to "&amp;amp;", and unescaping once
    // gives it back.
    const struct
    {
        QString plain;
        const char *escaped;
    } cases[] = {
        { QStringLiteral("Fish & Chips"), "Fish &amp; Chips" },
        { QStringLiteral("a<b>c"), "a&lt;b&gt;c" },
        { QStringLiteral("say \"hi\""), "say &quot;hi&quot;" },
        { QStringLiteral("C:\\card"), "C:&#92;card" },
        { QStringLiteral("no") + QChar(160) + QStringLiteral("break"), "no&#160;break" },
        { QStringLiteral("y") + QChar(255), "y&#255;" },
        { QStringLiteral("&amp;"), "&amp;amp;" },
        { QStringLiteral("plain 4.5"), "plain 4.5" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EscapeXMLText(c.plain), QString::fromLatin1(c.escaped));
        EXPECT_EQ(unescapeXmlText(QString::fromLatin1(c.escaped)), c.plain);
    }
    // Unescaping also accepts &apos;, hex (&#x41;) and decimal (&#66;) references. A bare '&', an
    // unknown entity and &#0; stay as they are.
    EXPECT_EQ(
        unescapeXmlText(QStringLiteral("&apos;&#x41;&#66; & &bogus; &#0;")), QStringLiteral("'AB & &bogus; &#0;"));
}

TEST(CardMessagesTest, ElementsAreReadBetweenTheFirstTagsAndUnescaped)
{
    // CmdStatus appears twice, and only the first element is read. "cmdstatus" is a separate
    // lower-case element, so names match by case.
    const QString document = QStringLiteral("<CmdStatus>Approved</CmdStatus><TextResponse>A &amp; B</TextResponse>"
                                            "<Open>never closed<CmdStatus>Second</CmdStatus>"
                                            "<Empty></Empty><cmdstatus>lower</cmdstatus>");
    EXPECT_EQ(elementValue(QStringLiteral("CmdStatus"), document), QStringLiteral("Approved"));
    EXPECT_EQ(elementValue(QStringLiteral("TextResponse"), document), QStringLiteral("A & B"));
    // elementText returns the raw text between the tags, while elementValue also unescapes it.
    EXPECT_EQ(elementText(QStringLiteral("TextResponse"), document), QStringLiteral("A &amp; B"));
    // "Open" has no closing tag, so nothing is read, even though other elements follow it.
    EXPECT_EQ(elementValue(QStringLiteral("Open"), document), QString());
    EXPECT_EQ(elementValue(QStringLiteral("Empty"), document), QString());
    EXPECT_EQ(elementValue(QStringLiteral("Missing"), document), QString());
    EXPECT_EQ(elementValue(QStringLiteral("cmdstatus"), document), QStringLiteral("lower"));
}

TEST(CardMessagesTest, RequestDocumentsWriteEveryValueEscaped)
{
    CardRequestDocument document;
    document.start(CardRequestDocument::Kind::Administrative);
    document.add(QStringLiteral("Memo"), QStringLiteral("R&D <1>"));
    // An empty value added with the third argument true is left out entirely (no TerminalID line).
    // Without that argument, an empty element is still written.
    document.add(QStringLiteral("TerminalID"), QString(), true);
    document.add(QStringLiteral("ComPort"), QString());
    // addLine writes its text as given, without escaping. Every line, including the opening prolog
    // line, ends in CRLF.
    document.addLine(QStringLiteral("<Amount>"));
    document.finish();
    EXPECT_EQ(document.text(),
        QStringLiteral("<?xml version=\"1.0\"?><TStream><Admin>\r\n"
                       "<Memo>R&amp;D &lt;1&gt;</Memo>\r\n"
                       "<ComPort></ComPort>\r\n"
                       "<Amount>\r\n"
                       "</Admin></TStream>\r\n"));
}

TEST(CardMessagesTest, AmountsOnTheWireUseAPointAndTwoDecimals)
{
    const struct
    {
        Money amount;
        const char *text;
    } written[] = {
        { Money::fromUnits(125000), "12.50" },
        { Money(), "0.00" },
        { Money::fromUnits(5), "0.00" },
        { Money::fromUnits(50), "0.01" },
        { Money::fromUnits(123450), "12.35" },
        { Money::fromUnits(-123450), "-12.35" },
        { Money::fromCents(123456789), "1234567.89" },
        { Money::highest(), "922337203685477.58" },
        { Money::lowest(), "-922337203685477.58" },
        { Money::lowest() + Money::fromUnits(1), "-922337203685477.58" },
    };
    for (const auto &c : written)
        EXPECT_EQ(cardAmountText(c.amount), QString::fromLatin1(c.text));

    const struct
    {
        const char *text;
        bool reads;
        std::int64_t units;
    } read[] = {
        { "12.5", true, 125000 },
        { "0.125", true, 1250 },
        { "-3", true, -30000 },
        { ".75", true, 7500 },
        { "7.", true, 70000 },
        { "+1.10", true, 11000 },
        { "1,50", false, 0 },
        { "1.234,5", false, 0 },
        { "12.5x", false, 0 },
        { "", false, 0 },
        { "abc", false, 0 },
    };
    for (const auto &c : read) {
        Money amount;
        EXPECT_EQ(readCardAmount(QString::fromLatin1(c.text), &amount), c.reads) << c.text;
        if (c.reads) {
            EXPECT_EQ(amount.units(), c.units) << c.text;
        }
    }
}

TEST(CardMessagesTest, TheTolerantJsonReader)
{
    const struct
    {
        const char *text;
        const char *key;
        const char *value;
    } cases[] = {
        { R"({"StatusCode": "200", "Message": "OK"})", "StatusCode", "200" },
        { R"({"StatusCode":200,"Message":"OK"})", "StatusCode", "200" },
        { R"({"CardBalance": 12.5})", "CardBalance", "12.5" },
        { R"({"CardBalance":   7})", "CardBalance", "7" },
        { R"({"Message": "a \"quoted\" word"})", "Message", "a \\" },
        { R"({"Other": "1"})", "StatusCode", "" },
        { R"({"StatusCode": "200)", "StatusCode", "" },
        { R"({"StatusCode": 200)", "StatusCode", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetJSONValue(QString::fromLatin1(c.key), QString::fromLatin1(c.text)), QString::fromLatin1(c.value))
            << c.text;
}

TEST(CardMessagesTest, JsonAnswersAreParsedFirstAndReadTolerantlyOtherwise)
{
    const struct
    {
        const char *text;
        bool readable;
        const char *status;
        const char *message;
    } cases[] = {
        { R"({"StatusCode": 200, "Message": "Tab \"7\" ok"})", true, "200", "Tab \"7\" ok" },
        { R"({"StatusCode": "200", "CardBalance": 12.5})", true, "200", "" },
        { R"({StatusCode: 200, "Message": "loose"})", false, "", "loose" },
        { R"("StatusCode": "402", "Message": "Declined", trailing)", true, "402", "Declined" },
        { R"([1, 2, 3])", false, "", "" },
        { "", false, "", "" },
    };
    for (const auto &c : cases) {
        const CardJsonAnswer answer(QString::fromLatin1(c.text));
        EXPECT_EQ(answer.readable(), c.readable) << c.text;
        EXPECT_EQ(answer.value(QStringLiteral("StatusCode")), QString::fromLatin1(c.status)) << c.text;
        EXPECT_EQ(answer.value(QStringLiteral("Message")), QString::fromLatin1(c.message)) << c.text;
    }
}

} // namespace
