/*
 * Paints 2D shells into a view manager and checks which display objects and grip handles they
 * leave for an owner. The fixture swaps in callbacks for what the painter asks of its
 * surroundings: whether a shell unites its boundary is answered from Unite, and the floor crayon
 * calls add their depiction name to Applied. A test sets the flag or option, paints, compares the
 * objects with the log, and deletes the owner's objects before the next case.
 */
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modFloor.h"
#include "Model/modJointShells.h"
#include "Model/modSeams.h"
#include "Model/modShells2D.h"
#include "modTestSupport.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

class Shell2DPainterTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
        // The grip test looks two of these crayons up by name, so they have to be defined before
        // anything is painted.
        for (const char* name : {"PREVIEW_CRAYON", "BASEGRIP_CRAYON", "GRIP_CRAYON"})
            for (int v = 0; v < 3; ++v)
                Tv2dCrayons::Instance().DefineLineCrayon(name, 0x123456, 1, v, 0);
        // The callback reads Unite when it is called, so a case can switch it without installing
        // the callback again.
        SetShellUnitesBoundary([this](TmodShell2D&) { return Unite; });
        TmodRelationSeams relations;
        // Any two objects count as connected, so the shells need no relation objects between them.
        relations.AreConnected = [](TObject&, TObject&) { return true; };
        modSeams::SetRelationSeams(relations);
        TShell2DCrayonSeams crayons;
        crayons.ApplyFloorContourAndFilling = [this](const std::string& v, Tv2dObject&)
        { Applied.push_back("fill " + v); };
        crayons.ApplyFloorContour = [this](const std::string& v, Tv2dObject&)
        { Applied.push_back("contour " + v); };
        SetShell2DCrayonSeams(crayons);
    }
    void TearDown() override
    {
        // The callbacks capture this fixture, so they are replaced here, before it is destroyed;
        // left in place they would point to a dead object in the next test.
        vm.reset();
        SetShell2DCrayonSeams(TShell2DCrayonSeams{});
        SetShellUnitesBoundary(nullptr);
        modSeams::ResetSeams();
        ModelTest::TearDown();
    }

    // Makes a shell 0.2 thick along the x axis from x0 to x1. RebuildShell comes after the base
    // points, from which it takes its shape, and "Rot" is the name that later turns up in Applied.
    std::unique_ptr<TmodShell2D> MakeShell(double x0, double x1)
    {
        auto s = wCreate<TmodShell2D>();
        s->GetPosition().SetThickness(0.2);
        s->GetPosition().SetBasePoint(0, x0, 0);
        s->GetPosition().SetBasePoint(1, x1, 0);
        s->RebuildShell();
        s->LoadDepiction("Rot");
        return s;
    }

    // Class name and level of every display object of the owner, in order.
    std::vector<std::pair<std::string, int>> Drawn(TObject* owner, bool handles = false)
    {
        std::vector<std::pair<std::string, int>> r;
        for (Tv2dObject* o :
             DisplayObjectsOf(*vm, owner, handles ? TDisplayPart::Handles : TDisplayPart::Shown))
            r.emplace_back(o->ClassName(), o->Level);
        return r;
    }

    // Declared before the canvas, which is built on it, so it is also destroyed after it.
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TmodShell2DPainter painter;
    TvisPainterList list;
    bool Unite = false;
    std::vector<std::string> Applied;
};

using TDrawn = std::vector<std::pair<std::string, int>>;

TEST_F(Shell2DPainterTest, HatchAndContourOrTheUnitedEdges)
{
    auto floor = wCreate<TFloor>();
    auto owned = MakeShell(0, 2);
    // The plain pointer is kept because release() below empties owned, while the cases still need
    // the shell.
    TmodShell2D* shell = owned.get();
    floor->GetChildren().Add(owned.release());
    shell->SetOwner(floor.get());
    auto neighbour = MakeShell(2, 4);
    floor->GetChildren().Add(neighbour.get());
    neighbour->SetOwner(floor.get());
    auto loose = MakeShell(0, 2);

    struct Case
    {
        const char* Label;
        bool Unite;
        TmodShell2D* Shell;
        TDrawn Objects;
        std::vector<std::string> Applied;
    };
    // The shells run from 0 to 2 and from 2 to 4 and so meet at x = 2. Apart, the outline is one
    // polyline; united, a single line remains. The loose shell has no floor to supply united
    // edges, so only the hatch is drawn and no contour crayon is applied.
    const std::vector<Case> cases{
        {"own outline",
         false,
         shell,
         {{"Tv2dPolyHatch", 30}, {"Tv2dPolyline", 35}},
         {"fill Rot", "contour Rot"}},
        // united with its neighbour: the far end and nothing of the common end
        {"united", true, shell, {{"Tv2dPolyHatch", 30}, {"Tv2dLine", 35}}, {"fill Rot", "contour Rot"}},
        {"united without floor", true, loose.get(), {{"Tv2dPolyHatch", 30}}, {"fill Rot"}},
    };
    for (const Case& c : cases)
    {
        Unite = c.Unite;
        Applied.clear();
        // Runs after Unite is set and before painting, so the floor's joint shells match the case
        // at hand.
        floor->GetJointShells()->Rebuild(false);
        painter.PaintObject(c.Shell, *vm, c.Shell, list);
        TDrawn objects = Drawn(c.Shell);
        EXPECT_EQ(objects, c.Objects) << c.Label;
        EXPECT_EQ(Applied, c.Applied) << c.Label;
        // The first two cases paint the same shell, so its objects must be gone before they are
        // counted again.
        vm->DeleteOwner(c.Shell);
    }
}

TEST_F(Shell2DPainterTest, PositionPreviewOnlyWhenDrawnForItself)
{
    auto shell = MakeShell(0, 3);
    auto wall = wCreate<TWall>();
    // The third argument is the owner of the drawing. With the wall as owner, hatch and contour
    // appear under the wall, but no preview or grips.
    painter.PaintObject(shell.get(), *vm, wall.get(), list);
    EXPECT_TRUE(Drawn(wall.get(), true).empty());
    EXPECT_EQ(Drawn(wall.get()).size(), 2u);

    struct Case
    {
        bool MidAxes;
        size_t Grips;
    };
    for (const Case& c : {Case{false, 4}, Case{true, 6}})
    {
        // Set before painting: the same shell yields four grips without mid axes and six with
        // them, and is not rebuilt in between.
        static_cast<ToptBooleanEntry*>(TPresetOptions::Instance().FindEntry("UseShellMidAxes"))->Value =
            c.MidAxes;
        painter.PaintObject(shell.get(), *vm, shell.get(), list);
        Tv2dGroup* group = vm->Groups.Find(shell.get());
        ASSERT_NE(group, nullptr);
        // The preview polyline takes handle 0, so the totals are 5 and 7, and the grip for
        // trapezoid point i sits at handle i + 1.
        ASSERT_EQ(group->Handles.size(), c.Grips + 1);
        auto* preview = dynamic_cast<Tv2dPolyline*>(group->Handles[0]->GetObject());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->Level, 55);
        EXPECT_TRUE(preview->Closed);
        const TgeoTrapecid2D& t = shell->GetShell()->GetFaces().GetTrapezoid();
        for (size_t i = 0; i < c.Grips; ++i)
        {
            auto* grip = dynamic_cast<Tv2dGrip*>(group->Handles[i + 1]->GetObject());
            ASSERT_NE(grip, nullptr);
            EXPECT_EQ(grip->GripId, static_cast<int32_t>(i));
            EXPECT_DOUBLE_EQ(grip->GetX(), t.GetPointX(static_cast<int>(i)));
            EXPECT_DOUBLE_EQ(grip->GetY(), t.GetPointY(static_cast<int>(i)));
            // grip 0 is the only base grip
            EXPECT_EQ(grip->AttribNode,
                      Tv2dCrayons::Instance().Find(i == 0 ? "BASEGRIP_CRAYON" : "GRIP_CRAYON"))
                << i;
        }
        vm->DeleteOwner(shell.get());
    }
}

} // namespace
} // namespace sy::test
