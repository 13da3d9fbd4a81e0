/*
 * Holds processors as owned pointers in one vector, in the order they were added. Indexes outside
 * 0 to Count()-1 give null or no change, and Add returns the new index.
 */
#include "cards/TzvCardProcessorList.h"

TzvCardProcessor *TzvCardProcessorList::Items(int index) const
{
    return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

void TzvCardProcessorList::SetProcessor(int index, std::unique_ptr<TzvCardProcessor> processor)
{
    if (index >= 0 && index < Count())
        m_items[std::size_t(index)] = std::move(processor);
}

int TzvCardProcessorList::Add(std::unique_ptr<TzvCardProcessor> anItem)
{
    m_items.push_back(std::move(anItem));
    return Count() - 1;
}

int TzvCardProcessorList::AddProcessor(
    const QString &sName, const QString &sType, bool boAllowTips, bool boAllowBarTabs)
{
    auto processor = std::make_unique<TzvCardProcessor>();
    processor->ProcessorName = sName;
    processor->ProcessorType = sType;
    processor->AllowTips = boAllowTips;
    processor->AllowBarTabs = boAllowBarTabs;
    return Add(std::move(processor));
}

TzvCardProcessor *TzvCardProcessorList::FindItemByName(const QString &sName) const
{
    // The match runs the other way from an exact one: a stored name counts when it occurs anywhere
    // in the given name, ignoring case, so "ALPHA LINK 2" finds a processor named "Alpha". Empty
    // stored names are skipped, since they occur in every name, and the first match in list order
    // wins.
    const QString upper = sName.toUpper();
    for (const auto &processor : m_items)
        if (processor && !processor->ProcessorName.isEmpty() && upper.contains(processor->ProcessorName.toUpper()))
            return processor.get();
    return nullptr;
}

int TzvCardProcessorList::IndexOf(const TzvCardProcessor *anItem) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[std::size_t(i)].get() == anItem)
            return i;
    return -1;
}
