#pragma once

#include <QString>
#include <memory>
#include <vector>

// A card processor and what it allows.
class TzvCardProcessor
{
public:
    QString ProcessorName;
    QString ProcessorType;
    bool AllowTips = false;
    bool AllowBarTabs = false;
};

class TzvCardProcessorList
{
public:
    int Count() const { return int(m_items.size()); }
    TzvCardProcessor *Items(int index) const;
    void SetProcessor(int index, std::unique_ptr<TzvCardProcessor> processor);
    void Clear() { m_items.clear(); }
    int Add(std::unique_ptr<TzvCardProcessor> anItem);
    int AddProcessor(const QString &sName, const QString &sType, bool boAllowTips, bool boAllowBarTabs);
    // The first processor whose name, upper-cased, occurs in the given name upper-cased.
    TzvCardProcessor *FindItemByName(const QString &sName) const;
    int IndexOf(const TzvCardProcessor *anItem) const;

private:
    std::vector<std::unique_ptr<TzvCardProcessor>> m_items;
};
