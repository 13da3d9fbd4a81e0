/*
 * Sets up and tears down the card-service tests and builds the canned texts they exchange.
 * startHarness saves the installed payment controls and card-window presenter, replaces the
 * presenter with none and calls resetServices. resetServices frees the card service and installs
 * fresh scripted controls that know the stripe and chip devices below. It also fixes the clock.
 * Tests then use startDevices and configureLane and read back what was sent; stopHarness puts the
 * saved controls and presenter back.
 */
#include "tests/cards/CardTestSupport.h"

#include <QFile>

namespace cardtest {

// A fixed time is handed to the services through SetClock, so any output that carries a time is
// the same on every run.
const QDateTime CardServicesHarness::Now(QDate(2026, 3, 2), QTime(6, 45));

// The two descriptions here are the stripe names that startDevices recognises when it scripts a
// start answer.
const QString CardServicesHarness::StripeDevices
    = QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                     "<TStream>\r\n"
                     "<NumSecureDevices>2</NumSecureDevices>\r\n"
                     "<SecureDevice1>\r\n"
                     "<Description1>IDTech MSR Encrypted</Description1>\r\n"
                     "<Interface1>USB</Interface1>\r\n"
                     "<SecureDeviceID1>MSR_1</SecureDeviceID1>\r\n"
                     "<NumPadTypes1>1</NumPadTypes1>\r\n"
                     "<SecureDevice1PadType1>MSR</SecureDevice1PadType1>\r\n"
                     "</SecureDevice1>\r\n"
                     "<SecureDevice2>\r\n"
                     "<Description2>Counter Pad</Description2>\r\n"
                     "<Interface2>COM</Interface2>\r\n"
                     "<SecureDeviceID2>PAD_2</SecureDeviceID2>\r\n"
                     "<NumPadTypes2>1</NumPadTypes2>\r\n"
                     "<SecureDevice2PadType1>PINPAD</SecureDevice2PadType1>\r\n"
                     "</SecureDevice2>\r\n"
                     "</TStream>\r\n");

const QString CardServicesHarness::ChipDevices = QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                                                "<TStream>\r\n"
                                                                "<NumSecureDevices>1</NumSecureDevices>\r\n"
                                                                "<SecureDevice1>\r\n"
                                                                "<Description1>EMV Pad</Description1>\r\n"
                                                                "<Interface1>USB</Interface1>\r\n"
                                                                "<SecureDeviceID1>EMV_1</SecureDeviceID1>\r\n"
                                                                "</SecureDevice1>\r\n"
                                                                "</TStream>\r\n");

QString golden(const QString &name)
{
    // The fixture directory comes from a compile-time macro, so fixtures are read from the source
    // tree, not the build folder.
    QFile file(QStringLiteral(TALVENMARK_SOURCE_DIR "/tests/fixtures/cards/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        // ADD_FAILURE does not stop the test. The empty text returned then fails the comparison as
        // well.
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return {};
    }
    QString text;
    // Empty lines are dropped and every kept line ends in CRLF. A fixture can therefore hold
    // LF-ended lines but cannot express a blank line.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

QString answer(const QList<QPair<QString, QString>> &elements)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n<TStream>\r\n<CmdResponse>\r\n");
    for (const auto &[name, value] : elements)
        text += QStringLiteral("<%1>%2</%1>\r\n").arg(name, value);
    return text + QStringLiteral("</CmdResponse>\r\n</TStream>\r\n");
}

QString approved(const QList<QPair<QString, QString>> &more)
{
    // The four approval elements always come first, and extra elements are appended after them.
    return answer(QList<QPair<QString, QString>> { { QStringLiteral("ResponseOrigin"), QStringLiteral("Processor") },
                      { QStringLiteral("DSIXReturnCode"), QStringLiteral("000000") },
                      { QStringLiteral("CmdStatus"), QStringLiteral("Approved") },
                      { QStringLiteral("TextResponse"), QStringLiteral("AP") } }
        + more);
}

void CardServicesHarness::startHarness()
{
    // installControls returns the controls it replaces; they are kept here so stopHarness can put
    // them back.
    m_previousControls = payment::installControls(nullptr);
    m_previousPresenter = TzvCardServices::setCardWindowPresenter(nullptr);
    resetServices();
}

void CardServicesHarness::resetServices()
{
    // The previous card service is freed before new controls are installed, so no device, server
    // or setting state carries over.
    TzvCardServices::FreeCardService();
    controls = std::make_shared<payment::ScriptedControls>();
    controls->setDevices(Control::Stripe, StripeDevices);
    controls->setDevices(Control::Chip, ChipDevices);
    payment::installControls(controls);
    services().SetClock([] { return Now; });
}

void CardServicesHarness::stopHarness()
{
    // Undoes startHarness in reverse order: the service goes first, then the presenter and
    // controls are restored.
    TzvCardServices::FreeCardService();
    TzvCardServices::setCardWindowPresenter(m_previousPresenter);
    payment::installControls(m_previousControls);
}

bool CardServicesHarness::startDevices(const QString &stripeDevice, const QString &chipDevice)
{
    services().SetPDCDeviceName(stripeDevice);
    services().SetEMVDeviceName(chipDevice);
    // Only a stripe device without a chip device is started with a request.
    const bool knownStripe
        = stripeDevice == QLatin1String("IDTech MSR Encrypted") || stripeDevice == QLatin1String("Counter Pad");
    // Only a recognised stripe device with no chip device sends a start request, so only then is
    // an answer scripted. Any other setup starts without consuming one.
    if (knownStripe && chipDevice.isEmpty())
        controls->answer(Control::Stripe, Operation::Transaction,
            answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") } }));
    QString message;
    const bool started = services().InitializeDevices(message);
    // The start request is cleared, so each test sees only the requests it causes itself.
    controls->clearRequests();
    return started;
}

void CardServicesHarness::configureLane()
{
    services().SetComPort(QStringLiteral("COM3"));
    services().SetLaneID(QStringLiteral("7"));
    services().SetTerminalID(QStringLiteral("T-01"));
    services().SetSoftwareVersion(QStringLiteral("4.5"));
    services().SetInStoreNumber(QStringLiteral("494901"));
    // The card server is already known, so the requests go out without a look-up.
    services().SetServerList(QStringLiteral("127.0.0.5"));
}

QStringList CardServicesHarness::sent(Control control) const
{
    // Returns the transaction texts sent through the given control, in the order they were sent.
    return controls->texts(control, Operation::Transaction);
}

} // namespace cardtest
