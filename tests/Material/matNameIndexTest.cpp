#include "Material/matNameIndex.h"
#include "Material/matText.h"

#include <gtest/gtest.h>

#include <random>

using namespace sy;

namespace
{
// Stand-ins for entries: only their addresses are used.
TMaterialEntry* EntryNo(int i)
{
    static char cells[4096];
    return reinterpret_cast<TMaterialEntry*>(&cells[i]);
}

struct TModelItem
{
    std::string Key;
    int Entry;
};
} // namespace

TEST(MaterialNameIndex, AgreesWithAPlainListUnderRandomChanges)
{
    // growth, probe paths across the table's end and removal by backward
    // shift must keep every name findable and the newest duplicate first
    std::mt19937 rng(7);
    TMaterialNameIndex index;
    std::vector<TModelItem> model; // oldest first
    const char* names[] = {"a", "B", "ab", "AB", "abc", "Mz-1", "mz-1", "x", "Y", "zz", "", "\xE4"};
    int nextEntry = 0;
    for (int step = 0; step < 20000; ++step)
    {
        // (the two draws in sequence, so that every compiler runs the same case)
        const std::string stem = names[rng() % std::size(names)];
        const std::string name = stem + std::to_string(rng() % 40);
        switch (rng() % 4)
        {
        case 0:
        case 1:
        {
            const int e = nextEntry++ % 4096;
            index.Insert(MatUpper(name), nullptr, EntryNo(e));
            model.push_back({MatUpper(name), e});
            break;
        }
        case 2:
        {
            index.RemoveNewest(name);
            for (size_t i = model.size(); i-- > 0;)
                if (model[i].Key == MatUpper(name))
                {
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            break;
        }
        default:
        {
            // removes the items of the newest entry of the name
            int entry = -1;
            for (size_t i = model.size(); i-- > 0 && entry < 0;)
                if (model[i].Key == MatUpper(name))
                    entry = model[i].Entry;
            if (entry < 0)
                break;
            index.RemoveEntry(name, EntryNo(entry));
            std::erase_if(model,
                          [&](const TModelItem& m) { return m.Entry == entry && m.Key == MatUpper(name); });
            break;
        }
        }
        ASSERT_EQ(index.Count(), static_cast<int>(model.size())) << step;
        const std::string probeStem = names[rng() % std::size(names)];
        const std::string probe = probeStem + std::to_string(rng() % 40);
        const TMaterialEntry* expected = nullptr;
        for (size_t i = model.size(); i-- > 0 && !expected;)
            if (model[i].Key == MatUpper(probe))
                expected = EntryNo(model[i].Entry);
        const auto* found = index.Find(probe);
        ASSERT_EQ(found ? found->Entry : nullptr, expected) << step << " " << probe;
    }
}
