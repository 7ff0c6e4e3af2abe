/*
 * Checks how two crossing walls share their courses and which height ranges one wall loses to the
 * other. MakeCrossing builds both walls and sets up a TgeoInterlock2D from their shells;
 * TmodInterlock turns that into layers for each side, linked to the partners they overlap. A
 * layer's state is 1 when it runs through, 0 when it yields and -1 while undecided, and
 * GetInterlockZones reduces the result to ranges. Lower bounds, levels and a tolerance of 0.0001
 * decide which courses meet.
 */
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modInterlocks.h"
#include "Model/modShells2D.h"
#include "Model/modWallLayers.h"
#include "modTestSupport.h"

#include <utility>

namespace sy::test
{
namespace
{

using Ranges = std::vector<std::pair<double, double>>;

Ranges RangesOf(const TgeoIntervallList2D& list)
{
    Ranges r;
    for (int i = 0; i < list.Count(); ++i)
        r.emplace_back(list.GetItem(i)->Min, list.GetItem(i)->Max);
    return r;
}

// The count is asserted first because the loop indexes both lists. A failed ASSERT here leaves
// this helper, not the calling test, which goes on.
void ExpectRanges(const TgeoIntervallList2D& list, const Ranges& expected, const std::string& label)
{
    Ranges got = RangesOf(list);
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-9) << label << " #" << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << label << " #" << i;
    }
}

class InterlockTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        SetPreset("WallThickness", 240.0);
        // Presets are in thousandths of the model's unit: 2640 gives a height of 2.64, which three
        // courses of 0.88 fill exactly.
        SetPreset("WallHeight", 2640.0);
    }

    // The base points come first because RebuildShell derives the shell from them, and the
    // elevation outline is updated from that shell. Courses stack up from 0, so the second one
    // covers 0.88 to 1.76.
    std::unique_ptr<TWall> MakeWall(double x1, double y1, double x2, double y2, int courses = 3)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, x1, y1);
        wall->GetPosition().SetBasePoint(1, x2, y2);
        wall->RebuildShell();
        wall->GetShell()->UpdateElevationOutline();
        for (int i = 0; i < courses; ++i)
            wall->GetLayers().AddLayer().Height = 0.88;
        return wall;
    }

    // Wall A along x, wall B across it at x = 2, the interlock held by A.
    void MakeCrossing(int kind, int coursesA = 3)
    {
        A = MakeWall(0, 0, 4, 0, coursesA);
        B = MakeWall(2, -1, 2, 1);
        Interlock = std::make_unique<TgeoInterlock2D>(A.get(), false);
        Interlock->SetupInner(*A->GetShell(), *B->GetShell(), kind, 0, 0, 1e-6);
    }

    std::unique_ptr<TWall> A, B;
    // Declared after the walls it refers to, so it is destroyed before them.
    std::unique_ptr<TgeoInterlock2D> Interlock;
};

TEST_F(InterlockTest, KindDecidesSidesStatesAndZones)
{
    struct Case
    {
        int Kind;
        int Mode;
        // True when B takes side 0. The zones are still those lost by A, whichever side A is on.
        bool Swapped;
        std::vector<int> Side0States;
        Ranges Zones;
    };
    const Case cases[] = {
        // side 0 alternates from a running course: course 2 of A yields
        {0, 1, false, {1, 0, 1}, {{0.88, 1.76}}},
        // B alternates; A (undecided) loses only what B's running courses take
        {1, 1, true, {1, 0, 1}, {{0.0, 0.88}, {1.76, 2.64}}},
        // every overlapped course of A yields: B occupies the whole zone
        {-1, 0, false, {0, 0, 0}, {{0.0, 2.64}}},
        // an unknown kind decides nothing and gives no layers
        {7, -1, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        const std::string label = "kind " + std::to_string(c.Kind);
        MakeCrossing(c.Kind);
        TmodInterlock model(*Interlock, 0.0001);
        EXPECT_EQ(model.Mode, c.Mode) << label;
        if (c.Mode >= 0)
        {
            EXPECT_EQ(model.GetObject(0), c.Swapped ? static_cast<TObject*>(B.get()) : A.get()) << label;
            EXPECT_EQ(model.GetWall(1), c.Swapped ? A.get() : B.get()) << label;
            EXPECT_EQ(model.GetLevel(0), model.GetWall(0)->GetLevel()) << label;
        }
        else
            EXPECT_EQ(model.GetObject(0), nullptr) << label;
        ASSERT_EQ(model.GetLayerCount(0), static_cast<int>(c.Side0States.size())) << label;
        for (int i = 0; i < model.GetLayerCount(0); ++i)
        {
            EXPECT_EQ(model.GetLayer(0, i)->State, c.Side0States[static_cast<size_t>(i)]) << label << " #" << i;
            // Both walls stand on the same level with equal courses, so each course meets its
            // counterpart alone; neighbours that touch at 0.88 or 1.76 do not count.
            EXPECT_EQ(model.GetLayer(0, i)->GetPartnerCount(), 1) << label;
        }
        // The decision is recorded on side 0; the layers of side 1 stay undecided.
        for (int i = 0; i < model.GetLayerCount(1); ++i)
            EXPECT_EQ(model.GetLayer(1, i)->State, -1) << label;
        auto zones = TmodInterlock::GetInterlockZones(*Interlock, false, 0.0001);
        ExpectRanges(*zones, c.Zones, label);
    }
}

TEST_F(InterlockTest, PartnersAreSortedByTheirLowerBound)
{
    TmodInterlockedLayer layer(TgeoIntervall2D(0.0, 1.0));
    TmodInterlockedLayer high(TgeoIntervall2D(0.6, 1.2));
    TmodInterlockedLayer low(TgeoIntervall2D(-0.2, 0.3));
    // Shares just the bound 1.0 with the layer, so AddPartner leaves it out and three of the four
    // remain.
    TmodInterlockedLayer touching(TgeoIntervall2D(1.0, 1.5));
    TmodInterlockedLayer middle(TgeoIntervall2D(0.3, 0.6));
    layer.AddPartner(&high, 0.0001);
    layer.AddPartner(&low, 0.0001);
    layer.AddPartner(&touching, 0.0001);
    layer.AddPartner(&middle, 0.0001);
    ASSERT_EQ(layer.GetPartnerCount(), 3);
    EXPECT_EQ(layer.GetPartner(0), &low);
    EXPECT_EQ(layer.GetPartner(1), &middle);
    EXPECT_EQ(layer.GetPartner(2), &high);

    // undecided: only running partners take space; yielding: all of them
    high.MarkRunning();
    // high covers 0.6 to 1.2 and takes 0.6 to 1.0 of the layer. low and middle are undecided and
    // take nothing, which leaves 0 to 0.6.
    TgeoIntervallList2D free;
    layer.CollectFree(free, 0.0001);
    ExpectRanges(free, {{0.0, 0.6}}, "undecided");
    layer.MarkYielding();
    // Yielding gives way to partners of any state: -0.2 to 0.3, 0.3 to 0.6 and 0.6 to 1.2 together
    // cover the layer, so nothing is free.
    TgeoIntervallList2D none;
    layer.CollectFree(none, 0.0001);
    EXPECT_TRUE(none.IsEmpty());
    layer.MarkRunning();
    // A running layer keeps its full range, even where high runs as well.
    TgeoIntervallList2D whole;
    layer.CollectFree(whole, 0.0001);
    ExpectRanges(whole, {{0.0, 1.0}}, "running");
}

TEST_F(InterlockTest, LevelsShiftTheZones)
{
    MakeCrossing(0);
    A->GetLevel()->SetOffset(1.0);
    B->GetLevel()->SetOffset(1.0);
    // The flag chooses the frame of reference: false measures from A's own level, true adds that
    // level, so 0.88 becomes 1.88.
    ExpectRanges(*TmodInterlock::GetInterlockZones(*Interlock, false, 0.0001), {{0.88, 1.76}}, "relative");
    ExpectRanges(*TmodInterlock::GetInterlockZones(*Interlock, true, 0.0001), {{1.88, 2.76}}, "absolute");
    // B one course higher: A's first course has no partner and still runs
    B->GetLevel()->SetOffset(1.88);
    TmodInterlock model(*Interlock, 0.0001);
    ASSERT_EQ(model.GetLayerCount(0), 3);
    EXPECT_TRUE(model.GetLayer(0, 0)->HasNoPartners());
    EXPECT_EQ(model.GetLayer(0, 0)->State, 1);
    // B now starts 1.88 - 1.0 = 0.88 above A, so its first course meets A's yielding second one
    // and the zone is unchanged.
    ExpectRanges(*TmodInterlock::GetInterlockZones(*Interlock, false, 0.0001), {{0.88, 1.76}}, "B raised");
}

TEST_F(InterlockTest, CoursesOutsideTheZoneGiveNoLayer)
{
    // the fourth course lies on the shell's top, touching the zone only
    MakeCrossing(0, 4);
    // A's fourth course would span 2.64 to 3.52, but the shell ends at 2.64. The shared height is
    // 0, so it gets no layer.
    TmodInterlock model(*Interlock, 0.0001);
    EXPECT_EQ(model.GetLayerCount(0), 3);
    EXPECT_EQ(model.GetLayerCount(1), 3);
}

TEST_F(InterlockTest, AShell2DOccupiesItsWholeHeight)
{
    A = MakeWall(0, 0, 4, 0);
    auto shell = wCreate<TmodShell2D>();
    Interlock = std::make_unique<TgeoInterlock2D>(A.get(), false);
    // Bearers and mode are set by hand, without SetupInner, since the partner is a plain shell and
    // not a wall.
    Interlock->Bearers = {A.get(), shell.get()};
    Interlock->Mode = 0;
    ExpectRanges(*TmodInterlock::GetInterlockZones(*Interlock, false, 0.0001), {{0.0, 2.645}}, "level 0");
    A->GetLevel()->SetOffset(0.5);
    // Raising A by 0.5 moves the shell, which stays at level 0, down as seen from A: 0 - 0.5 to
    // 2.645 - 0.5. In absolute terms its range does not change.
    ExpectRanges(*TmodInterlock::GetInterlockZones(*Interlock, false, 0.0001), {{-0.5, 2.145}}, "relative");
    ExpectRanges(*TmodInterlock::GetInterlockZones(*Interlock, true, 0.0001), {{0.0, 2.645}}, "absolute");
    // the shell has no courses: no layers either way
    TmodInterlock model(*Interlock, 0.0001);
    EXPECT_EQ(model.GetLayerCount(0), 0);
    // A bearer that is not a wall gives null from GetWall, while GetShell still reaches its shell.
    EXPECT_EQ(model.GetWall(1), nullptr);
    EXPECT_EQ(model.GetShell(1), shell->GetShell());
}

TEST_F(InterlockTest, NoCrossingOrADeadObjectGivesNoZones)
{
    A = MakeWall(0, 0, 4, 0);
    // Parallel to A at a distance of 1 with a thickness of 0.24, so the two never meet; a valid
    // mode alone must not produce a zone.
    B = MakeWall(0, 1, 4, 1);
    Interlock = std::make_unique<TgeoInterlock2D>(A.get(), false);
    Interlock->Bearers = {A.get(), B.get()};
    Interlock->Mode = 0;
    EXPECT_TRUE(TmodInterlock::GetInterlockZones(*Interlock, false, 0.0001)->IsEmpty());

    MakeCrossing(0);
    // The interlock still lists B when it is freed. The model must then report null for side 1 and
    // build no layers for side 0 either, although A is alive.
    B.reset();
    TmodInterlock model(*Interlock, 0.0001);
    EXPECT_EQ(model.GetObject(1), nullptr);
    EXPECT_EQ(model.GetLayerCount(0), 0);
    EXPECT_FALSE(model.InterlockZone(0));
    EXPECT_TRUE(TmodInterlock::GetInterlockZones(*Interlock, false, 0.0001)->IsEmpty());
}

} // namespace
} // namespace sy::test
