// The samples' walls as a planner's program lays them: one wall layer per
// course, and where walls meet no two pieces in the same place. At a toothed
// joint each course belongs to one of the two walls, the walls taking turns
// course by course as the joint's interlocks say; a butting wall takes every
// course of the crossing. (Built after the other sample tests of this
// program have written their files: a model built in a process moves the
// ids the next one is written with, and those compare the program's bytes.)

#include "Samples/smpSamples.h"
#include "Samples/smpToothed.h"
#include "smpPlanGeometry.h"

#include "App/syApp.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modFloor.h"
#include "Model/modGeometryValues.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Root/wModel.h"

#include <gtest/gtest.h>

#include "syMadeSamples.h"
#include "syTestPaths.h"
#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace sy::test
{
namespace
{

// A body of a wall: a brick, a band, a lintel or a part, in plan
// coordinates with the heights it spans.
struct TPiece
{
    TWall* Wall;
    TsgmSolid* Role;
    TConvex Plan;
    double Y0, Y1;
    double MinX, MaxX, MinY, MaxY;
};

std::vector<TPiece> PiecesOf(TWall& wall)
{
    std::vector<TPiece> pieces;
    const auto toPlan = wall.GetShell()->GetLocalToPlanTransform();
    for (int i = 0; i < wall.GetChildCount(); ++i)
    {
        auto* segment = dynamic_cast<TsgmSegment*>(wall.GetChildren().GetItem(i));
        auto* solid = segment ? dynamic_cast<TsgmRigidSolid*>(segment->GetRole()) : nullptr;
        if (!solid)
            continue;
        TPiece p{&wall,
                 solid,
                 ToPlan(solid->GetFaces(false).GetPlanPolygon(), toPlan.get()),
                 solid->Bottom(),
                 solid->Top(),
                 1e9,
                 -1e9,
                 1e9,
                 -1e9};
        for (const TPoint& q : p.Plan)
        {
            p.MinX = std::min(p.MinX, q.X), p.MaxX = std::max(p.MaxX, q.X);
            p.MinY = std::min(p.MinY, q.Y), p.MaxY = std::max(p.MaxY, q.Y);
        }
        pieces.push_back(std::move(p));
    }
    return pieces;
}

std::string Describe(const TPiece& p)
{
    return p.Wall->Ident() + " " + p.Role->ClassName() + " x " + std::to_string(p.Role->Left()) + ".." +
           std::to_string(p.Role->Right()) + " y " + std::to_string(p.Y0) + ".." + std::to_string(p.Y1);
}

// Every pair of bodies of a floor's walls (of one wall or of two that meet)
// whose heights overlap: their plans must not overlap. Answers the pairs of
// two walls' bodies looked at, those within a centimetre of each other.
int ExpectNoOverlap(TFloor& floor)
{
    std::vector<TPiece> pieces;
    for (TWall* w : WallsOf(floor))
        for (TPiece& p : PiecesOf(*w))
            pieces.push_back(std::move(p));
    std::sort(pieces.begin(), pieces.end(), [](const TPiece& a, const TPiece& b) { return a.MinX < b.MinX; });
    constexpr double eps = 1e-6, near = 0.01;
    int overlaps = 0, across = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size() && pieces[j].MinX < pieces[i].MaxX + near; ++j)
        {
            const TPiece &a = pieces[i], &b = pieces[j];
            if (a.MinY >= b.MaxY + near || b.MinY >= a.MaxY + near || a.Y0 >= b.Y1 - eps ||
                b.Y0 >= a.Y1 - eps)
                continue;
            across += a.Wall != b.Wall;
            const double area = OverlapArea(a.Plan, b.Plan);
            if (area > 1e-8 && ++overlaps <= 10)
            {
                ADD_FAILURE() << floor.Ident() << ": " << Describe(a) << " and " << Describe(b)
                              << " overlap by " << area << " m2 in plan";
            }
        }
    EXPECT_EQ(overlaps, 0) << floor.Ident();
    return across;
}

// Who takes each course of the crossing of a wall and a wall toothed into
// it: for every course of the wall, exactly one of the two fills the
// crossing. Answers the owners bottom up (0 the wall, 1 the other).
std::vector<int> CrossingOwners(TWall& wall, TWall& other, const std::vector<TPiece>& own,
                                const std::vector<TPiece>& others)
{
    const TConvex crossing = Clip(ToPlan(wall.GetShell()->GetFaces().GetOutline(), nullptr),
                                  ToPlan(other.GetShell()->GetFaces().GetOutline(), nullptr));
    const double area = crossing.size() < 3 ? 0.0 : std::abs(SignedArea(crossing));
    EXPECT_GT(area, 0.01) << wall.Ident() << " meets " << other.Ident();
    std::vector<int> owners;
    auto courses = wall.GetLayers().GetLayerIntervals(0);
    for (int c = 0; courses && c < courses->Count(); ++c)
    {
        const double y0 = courses->GetItem(c)->Min, y1 = courses->GetItem(c)->Max;
        double covered[2] = {0, 0};
        for (int side = 0; side < 2; ++side)
            for (const TPiece& p : side == 0 ? own : others)
                if (p.Y0 < y1 - 1e-6 && p.Y1 > y0 + 1e-6)
                    covered[side] += OverlapArea(p.Plan, crossing);
        const int owner = covered[0] > covered[1] ? 0 : 1;
        EXPECT_NEAR(covered[owner], area, 1e-6) << wall.Ident() << "/" << other.Ident() << " course " << c;
        EXPECT_NEAR(covered[1 - owner], 0, 1e-8) << wall.Ident() << "/" << other.Ident() << " course " << c;
        owners.push_back(owner);
    }
    return owners;
}

// The toothing of every interlock between two walls: a toothing interlock
// of mode 0 gives the wall the crossing's first course, mode 1 the other
// wall; then they take turns. A cut-only interlock leaves every course of
// the crossing to the other wall. Answers the interlocks looked at.
int ExpectToothing(TFloor& floor)
{
    int looked = 0;
    const std::vector<TWall*> walls = WallsOf(floor);
    for (TWall* wall : walls)
    {
        const std::vector<TPiece> own = PiecesOf(*wall);
        TgeoInterlockList2D& interlocks = *wall->GetInterlocks();
        for (int i = 0; i < interlocks.Count(); ++i)
        {
            const TgeoInterlock2D& interlock = *interlocks.GetInterlock(i);
            auto* other = dynamic_cast<TWall*>(interlock.GetBearer(1));
            if (!other || !interlock.Active)
                continue;
            SCOPED_TRACE(wall->Ident() + " toothed with " + other->Ident() + ", mode " +
                         std::to_string(interlock.Mode));
            ++looked;
            const std::vector<int> owners = CrossingOwners(*wall, *other, own, PiecesOf(*other));
            EXPECT_GE(owners.size(), 2u);
            for (size_t c = 0; c < owners.size(); ++c)
            {
                const int expected = interlock.Mode == -1 ? 1 : (interlock.Mode == 0) == (c % 2 == 0) ? 0 : 1;
                EXPECT_EQ(owners[c], expected) << "course " << c;
            }
        }
    }
    return looked;
}

// A wall's layers: the levelling joint (a gap) and the levelling course on
// it (together the wall's base), one layer for each course of bricks, the
// top band; the bricks lie in the courses, the levelling course's pieces on
// the joint, and nothing is laid in the joint.
void ExpectCourseLayers(TWall& wall)
{
    SCOPED_TRACE(wall.Ident());
    const double height = wall.GetShell()->GetHeight();
    TWallLayerList& layers = wall.GetLayers();
    const int courses = TSampleFacts::CoursesFor(height);
    ASSERT_EQ(layers.Count(), TSampleFacts::LayersFor(height));
    EXPECT_NEAR(wall.GetBaseHeight(), TSampleFacts::LevellingHeight, 1e-9);
    const TWallLayer& joint = *layers.GetItem(0);
    EXPECT_TRUE(joint.Gap);
    EXPECT_EQ(joint.Kind, 0);
    EXPECT_EQ(joint.GetMaterialID(0), "");
    EXPECT_NEAR(joint.Height, TSampleFacts::LevellingJoint, 1e-9);
    const TWallLayer& levelling = *layers.GetItem(1);
    EXPECT_EQ(levelling.Kind, 0);
    EXPECT_EQ(levelling.GetMaterialID(0), TSampleFacts::LevellingKey(wall.GetShell()->GetThickness()));
    EXPECT_NEAR(levelling.GetPosition(), TSampleFacts::LevellingJoint, 1e-9);
    EXPECT_NEAR(levelling.GetTop(), TSampleFacts::LevellingHeight, 1e-9);
    std::vector<std::pair<double, double>> bands;
    for (int i = 1; i < layers.Count(); ++i)
    {
        const TWallLayer& l = *layers.GetItem(i);
        EXPECT_FALSE(l.Gap);
        EXPECT_EQ(l.MaterialSystem, "Planziegel");
        if (i >= 2 && i <= courses + 1)
        {
            EXPECT_EQ(l.Kind, 1) << "course " << i;
            EXPECT_NEAR(l.Height, TSampleFacts::CourseHeight, 1e-9);
            EXPECT_NE(l.GetMaterialID(0), levelling.GetMaterialID(0));
            bands.emplace_back(l.GetPosition(), l.GetTop());
        }
    }
    EXPECT_NEAR(layers.GetItem(layers.Count() - 1)->GetTop(), height, 1e-9) << "the layers reach the top";
    // the interlocks pair the courses only: the joint is no course
    auto intervals = layers.GetLayerIntervals(0);
    ASSERT_TRUE(intervals);
    ASSERT_EQ(intervals->Count(), layers.Count() - 1);
    EXPECT_NEAR(intervals->GetItem(0)->Min, TSampleFacts::LevellingJoint, 1e-9);
    for (int i = 0; i < wall.GetChildCount(); ++i)
    {
        auto* segment = dynamic_cast<TsgmSegment*>(wall.GetChildren().GetItem(i));
        auto* solid = segment ? dynamic_cast<TsgmRigidSolid*>(segment->GetRole()) : nullptr;
        if (!solid)
            continue;
        EXPECT_GE(solid->Bottom(), TSampleFacts::LevellingJoint - 1e-9)
            << solid->ClassName() << " at " << solid->Left() << " lies in the levelling joint";
        if (dynamic_cast<TsgmBrickedLayer*>(solid))
        {
            EXPECT_NEAR(solid->Bottom(), TSampleFacts::LevellingJoint, 1e-9);
            EXPECT_NEAR(solid->Top(), TSampleFacts::LevellingHeight, 1e-9);
        }
        auto* brick = dynamic_cast<TsgmBrick*>(solid);
        if (!brick)
            continue;
        EXPECT_TRUE(std::any_of(bands.begin(), bands.end(),
                                [&](auto b) {
                                    return std::abs(b.first - brick->Bottom()) < 1e-6 &&
                                           std::abs(b.second - brick->Top()) < 1e-6;
                                }))
            << "a brick at " << brick->Left() << "," << brick->Bottom() << " lies in a course";
    }
}

struct TSampleCase
{
    const char* Name;
    const char* Arguments; // of sy-makesample
    TSampleOptions Options;
    int ToothedInterlocks; // between walls, counted from both sides; -1: some
};

TSampleOptions Options(TSampleKind kind, int walls = 0, int bricks = 0)
{
    TSampleOptions o;
    o.Kind = kind;
    o.Walls = walls;
    o.BricksPerWall = bricks;
    return o;
}

// The house varies its joints (butt joints, mid axis, mitre, toothed and
// cut T's); the toothed sample toothes every corner, T and the cross; the
// scaled sample has the corners the floor makes, its walls laid with the
// asked number of bricks.
const TSampleCase kCases[] = {
    {"house", "house", Options(TSampleKind::House), -1},
    {"toothed", "toothed", Options(TSampleKind::Toothed),
     2 * (TToothedFacts::Corners + TToothedFacts::Tees) + 2},
    {"scaled", "scaled --walls 20 --bricks-per-wall 200", Options(TSampleKind::Scaled, 20, 200), 0},
};

// The toothed sample's walls overlapped in every course at every joint
// (each course ran the wall's whole length through its neighbours), and
// every wall held two layers, the levelling course and the rest.
TEST(SampleCourses, WallsAreLaidCourseByCourseAndNoTwoPiecesShareAPlace)
{
    for (const TSampleCase& c : kCases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TModel> model = BuildSampleModel(c.Options);
        ASSERT_TRUE(model);
        int across = 0, toothed = 0;
        for (TFloor* floor : FloorsOf(*model))
        {
            for (TWall* w : WallsOf(*floor))
                ExpectCourseLayers(*w);
            across += ExpectNoOverlap(*floor);
            toothed += ExpectToothing(*floor);
        }
        EXPECT_GT(across, 0) << "walls meet, so pieces of two walls lie side by side";
        if (c.ToothedInterlocks >= 0)
        {
            EXPECT_EQ(toothed, c.ToothedInterlocks);
        }
        else
        {
            EXPECT_GT(toothed, 0);
        }
    }
}

// The levelling course a wall lays, from the wall's pieces: the length of
// its levelling pieces, and the crossings it leaves to a wall toothed into
// it (gaps between its levelling pieces), which that wall's course fills.
struct TJoint
{
    double Levelling = 0;
    int Gaps = 0;
};
TJoint LevellingJointOf(TWall& wall)
{
    constexpr double eps = 1e-6;
    std::vector<std::pair<double, double>> courses;
    for (int i = 0; i < wall.GetChildCount(); ++i)
    {
        auto* segment = dynamic_cast<TsgmSegment*>(wall.GetChildren().GetItem(i));
        if (segment && dynamic_cast<TsgmBrickedLayer*>(segment->GetRole()))
        {
            auto* solid = static_cast<TsgmRigidSolid*>(segment->GetRole());
            courses.emplace_back(solid->Left(), solid->Right());
        }
    }
    std::sort(courses.begin(), courses.end());
    TJoint joint;
    for (size_t i = 0; i < courses.size(); ++i)
    {
        joint.Levelling += courses[i].second - courses[i].first;
        if (i + 1 < courses.size() && courses[i + 1].first - courses[i].second > eps)
            ++joint.Gaps;
    }
    return joint;
}

// The levelling joint under each wall's levelling course, as the quantity
// overview reads it: its length and volume are those of the course the wall
// lays. The samples' levelling courses once sat directly on the wall's foot,
// so every wall measured none; and a wall that gives a crossing up in some
// courses counted the crossing once for every such course, though the other
// wall's levelling course fills it.
TEST(SampleCourses, EveryLevellingCourseLiesOnAMeasuredJoint)
{
    for (const TSampleCase& c : kCases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TModel> model = BuildSampleModel(c.Options);
        ASSERT_TRUE(model);
        int walls = 0, broken = 0;
        for (TFloor* floor : FloorsOf(*model))
            for (TWall* w : WallsOf(*floor))
            {
                SCOPED_TRACE(w->Ident());
                const TJoint expected = LevellingJointOf(*w);
                double length = -1;
                const double volume = TWallGeometry::GetLowerLevelGap(w, length);
                EXPECT_GT(expected.Levelling, 1.0) << "every wall has a levelling course";
                EXPECT_NEAR(length, expected.Levelling, 1e-6);
                EXPECT_NEAR(volume,
                            expected.Levelling * TSampleFacts::LevellingJoint * w->GetShell()->GetThickness(),
                            1e-9);
                ++walls;
                if (expected.Gaps > 0)
                    ++broken;
            }
        EXPECT_GT(walls, 0);
        if (c.Name == std::string("toothed"))
        {
            EXPECT_GT(broken, 0) << "the toothed floor's walls leave crossings to each other";
        }
    }
}

// As the program opens the files written by the program, the joints made
// again from the walls:
// the interlocks it makes give each course of a crossing to the wall whose
// bricks the file lays there.
TEST(SampleCourses, OpenedFilesKeepTheirToothing)
{
    for (const TSampleCase& c : kCases)
    {
        SCOPED_TRACE(c.Name);
        const TMadeSample& made = MadeSample(c.Arguments, ".SYM");
        ASSERT_EQ(made.Code, 0) << made.Output;
        const std::string& file = made.File;
        TModel* model = nullptr;
        TDocument* document = TSYApp::Instance().OpenFile(file, model);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(model, nullptr);
        int toothed = 0;
        for (TFloor* floor : FloorsOf(*model))
        {
            ExpectNoOverlap(*floor);
            toothed += ExpectToothing(*floor);
        }
        if (c.ToothedInterlocks > 0)
        {
            EXPECT_EQ(toothed, c.ToothedInterlocks);
        }
        TSYApp::Instance().RemoveDocument(document);
    }
}

} // namespace
} // namespace sy::test
