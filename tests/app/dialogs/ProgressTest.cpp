/*
 * Drives the progress window through the free functions ShowProgress, SetProgressStage,
 * SetProgress and CloseProgress, and inspects the window that formProgress returns. The tests
 * cover maxima above 65535, where the gauge's own scale may differ from the position but its fill
 * ratio must follow it. They also cover the stage labels, the reset of the position on each stage
 * change, and the rule that showing a second window replaces the first. Each test holds a
 * ProgressWindowGuard so the window is closed even when an assertion ends the test early.
 */
#include "app/dialogs/ui/TformProgress.h"
#include "tests/support/Screenshot.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// Closes the shared progress window when it leaves scope, so a failed ASSERT cannot leave a window
// open for the next test.
struct ProgressWindowGuard
{
    ~ProgressWindowGuard() { CloseProgress(); }
};

} // namespace

TEST(Progress, RunsLongerThanSixteenBitsEndFull)
{
    ProgressWindowGuard guard;
    const qint64 maximum = 200000;
    ShowProgress(nullptr, QStringLiteral("Importing Recipe Sales..."), maximum);
    TformProgress *form = formProgress();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Importing Recipe Sales..."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());

    SetProgressStage(QStringLiteral("Sales"));
    QProgressBar *gauge = form->gauge();
    int last = -1;
    // The positions straddle 16-bit boundaries (65535/65536 and 131072). At 100000 of 200000 the
    // gauge must read half full within 1e-4, whatever its own maximum is.
    for (qint64 position : { qint64(1), qint64(65535), qint64(65536), qint64(100000), qint64(131072), maximum - 1 }) {
        SetProgress(position);
        EXPECT_EQ(form->position(), position);
        EXPECT_GE(gauge->value(), last) << "the gauge never runs backwards at " << position;
        EXPECT_NEAR(double(gauge->value()) / gauge->maximum(), double(position) / maximum, 1e-4) << position;
        last = gauge->value();
    }
    SetProgress(maximum);
    EXPECT_EQ(form->position(), maximum);
    EXPECT_EQ(gauge->value(), gauge->maximum());
    EXPECT_TRUE(form->salesLabel()->font().bold());
    EXPECT_EQ(form->salesLabel()->text(), QStringLiteral("Importing Product Sales..."));

    // A new stage restarts the position at 0, even though the previous stage ended full.
    SetProgressStage(QStringLiteral("Costs"));
    EXPECT_EQ(form->position(), 0);
    EXPECT_EQ(gauge->value(), 0);
    SetProgress(maximum);
    EXPECT_EQ(gauge->value(), gauge->maximum());
    EXPECT_TRUE(form->costsLabel()->font().bold());
    EXPECT_EQ(form->costsLabel()->text(), QStringLiteral("Updating Product Costs..."));

    CloseProgress();
    EXPECT_EQ(formProgress(), nullptr);
    // With the window closed, SetProgress must do nothing rather than reach a deleted form.
    SetProgress(5); // no window: nothing happens
}

TEST(Progress, SmallMaximaKeepTheirOwnSteps)
{
    ProgressWindowGuard guard;
    ShowProgress(nullptr, QStringLiteral("Adjusting Inventory..."), 100);
    SetProgress(37);
    EXPECT_EQ(formProgress()->gauge()->maximum(), 100);
    EXPECT_EQ(formProgress()->gauge()->value(), 37);
    SetProgress(250); // past the end stays full
    EXPECT_EQ(formProgress()->gauge()->value(), 100);
}

TEST(Progress, StageBoldsOneLabel)
{
    ProgressWindowGuard guard;
    struct Case
    {
        const char *stage;
        bool sales, inventory, costs;
    };
    // By this table the stage text is matched with case: "sales" does not bold the sales label.
    // Position 7 is set before each stage, so the reset to 0 can be seen.
    const Case cases[] = {
        { "Sales", true, false, false },
        { "Inventory", false, false, true },
        { "Costs", false, false, true },
        { "", false, false, true },
        { "sales", false, false, true },
    };
    ShowProgress(nullptr, QStringLiteral("Import"), 10);
    TformProgress *form = formProgress();
    for (const Case &c : cases) {
        SetProgress(7);
        SetProgressStage(QString::fromLatin1(c.stage));
        EXPECT_EQ(form->position(), 0) << c.stage;
        EXPECT_EQ(form->salesLabel()->font().bold(), c.sales) << c.stage;
        EXPECT_EQ(form->inventoryLabel()->font().bold(), c.inventory) << c.stage;
        EXPECT_EQ(form->costsLabel()->font().bold(), c.costs) << c.stage;
    }
}

TEST(Progress, OneWindowAtATime)
{
    ProgressWindowGuard guard;
    ShowProgress(nullptr, QStringLiteral("First"), 10);
    // The QPointer turns null when the first window is deleted, which is how the test sees that
    // the second ShowProgress destroyed it.
    QPointer<TformProgress> first = formProgress();
    ShowProgress(nullptr, QStringLiteral("Second"), 10);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(formProgress()->windowTitle(), QStringLiteral("Second"));
}

TEST(Progress, SmokeProgress)
{
    ProgressWindowGuard guard;
    ShowProgress(nullptr, QStringLiteral("Importing Recipe Sales..."), 180000);
    SetProgressStage(QStringLiteral("Sales"));
    SetProgress(117000);
    ASSERT_NE(formProgress(), nullptr);
    testsupport::saveScreen(formProgress(), QStringLiteral("Progress"));
    EXPECT_EQ(formProgress()->windowTitle(), QStringLiteral("Importing Recipe Sales..."));
    // 117,000 of 180,000 shows 65 %.
    const QProgressBar *gauge = formProgress()->gauge();
    // 117000 / 180000 = 0.65, so the value over the maximum rounds to 65 whatever scale the gauge
    // uses.
    EXPECT_EQ(qRound(100.0 * gauge->value() / gauge->maximum()), 65);
}
