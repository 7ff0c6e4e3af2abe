/*
 * Checks that the options of a depiction variant reach the painters of 2D shells and part views
 * once the registration functions have run. One test applies a variant to a hatch and a contour
 * directly and compares them with what the painter produced for a real shell. The other paints a
 * wall's part view twice with one option switched and compares where a grip lands. The
 * registrations are global, so the fixture sets them up around each test and takes them down
 * again.
 */
#include "Geometry2D/geoShells2D.h"
#include "Model/modShellDepictions.h"
#include "Model/modShellViewports.h"
#include "Model/modShellViews.h"
#include "Model/modShells2D.h"
#include "Model/modWall.h"
#include "Options/optWorkList.h"
#include "Views/visDepictions.h"
#include "modTestSupport.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

// The start code of the shell depictions left unset what the painters of 2D
// shells and part views ask of them, and 2D shells were no clients of the
// cluster: shells kept the engine's default crayons, "Kontur vereinigen" and
// the part view's "Auf Kante platzieren" did nothing, and a changed
// depiction did not redraw the shells.
class ShellDepictionsWiringTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first and is torn down after the depictions, so the model stands
        // while they are registered and unregistered.
        ModelTest::SetUp();
        RegisterV2d();
        RegisterDepictions();
        RegisterShellDepictions();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
        // Defines three variants of each crayon the preview and the grips are looked up by, so
        // that the painters find them by name.
        for (const char* name : {"PREVIEW_CRAYON", "BASEGRIP_CRAYON", "GRIP_CRAYON"})
            for (int v = 0; v < 3; ++v)
                Tv2dCrayons::Instance().DefineLineCrayon(name, 0x123456, 1, v, 0);
    }
    void TearDown() override
    {
        // The view manager goes first, while the drawing module and the depictions it was used
        // with are still registered.
        vm.reset();
        SetShell2DCrayonSeams(TShell2DCrayonSeams{});
        SetShellUnitesBoundary(nullptr);
        SetSectionDirectionOnEdge(nullptr);
        TvisShellView::DestroySingleton();
        UnregisterDepictions();
        ModelTest::TearDown();
        UnregisterV2d();
    }

    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    // The canvas is built on device, and vm on the canvas. Members are constructed in the order of
    // declaration and destroyed in reverse, so this order must be kept.
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;
};

TEST_F(ShellDepictionsWiringTest, TwoDShellsAreDrawnAsTheirVariantSays)
{
    auto shell = wCreate<TmodShell2D>();
    shell->GetPosition().SetThickness(0.2);
    shell->GetPosition().SetBasePoint(0, 0, 0);
    shell->GetPosition().SetBasePoint(1, 2, 0);
    shell->RebuildShell();
    TShellDepictions& depictions = TShellDepictions::Instance();
    // Creating the shell must have been enough to make it a client; the test does not add it by
    // hand.
    EXPECT_TRUE(depictions.FindClient(shell.get()));

    ToptWorkList& variant = depictions.SelectDepiction(shell->DepictionName());
    for (bool unite : {true, false})
    {
        // Both values are tried, so a function that returned a constant would fail in one of the
        // passes.
        variant.SetBoolean("UniteBoundary", unite);
        EXPECT_EQ(ShellUnitesBoundary(shell.get()), unite);
    }

    // A reference into the shell's own geometry, so it may be used only until the shell is reset
    // at the end of the test.
    const TgeoPolygon2D& outline = shell->GetShell()->GetFaces().GetOutline();
    Tv2dPolyHatch hatch(outline, true);
    // The hatch and the contour below are the yardstick: the variant is applied to them without
    // the painter, and the painted objects must end up with the same attributes and crayon.
    depictions.ApplyFloorContourAndFilling(shell->DepictionName(), hatch);
    Tv2dPolyline contour(outline, true, true);
    depictions.ApplyFloorContour(shell->DepictionName(), contour);
    // Rules out that the later comparison succeeds merely because both sides are null; the fill
    // crayon gets the same check further down.
    ASSERT_NE(contour.AttribNode, nullptr);

    TmodShell2DPainter painter;
    painter.PaintObject(shell.get(), *vm, shell.get(), list);
    // The order matters: the filling is drawn first and the contour on top of it.
    std::vector<Tv2dObject*> drawn = DisplayObjectsOf(*vm, shell.get(), TDisplayPart::Shown);
    ASSERT_EQ(drawn.size(), 2u);
    auto* paintedHatch = dynamic_cast<Tv2dPolyHatch*>(drawn[0]);
    ASSERT_NE(paintedHatch, nullptr);
    EXPECT_EQ(paintedHatch->AttribNode, hatch.AttribNode);
    EXPECT_EQ(paintedHatch->FillCrayon.Get(), hatch.FillCrayon.Get());
    EXPECT_NE(hatch.FillCrayon.Get(), nullptr);
    EXPECT_EQ(drawn[1]->AttribNode, contour.AttribNode);

    shell.reset();
    // Destroying the shell must also remove it from the clients, or a later depiction change would
    // try to reach a dead object.
    EXPECT_EQ(depictions.ClientCount(), 0);
}

TEST_F(ShellDepictionsWiringTest, PartViewSectionGripSitsWhereTheWallsVariantSays)
{
    TWallDepictions& walls = TWallDepictions::Instance();
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 4, 0);
    wall->RebuildShell();
    wall->GetShell()->UpdateElevationOutline();
    wall->ElevationNumberPosition = 0.25;
    auto* view = dynamic_cast<TmodShellView*>(GetShellView(*wall, true));
    ASSERT_NE(view, nullptr);
    // The painter needs the owner to find the wall and thereby the variant that is switched below.
    view->SetOwner(wall.get());
    std::string name;
    wall->GetDepiction(name);
    TmodShellViewPainter painter;
    double y[2] = {0, 0};
    for (bool onEdge : {false, true})
    {
        // The option is set through the wall's variant and not through the function the painter
        // asks, so the whole path between the two is covered.
        walls.SelectDepiction(name).SetBoolean("SectionDirectionOnEdge", onEdge);
        painter.PaintObject(view, *vm, view, list);
        Tv2dGroup* group = vm->Groups.Find(view);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->Handles.size(), 4u);
        // Handle 3 is the grip of the section direction; the two frames and the base grip come
        // before it.
        auto* grip = dynamic_cast<Tv2dGrip*>(group->Handles[3]->GetObject());
        ASSERT_NE(grip, nullptr);
        y[onEdge ? 1 : 0] = grip->GetY();
        // The group is removed after its position was noted, so the next pass counts and reads
        // freshly painted handles.
        vm->DeleteOwner(view);
    }
    // The wall runs along x, so moving the grip from the axis to the edge changes y by half the
    // thickness, downwards.
    EXPECT_NEAR(y[1] - y[0], -wall->GetShell()->GetThickness() / 2, 1e-9);
}

} // namespace
} // namespace sy::test
