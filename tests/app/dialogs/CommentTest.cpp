/*
 * Tests the comment dialog and the AskComment launcher. The form carries a memo and Save and
 * Cancel buttons. comment() holds the memo text only when Save was pressed. AskComment runs the
 * form modally and reports the outcome through its return value and text argument. A zero-delay
 * timer scripts the modal form from inside its event loop.
 */
#include "app/dialogs/ui/TformComment.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Comment, SaveReturnsTheLinesAndCancelNothing)
{
    TformComment form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Add Comment"));
    // Save is the default button, so Enter in the dialog presses it.
    EXPECT_TRUE(form.saveButton()->isDefault());
    form.memo()->setPlainText(QStringLiteral("Walk-in cooler failed\nStock moved to freezer"));
    form.saveButton()->click();
    EXPECT_TRUE(form.savePressed());
    EXPECT_EQ(form.comment(), QStringLiteral("Walk-in cooler failed\nStock moved to freezer"));

    TformComment cancelled;
    cancelled.memo()->setPlainText(QStringLiteral("typed, then thought better of it"));
    // Cancelling discards the typed text, so comment() stays empty.
    cancelled.cancelButton()->click();
    EXPECT_FALSE(cancelled.savePressed());
    EXPECT_TRUE(cancelled.comment().isEmpty());
}

TEST(Comment, LauncherAnswersTheText)
{
    // Fires once AskComment's modal loop is running, then types into the memo and presses Save.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TformComment *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->memo(), QStringLiteral("Spoiled in delivery"));
        form->saveButton()->click();
    });
    QString text;
    EXPECT_TRUE(AskComment(nullptr, text));
    EXPECT_EQ(text, QStringLiteral("Spoiled in delivery"));

    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TformComment *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->memo(), QStringLiteral("never mind"));
        // Escape cancels. AskComment then returns false and clears text, which still held the
        // previous answer.
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_FALSE(AskComment(nullptr, text));
    EXPECT_TRUE(text.isEmpty());
}

TEST(Comment, SmokeComment)
{
    TformComment form;
    form.memo()->setPlainText(QStringLiteral("Case of romaine dropped on the loading dock.\nCounted 3 heads usable."));
    form.show();
    testsupport::saveScreen(&form, QStringLiteral("Comment"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Add Comment"));
    form.saveButton()->click();
    EXPECT_EQ(form.comment(), QStringLiteral("Case of romaine dropped on the loading dock.\nCounted 3 heads usable."));
}
