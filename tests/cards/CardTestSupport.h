#pragma once

#include "cards/TzvCardServices.h"
#include "platform/payment/ScriptedControls.h"
#include "tests/support/TestDatabase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace cardtest {

using Control = payment::ScriptedControls::Control;
using Operation = payment::ScriptedControls::Operation;

// A request text written by hand under tests/fixtures/cards/, its lines joined as the
// controls receive them (a carriage return and line feed after every line).
QString golden(const QString &name);

// An answer document as a control sends it: the elements in the order given, one a line.
QString answer(const QList<QPair<QString, QString>> &elements);
QString approved(const QList<QPair<QString, QString>> &more = {});

// The card services afresh for each test, on scripted controls, with the request running at
// once where no test window is installed. The workstation's stripe device is "IDTech MSR
// Encrypted" (identifier "MSR_1", pad type "MSR"); the chip device list holds "EMV Pad"
// ("EMV_1") when a test starts the chip device.
class CardServicesHarness
{
public:
    void startHarness();
    void stopHarness();

    TzvCardServices &services() { return TzvCardServices::CardService(); }
    // New card services on new scripted controls, for the next case of a table.
    void resetServices();
    // Starts the devices by name ("None" or empty for none); true when the lists were read.
    bool startDevices(const QString &stripeDevice, const QString &chipDevice = {});
    // The workstation of most request tests: COM3, lane 7, terminal T-01, version 4.5, the
    // in-store merchant 494901, the stripe device started.
    void configureLane();
    // The recorded request texts of the stripe or chip control's transactions.
    QStringList sent(Control control = Control::Stripe) const;

    std::shared_ptr<payment::ScriptedControls> controls;
    static const QString StripeDevices;
    static const QString ChipDevices;
    static const QDateTime Now;

private:
    std::shared_ptr<payment::ControlProvider> m_previousControls;
    std::shared_ptr<CardWindowPresenter> m_previousPresenter;
};

class CardServicesTest : public ::testing::Test, public CardServicesHarness
{
protected:
    void SetUp() override { startHarness(); }
    void TearDown() override { stopHarness(); }
};

// The card services harness beside a fresh database of each engine; the harness runs only
// where the database could be made.
class CardServicesEngineTest : public testsupport::EngineTest, public CardServicesHarness
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!db.isValid())
            return;
        startHarness();
    }
    void TearDown() override
    {
        if (db.isValid())
            stopHarness();
        EngineTest::TearDown();
    }
};

} // namespace cardtest
