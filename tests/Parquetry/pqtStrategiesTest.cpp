/*
 * Drives the strategy registry, one shared instance that sorts strategies into categories by name.
 * Each test fills a category through the reference that AddCategory returns, then asks the
 * registry by category name and key or caption. The fixture has an instance ready before a test
 * and tears it down afterwards, so strategies added in one test do not reach the next. TCounting
 * makes notifications and frees visible.
 */
#include "Parquetry/pqtStrategies.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{

class Strategies : public ::testing::Test
{
protected:
    void SetUp() override { TpqtStrategies::Instance(); }
    void TearDown() override { UnregisterParquetry(); }
    static TpqtStrategies& Registry() { return TpqtStrategies::Instance(); }
};

// A strategy that counts what it is told and when it is freed.
class TCounting : public TLayerStrategy
{
public:
    // The freed counter is borrowed and must outlive the strategy; null means that its end is not
    // counted.
    TCounting(std::string key, std::string caption, bool isDefault, int* freed, bool shared = false)
        : TLayerStrategy(std::move(key), std::move(caption), isDefault, shared), fFreed(freed)
    {
    }
    ~TCounting() override
    {
        if (fFreed)
            ++*fFreed;
    }
    // Leaves the cluster pointer untouched, so a test may notify with null.
    void OptionsChanged(const std::string& ruleSet, ToptCluster*) override { Told.push_back(ruleSet); }
    std::vector<std::string> Told;

private:
    int* fFreed;
};

} // namespace

// As the program runs: nothing registered, every look-up finds nothing.
TEST_F(Strategies, NoStrategyRegistered)
{
    for (const char* category : {"RULE", "LAYER", "SEGMENT", "GAP"})
    {
        // Names the category in a failure message, since the same checks run four times.
        SCOPED_TRACE(category);
        EXPECT_EQ(Registry().GetDefault(category), nullptr);
        EXPECT_EQ(Registry().CountInCategory(category), 0);
        EXPECT_EQ(Registry().FindByKey(category, "SingleLayerHeightStrategy"), nullptr);
        EXPECT_EQ(Registry().KeyOfCaption(category, "x"), "");
        EXPECT_EQ(Registry().CaptionOfKey(category, "x"), "");
        std::vector<std::string> captions;
        Registry().GetCaptions(category, captions);
        EXPECT_TRUE(captions.empty());
    }
    // an empty category answers as a missing one
    Registry().AddCategory("LAYER");
    EXPECT_EQ(Registry().GetDefault("LAYER"), nullptr);
    EXPECT_EQ(Registry().FindByCaption("LAYER", "x"), nullptr);
}

// Without a default flag the first is the default; an unknown key or
// caption finds the default; names are compared exactly.
TEST_F(Strategies, LookUpsAndDefaults)
{
    TpqtStrategyCategory& layers = Registry().AddCategory("LAYER");
    layers.Add(std::make_unique<TCounting>("One", "Eine Höhe", false, nullptr));
    layers.Add(std::make_unique<TCounting>("Two", "Zwei Höhen", false, nullptr));
    EXPECT_EQ(Registry().GetDefault("LAYER")->Key, "One");
    EXPECT_EQ(Registry().FindByKey("LAYER", "Two")->Caption, "Zwei Höhen");
    // "two" differs from "Two" in case alone, so the exact comparison misses and the default "One"
    // answers.
    EXPECT_EQ(Registry().FindByKey("LAYER", "two")->Key, "One");
    EXPECT_EQ(Registry().KeyOfCaption("LAYER", "Zwei Höhen"), "Two");
    EXPECT_EQ(Registry().CaptionOfKey("LAYER", "unbekannt"), "Eine Höhe");
    // The fallback works inside a known category; an unknown category name gives null.
    EXPECT_EQ(Registry().FindByKey("layer", "Two"), nullptr);
    // Added last but flagged as default, so it takes over from "One", which was default merely by
    // being first.
    layers.Add(std::make_unique<TCounting>("Three", "Drei", true, nullptr));
    EXPECT_EQ(Registry().GetDefault("LAYER")->Key, "Three");
    EXPECT_EQ(Registry().KeyOfCaption("LAYER", "?"), "Three");
    std::vector<std::string> captions;
    Registry().GetCaptions("LAYER", captions);
    EXPECT_EQ(captions, (std::vector<std::string>{"Eine Höhe", "Zwei Höhen", "Drei"}));
    EXPECT_EQ(Registry().CountInCategory("LAYER"), 3);
}

// Every strategy hears of changed options; a category frees its own
// strategies but not the shared ones.
TEST_F(Strategies, NotificationAndOwnership)
{
    int freed = 0;
    // Declared after the counter, because its destructor still increments it when the test ends.
    TCounting shared("S", "Geteilt", false, &freed, true);
    {
        TpqtStrategyCategory& rules = Registry().AddCategory("RULE");
        rules.Add(std::make_unique<TCounting>("A", "A", false, &freed));
        rules.AddShared(shared);
        auto* own = static_cast<TCounting*>(rules.GetItem(0));
        Registry().NotifyOptionsChanged("Regelwerk 1", nullptr);
        EXPECT_EQ(own->Told, (std::vector<std::string>{"Regelwerk 1"}));
        EXPECT_EQ(shared.Told, (std::vector<std::string>{"Regelwerk 1"}));
        // Add takes ownership, so a strategy flagged as shared is refused.
        EXPECT_THROW(rules.Add(std::make_unique<TCounting>("B", "B", false, nullptr, true)), EAssertionFailed);
    }
    UnregisterParquetry();
    // Only "A" has been freed; the shared strategy lives on the stack until the test returns.
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(TpqtStrategies::InstanceIfAny(), nullptr);
    // Puts an instance back, so that TearDown starts from the same state as in the other tests.
    TpqtStrategies::Instance();
}
