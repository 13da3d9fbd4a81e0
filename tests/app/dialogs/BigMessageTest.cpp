/*
 * Drives the big message dialog and the tag-based colouring it uses. TformBigMessage takes a kind
 * number that picks its caption, its OK text, whether the No button shows and whether an
 * auto-close timer runs. Tests press buttons or keys and read okPressed and visibility afterwards.
 * ShowBigMessage runs the dialog modally, so the timed test reaches the open dialog from a
 * zero-delay timer that fires inside the modal loop. ApplyTagColors walks a widget tree and styles
 * it by each widget's "tag" property.
 */
#include "app/dialogs/ui/SmoothButton.h"
#include "app/dialogs/ui/TformBigMessage.h"
#include "app/frame/ui/FormColor.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(BigMessage, KindsSetCaptionAndButtons)
{
    struct Case
    {
        int kind;
        const char *caption;
        const char *ok;
        bool no;
        bool timed;
    };
    // Only kind 1 shows a No button and reads "Yes", and only kind 4 starts the timer.
    const Case cases[] = {
        { 0, "Error!", "OK", false, false },
        { 1, "Confirmation", "Yes", true, false },
        { 2, "Information", "OK", false, false },
        { 3, "Warning!", "OK", false, false },
        { 4, "Information", "OK", false, true },
    };
    for (const Case &c : cases) {
        TformBigMessage form;
        form.setKind(c.kind);
        form.setMessage(QStringLiteral("Hello"));
        EXPECT_EQ(form.windowTitle(), QString::fromLatin1(c.caption)) << c.kind;
        EXPECT_EQ(form.okButton()->text(), QString::fromLatin1(c.ok)) << c.kind;
        EXPECT_EQ(form.cancelButton()->isVisibleTo(&form), c.no) << c.kind;
        EXPECT_EQ(form.timer()->isActive(), c.timed) << c.kind;
        if (c.timed) {
            // The auto-close interval is 55000 ms.
            EXPECT_EQ(form.timer()->interval(), 55000);
        }
        EXPECT_EQ(form.messageLabel()->text(), QStringLiteral("Hello"));
    }
}

TEST(BigMessage, SpaceAnswersYesAndNoAnswersFalse)
{
    TformBigMessage yes;
    yes.setKind(1);
    yes.show();
    // Releasing Space answers Yes and hides the dialog.
    QTest::keyRelease(&yes, Qt::Key_Space);
    EXPECT_TRUE(yes.okPressed());
    EXPECT_FALSE(yes.isVisible());

    TformBigMessage no;
    no.setKind(1);
    no.show();
    no.cancelButton()->click();
    EXPECT_FALSE(no.okPressed());
    EXPECT_FALSE(no.isVisible());
}

TEST(BigMessage, TimedInformationClosesItselfUnanswered)
{
    // The zero-delay timer fires once ShowBigMessage has entered its modal loop, so the lambda
    // finds the dialog as the active modal widget.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TformBigMessage *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->timer()->start(20); // stands in for the 55 seconds
    });
    // When the timer closes the dialog, the answer is false, the same as No.
    EXPECT_FALSE(ShowBigMessage(nullptr, QStringLiteral("Backup finished."), 4));
}

TEST(BigMessage, TagColours)
{
    QWidget window;
    window.setProperty("tag", 2);
    auto *dark = new QFrame(&window);
    dark->setProperty("tag", 1);
    auto *light = new QFrame(&window);
    light->setProperty("tag", 2);
    auto *whiteText = new QLabel(QStringLiteral("a"), &window);
    whiteText->setProperty("tag", 3);
    auto *labelTagOne = new QLabel(QStringLiteral("b"), &window);
    labelTagOne->setProperty("tag", 1);
    auto *button = new SmoothButton(QStringLiteral("OK"), &window);
    auto *keep = new SmoothButton(QStringLiteral("Keep"), &window);
    keep->setProperty("tag", 99);
    // The label's colour is captured before ApplyTagColors runs, to show that tag 1 leaves labels
    // unchanged.
    const QColor labelColour = labelTagOne->palette().color(QPalette::WindowText);

    // Tag 1 marks dark panels with white text, tag 2 light panels, and tag 3 white text. An
    // untagged SmoothButton gets a white face, 60% glow and no focus. A button with an unknown tag
    // is left alone.
    ApplyTagColors(&window);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(238, 238, 238));
    EXPECT_EQ(dark->palette().color(QPalette::Window), QColor(65, 65, 65));
    EXPECT_EQ(dark->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(light->palette().color(QPalette::Window), QColor(238, 238, 238));
    EXPECT_EQ(whiteText->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(labelTagOne->palette().color(QPalette::WindowText), labelColour) << "tag 1 is for panels only";
    EXPECT_EQ(button->faceColor(), QColor(Qt::white));
    EXPECT_EQ(button->glowPercent(), 60);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(keep->glowPercent(), 60);
    EXPECT_NE(keep->focusPolicy(), Qt::NoFocus);
}

TEST(BigMessage, SmokeBigMessage)
{
    TformBigMessage form;
    form.setKind(1);
    form.setMessage(QStringLiteral("Do you want to close the register for the night?"));
    form.show();
    // Saves an image of the shown Confirmation dialog.
    testsupport::saveScreen(&form, QStringLiteral("BigMessage"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Confirmation"));
    EXPECT_EQ(form.messageLabel()->text(), QStringLiteral("Do you want to close the register for the night?"));
}
