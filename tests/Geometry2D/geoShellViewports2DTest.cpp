/*
 * These tests check how a viewport turns a shell's geometry into a plan section rectangle and an
 * elevation rectangle. A stub bearer supplies a wall of known size, the viewport is built on that
 * bearer, and the resulting polygons are compared through their bounding boxes. Margins and the
 * offset are inputs to a rebuild: SetMargins triggers it, while writing Offset alone changes no
 * polygon. The later tests cover the transform for section content, assignment, a bearer destroyed
 * before its viewport, and the stored byte layout.
 */
#include "Geometry2D/geoShellViewports2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Persistence/spRefManager.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// A registered model object that bears a 10 m wall along x, 0.3 thick, 2.5 high.
class TWallStub : public TObject, public IgeoShellBearing2D
{
    SY_CLASS(TWallStub, TObject)
public:
    // With the default roles 4 and 5 both points lie on the middle line, so the body spans y from
    // -0.15 to 0.15.
    TWallStub(int role1 = 4, int role2 = 5, bool sideFlag = true) : Shell(this, sideFlag)
    {
        TgeoTrapecid2D t;
        t.SetFromPoints(role1, TgeoPoint2D(0, 0), 0.3, TgeoPoint2D(10, 0), role2);
        Shell.SetFromTrapezoid(t, 1);
        auto elevation = TgeoPolygon2D::Create();
        // The outline is as wide as the wall is long. Another width would move the shell's end
        // lines and change the 10 m the tests count on.
        elevation->SetRect(0, 0, 10, 2.5);
        Shell.SetElevationOutline(*elevation);
        TspRefManager::Instance().Register(this);
    }
    // Pairs with the registration in the constructor, so the manager is told before the object
    // goes; the destroyed-bearer test relies on this.
    ~TWallStub() override { TspRefManager::Instance().Unregister(this); }
    // The shell is a member of the stub, so the pointer is good only as long as the stub lives.
    TgeoShell2D* GetShell() override { return &Shell; }
    TgeoShell2D Shell;
};

// Comparing boxes instead of vertices keeps the checks independent of a polygon's start vertex and
// orientation.
TgeoBoundingBox2D ShellViewports2DBoxOf(const TgeoPolygon2D& p)
{
    TgeoBoundingBox2D box;
    box.IncludePolygon(p);
    return box;
}

TEST(geoShellViewport2D, WithoutAShellNothingIsBuilt)
{
    // A plain TObject bears no shell, so both polygons stay empty and the transform stays at
    // identity values.
    TObject plain;
    TgeoShellViewport2D viewport(&plain);
    EXPECT_EQ(viewport.GetShell(), nullptr);
    EXPECT_EQ(viewport.GetOBB(), nullptr);
    EXPECT_TRUE(viewport.GetPlanPolygon().IsEmpty());
    EXPECT_TRUE(viewport.GetElevationPolygon().IsEmpty());
    EXPECT_EQ(viewport.GetTransform().GetElement(0, 0), 1);
    EXPECT_EQ(viewport.GetTransform().GetElement(0, 2), 0);
}

TEST(geoShellViewport2D, MarginsGrowBothViewsAndOffsetMovesOnlyThePlan)
{
    TWallStub wall;
    TgeoShellViewport2D viewport(&wall);
    const TgeoBoundingBox2D plan0 = ShellViewports2DBoxOf(viewport.GetPlanPolygon());
    const TgeoBoundingBox2D local = *wall.Shell.GetFaces().GetLocalBox();
    EXPECT_TRUE(plan0.IsEqualBox(local, 1e-9));
    const TgeoBoundingBox2D elevation0 = ShellViewports2DBoxOf(viewport.GetElevationPolygon());
    EXPECT_TRUE(elevation0.IsEqualBox(TgeoBoundingBox2D(0, 0, 10, 2.5), 1e-9));

    // The order is left, bottom, right, top, front, back. The elevation 0..10 by 0..2.5 becomes
    // -0.2..10.2 by -0.15..3.5, the top being 2.5 + 1.
    viewport.SetMargins(0.2, 0.15, 0.2, 1, 0.2, 0.2);
    const TgeoBoundingBox2D elevation = ShellViewports2DBoxOf(viewport.GetElevationPolygon());
    EXPECT_TRUE(elevation.IsEqualBox(TgeoBoundingBox2D(-0.2, -0.15, 10.2, 3.5), 1e-9));
    const TgeoBoundingBox2D plan = ShellViewports2DBoxOf(viewport.GetPlanPolygon());
    EXPECT_NEAR(plan.MinX, local.MinX - 0.2, 1e-9);
    EXPECT_NEAR(plan.MaxY, local.MaxY + 0.2, 1e-9);

    viewport.Offset = -1.5;
    viewport.SetMargins(0.2, 0.15, 0.2, 1, 0.2, 0.2); // the offset takes effect with a rebuild
    // The plan section moves down, below the elevation, not along the wall.
    const TgeoBoundingBox2D shifted = ShellViewports2DBoxOf(viewport.GetPlanPolygon());
    EXPECT_NEAR(shifted.MinX, plan.MinX, 1e-9);
    EXPECT_NEAR(shifted.MaxX, plan.MaxX, 1e-9);
    EXPECT_NEAR(shifted.MinY, plan.MinY - 1.5, 1e-9);
    EXPECT_NEAR(shifted.MaxY, plan.MaxY - 1.5, 1e-9);
    // The reference here is the box with margins but no offset, so a shift leaking into the
    // elevation would fail.
    EXPECT_TRUE(ShellViewports2DBoxOf(viewport.GetElevationPolygon()).IsEqualBox(elevation, 1e-12));
}

TEST(geoShellViewport2D, TransformIsPlanToLocalMirrored)
{
    TWallStub wall;
    TgeoShellViewport2D viewport(&wall);
    ASSERT_NE(viewport.GetOBB(), nullptr);
    auto toLocal = wall.Shell.GetPlanToLocalTransform();
    // The right face, the axis and the left face of the 0.3 thick wall.
    for (double y : {-0.15, 0.0, 0.15})
    {
        // TransformPoint overwrites its arguments, so each transform gets its own copy of the plan
        // point.
        double px = 5, py = y, lx = 5, ly = y;
        viewport.GetTransform().TransformPoint(px, py);
        toLocal->TransformPoint(lx, ly);
        EXPECT_NEAR(px, lx, 1e-9);
        EXPECT_NEAR(py, -ly, 1e-9);
    }
}

// The section's content was drawn one wall thickness beside its rectangle
// (over the dimensions above the plan section): shells lie on either side of
// their axis, and their base outline must land exactly on the rectangle.
TEST(geoShellViewport2D, TheSectionContentFillsItsRectangleOnEitherSideOfTheAxis)
{
    struct TCase
    {
        int Role1, Role2;
        bool SideFlag;
    };
    // the point roles put the body on one face line, the other or centred
    const TCase cases[] = {{0, 1, true},  {0, 1, false}, {3, 2, true},
                           {3, 2, false}, {4, 5, true},  {4, 5, false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Role1 << "/" << c.Role2 << (c.SideFlag ? " set" : " clear"));
        TWallStub wall(c.Role1, c.Role2, c.SideFlag);
        TgeoShellViewport2D viewport(&wall);
        viewport.Offset = -1.5;
        // Zero margins leave the bare section as the frame, and the call is still needed to bring
        // the offset into the polygon.
        viewport.SetMargins(0, 0, 0, 0, 0, 0);
        // Transform works in place, so a copy is moved and the shell's own outline stays as it is.
        auto content = wall.Shell.GetFaces().GetBaseOutline().CreateCopy();
        content->Transform(*viewport.CreateSectionTransform());
        const TgeoBoundingBox2D drawn = ShellViewports2DBoxOf(*content);
        const TgeoBoundingBox2D frame = ShellViewports2DBoxOf(viewport.GetPlanPolygon());
        EXPECT_TRUE(drawn.IsEqualBox(frame, 1e-9))
            << drawn.MinX << " " << drawn.MinY << " " << drawn.MaxX << " " << drawn.MaxY << " against "
            << frame.MinX << " " << frame.MinY << " " << frame.MaxX << " " << frame.MaxY;
        // The frame must also be exactly one wall thickness high, so two boxes that agree on a
        // wrong size do not pass.
        EXPECT_NEAR(frame.MaxY - frame.MinY, 0.3, 1e-9);
    }
}

TEST(geoShellViewport2D, SectionContentMovesWithTheSectionRectangle)
{
    TWallStub wall;
    TgeoShellViewport2D viewport(&wall);
    viewport.Offset = -1.5;
    viewport.SetMargins(0, 0, 0, 0, 0, 0);
    // content and rectangle move by the same vector; the shared
    // transformation is left unshifted
    auto section = viewport.CreateSectionTransform();
    const TgeoBoundingBox2D shiftedPlan = ShellViewports2DBoxOf(viewport.GetPlanPolygon());
    // The second rebuild gives the unshifted rectangle that serves as reference.
    viewport.Offset = 0;
    viewport.SetMargins(0, 0, 0, 0, 0, 0);
    const TgeoBoundingBox2D plan = ShellViewports2DBoxOf(viewport.GetPlanPolygon());
    for (double y : {-0.15, 0.0, 0.15})
    {
        double sx = 5, sy = y, px = 5, py = y;
        section->TransformPoint(sx, sy);
        viewport.GetTransform().TransformPoint(px, py);
        EXPECT_NEAR(sx, px, 1e-12);
        EXPECT_NEAR(sy, py - 1.5, 1e-12);
    }
    EXPECT_NEAR(shiftedPlan.MinX, plan.MinX, 1e-12);
    EXPECT_NEAR(shiftedPlan.MinY, plan.MinY - 1.5, 1e-12);
    EXPECT_NEAR(shiftedPlan.MaxY, plan.MaxY - 1.5, 1e-12);
}

TEST(geoShellViewport2D, AssignKeepsTheOffsetAndDeadBearersAreIgnored)
{
    TWallStub wall;
    TgeoShellViewport2D source(&wall);
    // Six different values, so a margin copied into the wrong place would show; the last one, 6,
    // is the back margin.
    source.SetMargins(1, 2, 3, 4, 5, 6);
    source.Offset = 7;
    TObject other;
    TgeoShellViewport2D target(&other);
    target.Offset = -1;
    target.Assign(source);
    EXPECT_EQ(target.GetBearer(), &wall);
    EXPECT_EQ(target.GetBack(), 6);
    // Assign takes over bearer and margins, but the target keeps its own -1 instead of the
    // source's 7.
    EXPECT_EQ(target.Offset, -1);

    // Held by pointer so that the bearer can be destroyed while the viewport still exists.
    auto gone = std::make_unique<TWallStub>();
    TgeoShellViewport2D orphan(gone.get());
    const TgeoBoundingBox2D before = ShellViewports2DBoxOf(orphan.GetPlanPolygon());
    gone.reset();
    EXPECT_EQ(orphan.GetShell(), nullptr);
    // Margins this large would visibly grow the box if a rebuild took place.
    orphan.SetMargins(10, 20, 30, 40, 50, 60); // no rebuild from a destroyed bearer
    EXPECT_TRUE(ShellViewports2DBoxOf(orphan.GetPlanPolygon()).IsEqualBox(before, 1e-12));
}

TEST(geoShellViewport2D, StoredForm)
{
    TObject plain;
    TgeoShellViewport2D viewport(&plain);
    viewport.SetMargins(0.2, 0.15, 0.3, 1, 0.4, 0.5);
    viewport.Offset = -1.5;
    test::TRecordingWriter writer;
    viewport.WriteData(9, writer);
    // The record is seven doubles, 56 bytes, with the six margins in SetMargins order and the
    // offset last. No version or count precedes them.
    const std::string expected =
        test::TBytes().Dbl(0.2).Dbl(0.15).Dbl(0.3).Dbl(1).Dbl(0.4).Dbl(0.5).Dbl(-1.5).Data;
    EXPECT_EQ(writer.Data, expected);

    TgeoShellViewport2D read(&plain);
    auto block = test::MakeBlock(expected);
    ASSERT_TRUE(read.ReadData(*block));
    EXPECT_EQ(read.GetLeft(), 0.2);
    EXPECT_EQ(read.GetBottom(), 0.15);
    EXPECT_EQ(read.GetRight(), 0.3);
    EXPECT_EQ(read.GetTop(), 1);
    EXPECT_EQ(read.GetFront(), 0.4);
    EXPECT_EQ(read.GetBack(), 0.5);
    EXPECT_EQ(read.Offset, -1.5);

    TgeoShellViewport2D partial(&plain);
    // 20 bytes hold two whole doubles and half of the third. Reading fails at the right margin,
    // yet the left margin already read stays at 0.2: a failed read is not rolled back.
    auto truncated = test::MakeBlock(expected.substr(0, 20));
    EXPECT_FALSE(partial.ReadData(*truncated));
    EXPECT_EQ(partial.GetLeft(), 0.2);
    EXPECT_EQ(partial.GetRight(), 0);
}

} // namespace
} // namespace sy
