/*
 * Checks what the painters of part views and shell sections put into the view manager. Each test
 * builds a wall, view or shell by hand, calls the painter directly and then looks up the group
 * filed under the owner it passed. Frames and grips are found among the group's handles, hatches
 * and contours among its objects. The fixture provides a recording canvas in place of a screen.
 */
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modShellViewports.h"
#include "Model/modShellViews.h"
#include "Model/modShells2D.h"
#include "modTestSupport.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

class ShellViewPainterTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
        // The grips are compared with these crayons by name later on, so they must exist before
        // anything is painted.
        for (const char* name : {"PREVIEW_CRAYON", "BASEGRIP_CRAYON", "GRIP_CRAYON"})
            for (int v = 0; v < 3; ++v)
                Tv2dCrayons::Instance().DefineLineCrayon(name, 0x123456, 1, v, 0);
    }
    void TearDown() override
    {
        // Destroyed before the model and the shell views are cleaned up, since it holds groups
        // that belong to their objects.
        vm.reset();
        // The function installed by the frame test refers to that test's local variables, so it
        // must not stay behind.
        SetSectionDirectionOnEdge(nullptr);
        TvisShellView::DestroySingleton();
        ModelTest::TearDown();
    }

    // A wall of length 4 along the x axis. The shell has to be rebuilt after both points are set,
    // and its elevation outline is derived from the rebuilt shell.
    std::unique_ptr<TWall> MakeWall()
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 4, 0);
        wall->RebuildShell();
        wall->GetShell()->UpdateElevationOutline();
        return wall;
    }

    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    // Refers to device and is used by vm, so the three must stay in this order.
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;
};

TEST_F(ShellViewPainterTest, FramesAndGripsOfAWallsPartView)
{
    auto wall = MakeWall();
    wall->ElevationNumberPosition = 0.25;
    auto* view = dynamic_cast<TmodShellView*>(GetShellView(*wall, true));
    ASSERT_NE(view, nullptr);
    view->SetOwner(wall.get()); // as inserting the wall into a model does
    TmodShellViewPainter painter;

    // Shift is the expected offset of the section grip in y: none on the axis, half the wall's
    // thickness downwards on the edge.
    struct Case
    {
        bool OnEdge;
        double Shift;
    };
    for (const Case& c : {Case{false, 0.0}, Case{true, -wall->GetShell()->GetThickness() / 2}})
    {
        // Captures the case by reference, so it may be called only within this pass; the next pass
        // replaces it.
        SetSectionDirectionOnEdge([&](TWall&) { return c.OnEdge; });
        painter.PaintObject(view, *vm, view, list);
        Tv2dGroup* group = vm->Groups.Find(view);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->Handles.size(), 4u);
        // In the order of the handles: the plan frame first, the elevation frame second.
        const TgeoPolygon2D* frames[] = {&view->Viewport().GetPlanPolygon(),
                                         &view->Viewport().GetElevationPolygon()};
        for (int i = 0; i < 2; ++i)
        {
            auto* frame = dynamic_cast<Tv2dPolyline*>(group->Handles[static_cast<size_t>(i)]->GetObject());
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->Level, 101); // level 1000: on top of everything
            EXPECT_TRUE(frame->Closed);
            EXPECT_EQ(frame->Points->GetCount(), frames[i]->GetCount());
        }
        auto* base = dynamic_cast<Tv2dGrip*>(group->Handles[2]->GetObject());
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->AttribNode, Tv2dCrayons::Instance().Find("BASEGRIP_CRAYON"));
        // The base grip sits on the first corner of the plan frame. A view without such a corner
        // gets no base grip, as the next test shows.
        EXPECT_DOUBLE_EQ(base->GetX(), frames[0]->Vertex(0).X);
        EXPECT_DOUBLE_EQ(base->GetY(), frames[0]->Vertex(0).Y);
        // the section grip: a quarter along the wall's axis in the view
        auto axis = wall->GetShell()->GetMidLine(false);
        // The axis is in the wall's coordinates and has to be moved into the view's before it can
        // be compared with the grip.
        axis->Transform(view->Viewport().GetTransform());
        double x = 0, y = 0;
        // 0.25 repeats the ElevationNumberPosition set above; the painter must arrive at the same
        // point by way of the wall.
        axis->GetPointAt(x, y, true, 0.25);
        auto* direction = dynamic_cast<Tv2dGrip*>(group->Handles[3]->GetObject());
        ASSERT_NE(direction, nullptr);
        EXPECT_EQ(direction->AttribNode, Tv2dCrayons::Instance().Find("GRIP_CRAYON"));
        EXPECT_NEAR(direction->GetX(), x, 1e-9) << c.OnEdge;
        EXPECT_NEAR(direction->GetY(), y + c.Shift, 1e-9) << c.OnEdge;
        // Without this the second pass would meet the handles of the first.
        vm->DeleteOwner(view);
    }
}

TEST_F(ShellViewPainterTest, AViewWithoutOwnerDrawsOnlyItsFrames)
{
    // No owner is set, so there is no wall to take a polygon or an axis from.
    auto view = wCreate<TmodShellView>();
    TmodShellViewPainter painter;
    painter.PaintObject(view.get(), *vm, view.get(), list);
    Tv2dGroup* group = vm->Groups.Find(view.get());
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->Objects.empty());
    // two (empty) frames; no plan corner for the base grip
    EXPECT_EQ(group->Handles.size(), 2u);
}

TEST_F(ShellViewPainterTest, ShellSectionsHatchedWithTheirContour)
{
    auto wall = MakeWall();
    auto shell = wCreate<TmodShell2D>();
    shell->GetPosition().SetThickness(0.2);
    // The shell runs parallel to the wall, from x = 1 to 3 at y = 0.5, so it lies within the
    // stretch the wall covers.
    shell->GetPosition().SetBasePoint(0, 1, 0.5);
    shell->GetPosition().SetBasePoint(1, 3, 0.5);
    shell->RebuildShell();
    TgeoShellViewport2D geometry(wall.get());
    TvisShellViewport viewport(*vm, geometry, list, nullptr);
    TmodShellSectionPainter painter;

    auto near = TgeoOBB2D::CreateFor(wall->GetShell()->GetFaces().GetOutline(), nullptr);
    // Widened by 1.0 so that the box around the wall's outline reaches the shell at y = 0.5.
    near->Inflate(1.0);
    EXPECT_TRUE(painter.Intersects(shell.get(), *near, geometry));
    // The wall surely overlaps a box made from its own outline. It is refused because this painter
    // handles 2D shells only.
    EXPECT_FALSE(painter.Intersects(wall.get(), *near, geometry));
    // More than 40 units away from the shell, so the refusal here is due to the place and not to
    // the class.
    auto faraway = TgeoPolygon2D::CreateRect(50, 50, 52, 51);
    auto far = TgeoOBB2D::CreateFor(*faraway, nullptr);
    EXPECT_FALSE(painter.Intersects(shell.get(), *far, geometry));

    // The section is filed under the wall, not under the shell that is painted, which is why the
    // group is looked up by the wall.
    painter.Paint(shell.get(), viewport, wall.get(), false);
    Tv2dGroup* group = vm->Groups.Find(wall.get());
    ASSERT_NE(group, nullptr);
    std::vector<std::pair<std::string, int>> drawn;
    for (const auto& n : group->Objects)
        drawn.emplace_back(n->GetObject()->ClassName(), n->GetObject()->Level);
    // The contour has the higher level, 35 against 30, and so lies above the hatch.
    EXPECT_EQ(drawn, (std::vector<std::pair<std::string, int>>{{"Tv2dPolyHatch", 30}, {"Tv2dPolyline", 35}}));
    // anything but a 2D shell draws nothing
    painter.Paint(wall.get(), viewport, shell.get(), true);
    // Not even an empty group may be created for an object that is not drawn.
    EXPECT_EQ(vm->Groups.Find(shell.get()), nullptr);
}

} // namespace
} // namespace sy::test
