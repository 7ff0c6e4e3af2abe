#include "Material/matNameIndex.h"

#include <algorithm>
#include <utility>

namespace sy
{

namespace
{
char UpperChar(char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

uint32_t TMaterialNameIndex::HashOf(std::string_view name) noexcept
{
    // FNV-1a over the upper-cased bytes
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(UpperChar(c))) * 16777619u;
    return h;
}

bool TMaterialNameIndex::Matches(const TItem& item, uint32_t hash, std::string_view name) noexcept
{
    if (!item.Entry || item.Hash != hash || item.Key.size() != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (item.Key[i] != UpperChar(name[i]))
            return false;
    return true;
}

void TMaterialNameIndex::Clear()
{
    fSlots.clear();
    fCount = 0;
    fSeq = 0;
}

void TMaterialNameIndex::Insert(std::string upperName, TMaterialBaseProxy* link, TMaterialEntry* entry)
{
    if (!entry)
        return;
    if (static_cast<size_t>(fCount + 1) * 2 > fSlots.size())
        Grow();
    TItem item;
    item.Hash = HashOf(upperName);
    item.Seq = ++fSeq;
    item.Link = link;
    item.Entry = entry;
    item.Key = std::move(upperName);
    Place(std::move(item));
    ++fCount;
}

void TMaterialNameIndex::Place(TItem item)
{
    // linear probing; an item takes the place of an older one of the same
    // name, which moves on, so that the newest comes first on the path
    for (size_t i = Home(item.Hash);; i = (i + 1) & (fSlots.size() - 1))
    {
        TItem& slot = fSlots[i];
        if (!slot.Entry)
        {
            slot = std::move(item);
            return;
        }
        if (slot.Hash == item.Hash && slot.Key == item.Key && slot.Seq < item.Seq)
            std::swap(slot, item);
    }
}

void TMaterialNameIndex::Grow()
{
    std::vector<TItem> old;
    old.swap(fSlots);
    fSlots.resize(std::max<size_t>(16, old.size() * 2));
    std::vector<TItem*> live;
    for (TItem& it : old)
        if (it.Entry)
            live.push_back(&it);
    std::sort(live.begin(), live.end(), [](const TItem* a, const TItem* b) { return a->Seq < b->Seq; });
    for (TItem* it : live)
        Place(std::move(*it));
}

const TMaterialNameIndex::TItem* TMaterialNameIndex::Find(std::string_view name) const noexcept
{
    if (fSlots.empty())
        return nullptr;
    const uint32_t h = HashOf(name);
    for (size_t i = Home(h);; i = (i + 1) & (fSlots.size() - 1))
    {
        const TItem& slot = fSlots[i];
        if (!slot.Entry)
            return nullptr;
        if (Matches(slot, h, name))
            return &slot;
    }
}

void TMaterialNameIndex::EraseAt(size_t i)
{
    // backward shift: later items of the cluster move up where their home
    // allows, so that no probe path is cut (the order on a path is kept)
    const size_t mask = fSlots.size() - 1;
    fSlots[i] = TItem();
    --fCount;
    for (size_t j = (i + 1) & mask; fSlots[j].Entry; j = (j + 1) & mask)
    {
        const size_t k = Home(fSlots[j].Hash);
        const bool between = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (between)
            continue;
        fSlots[i] = std::move(fSlots[j]);
        fSlots[j] = TItem();
        i = j;
    }
}

void TMaterialNameIndex::RemoveNewest(std::string_view name)
{
    if (fSlots.empty())
        return;
    const uint32_t h = HashOf(name);
    for (size_t i = Home(h); fSlots[i].Entry; i = (i + 1) & (fSlots.size() - 1))
        if (Matches(fSlots[i], h, name))
        {
            EraseAt(i);
            return;
        }
}

void TMaterialNameIndex::RemoveEntry(std::string_view name, const TMaterialEntry* entry)
{
    if (fSlots.empty())
        return;
    const uint32_t h = HashOf(name);
    size_t i = Home(h);
    while (fSlots[i].Entry)
    {
        // an item of the same entry filed under another name may stand on
        // this name's path: it stays
        if (fSlots[i].Entry == entry && Matches(fSlots[i], h, name))
            EraseAt(i); // slot i now holds the next item of the path (or none)
        else
            i = (i + 1) & (fSlots.size() - 1);
    }
}

} // namespace sy
