/*
 * Checks the wall object: what it takes from the presets, the geometry derived from its base
 * points, its layers, its place in views, its change stamps and the material chosen for it. Most
 * tests change a wall and then read a derived value or the messages caught by a TCodeLog. A shell
 * change runs through InvalidateShell, the edit and CommitShellUpdate, which leaves a pending
 * mark; stamping the wall clears the mark and sends the redraw. Update locks, the material
 * database source and the segment seams are global, so a test that sets them puts them back before
 * it ends.
 */
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Material/matUsage.h"
#include "Model/modFloor.h"
#include "Model/modShellDepictions.h"
#include "Model/modShells2D.h"
#include "Model/modSite.h"
#include "Model/modWallLayers.h"
#include "Model/modWallStates.h"
#include "Root/wModel.h"
#include "Root/wSpatial.h"
#include "modTestSupport.h"

#include <algorithm>
#include <cmath>

namespace sy::test
{
namespace
{

class WallTest : public ModelTest
{
protected:
    // A straight wall from (0, 0) to (length, 0).
    std::unique_ptr<TWall> MakeWall(double length = 4.0)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, length, 0);
        // Runs after both base points are set, since the shell takes its length from them; the
        // elevation outline is then updated from the new shell.
        wall->RebuildShell();
        wall->GetShell()->UpdateElevationOutline();
        return wall;
    }
};

TEST_F(WallTest, NewWallTakesThePresets)
{
    // The presets have to be set before wCreate, because the wall reads them when it is created.
    // They are in millimetres, the wall in metres: 100.0 becomes 0.1 and 2640.0 becomes 2.64.
    SetPreset("WallThickness", 100.0);
    SetPreset("WallHeight", 2640.0);
    SetPreset("MaterialSystem", std::string("KS"));
    SetPreset("DefaultMaterial", std::string("KS 2DF"));
    auto wall = wCreate<TWall>();
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetThickness(), 0.1);
    EXPECT_DOUBLE_EQ(wall->GetPosition().GetThickness(), 0.1);
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetHeight(), 2.64);
    EXPECT_EQ(wall->FloorNumberPosition, 0.5);
    EXPECT_EQ(wall->ElevationNumberPosition, 0.5);
    EXPECT_EQ(wall->MinMitreDeviation, 0.0);
    EXPECT_EQ(wall->MaxMitreDeviation, 1.0);
    EXPECT_EQ(wall->GetViewSide(), 0);
    EXPECT_EQ(wall->MaterialSystemName(), "KS");
    EXPECT_EQ(wall->BaseBrick(), "KS 2DF");
    EXPECT_TRUE(wall->GetShell()->GetSideFlag());
    EXPECT_NE(dynamic_cast<TChangeableWallState*>(wall->GetWallState()), nullptr);
    EXPECT_EQ(wall->GetWallState()->Subject(), wall.get());
    EXPECT_EQ(wall->GetLayers().Count(), 0);
    EXPECT_EQ(&wall->GetShell()->ClassType(), &TgeoShell2D::StaticClass());
    EXPECT_EQ(wall->GetAmount(), 1);
    std::string text;
    wall->GetDescription(text);
    EXPECT_EQ(text, "Wand ");
}

TEST_F(WallTest, EndKindOverridesWinOverTheStoredKind)
{
    auto wall = MakeWall();
    struct Case
    {
        uint8_t Stored, Override, Expected;
    };
    // Override 0 keeps the stored kind, 1 gives kind 1 and 2 gives kind 0, whatever is stored. An
    // unknown override falls back to the stored kind, so 4 with override 9 stays 4.
    const Case cases[] = {{0, 0, 0}, {3, 0, 3}, {0, 1, 1}, {3, 1, 1}, {1, 2, 0}, {5, 2, 0}, {4, 9, 4}};
    for (const Case& c : cases)
    {
        wall->LoadEndKind(0, c.Stored);
        wall->LoadEndKindOverride(0, c.Override);
        EXPECT_EQ(wall->GetStartKind(), c.Expected) << int(c.Stored) << "/" << int(c.Override);
        EXPECT_EQ(wall->GetEndKind(0), c.Expected);
    }
}

TEST_F(WallTest, ParquetryValidityFollowsTimes)
{
    TParquetryInformation p;
    // A new record takes the current time as its change time and stays invalid until MarkFresh is
    // called.
    EXPECT_EQ(p.ChangeTime, Clock);
    EXPECT_FALSE(p.IsValid());
    p.MarkFresh();
    EXPECT_TRUE(p.IsValid());
    // A change more than one second after the layout makes it stale.
    p.ChangeTime = Clock + 2.0 / 86400.0;
    EXPECT_FALSE(p.IsValid());
    // Half a second is still tolerated. Times count in days, so 1.0 / 86400.0 is one second.
    p.ChangeTime = Clock + 0.5 / 86400.0;
    EXPECT_TRUE(p.IsValid());
    p.Lock();
    // Moves the time on by a day, so that the change time expected at the end differs from the
    // ones set above.
    Clock += 1;
    // While the lock is held, Invalidate leaves Valid untouched; the same call after Unlock clears
    // it.
    p.Invalidate();
    EXPECT_TRUE(p.Valid);
    p.Unlock();
    p.Invalidate();
    EXPECT_FALSE(p.Valid);
    EXPECT_EQ(p.ChangeTime, Clock);
    // Each Unlock needs its Lock; one too many throws.
    EXPECT_THROW(p.Unlock(), EAssertionFailed);
}

TEST_F(WallTest, ViewSideToTheCurrentSideSendsNothing)
{
    auto wall = MakeWall();
    TCodeLog log;
    log.Watch(wall.get());
    wall->SetViewSide(0);
    EXPECT_TRUE(log.Codes.empty());
    // Side 1 clears the shell's side flag and side 0 sets it, so the two have to change together.
    wall->SetViewSide(1);
    EXPECT_EQ(wall->GetViewSide(), 1);
    EXPECT_FALSE(wall->GetShell()->GetSideFlag());
    EXPECT_NE(std::find(log.Codes.begin(), log.Codes.end(), wmViewSideChanged), log.Codes.end());
    wall->SetViewSide(0);
    EXPECT_TRUE(wall->GetShell()->GetSideFlag());
}

TEST_F(WallTest, LevelChangeInvalidatesTheLayoutOnlyWithInterlocks)
{
    auto wall = MakeWall();
    // Starts from a valid layout, so that a level change has something to spoil.
    wall->Parquetry().MarkFresh();
    wall->GetLevel()->SetOffset(0.5);
    EXPECT_TRUE(wall->IsParquetryValid());
    wall->GetInterlocks()->AddInterlock(std::make_unique<TgeoInterlock2D>(nullptr, false));
    // Another value than the 0.5 set before, so that the level really changes again.
    wall->GetLevel()->SetOffset(0.75);
    EXPECT_FALSE(wall->IsParquetryValid());
}

TEST_F(WallTest, FloorOutlineOnlyForTheFloorPlan)
{
    auto wall = MakeWall(2.0);
    EXPECT_EQ(wall->GetFloorOutline("~.Elevation", false), nullptr);
    auto plain = wall->GetFloorOutline("~.Floor", false);
    ASSERT_TRUE(plain);
    // Length times thickness; fabs keeps the check independent of the sign of the area.
    EXPECT_NEAR(std::fabs(plain->GetArea()), 2.0 * 0.1, 1e-9);
    auto grown = wall->GetFloorOutline("~.Floor", true);
    // The grown outline is 0.05 larger on every side: 2.0 becomes 2.1 and 0.1 becomes 0.2.
    EXPECT_NEAR(std::fabs(grown->GetArea()), 2.1 * 0.2, 1e-9);
}

TEST_F(WallTest, StaircaseLevelFindsTheLowerTop)
{
    auto wall = MakeWall(1.0);
    // The shell height is also the value returned when no lower top is accepted, so it is set to
    // the top of the outline.
    wall->GetShell()->SetHeight(2.0);
    TgeoPolygon2D rect;
    rect.SetRect(0, 0, 1.0, 2.0);
    wall->GetShell()->SetElevationOutline(rect);
    EXPECT_DOUBLE_EQ(wall->GetStaircaseLevel(0.75, 0.0, 1.0), 2.0);
    // A step of 0.5 over 20 % of the width.
    TgeoPolygon2D step;
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 2}, {0.8, 2}, {0.8, 1.5}, {0, 1.5}})
        step.AddPoint(x, y, 1e-9);
    // The upper top at 2.0 is 0.2 long and the lower one at 1.5 is 0.8 long. The limits 0.75 for
    // the share of the width and 1.0 for the step admit 0.2 and 0.5, so the level drops to 1.5.
    wall->GetShell()->SetElevationOutline(step);
    EXPECT_NEAR(wall->GetStaircaseLevel(0.75, 0.0, 1.0), 1.5, 1e-9);
    // The step is higher than allowed, or the top too long: the shell height stays.
    EXPECT_NEAR(wall->GetStaircaseLevel(0.75, 0.0, 0.4), 2.0, 1e-9);
    // 0.15 of the width is less than the 0.2 that the upper top takes up.
    EXPECT_NEAR(wall->GetStaircaseLevel(0.15, 0.0, 1.0), 2.0, 1e-9);
}

TEST_F(WallTest, BaseHeightAndFirstLayerGapFromTheLayers)
{
    auto wall = MakeWall();
    EXPECT_EQ(wall->GetBaseHeight(), 0.0);
    EXPECT_EQ(wall->GetFirstLayerHeight(), 0.0);
    TWallLayerList& layers = wall->GetLayers();
    // This reference is used again after two more layers have been added, so AddLayer has to leave
    // earlier layers in place.
    auto& gap = layers.AddLayer();
    gap.Gap = true;
    gap.Height = 0.02;
    auto& base = layers.AddLayer();
    base.Kind = 0;
    base.Height = 0.1;
    auto& course = layers.AddLayer();
    course.Height = 0.25;
    // The gap of 0.02 and the base layer of 0.1 add up to 0.12; the course above is not part of
    // the base. The first layer height is the gap alone.
    EXPECT_NEAR(wall->GetBaseHeight(), 0.12, 1e-12);
    EXPECT_NEAR(wall->GetFirstLayerHeight(), 0.02, 1e-12);
    // With this mode on the lowest gap both values fall to 0, although the base layer of 0.1 is
    // still in the list.
    gap.PositionMode = 1;
    EXPECT_EQ(wall->GetBaseHeight(), 0.0);
    EXPECT_EQ(wall->GetFirstLayerHeight(), 0.0);
}

TEST_F(WallTest, OutlinePolygonsByKind)
{
    auto wall = MakeWall(3.0);
    auto& layer = wall->GetLayers().AddLayer();
    layer.Height = 0.5;
    auto& second = wall->GetLayers().AddLayer();
    second.Height = 0.5;
    second.SecondFlag = true;
    auto elev = wall->GetOutlinePolygon(0x30000000);
    ASSERT_TRUE(elev);
    EXPECT_EQ(elev->GetCount(), 5);
    auto points = wall->GetOutlinePolygon(0x80000001);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->GetCount(), 2);
    EXPECT_EQ(points->Vertex(1).Y, 0.5);
    // An unknown kind gives null, not an empty polygon, so callers have to test the result.
    EXPECT_EQ(wall->GetOutlinePolygon(0x12345678), nullptr);
    EXPECT_TRUE(wall->GetOutlinePolygon(0x20000000));
}

// Selecting a base point takes the trapezoid point's place and tag, as a
// copy of the point would hand them over, at the end the point belongs to;
// a number without an end or without a point changes nothing.
TEST_F(WallTest, SelectingABasePointTakesTheTrapezoidPointAtItsEnd)
{
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetThickness(0.3);
    wall->GetPosition().SetBasePoint(0, 1.25, -0.5);
    wall->GetPosition().SetBasePoint(1, 4.5, 2.75);
    wall->RebuildShell();
    // Different offsets at the two ends, so that mixing up the ends would show.
    wall->GetShell()->SetStartOffset(0.2);
    wall->GetShell()->SetEndOffset(-0.1);
    // The numbers run past the usable ones on both sides, to cover those that must change nothing.
    for (int number : {-1, 0, 1, 2, 3, 4, 5, 6, 9})
    {
        SCOPED_TRACE(number);
        TmodShellPosition& position = wall->GetPosition();
        for (int end : {0, 1})
        {
            // Written anew for each number: a place far from the wall, with tags 41 and 42, so
            // that an end left alone can be told from one that was set.
            position.GetBasePoint(end).SetXY(-7, -7).Tag = 41 + end;
            position.SetKind(end, end == 0 ? 3 : 2);
        }
        // Taken before SelectBasePoint, so that the expected values come from the shell as it was.
        const std::unique_ptr<TgeoPoint2D> copy = wall->GetShell()->GetTrapezoidPoint(number);
        const int at = GetTrapezoidPointEnd(number);
        wall->SelectBasePoint(number);
        for (int end : {0, 1})
        {
            const TgeoPoint2D& p = position.GetBasePoint(end);
            // At most one end may change. Without a point, or when at names neither end, both ends
            // go through the else branch and must still hold their marks.
            if (copy && end == at)
            {
                // Compared exactly, without a tolerance, because the coordinates are copied and
                // not calculated.
                EXPECT_EQ(p.X, copy->X);
                EXPECT_EQ(p.Y, copy->Y);
                EXPECT_EQ(p.Tag, copy->Tag);
                // The end also remembers which point was chosen: its kind becomes the number.
                EXPECT_EQ(position.GetKind(end), number);
            }
            else
            {
                EXPECT_EQ(p.X, -7);
                EXPECT_EQ(p.Y, -7);
                EXPECT_EQ(p.Tag, 41 + end);
                EXPECT_EQ(position.GetKind(end), end == 0 ? 3 : 2);
            }
        }
    }
}

TEST_F(WallTest, ResetShellIsHeldOffByTheGlobalLocks)
{
    auto wall = MakeWall();
    wall->LoadEndKind(0, 3);
    // The lock is shared by the whole program, so the EndUpdate below has to match it or later
    // resets would be held off too.
    TUpdateLocks::Instance()->BeginUpdate();
    wall->ResetShell();
    // The qualified call reads the stored kind in the base class, past the overrides that TWall
    // applies.
    EXPECT_EQ(wall->TmodShellObject::GetEndKind(0), 3);
    TUpdateLocks::Instance()->EndUpdate();
    wall->ResetShell();
    EXPECT_EQ(wall->TmodShellObject::GetEndKind(0), 0);
}

TEST_F(WallTest, PresetChangeResetsTheShellThroughTheOneInterface)
{
    auto wall = MakeWall();
    wall->GetInterlocks()->AddInterlock(std::make_unique<TgeoInterlock2D>(nullptr, false));
    // Attached after the interlock was added, so that the log holds only what the notification
    // causes.
    TCodeLog log;
    log.Watch(wall.get());
    TPresetOptions::Instance().NotifyClient(wall.get());
    EXPECT_TRUE(wall->GetInterlocks()->IsEmpty());
    // The whole list is compared: the preset message comes first, followed by a single redraw.
    EXPECT_EQ(log.Codes, (std::vector<uint32_t>{wmPresetsChanged, wmRedraw}));
}

TEST_F(WallTest, LeavingTheModelKeepsTheWallRegisteredAndFreesItOnce)
{
    // a model with a site, a floor and a wall, as a document holds it
    auto model = wCreate<TModel>();
    auto site = wCreate<TSite>();
    auto floor = wCreate<TFloor>();
    auto owned = MakeWall();
    TWall* wall = owned.get();
    // release() hands the wall to the floor's list. Each parent is filled while it is still held
    // here and then handed on itself; the raw pointer wall stays usable as long as the model
    // lives.
    floor->GetChildren().Add(owned.release());
    site->GetSiteChildren()->Add(floor.release());
    model->GetChildren().Add(site.release());
    TPresetOptions& presets = TPresetOptions::Instance();
    const TspRefManager& registry = TspRefManager::Instance();

    // The second round shows that a wall taken out once can be attached again and becomes a preset
    // client again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        model->InsertInto(nullptr); // attached to a document
        const TspId id = registry.GetId(wall);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(presets.FindClient(wall));
        model->RemoveFromModel(false); // taken out of it again
        // the wall lives on under the same id, only no longer a preset client
        EXPECT_TRUE(wall->IsAlive());
        EXPECT_EQ(registry.GetId(wall), id);
        EXPECT_EQ(registry.Lookup(id), wall);
        EXPECT_FALSE(presets.FindClient(wall));
    }
    // freed while attached: the wall leaves the clients as it goes
    const int clients = presets.ClientCount();
    model->InsertInto(nullptr);
    // The count was taken while the wall was detached, so attaching the model adds one client, the
    // wall.
    EXPECT_EQ(presets.ClientCount(), clients + 1);
    // Frees the whole tree, the wall included. From here on wall must not be used, which is why
    // the check goes by the count and not by FindClient.
    model.reset();
    EXPECT_EQ(presets.ClientCount(), clients);
    EXPECT_TRUE(Sink.Texts.empty()) << ::testing::PrintToString(Sink.Texts);
}

TEST_F(WallTest, CloneCopiesTheWallButNotItsState)
{
    auto wall = MakeWall(2.5);
    wall->SetIdent("W3");
    wall->LoadMaterialSystem("KS");
    wall->LoadEndKindOverride(1, 2);
    wall->FloorNumberPosition = 0.3;
    wall->MarkerFlag = true;
    auto& l = wall->GetLayers().AddLayer();
    l.Height = 0.4;
    auto copy = wall->Clone(nullptr);
    auto* c = dynamic_cast<TWall*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Ident(), "W3");
    EXPECT_EQ(c->MaterialSystemName(), "KS");
    EXPECT_EQ(c->GetEndKindOverride(1), 2);
    EXPECT_EQ(c->FloorNumberPosition, 0.3);
    // The marker stays behind: it is true in the source and false in the copy.
    EXPECT_FALSE(c->MarkerFlag);
    EXPECT_EQ(c->GetLayers().Count(), 1);
    // The copy has a shell and a state object of its own, so the two walls share neither.
    EXPECT_NE(c->GetShell(), wall->GetShell());
    EXPECT_NEAR(c->GetShell()->GetLength(), 2.5, 1e-9);
    EXPECT_NE(c->GetWallState(), wall->GetWallState());
}

TEST_F(WallTest, NonFiniteGeometryDoesNotCrashTheRebuild)
{
    auto wall = MakeWall();
    const double nan = std::nan("");
    // Comparisons with NaN are false, so a plain range check may let it through. The end point
    // becomes (NaN, infinity) and the thickness NaN.
    wall->GetPosition().SetBasePoint(1, nan, INFINITY);
    wall->GetPosition().SetThickness(nan);
    // Only the absence of an exception is asked for; the resulting geometry is not looked at.
    EXPECT_NO_THROW(wall->RebuildShell());
    EXPECT_NO_THROW(wall->Regenerate());
    EXPECT_NO_THROW(wall->GetOutlinePolygon(0x30000000));
}

// Places objects on foils, in order.
class TRecordingVisibility final : public IwVisibility
{
public:
    virtual ~TRecordingVisibility() = default;
    // Keeps plain pointers, so the placed objects have to outlive the record.
    void AddObject(TwVisual* object, const std::string& foilName) override { Placed.emplace_back(object, foilName); }
    void AddPart(TObject*, const std::string&) override { ++Parts; }
    int Parts = 0;
    std::vector<std::pair<TwVisual*, std::string>> Placed;
};

TEST_F(WallTest, FloorViewsPlaceTheWallAloneOnItsFoil)
{
    auto wall = MakeWall();
    auto child = wCreate<TmodShell2D>();
    TmodShell2D* part = child.get();
    wall->GetChildren().Add(child.release());
    struct Case
    {
        std::string Key, Foil;
        std::vector<TwVisual*> Expected;
    };
    // A floor key, also with a further part behind it, places the wall without its child. "~.Flo"
    // only begins like a floor key and is treated like the elevation, where the child follows the
    // wall.
    const std::vector<Case> cases{
        {"~.Floor", "", {wall.get()}},
        {"~.Floor.Preview", "Wände", {wall.get()}},
        {"~.Elevation", "", {wall.get(), part}},
        {"~.Flo", "", {wall.get(), part}},
    };
    for (const Case& c : cases)
    {
        wall->LoadFoilName(c.Foil);
        TRecordingVisibility visibility;
        wall->AddToVisibility(visibility, wall.get(), c.Key);
        ASSERT_EQ(visibility.Placed.size(), c.Expected.size()) << c.Key;
        for (size_t i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(visibility.Placed[i].first, c.Expected[i]) << c.Key;
        // A wall without a foil name goes to the foil "Standard".
        EXPECT_EQ(visibility.Placed[0].second, c.Foil.empty() ? "Standard" : c.Foil) << c.Key;
        EXPECT_EQ(visibility.Parts, 0) << "only floors bring parts along";
    }
}

TEST_F(WallTest, SpatialEntriesOfTheElevationOnlyInTheWallItself)
{
    auto wall = MakeWall();
    auto child = wCreate<TmodShell2D>();
    TmodShell2D* part = child.get();
    wall->GetChildren().Add(child.release());
    // Keeps the order of the entries and their repeats, since the wall is expected twice in a row.
    auto objectsOf = [](TwSpatialObjectList& list)
    {
        std::vector<TwObject*> r;
        for (TwSpatialObjectEntry* e : list.Entries)
            r.push_back(e->GetModelObject());
        return r;
    };
    TwSpatialObjectList own;
    wall->AddSpatialEntries(own, wall.get());
    // the plan outline, the elevation outline, then the children
    EXPECT_EQ(objectsOf(own), (std::vector<TwObject*>{wall.get(), wall.get(), part}));
    TwSpatialObjectList plan;
    // Without the wall as the context only its plan outline is entered: no elevation outline and
    // no children.
    wall->AddSpatialEntries(plan, nullptr);
    EXPECT_EQ(objectsOf(plan), (std::vector<TwObject*>{wall.get()}));
}

TEST_F(WallTest, EndGapsFromOffsetsAndInterlockWidths)
{
    auto wall = MakeWall(4.0);
    EXPECT_TRUE(wall->GetEndGapIntervals()->IsEmpty());
    wall->GetShell()->SetStartOffset(0.01);
    wall->GetShell()->SetEndOffset(0.02);
    auto gaps = wall->GetEndGapIntervals();
    ASSERT_EQ(gaps->Count(), 2);
    EXPECT_NEAR(gaps->GetItem(0)->GetLength(), 0.01, 1e-9);
    EXPECT_NEAR(gaps->GetItem(1)->GetLength(), 0.02, 1e-9);
    // From the start of the first gap to the end of the second it is the full 4.0, so the gaps lie
    // inside the base length, at its two ends.
    EXPECT_NEAR(gaps->GetItem(1)->Max - gaps->GetItem(0)->Min, 4.0, 1e-9);

    // a crossing wall toothed in with widened boundaries adds its two bands
    auto other = wCreate<TWall>();
    // Runs from (2, -1) to (2, 1) and so crosses the wall in its middle, clear of the end gaps.
    other->GetPosition().SetBasePoint(0, 2, -1);
    other->GetPosition().SetBasePoint(1, 2, 1);
    other->RebuildShell();
    wall->GetInterlocks()->AddInnerInterlock(*wall->GetShell(), *other->GetShell(), 0, 0.03, 0.03, other.get(),
                                             false, 1e-6);
    // Two end gaps and two bands, one for each widened boundary.
    EXPECT_EQ(wall->GetEndGapIntervals()->Count(), 4);
}

// The axis angle came from the shell's local system, which turns with the
// view side: seen from side 1 a wall answered the opposite direction.
TEST_F(WallTest, AxisAngleIsTheShellAxisFromEitherSide)
{
    const double pi = std::acos(-1.0);
    struct Case
    {
        double X, Y, Angle;
    };
    for (const Case& c : {Case{4, 0, 0}, Case{0, -4, -pi / 2}, Case{-3, 3, 3 * pi / 4}})
        for (uint8_t side : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " side " << int(side));
            auto wall = wCreate<TWall>();
            wall->GetPosition().SetBasePoint(0, 0, 0);
            wall->GetPosition().SetBasePoint(1, c.X, c.Y);
            // Loaded before the rebuild, so that the shell is built for this view side.
            wall->LoadViewSide(side);
            wall->RebuildShell();
            EXPECT_NEAR(wall->GetAxisAngle(), wall->GetShell()->GetAxis().GetAngle(), 1e-12);
            // remainder brings the difference into the range from -pi to pi, so angles a full turn
            // apart, such as -pi / 2 and 3 * pi / 2, count as equal.
            EXPECT_NEAR(std::remainder(wall->GetAxisAngle() - c.Angle, 2 * pi), 0.0, 1e-9);
        }
}

// A change of the wall depictions told no wall to redraw: the wall never
// became a client of "Depiction.Walls".
TEST_F(WallTest, AChangeOfTheWallDepictionsRedrawsTheWall)
{
    auto wall = MakeWall();
    TCodeLog log;
    log.Watch(wall.get());
    TWallDepictions::Instance().Reload(true);
    // Exactly one: none would mean that the wall is no client, two that it was told twice.
    EXPECT_EQ(std::count(log.Codes.begin(), log.Codes.end(), uint32_t(wmRedraw)), 1);
    // a freed wall is no client any more
    TWall* freed = wall.get();
    // The address is kept in freed only to look it up among the clients afterwards.
    wall.reset();
    EXPECT_FALSE(TWallDepictions::Instance().FindClient(freed));
}

// Committing a shell update squared the shell's connection lines outside the
// mitre range but left the interlocks' boundaries as slanted as they were.
TEST_F(WallTest, CommitKeepsTheInterlockBoundariesWithinTheMitreRange)
{
    auto wall = MakeWall();
    ASSERT_NEAR(wall->GetShell()->GetThickness(), 0.1, 1e-12);
    wall->InvalidateShell();
    auto interlock = std::make_unique<TgeoInterlock2D>(nullptr, false);
    interlock->Bearers = {wall.get(), nullptr};
    // crosses the wall's 0.1 over 5 m of its axis
    const TgeoLine2D slanted(0, -3, -0.1, 7, 0.1);
    // The line climbs 0.2 over 10 m, from (-3, -0.1) to (7, 0.1), which makes 5 m for the wall's
    // 0.1.
    interlock->SetBoundaries(&slanted, nullptr);
    wall->GetInterlocks()->AddInterlock(std::move(interlock));
    wall->CommitShellUpdate();
    ASSERT_EQ(wall->GetInterlocks()->Count(), 1);
    const TgeoStraightLine2D* start = wall->GetInterlocks()->GetInterlock(0)->GetStartBoundaryLine();
    ASSERT_NE(start, nullptr);
    double dx = 0, dy = 0;
    start->GetDirection(dx, dy, true);
    // The wall runs along X, so a boundary without an X part stands square to it.
    EXPECT_NEAR(dx, 0.0, 1e-9);
}

TEST_F(WallTest, StampCommitRedrawsOnlyAfterAShellChange)
{
    auto wall = MakeWall();
    TCodeLog log;
    log.Watch(wall.get());
    wall->StampCommitted();
    EXPECT_TRUE(log.Codes.empty());
    // The commit below leaves the change marker set, which the stamp then needs in order to
    // redraw.
    wall->InvalidateShell();
    wall->GetShell()->SetThickness(0.3);
    wall->CommitShellUpdate();
    ASSERT_TRUE(wall->ChangeMarker());
    // Drops the messages of the commit itself, so that only those of the stamp are compared.
    log.Codes.clear();
    wall->StampCommitted();
    EXPECT_FALSE(wall->ChangeMarker());
    EXPECT_EQ(log.Codes, (std::vector<uint32_t>{wmRedraw}));
    // The marker is gone by now, so a second stamp adds no message.
    wall->StampCommitted();
    EXPECT_EQ(log.Codes.size(), 1u);
}

TEST_F(WallTest, ACommittedChangeStampsTheWallAndAnUncommittedOrUndoneOneDoesNot)
{
    // the stamp had no callback: stamping a changed wall never cleared its
    // pending-change mark nor redrew it
    enum class Then
    {
        Nothing,       // the change stays uncommitted
        StampTheWall,  // the change is committed on the wall's own stamp
        StampTheFloor, // committed with the floor it stands on
        UndoThenStamp, // the stamp is put back as it was, then stamped
    };
    struct Case
    {
        Then Step;
        bool Pending;  // IsChangePending afterwards
        int Redraws;   // redraw messages about the wall from the stamping
        int Revisions; // revisions the wall's stamp gained
        int Later;     // redraws when the wall is stamped again
    };
    // A change left uncommitted keeps its one redraw for the later stamp. The two stamped rows
    // have spent theirs, and the undone row has nothing left to redraw.
    const Case cases[] = {
        {Then::Nothing, true, 0, 0, 1},
        {Then::StampTheWall, false, 1, 1, 0},
        {Then::StampTheFloor, false, 1, 1, 0},
        {Then::UndoThenStamp, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Step));
        auto model = wCreate<TModel>();
        auto site = wCreate<TSite>();
        auto floor = wCreate<TFloor>();
        TFloor* theFloor = floor.get();
        auto owned = MakeWall();
        TWall* wall = owned.get();
        floor->GetChildren().Add(owned.release());
        site->GetSiteChildren()->Add(floor.release());
        model->GetChildren().Add(site.release());
        model->InsertInto(nullptr);
        // Clears what building and attaching the model left pending, so that the shell change
        // below is the only one.
        model->SetTimeStamp(40000); // everything stamped once
        ASSERT_FALSE(wall->IsChangePending());
        // A separate copy: the undo step puts it back, and the revisions gained are counted from
        // it.
        const auto before = TwTimeStamp::CloneStamp(wall->GetTimeStamp());

        wall->InvalidateShell();
        wall->GetShell()->SetThickness(0.3);
        wall->CommitShellUpdate();
        ASSERT_TRUE(wall->IsChangePending());

        // Begins to watch only after the commit, so that the commit's own messages are not
        // counted.
        TCodeLog log;
        log.Watch(wall);
        switch (c.Step)
        {
        case Then::Nothing:
            break;
        case Then::StampTheWall:
            wall->GetTimeStamp().SetModified(41000);
            break;
        case Then::StampTheFloor:
            // Stamping the floor reaches the wall as its child, with the same result as stamping
            // the wall itself.
            theFloor->SetTimeStamp(41000);
            break;
        case Then::UndoThenStamp:
            // Putting the old stamp back withdraws the pending change, so the SetModified that
            // follows finds nothing to commit: no redraw and no new revision.
            wall->GetTimeStamp().Assign(*before);
            wall->GetTimeStamp().SetModified(41000);
            break;
        }
        EXPECT_EQ(wall->IsChangePending(), c.Pending);
        EXPECT_EQ(std::count(log.Codes.begin(), log.Codes.end(), uint32_t(wmRedraw)), c.Redraws);
        EXPECT_EQ(wall->GetTimeStamp().Revision() - before->Revision(), c.Revisions);
        // stamping again commits what was left pending, and only that
        log.Codes.clear();
        // Wall and floor are both stamped, yet a pending change gives one redraw, because the
        // first stamp already clears the mark.
        wall->GetTimeStamp().SetModified(42000);
        theFloor->SetTimeStamp(42000);
        EXPECT_EQ(std::count(log.Codes.begin(), log.Codes.end(), uint32_t(wmRedraw)), c.Later);
        EXPECT_FALSE(wall->IsChangePending());
        // Takes the model out of the document again before it is freed at the end of the case.
        model->RemoveFromModel(false);
    }
}

// A database with the system "KS" referring to every material added.
struct TWallMaterials
{
    std::unique_ptr<TMaterialDatabase> Db = std::make_unique<TMaterialDatabase>();
    // Points into Db, which owns the system, and is valid only as long as Db lives.
    TMaterialSystem* System = nullptr;
    TWallMaterials()
    {
        auto s = std::make_unique<TMaterialSystem>();
        s->Name = "KS";
        System = s.get();
        Db->Systems().List().Add(std::move(s));
    }
    // Adds the material and a reference to it under the same id. The defaults describe a usable
    // base material, so a caller passes the last two arguments only for the exceptions.
    void Add(const std::string& id, double length, double thickness, double height, int32_t availability = 2,
             const std::string& engine = "BASE")
    {
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = id;
        m->Extents.Set(length, thickness, height);
        m->Attribs.SetText(matcatEngine, engine);
        m->UpdateEngineAttribs();
        Db->Materials().List().Add(std::move(m));
        auto r = std::make_unique<TMaterialRef>();
        r->MaterialIDText = id;
        r->Availability = availability;
        System->Refs().List().Add(std::move(r));
        // Comes last, when the material and its reference are both in their lists and can be
        // matched by id.
        Db->Systems().ResolveAll(&Db->Materials());
    }
    TMaterialRef* Ref(const std::string& id) const { return System->FindReference(id); }
};

TEST_F(WallTest, MaterialFromLayerRolesThenLayersThenTheSystem)
{
    // 175 mm, so only materials with a thickness of 0.175 fit the wall; it has to be set before
    // the wall is created.
    SetPreset("WallThickness", 175.0);
    auto wall = MakeWall();
    wall->LoadMaterialSystem("KS");
    // no database: nothing
    EXPECT_EQ(wall->GetMaterialSystem(), nullptr);
    EXPECT_EQ(wall->GetMaterialRef(), nullptr);
    EXPECT_EQ(wall->GetMaterialID(), "");

    TWallMaterials m;
    m.Add("thin", 0.5, 0.115, 0.5);          // other thickness
    m.Add("low", 0.5, 0.175, 0.249);         // fits
    m.Add("highShort", 0.3, 0.175, 0.49995); // higher: wins over low
    m.Add("highLong", 0.3002, 0.175, 0.5);   // same height within 0.0001, longer: wins
    m.Add("hair", 0.30025, 0.175, 0.5);      // longer only by a hair: stays behind
    m.Add("stock", 0.5, 0.175, 0.9, 1);      // not available
    m.Add("lintel", 0.5, 0.175, 0.9, 2, "LNTL"); // not a base material
    TMaterialDatabase* db = m.Db.get();
    // The source returns a plain pointer to a database owned by m. The earlier source is put back
    // at the end, while m is still alive.
    auto previous = wRoot::SetMaterialDatabaseSource([db] { return static_cast<TObject*>(db); });
    EXPECT_EQ(wall->GetMaterialSystem(), m.System);
    // The heights 0.49995 and 0.5 differ by 0.00005 and count as equal, so the length decides.
    // 0.3002 beats 0.3 by 0.0002, but 0.30025 is only 0.00005 longer than 0.3002 and does not
    // replace it.
    EXPECT_EQ(wall->GetMaterialRef(), m.Ref("highLong"));
    EXPECT_EQ(wall->GetMaterialID(), "highLong");

    // the layers' most used kind-1 material comes first
    for (const char* id : {"low", "low", "thin"})
    {
        TWallLayer& l = wall->GetLayers().AddLayer();
        l.Height = 0.25;
        l.SetMaterialSystem("KS");
        l.SetMaterialID(0, id);
    }
    TWallLayer& base = wall->GetLayers().AddLayer();
    base.Kind = 0;
    base.SetMaterialSystem("KS");
    base.SetMaterialID(0, "thin");
    TWallLayer& base2 = wall->GetLayers().AddLayer();
    base2.Kind = 0;
    base2.SetMaterialSystem("KS");
    base2.SetMaterialID(0, "thin");
    // Over all layers "thin" stands three times and "low" twice, but the two layers of kind 0 do
    // not count here, which leaves two to one for "low". It also goes before "highLong", the
    // system's own choice.
    EXPECT_EQ(wall->GetMaterialRef(), m.Ref("low"));

    // and the layer roles of the segments before the layers
    TWallSegmentSeams seams;
    // A single entry from this callback is enough to outweigh the layers, which still favour
    // "low".
    seams.LayerRoleHistogram = [](TWall&, TmatHistogram& h) { h.Add("KS", "thin"); };
    SetWallSegmentSeams(seams);
    EXPECT_EQ(wall->GetMaterialRef(), m.Ref("thin"));
    // Empty seams remove the callback, so that neither the check below nor a later test still sees
    // it.
    SetWallSegmentSeams(TWallSegmentSeams{});

    // an unknown system name gives nothing at all
    wall->LoadMaterialSystem("Poroton");
    // The layers still name materials of "KS", but without a known system for the wall they are
    // not used.
    EXPECT_EQ(wall->GetMaterialRef(), nullptr);
    wRoot::SetMaterialDatabaseSource(previous);
}

} // namespace
} // namespace sy::test
