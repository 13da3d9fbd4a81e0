/*
 * Checks cutToFit, which shortens a text to at most a given number of UTF-16 code units, against a
 * table of cases and against random texts. Each table case picks an edge where the cut must still
 * fall between whole characters: surrogate pairs, flags made of two regional indicators, combining
 * accents, Thai, skin tones, joined emoji, CR LF and Hangul jamo. The random test draws texts from
 * a fixed seed and, for every room from zero to one past the text's length, checks that the result
 * is a prefix within the room, made of whole code points, that survives a UTF-8 round trip.
 */
#include "reports/store/ReportStore.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// One table case; room counts UTF-16 code units, as QString::size() does, and name doubles as the
// googletest name, so it must be unique and hold only letters, digits and underscores.
struct Cut
{
    const char *name;
    QString text;
    qsizetype room;
    QString expected;
};

// Lets googletest print a failing parameter by its name rather than by its bytes.
void PrintTo(const Cut &cut, std::ostream *out)
{
    *out << cut.name;
}

const QString Finland = QStringLiteral("\U0001F1EB\U0001F1EE");
const QString Sweden = QStringLiteral("\U0001F1F8\U0001F1EA");
const QString Smile = QStringLiteral("\U0001F600");
const QString ThumbsUpMediumSkin = QStringLiteral("\U0001F44D\U0001F3FD");
const QString MotherAndDaughter = QStringLiteral("\U0001F469\u200D\U0001F467");
const QString ThaiKoKai = QStringLiteral("\u0E01");

const Cut Cuts[] = {
    { "AsciiThatFits", QStringLiteral("Sales"), 5, QStringLiteral("Sales") },
    { "AsciiCut", QStringLiteral("Stock by week"), 5, QStringLiteral("Stock") },
    { "RoomZero", QStringLiteral("Sales"), 0, QString() },
    { "RoomOne", QStringLiteral("Sales"), 1, QStringLiteral("S") },
    { "RoomOneBeforeASurrogatePair", Smile + QStringLiteral("x"), 1, QString() },
    { "SurrogatePairAcrossTheEnd", QStringLiteral("a") + Smile + QStringLiteral("b"), 2, QStringLiteral("a") },
    { "SurrogatePairThatFits", QStringLiteral("a") + Smile + QStringLiteral("b"), 3, QStringLiteral("a") + Smile },
    // Qt's boundary finder calls every code unit of a run of Thai with a flag in it a boundary.
    { "FlagBeforeThaiCutInsideAPair", QStringLiteral("(") + Finland + ThaiKoKai, 4, QStringLiteral("(") },
    { "FlagBeforeThaiCutBetweenItsIndicators", QStringLiteral("(") + Finland + ThaiKoKai, 3, QStringLiteral("(") },
    { "FlagBeforeThaiThatFits", QStringLiteral("(") + Finland + ThaiKoKai, 5, QStringLiteral("(") + Finland },
    { "SecondFlagCutBetweenItsIndicators", Finland + Sweden + QStringLiteral("x"), 6, Finland },
    { "SecondFlagBeforeThaiCutInsideAPair", Finland + Sweden + ThaiKoKai, 7, Finland },
    { "AccentAcrossTheEnd", QStringLiteral("ne\u0301z"), 2, QStringLiteral("n") },
    { "ThaiVowelSignAcrossTheEnd", QStringLiteral("a\u0E01\u0E34\u0E02"), 2, QStringLiteral("a") },
    { "ThaiVowelAmAcrossTheEnd", QStringLiteral("a\u0E01\u0E33"), 2, QStringLiteral("a") },
    { "SkinToneAcrossTheEnd", QStringLiteral("a") + ThumbsUpMediumSkin, 3, QStringLiteral("a") },
    { "JoinedEmojiAcrossTheEnd", QStringLiteral("a") + MotherAndDaughter + QStringLiteral("b"), 4,
        QStringLiteral("a") },
    { "JoinedEmojiThatFits", QStringLiteral("a") + MotherAndDaughter + QStringLiteral("b"), 6,
        QStringLiteral("a") + MotherAndDaughter },
    { "CarriageReturnAndLineFeedAcrossTheEnd", QStringLiteral("a\r\nb"), 2, QStringLiteral("a") },
    { "HangulJamoAcrossTheEnd", QStringLiteral("a\u1100\u1161\u11A8b"), 3, QStringLiteral("a") },
    { "HangulSyllablesAreCharacters", QStringLiteral("\uD55C\uAD6D\uC5B4"), 2, QStringLiteral("\uD55C\uAD6D") },
    // Only a first character longer than the room is cut between its code points.
    { "OneCharacterLongerThanTheRoom", QStringLiteral("e\u0301\u0301\u0301"), 2, QStringLiteral("e\u0301") },
};

class CutToFit : public ::testing::TestWithParam<Cut>
{
};

// Walks code units: a high surrogate followed by a low one is a pair and both are skipped; a high
// one at the end or before anything else, or a low one with no high one before it, counts as lone.
bool holdsLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return true;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

// A text of up to 20 characters drawn from many scripts and from the sequences that make one
// character of several code points.
QString mixedText(std::mt19937 &random)
{
    static const QStringList pieces {
        QStringLiteral("a"),
        QStringLiteral("Z"),
        QStringLiteral(" "),
        QStringLiteral("("),
        QStringLiteral("\u00E9"),
        QStringLiteral("\u0301"),
        QStringLiteral("\u0308"),
        QStringLiteral("\u20DD"),
        QStringLiteral("\u0E01"),
        QStringLiteral("\u0E34"),
        QStringLiteral("\u0E33"),
        QStringLiteral("\u0627"),
        QStringLiteral("\u0915\u094D\u0937"),
        QStringLiteral("\u4E2D"),
        QStringLiteral("\U00020000"),
        QStringLiteral("\U0001D11E"),
        QStringLiteral("\uD55C"),
        QStringLiteral("\u1100"),
        QStringLiteral("\u1161"),
        QStringLiteral("\u11A8"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("\U0001F3FD"),
        QStringLiteral("\u200D"),
        QStringLiteral("\uFE0F"),
        QStringLiteral("\r"),
        QStringLiteral("\n"),
    };
    // Length counts pieces, not code units, and a piece can be several units, so the text may run
    // past 20 units.
    std::uniform_int_distribution<int> length(0, 20);
    // kind has four more values than there are pieces; those last four draw a regional indicator,
    // so indicators often stand next to each other and to other pieces.
    std::uniform_int_distribution<int> kind(0, int(pieces.size()) + 3);
    std::uniform_int_distribution<char32_t> indicator(0x1F1E6, 0x1F1FF);
    QString text;
    for (int n = length(random); n > 0; --n) {
        const int k = kind(random);
        if (k < pieces.size()) {
            text += pieces.at(k);
        } else {
            // Regional indicators, alone or in runs, so that flags meet every cut.
            const char32_t c = indicator(random);
            // fromUcs4 writes the one code point as its surrogate pair.
            text += QString::fromUcs4(&c, 1);
        }
    }
    return text;
}

} // namespace

TEST_P(CutToFit, CutsBetweenCharacters)
{
    const Cut &cut = GetParam();
    EXPECT_EQ(cutToFit(cut.text, cut.room), cut.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, CutToFit, ::testing::ValuesIn(Cuts),
    [](const ::testing::TestParamInfo<Cut> &info) { return std::string(info.param.name); });

// Any text cut to any room is a prefix that fits it and holds whole code points: no half of a
// surrogate pair, which a store would keep as a replacement character.
TEST(CutToFitOfMixedTexts, IsAPrefixWithinTheRoomOfWholeCodePoints)
{
    // A fixed seed draws the same texts on every run, so a failing round and room can be replayed
    // from the trace.
    std::mt19937 random(20250314);
    for (int round = 0; round < 4000; ++round) {
        const QString text = mixedText(random);
        // Rooms run one past the text's length, so the case where no cut is needed is covered as
        // well.
        for (qsizetype room = 0; room <= text.size() + 1; ++room) {
            const QString cut = cutToFit(text, room);
            SCOPED_TRACE(testing::Message() << "round " << round << ", room " << room);
            ASSERT_TRUE(text.startsWith(cut));
            ASSERT_LE(cut.size(), room);
            // The prefix check alone would pass a cut that ends on a high surrogate; this rejects
            // half a pair.
            ASSERT_FALSE(holdsLoneSurrogate(cut));
            ASSERT_FALSE(cut.contains(QChar::ReplacementCharacter));
            // A lone surrogate does not come back unchanged from UTF-8, so equality here checks
            // again that the cut holds whole code points.
            ASSERT_EQ(QString::fromUtf8(cut.toUtf8()), cut);
        }
    }
}
