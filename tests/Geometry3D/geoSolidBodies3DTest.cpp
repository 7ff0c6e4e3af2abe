// Bodies of wall segments built from their solids, and the slot cutters
// subtracted from them.
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry3D/geoBSPTree3D.h"
#include "Geometry3D/geoPolygon3D.h"
#include "meshChecks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sy;
using namespace sy::meshtest;

namespace
{

// Both BuildFromSolid and Subtract get this value. It matches the 1e-6 grid on which
// WatertightFaults decides whether two points are the same vertex.
constexpr double kSolidBodies3DTol = 1e-6;

std::unique_ptr<TgeoPolygon2D> Poly(std::initializer_list<std::pair<double, double>> points)
{
    auto p = TgeoPolygon2D::Create();
    for (auto [x, y] : points)
        p->AppendXY(x, y);
    return p;
}

// An empty mesh leaves lo at 1e9 and hi at -1e9, so the extent checks of the callers fail for it
// instead of passing by accident.
void ExtentZ(const TgeoPolyMesh3D& mesh, double& lo, double& hi)
{
    lo = 1e9, hi = -1e9;
    for (int f = 0; f < mesh.Count(); ++f)
        for (int i = 0; i < mesh.GetFace(f)->Count(); ++i)
        {
            lo = std::min(lo, mesh.GetFace(f)->GetPoint(i)->Z);
            hi = std::max(hi, mesh.GetFace(f)->GetPoint(i)->Z);
        }
}

} // namespace

TEST(SolidBodies3D, EveryBodyIsClosedAndHoldsTheSolidsVolume)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TgeoSolid2D&)> Setup;
    };
    const TCase cases[] = {
        {"brick", [](TgeoSolid2D& s) { s.SetRect(0, 0, 0.5, 0.25), s.SetThickness(0.3); }},
        {"brick behind a plan offset",
         [](TgeoSolid2D& s) { s.SetRect(1, 2, 2, 2.5), s.SetThickness(0.2), s.SetPlanOffset(0.05); }},
        {"gable piece",
         [](TgeoSolid2D& s) {
             s.SetOutline(*Poly({{0, 0}, {2, 0}, {2, 1}, {1, 1.5}, {0, 1}})), s.SetThickness(0.3);
         }},
        {"notched block",
         [](TgeoSolid2D& s)
         {
             // The notch makes the outline concave: 2 x 1 less 0.4 x 0.5 leaves an area of 1.8,
             // and 0.24 thick that is a volume of 0.432.
             s.SetOutline(
                 *Poly({{0, 0}, {2, 0}, {2, 1}, {1.2, 1}, {1.2, 0.5}, {0.8, 0.5}, {0.8, 1}, {0, 1}}));
             s.SetThickness(0.24);
         }},
        {"start cut",
         [](TgeoSolid2D& s)
         {
             s.SetRect(0, 0, 2, 1), s.SetThickness(0.3);
             // The line crosses the thickness, from plan Y 0 to -0.3. It dies when this lambda
             // returns, before BuildFromSolid runs, so the case relies on the solid not needing
             // the pointer afterwards.
             const TgeoLine2D cut(-1, 0.2, 0, 0.5, -0.3);
             s.SetStartCutLine(&cut);
         }},
        {"both cuts behind an offset",
         [](TgeoSolid2D& s)
         {
             s.SetRect(0, 0, 3, 1), s.SetThickness(0.3), s.SetPlanOffset(0.1);
             // Both lines span plan Y -0.1 to -0.4, the 0.3 thickness shifted back by the offset
             // of 0.1. They run in opposite directions.
             const TgeoLine2D start(-1, 0.1, -0.1, 0.6, -0.4);
             const TgeoLine2D end(-1, 2.9, -0.4, 2.5, -0.1);
             s.SetStartCutLine(&start);
             s.SetEndCutLine(&end);
         }},
    };
    for (const TCase& c : cases)
    {
        TgeoSolid2D solid;
        c.Setup(solid);
        TgeoPolyMesh3D mesh;
        mesh.BuildFromSolid(solid, kSolidBodies3DTol);
        EXPECT_EQ(WatertightFaults(mesh), "") << c.Name;
        EXPECT_EQ(FacesWoundAgainstNormal(mesh), 0) << c.Name;
        // Without this check, a mesh and a solid that both came out with volume 0 would agree
        // below and pass.
        EXPECT_GT(solid.GetVolume(), 0) << c.Name;
        EXPECT_NEAR(Volume(mesh), solid.GetVolume(), 1e-9) << c.Name;
        double lo, hi;
        ExtentZ(mesh, lo, hi);
        // The plan's Y is the mesh's Z, so the body must fill exactly the solid's plan range.
        EXPECT_NEAR(lo, solid.GetPlanMinY(), 1e-12) << c.Name;
        EXPECT_NEAR(hi, solid.GetPlanMaxY(), 1e-12) << c.Name;
    }
}

TEST(SolidBodies3D, CutLineFacesAreCappedAgainstTheCut)
{
    TgeoSolid2D solid;
    solid.SetRect(0, 0, 2, 1);
    solid.SetThickness(0.3);
    const TgeoLine2D cut(-1, 0.2, 0, 0.5, -0.3);
    solid.SetStartCutLine(&cut);
    ASSERT_NE(solid.GetCutLine(0), nullptr);
    TgeoPolyMesh3D mesh;
    mesh.BuildFromSolid(solid, kSolidBodies3DTol);
    // The cut runs along (0.3, -0.3) in X and Z, so the normal facing the start is about (-0.71,
    // 0, -0.71) and passes both limits. An uncut end has the normal (-1, 0, 0) and fails the Z
    // limit.
    int caps = 0;
    for (int f = 0; f < mesh.Count(); ++f)
        if (mesh.GetFace(f)->Normal->X < -0.5 && std::fabs(mesh.GetFace(f)->Normal->Z) > 0.1)
            ++caps;
    EXPECT_EQ(caps, 1); // the slanted end face, facing towards the start
}

TEST(SolidBodies3D, SlotCuttersReachThroughTheOpenSide)
{
    const double t = 0.3;
    struct TCase
    {
        double Depth;
        double ZLo, ZHi;
        double Removed; // volume removed from a 2 x 1 x t brick
    };
    // In each case the cutter is 100 long in Z and the brick fills Z -0.3 to 0. Depth 0.1 cuts
    // from -0.1 upwards, depth -0.1 from -0.2 downwards.
    const TCase cases[] = {
        {0.1, -0.1, 99.9, 0.2 * 1 * 0.1},    // from the reference face
        {-0.1, -100.2, -0.2, 0.2 * 1 * 0.1}, // from the opposite face, even kind
        // A through slot (depth 0) must reach past both faces; ending at the
        // far face it would only touch the brick and cut nothing.
        {0, -t - 1, 99 - t, 0.2 * 1 * t},
    };
    for (const TCase& c : cases)
    {
        TgeoSlot2D slot;
        // The slot is as high as the brick, so their bottom and top edges coincide.
        slot.SetPosition(0.5, 0);
        slot.SetSize(0.2, 1, c.Depth);
        TgeoPolyMesh3D cutter;
        cutter.BuildFromSlot(slot, t);
        double lo, hi;
        ExtentZ(cutter, lo, hi);
        EXPECT_NEAR(lo, c.ZLo, 1e-9) << c.Depth;
        EXPECT_NEAR(hi, c.ZHi, 1e-9) << c.Depth;
        EXPECT_EQ(WatertightFaults(cutter), "") << c.Depth;

        TgeoSolid2D solid;
        solid.SetRect(0, 0, 2, 1);
        solid.SetThickness(t);
        TgeoPolyMesh3D brick;
        brick.BuildFromSolid(solid, kSolidBodies3DTol);
        // For depth 0.1 the volume goes from 0.6 to 0.58; the through slot takes 0.06 and leaves
        // 0.54.
        auto cut = brick.Subtract(cutter, kSolidBodies3DTol);
        EXPECT_NEAR(Volume(*cut), 2 * 1 * t - c.Removed, 1e-9) << c.Depth;
        EXPECT_EQ(FacesWoundAgainstNormal(*cut), 0) << c.Depth;
    }
}
