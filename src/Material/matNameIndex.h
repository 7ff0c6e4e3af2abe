#pragma once
// The name index of the material-database lists: upper-cased names to list
// entries, duplicates allowed (the newest entry of a name shadows the older
// ones until it is removed). An open-addressing table in one block, so that
// a look-up touches a slot or two instead of a chain of heap nodes; it grows
// with the list.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TMaterialEntry;
class TMaterialBaseProxy;

class TMaterialNameIndex
{
public:
    struct TItem
    {
        uint32_t Hash = 0;
        uint32_t Seq = 0;
        // the entry's reference: a look-up reaches the object without a call
        // through the entry
        TMaterialBaseProxy* Link = nullptr;
        TMaterialEntry* Entry = nullptr; // none: the slot is free
        std::string Key;                 // upper-cased
    };

    // The hash of the upper-cased name (no upper-cased copy is made).
    static uint32_t HashOf(std::string_view name) noexcept;

    void Clear();
    // Ahead of the older items of the same name.
    void Insert(std::string upperName, TMaterialBaseProxy* link, TMaterialEntry* entry);
    // The newest item of the name (compared upper-cased), none when absent.
    const TItem* Find(std::string_view name) const noexcept;
    // Removes the newest item of the name.
    void RemoveNewest(std::string_view name);
    // Removes every item of the entry (filed under the name).
    void RemoveEntry(std::string_view name, const TMaterialEntry* entry);
    int Count() const noexcept { return fCount; }

private:
    size_t Home(uint32_t hash) const noexcept { return hash & (fSlots.size() - 1); }
    static bool Matches(const TItem& item, uint32_t hash, std::string_view name) noexcept;
    void Place(TItem item);
    void EraseAt(size_t i);
    void Grow();

    std::vector<TItem> fSlots;
    int fCount = 0;
    uint32_t fSeq = 0;
};

} // namespace sy
