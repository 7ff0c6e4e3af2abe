#pragma once
// A map from an object's address to a pointer, open by address with linear
// probing, that grows with its entries and shrinks again as they leave.
//
// The update manager files every observed object and every observer here: a
// document observes each object of its model, so an open building puts a
// million subjects in the table, and every freed object asks the table
// whether it was one. A chained table with a fixed number of buckets walked
// chains of dozens of entries, each entry an allocation of its own, for
// every subscription and every object freed.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sy
{

template <class V> class TAddressMap
{
public:
    TAddressMap() = default;

    std::size_t Count() const noexcept { return fCount; }
    std::size_t Capacity() const noexcept { return fSlots.size(); }

    // The value filed under the key, or nullptr.
    V* Find(const void* key) const noexcept
    {
        if (fCount == 0 || !key)
            return nullptr;
        const auto k = reinterpret_cast<std::uintptr_t>(key);
        for (std::size_t i = SlotOf(k);; i = (i + 1) & fMask)
        {
            const TSlot& s = fSlots[i];
            if (s.Key == k)
                return s.Value;
            if (s.Key == 0)
                return nullptr;
        }
    }

    // Files the value under a key that is not in the map yet (a null key is
    // not filed).
    void Add(const void* key, V* value)
    {
        if (!key)
            return;
        // at most half the slots in use: a miss (most freed objects were never
        // observed) ends within a few slots
        if ((fCount + 1) * 2 > fSlots.size())
            Rehash(fSlots.empty() ? kMinCapacity : fSlots.size() * 2);
        Place(reinterpret_cast<std::uintptr_t>(key), value);
        ++fCount;
    }

    // Takes the key out and answers its value; nullptr when it was absent.
    V* Remove(const void* key) noexcept
    {
        if (fCount == 0 || !key)
            return nullptr;
        const auto k = reinterpret_cast<std::uintptr_t>(key);
        std::size_t i = SlotOf(k);
        while (fSlots[i].Key != k)
        {
            if (fSlots[i].Key == 0)
                return nullptr;
            i = (i + 1) & fMask;
        }
        V* value = fSlots[i].Value;
        // the entries after the hole that probed past it move into it, so
        // that no search stops short and no tombstone is left
        for (std::size_t j = (i + 1) & fMask; fSlots[j].Key != 0; j = (j + 1) & fMask)
        {
            const std::size_t home = SlotOf(fSlots[j].Key);
            // j's entry may fill the hole unless its home lies in (i, j]
            if (((j - home) & fMask) >= ((j - i) & fMask))
            {
                fSlots[i] = fSlots[j];
                i = j;
            }
        }
        fSlots[i] = TSlot{};
        --fCount;
        // a closed document leaves its room to the next one, not for ever
        if (fSlots.size() > kMinCapacity && fCount * 8 < fSlots.size())
            Shrink();
        return value;
    }

    // Every value, in no particular order; the map is left empty.
    std::vector<V*> ExtractAll()
    {
        std::vector<V*> values;
        values.reserve(fCount);
        ForEach([&](V* value) { values.push_back(value); });
        Clear();
        return values;
    }

    template <class F> void ForEach(F&& f) const
    {
        for (const TSlot& s : fSlots)
            if (s.Key != 0)
                f(s.Value);
    }

    void Clear() noexcept
    {
        std::vector<TSlot>().swap(fSlots);
        fMask = 0;
        fCount = 0;
    }

private:
    struct TSlot
    {
        std::uintptr_t Key = 0;
        V* Value = nullptr;
    };

    static constexpr std::size_t kMinCapacity = 64;

    std::size_t SlotOf(std::uintptr_t key) const noexcept
    {
        // Fibonacci hashing: neighbouring objects, a few dozen bytes apart,
        // land far apart
        return static_cast<std::size_t>(((key >> 3) * 0x9E3779B97F4A7C15ull) >> fShift) & fMask;
    }

    void Place(std::uintptr_t key, V* value) noexcept
    {
        std::size_t i = SlotOf(key);
        while (fSlots[i].Key != 0)
            i = (i + 1) & fMask;
        fSlots[i].Key = key;
        fSlots[i].Value = value;
    }

    void Rehash(std::size_t capacity)
    {
        std::vector<TSlot> old(capacity);
        old.swap(fSlots);
        fMask = capacity - 1;
        fShift = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1)
            --fShift;
        for (const TSlot& s : old)
            if (s.Key != 0)
                Place(s.Key, s.Value);
    }

    void Shrink()
    {
        std::size_t capacity = fSlots.size();
        while (capacity > kMinCapacity && fCount * 4 < capacity)
            capacity /= 2;
        Rehash(capacity);
    }

    std::vector<TSlot> fSlots;
    std::size_t fMask = 0;
    unsigned fShift = 64;
    std::size_t fCount = 0;
};

} // namespace sy
