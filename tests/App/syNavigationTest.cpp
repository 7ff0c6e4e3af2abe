/*
 * Drives TNavigationImplementation over a small model and checks its lists of sites, floors, walls
 * and blocks along with the order of its callbacks. Every callback appends to one log, so a test
 * can compare the exact sequence a call sets off. A choice at one level rebuilds the lists below
 * it and then reports the selection. The selection itself is kept in the model, which the tests
 * confirm by reading it through a separate TnavSelection.
 */
#include "App/syNavigation.h"

#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"
#include "../Model/modTestSupport.h"

namespace sy::test
{
namespace
{

using TStrings = std::vector<std::string>;

class NavigationTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Model = wCreate<TModel>();
        // The walls are given out of order on purpose, so that a sorted list cannot be mistaken
        // for insertion order.
        AddSite("Haus A", {{"EG", {"W10", "W2", "w1"}}, {"OG", {"A1"}}});
        AddSite("Haus B", {{"KG", {}}});
        // List changes are logged as a bare word and selections with the name passed along, so
        // "floors" and "floor EG" stay distinct.
        Navigation.SetOnSitesChanged([this](INavigation*) { Log.push_back("sites"); });
        Navigation.SetOnFloorsChanged([this](INavigation*) { Log.push_back("floors"); });
        Navigation.SetOnWallsChanged([this](INavigation*) { Log.push_back("walls"); });
        Navigation.SetOnBlocksChanged([this](INavigation*) { Log.push_back("blocks"); });
        Navigation.OnSiteSelected = [this](const std::string& n) { Log.push_back(std::string("site ").append(n)); };
        Navigation.OnFloorSelected = [this](const std::string& n) { Log.push_back(std::string("floor ").append(n)); };
        Navigation.OnWallSelected = [this](const std::string& n) { Log.push_back(std::string("wall ").append(n)); };
        Navigation.OnBlockSelected = [this](const std::string& n) { Log.push_back(std::string("block ").append(n)); };
        Model->SelectFirstSite(); // as reading and activating a model do
        Navigation.SetModel(Model.get());
    }
    void TearDown() override
    {
        // The block functions are set globally, and one test installs functions that refer to its
        // local variables.
        SetNavigationBlocks({});
        Model.reset();
        ModelTest::TearDown();
    }
    void AddSite(const std::string& caption, const std::vector<std::pair<std::string, TStrings>>& floors)
    {
        auto site = wCreate<TSite>();
        site->Caption = caption;
        for (const auto& [ident, walls] : floors)
        {
            auto floor = wCreate<TFloor>();
            floor->SetIdent(ident);
            for (const auto& w : walls)
            {
                auto wall = wCreate<TWall>();
                wall->SetIdent(w);
                // The plain pointer is noted before ownership moves to the floor. The map is keyed
                // by name alone, so a later wall of the same name replaces the earlier entry.
                Walls[w] = wall.get();
                floor->GetChildren().Add(wall.release());
            }
            site->GetSiteChildren()->Add(floor.release());
        }
        Model->GetChildren().Add(site.release());
    }

    std::unique_ptr<TModel> Model;
    std::map<std::string, TWall*> Walls;
    TNavigationImplementation Navigation;
    TStrings Log;
};

TEST_F(NavigationTest, ListsFollowTheModelAndWallsComeInNaturalOrder)
{
    // SetModel reports only the sites; the lower lists are filled once SiteSelected runs.
    EXPECT_EQ(Log, TStrings{"sites"}); // SetModel rebuilt the sites
    EXPECT_EQ(Navigation.GetSites(), (TStrings{"Haus A", "Haus B"}));
    Log.clear();
    Navigation.SiteSelected();
    EXPECT_EQ(Log, (TStrings{"floors", "walls", "blocks", "site Haus A"}));
    EXPECT_EQ(Navigation.GetFloors(), (TStrings{"EG", "OG"}));
    // Digits compare as numbers and case is ignored, giving 1, 2, 10. Plain character order would
    // give W10, W2, w1.
    EXPECT_EQ(Navigation.GetWalls(), (TStrings{"w1", "W2", "W10"}));
    EXPECT_EQ(Navigation.GetBlocks(), TStrings{""});
    EXPECT_EQ(Navigation.GetCurrentSite(), "Haus A");
    EXPECT_EQ(Navigation.GetCurrentFloor(), "EG");
    EXPECT_EQ(Navigation.GetCurrentWall(), "");

    // walls that left the model or are being deleted are not listed
    Walls["W2"]->TwObject::SetState(osDetached);
    Walls["w1"]->TwObject::SetState(osPending);
    Navigation.RefreshWalls();
    // The detached W2 drops out, while w1, whose state is osPending, is still expected in the
    // list.
    EXPECT_EQ(Navigation.GetWalls(), (TStrings{"w1", "W10"}));
}

TEST_F(NavigationTest, EqualDesignationsListTheLaterWallFirst)
{
    AddSite("Haus C", {{"DG", {"b", "W10", "w2", "W02", "a1", "W2"}}});
    // The site was added after SetModel and is found all the same. Selecting it also makes its
    // first floor current.
    Navigation.SelectSite("Haus C");
    ASSERT_EQ(Navigation.GetCurrentFloor(), "DG");
    // case and leading zeros do not tell designations apart
    EXPECT_EQ(Navigation.GetWalls(), (TStrings{"a1", "b", "W2", "W02", "w2", "W10"}));
}

TEST_F(NavigationTest, SelectingMovesTheModelsStateAndCascades)
{
    Navigation.SiteSelected();
    Log.clear();
    Navigation.SelectWall("W2");
    // Nothing hangs below a wall, so no list is rebuilt.
    EXPECT_EQ(Log, TStrings{"wall W2"});
    EXPECT_TRUE(Walls["W2"]->IsSelected());
    EXPECT_EQ(Navigation.GetCurrentWall(), "W2");
    EXPECT_EQ(TnavSelection(Model.get()).GetWall(), Walls["W2"]);
    Navigation.SelectWall("w1");
    // Choosing another wall takes the mark off the previous one.
    EXPECT_FALSE(Walls["W2"]->IsSelected());
    EXPECT_EQ(TnavSelection(Model.get()).GetWall(), Walls["w1"]);

    Log.clear();
    Navigation.SelectFloor("OG");
    // The selection is reported last, so its handler already finds the new lists in place.
    EXPECT_EQ(Log, (TStrings{"walls", "blocks", "floor OG"}));
    EXPECT_EQ(Navigation.GetWalls(), TStrings{"A1"});
    EXPECT_EQ(TnavSelection(Model.get()).GetFloor()->Ident(), "OG");

    Log.clear();
    Navigation.SelectSite("Haus B");
    EXPECT_EQ(Log, (TStrings{"floors", "walls", "blocks", "site Haus B"}));
    EXPECT_EQ(Navigation.GetFloors(), TStrings{"KG"});
    EXPECT_EQ(Navigation.GetCurrentFloor(), "KG");
}

TEST_F(NavigationTest, TheCurrentEntryAgainDoesNothing)
{
    Navigation.SiteSelected();
    Navigation.SelectWall("W10");
    Log.clear();
    Navigation.SelectSite("Haus A");
    Navigation.SelectFloor("EG");
    Navigation.SelectWall("W10");
    // No block has been chosen, so the empty entry is the current one and choosing it changes
    // nothing.
    Navigation.SelectBlock("");
    EXPECT_TRUE(Log.empty());
}

TEST_F(NavigationTest, AnUnknownFloorLeavesNoFloorAndOnlyTheEmptyBlock)
{
    Navigation.SiteSelected();
    Log.clear();
    Navigation.SelectFloor("DG");
    // The callback still comes, but with the resulting empty name and not the "DG" that was asked
    // for.
    EXPECT_EQ(Log, (TStrings{"walls", "blocks", "floor "}));
    EXPECT_EQ(Navigation.GetCurrentFloor(), "");
    EXPECT_TRUE(Navigation.GetWalls().empty());
    EXPECT_EQ(Navigation.GetBlocks(), TStrings{""});
    EXPECT_EQ(TnavSelection(Model.get()).GetFloor(), nullptr);
    EXPECT_EQ(TnavSelection(Model.get()).GetWall(), nullptr);
    // a wall cannot be chosen without a floor
    Log.clear();
    Navigation.SelectWall("W2");
    EXPECT_TRUE(Log.empty());
}

TEST_F(NavigationTest, BlocksComeFromTheBlockModuleAfterTheEmptyEntry)
{
    std::vector<TFloor*> asked;
    TwObject* block = Walls["W2"]; // any object stands for a block polygon here
    // The first function supplies a floor's labels and the second finds the object for a label;
    // the remaining three are left empty.
    SetNavigationBlocks({[&asked](TFloor& f) -> TStrings
                         {
                             asked.push_back(&f);
                             return {"B10", "a", "B2"};
                         },
                         [block](TFloor&, const std::string& label) { return label == "B2" ? block : nullptr; },
                         {},
                         {},
                         {}});
    Navigation.SiteSelected();
    // The empty entry stays in front, and the labels after it are sorted like walls: a, then 2
    // before 10.
    EXPECT_EQ(Navigation.GetBlocks(), (TStrings{"", "a", "B2", "B10"}));
    // Only the current floor is asked, and only once for the whole cascade.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->Ident(), "EG");

    Log.clear();
    Navigation.SelectBlock("B2");
    EXPECT_EQ(Log, TStrings{"block B2"});
    EXPECT_EQ(Navigation.GetCurrentBlock(), "B2");
    EXPECT_EQ(TnavSelection(Model.get()).FindBlock("B2"), block);
    // The label reaches the lookup function unchanged, and that compares exactly, so a different
    // case finds nothing.
    EXPECT_EQ(TnavSelection(Model.get()).FindBlock("b2"), nullptr);
}

TEST_F(NavigationTest, UserDataAndNotifyAreKeptForTheCaller)
{
    std::vector<std::pair<int32_t, int32_t>> notified;
    Navigation.FireNotify(1, 2); // nothing registered: nothing happens
    Navigation.SetOnNotify([&](int32_t a, int32_t b) { notified.emplace_back(a, b); });
    Navigation.FireNotify(3, -4);
    Navigation.SetUserData(7, -8);
    // One entry only: the call before registration left no trace, and SetUserData does not notify.
    EXPECT_EQ(notified, (std::vector<std::pair<int32_t, int32_t>>{{3, -4}}));
    EXPECT_EQ(Navigation.GetUserData(), (std::pair<int32_t, int32_t>{7, -8}));
    // without a model every list is empty but the blocks' empty entry
    TNavigationImplementation empty;
    empty.SetModel(nullptr);
    // Has to work with neither a model nor any callback set.
    empty.SiteSelected();
    EXPECT_TRUE(empty.GetSites().empty());
    EXPECT_TRUE(empty.GetFloors().empty());
    EXPECT_EQ(empty.GetBlocks(), TStrings{""});
    EXPECT_EQ(empty.GetCurrentSite(), "");
}

} // namespace
} // namespace sy::test
