// The painters and the walk, judged by the scene records they make: on the
// house sample read back through the real readers, and on small meshes.

#include "v3dTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry3D/geoBREP3D.h"
#include "Geometry3D/geoPolygon3D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Model/Segments/sgmSegments.h"
#include "Properties/propSelection.h"
#include "v3d/v3dFrame.h"
#include "v3d/v3dMeshBuilders.h"
#include "v3d/v3dModelTrees.h"
#include "v3d/v3dPainters.h"
#include "v3d/v3dSegmentPainters.h"
#include "v3d/v3dShellObjectPainters.h"
#include "v3d/v3dWallPainters.h"
#include "v3d/v3dWallRefPainters.h"

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace sy::test
{
namespace
{

// compare clamps the length to what s holds, so a name shorter than the prefix gives false instead
// of throwing; an empty prefix matches any string.
bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Tells bricks from layers, openings and parts by the segment's role. The result is null for
// another role, and the tests use that both as a filter and as a 0 or 1 when counting. The segment
// itself must not be null.
TsgmBrick* BrickOf(TsgmSegment* s)
{
    return dynamic_cast<TsgmBrick*>(s->GetRole());
}

// Opens the sample afresh for each test, since GoogleTest builds a new fixture object per test.
// Tests may therefore rename depictions or add slots without disturbing one another.
class HouseScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sample = OpenSample(TSampleOptions{});
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests can
        // use Floors[0] without checking it again.
        ASSERT_TRUE(Sample->Root);
        Floors = CollectAll<TFloor>(Sample->Root);
        ASSERT_FALSE(Floors.empty());
        Frame.SetClientSize(800, 600);
    }

    // Every polygon's points in absolute scene coordinates.
    std::vector<Tv3dVector> PolygonPoints(int32_t polygon) const
    {
        // Points are stored relative to the polygon's group, so the group's frame is looked up
        // once and applied to each point. The result runs contour by contour in stored order,
        // which lets two showings of the same face be compared index by index.
        const Tv3dScene& scene = Frame.Scene();
        const auto& p = scene.Polygon(polygon);
        const Tv3dFrame f = scene.LocalToAbsolute(p.Group);
        std::vector<Tv3dVector> r;
        for (int k = 0; k < p.ContourCount; ++k)
        {
            const auto& c = scene.Contour(p.FirstContour + k);
            for (int i = 0; i < c.PointCount; ++i)
            {
                const Tv3dPoint& q = scene.Point(c.FirstPoint + i);
                r.push_back(f.Apply({q.X, q.Y, q.Z}));
            }
        }
        return r;
    }

    // Declared first and so destroyed last: the floors point into this model, and the frame has
    // shown objects of it.
    std::unique_ptr<TOpenedSample> Sample;
    // Borrowed pointers into the sample's object tree; the sample keeps the ownership.
    std::vector<TFloor*> Floors;
    Tv3dViewerFrame Frame;
};

// Takes the expected counts from the model itself, then checks the scene against them: its groups,
// the group and material of each polygon, and each point against the view's bounds.
TEST_F(HouseScene, EveryBrickAndPartIsABodyInItsWallsFrameInsideTheBounds)
{
    TFloor* floor = Floors[0];
    Frame.SetupScene(floor, false);
    const Tv3dScene& scene = Frame.Scene();
    const auto walls = CollectAll<TWall>(floor);
    const auto segments = CollectAll<TsgmSegment>(floor);
    int bricks = 0, parts = 0;
    for (TsgmSegment* s : segments)
    {
        // The comparison adds 1 for a brick and 0 for any other segment; a segment counts for one
        // role at most on each of these two lines.
        bricks += BrickOf(s) != nullptr;
        parts += dynamic_cast<TsgmPrefabPart*>(s->GetRole()) != nullptr;
    }
    // Without these two guards a sample that lost its bricks or parts would pass the lower bounds
    // further down trivially.
    ASSERT_GT(bricks, 100);
    ASSERT_GT(parts, 0);
    int references = 0;
    // Looks at the floor's direct children and recognises a reference by the painter registered
    // for it, so the test needs no knowledge of the reference's class.
    for (TObject* child : floor->GetChildren().Items())
        references +=
            dynamic_cast<Tv3dWallRefPainter*>(Tv3dPainterProvider::Instance().FindPainter(child)) != nullptr;
    // Bricks and parts open no group of their own. A floor with 4 walls and 2 references would
    // have 1 + 4 + 2 = 7 groups.
    EXPECT_EQ(scene.GroupCount(), 1 + static_cast<int>(walls.size()) + references)
        << "the root and one frame per wall and per wall reference";

    std::map<std::string, int> byPrefix;
    const TgeoBoundingBox3D& box = Frame.View()->Bounds();
    for (int p = 0; p < scene.PolygonCount(); ++p)
    {
        const std::string& name = scene.PolygonMaterialName(p);
        // Cuts the name at its first colon, so "Brick:Default:LengthCut" counts under "Brick". A
        // name without a colon, such as "LibMaterial", counts whole, because find then returns
        // npos and substr takes everything.
        byPrefix[name.substr(0, name.find(':'))]++;
        EXPECT_NE(scene.Polygon(p).Group, scene.Root())
            << "bricks and parts are painted in their wall's frame";
        EXPECT_TRUE(Frame.Library().Contains(name)) << name;
        for (const Tv3dVector& v : PolygonPoints(p))
        {
            // The small margin absorbs the rounding of points that are stored as floats and then
            // carried through the group's frame.
            EXPECT_TRUE(v.X >= box.MinX - 1e-4 && v.X <= box.MaxX + 1e-4) << name;
            EXPECT_TRUE(v.Y >= box.MinY - 1e-4 && v.Y <= box.MaxY + 1e-4) << name;
            EXPECT_TRUE(v.Z >= box.MinZ - 1e-4 && v.Z <= box.MaxZ + 1e-4) << name;
        }
    }
    // a brick without slots is six faces; slotted ones have more
    EXPECT_GE(byPrefix["Brick"], 6 * bricks);
    EXPECT_GE(byPrefix["Part"], 6 * parts);
    // The map's index operator inserts a zero for a prefix that never occurred, so comparing with
    // 0 also covers a missing entry.
    EXPECT_EQ(byPrefix["Wall"], 0) << "walls with bricks show no faces";
    EXPECT_EQ(byPrefix["Fallback"], 0);
    EXPECT_EQ(scene.LinesCount(), 0) << "neither \"V3DOutline\" nor \"Ouline3D\" is on by default";
    // the floor's box: about its walls' extent, 2.5 m or more high
    EXPECT_GT(box.GetSizeX(), 5);
    EXPECT_GT(box.GetSizeY(), 2);
    EXPECT_GT(box.GetSizeZ(), 5);
}

// Shows one brick twice, first with the depiction it came with and then with a name that has no
// material, and reads the chosen material from the first polygon.
TEST_F(HouseScene, BricksCarryTheirDepictionAndCutKindElseTheDefaultDepiction)
{
    TsgmSegment* brick = nullptr;
    for (TsgmSegment* s : CollectAll<TsgmSegment>(Floors[0]))
        if (BrickOf(s))
        {
            brick = s;
            break;
        }
    ASSERT_TRUE(brick);
    // Worked out once, before the depiction changes: the cut kind comes from the brick's shape and
    // must be the same in both expected names.
    const std::string kind = BrickCutKind(*BrickOf(brick));
    std::string depiction;
    brick->GetDepiction(depiction);

    // With the brick as the sole selected object, polygon 0 is sure to be one of its faces.
    TSelectionList selection;
    selection.Add(brick);
    Frame.SetupScene(&selection, false);
    ASSERT_GE(Frame.Scene().PolygonCount(), 6);
    EXPECT_EQ(Frame.Scene().PolygonMaterialName(0), "Brick:" + depiction + ":" + kind);

    // No material goes by this name. The painter must replace just the middle part of the material
    // name with "Default" and keep the cut kind at the end.
    brick->SetDepiction("Gibt es nicht");
    Frame.SetupScene(&selection, false);
    ASSERT_GE(Frame.Scene().PolygonCount(), 6);
    EXPECT_EQ(Frame.Scene().PolygonMaterialName(0), "Brick:Default:" + kind);
}

// Compares the same face from two showings, once within the whole floor and once with the brick
// selected alone. A selected brick must still get its wall's frame, or it would appear near the
// origin.
TEST_F(HouseScene, ASelectedBrickShowsWhereItStandsInTheFloor)
{
    TFloor* floor = Floors[0];
    Frame.SetupScene(floor, false);
    // the first brick's first face as the floor shows it
    TsgmSegment* brick = nullptr;
    for (TsgmSegment* s : CollectAll<TsgmSegment>(floor))
        if (BrickOf(s))
        {
            brick = s;
            break;
        }
    ASSERT_TRUE(brick);
    int32_t first = -1;
    // The loop stops at the first hit because first leaves -1 there; the assertion below catches
    // the case that no brick face was found.
    for (int p = 0; p < Frame.Scene().PolygonCount() && first < 0; ++p)
        if (StartsWith(Frame.Scene().PolygonMaterialName(p), "Brick:"))
            first = p;
    ASSERT_GE(first, 0);
    // the walk meets the walls in order, and the first wall's first brick first
    const auto inFloor = PolygonPoints(first);

    TSelectionList selection;
    selection.Add(brick);
    // This replaces the scene, so the polygon indices of the floor's showing no longer apply. The
    // points kept from it are absolute copies and stay comparable.
    Frame.SetupScene(&selection, false);
    ASSERT_GE(Frame.Scene().PolygonCount(), 6);
    const auto alone = PolygonPoints(0);
    // Has to be fatal: the loop below indexes both lists with the same counter.
    ASSERT_EQ(alone.size(), inFloor.size());
    for (size_t i = 0; i < alone.size(); ++i)
    {
        EXPECT_NEAR(alone[i].X, inFloor[i].X, 1e-5);
        EXPECT_NEAR(alone[i].Y, inFloor[i].Y, 1e-5);
        EXPECT_NEAR(alone[i].Z, inFloor[i].Z, 1e-5);
    }
}

TEST_F(HouseScene, SelectionOfOneWallPaintsThatWallOnly)
{
    const auto walls = CollectAll<TWall>(Floors[0]);
    ASSERT_GE(walls.size(), 2u);
    TSelectionList selection;
    selection.Add(walls[1]);
    Frame.SetupScene(&selection, false);
    // The root and the selected wall's frame; a further group would mean that another wall or a
    // reference was painted too.
    EXPECT_EQ(Frame.Scene().GroupCount(), 2);
    int bricks = 0;
    for (TsgmSegment* s : CollectAll<TsgmSegment>(walls[1]))
        bricks += BrickOf(s) != nullptr;
    int brickFaces = 0;
    for (int p = 0; p < Frame.Scene().PolygonCount(); ++p)
        brickFaces += StartsWith(Frame.Scene().PolygonMaterialName(p), "Brick:");
    EXPECT_GE(brickFaces, 6 * bricks);
    // Leaves room for 59 extra faces from slots and notches. Another wall's bricks would break the
    // limit as soon as there were ten of them, at six faces each.
    EXPECT_LT(brickFaces, 6 * bricks + 60);
}

// The 3D view left out each wall's top band: a wall laid in pieces shows no
// faces of its own, and the band, laid in one piece as a layer, was no body
// of the scene, so the walls stood lower than their elevations.
TEST(WallScene, AWallLaidInPiecesStandsAsHighAsItsElevation)
{
    for (const TSampleKind kind : {TSampleKind::House, TSampleKind::Toothed})
    {
        TSampleOptions options;
        options.Kind = kind;
        const auto sample = OpenSample(options);
        ASSERT_TRUE(sample->Root);
        Tv3dViewerFrame frame;
        frame.SetClientSize(800, 600);
        for (TWall* wall : CollectAll<TWall>(sample->Root))
        {
            int layers = 0;
            for (TsgmSegment* s : CollectAll<TsgmSegment>(wall))
                layers += dynamic_cast<TsgmLayer*>(s->GetRole()) != nullptr;
            // The case needs both pieces and a band, so walls lacking either are passed over.
            if (!Tv3dShellObjectPainter::HasBricks(*wall) || layers == 0)
                continue;
            // Adds the wall's identifier to each failure message below, as the same expectations
            // run for many walls.
            SCOPED_TRACE(wall->Ident());
            TSelectionList selection;
            selection.Add(wall);
            frame.SetupScene(&selection, false);
            const Tv3dScene& scene = frame.Scene();
            // Lower than any height in a plan, so the first point replaces it; a scene without
            // points would keep it and fail the comparison with the elevation.
            double top = -1e9;
            int bandFaces = 0;
            for (int p = 0; p < scene.PolygonCount(); ++p)
            {
                // Compares the whole name, so faces in "LibMaterial1" are not counted as band
                // faces.
                bandFaces += scene.PolygonMaterialName(p) == "LibMaterial";
                const auto& polygon = scene.Polygon(p);
                const Tv3dFrame f = scene.LocalToAbsolute(polygon.Group);
                for (int k = 0; k < polygon.ContourCount; ++k)
                {
                    const auto& c = scene.Contour(polygon.FirstContour + k);
                    for (int i = 0; i < c.PointCount; ++i)
                    {
                        const Tv3dPoint& q = scene.Point(c.FirstPoint + i);
                        // The height can be read only after the frame is applied, since stored
                        // points are relative to their wall's group. Y is the upward axis of the
                        // scene.
                        top = std::max(top, f.Apply({q.X, q.Y, q.Z}).Y);
                    }
                }
            }
            // the wall's own top, above its level
            TgeoBoundingBox2D elevation;
            elevation.IncludePolygon(wall->GetShell()->ElevationOutline());
            // The elevation outline is measured from the wall's own level, so the level is added
            // to get a scene height: an outline up to 2.5 on a level at 2.8 must reach 5.3.
            EXPECT_NEAR(top, Tv3dShellObjectPainter::LevelHeight(wall) + elevation.MaxY, 1e-4);
            // each band a body of at least six faces in the frame's grey
            EXPECT_GE(bandFaces, 6 * layers);
        }
    }
}

TEST_F(HouseScene, OpeningsAreHolesWhereTheOpeningSegmentsStand)
{
    // the wall's body with faces (as a wall without bricks shows it): each
    // opening's corners, placed by the wall's frame, lie on hole contours
    TWall* wall = nullptr;
    for (TWall* w : CollectAll<TWall>(Floors[0]))
        if (Tv3dShellObjectPainter::GetOpeningLoops(*w)->GetCount() > 0)
        {
            wall = w;
            break;
        }
    ASSERT_TRUE(wall);
    TgeoShell2D& shell = *wall->GetShell();
    // Remembered so that the check after painting can tell whether PaintBody left the shell as it
    // found it.
    const bool flag = shell.GetSideFlag();
    EXPECT_TRUE(flag) << "the sample's walls carry the side flag, which the body must not need switched off";

    // Showing no object leaves an empty scene but keeps the view usable, so the polygons counted
    // below all come from the direct PaintBody call.
    Frame.SetupScene(nullptr, false);
    Tv3dView& view = *Frame.View();
    auto* painter = dynamic_cast<Tv3dWallPainter*>(Tv3dPainterProvider::Instance().FindPainter(wall));
    ASSERT_TRUE(painter);
    const double h = Tv3dShellObjectPainter::LevelHeight(wall);
    // Called directly because the normal walk paints no wall faces for a wall that has bricks, and
    // this wall's holes would then never reach the scene.
    painter->PaintBody(view, shell, *wall, wall, h, true, false, 0);
    EXPECT_EQ(shell.GetSideFlag(), flag);

    std::vector<Tv3dVector> holePoints;
    int holed = 0;
    for (int p = 0; p < Frame.Scene().PolygonCount(); ++p)
    {
        const auto& poly = Frame.Scene().Polygon(p);
        EXPECT_EQ(Frame.Scene().PolygonMaterialName(p).substr(0, 5), "Wall:");
        if (poly.ContourCount > 1)
            ++holed;
        // Contour 0 is the face's outline and the contours after it are its holes, so the loop
        // starts at 1.
        for (int k = 1; k < poly.ContourCount; ++k)
        {
            const auto& c = Frame.Scene().Contour(poly.FirstContour + k);
            for (int i = 0; i < c.PointCount; ++i)
            {
                const Tv3dPoint& q = Frame.Scene().Point(c.FirstPoint + i);
                // Taken as stored, without the polygon's group frame; the expected corners are
                // instead brought to the same coordinates with the elevation frame below.
                holePoints.push_back({q.X, q.Y, q.Z});
            }
        }
    }
    EXPECT_EQ(holed, 2) << "both faces of the wall carry the holes";

    Tv3dScene::TGroup g;
    // A group used just to carry the position and axes of the wall's elevation. It is never added
    // to the scene; LocalFrame turns it into a transformation for the expected corners.
    Tv3dShellObjectPainter::SetElevationFrame(g, shell, h);
    const Tv3dFrame f = Tv3dScene::LocalFrame(g);
    const auto loops = Tv3dShellObjectPainter::GetOpeningLoops(*wall);
    for (int l = 0; l < loops->GetCount(); ++l)
        for (int i = 0; i < loops->GetLoop(l)->GetCount(); ++i)
        {
            const TgeoPoint2D& v = loops->GetLoop(l)->Vertex(i);
            // on the wall's face (z 0) and its back (z -thickness)
            for (double z : {0.0, -shell.GetThickness()})
            {
                const Tv3dVector at = f.Apply({v.X, v.Y, z});
                // Searches for the nearest hole point, so neither the order of the corners nor the
                // order of the two faces matters. Without hole points the value stays at 1e9 and
                // the expectation fails.
                double best = 1e9;
                for (const auto& q : holePoints)
                    best = std::min(best, Length(q - at));
                EXPECT_LT(best, 1e-5) << "opening " << l << " corner " << i << " z " << z;
            }
        }
}

// The library outlives the scenes of its frame. Showing the floor again and then showing nothing
// must neither add materials a second time nor drop them.
TEST_F(HouseScene, MaterialsAreNotAddedAgainOnTheNextShow)
{
    Frame.SetupScene(Floors[0], false);
    const int count = Frame.Library().Count();
    EXPECT_TRUE(Frame.Library().Contains("LibMaterial"));
    EXPECT_TRUE(Frame.Library().Contains("LibMaterial1"));
    for (const char* name : {"Brick:Default:Default", "Brick:Default:LengthCut", "Brick:Default:OtherCut",
                             "Brick:Default:NotchCut", "Brick:Default:SlotCut", "Brick:Standard:Default",
                             "Part:Standard", "Shell:Default", "Wall:Default", "Wall:Standard"})
        EXPECT_TRUE(Frame.Library().Contains(name)) << name;
    Frame.SetupScene(Floors[0], false);
    Frame.SetupScene(nullptr, false);
    EXPECT_EQ(Frame.Library().Count(), count);
    // Find gives one index per name. Had a name been added twice, that index could not equal both
    // positions, and one of the two comparisons would fail.
    for (int i = 0; i < Frame.Library().Count(); ++i)
        EXPECT_EQ(Frame.Library().Find(Frame.Library().Item(i).Name), i) << "every name once";
}

TEST_F(HouseScene, BuildMeshOfABrickIsABoxInItsWallsPlace)
{
    TWall* wall = CollectAll<TWall>(Floors[0]).front();
    TsgmSegment* brick = nullptr;
    // Slots and cuts add faces, so only an uncut brick without slots gives the exact triangle
    // count expected below.
    for (TsgmSegment* s : CollectAll<TsgmSegment>(wall))
        if (BrickOf(s) && BrickOf(s)->Slots().Count() == 0 &&
            std::string(BrickCutKind(*BrickOf(s))) == "Default")
        {
            brick = s;
            break;
        }
    ASSERT_TRUE(brick);
    Tv3dMeshTarget target;
    Tv3dPainterProvider& painters = Tv3dPainterProvider::Instance();
    // The wall goes first on the same target, as its call sets up the frame in which the brick is
    // then built. It contributes no triangles here: the twelve counted below are the brick's six
    // quads at two each.
    painters.FindPainter(wall)->BuildMesh(target, wall);
    painters.FindPainter(brick)->BuildMesh(target, brick);
    ASSERT_EQ(target.Mesh.TriangleCount(), 12) << "a plain brick: a box of six quads";

    // the same place as the brick's scene polygons
    TSelectionList selection;
    selection.Add(brick);
    Frame.SetupScene(&selection, false);
    std::vector<Tv3dVector> faces;
    for (int p = 0; p < Frame.Scene().PolygonCount(); ++p)
        for (const auto& v : PolygonPoints(p))
            faces.push_back(v);
    // Checks one direction only: each mesh vertex must coincide with some corner of the brick's
    // scene polygons. Normals and the order of vertices play no part.
    for (const Tv3dPoint& v : target.Mesh.Vertices)
    {
        double best = 1e9;
        for (const auto& q : faces)
            best = std::min(best, Length(q - Tv3dVector{v.X, v.Y, v.Z}));
        EXPECT_LT(best, 1e-4);
    }
}

// A slot of no width, or of sizes no brick has, as a damaged plan file may
// carry: its cutter had faces without a plane, and subtracting it from the
// brick read through the missing plane as the 3D tab was shown.
TEST_F(HouseScene, ABrickWithADamagedSlotStillShowsItsBody)
{
    const double nan = std::nan("");
    struct TSlotCase
    {
        const char* Name;
        double Width, Height, Depth;
    } const cases[] = {{"no width", 0, 0.05, 0},
                       {"no height", 0.05, -0.002, 0},
                       {"width not finite", nan, 0.05, 0},
                       {"height beyond any brick", 0.05, 1e300, 0}};
    TWall* wall = CollectAll<TWall>(Floors[0]).front();
    TsgmBrick* brick = nullptr;
    // Starts from a brick without slots, so that each case below holds exactly the one slot it
    // adds.
    for (TsgmSegment* s : CollectAll<TsgmSegment>(wall))
        if (BrickOf(s) && BrickOf(s)->Slots().IsEmpty())
        {
            brick = BrickOf(s);
            break;
        }
    ASSERT_TRUE(brick);
    for (const TSlotCase& c : cases)
    {
        // Removes the slot of the case before; otherwise a failure could come from an earlier slot
        // and be reported under the wrong name.
        brick->Slots().Clear();
        auto slot = std::make_unique<TgeoSlot2D>();
        slot->SetSize(c.Width, c.Height, c.Depth);
        slot->SetPosition(brick->Left() + 0.02, brick->Bottom() + 0.01);
        // The brick takes ownership of the slot, so the local pointer is empty after this line.
        brick->Slots().Add(std::move(slot));
        TSelectionList selection;
        // The selection is given the segment, the object the painters walk, and not the brick role
        // that belongs to it.
        selection.Add(brick->GetSegment());
        Frame.SetupScene(&selection, false);
        EXPECT_GE(Frame.Scene().PolygonCount(), 6) << c.Name;
        // Untouched bounds have a minimum of 1e10 and a maximum of -1e10, so this holds only once
        // finite points have been reported. A NaN on either side makes it fail too.
        EXPECT_LE(Frame.View()->Bounds().MinX, Frame.View()->Bounds().MaxX) << c.Name;
    }
    brick->Slots().Clear();
}

// A brick of thousands of slots, as a damaged plan file may carry: every
// slot was subtracted from the body grown by the ones before, and showing
// the 3D tab took minutes. A brick of a real plan has a handful of slots.
TEST_F(HouseScene, ABrickOfThousandsOfSlotsIsShownInBoundedTime)
{
    TWall* wall = CollectAll<TWall>(Floors[0]).front();
    TsgmBrick* brick = nullptr;
    for (TsgmSegment* s : CollectAll<TsgmSegment>(wall))
        if (BrickOf(s) && BrickOf(s)->Slots().IsEmpty())
        {
            brick = BrickOf(s);
            break;
        }
    ASSERT_TRUE(brick);
    const double width = brick->Right() - brick->Left(), height = brick->Top() - brick->Bottom();
    // Lays the slots out as 100 columns by 30 rows. The division i / 100 is meant as an integer
    // one: slot 250 falls in column 50 of row 2. Each slot is half as wide and half as high as its
    // cell, so no two overlap or touch and merging cannot reduce the work.
    for (int i = 0; i < 3000; ++i)
    {
        auto slot = std::make_unique<TgeoSlot2D>();
        slot->SetSize(width / 200, height / 60, 0);
        slot->SetPosition(brick->Left() + width * (i % 100) / 100, brick->Bottom() + height * (i / 100) / 30);
        brick->Slots().Add(std::move(slot));
    }
    TSelectionList selection;
    selection.Add(brick->GetSegment());
    // A steady clock is not moved by changes to the system time, which could otherwise fake a long
    // or a negative duration.
    const auto start = std::chrono::steady_clock::now();
    Frame.SetupScene(&selection, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    brick->Slots().Clear();
    // Asks for more than the six faces of a plain box but not for all 3000 cuts, so a painter that
    // limits the number of slots passes while one that drops them all does not.
    EXPECT_GT(Frame.Scene().PolygonCount(), 6) << "the body with the slots that were cut";
    EXPECT_LT(seconds, 20.0);
}

// --- the walk on objects of the tests' own

class TNode : public TObject
{
    SY_CLASS(TNode, TObject)
public:
    // Borrowed pointers, so a test can build cycles and list the same child twice with nodes on
    // the stack.
    std::vector<TObject*> Children;
};

class TNodeEnumerator : public TutlChildrenEnumerator
{
    SY_CLASS(TNodeEnumerator, TutlChildrenEnumerator)
public:
    // Appends the children in their stored order, repeats included. The cast is unchecked and
    // relies on this enumerator being registered for TNode alone.
    void EnumerateChildren(TObject* node, TutlNodeList& list) override
    {
        for (TObject* c : static_cast<TNode*>(node)->Children)
            list.push_back(c);
    }
};

// Counts what it paints and opens a group per node.
class TNodePainter : public Tv3dMeshPainter
{
    SY_CLASS(TNodePainter, Tv3dMeshPainter)
public:
    TNodePainter() : Tv3dMeshPainter(TNode::StaticClass()) {}
    // The list to record into, or null to record nothing. The provider keeps the painter after the
    // test ends, so a test must reset this before its list goes out of scope.
    std::vector<TObject*>* Painted = nullptr;
    void Paint(Tv3dView& view, TObject* object, Tv3dScene::TObjectId& newParent) override
    {
        if (Painted)
            Painted->push_back(object);
        // The new group hangs under the view's current parent, and handing it back makes it the
        // parent for the node's children. The group numbers thus show the nesting of the walk.
        newParent = view.Scene().AddGroup(view.CurrentParent);
    }
    void BuildMesh(Tv3dMeshTarget&, TObject*) override {}
};

TEST(TreeWalk, NeverEntersAnObjectOnItsOwnPathAndRestoresTheParent)
{
    // The providers are shared by the whole process, and a test may run more than once in it, for
    // example with repetition switched on. The flag keeps the enumerator and painter from being
    // registered twice.
    static bool registered = false;
    static TNodePainter* painter = nullptr;
    if (!registered)
    {
        Tv3dChildrenEnumeratorProvider::Instance().Register(TNode::StaticClass(),
                                                            std::make_unique<TNodeEnumerator>());
        auto p = std::make_unique<TNodePainter>();
        // Taken before the move, as p is empty once the provider owns the painter.
        painter = p.get();
        Tv3dPainterProvider::Instance().Register(std::move(p));
        registered = true;
    }
    // a wall and its reference among its own children: A -> B -> A, and
    // B -> C twice (a shared child is painted each time it is reached)
    TNode a, b, c;
    a.Children = {&b};
    b.Children = {&a, &c, &c};
    std::vector<TObject*> painted;
    painter->Painted = &painted;
    Tv3dScene scene;
    Tv3dView view(scene, scene.Root());
    Tv3dTreeWalker walker(view);
    // The walk paints a as group 1 and b as group 2, skips a because it is still on the path, then
    // paints c as groups 3 and 4. Without the path check a and b would call each other without
    // end.
    walker.Walk(&a);
    painter->Painted = nullptr;
    EXPECT_EQ(painted, (std::vector<TObject*>{&a, &b, &c, &c}));
    EXPECT_EQ(view.CurrentParent, scene.Root());
    EXPECT_TRUE(walker.Stack().IsEmpty());
    // c's groups hang under b's, b's under a's
    EXPECT_EQ(scene.Group(3).Parent, 2);
    EXPECT_EQ(scene.Group(2).Parent, 1);
}

// Covers the two ways to paint nothing: a selection that is empty and has no painter of its own,
// and a null root. Both must leave the scene with its root group and the bounds untouched.
TEST(TreeWalk, ARootWithoutPainterPaintsNothingAndNoRootNothingAtAll)
{
    Tv3dScene scene;
    Tv3dView view(scene, scene.Root());
    Tv3dTreeWalker walker(view);
    TSelectionList empty;
    walker.Walk(&empty);
    walker.Walk(nullptr);
    EXPECT_EQ(scene.GroupCount(), 1);
    EXPECT_EQ(scene.PolygonCount(), 0);
    // The bounds start inverted, minimum far above maximum, so that the first point reported sets
    // both sides.
    EXPECT_EQ(view.Bounds().MinX, 1e10);
    EXPECT_EQ(view.Bounds().MaxX, -1e10);
}

// A test painter that exposes the mesh painter's operations.
class TMeshOnlyPainter : public Tv3dMeshPainter
{
    SY_CLASS(TMeshOnlyPainter, Tv3dMeshPainter)
public:
    // The tests create this painter on the stack and do not register it, so it takes no part in
    // any walk and replaces no painter registered for TNode.
    TMeshOnlyPainter() : Tv3dMeshPainter(TNode::StaticClass()) {}
    void Paint(Tv3dView&, TObject*, Tv3dScene::TObjectId&) override {}
    void BuildMesh(Tv3dMeshTarget&, TObject*) override {}
};

TEST(MeshPainter, FaceDistanceMovesEveryCornerInwardsAndBack)
{
    // a unit cube: every corner of a face has two unit edges, so D has
    // length sqrt(3) and the corner moves d / sqrt(3) along each axis
    auto square = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    TgeoPolyMesh3D cube;
    cube.ExtrudeZ(*square, 0, 1);
    ASSERT_EQ(cube.Count(), 6);
    struct TCase
    {
        // D is the distance passed to the painter and Shift the move expected along each axis. For
        // 0.01 that is about 0.00577; a negative distance moves the corners outwards by the same
        // amount.
        double D;
        double Shift;
    } cases[] = {{0, 0}, {1e-7, 0}, {0.01, 0.01 / std::sqrt(3.0)}, {-0.01, -0.01 / std::sqrt(3.0)}};
    for (const auto& c : cases)
    {
        Tv3dScene scene;
        Tv3dView view(scene, scene.Root());
        TMeshOnlyPainter painter;
        painter.PaintPolyMesh(view, cube, nullptr, c.D);
        ASSERT_EQ(scene.PolygonCount(), 6);
        EXPECT_EQ(view.Bounds().MinX, 1e10) << "the caller reports the extent itself";
        for (int p = 0; p < 6; ++p)
        {
            const auto& poly = scene.Polygon(p);
            const Tv3dVector n{poly.Normal.X, poly.Normal.Y, poly.Normal.Z};
            // Pairs polygon p with face p, which holds because the painter keeps the order of the
            // faces and skips none of the cube's six.
            const TgeoPolygon3D& face = *cube.GetFace(p);
            const auto& contour = scene.Contour(poly.FirstContour);
            ASSERT_EQ(contour.PointCount, 4);
            for (int i = 0; i < 4; ++i)
            {
                const Tv3dPoint& q = scene.Point(contour.FirstPoint + i);
                const Tv3dVector v{q.X, q.Y, q.Z};
                // behind the face's plane by the shift
                const TgeoPoint3D& on = *face.GetPoint(0);
                // The normal points out of the cube, so a corner moved inwards gives a negative
                // product. On the face at z = 1 with D = 0.01 the corners lie at about 0.99423,
                // which gives -0.00577.
                EXPECT_NEAR(Dot(v - Tv3dVector{on.X, on.Y, on.Z}, n), -c.Shift, 1e-6) << c.D;
                // and inside the face by the shift on both in-plane axes
                for (double coord : {v.X, v.Y, v.Z})
                {
                    const double off = std::min(std::abs(coord), std::abs(coord - 1));
                    EXPECT_NEAR(off, std::abs(c.Shift), 1e-6) << c.D;
                }
            }
        }
    }
}

TEST(MeshPainter, FacesOfTwoPointsAreSkippedAndEdgesAreClosedLoops)
{
    TgeoPolyMesh3D mesh;
    TgeoPolygon3D* line = mesh.AddNewFace();
    line->AddXYZ(0, 0, 0);
    line->AddXYZ(1, 0, 0);
    TgeoPolygon3D* tri = mesh.AddNewFace();
    tri->AddXYZ(0, 0, 0);
    tri->AddXYZ(1, 0, 0);
    tri->AddXYZ(0, 1, 0);
    tri->Normal->SetXYZ(0, 0, -1); // against the winding: the nodes are reversed
    Tv3dScene scene;
    Tv3dView view(scene, scene.Root());
    TMeshOnlyPainter painter;
    painter.PaintPolyMesh(view, mesh, nullptr, 0);
    painter.PaintMeshEdges(view, mesh, 0x00FF00, 1.5);
    ASSERT_EQ(scene.PolygonCount(), 1);
    const auto& c = scene.Contour(scene.Polygon(0).FirstContour);
    // The corners were added counter-clockwise, which would face +z, while the stored normal is
    // -z. Reversed, the contour begins with the last corner, (0, 1, 0), hence Y = 1.
    EXPECT_EQ(scene.Point(c.FirstPoint).Y, 1) << "winding turned to the stored normal";
    // The face of two points gives no edge loop either, so the triangle's loop is the only one.
    ASSERT_EQ(scene.LinesCount(), 1);
    // Three corners and the first one repeated to close the loop.
    EXPECT_EQ(scene.Lines(0).PointCount, 4);
    EXPECT_EQ(scene.Lines(0).Color, 0x00FF00u);
    EXPECT_FLOAT_EQ(scene.Lines(0).Width, 1.5f);
}

TEST(MeshPainter, NonFinitePointsNeitherPaintNorExtendTheBounds)
{
    TgeoBREP3D brep;
    TgeoPolygon3D bad;
    bad.AddXYZ(0, 0, 0);
    bad.AddXYZ(NAN, 0, 0);
    bad.AddXYZ(0, 1, 0);
    bad.Normal->SetXYZ(0, 0, 1);
    brep.AddFace(bad, false, 1e-6);
    TgeoPolygon3D good;
    good.AddXYZ(0, 0, 0);
    good.AddXYZ(2, 0, 0);
    good.AddXYZ(0, 2, 0);
    good.Normal->SetXYZ(0, 0, 1);
    brep.AddFace(good, false, 1e-6);
    Tv3dScene scene;
    Tv3dView view(scene, scene.Root());
    TMeshOnlyPainter painter;
    // The bad face must be dropped as a whole, not just its one bad point. Unlike PaintPolyMesh,
    // this call reports the extent itself, so the good face alone sets the bounds to 0 and 2.
    painter.PaintBREP(view, brep, nullptr);
    EXPECT_EQ(scene.PolygonCount(), 1);
    EXPECT_EQ(view.Bounds().MaxX, 2);
    EXPECT_EQ(view.Bounds().MinX, 0);
    // A single infinite or NaN value accepted here would spoil the box for everything that reads
    // it later, so such a point must be ignored completely.
    view.ExtendBounds(INFINITY, 0, 0);
    view.ExtendBounds(0, NAN, 0);
    EXPECT_EQ(view.Bounds().MaxX, 2);
}

// The start list registered the wall references' controller only: a floor's
// scene showed none of its wall references.
TEST_F(HouseScene, TheStartListPaintsEveryWallReferenceWithItsWallsBricks)
{
    TFloor* floor = Floors[0];
    std::vector<TObject*> references;
    for (TObject* child : floor->GetChildren().Items())
        if (dynamic_cast<Tv3dWallRefPainter*>(Tv3dPainterProvider::Instance().FindPainter(child)))
            references.push_back(child);
    ASSERT_FALSE(references.empty()) << "the house's ground floor holds wall references";
    Frame.SetupScene(floor, false);
    const Tv3dScene& scene = Frame.Scene();
    const int walls = static_cast<int>(CollectAll<TWall>(floor).size());
    ASSERT_EQ(scene.GroupCount(), 1 + walls + static_cast<int>(references.size()));
    // the frames follow the walk: each wall's, then the references' in
    // child order; every one of them holds bricks (the referenced wall's
    // bricks again, in the reference's own frame)
    std::map<Tv3dScene::TObjectId, int> bricksIn;
    // Counts the brick faces per group, so that each frame can be checked on its own and not just
    // the total.
    for (int p = 0; p < scene.PolygonCount(); ++p)
        if (StartsWith(scene.PolygonMaterialName(p), "Brick:"))
            ++bricksIn[scene.Polygon(p).Group];
    // Group 0 is the root and holds no bricks, so the frames start at 1.
    for (Tv3dScene::TObjectId g = 1; g < scene.GroupCount(); ++g)
    {
        EXPECT_EQ(scene.Group(g).Parent, scene.Root()) << g;
        EXPECT_GT(bricksIn[g], 0) << "frame " << g << " shows no bricks";
    }
    // a reference's frame stands where the reference is, not on its wall
    std::set<std::pair<long, long>> positions;
    // Rounds the plan position to thousandths before comparing, so that float noise does not make
    // one place look like two: 1.2344 becomes 1234. The set then drops repeats, and a smaller size
    // reveals two frames at one place.
    for (Tv3dScene::TObjectId g = 1; g < scene.GroupCount(); ++g)
        positions.insert(
            {std::lround(scene.Group(g).Position.X * 1000), std::lround(scene.Group(g).Position.Z * 1000)});
    EXPECT_EQ(static_cast<int>(positions.size()), scene.GroupCount() - 1) << "two frames at one place";
}

// A class derived from the reference class.
class TDerivedReferenceWall : public TWall
{
    // Adds nothing of its own; only its class information differs from TWall, which is exactly
    // what the painter's class check looks at.
    SY_CLASS(TDerivedReferenceWall, TWall)
};

// The reference painter took only its exact class: an object of a derived
// class painted no body.
TEST_F(HouseScene, TheReferencePainterPaintsDerivedClassesButNoOtherClass)
{
    // the referenced wall has no bricks, so its body shows faces ("Fill3D")
    TWall plain;
    // TWall plays the part of the reference class here. The lookup returns the same wall for
    // whatever object it is given, so the class check alone can decide whether something is
    // painted.
    Tv3dWallRefPainter painter(TWall::StaticClass(), [&plain](TObject*) { return &plain; });
    TWall* houseWall = CollectAll<TWall>(Floors[0]).front();
    ASSERT_NE(houseWall->GetShell(), nullptr);
    TWall exact;
    TDerivedReferenceWall derived;
    TNode unrelated;
    struct Case
    {
        const char* Name;
        TObject* Object;
        bool Painted;
    } const cases[] = {
        {"exact class", &exact, true}, {"derived class", &derived, true}, {"other class", &unrelated, false}};
    for (const Case& c : cases)
    {
        // A new scene per case, so that polygons from an earlier case cannot count for a later
        // one.
        Tv3dScene scene;
        Tv3dView view(scene, scene.Root());
        // This view was not made by the viewer frame and has to be given a material library; it
        // borrows the fixture's, which outlives it.
        view.Context().Library = &Frame.Library();
        painter.PaintShell(view, *houseWall->GetShell(), c.Object);
        EXPECT_EQ(scene.PolygonCount() > 0, c.Painted) << c.Name;
    }
}

TEST(WallReferences, TheReferenceWalksItsWallsChildren)
{
    // The lookup returns the object itself when it is a wall and null otherwise, so one enumerator
    // covers both a reference that finds its wall and one that does not.
    Tv3dWallRefEnumerator enumerator([](TObject* o) { return dynamic_cast<TWall*>(o); });
    auto sample = OpenSample(TSampleOptions{});
    TWall* wall = CollectAll<TWall>(sample->Root).front();
    const TutlNodeList children = enumerator.GetChildren(wall);
    ASSERT_EQ(static_cast<int>(children.size()), wall->GetChildCount());
    // Together with the equal count, this shows that the list is the wall's own children and
    // begins with the same one.
    EXPECT_EQ(children.front(), wall->ChildrenIfAny()->Items().front());
    TNode unrelated;
    EXPECT_TRUE(enumerator.GetChildren(&unrelated).empty())
        << "a reference whose wall is gone has no children";
}

} // namespace
} // namespace sy::test
