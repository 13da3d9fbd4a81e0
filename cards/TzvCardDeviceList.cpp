/*
 * Holds devices as owned pointers in one vector, in the order they were added. Valid indexes run
 * from 0 to Count()-1; outside that range Items gives null and SetDevice does nothing. Add appends
 * and returns the new index, which is 0 on an empty list. Lookups walk from the front and return
 * the first match.
 */
#include "cards/TzvCardDeviceList.h"

TzvCardDevice *TzvCardDeviceList::Items(int index) const
{
    return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

void TzvCardDeviceList::SetDevice(int index, std::unique_ptr<TzvCardDevice> device)
{
    if (index >= 0 && index < Count())
        m_items[std::size_t(index)] = std::move(device);
}

int TzvCardDeviceList::Add(std::unique_ptr<TzvCardDevice> anItem)
{
    m_items.push_back(std::move(anItem));
    return Count() - 1;
}

int TzvCardDeviceList::AddDevice(const QString &sDescription, const QString &sDeviceInterface, const QString &sDeviceID,
    const QString &sPadType1, const QString &sPadType2)
{
    auto device = std::make_unique<TzvCardDevice>();
    device->Description = sDescription;
    device->DeviceInterface = sDeviceInterface;
    device->SecureDeviceID = sDeviceID;
    device->PadType1 = sPadType1;
    device->PadType2 = sPadType2;
    return Add(std::move(device));
}

TzvCardDevice *TzvCardDeviceList::FindItemByName(const QString &sName) const
{
    if (sName.isEmpty())
        return nullptr;
    for (const auto &device : m_items)
        if (device && device->Description == sName)
            return device.get();
    return nullptr;
}

int TzvCardDeviceList::IndexOf(const TzvCardDevice *anItem) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[std::size_t(i)].get() == anItem)
            return i;
    return -1;
}
