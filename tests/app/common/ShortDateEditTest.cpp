// The date box every window uses: the program's short date format, and a whole date typed over
// what it shows.
#include "app/common/ui/ShortDateEdit.h"

#include "app/common/InternationalFormats.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every test runs with the program's formats set from en_US and reset afterwards, so one test's
// formats never reach the next.
class ShortDateEditTest : public ::testing::Test
{
protected:
    void SetUp() override { ApplyInternationalFormats(QLocale(QStringLiteral("en_US"))); }
    void TearDown() override { ResetInternationalFormats(); }

    // The date each box starts with; typed text that is refused, or Esc, must bring this date
    // back.
    const QDate former { 2026, 12, 13 };
};

TEST_F(ShortDateEditTest, ShowsTheShortDateFormat)
{
    ShortDateEdit box;
    box.setDate(former);
    EXPECT_EQ(box.text(), DisplayShortDate(former));
    // Under en_US the short format is month, day and two-digit year, so 13 December 2026 shows as
    // 12/13/26.
    EXPECT_EQ(box.text(), QStringLiteral("12/13/26"));
}

TEST_F(ShortDateEditTest, AWholeDateTypedOverTheSelectedBoxIsTaken)
{
    struct Case
    {
        const char *typed;
        Qt::Key last;
        QDate expected;
    };
    const Case cases[] = {
        { "1/5/2027", Qt::Key_Return, QDate(2027, 1, 5) },
        { "01/05/27", Qt::Key_Return, QDate(2027, 1, 5) },
        { "2027-01-05", Qt::Key_Enter, QDate(2027, 1, 5) },
        { "1/5/2027", Qt::Key_Tab, QDate(2027, 1, 5) },
        // What is no date, and Esc, give the former date back.
        { "13/45/2027", Qt::Key_Return, QDate(2026, 12, 13) },
        { "soon", Qt::Key_Return, QDate(2026, 12, 13) },
        { "1/5/2027", Qt::Key_Escape, QDate(2026, 12, 13) },
    };
    for (const Case &c : cases) {
        ShortDateEdit box;
        box.setDate(former);
        box.show();
        QSignalSpy changed(&box, &QDateEdit::dateChanged);
        box.selectAll();
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.date(), former) << c.typed << ": nothing is taken while the date is typed";
        // Return, Enter and Tab take the typed date; Esc drops it.
        QTest::keyClick(&box, c.last);
        EXPECT_EQ(box.date(), c.expected) << c.typed;
        EXPECT_EQ(box.text(), DisplayShortDate(c.expected)) << c.typed;
        // If the date never changes, the spy is empty and this loop checks nothing; otherwise no
        // date seen on the way may differ from the final one.
        for (const QList<QVariant> &signal : std::as_const(changed))
            EXPECT_EQ(signal.first().toDate(), c.expected) << c.typed << ": no date but the typed one is given";
    }
}

TEST_F(ShortDateEditTest, LeavingTheBoxTakesTheTypedDate)
{
    QWidget window;
    auto *box = new ShortDateEdit(&window);
    auto *next = new QLineEdit(&window);
    box->setDate(former);
    window.show();
    // Focus only moves inside an active window, so the test stops here if the window never becomes
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("3/9/2026"));
    next->setFocus();
    // The focus change arrives through events, which must be processed before the date is read.
    QApplication::processEvents();
    EXPECT_EQ(box->date(), QDate(2026, 3, 9));
}

// Typing one part at a time still works as Qt's date boxes do.
TEST_F(ShortDateEditTest, OnePartAtATimeStillWorks)
{
    ShortDateEdit box;
    box.setDate(former);
    box.show();
    // Up on the day section steps the day by one, 13 to 14, without a whole date being typed.
    box.setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2026, 12, 14));
}

} // namespace
