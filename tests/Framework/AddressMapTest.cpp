#include "Framework/AddressMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

using namespace sy;

namespace
{

// Keys as the update manager files them: addresses of objects a few dozen
// bytes apart, so that neighbours probe into each other's runs.
const void* AddressMapKey(std::vector<char>& arena, std::size_t i)
{
    return arena.data() + 16 + i * 24;
}

} // namespace

// Random adds and removes against an ordered map, through growth and back
// down through the shrinks: every entry found with its value, no removed one
// found, and removing what is absent changes nothing.
TEST(AddressMap, AgreesWithAnOrderedMapThroughGrowthAndShrinking)
{
    std::vector<char> arena(16 + 24 * 4096);
    std::vector<int> values(4096);
    TAddressMap<int> map;
    std::map<const void*, int*> oracle;
    std::mt19937 random(7);
    auto check = [&]
    {
        ASSERT_EQ(map.Count(), oracle.size());
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const void* key = AddressMapKey(arena, i);
            auto it = oracle.find(key);
            ASSERT_EQ(map.Find(key), it == oracle.end() ? nullptr : it->second) << i;
        }
    };
    // grow to all keys in a random order with removals between, then empty
    // the map again
    for (int round = 0; round < 3; ++round)
    {
        const std::size_t target = round == 1 ? 200 : values.size();
        for (int step = 0; step < 20000; ++step)
        {
            const std::size_t i = random() % values.size();
            const void* key = AddressMapKey(arena, i);
            const bool grow = oracle.size() < target ? random() % 4 != 0 : random() % 4 == 0;
            if (grow && !oracle.count(key))
            {
                map.Add(key, &values[i]);
                oracle[key] = &values[i];
            }
            else if (!grow)
            {
                auto it = oracle.find(key);
                EXPECT_EQ(map.Remove(key), it == oracle.end() ? nullptr : it->second);
                if (it != oracle.end())
                    oracle.erase(it);
            }
        }
        check();
        for (auto it = oracle.begin(); it != oracle.end(); it = oracle.erase(it))
            EXPECT_EQ(map.Remove(it->first), it->second);
        EXPECT_EQ(map.Count(), 0u);
        check();
    }
    // emptied, the map gave its room back
    EXPECT_LE(map.Capacity(), 64u);
}

TEST(AddressMap, NullKeysAreNeverFiledAndExtractingEmptiesTheMap)
{
    int a = 0, b = 0;
    TAddressMap<int> map;
    EXPECT_EQ(map.Find(&a), nullptr);
    EXPECT_EQ(map.Remove(&a), nullptr);
    map.Add(nullptr, &a);
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.Find(nullptr), nullptr);
    map.Add(&a, &a);
    map.Add(&b, &b);
    std::vector<int*> all = map.ExtractAll();
    std::sort(all.begin(), all.end());
    std::vector<int*> expected{&a, &b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.Find(&a), nullptr);
    map.Add(&a, &b);
    EXPECT_EQ(map.Find(&a), &b);
}
