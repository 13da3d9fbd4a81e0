// Where a window opens on a screen with a taskbar, its frame counted: the rule behind the
// placement of every window, by the cases that tell it apart from a plain centring.
#include "app/common/WindowFit.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

static void PrintTo(const QRect &r, std::ostream *out)
{
    *out << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
}

static void PrintTo(const QMargins &m, std::ostream *out)
{
    *out << "margins " << m.left() << "," << m.top() << "," << m.right() << "," << m.bottom();
}

namespace {

// A 1366×768 laptop screen above a 40-pixel taskbar.
const QRect Laptop(0, 0, 1366, 728);
// A 1920×1080 screen to its right, without a taskbar of its own.
const QRect SecondScreen(1366, 0, 1920, 1040);

struct PlaceCase
{
    const char *name;
    QRect client;
    QSize minimum;
    std::optional<QRect> centreOn;
    QRect area;
    QRect expected;
};

const PlaceCase placeCases[] = {
    { "AWindowInsideTheRoomStaysWhereItsCodePutIt", { 200, 150, 600, 400 }, {}, std::nullopt, Laptop,
        { 200, 150, 600, 400 } },
    { "AWindowWithoutAPositionIsCentredWithItsFrame", { 0, 0, 600, 400 }, {}, Laptop, Laptop, { 383, 180, 600, 400 } },
    { "APreview760HighIsMadeAsHighAsTheRoomBelowItsTitleBar", { 0, 0, 1000, 760 }, {}, Laptop, Laptop,
        { 183, 36, 1000, 688 } },
    { "AFixedDialogTallerThanTheRoomKeepsItsTitleBarOnScreen", { 0, 0, 900, 740 }, { 900, 740 }, Laptop, Laptop,
        { 233, 36, 900, 740 } },
    { "AWindowPutAtTheTopEdgeGetsItsTitleBarBelowIt", { 283, 0, 800, 600 }, {}, std::nullopt, Laptop,
        { 283, 36, 800, 600 } },
    { "AWindowRunningUnderTheTaskbarIsMovedUp", { 100, 500, 400, 300 }, {}, std::nullopt, Laptop,
        { 100, 424, 400, 300 } },
    { "AWindowRunningOffTheRightIsMovedLeft", { 1200, 100, 400, 300 }, {}, std::nullopt, Laptop,
        { 962, 100, 400, 300 } },
    { "AWindowWiderThanTheRoomIsMadeAsWideAsIt", { 0, 0, 1600, 500 }, {}, Laptop, Laptop, { 4, 130, 1358, 500 } },
    { "AMinimumWiderThanTheRoomKeepsTheLeftEdgeOnScreen", { 0, 0, 1400, 300 }, { 1400, 300 }, Laptop, Laptop,
        { 4, 230, 1400, 300 } },
    { "AWindowOnTheSecondScreenStaysThere", { 1500, 100, 600, 400 }, {}, std::nullopt, SecondScreen,
        { 1500, 100, 600, 400 } },
    { "ADialogIsCentredOnItsParent", { 0, 0, 400, 300 }, {}, QRect(100, 100, 800, 600), Laptop,
        { 300, 266, 400, 300 } },
    { "ADialogCentredOnAParentInTheCornerStaysInsideTheRoom", { 0, 0, 400, 300 }, {}, QRect(1000, 500, 366, 228),
        Laptop, { 962, 424, 400, 300 } },
};

void PrintTo(const PlaceCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowFitPlace : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(WindowFitPlace, OpensTheWindowWithItsFrameInsideTheRoom)
{
    const PlaceCase &c = GetParam();
    const QRect placed = windowfit::place({ c.client, windowfit::AssumedFrame, c.minimum, c.centreOn }, c.area);
    EXPECT_EQ(placed, c.expected);
    const QRect framed = placed.marginsAdded(windowfit::AssumedFrame);
    // The title bar is always on screen; the whole frame is wherever the minimum allows it.
    EXPECT_GE(framed.top(), c.area.top());
    EXPECT_GE(framed.left(), c.area.left());
    if (framed.width() <= c.area.width() && framed.height() <= c.area.height()) {
        EXPECT_TRUE(c.area.contains(framed));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowFitPlace, ::testing::ValuesIn(placeCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowFit, AScreenThatReportsNoTaskbarIsGivenOne)
{
    const QRect screen(0, 0, 1366, 768);
    EXPECT_EQ(windowfit::usableArea(screen, screen), QRect(0, 0, 1366, 728));
    // One the screen reports is the one there is, wherever it lies.
    const QRect belowTopPanel(0, 32, 1366, 736);
    EXPECT_EQ(windowfit::usableArea(screen, belowTopPanel), belowTopPanel);
}

TEST(WindowFit, AFrameWithoutATitleBarIsOneThePlatformDoesNotKnowYet)
{
    EXPECT_EQ(windowfit::frameOf(QMargins()), windowfit::AssumedFrame);
    EXPECT_EQ(windowfit::frameOf(QMargins(2, 2, 2, 2)), windowfit::AssumedFrame);
    EXPECT_EQ(windowfit::frameOf(QMargins(1, 22, 1, 1)), QMargins(1, 22, 1, 1));
    EXPECT_EQ(windowfit::frameOf(QMargins(8, 31, 8, 8)), QMargins(8, 31, 8, 8));
    EXPECT_EQ(windowfit::frameOf(QMargins(), true), QMargins());
}

} // namespace
