#pragma once

#include <QString>

namespace payment {

// The control that drives a workstation's magnetic-stripe readers and PIN pads and talks to
// the card server. Requests and answers are "TStream" documents; every call blocks until the
// device or the server answers, while the control keeps the program's windows responsive so
// that cancelRequest() can be called from them. processControl is the card services'
// dialog setting, handed through unchanged.
class StripeControl
{
public:
    virtual ~StripeControl() = default;

    virtual void setResponseTimeout(int seconds) = 0;
    virtual void setConnectTimeout(int seconds) = 0;
    // The device document: "NumSecureDevices" and one block per device, one element a line.
    virtual QString getDevicesInfo() = 0;
    virtual QString processTransaction(
        const QString &request, int processControl, const QString &clientServerPassword, const QString &userTraceData)
        = 0;
    // Makes a running processTransaction return with the device's cancel answer.
    virtual void cancelRequest() = 0;
    // Answers "CmdStatus" and, on success, "IpAddress".
    virtual QString getIPAddressFromHostName(const QString &hostName, int processControl) = 0;
    virtual QString pingStoredServerList(const QString &ipPort, int processControl) = 0;
    virtual QString serverIPConfig(const QString &hostList, int processControl) = 0;
};

} // namespace payment
