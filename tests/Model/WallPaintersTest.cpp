#include "Model/WallPainters.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoShellViewports2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modShellDepictions.h"
#include "Model/modShellViewports.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Model/modWallNumbers.h"
#include "Views/visCrayons.h"
#include "Views/visDepictions.h"
#include "modTestSupport.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace sy::test
{
namespace
{

// The crayon names the wall painters use, to tell display objects' crayons apart.
const char* const kLineNames[] = {"Umrandung", "Verdeckte Kanten", "Schichtgrenzen"};
const char* const kFillNames[] = {"Wandgrundriß", "Wandansicht"};
const char* const kTextNames[] = {"Wandbeschriftung"};

std::string NameOf(const Tv2dAttribNode* node)
{
    if (node == nullptr)
        return "-";
    auto find = [node](TvisCrayonList& list, const auto& names) -> std::string
    {
        for (const char* n : names)
            if (Tv2dCrayons::Instance().Find(list.ResolveCrayonName(n)) == node)
                return n;
        return "";
    };
    for (std::string n : {find(TvisLineCrayonList::Instance(), kLineNames),
                          find(TvisFillCrayonList::Instance(), kFillNames),
                          find(TvisTextCrayonList::Instance(), kTextNames)})
        if (!n.empty())
            return n;
    return "?";
}

std::string ClassOf(const Tv2dObject& o)
{
    if (dynamic_cast<const Tv2dPolyHatch*>(&o))
        return "hatch";
    if (auto* p = dynamic_cast<const Tv2dPolyline*>(&o))
        return p->Closed ? "closed" : "open";
    if (dynamic_cast<const Tv2dPolygon*>(&o))
        return "polygon";
    if (dynamic_cast<const Tv2dNewText*>(&o))
        return "text";
    if (dynamic_cast<const Tv2dGrip*>(&o))
        return "grip";
    if (dynamic_cast<const Tv2dLine*>(&o))
        return "line";
    return "other";
}

// One line per display object of the owner: level, class, crayon (and the
// fill crayon of hatches), pickable, snap flags.
std::vector<std::string> DisplayLines(Tv2dViewManager& vm, const TObject* owner)
{
    std::vector<std::string> lines;
    Tv2dGroup* g = vm.Groups.Find(owner);
    if (g == nullptr)
        return lines;
    for (const auto& n : g->Objects)
    {
        const Tv2dObject& o = *n->GetObject();
        std::ostringstream s;
        s << o.Level << " " << ClassOf(o) << " " << NameOf(o.AttribNode);
        if (auto* h = dynamic_cast<const Tv2dPolyHatch*>(&o))
            s << "/" << NameOf(h->FillCrayon.Get());
        // snap flags reach only the picked (indexed) objects
        if (o.Pickable)
            s << " pick snap" << int(o.ExplodeFlags);
        else
            s << " -";
        lines.push_back(s.str());
    }
    return lines;
}

template <class T> std::vector<T*> ObjectsOf(Tv2dViewManager& vm, const TObject* owner)
{
    return DisplayObjectsOf<T>(vm, owner, TDisplayPart::Shown);
}

class WallPaintersTest : public ModelTest
{
protected:
    std::unique_ptr<Tv2dRecordingCanvas> device;
    std::unique_ptr<Tv2dCanvas> canvas;
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;

    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        RegisterDepictions();
        DefineWallCrayons();
        TWallDepictions::Instance();
        UseDevice(dkScreen);
    }
    void TearDown() override
    {
        vm.reset();
        canvas.reset();
        device.reset();
        SetWallPainterSeams({});
        TWallPainterSettings::DestroySingleton();
        TvisShellView::DestroySingleton(); // painting a section creates it
        UnregisterDepictions();
        ModelTest::TearDown();
        UnregisterV2d();
    }
    void UseDevice(int32_t kind)
    {
        vm.reset();
        canvas.reset();
        device = std::make_unique<Tv2dRecordingCanvas>(kind, 1000, 1000);
        canvas = std::make_unique<Tv2dCanvas>(*device, kind);
        canvas->SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(*canvas);
    }
    // The default variant, as the painters read it.
    static ToptWorkList& Defaults() { return TWallDepictions::Instance().SelectDepiction("Standard"); }
    static void Set(const char* key, bool value)
    {
        dynamic_cast<ToptBooleanEntry*>(Defaults().FindEntry(key))->Value = value;
    }
    static void Set(const char* key, double value)
    {
        dynamic_cast<ToptDoubleEntry*>(Defaults().FindEntry(key))->Value = value;
    }
    // A straight wall from (0, 0) to (length, 0) or at an angle.
    std::unique_ptr<TWall> MakeWall(double length = 4.0, double angle = 0)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, length * std::cos(angle), length * std::sin(angle));
        wall->RebuildShell();
        wall->GetShell()->UpdateElevationOutline();
        wall->SetIdentText("W1");
        return wall;
    }
};

TEST_F(WallPaintersTest, FloorPlanBodyByInterlockKind)
{
    // a partner wall across the middle of the wall
    struct Case
    {
        int Mode; // none: -2
        std::vector<std::string> Expected;
        bool Voided = false;
    } cases[] = {
        {-2,
         {"48 closed Umrandung pick snap3", "50 hatch Umrandung/Wandgrundriß pick snap0",
          "62 closed Umrandung pick snap3"}},
        // cut away: the body on both sides and the piece's outline only
        {-1,
         {"48 closed Umrandung pick snap3", "50 hatch Umrandung/Wandgrundriß pick snap0",
          "50 hatch Umrandung/Wandgrundriß pick snap0", "49 closed Verdeckte Kanten pick snap3",
          "62 closed Umrandung pick snap3", "62 closed Umrandung pick snap3"}},
        // left to the partner in the course shown: hidden under its course
        {0,
         {"48 closed Umrandung pick snap3", "50 hatch Umrandung/Wandgrundriß pick snap0",
          "50 hatch Umrandung/Wandgrundriß pick snap0", "61 closed Verdeckte Kanten pick snap3",
          "50 hatch Umrandung/Wandgrundriß pick snap0", "62 closed Umrandung pick snap3",
          "62 closed Umrandung pick snap3"}},
        // laid through the crossing: one outline round body and piece
        {1,
         {"48 closed Umrandung pick snap3", "50 hatch Umrandung/Wandgrundriß pick snap0",
          "50 hatch Umrandung/Wandgrundriß pick snap0", "51 hatch Umrandung/Wandgrundriß pick snap0",
          "62 closed Umrandung pick snap3"}},
        // voided: it changes no outline, so the wall is drawn as without it
        {1,
         {"48 closed Umrandung pick snap3", "50 hatch Umrandung/Wandgrundriß pick snap0",
          "62 closed Umrandung pick snap3"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Mode);
        auto wall = MakeWall();
        TgeoShell2D partner(nullptr, true);
        TgeoTrapecid2D t;
        t.SetFromPoints(4, TgeoPoint2D(2, -3), 0.2, TgeoPoint2D(2, 3), 5);
        partner.SetFromTrapezoid(t, 1);
        TObject owner;
        if (c.Mode != -2)
            wall->GetInterlocks()->AddInnerInterlock(*wall->GetShell(), partner, c.Mode, 0, 0, &owner, true, 1e-6);
        if (c.Voided)
            wall->GetInterlocks()->GetInterlock(0)->Void();
        vm->Clear();
        TShellFloorPainter painter;
        painter.Paint(*wall->GetShell(), wall->GetInterlocks(), *vm, "Standard", wall.get());
        EXPECT_EQ(DisplayLines(*vm, wall.get()), c.Expected);
    }
}

// A joint closed a square over itself: the outline of the piece a wall lays
// through the crossing was drawn apart from the wall's body, so a line of
// the wall's own stood across the joint where the wall runs on.
TEST_F(WallPaintersTest, AWallRunsThroughTheJointItLaysAndLeavesTheOtherCourseHidden)
{
    enum TKind
    {
        kStart,
        kEnd,
        kInner
    };
    struct Case
    {
        const char* Name;
        TKind Kind;
        // the mode of the wall's interlock: 1 laid through, 0 left to the
        // partner in the course the plan shows
        int Mode;
        double Gap;
        // closed outlines in the boundary's crayon and in the hidden one
        size_t Solid, Hidden;
    } cases[] = {
        {"corner, laid through", kStart, 1, 0, 1, 0},
        {"corner with a gap, laid through", kStart, 1, 0.003, 1, 0},
        {"corner at the end, laid through", kEnd, 1, 0.003, 1, 0},
        {"tee or cross, laid through", kInner, 1, 0.003, 1, 0},
        {"corner, left to the partner", kStart, 0, 0.003, 1, 1},
        {"cross, left to the partner", kInner, 0, 0.003, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        vm->Clear();
        auto wall = MakeWall();
        // the partner, 0.2 thick, across the wall near its start, its end or
        // its middle
        const double at = c.Kind == kStart ? 0.1 : c.Kind == kEnd ? 3.9 : 2.0;
        TgeoShell2D partner(nullptr, true);
        TgeoTrapecid2D t;
        t.SetFromPoints(4, TgeoPoint2D(at, -3), 0.2, TgeoPoint2D(at, 3), 5);
        partner.SetFromTrapezoid(t, 1);
        TObject owner;
        TgeoShell2D& shell = *wall->GetShell();
        TgeoInterlockList2D& interlocks = *wall->GetInterlocks();
        if (c.Kind == kStart)
            interlocks.AddStartInterlock(shell, partner, c.Mode == 0, c.Gap, &owner, true, 1e-6);
        else if (c.Kind == kEnd)
            interlocks.AddEndInterlock(shell, partner, c.Mode == 0, c.Gap, &owner, true, 1e-6);
        else
            interlocks.AddInnerInterlockEven(shell, partner, c.Mode, c.Gap, &owner, true, 1e-6);
        ASSERT_EQ(interlocks.Count(), 1);
        TShellFloorPainter painter;
        painter.Paint(shell, &interlocks, *vm, "Standard", wall.get());

        std::vector<const TgeoPolygon2D*> solid, hidden;
        for (Tv2dPolyline* line : ObjectsOf<Tv2dPolyline>(*vm, wall.get()))
            if (line->Level == 62)
                solid.push_back(line->Points.get());
            else if (line->Level == 61)
                hidden.push_back(line->Points.get());
        ASSERT_EQ(solid.size(), c.Solid);
        EXPECT_EQ(hidden.size(), c.Hidden);
        // the joint seen: the piece inside the partner
        auto pieces = interlocks.GetInterlockPieces(shell, true, 1e-6);
        double pieceArea = 0;
        for (int i = 0; i < pieces->GetCount(); ++i)
            if (pieces->GetLoop(i)->Mark != 0)
                pieceArea += std::fabs(pieces->GetLoop(i)->GetArea());
        ASSERT_GT(pieceArea, 0.01);
        // what is laid shows whole: laid through, the outline holds the
        // wall's whole plan; left to the partner, all but the hidden piece
        const double whole = std::fabs(shell.GetFaces().GetOutline().GetArea());
        double solidArea = 0;
        for (const TgeoPolygon2D* p : solid)
            solidArea += std::fabs(p->GetArea());
        EXPECT_NEAR(solidArea, c.Mode == 1 ? whole : whole - pieceArea, 1e-6);
        for (const TgeoPolygon2D* p : hidden)
            EXPECT_NEAR(std::fabs(p->GetArea()), pieceArea, 1e-6);
    }
}

TEST_F(WallPaintersTest, InterlockShadingDarkensOnlyInterlockHatches)
{
    Set("ShadeInterlocks", true);
    auto wall = MakeWall();
    TgeoShell2D partner(nullptr, true);
    TgeoTrapecid2D t;
    t.SetFromPoints(4, TgeoPoint2D(2, -3), 0.2, TgeoPoint2D(2, 3), 5);
    partner.SetFromTrapezoid(t, 1);
    TObject owner;
    wall->GetInterlocks()->AddInnerInterlock(*wall->GetShell(), partner, 0, 0, 0, &owner, true, 1e-6);
    TShellFloorPainter painter;
    painter.Paint(*wall->GetShell(), wall->GetInterlocks(), *vm, "Standard", wall.get());
    int shaded = 0, plain = 0;
    for (Tv2dPolyHatch* h : ObjectsOf<Tv2dPolyHatch>(*vm, wall.get()))
    {
        if (h->Blend && h->Blend->ValueShift == -20)
            ++shaded;
        else
        {
            EXPECT_TRUE(!h->Blend || !h->Blend->HasShift());
            ++plain;
        }
    }
    EXPECT_EQ(shaded, 1);
    EXPECT_EQ(plain, 2);
}

TEST_F(WallPaintersTest, ChangeFlagAndScreenMarksOnlyOnTheScreen)
{
    struct Case
    {
        int32_t Device;
        bool Flag;
    } cases[] = {{dkScreen, true}, {dkPrinter, false}, {dkPreview, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Device);
        UseDevice(c.Device);
        auto wall = MakeWall();
        wall->Parquetry().Valid = false; // mode 2: the layout is not current
        TFloorWallPainter painter(TWall::StaticClass(), true);
        painter.PaintObject(wall.get(), *vm, wall.get(), list);
        int flags = 0;
        for (const std::string& line : DisplayLines(*vm, wall.get()))
            flags += line.rfind("101 ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(flags, c.Flag ? 2 : 0);
    }
}

// Also once the shell is rebuilt for the side: the flag followed the shell's
// local system, which turns with the side, and pointed backwards.
TEST_F(WallPaintersTest, ChangeFlagPointsAwayFromTheViewSide)
{
    for (bool rebuilt : {false, true})
        for (uint8_t side : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << int(side) << (rebuilt ? " rebuilt" : ""));
            vm->Clear();
            auto wall = MakeWall();
            wall->LoadViewSide(side);
            if (rebuilt)
                wall->RebuildShell();
            wall->Parquetry().Valid = false;
            TFloorWallPainter painter(TWall::StaticClass(), true);
            painter.PaintChangeFlag(*wall, *vm, wall.get());
            auto polygons = ObjectsOf<Tv2dPolygon>(*vm, wall.get());
            ASSERT_EQ(polygons.size(), 1u);
            EXPECT_FALSE(polygons[0]->Pickable);
            auto lines = ObjectsOf<Tv2dPolyline>(*vm, wall.get());
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_FALSE(lines[0]->Closed);
            // (0,0), (0,s), (s,0.75s), (0,0.5s) at the wall's middle, s = 0.2
            const double s = side == 0 ? -0.2 : 0.2;
            const TgeoPolygon2D& p = *lines[0]->Points;
            ASSERT_EQ(p.GetCount(), 4);
            const double mx = p.GetPoint(0)->X, my = p.GetPoint(0)->Y;
            EXPECT_NEAR(mx, 2.0, 0.11);
            EXPECT_NEAR(p.GetPoint(1)->X - mx, 0, 1e-9);
            EXPECT_NEAR(p.GetPoint(1)->Y - my, s, 1e-9);
            EXPECT_NEAR(p.GetPoint(2)->X - mx, s, 1e-9);
            EXPECT_NEAR(p.GetPoint(2)->Y - my, 0.75 * s, 1e-9);
            EXPECT_NEAR(p.GetPoint(3)->Y - my, 0.5 * s, 1e-9);
        }
}

TEST_F(WallPaintersTest, ChangeFlagModes)
{
    TWallDepictions& d = TWallDepictions::Instance();
    auto* entry = dynamic_cast<ToptCustomComboEntry*>(Defaults().FindEntry("WallChangeFlags"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetItemIndex(), 2);
    struct Case
    {
        int Mode;
        bool Changed, Current, Shown;
    } cases[] = {{0, true, false, false}, {1, true, true, true},   {1, false, false, false},
                 {2, false, false, true}, {2, false, true, false}, {2, true, true, true}};
    for (const Case& c : cases)
    {
        entry->SetItemIndex(c.Mode);
        EXPECT_EQ(d.ShowChangeFlag("Standard", c.Changed, c.Current), c.Shown)
            << c.Mode << c.Changed << c.Current;
    }
    EXPECT_NEAR(d.GetDirectionHalfAngleTan("Standard"), 0.57735, 1e-5);
    EXPECT_NEAR(d.GetDirectionHalfAngleTan("no such variant"), 0.57735, 1e-5);
}

TEST_F(WallPaintersTest, WallNumberTriangleAndTextFollowTheWall)
{
    auto wall = MakeWall(4.0, std::numbers::pi / 2);
    TFloorWallPainter painter(TWall::StaticClass(), true);
    painter.PaintWallNumber(*wall, *wall->GetShell(), 0.5, *vm, wall.get());
    auto texts = ObjectsOf<Tv2dNewText>(*vm, wall.get());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), "W1");
    EXPECT_EQ(texts[0]->Level, 75);
    // a wall at 90 degrees in an unrotated view: right aligned, vertical code 2
    EXPECT_EQ(texts[0]->HorzAlign, 2);
    EXPECT_EQ(texts[0]->VertAlign, 2);
    EXPECT_DOUBLE_EQ(texts[0]->Angle, 0);
    const std::vector<std::string> expected{"70 hatch -/? pick snap0", "71 closed Umrandung pick snap0",
                                            "75 text Wandbeschriftung pick snap3"};
    std::vector<std::string> lines = DisplayLines(*vm, wall.get());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], expected[1]);
    EXPECT_EQ(lines[2], expected[2]);
    // the grip that moves the label sits at the triangle's tip
    Tv2dGroup* g = vm->Groups.Find(wall.get());
    ASSERT_EQ(g->Handles.size(), 1u);
    auto* grip = dynamic_cast<Tv2dGrip*>(g->Handles[0]->GetObject());
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->GripId, 10);
    auto triangle = ObjectsOf<Tv2dPolyline>(*vm, wall.get());
    ASSERT_EQ(triangle.size(), 1u);
    EXPECT_NEAR(triangle[0]->Points->GetPoint(0)->X, grip->Point.X, 1e-9);
    EXPECT_NEAR(triangle[0]->Points->GetPoint(0)->Y, grip->Point.Y, 1e-9);
    // it opens to the left of the wall's direction (+y up the wall: towards -x)
    EXPECT_LT(triangle[0]->Points->GetPoint(1)->X, grip->Point.X);

    // with the switch off no label at all
    vm->Clear();
    TWallPainterSettings::Instance().SetShowWallNumbers(false);
    painter.PaintWallNumber(*wall, *wall->GetShell(), 0.5, *vm, wall.get());
    EXPECT_TRUE(DisplayLines(*vm, wall.get()).empty());
}

TEST_F(WallPaintersTest, WallNumberTurnsToTheViewSideAndMovesOntoTheFaceOnEdge)
{
    Set("DirectionOnEdge", false);
    auto wall = MakeWall();
    TFloorWallNumber left;
    ASSERT_TRUE(left.Setup(*wall, *wall->GetShell(), 0.25));
    EXPECT_NEAR(left.Angle(), 0, 1e-12);
    EXPECT_NEAR(left.Normal().Y, 1, 1e-12);
    EXPECT_NEAR(left.Anchor().X, 1, 1e-12);
    wall->LoadViewSide(1);
    TFloorWallNumber right;
    ASSERT_TRUE(right.Setup(*wall, *wall->GetShell(), 0.25));
    EXPECT_NEAR(right.Angle(), std::numbers::pi, 1e-12);
    EXPECT_NEAR(right.Normal().X, 0, 1e-12);
    EXPECT_NEAR(right.Normal().Y, -1, 1e-12);
    const TgeoPoint2D onLine = right.Anchor();
    Set("DirectionOnEdge", true);
    ASSERT_TRUE(right.Setup(*wall, *wall->GetShell(), 0.25));
    EXPECT_NEAR(right.Anchor().X, onLine.X, 1e-12);
    EXPECT_NEAR(right.Anchor().Y, onLine.Y - wall->GetShell()->GetThickness() / 2, 1e-12);
    Set("DirectionOnEdge", false);
}

TEST_F(WallPaintersTest, AlignmentTableBySector)
{
    auto wall = MakeWall();
    TFloorWallNumber label;
    ASSERT_TRUE(label.Setup(*wall, *wall->GetShell(), 0.5));
    struct Case
    {
        double ViewAngle;
        int H, V;
    } cases[] = {{0, 1, 3},
                 {-std::numbers::pi / 4, 2, 3},
                 {-std::numbers::pi / 2, 2, 2},
                 {-3 * std::numbers::pi / 4, 2, 0},
                 {std::numbers::pi, 1, 0},
                 {3 * std::numbers::pi / 4, 0, 0},
                 {std::numbers::pi / 2, 0, 2},
                 {std::numbers::pi / 4, 0, 3}};
    for (const Case& c : cases)
    {
        int h = -1, v = -1;
        label.GetAlignment(c.ViewAngle, h, v);
        EXPECT_EQ(h, c.H) << c.ViewAngle;
        EXPECT_EQ(v, c.V) << c.ViewAngle;
    }
}

// The leader the wall combinations draw to a wall number ended beyond the
// number the floor plan draws: it placed the text without the text distance,
// measured it with the canvas's y axis turned down and started at the text
// point. It starts at the label's anchor and leaves the text as drawn.
TEST_F(WallPaintersTest, WallNumberLeadersMeetTheNumbersAsDrawn)
{
    const double angles[] = {0, std::numbers::pi / 2, std::numbers::pi / 6, 7 * std::numbers::pi / 6};
    for (double angle : angles)
        for (int yDir : {1, -1})
            for (double textDist : {0.0, 0.15})
                for (bool aligned : {true, false})
                {
                    SCOPED_TRACE(testing::Message() << "angle " << angle << " y " << yDir << " dist "
                                                    << textDist << " aligned " << aligned);
                    UseDevice(dkScreen);
                    canvas->SetScale(100);
                    canvas->SetAxisDirections(1, yDir);
                    Set("DirectionTextDist", textDist);
                    Set("AlignedWallNumber", aligned);
                    auto wall = MakeWall(4.0, angle);
                    TFloorWallPainter painter(TWall::StaticClass(), true);
                    painter.PaintWallNumber(*wall, *wall->GetShell(), 0.5, *vm, wall.get());
                    auto texts = ObjectsOf<Tv2dNewText>(*vm, wall.get());
                    ASSERT_EQ(texts.size(), 1u);
                    TgeoBoundingBox2D box;
                    texts[0]->AddBounds(box, canvas.get());
                    ASSERT_TRUE(box.IsValid());

                    std::unique_ptr<TgeoLine2D> leader = modWallNumbers::WallNumberLeader(wall.get(), *vm);
                    ASSERT_NE(leader, nullptr);
                    TFloorWallNumber label;
                    ASSERT_TRUE(label.Setup(*wall, *wall->GetShell(), 0.5));
                    EXPECT_TRUE(leader->P1.IsEqualPoint(label.Anchor(), 1e-9)) << "starts at the anchor";
                    ASSERT_GT(leader->GetLength(), 1e-3);
                    double dx = 0, dy = 0;
                    leader->GetDirection(dx, dy, true);
                    EXPECT_NEAR(dx, label.Normal().X, 1e-9);
                    EXPECT_NEAR(dy, label.Normal().Y, 1e-9);
                    // it ends on the text's box as drawn, where it leaves it
                    const TgeoPoint2D& e = leader->P2;
                    const double tol = 1e-6;
                    EXPECT_TRUE(e.X >= box.MinX - tol && e.X <= box.MaxX + tol && e.Y >= box.MinY - tol &&
                                e.Y <= box.MaxY + tol)
                        << e.X << " " << e.Y << " box " << box.MinX << ".." << box.MaxX << " " << box.MinY
                        << ".." << box.MaxY;
                    const double fx = e.X + dx * 1e-3, fy = e.Y + dy * 1e-3;
                    EXPECT_FALSE(fx > box.MinX && fx < box.MaxX && fy > box.MinY && fy < box.MaxY)
                        << "still inside the text a millimetre further";
                }
}

TEST_F(WallPaintersTest, PreviewDrawsBodyAndTriangleOnly)
{
    auto wall = MakeWall();
    TFloorWallPreviewPainter painter(TWall::StaticClass(), true);
    painter.PaintObject(wall.get(), *vm, wall.get(), list);
    std::vector<std::string> lines = DisplayLines(*vm, wall.get());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "50 hatch Umrandung/Wandgrundriß -");
    EXPECT_EQ(lines[1], "60 closed Umrandung -");
    EXPECT_EQ(lines[3], "71 closed Umrandung pick snap0");
    EXPECT_TRUE(ObjectsOf<Tv2dNewText>(*vm, wall.get()).empty());
}

TEST_F(WallPaintersTest, ElevationLevelsWithoutInterlocks)
{
    // square ends are seen edge-on: body, then the outline after everything
    auto wall = MakeWall();
    TElevationWallPainter painter(TWall::StaticClass(), true);
    painter.PaintObject(wall.get(), *vm, wall.get(), list);
    const std::vector<std::string> square{"10 hatch Umrandung/Wandansicht -",
                                          "40 closed Umrandung pick snap3"};
    EXPECT_EQ(DisplayLines(*vm, wall.get()), square);
}

TEST_F(WallPaintersTest, GapLoopsGrowTheEndsByTheOffsets)
{
    TgeoShell2D shell(nullptr, true);
    TgeoTrapecid2D t;
    t.SetFromPoints(4, TgeoPoint2D(0, 0), 0.2, TgeoPoint2D(4, 0), 5);
    shell.SetFromTrapezoid(t, 1);
    auto elevation = TgeoPolygon2D::CreateRect(0, 0, 4, 2.5);
    shell.SetElevationOutline(*elevation);
    EXPECT_EQ(TElevationWallPainter::GetGapLoops(shell)->GetCount(), 0);
    shell.SetStartOffset(0.01);
    shell.SetEndOffset(0.02);
    auto loops = TElevationWallPainter::GetGapLoops(shell);
    ASSERT_EQ(loops->GetCount(), 2);
    EXPECT_NEAR(std::fabs(loops->GetArea()), (0.01 + 0.02) * 2.5, 1e-9);
}

TEST_F(WallPaintersTest, SlotChainsStandLeftAndRightOfTheSection)
{
    struct Chain
    {
        double X1, Y1, X2, Y2;
        size_t Points;
    };
    std::vector<Chain> chains;
    TWallPainterSeams seams;
    seams.AddSlotDimChain = [&chains](const TgeoLine2D& along, const std::vector<TgeoPoint2D>& points,
                                      const std::string&, Tv2dViewManager&, TObject*) {
        chains.push_back({along.P1.X, along.P1.Y, along.P2.X, along.P2.Y, points.size()});
    };
    SetWallPainterSeams(seams);

    // a plan section spanning x from 0 to 10; three slots, two left of the middle
    TgeoShellViewport2D geometry(nullptr);
    TvisPainterList painters;
    TgeoPolygon2D area;
    area.SetRect(0, 0, 10, 2);
    TvisShellViewport viewport(*vm, geometry, painters, &area);
    TgeoPolyLoops2D slots;
    for (double x : {7.0, 1.0, 3.0})
        slots.AppendLoop(TgeoPolygon2D::CreateRect(x, 0.5, x + 0.5, 1));
    TgeoBoundingBox2D box(0, 0, 10, 2);
    TWallSectionPainter::DimensionSlots(box, slots, "Standard", viewport, nullptr);
    ASSERT_EQ(chains.size(), 4u);
    // the nearer left slot at the area's edge, the farther one d = 0.2 further left
    const double xs[] = {0.0, -0.2, 10.0};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(chains[size_t(i)].X1, xs[i], 1e-12) << i;
        EXPECT_NEAR(chains[size_t(i)].X2, xs[i], 1e-12) << i;
        EXPECT_EQ(chains[size_t(i)].Points, 4u);
    }
    // the horizontal chain along the top with the box's ends and every vertex
    EXPECT_NEAR(chains[3].Y1, 2.0, 1e-12);
    EXPECT_NEAR(chains[3].Y2, 2.0, 1e-12);
    EXPECT_EQ(chains[3].Points, 2u + 12u);

    chains.clear();
    Set("DimSlotsHorozontal", false);
    TWallSectionPainter::DimensionSlots(box, slots, "Standard", viewport, nullptr);
    EXPECT_EQ(chains.size(), 3u);
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(WallPaintersTest, PartialFloorPlanOfTheOwnWallAndOfANeighbour)
{
    auto own = MakeWall();
    auto neighbour = MakeWall();
    neighbour->SetIdentText("W2");
    TgeoShellViewport2D geometry(nullptr);
    TvisPainterList painters;
    painters.SetFoilName("Standard");
    TWallSectionPainter painter(TWall::StaticClass());
    {
        TvisShellTopViewport viewport(*vm, geometry, painters);
        painter.Paint(own.get(), viewport, own.get(), true);
        painter.Paint(neighbour.get(), viewport, neighbour.get(), false);
    }
    const std::vector<std::string> ownLines{"50 hatch Umrandung/Wandgrundriß pick snap3",
                                            "45 closed Umrandung -", "75 text Wandbeschriftung -",
                                            "70 hatch -/? -"};
    EXPECT_EQ(DisplayLines(*vm, own.get()), ownLines);
    // The triangle was drawn without its boundary: filled with the white
    // "Standard" crayon on the white body, it could not be seen.
    int triangles = 0;
    for (auto* hatch : ObjectsOf<Tv2dPolyHatch>(*vm, own.get()))
        if (hatch->Level == 70)
        {
            ++triangles;
            EXPECT_TRUE(hatch->Outlined);
        }
    EXPECT_EQ(triangles, 1);
    // the neighbour: no base outline, no triangle, on the layer of the walls in plan
    const std::vector<std::string> neighbourLines{"50 hatch Umrandung/Wandgrundriß pick snap3",
                                                  "75 text Wandbeschriftung -"};
    EXPECT_EQ(DisplayLines(*vm, neighbour.get()), neighbourLines);
    Tv2dGroup* g = vm->Groups.Find(neighbour.get());
    ASSERT_NE(g, nullptr);
    for (const auto& n : g->Objects)
    {
        ASSERT_NE(n->LayerNode, nullptr);
        EXPECT_EQ(n->LayerNode->Layer->Name, "Standard.Wände im Grundriß");
    }
    for (const auto& n : vm->Groups.Find(own.get())->Objects)
        EXPECT_EQ(n->LayerNode, nullptr);
    auto texts = ObjectsOf<Tv2dNewText>(*vm, neighbour.get());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->VertAlign, 2);
    EXPECT_EQ(ObjectsOf<Tv2dNewText>(*vm, own.get())[0]->VertAlign, 3);
    // the number shrinks with the triangle by "FloorElevationScale" (0.5) on
    // the screen and on paper: "Wandbeschriftung" is 0.25 high
    for (TWall* wall : {own.get(), neighbour.get()})
    {
        SCOPED_TRACE(wall->Ident());
        auto* number = ObjectsOf<Tv2dNewText>(*vm, wall)[0];
        auto* height = dynamic_cast<const Tv2dVectorFontHeight*>(number->FontHeight.get());
        ASSERT_NE(height, nullptr);
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_NEAR(height->ScreenHeight[v], 0.125, 1e-12) << v;
            EXPECT_NEAR(height->PrintHeight[v], 0.125, 1e-12) << v;
        }
    }
}

// A wall number is as high as its crayon says, in world units, on paper and
// on the screen alike (0.25 in floor plans; the partial floor plan's shrinks
// with its triangle by "FloorElevationScale"): a crayon without a text height
// left the printer's own font size, a fraction of a millimetre on a sheet,
// and a fixed size on the screen whatever the zoom.
TEST_F(WallPaintersTest, WallNumbersAreAsHighAsTheirCrayonAtEveryScale)
{
    struct Case
    {
        const char* Name;
        int32_t Device;
        bool Section;
        double Scale; // pixels per world unit
        double Height;
    } cases[] = {
        {"printed floor plan", dkPrinter, false, 1000, 0.25},
        {"printed floor plan, half the scale", dkPrinter, false, 500, 0.25},
        {"printed partial floor plan", dkPrinter, true, 1000, 0.125},
        {"floor plan on the screen", dkScreen, false, 200, 0.25},
        {"floor plan on the screen, zoomed in", dkScreen, false, 800, 0.25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        vm.reset();
        canvas.reset();
        device = std::make_unique<Tv2dRecordingCanvas>(c.Device, 4000, 4000);
        canvas = std::make_unique<Tv2dCanvas>(*device, c.Device);
        canvas->SetViewport({0, 0, 4000, 4000});
        canvas->SetScale(c.Scale);
        vm = c.Device == dkScreen ? Tv2dViewManager::CreateForScreen(*canvas)
                                  : Tv2dViewManager::CreateForPrint(*canvas);
        auto wall = MakeWall();
        if (c.Section)
        {
            TgeoShellViewport2D geometry(nullptr);
            TvisPainterList painters;
            painters.SetFoilName("Standard");
            TWallSectionPainter painter(TWall::StaticClass());
            TvisShellTopViewport viewport(*vm, geometry, painters);
            painter.Paint(wall.get(), viewport, wall.get(), true);
        }
        else
        {
            TFloorWallPainter painter(TWall::StaticClass(), true);
            painter.PaintWallNumber(*wall, *wall->GetShell(), 0.5, *vm, wall.get());
        }
        vm->Redraw(canvas.get(), 1, false);
        const std::vector<Tv2dRecordedCall> texts = device->CallsOf("TextOut");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text, "W1");
        EXPECT_EQ(Tv2dFakeTextMetric::EmOf(texts[0].Font), std::lround(c.Height * c.Scale));
        EXPECT_FALSE(texts[0].Font.IsBold()); // bold only while selected
        EXPECT_EQ(texts[0].Font.Color, 0x000000u);
    }
}

// The partial floor plan outlines an interlock's piece at level 60 unless
// the interlock is cut away or voided (a voided one changes no outline).
TEST_F(WallPaintersTest, PartialFloorPlanOutlinesOnlyActiveInterlocks)
{
    struct Case
    {
        int Mode;
        bool Voided;
        size_t Outlines;
    } cases[] = {{1, false, 1}, {0, false, 1}, {-1, false, 0}, {1, true, 0}, {0, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Mode << (c.Voided ? " voided" : ""));
        auto wall = MakeWall();
        TgeoShell2D partner(nullptr, true);
        TgeoTrapecid2D t;
        t.SetFromPoints(4, TgeoPoint2D(2, -3), 0.2, TgeoPoint2D(2, 3), 5);
        partner.SetFromTrapezoid(t, 1);
        TObject owner;
        wall->GetInterlocks()->AddInnerInterlock(*wall->GetShell(), partner, c.Mode, 0, 0, &owner, true,
                                                 1e-6);
        if (c.Voided)
            wall->GetInterlocks()->GetInterlock(0)->Void();
        vm->Clear();
        TgeoShellViewport2D geometry(nullptr);
        TvisPainterList painters;
        painters.SetFoilName("Standard");
        TWallSectionPainter painter(TWall::StaticClass());
        {
            TvisShellTopViewport viewport(*vm, geometry, painters);
            painter.Paint(wall.get(), viewport, wall.get(), true);
        }
        const auto lines = DisplayLines(*vm, wall.get());
        EXPECT_EQ(size_t(std::count_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind("60 ", 0) == 0; })),
                  c.Outlines);
    }
}

// The shell view that painting a section leaves behind is released at
// program end without taking that release for a stray destruction.
TEST(ShellViewReleaseDeathTest, ProgramEndReleasesTheShellView)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TvisShellView::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WallPaintersTest, StartCodeRegistersTheWallPaintersForTheExactClass)
{
    RegisterWallPainters();
    struct Case
    {
        const char* Key;
        const TClassInfo* Painter;
    } cases[] = {{"~.Floor", &TFloorWallPainter::StaticClass()},
                 {"~.Elevation", &TElevationWallPainter::StaticClass()},
                 {"~.Floor.Preview", &TFloorWallPreviewPainter::StaticClass()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Key);
        auto painters = TvisPainterManager::Instance().CreatePainterList(c.Key);
        TvisPainterClass* entry = painters->FindClass(TWall::StaticClass());
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->Painters().size(), 1u);
        EXPECT_EQ(&entry->Painters()[0]->ClassType(), c.Painter);
    }
    TvisShellViewPainter* section = TvisShellView::Instance().SectionList().FindPainter(TWall::StaticClass());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(&section->ClassType(), &TWallSectionPainter::StaticClass());
    EXPECT_TRUE(TWallPainterSettings::Instance().ShowWallNumbers());
    UnregisterWallPainters();
    TvisShellView::DestroySingleton();
    TvisPainterManager::DestroySingleton();
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(WallPaintersTest, DepictionClustersHoldTheirEntriesUnderTheStoredNames)
{
    // stored settings use these keys, misspellings included
    ToptWorkgroup& walls = TWallDepictions::Instance().WorkingGroup();
    EXPECT_EQ(walls.Count(), 51);
    EXPECT_EQ(walls.GetEntry(0)->Name(), "ShowAutoChangeFlags");
    EXPECT_EQ(walls.GetEntry(50)->Name(), "Fill3DColor");
    for (const char* key : {"DimSlotsHorozontal", "Ouline3D", "WallChangeFlags", "InterlockShade"})
        EXPECT_NE(walls.FindEntry(key), nullptr) << key;
    EXPECT_EQ(TWallDepictions::Instance().GetAutoChangeFlagColor("Standard"), 0x0000FFu);
    EXPECT_EQ(TWallDepictions::Instance().GetFill3DColor("x"), 0xD2D2D2u);
    std::string handle;
    TWallDepictions::Instance().GetLayerCrayon("Standard", handle);
    EXPECT_EQ(handle, TvisLineCrayonList::Instance().ResolveCrayonName("Schichtgrenzen"));

    ToptWorkgroup& shells = TShellDepictions::Instance().WorkingGroup();
    EXPECT_EQ(shells.Count(), 7);
    EXPECT_EQ(TShellDepictions::Instance().Get3DColor("Standard"), 0xFFFFFFu);
    EXPECT_TRUE(TShellDepictions::Instance().GetDepict3D("Standard"));

    // the page offers every entry that has an editor, sheet by sheet
    ToptPageDescription page;
    TWallDepictions::Instance().FillDepictionPage(page);
    EXPECT_EQ(page.Options.size(), 49u);
    const std::vector<std::string> sheets{"Grundriss", "Teilgrundriss", "Ansicht", "3D-Darstellung"};
    EXPECT_EQ(page.Sheets(), sheets);
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(WallPaintersTest, LayerLinesOnlyOnScreenAndOnlyWhenAsked)
{
    struct Case
    {
        int32_t Device;
        bool Show;
        size_t Lines;
    } cases[] = {{dkScreen, true, 2}, {dkScreen, false, 0}, {dkPrinter, true, 0}, {dkPreview, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Device) + (c.Show ? " shown" : " off"));
        UseDevice(c.Device);
        Set("ShowLayers", c.Show);
        auto wall = MakeWall();
        wall->GetLayers().Clear();
        for (double h : {0.5, 0.75})
            wall->GetLayers().AddLayer().Height = h;
        TElevationWallPainter painter(TWall::StaticClass(), true);
        painter.PaintObject(wall.get(), *vm, wall.get(), list);
        std::vector<Tv2dLine*> lines = ObjectsOf<Tv2dLine>(*vm, wall.get());
        ASSERT_EQ(lines.size(), c.Lines);
        for (Tv2dLine* l : lines)
            EXPECT_EQ(l->Level, 11);
    }
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

class TSlotChild : public TwVisual
{
    SY_CLASS(TSlotChild, TwVisual)
};

TEST_F(WallPaintersTest, SlotsCutTheSectionAndAreDimensionedForTheOwnWallOnly)
{
    auto wall = MakeWall();
    auto child = wCreate<TSlotChild>();
    TSlotChild* slot = child.get();
    wall->GetChildren().Add(child.release());
    slot->SetOwner(wall.get());
    TWallPainterSeams seams;
    seams.SlotPlanPolygon = [slot](TObject* c) -> std::unique_ptr<TgeoPolygon2D>
    {
        if (c != slot)
            return nullptr;
        return TgeoPolygon2D::CreateRect(1, -1, 1.5, 1); // across the whole wall: cuts it in two
    };
    SetWallPainterSeams(seams);
    TgeoShellViewport2D geometry(nullptr);
    TvisPainterList painters;
    TWallSectionPainter painter(TWall::StaticClass());
    struct Case
    {
        bool First;
        size_t Hatches;
        bool Dimensions;
    } cases[] = {{true, 2, true}, {false, 2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.First);
        vm->Clear();
        TvisShellTopViewport viewport(*vm, geometry, painters);
        painter.Paint(wall.get(), viewport, wall.get(), c.First);
        EXPECT_EQ(ObjectsOf<Tv2dPolyHatch>(*vm, wall.get()).size() - (c.First ? 1 : 0), c.Hatches);
        bool dims = false;
        for (const std::string& l : DisplayLines(*vm, wall.get()))
            if (l.rfind("50 ", 0) == 0 && l.find("hatch") == std::string::npos)
                dims = true;
        EXPECT_EQ(dims, c.Dimensions);
    }
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(WallPaintersTest, ElevationOfAnInterlockedWallDrawsTheInterlockFaces)
{
    auto wall = MakeWall();
    auto partner = MakeWall(4.0, std::numbers::pi / 2);
    partner->GetPosition().SetBasePoint(0, 2, -2);
    partner->GetPosition().SetBasePoint(1, 2, 2);
    partner->RebuildShell();
    partner->GetShell()->UpdateElevationOutline();
    wall->GetInterlocks()->AddInnerInterlock(*wall->GetShell(), *partner->GetShell(), 1, 0, 0, partner.get(),
                                             true, 1e-6);
    TElevationWallPainter painter(TWall::StaticClass(), true);
    painter.PaintObject(wall.get(), *vm, wall.get(), list);
    // the band of the crossing wall and the pocket it leaves between body
    // and outline; the end faces are square (seen edge-on)
    const std::vector<std::string> expected{
        "10 hatch Umrandung/Wandansicht -", "30 closed Umrandung pick snap3",
        "30 closed Umrandung pick snap3", "40 closed Umrandung pick snap3"};
    EXPECT_EQ(DisplayLines(*vm, wall.get()), expected);
    auto faces = ObjectsOf<Tv2dPolyline>(*vm, wall.get());
    ASSERT_EQ(faces.size(), 3u);
    TgeoBoundingBox2D band;
    band.IncludePolygon(*faces[0]->Points);
    // around x = 2 along the wall, as wide as the partner is thick
    EXPECT_NEAR(band.MaxX - band.MinX, partner->GetShell()->GetThickness(), 1e-6);
    EXPECT_NEAR((band.MaxX + band.MinX) / 2, 2.0, 0.11);
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

class TSegmentChild : public TwVisual
{
    SY_CLASS(TSegmentChild, TwVisual)
};

// Records where the segment painter was called: the pushed transform.
class TSegmentProbe : public TvisPainter
{
public:
    TSegmentProbe() : TvisPainter(TSegmentChild::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&) override
    {
        Calls.push_back(object);
        Owners.push_back(owner);
        double x = 1, y = 0;
        if (vm.HasTransform())
            vm.GetTransform()->TransformPoint(x, y);
        Points.emplace_back(x, y);
    }
    static inline std::vector<TObject*> Calls, Owners;
    static inline std::vector<TgeoPoint2D> Points;
};

TEST_F(WallPaintersTest, SegmentsArePaintedInWallCoordinatesAndTheTransformIsPopped)
{
    TSegmentProbe::Calls.clear();
    TSegmentProbe::Owners.clear();
    TSegmentProbe::Points.clear();
    TvisPainterManager::Instance().RegisterPainter("~.Floor", std::make_unique<TSegmentProbe>());
    auto wall = MakeWall(4.0, std::numbers::pi / 2);
    auto child = wCreate<TSegmentChild>();
    TSegmentChild* segment = child.get();
    wall->GetChildren().Add(child.release());
    segment->SetOwner(wall.get());
    TWallPainterSeams seams;
    seams.IsSegment = [segment](TObject* c) { return c == segment; };
    SetWallPainterSeams(seams);
    {
        TFloorWallPainter painter(TWall::StaticClass(), true);
        painter.PaintObject(wall.get(), *vm, wall.get(), list);
    }
    ASSERT_EQ(TSegmentProbe::Calls.size(), 1u);
    EXPECT_EQ(TSegmentProbe::Calls[0], segment);
    EXPECT_EQ(TSegmentProbe::Owners[0], wall.get());
    // 1 m along a wall that runs up the y axis
    EXPECT_NEAR(std::hypot(TSegmentProbe::Points[0].X, TSegmentProbe::Points[0].Y - 1), 0, 0.2);
    EXPECT_FALSE(vm->HasTransform());
    TvisPainterManager::DestroySingleton();
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(WallPaintersTest, InterlockPocketsAreFilledOnlyWhereTheyAreVoid)
{
    // a partner 0.2 thick crossing the middle of the wall, toothed 0.1 on
    // each side: the pocket is the partner's width, the face band wider
    struct Case
    {
        const char* Name;
        int Mode;
        bool Layers;
        bool Fill;
        bool Hatched;
    } cases[] = {
        {"cut away", -1, false, true, true},
        // a wall without courses has no pockets to fill
        {"toothed, no courses", 0, false, true, false},
        {"toothed with courses", 0, true, true, true},
        {"filling off", -1, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        vm->Clear();
        Set("FillInterlockVoids", c.Fill);
        auto wall = MakeWall();
        auto partner = MakeWall(4.0, std::numbers::pi / 2);
        for (TWall* w : {wall.get(), partner.get()})
        {
            w->GetLayers().Clear();
            if (c.Layers)
                for (double h : {1.0, 1.0, 1.0})
                    w->GetLayers().AddLayer().Height = h;
        }
        partner->GetPosition().SetBasePoint(0, 2, -2);
        partner->GetPosition().SetBasePoint(1, 2, 2);
        partner->RebuildShell();
        partner->GetShell()->UpdateElevationOutline();
        wall->GetInterlocks()->AddInnerInterlockEven(*wall->GetShell(), *partner->GetShell(), c.Mode, 0.1,
                                                     partner.get(), true, 1e-6);
        TElevationWallPainter painter(TWall::StaticClass(), true);
        painter.PaintObject(wall.get(), *vm, wall.get(), list);
        std::vector<std::string> lines = DisplayLines(*vm, wall.get());
        const auto hatches = std::count_if(lines.begin(), lines.end(),
                                           [](const std::string& l) { return l.rfind("20 hatch", 0) == 0; });
        EXPECT_EQ(hatches, c.Hatched ? 1 : 0);
        // every pocket keeps its outline, at the level of the face band
        std::vector<Tv2dPolyline*> outlines;
        for (Tv2dPolyline* p : ObjectsOf<Tv2dPolyline>(*vm, wall.get()))
            if (p->Level == 30)
                outlines.push_back(p);
        ASSERT_GE(outlines.size(), 2u);
        TgeoBoundingBox2D band, pocket;
        band.IncludePolygon(*outlines.front()->Points);
        pocket.IncludePolygon(*outlines.back()->Points);
        EXPECT_NEAR(pocket.MaxX - pocket.MinX, partner->GetShell()->GetThickness(), 1e-6);
        EXPECT_NEAR(band.MaxX - band.MinX, partner->GetShell()->GetThickness() + 0.2, 1e-6);
        for (Tv2dPolyHatch* h : ObjectsOf<Tv2dPolyHatch>(*vm, wall.get()))
            if (h->Level == 20)
            {
                EXPECT_FALSE(h->Pickable);
                TgeoBoundingBox2D filled;
                filled.IncludePolygon(h->GetOuterPolygon());
                EXPECT_NEAR(filled.MinX, pocket.MinX, 1e-6);
                EXPECT_NEAR(filled.MaxX, pocket.MaxX, 1e-6);
            }
        vm->DeleteOwner(wall.get());
    }
}

// An interlock at a wall end has one boundary only; the elevation used to
// fail on it, leaving every wall with a corner joint undrawn.
TEST_F(WallPaintersTest, ElevationOfAWallEndingInAPartnerDrawsTheEndBand)
{
    auto wall = MakeWall();
    auto partner = MakeWall(4.0, std::numbers::pi / 2);
    partner->GetPosition().SetBasePoint(0, 4, -2);
    partner->GetPosition().SetBasePoint(1, 4, 2);
    partner->RebuildShell();
    partner->GetShell()->UpdateElevationOutline();
    wall->GetInterlocks()->AddEndInterlock(*wall->GetShell(), *partner->GetShell(), false, 0, partner.get(),
                                           true, 1e-6);
    wall->GetShell()->UpdateElevationOutline();
    ASSERT_TRUE(wall->GetInterlocks()->HasEndInterlock());
    TElevationWallPainter painter(TWall::StaticClass(), true);
    ASSERT_NO_THROW(painter.PaintObject(wall.get(), *vm, wall.get(), list));
    const std::vector<std::string> expected{
        "10 hatch Umrandung/Wandansicht -", "30 closed Umrandung pick snap3",
        "30 closed Umrandung pick snap3", "40 closed Umrandung pick snap3"};
    EXPECT_EQ(DisplayLines(*vm, wall.get()), expected);
    auto lines = ObjectsOf<Tv2dPolyline>(*vm, wall.get());
    ASSERT_EQ(lines.size(), 3u);
    TgeoBoundingBox2D band, outline;
    band.IncludePolygon(*lines[0]->Points);
    outline.IncludePolygon(*lines[2]->Points);
    // at the wall's end, as wide as the partner is thick
    EXPECT_NEAR(band.MaxX - band.MinX, partner->GetShell()->GetThickness(), 1e-6);
    EXPECT_TRUE(std::fabs(band.MaxX - outline.MaxX) < 1e-6 || std::fabs(band.MinX - outline.MinX) < 1e-6);
}

TEST_F(WallPaintersTest, PositionMarksShowTheTrapezoidWithItsBaseGrips)
{
    struct Case
    {
        int32_t Device;
        bool OwnWall;
        bool Marks;
    } cases[] = {
        {dkScreen, true, true}, {dkPrinter, true, false}, {dkPreview, true, false}, {dkScreen, false, false}};
    // the grips as the colour options define them
    Tv2dCrayons::Instance().DefineFillCrayon("BASEGRIP_CRAYON", 1, 0x000000, 0x0000FF, 0, psSolid, bsSolid);
    Tv2dCrayons::Instance().DefineFillCrayon("GRIP_CRAYON", 1, 0x000000, 0x00FF00, 0, psSolid, bsSolid);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Device) + (c.OwnWall ? " own" : " other owner"));
        UseDevice(c.Device);
        auto wall = MakeWall();
        auto other = MakeWall(); // owner of a picture that shows this wall
        TObject* owner = c.OwnWall ? wall.get() : other.get();
        TFloorWallPainter painter(TWall::StaticClass(), true);
        painter.PaintObject(wall.get(), *vm, owner, list);
        Tv2dGroup* g = vm->Groups.Find(owner);
        ASSERT_NE(g, nullptr);
        // the marks: every handle but the wall number's grip (id 10)
        std::vector<Tv2dObject*> marks;
        for (const auto& h : g->Handles)
        {
            auto* grip = dynamic_cast<Tv2dGrip*>(h->GetObject());
            if (grip == nullptr || grip->GripId != 10)
                marks.push_back(h->GetObject());
        }
        if (!c.Marks)
        {
            EXPECT_TRUE(marks.empty());
            continue;
        }
        // the closed trapezoid, then grips 0 to 3; the base grips are the
        // position's kinds at start and end
        ASSERT_EQ(marks.size(), 5u);
        auto* outline = dynamic_cast<Tv2dPolyline*>(marks[0]);
        ASSERT_NE(outline, nullptr);
        EXPECT_TRUE(outline->Closed);
        EXPECT_EQ(outline->Level, 55);
        TgeoBoundingBox2D box, trapezoid;
        box.IncludePolygon(*outline->Points);
        trapezoid.IncludePolygon(wall->GetShell()->GetFaces().GetOutline());
        EXPECT_NEAR(box.MinX, trapezoid.MinX, 1e-9);
        EXPECT_NEAR(box.MaxX, trapezoid.MaxX, 1e-9);
        EXPECT_NEAR(box.GetHeight(), wall->GetShell()->GetThickness(), 1e-9);
        const Tv2dAttribNode* base = Tv2dCrayons::Instance().Find("BASEGRIP_CRAYON");
        const Tv2dAttribNode* grip = Tv2dCrayons::Instance().Find("GRIP_CRAYON");
        ASSERT_NE(base, grip);
        std::vector<int> ids;
        for (size_t i = 1; i < marks.size(); ++i)
        {
            auto* mark = dynamic_cast<Tv2dGrip*>(marks[i]);
            ASSERT_NE(mark, nullptr);
            ids.push_back(mark->GripId);
            const bool isBase = mark->GripId == wall->GetPosition().GetKind(0) ||
                                mark->GripId == wall->GetPosition().GetKind(1);
            EXPECT_EQ(mark->AttribNode, isBase ? base : grip) << mark->GripId;
        }
        EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
    }
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// Walls never joined "Depiction.Walls": a changed setting did not redraw them.
TEST_F(WallPaintersTest, WallsAreClientsOfTheWallDepictionsWhileTheyLive)
{
    auto wall = MakeWall();
    TObject* raw = wall.get();
    EXPECT_TRUE(TWallDepictions::Instance().FindClient(raw));
    wall.reset();
    EXPECT_FALSE(TWallDepictions::Instance().FindClient(raw));
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// A line strikes a text where it runs through its glyphs; one that only
// touches the room's edges (the blank beside the first and last glyph, the
// space under the baseline) leaves it clear. The blank at the text's ends is
// a share of the glyphs' height, not of the text's length: "W10" in the
// section strip, wider than the 175 mm stub it names, stood with the stub's
// two edges through its "W" and its "0", each 2 mm inside a margin of 12 %
// of its width.
TEST(TextRoomTest, ALineStrikesTheGlyphsNotTheBlankAroundThem)
{
    TgeoBoundingBox2D wide; // "W10" as printed at 1:40: 0.225 long, 0.15 high
    wide.IncludeXY(3.165, -1.6309);
    wide.IncludeXY(3.39, -1.4809);
    TgeoBoundingBox2D turned; // a brick's length along its brick
    turned.IncludeXY(0, 0);
    turned.IncludeXY(0.05, 0.2);
    struct Case
    {
        const char* Name;
        const TgeoBoundingBox2D& Room;
        double Ax, Ay, Bx, By;
        bool Struck;
    } cases[] = {
        {"the stub's left edge through the first glyph", wide, 3.19, -1.7, 3.19, -1.4, true},
        {"the stub's right edge through the last glyph", wide, 3.365, -1.7, 3.365, -1.4, true},
        {"a line through the middle", wide, 3.0, -1.55, 3.5, -1.55, true},
        {"a line touching the text's end", wide, 3.17, -1.7, 3.17, -1.4, false},
        {"a line under the glyphs", wide, 3.0, -1.625, 3.5, -1.625, false},
        {"a line beside the text", wide, 3.4, -1.7, 3.4, -1.4, false},
        {"a joint through a turned text's first glyph", turned, -0.1, 0.015, 0.1, 0.015, true},
        {"a joint at a turned text's end", turned, -0.1, 0.003, 0.1, 0.003, false},
        {"a brick's edge beside a turned text", turned, 0.002, -0.1, 0.002, 0.3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TextRoomStruck(c.Room, c.Ax, c.Ay, c.Bx, c.By), c.Struck);
        EXPECT_EQ(TextRoomStruck(c.Room, TLineSegments{{c.Ax, c.Ay, c.Bx, c.By}}), c.Struck);
    }
}

} // namespace
} // namespace sy::test
