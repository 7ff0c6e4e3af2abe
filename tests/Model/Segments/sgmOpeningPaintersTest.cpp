/*
 * Paints openings on a recording canvas in floor plan, shell section and elevation, then counts
 * and measures the display objects that come out. The fixture registers the model and its
 * painters; a small scene builds a wall with one opening, and its paint helper returns the group
 * recorded for the opening's segment. The tests run tables of cases: build a scene, set switches
 * in the opening's depiction variant, paint, compare. Those variants outlive a scene, so changed
 * switches are put back after use. Further tests cover client registration, cluster defaults and
 * the options page.
 */
#include "Model/Segments/sgmOpeningPainters.h"
#include "Model/Segments/sgmSolids.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/modFloor.h"
#include "Options/optWorkList.h"
#include "Views/visCrayons.h"
#include "sgmPaintTestSupport.h"
#include "sgmTestSupport.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <typeinfo>
#include <vector>

namespace sy::test
{
namespace
{

// A quarter turn in radians, used for the sweep of the door arcs and for the angle of vertical
// labels.
constexpr double kHalfPi = 3.14159265358979323846 / 2;

class OpeningPainterTest : public SegmentTest, protected TRecordingScreen
{
protected:

    // The order matters: the base prepares the hierarchy first, solids and openings are then
    // registered in it, and the painters and the screen come last because they work on those
    // types.
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterV2d();
        RegisterSolids(Hierarchy);
        RegisterOpenings(Hierarchy);
        RegisterOpeningPainters();
        OpenScreen();
    }
    // Undoes SetUp from the end backwards, so the screen closes while the painters are still
    // registered, and the painters go before the openings they draw.
    void TearDown() override
    {
        CloseScreen();
        UnregisterOpeningPainters();
        UnregisterOpenings();
        SegmentTest::TearDown();
    }

    // An opening 1 m wide from x 1 in a 0.3 m wall on a floor whose plan
    // section is at 1 m; a bearing segment makes it an automatic breakthrough.
    struct TScene : TWallSegmentScene
    {
        TsgmSegment* Bearing = nullptr;
        TsgmOpening* Opening = nullptr;
        // Kind 0 is a window or a door, depending on whether y lies above the floor or at it; kind
        // 1 is a breakthrough; kind 2 counts as automatic only together with a bearing. With y 0.8
        // and h 1.5 the opening spans 0.8 to 2.3 and meets the section at 1 m; with y 1.2 it lies
        // above it.
        TScene(double y, double h, int kind, bool bearing = false)
        {
            // The segment takes over the new role, so the opening is read back from it; the static
            // cast holds because the role was made by TsgmOpening one line earlier.
            Segment->SetRole(TsgmOpening::CreateRole(Segment));
            Opening = static_cast<TsgmOpening*>(Segment->GetRole());
            // SetBounds takes two corners, so the height is turned into a top edge: y 0.8 and h
            // 1.0 give a top at 1.8, the value the elevation tests expect.
            Opening->SetBounds(1, y, 2, y + h);
            Opening->Solid().SetThickness(0.3);
            if (bearing)
            {
                // The smart pointer gives up the segment here because the wall's child list
                // receives it as a raw pointer on the next line. It needs a role of its own before
                // it is linked as the bearing.
                Bearing = wCreate<TsgmSegment>().release();
                Wall->GetChildren().Insert(1, Bearing);
                Bearing->SetRole(TTestRole::CreateRole(Bearing));
                Opening->LinkBearing(Wall, Bearing, true, true);
            }
            Opening->Kind = kind;
        }
    };

    TsgmOpeningDepictions& D() { return TsgmOpeningDepictions::Instance(); }
    // Looks up the variant by the name the opening itself reports, so a test changes the same
    // settings that the painter reads for this opening. The result is a reference into the shared
    // cluster: what is written here stays in force for later scenes until it is set back.
    ToptWorkList& Variant(const TsgmOpening& o)
    {
        std::string name;
        o.GetDepictionName(name);
        return D().SelectDepiction(name);
    }

    // Clears the view first, so the group holds the objects of this one painting. The group is
    // filed under the segment, not the opening, hence the lookup. It may be null when nothing was
    // drawn, and objects taken from an earlier call must not be used after the next one.
    Tv2dGroup* Paint(TvisPainter& painter, TsgmOpening& opening)
    {
        vm->Clear();
        painter.PaintObject(&opening, *vm, opening.GetSegment(), list);
        return vm->Groups.Find(opening.GetSegment());
    }

    // Only the shown objects of exactly the kind: a hatch is a polygon too.
    template <class T> static std::vector<T*> All(Tv2dGroup* group)
    {
        std::vector<T*> found = DisplayObjectsIn<T>(group, TDisplayPart::Shown);
        // Compares the dynamic type, which drops derived classes. An elevation with one hatch and
        // one plain polygon therefore counts as one of each, not as two polygons.
        std::erase_if(found, [](T* o) { return typeid(*o) != typeid(T); });
        return found;
    }
    // Goes from the crayon's name through the list to its handle name and from there to the node.
    // Tests compare the node pointers, so a line drawn with another crayon fails even if both look
    // alike.
    static const Tv2dAttribNode* Crayon(TvisCrayonList& list, const std::string& name)
    {
        return Tv2dCrayons::Instance().Find(list.ResolveCrayonName(name));
    }
};

// What the floor plan shows of each kind of opening with the switches of
// the cluster: section (filled polygon), outline, and the crossing or
// centre line pieces.
TEST_F(OpeningPainterTest, FloorPlanByKindAndSwitches)
{
    struct Case
    {
        const char* What;
        double Y;
        int Kind;
        bool Bearing, BreakThroughs, AutoInFloor, CrossedDoors;
        // Sections counts the fills where the plan cuts the opening, Outlines the plan outline,
        // and Lines is 2 for a cross, 1 for a centre line and 0 for neither. A window above the
        // section keeps its outline and centre line but has no fill.
        size_t Sections, Outlines, Lines;
    } cases[] = {
        {"window: centre line", 0.8, 0, false, true, false, true, 1, 1, 1},
        {"door: cross", 0.0, 0, false, true, false, true, 1, 1, 2},
        {"door uncrossed: centre line", 0.0, 0, false, true, false, false, 1, 1, 1},
        {"window above the section", 1.2, 0, false, true, false, true, 0, 1, 1},
        {"breakthrough shown", 0.8, 1, false, true, false, true, 1, 1, 1},
        {"breakthrough hidden", 0.8, 1, false, false, false, true, 0, 0, 0},
        {"window with breakthroughs hidden", 0.8, 0, false, false, false, true, 1, 1, 1},
        {"automatic: sections only", 0.8, 2, true, true, false, true, 1, 0, 0},
        {"automatic in floor", 0.8, 2, true, true, true, true, 1, 1, 1},
        {"automatic hidden", 0.8, 2, true, false, true, true, 0, 0, 0},
    };
    TsgmFloorOpeningPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        TScene scene(c.Y, 1.5, c.Kind, c.Bearing);
        ToptWorkList& v = Variant(*scene.Opening);
        v.SetBoolean("DepictBreakThroughs", c.BreakThroughs);
        v.SetBoolean("DepictAutoInFloor", c.AutoInFloor);
        v.SetBoolean("CrossedDoorOpenings", c.CrossedDoors);
        Tv2dGroup* group = Paint(painter, *scene.Opening);
        const auto fills = All<Tv2dPolygon>(group);
        // For a cut window this finds two polylines, the section's outline and the plan outline;
        // an automatic breakthrough that is not shown in the floor has just the section's one.
        const auto outlines = All<Tv2dPolyline>(group);
        const auto lines = All<Tv2dLine>(group);
        EXPECT_EQ(fills.size(), c.Sections);
        // every section has its own outline besides the plan outline
        EXPECT_EQ(outlines.size(), c.Sections + c.Outlines);
        EXPECT_EQ(lines.size(), c.Lines);
        for (Tv2dPolygon* fill : fills)
        {
            // The fill carries neither a contour nor a line attribute, since its outline is
            // recorded as a separate polyline.
            EXPECT_FALSE(fill->Outlined);
            EXPECT_EQ(fill->AttribNode, nullptr);
        }
        for (Tv2dLine* line : lines)
        {
            EXPECT_EQ(line->AttribNode, Crayon(TvisLineCrayonList::Instance(), "Umrandung"));
            // Minimum and maximum make the check independent of the direction of a line. It fits
            // the centre line and both diagonals, as each runs over the full width from x 1 to x
            // 2.
            EXPECT_NEAR(std::min(line->Line->P1.X, line->Line->P2.X), 1.0, 1e-9);
            EXPECT_NEAR(std::max(line->Line->P1.X, line->Line->P2.X), 2.0, 1e-9);
        }
        if (c.Lines == 1)
        {
            // The wall lies between y -0.3 and 0 in plan, so its centre line is at -0.15.
            EXPECT_NEAR(lines[0]->Line->P1.Y, -0.15, 1e-9);
            EXPECT_NEAR(lines[0]->Line->P2.Y, -0.15, 1e-9);
        }
        // Puts the switches back to the cluster's defaults, because the next scene's opening may
        // use the same variant.
        v.SetBoolean("DepictBreakThroughs", true);
        v.SetBoolean("DepictAutoInFloor", false);
        v.SetBoolean("CrossedDoorOpenings", true);
    }
}

// A full-depth opening is drawn across the whole wall, whatever its stored
// thickness and lateral position; painting leaves the model as it was.
TEST_F(OpeningPainterTest, FloorPlanFullDepthDrawsFromACopy)
{
    struct Case
    {
        bool FullDepth;
        double Thickness, Z;
        // Expected extent across the wall, measured downwards from y 0. An offset of 0.05 and a
        // thickness of 0.1 give -0.05 to -0.15; full depth or a thickness of zero gives the whole
        // wall, 0 to -0.3.
        double MinY, MaxY;
    } cases[] = {
        {true, 0.1, 0.05, -0.3, 0.0},
        {false, 0.1, 0.05, -0.15, -0.05},
        {false, 0.0, 0.05, -0.3, 0.0}, // no thickness: the wall's as well
    };
    TsgmFloorOpeningPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.FullDepth << "/" << c.Thickness);
        // The opening starts at 1.2, above the plan section, so no section outline is recorded and
        // the single polyline found below must be the plan outline.
        TScene scene(1.2, 1.0, 0);
        scene.Opening->FullDepth = c.FullDepth;
        scene.Opening->Solid().SetThickness(c.Thickness);
        scene.Opening->Solid().SetPlanOffset(c.Z);
        // Read before painting and compared afterwards through the same getters, which shows that
        // the full-depth drawing did not write its wider body back into the model.
        const double thickness = scene.Opening->GetThickness(), z = scene.Opening->GetZ();
        Tv2dGroup* group = Paint(painter, *scene.Opening);
        const auto outlines = All<Tv2dPolyline>(group);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_NEAR(outlines[0]->Points->GetMinY(), c.MinY, 1e-9);
        EXPECT_NEAR(outlines[0]->Points->GetMaxY(), c.MaxY, 1e-9);
        EXPECT_DOUBLE_EQ(scene.Opening->GetThickness(), thickness);
        EXPECT_DOUBLE_EQ(scene.Opening->GetZ(), z);
    }
}

// The leaf and the quarter arc of each hinge side; nothing for other
// hinges, for breakthroughs, without the switch, or in the shell section.
TEST_F(OpeningPainterTest, DoorHinges)
{
    struct Case
    {
        int Hinge, Kind;
        bool Switch;
        bool Drawn;
        // X and Y are the hinge point, LeafEndY the free end of the open leaf, and From the arc's
        // start angle. The leaf is as long as the opening is wide, 1 m: hinge 1 starts at y -0.3
        // and ends at -1.3. Hinges 0 and 1 sit at x 1, hinges 3 and 4 at x 2.
        double X, Y, LeafEndY, From;
    } cases[] = {
        {0, 0, true, true, 1.0, 0.0, 1.0, 0.0},
        {1, 0, true, true, 1.0, -0.3, -1.3, -kHalfPi},
        {3, 0, true, true, 2.0, 0.0, 1.0, kHalfPi},
        {4, 0, true, true, 2.0, -0.3, -1.3, 2 * kHalfPi},
        {2, 0, true, false, 0, 0, 0, 0},
        {0, 0, false, false, 0, 0, 0, 0},
        {0, 1, true, false, 0, 0, 0, 0},
    };
    TsgmFloorOpeningPainter floor;
    TsgmShellSectionOpeningPainter section;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hinge " << c.Hinge << " kind " << c.Kind);
        TScene scene(0.0, 2.0, c.Kind);
        scene.Opening->Hinge = c.Hinge;
        Variant(*scene.Opening).SetBoolean("DepictDoorHinges", c.Switch);
        const auto arcs = All<Tv2dArc>(Paint(floor, *scene.Opening));
        ASSERT_EQ(arcs.size(), c.Drawn ? 1u : 0u);
        // Painted with the hinge switch still as the case sets it, so the shell section has to
        // leave out the arc by itself, even where the floor plan draws one.
        EXPECT_TRUE(All<Tv2dArc>(Paint(section, *scene.Opening)).empty());
        if (!c.Drawn)
            continue;
        // The section painting above cleared the view, so the floor plan is painted again before
        // its lines and arc are measured.
        Tv2dGroup* group = Paint(floor, *scene.Opening);
        const auto lines = All<Tv2dLine>(group);
        // the door's cross, then the leaf
        ASSERT_EQ(lines.size(), 3u);
        // Takes the last line as the leaf, which relies on the leaf being drawn after the two
        // lines of the cross. The count of three also needs CrossedDoorOpenings at its default,
        // on.
        const TgeoLine2D& leaf = *lines.back()->Line;
        EXPECT_NEAR(leaf.P1.X, c.X, 1e-9);
        EXPECT_NEAR(leaf.P2.X, c.X, 1e-9);
        EXPECT_NEAR(leaf.P1.Y, c.Y, 1e-9);
        EXPECT_NEAR(leaf.P2.Y, c.LeafEndY, 1e-9);
        const Tv2dArc& arc = *All<Tv2dArc>(group)[0];
        EXPECT_NEAR(arc.Arc.GetCenterX(), c.X, 1e-9);
        EXPECT_NEAR(arc.Arc.GetCenterY(), c.Y, 1e-9);
        EXPECT_NEAR(arc.Arc.GetRadius(), 1.0, 1e-9);
        // a quarter from the hinge's start angle (angles may come normalised)
        EXPECT_NEAR(std::cos(arc.Arc.GetStartAngle()), std::cos(c.From), 1e-9);
        // Cosine and sine together fix an angle up to full turns: a start of -90 degrees and one
        // of 270 both give 0 and -1, so either form passes.
        EXPECT_NEAR(std::sin(arc.Arc.GetStartAngle()), std::sin(c.From), 1e-9);
        // The sweep runs a quarter turn anticlockwise. For hinge 0 it goes from 0, along the wall,
        // to 90 degrees, where the leaf stands; for hinge 3 from the leaf at 90 to 180, back along
        // the wall.
        EXPECT_NEAR(std::cos(arc.Arc.GetEndAngle()), std::cos(c.From + kHalfPi), 1e-9);
        EXPECT_NEAR(std::sin(arc.Arc.GetEndAngle()), std::sin(c.From + kHalfPi), 1e-9);
        Variant(*scene.Opening).SetBoolean("DepictDoorHinges", false);
    }
}

// The shell section draws the floor plan of windows, doors and shown
// breakthroughs, never automatic breakthroughs.
TEST_F(OpeningPainterTest, ShellSection)
{
    struct Case
    {
        int Kind;
        // The first row has breakthroughs switched off and is still drawn, since that switch does
        // not concern windows. The last has both switches on and stays empty, as the shell section
        // leaves out automatic breakthroughs regardless.
        bool Bearing, BreakThroughs, AutoInFloor, Drawn;
    } cases[] = {
        {0, false, false, false, true}, {1, false, true, false, true}, {1, false, false, false, false},
        {2, true, true, true, false},
    };
    TsgmShellSectionOpeningPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Kind << "/" << c.BreakThroughs);
        TScene scene(0.8, 1.0, c.Kind, c.Bearing);
        Variant(*scene.Opening).SetBoolean("DepictBreakThroughs", c.BreakThroughs);
        Variant(*scene.Opening).SetBoolean("DepictAutoInFloor", c.AutoInFloor);
        Tv2dGroup* group = Paint(painter, *scene.Opening);
        // A missing group and an empty one both count as not drawn.
        EXPECT_EQ(group != nullptr && !group->Objects.empty(), c.Drawn);
        Variant(*scene.Opening).SetBoolean("DepictBreakThroughs", true);
        Variant(*scene.Opening).SetBoolean("DepictAutoInFloor", false);
    }
}

// The elevation body: a plain opening is a hatch with its contour; an
// automatic breakthrough is drawn like its bearing with the marking hatch
// the cluster asks for; crosses follow the switch.
TEST_F(OpeningPainterTest, ElevationBody)
{
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    struct Case
    {
        const char* What;
        int Kind;
        bool Bearing, ShowAsIntrusion, Crossed, Mark, Indicate;
        // A plain opening gives one hatch and no polygon. An automatic breakthrough gives one
        // polygon for its body, plus a hatch only if it is marked.
        size_t Hatches, Polygons, Lines;
        // Null where no hatch is expected. The UTF-8 names are split into two literals because a
        // hex escape takes in each hex digit that follows, and the next letter, f or c, is one.
        const char* MarkCrayon; // of the last hatch
    } cases[] = {
        {"window", 0, false, true, false, true, true, 1, 0, 0, "\xC3\x96" "ffnungen"},
        {"window crossed", 0, false, true, true, true, true, 1, 0, 2, "\xC3\x96" "ffnungen"},
        {"automatic, intrusion", 2, true, true, false, true, true, 1, 1, 0, "Automatische Durchbr\xC3\xBC" "che"},
        {"automatic, cross section", 2, true, false, false, true, true, 1, 1, 0, "Querschnitte"},
        {"automatic, section unmarked", 2, true, false, false, false, true, 1, 1, 0,
         "Automatische Durchbr\xC3\xBC" "che"},
        {"automatic, nothing marked", 2, true, true, false, true, false, 0, 1, 0, nullptr},
        {"kind 2 without bearing", 2, false, true, false, true, true, 1, 0, 0, "\xC3\x96" "ffnungen"},
    };
    TsgmOpeningPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        TScene scene(0.8, 1.0, c.Kind, c.Bearing);
        // Chooses between the two markings: off, the cross section crayon is used as long as
        // MarkCrossSections is on; otherwise the intrusion crayon is used if
        // IndicateAutoIntrusions is on, and no hatch is drawn if it is off.
        scene.Opening->ShowAsIntrusion = c.ShowAsIntrusion;
        ToptWorkList& v = Variant(*scene.Opening);
        v.SetBoolean("CrossedOpenings", c.Crossed);
        v.SetBoolean("MarkCrossSections", c.Mark);
        v.SetBoolean("IndicateAutoIntrusions", c.Indicate);
        Tv2dGroup* group = Paint(painter, *scene.Opening);
        const auto hatches = All<Tv2dPolyHatch>(group);
        ASSERT_EQ(hatches.size(), c.Hatches);
        EXPECT_EQ(All<Tv2dPolygon>(group).size(), c.Polygons);
        const auto lines = All<Tv2dLine>(group);
        EXPECT_EQ(lines.size(), c.Lines);
        for (Tv2dLine* line : lines)
            EXPECT_EQ(line->Level, 72);
        const auto contours = All<Tv2dPolyline>(group);
        ASSERT_EQ(contours.size(), 1u);
        // One contour is expected with or without a bearing. It follows the opening's own bounds:
        // left edge at x 1, top at 0.8 + 1.0 = 1.8.
        EXPECT_NEAR(contours[0]->Points->GetMinX(), 1.0, 1e-9);
        EXPECT_NEAR(contours[0]->Points->GetMaxY(), 1.8, 1e-9);
        if (c.MarkCrayon)
        {
            EXPECT_FALSE(hatches.back()->Outlined);
            if (!(c.Kind == 2 && c.Bearing)) // else added on top, after every level
            {
                EXPECT_EQ(hatches.back()->Level, 58);
            }
            // Compares the crayon node of the last hatch, so a marking of the right shape in the
            // wrong crayon still fails.
            EXPECT_EQ(hatches.back()->FillCrayon.Get(), Crayon(fills, c.MarkCrayon));
        }
        v.SetBoolean("CrossedOpenings", false);
        v.SetBoolean("MarkCrossSections", true);
        v.SetBoolean("IndicateAutoIntrusions", true);
    }
}

// Label placement by the text position of the cluster and the opening's
// rotation; automatic rotation turns a wide label in a tall opening.
TEST_F(OpeningPainterTest, ElevationLabel)
{
    struct Case
    {
        int Position; // -1: the entry is missing from the variant
        uint8_t Rotation;
        double Width, Y;
        bool Vertical;
        // Lying text is placed by its vertical alignment: 3 at the top, 2 in the middle, 0 at the
        // bottom, with 1 across. Upright text is turned by a quarter, so its horizontal alignment
        // does that job instead: 2 at the top, 1 in the middle, 0 at the bottom.
        int Vert, Horz;
    } cases[] = {
        {1, 0, 1.0, 1.5, false, 2, 1}, {0, 0, 1.0, 2.5, false, 3, 1}, {2, 0, 1.0, 0.5, false, 0, 1},
        {1, 1, 1.0, 1.5, true, 2, 1},  {0, 1, 1.0, 2.5, true, 2, 2},  {2, 1, 1.0, 0.5, true, 2, 0},
        {2, 2, 0.1, 0.5, true, 2, 0},  // automatic: narrow and tall
        {2, 2, 2.5, 0.5, false, 0, 1}, // automatic: wider than tall
    };
    TsgmOpeningPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Position << "/" << int(c.Rotation) << "/" << c.Width);
        TScene scene(0.5, 2.0, 0);
        // Replaces the scene's width of 1 m by that of the case and keeps the height from 0.5 to
        // 2.5. Automatic rotation can then be tried with 0.1 against 2 m, which turns the label,
        // and with 2.5 against 2 m, which does not.
        scene.Opening->SetBounds(1, 0.5, 1 + c.Width, 2.5);
        scene.Opening->Label = "Fenster Wohnzimmer";
        scene.Opening->TextRotation = c.Rotation;
        // The position is an item index of a combo entry, so the generic entry has to be cast to
        // that type before it can be set.
        auto* position = dynamic_cast<ToptCustomComboEntry*>(Variant(*scene.Opening).FindEntry("OpeningTextPos"));
        ASSERT_TRUE(position);
        position->SetItemIndex(c.Position);
        const auto texts = All<Tv2dNewText>(Paint(painter, *scene.Opening));
        ASSERT_EQ(texts.size(), 1u);
        const Tv2dNewText& text = *texts[0];
        EXPECT_EQ(text.GetText(), "Fenster Wohnzimmer");
        EXPECT_EQ(text.Level, 75);
        // The label stays centred across the width whatever its rotation: a width of 2.5 puts the
        // anchor at x 2.25. Only y follows the text position.
        EXPECT_NEAR(text.Anchor.X, 1 + c.Width / 2, 1e-9);
        EXPECT_NEAR(text.Anchor.Y, c.Y, 1e-9);
        EXPECT_NEAR(text.Angle, c.Vertical ? kHalfPi : 0, 1e-9);
        EXPECT_EQ(text.VertAlign, c.Vert);
        EXPECT_EQ(text.HorzAlign, c.Horz);
        // Back to 2, the default that the cluster test expects for the text position.
        position->SetItemIndex(2);
    }
}

// Openings never became clients of their depiction cluster: a changed
// variant did not redraw them.
TEST_F(OpeningPainterTest, OpeningsAreClientsOfTheirClusterWhileTheyLive)
{
    TScene scene(0, 1, 0);
    EXPECT_TRUE(D().FindClient(scene.Opening));
    // A role without a segment is registered too, so being a client depends on the opening's own
    // lifetime and not on its place in a wall.
    std::unique_ptr<TsgmRole> loose = TsgmOpening::CreateRole(nullptr);
    // Keeps the address, because reset empties the smart pointer. After that the test uses it only
    // as a key to look up.
    TsgmRole* gone = loose.get();
    EXPECT_TRUE(D().FindClient(loose.get()));
    loose.reset();
    EXPECT_FALSE(D().FindClient(gone));
}

TEST_F(OpeningPainterTest, ClusterDefaultsAndPage)
{
    TsgmOpeningDepictions& d = D();
    const std::pair<const char*, const char*> strings[] = {
        {"DoorRadiusCrayon", "Standard"},
        {"CrossLineCrayon", "Umrandung"},
        {"FloorLineCrayon", "Umrandung"},
        {"OpeningText", "Standard"},
        {"CrossSectionCrayon", "Querschnitte"},
        {"AutoIntrusionCrayon", "Automatische Durchbr\xC3\xBC" "che"},
        {"RevealCrayon", "\xC3\x96" "ffnungsleibungen"},
        {"FillCrayon", "\xC3\x96" "ffnungen"},
        {"LineCrayon", "Umrandung"},
        {"HiddenCrayon", "Verdeckte Kanten"},
    };
    for (const auto& [key, value] : strings)
    {
        std::string text;
        d.GetString(key, text);
        EXPECT_EQ(text, value) << key;
    }
    const std::pair<const char*, bool> booleans[] = {
        {"DepictDoorHinges", false},     {"CrossedOpenings", false},  {"CrossedDoorOpenings", true},
        {"DepictAutoByRole", true},      {"DepictAutoInFloor", false}, {"MarkCrossSections", true},
        {"IndicateAutoIntrusions", true}, {"DepictBreakThroughs", true},
    };
    for (const auto& [key, value] : booleans)
        EXPECT_EQ(d.GetBoolean(key), value) << key;
    EXPECT_EQ(d.GetOpeningTextPos("Standard"), 2);
    EXPECT_EQ(d.GetOpeningTextRotation("Standard"), 0);
    // the default crayons are known to their lists
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    // A name that resolves to the default handle would not show that the list knows it, so each
    // name must give a different one.
    for (const char* name : {"\xC3\x96" "ffnungen", "Querschnitte", "Automatische Durchbr\xC3\xBC" "che",
                             "Schnittfacetten \xC3\x96" "ffnungen"})
        EXPECT_NE(fills.ResolveCrayonName(name), fills.DefaultHandleName()) << name;
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    EXPECT_NE(lines.ResolveCrayonName("\xC3\x96" "ffnungsleibungen"), lines.DefaultHandleName());

    ToptPageDescription page;
    d.FillDepictionPage(page);
    std::vector<std::string> ours;
    // The page may carry options of other sheets, so only the two sheets of the openings are
    // gathered, in page order. The comparison below covers the whole list: a missing, additional
    // or moved entry fails.
    for (const auto& o : page.Options)
        if (o.Sheet == "Ausparungen" || o.Sheet == "Grundri\xC3\x9F")
            ours.push_back(o.Entry);
    EXPECT_EQ(ours, (std::vector<std::string>{"CrossedOpenings", "CrossedDoorOpenings", "CrossLineCrayon",
                                              "OpeningText", "OpeningTextPos", "OpeningTextRotation",
                                              "DepictAutoByRole", "IndicateAutoIntrusions", "AutoIntrusionCrayon",
                                              "MarkCrossSections", "CrossSectionCrayon", "DepictBreakThroughs",
                                              "FloorLineCrayon", "RevealCrayon", "DepictDoorHinges",
                                              "DoorRadiusCrayon", "DepictAutoInFloor"}));
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// A shade service of the test: one loop below the outline, as deep as the
// body is thick.
std::unique_ptr<TgeoPolyLoops2D> ShadeBelow(const TgeoPolygon2D& outline, double thickness)
{
    auto loops = std::make_unique<TgeoPolyLoops2D>();
    loops->AddLoop(TgeoPolygon2D::CreateRect(outline.GetMinX(), outline.GetMinY() - thickness, outline.GetMaxX(),
                                             outline.GetMinY()),
                   1e-9);
    return loops;
}

// Shading needs the service, the switch and a window or door.
TEST_F(OpeningPainterTest, ElevationShading)
{
    struct Case
    {
        bool Service, Switch;
        int Kind;
        size_t Shades;
    } cases[] = {{true, true, 0, 1}, {true, false, 0, 0}, {true, true, 1, 0}, {false, true, 0, 0}};
    TsgmOpeningPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Service << c.Switch << c.Kind);
        // Installed or removed before painting, since the painter asks for the service while it
        // draws. The last case leaves the switch on without a service and expects no shade.
        SetShadeAreaService(c.Service ? &ShadeBelow : nullptr);
        TScene scene(0.8, 1.0, c.Kind);
        Variant(*scene.Opening).SetBoolean("DepictShadows", c.Switch);
        std::vector<Tv2dPolyHatch*> shades;
        // The opening's own fill is a hatch too, on level 58, so the level tells the shades apart
        // from it.
        for (Tv2dPolyHatch* h : All<Tv2dPolyHatch>(Paint(painter, *scene.Opening)))
            if (h->Level == 59)
                shades.push_back(h);
        ASSERT_EQ(shades.size(), c.Shades);
        if (c.Shades)
        {
            EXPECT_NEAR(shades[0]->GetOuterPolygon().GetMinY(), 0.5, 1e-9);
            EXPECT_FALSE(shades[0]->Outlined);
        }
        Variant(*scene.Opening).SetBoolean("DepictShadows", false);
    }
    // Takes the test's function out again, so later painting does not get its artificial loop.
    SetShadeAreaService(nullptr);
}

// Started with the painters, the geometry's shading shades the band below the
// upper and left edges of a window, as deep as the wall is thick.
TEST_F(OpeningPainterTest, ElevationShadingOfTheGeometry)
{
    TsgmOpeningPainter painter;
    TScene scene(0.8, 1.0, 0);
    Variant(*scene.Opening).SetBoolean("DepictShadows", true);
    // The shade may come in several hatches, so their areas are added up; the absolute value makes
    // the sum independent of each polygon's orientation.
    double area = 0;
    for (Tv2dPolyHatch* h : All<Tv2dPolyHatch>(Paint(painter, *scene.Opening)))
        if (h->Level == 59)
        {
            EXPECT_FALSE(h->Outlined);
            // With the left edge at 1 and the top at 1.8, these bounds keep the shade from
            // spilling over the two edges that cast it.
            EXPECT_GE(h->GetOuterPolygon().GetMinX(), 1 - 1e-9);
            EXPECT_LE(h->GetOuterPolygon().GetMaxY(), 1.8 + 1e-9);
            area += std::abs(h->GetOuterPolygon().GetArea());
        }
    // The opening is 1 m by 1 m and the band 0.3 m deep on two sides, which leaves a lit square of
    // 0.7 by 0.7: 1 - 0.49 = 0.51 is shaded. Pieces overlapping at the corner would make the sum
    // too large.
    EXPECT_NEAR(area, 1 - 0.7 * 0.7, 1e-9);
    Variant(*scene.Opening).SetBoolean("DepictShadows", false);
}

// The grips at the corners of the opening's box, widened by its gaps; a
// locked opening has none.
TEST_F(OpeningPainterTest, ElevationGrips)
{
    TsgmOpeningPainter painter;
    for (bool locked : {false, true})
    {
        SCOPED_TRACE(locked);
        TScene scene(0.8, 1.0, 0);
        if (locked)
            scene.Segment->SetSegmentState(std::make_unique<TsgmLockedState>());
        // Lower left and upper right corner of the box. The scene sets no gaps, so they are the
        // opening's plain bounds; the locked run passes the same corners, and the flag tells the
        // helper to expect no grips.
        const double corners[2][2] = {{1, 0.8}, {2, 1.8}};
        ExpectBaseGrips(Paint(painter, *scene.Opening), locked, corners, 1e-9);
    }
}

} // namespace
} // namespace sy::test
