// The window of the simulated card reader: a swiped track or a typed number, or a cancel.
#include "platform/payment/ui/SimulatedCardReaderWindow.h"

#include "tests/support/Screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs once for the swipe window and once for the keyed-only window. Only the keyed-only window's
// instructions start with "Key in".
TEST(SimulatedCardReaderWindowTest, SmokeSwipeAndKeyedEntry)
{
    for (const bool keyedOnly : { false, true }) {
        // The window deletes itself once closed.
        QPointer<payment::SimulatedCardReaderWindow> window = new payment::SimulatedCardReaderWindow(keyedOnly);
        QStringList entered;
        window->onEntered = [&](const QString &text) { entered << text; };
        window->show();
        testsupport::saveScreen(window,
            keyedOnly ? QStringLiteral("card-reader-simulator-keyed") : QStringLiteral("card-reader-simulator"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Card Reader Simulator"));
        EXPECT_EQ(window->labInstructions->text().startsWith(QStringLiteral("Key in")), keyedOnly);
        // The typed text looks like a stripe track, and it is handed to onEntered unchanged.
        QTest::keyClicks(window->edCard, QStringLiteral(";958=2512?"));
        QTest::keyClick(window->edCard, Qt::Key_Return);
        EXPECT_FALSE(window->isVisible());
        // A second Return after the window is hidden must not call onEntered again.
        QTest::keyClick(window->edCard, Qt::Key_Return);
        EXPECT_EQ(entered, QStringList { QStringLiteral(";958=2512?") }) << "answered once";
        // Delivering the posted deferred deletes runs the window's own deletion, so the QPointer
        // turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

// The cancel button, Escape and close() must each call onCancelled exactly once and never call
// onEntered.
TEST(SimulatedCardReaderWindowTest, CancelEscapeAndCloseCancelTheRead)
{
    for (int way = 0; way < 3; ++way) {
        auto *window = new payment::SimulatedCardReaderWindow(false);
        int cancelled = 0;
        bool entered = false;
        window->onCancelled = [&] { ++cancelled; };
        window->onEntered = [&](const QString &) { entered = true; };
        window->show();
        if (way == 0)
            QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
        EXPECT_EQ(cancelled, 1) << way;
        EXPECT_FALSE(entered);
        // Each window is deleted before the next round, since the raw pointer is not kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
