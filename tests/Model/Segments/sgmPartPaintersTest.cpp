/*
 * Checks what the part painters draw for lintels, roller shutters, bricked areas and special
 * parts. Each drawing test builds a part as the role of a segment, lets a painter draw it into the
 * view manager of a recording screen and then collects the display objects that belong to the
 * segment. Levels, crayons, positions and areas of these objects are compared with the expected
 * ones. The last test looks at the role factory instead, where registering the painters attaches a
 * shared depiction cluster to the kinds.
 */
#include "Model/Segments/sgmPartPainters.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Options/optWorkList.h"
#include "Views/visCrayons.h"
#include "sgmBrickTestSupport.h"
#include "sgmPaintTestSupport.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy::test
{
namespace
{

// Joins the model fixture with the recording screen. The drawing engine and the kinds are
// registered before the painters, and the screen opens last; TearDown closes it first, while
// everything its objects may refer to is still registered.
class PartPainterTest : public SegmentTest, protected TRecordingScreen
{
protected:

    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterV2d();
        RegisterSolids(Hierarchy);
        RegisterLayers(Hierarchy);
        RegisterPrefabParts(Hierarchy);
        RegisterSpecialParts(Hierarchy);
        RegisterPartPainters();
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        UnregisterPartPainters();
        UnregisterSpecialParts();
        UnregisterPrefabParts();
        SegmentTest::TearDown();
    }

    // Finds display objects by the model object they were painted for, so the owner must be the
    // segment that was passed to PaintObject.
    template <class T> std::vector<T*> ObjectsOf(TObject* owner)
    {
        return DisplayObjectsOf<T>(*vm, owner, TDisplayPart::Shown);
    }
    // Goes through the name resolution of the crayon list before the lookup, so a test can compare
    // the node itself with the one a painter used.
    static Tv2dAttribNode* Crayon(TvisCrayonList& crayons, const std::string& name)
    {
        return Tv2dCrayons::Instance().Find(crayons.ResolveCrayonName(name));
    }

    // A segment outside any wall holding a new role of the kind.
    static std::unique_ptr<TsgmSegment> PartSegment(const TClassInfo& kind, double x1, double y1, double x2,
                                                    double y2)
    {
        auto segment = wCreate<TsgmSegment>();
        std::unique_ptr<TsgmRole> role;
        // Kinds are told apart by the address of their class info. A kind not named here becomes a
        // bricked area, so a new kind needs a branch of its own.
        if (&kind == &TsgmLintel::StaticClass())
            role = TsgmLintel::CreateRole(nullptr);
        else if (&kind == &TsgmRollerShutter::StaticClass())
            role = TsgmRollerShutter::CreateRole(nullptr);
        else if (&kind == &TsgmSpecialPart::StaticClass())
            role = TsgmSpecialPart::CreateRole(nullptr);
        else
            role = TsgmBrickedArea::CreateRole(nullptr);
        // The bounds are set while the role is still held here; SetRole takes over its ownership
        // afterwards.
        role->SetBounds(x1, y1, x2, y2);
        segment->SetRole(std::move(role));
        return segment;
    }
};

// The part painter's label: the first text over the second, the second
// alone, a roller shutter's own caption; the first line turns on a tall
// part, the second never does and sits one font height higher. A lintel's
// stored text is not its second text.
TEST_F(PartPainterTest, PrefabPartLabel)
{
    // a text crayon with a known height (0.2)
    TsgmPrefabPartDepictions::Instance().SelectDepiction("").SetString("TextCrayon", "Segmentbezeichnung");
    constexpr double kHalfPi = 3.14159265358979323846 / 2;
    struct TLine
    {
        std::string Text;
        double Y;
        bool Turned;
        // Lets whole lists of lines be compared at once, including their number and order.
        bool operator==(const TLine&) const = default;
    };
    struct Case
    {
        const char* Name;
        const TClassInfo* Kind;
        const char* Label;
        const char* Second;
        double Width, Height;
        // The first line turns only if the part is higher than wide and the text has more than two
        // characters: "ABC" stays level at 0.5 by 0.5 and turns at a height of 0.500001, while
        // "AB" stays level even at 0.2 by 1.0.
        std::vector<TLine> Lines;
    } cases[] = {
        {"two lines", &TsgmLintel::StaticClass(), "St1", "Beton", 1.0, 0.2, {{"St1", 0, false}, {"Beton", 0.2, false}}},
        {"second alone", &TsgmLintel::StaticClass(), "", "Beton", 1.0, 0.2, {{"Beton", 0, false}}},
        {"nothing", &TsgmSpecialPart::StaticClass(), "", "", 1.0, 0.2, {}},
        {"shutter caption", &TsgmRollerShutter::StaticClass(), "", "", 1.0, 0.3, {{"Rollladen", 0, false}}},
        {"shutter label", &TsgmRollerShutter::StaticClass(), "R1", "", 1.0, 0.3,
         {{"R1", 0, false}, {"Rollladen", 0.2, false}}},
        {"square", &TsgmBrickedArea::StaticClass(), "ABC", "", 0.5, 0.5, {{"ABC", 0, false}}},
        {"1 um higher", &TsgmBrickedArea::StaticClass(), "ABC", "xy", 0.5, 0.500001,
         {{"ABC", 0, true}, {"xy", 0.2, false}}},
        {"short on tall", &TsgmSpecialPart::StaticClass(), "AB", "", 0.2, 1.0, {{"AB", 0, false}}},
        // two characters in three bytes never turn
        {"umlaut on tall", &TsgmSpecialPart::StaticClass(), "\xC3\x84" "1", "", 0.2, 1.0, {{"\xC3\x84" "1", 0, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = PartSegment(*c.Kind, 2, 0, 2 + c.Width, c.Height);
        auto* part = static_cast<TsgmPart*>(segment->GetRole());
        part->Label = c.Label;
        // A lintel has a Text of its own beside that of the base class. The qualified name makes
        // clear that the painted second line comes from the base.
        part->TsgmPart::Text = c.Second;
        if (auto* lintel = dynamic_cast<TsgmLintel*>(part))
            lintel->Text = "stored only";
        // The roller shutter needs its own painter, which adds the caption "Rollladen"; the other
        // kinds share the general one.
        std::unique_ptr<TsgmPrefabPartPainter> painter =
            c.Kind == &TsgmRollerShutter::StaticClass() ? std::make_unique<TsgmRollerShutterPainter>()
                                                        : std::make_unique<TsgmPrefabPartPainter>(*c.Kind);
        // Removes what the previous case drew, so its texts cannot be mistaken for those of this
        // one.
        vm->Clear();
        painter->PaintObject(part, *vm, segment.get(), list);
        std::vector<TLine> lines;
        for (Tv2dNewText* text : ObjectsOf<Tv2dNewText>(segment.get()))
        {
            EXPECT_EQ(text->Level, 80);
            EXPECT_TRUE(text->Pickable);
            EXPECT_NEAR(text->Anchor.X, 2 + c.Width / 2, 1e-9);
            const bool turned = std::fabs(text->Angle - kHalfPi) < 1e-12;
            EXPECT_TRUE(turned || text->Angle == 0);
            // The alignment changes together with the angle: 0 and 2 for a turned text, 1 and 0
            // for a level one.
            EXPECT_EQ(text->HorzAlign, turned ? 0 : 1);
            EXPECT_EQ(text->VertAlign, turned ? 2 : 0);
            // Y is rounded to nine decimals because the lists are compared exactly, and a computed
            // 0.2 may differ in its last bits.
            lines.push_back({text->GetText(), std::round(text->Anchor.Y * 1e9) / 1e9, turned});
        }
        EXPECT_EQ(lines, c.Lines);
    }
}

// The body of a part: the part fill under the outline, crayons of the part
// cluster.
TEST_F(PartPainterTest, PrefabPartBody)
{
    TsgmPrefabPartPainter painter(TsgmLintel::StaticClass());
    auto segment = PartSegment(TsgmLintel::StaticClass(), 0, 2, 1.5, 2.2);
    painter.PaintObject(segment->GetRole(), *vm, segment.get(), list);
    const auto hatches = ObjectsOf<Tv2dPolyHatch>(segment.get());
    const auto lines = ObjectsOf<Tv2dPolyline>(segment.get());
    ASSERT_EQ(hatches.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    // The fill's level 58 is below the outline's 71, which keeps the outline visible on top.
    EXPECT_EQ(hatches[0]->Level, 58);
    EXPECT_EQ(hatches[0]->FillCrayon.Get(), Crayon(TvisFillCrayonList::Instance(), "Bauteilf\xC3\xBCllung"));
    EXPECT_EQ(lines[0]->Level, 71);
    EXPECT_EQ(lines[0]->AttribNode, Crayon(TvisLineCrayonList::Instance(), "Umrandung"));
}

// The overhang of a lintel beyond the wall's footprint in the floor plan:
// drawn as outline loops at level 20, not pickable, with the overhang crayon.
TEST_F(PartPainterTest, LintelOverhangInTheFloorPlan)
{
    struct Case
    {
        const char* Name;
        double X1, X2, Height;
        double Thickness, Offset; // of the lintel's plan
        bool Depict;
        bool InWall;
        // Worked from a wall 2.0 long and 0.3 thick: a lintel 0.4 thick sticks out by 0.1 over its
        // length of 1.0, and one from 1.8 to 2.3 passes the end by 0.3 over a thickness of 0.3.
        double Area; // of all overhang loops
    } cases[] = {
        {"inside the footprint", 0.5, 1.5, 0.2, 0.3, 0, true, true, 0},
        {"thicker than the wall", 0.5, 1.5, 0.2, 0.4, 0, true, true, 0.1 * 1.0},
        {"beyond the wall's end", 1.8, 2.3, 0.2, 0.3, 0, true, true, 0.3 * 0.3},
        {"switched off", 0.5, 1.5, 0.2, 0.4, 0, false, true, 0},
        {"5 mm high", 0.5, 1.5, 0.005, 0.4, 0, true, true, 0},
        {"not in a wall", 0.5, 1.5, 0.2, 0.4, 0, true, false, 0},
    };
    TsgmPrefabPartOverhangFloorPainter painter(TsgmLintel::StaticClass());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The depiction is shared by all cases and keeps its last value, so the switch is set anew
        // each time.
        TsgmPrefabPartDepictions::Instance().SelectDepiction("").SetBoolean("DepictPartOverhang", c.Depict);
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(0.3);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 2.0, 0);
        wall->RebuildShell();
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TsgmLintel::CreateRole(nullptr));
        auto& lintel = static_cast<TsgmLintel&>(*segment->GetRole());
        lintel.SetBounds(c.X1, 2.0, c.X2, 2.0 + c.Height);
        lintel.Solid().SetThickness(c.Thickness);
        lintel.Solid().SetPlanOffset(c.Offset);
        // Thickness and offset were changed directly on the solid; both sets of faces are
        // invalidated so that the painter does not work with older ones.
        lintel.GetFaces(true).Invalidate();
        lintel.GetFaces(false).Invalidate();
        // Taken before the segment may be released to the wall, so the same pointer serves both
        // the cases inside a wall and the one outside.
        TsgmSegment* s = segment.get();
        if (c.InWall)
        {
            wall->GetChildren().Add(segment.release());
            s->SetOwner(wall.get());
        }
        vm->Clear();
        painter.PaintObject(&lintel, *vm, s, list);
        double area = 0;
        for (Tv2dPolyline* line : ObjectsOf<Tv2dPolyline>(s))
        {
            EXPECT_EQ(line->Level, 20);
            EXPECT_FALSE(line->Pickable);
            EXPECT_EQ(line->AttribNode, Crayon(TvisLineCrayonList::Instance(), "Bauteil\xC3\xBC" "berstand"));
            // Summing absolute areas keeps loops of opposite direction from cancelling each other
            // out.
            area += std::fabs(line->Points->GetArea());
        }
        EXPECT_NEAR(area, c.Area, 1e-9);
    }
}

// The start code attaches the part cluster to the five kinds, the end code
// takes it off again.
TEST_F(PartPainterTest, KindsDrawnWithThePartCluster)
{
    const TClassInfo* const kinds[] = {&TsgmLintel::StaticClass(), &TsgmRollerShutter::StaticClass(),
                                       &TsgmBrickedArea::StaticClass(), &TsgmSpecialPart::StaticClass(),
                                       &TsgmBrickedLayer::StaticClass()};
    // Reads the factory anew at each call, so the same function shows the state before and after
    // the painters are unregistered.
    auto attached = [&]
    {
        std::vector<IsgmDepictionCluster*> clusters;
        for (const TClassInfo* kind : kinds)
            for (const auto& e : TsgmRoleFactory::Instance().Entries())
                if (e.RoleClass == kind)
                    clusters.push_back(e.Depictions);
        return clusters;
    };
    IsgmDepictionCluster* parts = &TsgmPrefabPartDepictions::Instance();
    // The comparison also fixes the number of entries: each of the five kinds must be registered
    // exactly once.
    EXPECT_EQ(attached(), std::vector<IsgmDepictionCluster*>(5, parts));
    // TearDown unregisters the painters a second time after this, so the call has to tolerate
    // being repeated.
    UnregisterPartPainters();
    EXPECT_EQ(attached(), std::vector<IsgmDepictionCluster*>(5, nullptr));
}

} // namespace
} // namespace sy::test
