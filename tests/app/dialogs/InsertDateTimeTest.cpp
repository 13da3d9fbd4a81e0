/*
 * Tests TframeInsertDateTime, which inserts the current date, time or both into an assigned memo
 * at the caret. Fixture places the frame and a memo in one window, fixes the clock at Now and sets
 * explicit formats. It also applies C-locale international formats, which its destructor resets so
 * they do not leak into other tests. Insertion goes through the frame's buttons, the F7–F9
 * shortcuts or direct calls. Each replaces any selection, leaves the clipboard alone and ends with
 * a space. Without its own formats the frame falls back to the program's display formats, and
 * without a memo it reports an error.
 */
#include "app/common/InternationalFormats.h"
#include "app/dialogs/ui/TframeInsertDateTime.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Fixed clock for the fixture: 14:05 shows as "2:05 pm".
const QDateTime Now(QDate(2026, 7, 4), QTime(14, 5, 0));

struct Fixture
{
    QWidget window;
    QPlainTextEdit *memo = new QPlainTextEdit(&window);
    TframeInsertDateTime *frame = new TframeInsertDateTime(&window);

    Fixture()
    {
        // Every locale's designators are "am" and "pm".
        ApplyInternationalFormats(QLocale::c());
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        layout->addWidget(memo);
        frame->setClock([] { return Now; });
        frame->setDateFormat(QStringLiteral("m/d/yyyy"));
        frame->setTimeFormat(QStringLiteral("h:nn am/pm"));
        frame->setMemoControl(memo);
    }
    ~Fixture() { ResetInternationalFormats(); }
};

} // namespace

TEST(InsertDateTime, InsertsAtTheCaretWithoutTouchingTheClipboard)
{
    struct Case
    {
        const char *name;
        void (TframeInsertDateTime::*insert)();
        const char *expected;
    };
    const Case cases[] = {
        { "date", &TframeInsertDateTime::insertDate, "Delivered 7/4/2026 late" },
        { "time", &TframeInsertDateTime::insertTime, "Delivered 2:05 pm late" },
        { "both", &TframeInsertDateTime::insertDateAndTime, "Delivered 7/4/2026  2:05 pm late" },
    };
    for (const Case &c : cases) {
        Fixture f;
        // The clipboard is filled first so the test can show insertion does not pass through it.
        QApplication::clipboard()->setText(QStringLiteral("the user's own clipboard"));
        f.memo->setPlainText(QStringLiteral("Delivered XX late"));
        QTextCursor cursor = f.memo->textCursor();
        cursor.setPosition(10);
        // Selects positions 10 to 13, which the insertion replaces.
        cursor.setPosition(13, QTextCursor::KeepAnchor); // "XX " is selected
        f.memo->setTextCursor(cursor);
        (f.frame->*c.insert)();
        EXPECT_EQ(f.memo->toPlainText(), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's own clipboard")) << c.name;
        // The caret ends just after the inserted text. The 17-character original minus the 3
        // selected leaves 14, so for the date case 23 - 14 = 9 inserted characters put the caret
        // at 19.
        EXPECT_EQ(f.memo->textCursor().position(), 10 + int(qstrlen(c.expected)) - 17 + 3) << c.name;
    }
}

// Without formats of its own the frame writes the program's display formats, which the user's
// locale chose at start: under en_GB the time reads "3:05 pm", not the locale's "15:05".
TEST(InsertDateTime, WritesTheProgramsDisplayFormats)
{
    // Not scoped, so the reset at the end of the test is what restores the formats for later
    // tests.
    ApplyInternationalFormats(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QPlainTextEdit memo;
    TframeInsertDateTime frame;
    frame.setClock([] { return QDateTime(QDate(2026, 7, 4), QTime(15, 5, 0)); });
    frame.setMemoControl(&memo);
    frame.insertTime();
    frame.insertDate();
    frame.insertDateAndTime();
    // Every insertion ends with a space, so consecutive inserts stay apart. Date and time are
    // separated by two spaces.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("3:05 pm 04/07/2026 04/07/2026  3:05 pm "));
    ResetInternationalFormats();
}

TEST(InsertDateTime, ButtonsAndShortcutsInTheMemo)
{
    Fixture f;
    f.window.show();
    // The window must be active for the memo's key shortcuts to reach the frame.
    QApplication::setActiveWindow(&f.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.memo->setFocus();
    f.frame->dateButton()->click();
    QTest::keyClick(f.memo, Qt::Key_F8);
    QTest::keyClick(f.memo, Qt::Key_F9);
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("7/4/2026 2:05 pm 7/4/2026  2:05 pm "));
    EXPECT_EQ(f.frame->dateButton()->toolTip(), QStringLiteral("Insert today's date (Shortcut F7)"));
    EXPECT_EQ(f.frame->timeButton()->toolTip(), QStringLiteral("Insert the current time (Shortcut F8)"));
    EXPECT_EQ(
        f.frame->dateTimeButton()->toolTip(), QStringLiteral("Insert today's date and the current time (Shortcut F9)"));
    QStringList menu;
    for (QAction *a : f.frame->popupMenu()->actions())
        menu << a->text() + QLatin1Char('\t') + a->shortcut().toString();
    // The popup menu lists the three insertions with shortcuts F7 to F9.
    EXPECT_EQ(menu, QStringList({ "Insert Date\tF7", "Insert Time\tF8", "Insert Date and Time\tF9" }));
}

TEST(InsertDateTime, WithoutAMemoSaysSo)
{
    TframeInsertDateTime frame;
    testsupport::MessageScript script;
    // The expected text must match the frame's message character for character.
    script.expectError(QStringLiteral("Memo Control has not been assigend"));
    frame.insertDate();
}

TEST(InsertDateTime, SmokeInsertDateTime)
{
    Fixture f;
    f.memo->setPlainText(QStringLiteral("Whisk the yolks with sugar until pale.\nTempered with hot cream on "));
    // Inserting at the end of the text, with no selection, appends the date and time.
    f.memo->moveCursor(QTextCursor::End);
    f.frame->insertDateAndTime();
    f.window.resize(360, 160);
    f.window.show();
    testsupport::saveScreen(&f.window, QStringLiteral("InsertDateTime"));
    EXPECT_TRUE(f.memo->toPlainText().endsWith(QStringLiteral("7/4/2026  2:05 pm ")));
}
