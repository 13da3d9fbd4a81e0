#pragma once

#include <QString>
#include <memory>
#include <vector>

// A card device as a payment control reports it.
class TzvCardDevice
{
public:
    QString Description;
    QString DeviceInterface;
    QString SecureDeviceID;
    QString PadType1;
    QString PadType2;
};

// The devices one control reports, in its order; the list owns them.
class TzvCardDeviceList
{
public:
    int Count() const { return int(m_items.size()); }
    // The device at an index; null outside the list.
    TzvCardDevice *Items(int index) const;
    void SetDevice(int index, std::unique_ptr<TzvCardDevice> device);
    void Clear() { m_items.clear(); }
    int Add(std::unique_ptr<TzvCardDevice> anItem);
    int AddDevice(const QString &sDescription, const QString &sDeviceInterface, const QString &sDeviceID,
        const QString &sPadType1, const QString &sPadType2);
    // The first device whose description equals the name exactly; null for an empty name.
    TzvCardDevice *FindItemByName(const QString &sName) const;
    int IndexOf(const TzvCardDevice *anItem) const;

private:
    std::vector<std::unique_ptr<TzvCardDevice>> m_items;
};
