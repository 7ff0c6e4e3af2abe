#pragma once
// An open-addressing hash map from an integer key (object handle or address)
// to a small value. The object registry, the relocation table and the read
// flags of a read touch it for every block of a file with up to millions of
// objects; a chained table with a fixed bucket count would turn those look-ups
// into long list walks.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sy
{

template <class V> class TspIdMap
{
public:
    TspIdMap() { Rehash(16); }

    std::size_t Count() const noexcept { return fCount; }
    bool IsEmpty() const noexcept { return fCount == 0; }

    void Clear()
    {
        fSlots.clear();
        fSlots.resize(16);
        fMask = 15;
        fCount = 0;
        fUsed = 0;
    }

    void Reserve(std::size_t n)
    {
        std::size_t cap = 16;
        while (cap < n * 2 + 2)
            cap *= 2;
        if (cap > fSlots.size())
            Rehash(cap);
    }

    V* Find(uint64_t key) noexcept
    {
        std::size_t i = Hash(key) & fMask;
        for (;;)
        {
            Slot& s = fSlots[i];
            if (s.State == kEmpty)
                return nullptr;
            if (s.State == kFull && s.Key == key)
                return &s.Value;
            i = (i + 1) & fMask;
        }
    }
    const V* Find(uint64_t key) const noexcept { return const_cast<TspIdMap*>(this)->Find(key); }
    bool Contains(uint64_t key) const noexcept { return Find(key) != nullptr; }

    // Inserts or replaces; answers true when the key was new.
    bool Put(uint64_t key, V value)
    {
        // at most half the slots in use (deleted ones included)
        if ((fUsed + 1) * 2 > fSlots.size())
            Rehash((fCount + 1) * 4 > fSlots.size() ? fSlots.size() * 2 : fSlots.size());
        std::size_t i = Hash(key) & fMask;
        std::size_t tomb = SIZE_MAX;
        for (;;)
        {
            Slot& s = fSlots[i];
            if (s.State == kEmpty)
                break;
            if (s.State == kFull && s.Key == key)
            {
                s.Value = std::move(value);
                return false;
            }
            if (s.State == kDeleted && tomb == SIZE_MAX)
                tomb = i;
            i = (i + 1) & fMask;
        }
        if (tomb != SIZE_MAX)
            i = tomb;
        else
            ++fUsed;
        fSlots[i].State = kFull;
        fSlots[i].Key = key;
        fSlots[i].Value = std::move(value);
        ++fCount;
        return true;
    }

    // The value of the key, inserting `value` when the key is absent; the
    // flag tells whether it was inserted.
    std::pair<V*, bool> FindOrPut(uint64_t key, V value)
    {
        if ((fUsed + 1) * 2 > fSlots.size())
            Rehash((fCount + 1) * 4 > fSlots.size() ? fSlots.size() * 2 : fSlots.size());
        std::size_t i = Hash(key) & fMask;
        std::size_t tomb = SIZE_MAX;
        for (;;)
        {
            Slot& s = fSlots[i];
            if (s.State == kEmpty)
                break;
            if (s.State == kFull && s.Key == key)
                return {&s.Value, false};
            if (s.State == kDeleted && tomb == SIZE_MAX)
                tomb = i;
            i = (i + 1) & fMask;
        }
        if (tomb != SIZE_MAX)
            i = tomb;
        else
            ++fUsed;
        fSlots[i].State = kFull;
        fSlots[i].Key = key;
        fSlots[i].Value = std::move(value);
        ++fCount;
        return {&fSlots[i].Value, true};
    }

    // Answers true when an entry was removed (its value in `removed`).
    bool Remove(uint64_t key, V* removed = nullptr)
    {
        std::size_t i = Hash(key) & fMask;
        for (;;)
        {
            Slot& s = fSlots[i];
            if (s.State == kEmpty)
                return false;
            if (s.State == kFull && s.Key == key)
            {
                if (removed)
                    *removed = std::move(s.Value);
                s.Value = V{};
                s.State = kDeleted;
                --fCount;
                return true;
            }
            i = (i + 1) & fMask;
        }
    }

    static std::size_t HashOf(uint64_t k) noexcept { return Hash(k); }

    template <class F> void ForEach(F&& f)
    {
        for (Slot& s : fSlots)
            if (s.State == kFull)
                f(s.Key, s.Value);
    }

private:
    enum : uint8_t
    {
        kEmpty,
        kFull,
        kDeleted
    };
    struct Slot
    {
        uint64_t Key = 0;
        V Value{};
        uint8_t State = kEmpty;
    };

    static std::size_t Hash(uint64_t k) noexcept
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ULL;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }

    void Rehash(std::size_t capacity)
    {
        std::vector<Slot> old = std::move(fSlots);
        fSlots.clear();
        fSlots.resize(capacity);
        fMask = capacity - 1;
        fCount = 0;
        fUsed = 0;
        for (Slot& s : old)
            if (s.State == kFull)
                Put(s.Key, std::move(s.Value));
    }

    std::vector<Slot> fSlots;
    std::size_t fMask = 0;
    std::size_t fCount = 0;
    std::size_t fUsed = 0; // full and deleted slots
};

} // namespace sy
