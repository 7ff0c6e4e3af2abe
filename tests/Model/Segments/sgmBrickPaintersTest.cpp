#include "Model/Segments/sgmBrickPainters.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellViewports2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/WallPaintersSegments.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/Segments/sgmSolidPainters.h"
#include "Model/WallPainters.h"
#include "Model/modGeometryValues.h"
#include "Model/modShellDepictions.h"
#include "Model/modShellViewports.h"
#include "Model/modWall.h"
#include "Options/optEntries.h"
#include "Options/optWorkList.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayons.h"
#include "Views/visPainters.h"
#include "sgmBrickTestSupport.h"
#include "sgmPaintTestSupport.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace sy::test
{
namespace
{

// A body cluster of the tests' own, with the brick crayons as defaults.
class TTestSolidDepictions : public TsgmSolidDepictions
{
public:
    TTestSolidDepictions() : TsgmSolidDepictions("Depiction.Segments.NTestParts")
    {
        fDefaultCutFaceCrayon = "Elementschnittfacetten";
        fDefaultFillCrayon = "Elementf\xC3\xBCllung Kappschnitt";
        fDefaultLineCrayon = "Manuelle Elemente";
        fDefaultHiddenCrayon = "Elementkombinationen";
    }
};

class BodyPainterTest : public BrickTest, protected TRecordingScreen
{
protected:

    void SetUp() override
    {
        BrickTest::SetUp();
        RegisterV2d();
        RegisterBrickCrayons();
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        BrickTest::TearDown();
    }

    static Tv2dAttribNode* Crayon(TvisCrayonList& crayons, const std::string& name)
    {
        return Tv2dCrayons::Instance().Find(crayons.ResolveCrayonName(name));
    }
    static Tv2dAttribNode* Fill(const std::string& name) { return Crayon(TvisFillCrayonList::Instance(), name); }
    static Tv2dAttribNode* Line(const std::string& name) { return Crayon(TvisLineCrayonList::Instance(), name); }

    // The display objects of a kind the segment's group holds, selection
    // decorations included.
    template <class T> std::vector<T*> ObjectsOf(TObject* owner)
    {
        return DisplayObjectsOf<T>(*vm, owner, TDisplayPart::All);
    }

    // (class, level, crayon) of every object the segment's group holds.
    struct TSeen
    {
        std::string Kind;
        int32_t Level;
        Tv2dAttribNode* Node;
        bool operator==(const TSeen&) const = default;
    };
    std::vector<TSeen> Seen(TObject* owner)
    {
        std::vector<TSeen> seen;
        Tv2dGroup* group = vm->Groups.Find(owner);
        if (!group)
            return seen;
        for (auto& node : group->Objects)
        {
            Tv2dObject* o = node->GetObject();
            std::string kind = dynamic_cast<Tv2dPolyHatch*>(o)  ? "hatch"
                               : dynamic_cast<Tv2dPolyline*>(o) ? "line"
                               : dynamic_cast<Tv2dNewText*>(o)  ? "text"
                                                                 : "other";
            // a hatch carries its fill crayon apart from the outline's
            auto* hatch = dynamic_cast<Tv2dPolyHatch*>(o);
            seen.push_back({kind, o->Level, hatch ? hatch->FillCrayon.Get() : o->AttribNode});
        }
        return seen;
    }
};

// The rigid-solid painter: fill under the outline, and slot contours on the
// front or hidden crayon, clipped to the body.
TEST_F(BodyPainterTest, RigidSolidBodyAndSlots)
{
    auto* depictions = ToptAppBase::Instance().CreateCluster<TTestSolidDepictions>();
    TsgmRigidSolidPainter painter(TTestPart::StaticClass(), *depictions, true);
    struct Case
    {
        const char* Name;
        double SlotDepth; // 0: no slot
        double SlotX;     // the slot runs 0.2 wide from here
        std::vector<TSeen> Expected;
    };
    Tv2dAttribNode* fill = Fill("Elementf\xC3\xBCllung Kappschnitt");
    Tv2dAttribNode* front = Line("Manuelle Elemente");
    Tv2dAttribNode* hidden = Line("Elementkombinationen");
    const Case cases[] = {
        {"plain", 0, 0, {{"hatch", 58, fill}, {"line", 71, front}}},
        {"front slot", 0.05, 0.2, {{"hatch", 58, fill}, {"line", 71, front}, {"line", 80, front}}},
        {"back slot", -0.05, 0.2, {{"hatch", 58, fill}, {"line", 71, front}, {"line", 80, hidden}}},
        {"slot beside the body", 0.05, 2.0, {{"hatch", 58, fill}, {"line", 71, front}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TTestPart::CreateRole(nullptr));
        auto& part = static_cast<TTestPart&>(*segment->GetRole());
        part.SetBounds(0, 0, 1, 0.5);
        if (c.SlotDepth != 0)
        {
            auto slot = std::make_unique<TgeoSlot2D>();
            slot->SetSize(0.2, 0.2, c.SlotDepth);
            slot->SetPosition(c.SlotX, 0.1);
            part.Slots().Add(std::move(slot));
        }
        vm->Clear();
        painter.PaintBody(part, *vm, segment.get());
        painter.PaintSlots(part, *vm, segment.get());
        EXPECT_EQ(Seen(segment.get()), c.Expected);
    }
}

// A slot cut of a body that a slot of its wall accounts for draws no contour
// of its own (the wall slot is drawn by the slot painter). What the wall
// holds is looked up on every paint: a wall slot removed, added back or
// turned into another role after a paint changes the next one.
TEST_F(BodyPainterTest, SlotContourFollowsTheWallSlotsOfEachPaint)
{
    auto* depictions = ToptAppBase::Instance().CreateCluster<TTestSolidDepictions>();
    TsgmRigidSolidPainter painter(TTestPart::StaticClass(), *depictions, true);
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetThickness(0.3);
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 5, 0);
    wall->RebuildShell();

    // Insert sets the owner also on a wall outside a model
    auto* body = wCreate<TsgmSegment>().release();
    wall->GetChildren().Insert(0, body);
    body->SetRole(TTestPart::CreateRole(body));
    auto& part = static_cast<TTestPart&>(*body->GetRole());
    part.SetBounds(0, 0, 1, 0.5);
    auto cut = std::make_unique<TgeoSlot2D>();
    cut->SetSize(0.2, 0.2, 0.05);
    cut->SetPosition(0.2, 0.1);
    part.Slots().Add(std::move(cut));

    // the wall slot runs over the cut's whole height, on the same face
    auto* slotSegment = wCreate<TsgmSegment>().release();
    wall->GetChildren().Insert(1, slotSegment);
    auto makeSlot = [&]
    {
        slotSegment->SetRole(TsgmSlot::CreateRole(slotSegment));
        auto* slot = static_cast<TsgmSlot*>(slotSegment->GetRole());
        slot->SetBounds(0.2, 0.0, 0.4, 2.0);
        slot->SetDepth(0.05);
    };
    makeSlot();
    std::unique_ptr<TsgmSegment> removed;

    auto contours = [&]
    {
        vm->Clear();
        painter.PaintSlots(part, *vm, body);
        int n = 0;
        for (const TSeen& seen : Seen(body))
            n += seen.Kind == "line" && seen.Level == 80;
        return n;
    };
    struct Step
    {
        const char* What;
        std::function<void()> Change;
        int Contours;
    };
    const Step steps[] = {
        {"wall slot in place", [] {}, 0},
        {"wall slot taken out of the wall",
         [&] { removed.reset(static_cast<TsgmSegment*>(wall->GetChildren().Extract(slotSegment))); }, 1},
        {"wall slot back in the wall", [&] { wall->GetChildren().Insert(1, removed.release()); }, 0},
        {"wall slot turned into another role", [&] { slotSegment->SetRole(TTestPart::CreateRole(slotSegment)); },
         1},
        {"a slot role again", makeSlot, 0},
        {"wall slot narrower than the cut",
         [&] { static_cast<TsgmSlot*>(slotSegment->GetRole())->SetBounds(0.2, 0.0, 0.3, 2.0); }, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.What);
        step.Change();
        EXPECT_EQ(contours(), step.Contours);
    }
}

// The fill follows the cut kind; the outline tells manual from automatic.
TEST_F(BodyPainterTest, BrickFillByCutKind)
{
    TsgmBrickPainter painter;
    struct Case
    {
        const char* Name;
        uint8_t Flags;
        bool Concave;
        bool Automatic;
        const char* FillName;
        const char* OutlineName;
    } cases[] = {
        {"uncut", 0x00, false, true, "Elementf\xC3\xBCllung", "Umrandung"},
        {"length cut", 0x01, false, true, "Elementf\xC3\xBCllung Kappschnitt", "Umrandung"},
        {"length and height cut", 0x03, false, true, "Elementf\xC3\xBCllung Schnittsteine", "Umrandung"},
        {"milled end", 0x20, false, true, "Elementf\xC3\xBCllung Schnittsteine", "Umrandung"},
        {"slotted", 0x10, false, false, "Elementf\xC3\xBCllung geschlitzte Steine", "Manuelle Elemente"},
        {"slotted and cut", 0x11, false, false, "Elementf\xC3\xBCllung geschlitzte Steine", "Manuelle Elemente"},
        {"concave and slotted", 0x10, true, true, "Elementf\xC3\xBCllung konkave Steine", "Umrandung"},
        {"concave uncut", 0x00, true, false, "Elementf\xC3\xBCllung konkave Steine", "Manuelle Elemente"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = BrickSegment(0, 0, 0.5, 0.25);
        TsgmBrick& brick = BrickOf(*segment);
        if (c.Concave)
        {
            TgeoPolygon2D l;
            for (auto [x, y] : {std::pair{0.0, 0.0}, {0.5, 0.0}, {0.5, 0.25}, {0.25, 0.25}, {0.25, 0.1}, {0.0, 0.1}})
                l.AddPoint(x, y, 0);
            brick.SetOutline(l);
            ASSERT_FALSE(brick.GetFaces(false).GetOutline().IsConvex(1e-6));
        }
        brick.CutFlags = c.Flags;
        brick.Automatic = c.Automatic;
        vm->Clear();
        painter.PaintObject(&brick, *vm, segment.get(), list);
        const std::vector<TSeen> seen = Seen(segment.get());
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], (TSeen{"hatch", 58, Fill(c.FillName)}));
        EXPECT_EQ(seen[1], (TSeen{"line", 71, Line(c.OutlineName)}));
    }
}

// A label turns only when it has three characters (not bytes) and the brick
// is more than 1 mm higher than wide; it sits on the lowest +x edge.
TEST_F(BodyPainterTest, BrickLabel)
{
    TsgmBrickPainter painter;
    constexpr double kHalfPi = 3.14159265358979323846 / 2;
    struct Case
    {
        const char* Label;
        double Width, Height;
        bool Turned;
    } cases[] = {
        {"", 0.25, 0.5, false},     {"AB", 0.25, 0.5, false},     {"ABC", 0.25, 0.2505, false},
        {"ABC", 0.25, 0.252, true}, {"ABCD", 0.5, 0.25, false},
        // characters, not bytes: two umlauts are two characters, three turn
        {"\xC3\x84" "1", 0.25, 0.5, false}, {"\xC3\x84\xC3\x96", 0.25, 0.5, false},
        {"\xC3\x84\xC3\x96\xC3\x9C", 0.25, 0.5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Label << " " << c.Height);
        auto segment = BrickSegment(1, 2, 1 + c.Width, 2 + c.Height);
        TsgmBrick& brick = BrickOf(*segment);
        brick.Label = c.Label;
        vm->Clear();
        painter.PaintObject(&brick, *vm, segment.get(), list);
        Tv2dGroup* group = vm->Groups.Find(segment.get());
        ASSERT_TRUE(group);
        Tv2dNewText* text = nullptr;
        for (auto& node : group->Objects)
            if (auto* t = dynamic_cast<Tv2dNewText*>(node->GetObject()))
                text = t;
        if (!*c.Label)
        {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetText(), c.Label);
        EXPECT_EQ(text->Level, 80);
        EXPECT_DOUBLE_EQ(text->Anchor.X, 1 + c.Width / 2);
        EXPECT_DOUBLE_EQ(text->Anchor.Y, 2.0);
        EXPECT_NEAR(text->Angle, c.Turned ? kHalfPi : 0.0, 1e-12);
        EXPECT_EQ(text->HorzAlign, c.Turned ? 0 : 1);
        EXPECT_EQ(text->VertAlign, c.Turned ? 2 : 0);
    }
}

// A printed brick label is as high as its crayon ("Standard" by default, a
// world height of 0.1), lying or turned: the default text crayon carried no
// height, so labels printed at the printer's own font size, a fraction of a
// millimetre on a wall plan.
TEST_F(BodyPainterTest, PrintedBrickLabelsAreAsHighAsTheirCrayon)
{
    TsgmBrickPainter painter;
    struct Case
    {
        const char* Label;
        double Width, Height;
        double Scale; // pixels per world unit
    } cases[] = {{"250", 0.5, 0.25, 1000}, {"250", 0.5, 0.25, 400}, {"130", 0.13, 0.25, 1000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Label << " " << c.Width << " at " << c.Scale);
        Tv2dRecordingCanvas paper(dkPrinter, 4000, 4000);
        Tv2dCanvas printCanvas(paper, dkPrinter);
        printCanvas.SetViewport({0, 0, 4000, 4000});
        printCanvas.SetScale(c.Scale);
        auto print = Tv2dViewManager::CreateForPrint(printCanvas);
        auto segment = BrickSegment(1, 2, 1 + c.Width, 2 + c.Height);
        TsgmBrick& brick = BrickOf(*segment);
        brick.Label = c.Label;
        painter.PaintObject(&brick, *print, segment.get(), list);
        print->Redraw(&printCanvas, 1, false);
        const std::vector<Tv2dRecordedCall> texts = paper.CallsOf("TextOut");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text, c.Label);
        EXPECT_EQ(Tv2dFakeTextMetric::EmOf(texts[0].Font), std::lround(0.1 * c.Scale));
        EXPECT_EQ(texts[0].Font.Color, 0x000000u);
    }
}

// The cluster's entries: the combination frame is off by default and the
// fills have their brick crayons.
TEST_F(BodyPainterTest, BrickDepictionDefaults)
{
    TsgmBrickDepictions& d = TsgmBrickDepictions::Instance();
    ToptWorkList& standard = d.SelectDepiction("Standard");
    ASSERT_TRUE(standard.FindEntry("DepictCombination"));
    EXPECT_FALSE(d.GetDepictCombination("Standard"));
    EXPECT_DOUBLE_EQ(d.GetCombiFrameDistance("Standard"), 0.01);
    std::string name;
    standard.GetString("CutFaceCrayon", name);
    EXPECT_EQ(name, "Elementschnittfacetten");
    standard.GetString("FillCrayon", name);
    EXPECT_EQ(name, "Elementf\xC3\xBCllung");
}

// Every edge gets a marker on the selection: the set-gap crayon and the
// gap's width where the gap list has a gap on the edge, else the zero-gap
// crayon and width 0; set gaps show their width in millimetres.
TEST_F(BodyPainterTest, BrickGapMarkers)
{
    TsgmBrickPainter painter;
    struct TMarker
    {
        int32_t Edge;
        double Width;
        bool Set;
        bool operator==(const TMarker&) const = default;
    };
    struct Case
    {
        const char* Name;
        int Side; // -1: no gap
        double Width;
        bool ShowDims;
        std::vector<TMarker> Markers;
        const char* Text; // nullptr: none
    } cases[] = {
        {"no gaps", -1, 0, true, {{0, 0, false}, {1, 0, false}, {2, 0, false}, {3, 0, false}}, nullptr},
        {"right gap", 1, 0.010, true, {{0, 0, false}, {1, 0.010, true}, {2, 0, false}, {3, 0, false}}, "10"},
        {"rounded width", 1, 0.0126, true, {{0, 0, false}, {1, 0.0126, true}, {2, 0, false}, {3, 0, false}}, "13"},
        {"dims off", 1, 0.010, false, {{0, 0, false}, {1, 0.010, true}, {2, 0, false}, {3, 0, false}}, nullptr},
    };
    Tv2dAttribNode* setGap = Tv2dCrayons::Instance().Find("SGM_FBRICKGAP_CRYN");
    Tv2dAttribNode* zeroGap = Tv2dCrayons::Instance().Find("SGM_OBRICKGAP_CRYN");
    ASSERT_TRUE(setGap && zeroGap && setGap != zeroGap);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TsgmBrickDepictions::Instance().SelectDepiction("").SetBoolean("ShowGapDims", c.ShowDims);
        auto segment = BrickSegment(0, 0, 0.5, 0.25);
        TsgmBrick& brick = BrickOf(*segment);
        if (c.Side >= 0)
            brick.GetGaps().AddGap(c.Side, nullptr, c.Width, true);
        vm->Clear();
        painter.PaintObject(&brick, *vm, segment.get(), list);

        std::vector<TMarker> markers;
        for (Tv2dPolygon* marker : ObjectsOf<Tv2dPolygon>(segment.get()))
        {
            // level 100 is past the view list's 100 slots: on top, above the texts
            EXPECT_EQ(marker->Level, 101);
            EXPECT_EQ(marker->PickPriority, 1000);
            EXPECT_EQ(marker->Polygon->GetCount(), 3);
            auto* ref = dynamic_cast<TsgmBrickGapReference*>(marker->GetReferencedObject());
            ASSERT_TRUE(ref);
            EXPECT_EQ(ref->GetReferenceKind(), 1);
            const bool set = marker->AttribNode == setGap;
            EXPECT_TRUE(set || marker->AttribNode == zeroGap);
            markers.push_back({ref->EdgeIndex, ref->GapWidth, set});
        }
        std::sort(markers.begin(), markers.end(), [](auto& a, auto& b) { return a.Edge < b.Edge; });
        EXPECT_EQ(markers, c.Markers);

        std::vector<Tv2dNewText*> texts;
        for (Tv2dNewText* t : ObjectsOf<Tv2dNewText>(segment.get()))
            if (t->PickPriority == 1000)
                texts.push_back(t);
        if (!c.Text)
        {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetText(), c.Text);
        EXPECT_EQ(texts[0]->Level, 99);
        EXPECT_FALSE(texts[0]->Pickable);
        // 1.2 x 5 cm inside the right edge's midpoint, aligned away from it
        EXPECT_NEAR(texts[0]->Anchor.X, 0.44, 1e-9);
        EXPECT_NEAR(texts[0]->Anchor.Y, 0.125, 1e-9);
        EXPECT_EQ(texts[0]->HorzAlign, 2);
        EXPECT_EQ(texts[0]->VertAlign, 2);
    }
}

// The marker is a triangle with its tip on the edge's midpoint and its base
// 5 cm inside; the text alignment follows the normal's octant.
TEST_F(BodyPainterTest, GapMarkerGeometryAndTextAlignment)
{
    TsgmBrickPainter painter;
    auto segment = BrickSegment(0, 0, 0.5, 0.25);
    TsgmBrick& brick = BrickOf(*segment);
    painter.PaintObject(&brick, *vm, segment.get(), list);
    bool seenBottom = false;
    for (Tv2dPolygon* marker : ObjectsOf<Tv2dPolygon>(segment.get()))
    {
        auto* ref = dynamic_cast<TsgmBrickGapReference*>(marker->GetReferencedObject());
        ASSERT_TRUE(ref);
        if (ref->EdgeIndex != 0)
            continue;
        seenBottom = true;
        const TgeoPolygon2D& p = *marker->Polygon;
        ASSERT_EQ(p.GetCount(), 3);
        EXPECT_NEAR(p.GetPoint(0)->X, 0.25, 1e-9);
        EXPECT_NEAR(p.GetPoint(0)->Y, 0.0, 1e-9);
        EXPECT_NEAR(p.GetPoint(1)->X, 0.225, 1e-9);
        EXPECT_NEAR(p.GetPoint(1)->Y, 0.05, 1e-9);
        EXPECT_NEAR(p.GetPoint(2)->X, 0.275, 1e-9);
        EXPECT_NEAR(p.GetPoint(2)->Y, 0.05, 1e-9);
    }
    EXPECT_TRUE(seenBottom);

    struct Case
    {
        double Nx, Ny;
        uint8_t Horz, Vert;
    } cases[] = {
        {1, 0, 0, 2},  {1, 1, 0, 0},  {0, 1, 1, 0},  {-1, 1, 2, 0},
        {-1, 0, 2, 2}, {-1, -1, 2, 3}, {0, -1, 1, 3}, {1, -1, 0, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Nx << "," << c.Ny);
        uint8_t h = 9, v = 9;
        GapTextAlignment(c.Nx * 0.05, c.Ny * 0.05, h, v);
        EXPECT_EQ(h, c.Horz);
        EXPECT_EQ(v, c.Vert);
    }
}

// The centroid mark: a circle and a cross of the radius, on the selection
// only, and only when switched on.
TEST_F(BodyPainterTest, BrickCentroid)
{
    TsgmBrickPainter painter;
    struct Case
    {
        bool Show;
        double Radius;
        double Thickness; // a body without thickness has no centroid
        bool Marked;
    } cases[] = {{false, 0.02, 0.24, false}, {true, 0.02, 0.24, true}, {true, 0.05, 0.24, true}, {true, 0.02, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Show << " " << c.Radius << " " << c.Thickness);
        ToptWorkList& work = TsgmBrickDepictions::Instance().SelectDepiction("");
        work.SetBoolean("ShowCentroid", c.Show);
        work.SetDouble("CentroidRadius", c.Radius);
        auto segment = BrickSegment(1, 0, 1.5, 0.25);
        BrickOf(*segment).Solid().SetThickness(c.Thickness);
        BrickOf(*segment).GetFaces(false).Invalidate();
        vm->Clear();
        painter.PaintObject(&BrickOf(*segment), *vm, segment.get(), list);
        const auto circles = ObjectsOf<Tv2dCircle>(segment.get());
        const auto lines = ObjectsOf<Tv2dLine>(segment.get());
        if (!c.Marked)
        {
            EXPECT_TRUE(circles.empty());
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(circles.size(), 1u);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_FALSE(circles[0]->Filled);
        EXPECT_FALSE(circles[0]->Pickable);
        EXPECT_EQ(circles[0]->Level, 99);
        EXPECT_EQ(circles[0]->PickPriority, 1000);
        EXPECT_NEAR(circles[0]->Circle.Center.X, 1.25, 1e-9);
        EXPECT_NEAR(circles[0]->Circle.Center.Y, 0.125, 1e-9);
        EXPECT_NEAR(circles[0]->Circle.Radius, c.Radius, 1e-12);
        for (Tv2dLine* line : lines)
        {
            EXPECT_EQ(line->Level, 99);
            EXPECT_EQ(line->PickPriority, 1000);
            EXPECT_NEAR(line->Line->GetLength(), 2 * c.Radius, 1e-9);
        }
    }
    TsgmBrickDepictions::Instance().SelectDepiction("").SetBoolean("ShowCentroid", false);
}

// Grips, gap markers (with their widths) and the centroid are handles of a
// selected brick; views that never select (print, preview, paper) take none
// of them but the same drawing.
TEST_F(BodyPainterTest, ViewsThatIgnoreSelectionTakeNoHandles)
{
    TsgmBrickPainter painter;
    ToptWorkList& work = TsgmBrickDepictions::Instance().SelectDepiction("");
    work.SetBoolean("ShowCentroid", true);
    work.SetBoolean("ShowGapDims", true);
    auto segment = BrickSegment(0, 0, 0.5, 0.25);
    BrickOf(*segment).GetGaps().AddGap(1, nullptr, 0.010, true);
    // a body without thickness has no centroid
    BrickOf(*segment).Solid().SetThickness(0.24);
    BrickOf(*segment).GetFaces(false).Invalidate();
    struct TPainted
    {
        size_t Objects = 0, Handles = 0, Grips = 0, Markers = 0, Circles = 0;
    };
    auto paint = [&](Tv2dViewManager& manager)
    {
        TPainted painted;
        painter.PaintObject(&BrickOf(*segment), manager, segment.get(), list);
        Tv2dGroup* group = manager.Groups.Find(segment.get());
        if (!group)
            return painted;
        painted.Objects = group->Objects.size();
        painted.Handles = group->Handles.size();
        for (auto& node : group->Handles)
        {
            Tv2dObject* o = node->GetObject();
            painted.Grips += dynamic_cast<Tv2dGrip*>(o) != nullptr;
            painted.Markers += dynamic_cast<Tv2dPolygon*>(o) != nullptr;
            painted.Circles += dynamic_cast<Tv2dCircle*>(o) != nullptr;
        }
        return painted;
    };
    const TPainted screen = paint(*vm);
    EXPECT_TRUE(vm->ShowsHandles());
    // two grips, a marker per edge, the centroid's circle: on the screen
    EXPECT_EQ(screen.Grips, 2u);
    EXPECT_EQ(screen.Markers, 4u);
    EXPECT_EQ(screen.Circles, 1u);
    ASSERT_GT(screen.Objects, 0u);

    struct Case
    {
        const char* Name;
        std::function<std::unique_ptr<Tv2dViewManager>()> Make;
    } cases[] = {
        {"print", [&] { return Tv2dViewManager::CreateForPrint(canvas); }},
        {"screen ignoring selection",
         [&]
         {
             auto m = Tv2dViewManager::CreateForScreen(canvas);
             m->IgnoreSelection = true;
             return m;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto manager = c.Make();
        EXPECT_FALSE(manager->ShowsHandles());
        const TPainted printed = paint(*manager);
        EXPECT_EQ(printed.Handles, 0u);
        EXPECT_EQ(printed.Objects, screen.Objects);
    }
    work.SetBoolean("ShowCentroid", false);
}

// The rotated-brick indicator follows the label only when the calculation
// marks the brick as turned and the indicator is more than blanks.
TEST_F(BodyPainterTest, RotatedBrickIndicator)
{
    TsgmBrickPainter painter;
    struct Case
    {
        const char* Indicator;
        int Rotated; // -1: no value; 2: undefined (a brick without material)
        const char* Label;
        const char* Shown;
    } cases[] = {
        {" (g)", 1, "A1", "A1 (g)"}, {" (g)", 0, "A1", "A1"}, {" (g)", -1, "A1", "A1"},
        {"  ", 1, "A1", "A1"},        {" (g)", 1, "", " (g)"},  {" (g)", 2, "A1", "A1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "'" << c.Indicator << "' " << c.Rotated << " " << c.Label);
        auto* entry = dynamic_cast<ToptStringEntry*>(TsgmBrickDepictions::Instance().FindEntry("RotatedBrickIndicator"));
        ASSERT_TRUE(entry);
        entry->Value = c.Indicator;
        auto segment = BrickSegment(0, 0, 0.5, 0.25);
        TObject* carrier = segment.get();
        const int rotated = c.Rotated;
        auto previous = modCalc::SetCalcValueSource(
            [carrier, rotated](TObject& object, const std::string& name, TCalcValue& value)
            {
                if (&object != carrier || name != modCalc::MakeCalcValueName("part", "rotated") || rotated < 0)
                    return false;
                // the calculation answers a Boolean, or undefined without material
                if (rotated == 2)
                    value = TLogical::Undefined;
                else
                    value = rotated != 0;
                return true;
            });
        BrickOf(*segment).Label = c.Label;
        vm->Clear();
        painter.PaintObject(&BrickOf(*segment), *vm, segment.get(), list);
        modCalc::SetCalcValueSource(previous);
        const auto texts = ObjectsOf<Tv2dNewText>(segment.get());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetText(), c.Shown);
    }
}

// Attributes are painted by the painters registered for their class.
class TRecordingAttribPainter : public TvisPainter
{
public:
    TRecordingAttribPainter() : TvisPainter(TTestAttrib::StaticClass(), false) {}
    void PaintObject(TObject* object, Tv2dViewManager&, TObject* owner, TvisPainterList&) override
    {
        Painted.push_back({object, owner});
    }
    static inline std::vector<std::pair<TObject*, TObject*>> Painted;
};

TEST_F(BodyPainterTest, BrickAttributesPaintedByTheirPainters)
{
    static bool registered = false;
    if (!registered)
        registered = TvisPainterManager::Instance().RegisterPainter("~.Elevation",
                                                                    std::make_unique<TRecordingAttribPainter>());
    TRecordingAttribPainter::Painted.clear();
    TsgmBrickPainter painter;
    auto segment = BrickSegment(0, 0, 0.5, 0.25);
    TsgmBrick& brick = BrickOf(*segment);
    painter.PaintObject(&brick, *vm, segment.get(), list);
    EXPECT_TRUE(TRecordingAttribPainter::Painted.empty());
    brick.Attributes().Add(std::make_unique<TTestAttrib>(7));
    brick.Attributes().Add(std::make_unique<TTestAttrib>(8));
    vm->Clear();
    painter.PaintObject(&brick, *vm, segment.get(), list);
    ASSERT_EQ(TRecordingAttribPainter::Painted.size(), 2u);
    EXPECT_EQ(TRecordingAttribPainter::Painted[0].first, brick.Attributes().GetItem(0));
    EXPECT_EQ(TRecordingAttribPainter::Painted[1].first, brick.Attributes().GetItem(1));
    EXPECT_EQ(TRecordingAttribPainter::Painted[0].second, segment.get());
}

// The combination frame: one outline around all members grown by the
// frame distance, on screen only, only when switched on, never pickable,
// drawn by every member.
TEST_F(BodyPainterTest, BrickCombinationFrame)
{
    struct Case
    {
        const char* Name;
        bool Depict;
        int32_t Device;
        bool Framed;
    } cases[] = {
        {"default off", false, dkScreen, false},
        {"on screen", true, dkScreen, true},
        {"printer", true, dkPrinter, false},
        {"preview", true, dkPreview, false},
    };
    TsgmBrickPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        if (c.Depict)
            TsgmBrickDepictions::Instance().SelectDepiction("").SetBoolean("DepictCombination", true);
        Tv2dRecordingCanvas device2{c.Device, 1000, 1000};
        Tv2dCanvas canvas2{device2, c.Device};
        canvas2.SetViewport({0, 0, 1000, 1000});
        auto manager = c.Device == dkScreen ? Tv2dViewManager::CreateForScreen(canvas2)
                                            : Tv2dViewManager::CreateForPrint(canvas2);
        auto left = BrickSegment(0, 0, 0.5, 0.25);
        auto right = BrickSegment(0.5, 0, 1.0, 0.25);
        ASSERT_TRUE(BrickOf(*left).AddToCombination(&BrickOf(*right)));
        for (TsgmSegment* s : {left.get(), right.get()})
        {
            painter.PaintObject(&BrickOf(*s), *manager, s, list);
            std::vector<Tv2dPolyline*> frames;
            if (Tv2dGroup* group = manager->Groups.Find(s))
                for (auto& node : group->Handles)
                    if (auto* line = dynamic_cast<Tv2dPolyline*>(node->GetObject()))
                        if (line->PickPriority == 1000)
                            frames.push_back(line);
            if (!c.Framed)
            {
                EXPECT_TRUE(frames.empty());
                continue;
            }
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_FALSE(frames[0]->Pickable);
            EXPECT_EQ(frames[0]->Level, 101);
            EXPECT_EQ(frames[0]->AttribNode, Line("Elementkombinationen"));
            const TgeoPolygon2D& frame = *frames[0]->Points;
            EXPECT_NEAR(frame.GetMinX(), -0.01, 1e-9);
            EXPECT_NEAR(frame.GetMaxX(), 1.01, 1e-9);
            EXPECT_NEAR(frame.GetMinY(), -0.01, 1e-9);
            EXPECT_NEAR(frame.GetMaxY(), 0.26, 1e-9);
            EXPECT_NEAR(std::fabs(frame.GetArea()), 1.02 * 0.27, 1e-9);
        }
        BrickOf(*left).LeaveCombination();
        TsgmBrickDepictions::Instance().SelectDepiction("").SetBoolean("DepictCombination", false);
    }
}

// In the shell section view a brick shows its plan (less its slots) only
// while selected, on screen, with the section switch on.
TEST_F(BodyPainterTest, BrickTopView)
{
    TsgmBrickTopViewPainter painter;
    struct Case
    {
        const char* Name;
        bool Selected;
        bool InSections;
        bool Fill;
        double SlotDepth; // 0: none
        int Lines, Hatches;
        int Vertices; // of the section outline
    } cases[] = {
        {"unselected", false, true, true, 0, 0, 0, 0},
        {"selected", true, true, true, 0, 1, 1, 4},
        {"not in sections", true, false, true, 0, 0, 0, 0},
        {"no fill", true, true, false, 0, 1, 0, 4},
        {"front slot", true, true, true, 0.05, 1, 1, 8},
        {"back slot", true, true, true, -0.05, 1, 1, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ToptWorkList& work = TsgmBrickDepictions::Instance().SelectDepiction("");
        work.SetBoolean("DepictInSections", c.InSections);
        work.SetBoolean("FillSection", c.Fill);
        auto segment = BrickSegment(0, 0, 0.5, 0.25);
        TsgmBrick& brick = BrickOf(*segment);
        brick.Solid().SetThickness(0.24);
        brick.GetFaces(false).Invalidate();
        if (c.SlotDepth != 0)
        {
            auto slot = std::make_unique<TgeoSlot2D>();
            slot->SetSize(0.1, 0.1, c.SlotDepth);
            slot->SetPosition(0.2, 0.05);
            brick.Slots().Add(std::move(slot));
        }
        if (c.Selected)
            segment->Select();
        vm->Clear();
        painter.PaintObject(&brick, *vm, segment.get(), list);
        const auto lines = ObjectsOf<Tv2dPolyline>(segment.get());
        const auto hatches = ObjectsOf<Tv2dPolyHatch>(segment.get());
        EXPECT_EQ(int(lines.size()), c.Lines);
        EXPECT_EQ(int(hatches.size()), c.Hatches);
        if (lines.empty())
            continue;
        EXPECT_EQ(lines[0]->Level, 101);
        EXPECT_EQ(lines[0]->AttribNode, Line("Elementline im Teilgrundriss"));
        EXPECT_EQ(lines[0]->Points->GetCount(), c.Vertices);
        EXPECT_NEAR(std::fabs(lines[0]->Points->GetArea()), 0.5 * 0.24 - (c.SlotDepth != 0 ? 0.1 * 0.05 : 0), 1e-9);
        // a positive depth cuts from the face at 0, a negative one from the
        // opposite face at -thickness
        EXPECT_TRUE(lines[0]->Points->ContainsXY(0.25, -0.12, 1e-9));
        if (c.SlotDepth != 0)
        {
            EXPECT_EQ(lines[0]->Points->ContainsXY(0.25, -0.025, 1e-9), c.SlotDepth < 0);
            EXPECT_EQ(lines[0]->Points->ContainsXY(0.25, -0.215, 1e-9), c.SlotDepth > 0);
        }
        if (!hatches.empty())
        {
            EXPECT_EQ(hatches[0]->Level, 90);
        }
    }
    ToptWorkList& work = TsgmBrickDepictions::Instance().SelectDepiction("");
    work.SetBoolean("DepictInSections", true);
    work.SetBoolean("FillSection", true);
}

// The partial floor plan reaches a brick only through its wall: the wall's
// section painter asks each child for its section object and hands that to
// the shell-section painters. A selected brick shows there in its wall's
// coordinates, an unselected one and a brick of a wall that hides its
// openings in the section do not.
TEST_F(BodyPainterTest, BrickTopViewThroughTheWallSection)
{
    RegisterWallPainterSegmentSeams();
    TvisPainterManager::Instance().RegisterPainter("~.ShellSection", std::make_unique<TsgmBrickTopViewPainter>());
    DefineWallCrayons();
    ToptWorkList& walls = TWallDepictions::Instance().SelectDepiction("Standard");
    struct Case
    {
        const char* Name;
        bool Selected;
        bool ShowInSection;
        int Outlines; // on the brick's "Elementline im Teilgrundriss"
    } cases[] = {
        {"selected", true, true, 1},
        {"not selected", false, true, 0},
        {"openings hidden in the section", true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        dynamic_cast<ToptBooleanEntry*>(walls.FindEntry("ShowOpeningsInSection"))->Value = c.ShowInSection;
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(0.24);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 5, 0);
        wall->RebuildShell();
        wall->SetIdentText("W1");
        auto* segment = wCreate<TsgmSegment>().release();
        wall->GetChildren().Insert(0, segment);
        segment->SetRole(TsgmBrick::CreateRole(segment));
        TsgmBrick& brick = BrickOf(*segment);
        brick.SetBounds(1, 0, 1.5, 0.25);
        brick.Solid().SetThickness(0.24);
        if (c.Selected)
            segment->Select();
        vm->Clear();
        TgeoShellViewport2D geometry(nullptr);
        TvisPainterList painters;
        painters.SetFoilName("Standard");
        TWallSectionPainter painter(TWall::StaticClass());
        {
            TvisShellTopViewport viewport(*vm, geometry, painters);
            painter.Paint(wall.get(), viewport, wall.get(), true);
        }
        int outlines = 0;
        for (Tv2dPolyline* line : ObjectsOf<Tv2dPolyline>(wall.get()))
            if (line->AttribNode == Line("Elementline im Teilgrundriss"))
            {
                ++outlines;
                EXPECT_NEAR(std::fabs(line->Points->GetArea()), 0.5 * 0.24, 1e-9);
                // where the brick stands along the wall, across its thickness
                EXPECT_TRUE(line->Points->ContainsXY(1.25, -0.12, 1e-9) ||
                            line->Points->ContainsXY(1.25, 0.12, 1e-9));
                EXPECT_FALSE(line->Points->ContainsXY(0.5, -0.12, 1e-9));
            }
        EXPECT_EQ(outlines, c.Outlines);
    }
    dynamic_cast<ToptBooleanEntry*>(walls.FindEntry("ShowOpeningsInSection"))->Value = true;
    SetWallPainterSeams({});
    TWallPainterSettings::DestroySingleton();
    TvisShellView::DestroySingleton();
}

// A slot in a brick casts its shadow only where the brick depiction shades:
// the band below the slot's upper and left edges, as deep as the slot, at
// level 59 on the slotted fill, not pickable, lit for a slot from the front
// and darkened for one from the back; none for a slot without depth.
TEST_F(BodyPainterTest, BrickSlotsCastShadowsWhenShaded)
{
    struct Case
    {
        const char* Name;
        bool Shaded;
        double Depth;
        double Area; // of the shadows; 0: none
        int32_t Shift;
    } cases[] = {
        // slot 0.2 by 0.2; lit part (0.2 - d) squared
        {"front", true, 0.05, 0.04 - 0.15 * 0.15, 7},
        {"back", true, -0.05, 0.04 - 0.15 * 0.15, -7},
        {"deeper than wide", true, 0.3, 0.04, 7},
        {"no depth", true, 0, 0, 0},
        {"not shaded", false, 0.05, 0, 0},
    };
    TsgmBrickPainter painter;
    TsgmBrickDepictions& depictions = TsgmBrickDepictions::Instance();
    const Tv2dAttribNode* slotted = Fill("Elementf\xC3\xBCllung geschlitzte Steine");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = BrickSegment(0, 0, 1, 0.5);
        TsgmBrick& brick = BrickOf(*segment);
        auto slot = std::make_unique<TgeoSlot2D>();
        slot->SetSize(0.2, 0.2, c.Depth);
        slot->SetPosition(0.4, 0.1);
        brick.Slots().Add(std::move(slot));
        brick.CutFlags = 0x10;
        depictions.SelectDepiction("Standard").SetBoolean("DepictShadows", c.Shaded);
        vm->Clear();
        painter.PaintObject(&brick, *vm, segment.get(), list);
        double area = 0;
        for (Tv2dPolyHatch* hatch : ObjectsOf<Tv2dPolyHatch>(segment.get()))
        {
            if (hatch->Level != 59)
                continue;
            const TgeoPolygon2D& p = hatch->GetOuterPolygon();
            area += std::abs(p.GetArea());
            EXPECT_FALSE(hatch->Outlined);
            EXPECT_FALSE(hatch->Pickable);
            EXPECT_GE(p.GetMinX(), 0.4 - 1e-9);
            EXPECT_LE(p.GetMaxY(), 0.3 + 1e-9);
            EXPECT_EQ(hatch->FillCrayon.Get(), slotted);
            ASSERT_TRUE(hatch->Blend);
            EXPECT_EQ(hatch->Blend->ValueShift, c.Shift);
        }
        EXPECT_NEAR(area, c.Area, 1e-9);
    }
    depictions.SelectDepiction("Standard").SetBoolean("DepictShadows", false);
}

// The two gap crayons take the normal gap colours of the cluster, stored
// with the prefixes "FGapColor" and "OGapColor", again after a reload.
TEST_F(BodyPainterTest, GapCrayonsFollowTheGapColours)
{
    TsgmBrickDepictions& d = TsgmBrickDepictions::Instance();
    auto fillOf = [](const char* name) -> TColorRef
    {
        Tv2DFillAttrib* fill = Tv2dCrayons::Instance().FindFillCrayon(name);
        return fill ? fill->Color->GetColor(0) : 0x123456;
    };
    EXPECT_EQ(fillOf("SGM_FBRICKGAP_CRYN"), 0x000000u);
    EXPECT_EQ(fillOf("SGM_OBRICKGAP_CRYN"), 0xFFFFFFu);
    auto* entry = dynamic_cast<Tv2dColorEntry*>(d.WorkingGroup().FindEntry("FGapColorNormalColor"));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(d.WorkingGroup().FindEntry("OGapColorNormalColor"));
    entry->Value = ColorRef(255, 0, 0);
    d.WorkingGroup().SetModified(true);
    d.Commit();
    d.Reload(false);
    EXPECT_EQ(fillOf("SGM_FBRICKGAP_CRYN"), ColorRef(255, 0, 0));
    EXPECT_EQ(fillOf("SGM_OBRICKGAP_CRYN"), 0xFFFFFFu);
    bool onPage = false;
    ToptPageDescription page;
    d.FillDepictionPage(page);
    for (const auto& o : page.Options)
        onPage = onPage || (o.Entry == "FGapColorNormalColor" && o.Group == "Gesetzte Fuge");
    EXPECT_TRUE(onPage);
}

// The gap colour editors were not per schema: with "CAD" current they wrote
// the first schema's colour and the crayons of "CAD" kept theirs.
TEST_F(BodyPainterTest, GapColourEditorsEditTheColourOfTheCurrentSchema)
{
    // the program's schemas before the cluster makes its gap colours
    ASSERT_FALSE(TsgmBrickDepictions::Exists());
    visColors::RegisterSchemas();
    TsgmBrickDepictions& d = TsgmBrickDepictions::Instance();
    Tv2dColorSchema& schemas = Tv2dColorSchema::Instance();
    const std::string before = schemas.CurrentName;
    schemas.SetCurrentSchema("CAD");
    ASSERT_GT(schemas.CurrentSchemaIndex(), 0);
    d.RefreshGapCrayons();
    auto fillOf = [](const char* name) -> TColorRef
    {
        Tv2DFillAttrib* fill = Tv2dCrayons::Instance().FindFillCrayon(name);
        return fill ? fill->Color->GetColor(0) : 0x123456;
    };
    // the defaults of "CAD": white set gaps, black zero gaps
    EXPECT_EQ(fillOf("SGM_FBRICKGAP_CRYN"), 0xFFFFFFu);
    EXPECT_EQ(fillOf("SGM_OBRICKGAP_CRYN"), 0x000000u);
    ToptPageDescription page;
    d.FillDepictionPage(page);
    int edited = 0;
    for (const ToptOptionDescription& o : page.Options)
    {
        if (o.Entry != "FGapColorNormalColor" && o.Entry != "OGapColorNormalColor")
            continue;
        // what the page's colour editor does
        Tv2dColorOption editor(o.Entry, o.Caption, o.SchemaDependent);
        editor.Group = &d.WorkingGroup();
        editor.SetColor(o.Entry[0] == 'F' ? ColorRef(255, 0, 0) : ColorRef(0, 0, 255));
        ++edited;
    }
    EXPECT_EQ(edited, 2);
    d.WorkingGroup().SetModified(true);
    d.Commit();
    d.Reload(false);
    EXPECT_EQ(fillOf("SGM_FBRICKGAP_CRYN"), ColorRef(255, 0, 0));
    EXPECT_EQ(fillOf("SGM_OBRICKGAP_CRYN"), ColorRef(0, 0, 255));
    // the other schema keeps its colours
    schemas.SetCurrentSchema(before);
    d.RefreshGapCrayons();
    EXPECT_EQ(fillOf("SGM_FBRICKGAP_CRYN"), 0x000000u);
    EXPECT_EQ(fillOf("SGM_OBRICKGAP_CRYN"), 0xFFFFFFu);
}

} // namespace
} // namespace sy::test
