#include "Geometry2D/geoInterlockVoids2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Persistence/spRefManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace sy
{
namespace
{

// A registered wall bearing a shell; its elevation is the given outline, by
// default a rectangle of height 2.5 over the shell's length.
class TVoidWall : public TObject, public IgeoShellBearing2D, public IgeoLevelBearing
{
    SY_CLASS(TVoidWall, TObject)
public:
    TVoidWall(double x1, double y1, double x2, double y2, double thickness) : Shell(this, true), Level(nullptr)
    {
        TgeoTrapecid2D t;
        t.SetFromPoints(4, TgeoPoint2D(x1, y1), thickness, TgeoPoint2D(x2, y2), 5);
        Shell.SetFromTrapezoid(t, 1);
        auto elevation = TgeoPolygon2D::Create();
        elevation->SetRect(0, 0, Shell.GetLength(), 2.5);
        Shell.SetElevationOutline(*elevation);
        TspRefManager::Instance().Register(this);
    }
    ~TVoidWall() override { TspRefManager::Instance().Unregister(this); }
    TgeoShell2D* GetShell() override { return &Shell; }
    TgeoLevel* GetLevel() override { return &Level; }
    TgeoShell2D Shell;
    TgeoLevel Level;
};

TgeoBoundingBox2D InterlockVoids2DBoxOf(const TgeoPolyLoops2D& loops)
{
    TgeoBoundingBox2D box;
    for (int i = 0; i < loops.GetCount(); ++i)
        box.IncludePolygon(*loops.GetLoop(i));
    return box;
}

TEST(geoInterlockVoids2D, PocketSpansThePartnerNotTheToothing)
{
    // partners 0.2 thick crossing a 10 m wall at x = 5, square and oblique
    struct Case
    {
        const char* Name;
        double X1, Y1, X2, Y2;
        double StartWidth, EndWidth;
        double MinX, MaxX;
    } cases[] = {
        {"square", 5, -5, 5, 5, 0, 0, 4.9, 5.1},
        // the widths widen the face band, never the pocket
        {"widened", 5, -5, 5, 5, 0.1, 0.2, 4.9, 5.1},
        // at 45 degrees the faces cross the 0.3 thick wall over 0.3 more
        {"oblique", 2, -3, 8, 3, 0, 0, 5 - 0.1 * std::sqrt(2.0) - 0.15, 5 + 0.1 * std::sqrt(2.0) + 0.15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TVoidWall a(0, 0, 10, 0, 0.3), b(c.X1, c.Y1, c.X2, c.Y2, 0.2);
        TgeoInterlock2D interlock(nullptr, true);
        interlock.SetupInner(a.Shell, b.Shell, 1, c.StartWidth, c.EndWidth, 1e-6);
        auto voids = GetInterlockVoidLoops(interlock, a.Shell, 1e-6);
        ASSERT_EQ(voids->GetCount(), 1);
        EXPECT_EQ(voids->GetLoop(0)->Mark, 0);
        const TgeoBoundingBox2D box = InterlockVoids2DBoxOf(*voids);
        EXPECT_NEAR(box.MinX, c.MinX, 1e-6);
        EXPECT_NEAR(box.MaxX, c.MaxX, 1e-6);
        EXPECT_NEAR(box.MinY, 0, 1e-9);
        EXPECT_NEAR(box.MaxY, 2.5, 1e-9);
        EXPECT_NEAR(std::fabs(voids->GetArea()), (c.MaxX - c.MinX) * 2.5, 1e-6);
    }
}

TEST(geoInterlockVoids2D, PocketFollowsTheElevationOutline)
{
    // a gable: 2.5 high at the ends, 3.5 in the middle at x = 5
    TVoidWall a(0, 0, 10, 0, 0.3), b(5, -5, 5, 5, 0.2);
    auto gable = TgeoPolygon2D::Create();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 2.5}, {5.0, 3.5}, {0.0, 2.5}})
        gable->AppendXY(x, y);
    a.Shell.SetElevationOutline(*gable);
    TgeoInterlock2D interlock(nullptr, true);
    interlock.SetupInner(a.Shell, b.Shell, 0, 0, 0, 1e-6);
    auto voids = GetInterlockVoidLoops(interlock, a.Shell, 1e-6);
    ASSERT_EQ(voids->GetCount(), 1);
    EXPECT_NEAR(InterlockVoids2DBoxOf(*voids).MaxY, 3.5, 1e-9);
    // 0.2 wide, 3.5 at the ridge and 3.48 at both sides
    EXPECT_NEAR(std::fabs(voids->GetArea()), 0.2 * 3.49, 1e-6);
}

TEST(geoInterlockVoids2D, NoPocketWithoutACrossing)
{
    TVoidWall a(0, 0, 10, 0, 0.3), b(5, -5, 5, 5, 0.2), parallel(0, 2, 10, 2, 0.2);
    {
        SCOPED_TRACE("no boundary");
        TgeoInterlock2D interlock(nullptr, true);
        interlock.SetBearers(a.Shell, b.Shell, false);
        EXPECT_EQ(GetInterlockVoidLoops(interlock, a.Shell, 1e-6)->GetCount(), 0);
    }
    {
        SCOPED_TRACE("voided");
        TgeoInterlock2D interlock(nullptr, true);
        interlock.SetupInner(a.Shell, b.Shell, -1, 0, 0, 1e-6);
        ASSERT_EQ(GetInterlockVoidLoops(interlock, a.Shell, 1e-6)->GetCount(), 1);
        interlock.Void();
        EXPECT_EQ(GetInterlockVoidLoops(interlock, a.Shell, 1e-6)->GetCount(), 0);
    }
    {
        SCOPED_TRACE("parallel partner");
        TgeoInterlock2D interlock(nullptr, true);
        interlock.SetBearers(a.Shell, parallel.Shell, false);
        auto line = parallel.Shell.GetLeftFaceLine(true);
        interlock.SetBoundaries(line.get(), line.get());
        EXPECT_EQ(GetInterlockVoidLoops(interlock, a.Shell, 1e-6)->GetCount(), 0);
    }
}

TEST(geoInterlockVoids2D, EndInterlockBandReachesTheShellsEnd)
{
    // the wall ends inside a 0.2 thick partner at x = 10, toothed 0.1: its
    // end moves to the far face; the pocket runs from the near face to
    // there, the face band 0.1 further towards the start
    TVoidWall a(0, 0, 10, 0, 0.3), b(10, -5, 10, 5, 0.2);
    TgeoInterlock2D interlock(nullptr, true);
    interlock.SetupEnd(a.Shell, b.Shell, false, 0.1, 1e-6);
    auto elevation = TgeoPolygon2D::Create();
    elevation->SetRect(0, 0, a.Shell.GetLength(), 2.5);
    a.Shell.SetElevationOutline(*elevation);
    for (bool widened : {false, true})
    {
        SCOPED_TRACE(widened);
        auto band = GetInterlockElevationBand(interlock, a.Shell, widened, 1e-6);
        ASSERT_EQ(band->GetCount(), 1);
        const TgeoBoundingBox2D box = InterlockVoids2DBoxOf(*band);
        EXPECT_NEAR(box.MaxX - box.MinX, widened ? 0.3 : 0.2, 1e-6);
        EXPECT_NEAR(box.MaxX, a.Shell.GetLength(), 1e-6);
    }
    EXPECT_NEAR(std::fabs(GetInterlockVoidLoops(interlock, a.Shell, 1e-6)->GetArea()), 0.2 * 2.5, 1e-6);
}

} // namespace
} // namespace sy
