/*
 * Checks circle, rectangle and polygon figures along their whole path: decoding the layer code,
 * reading and writing block records, changing the geometry and painting into a view. A paint test
 * builds a figure, hands it to its painter together with a view manager and then looks up the
 * display objects filed under that figure. The look comes from variants in shared depiction
 * clusters, which a figure selects by DepictionName, so a variant has to be added before the paint
 * that uses it. Where one view is painted twice it is cleared in between, so that the counts
 * belong to a single paint.
 */
#include "modDrawingFiguresTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/figCircles.h"
#include "Model/Figures/figPainters.h"
#include "Model/Figures/figPolygons.h"
#include "Model/Figures/figRectangles.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Root/wSpatial.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"

#include <cmath>

namespace sy::test
{
namespace
{

using figCircles::TfigCircle;

// Adds builders for depiction variants and polygons to the drawing fixture, so that the tests
// state just the values they are about.
class FigureObjectsTest : public DrawingFiguresTest
{
protected:
    // A variant of the cluster with the entries given.
    static void AddVariant(TDepictions& cluster, const std::string& name,
                           std::vector<std::unique_ptr<ToptEntry>> entries)
    {
        ToptGroup group(name);
        for (auto& e : entries)
            group.AddEntry(std::move(e));
        // The local group ends with this function, so its entries are copied into the cluster's
        // own node. Reload comes after the copy, when the new group is in place.
        cluster.Node()->FindOrAddGroup(name)->CopyFrom(group);
        cluster.Reload(false);
    }
    // Makes new entries on each call because AddVariant takes over the ones it is given.
    static std::vector<std::unique_ptr<ToptEntry>> Fill()
    {
        std::vector<std::unique_ptr<ToptEntry>> e;
        e.push_back(std::make_unique<ToptBooleanEntry>("DepictFill", true));
        return e;
    }
    static std::unique_ptr<TfigPolygon> NewPolygon(std::vector<TgeoPoint2D> points, bool closed, uint8_t kind)
    {
        auto p = wCreate<TfigPolygon>();
        for (const TgeoPoint2D& v : points)
            p->GetPolygon().AddPoint(v.X, v.Y, 0);
        p->Closed = closed;
        p->ArrowKind = kind;
        // Switched off so that the figure's own ArrowKind counts and not the one of its depiction.
        p->ArrowsFromDepiction = false;
        return p;
    }
    // Each pair names the vertices an arrow runs from and to, so {1, 0} is the first edge pointing
    // backwards.
    static std::vector<std::pair<int, int>> Edges(const TfigPolygon& p)
    {
        std::vector<std::pair<int, int>> e;
        p.CollectArrowEdges(e);
        return e;
    }
};

TEST_F(FigureObjectsTest, LayerCodesGiveLevelAndViewList)
{
    struct TCase
    {
        int32_t Code, Level, List;
    };
    // For codes from 0 to 11 the cases fit code / 4 as the view list and the remainder as the
    // choice among levels 1, 30, 60 and 100: code 10 gives list 2 and remainder 2, so level 60.
    // Codes outside that range get level 100, with list 0 below it and list 2 above.
    const TCase cases[] = {{-1, 100, 0}, {0, 1, 0}, {1, 30, 0},  {3, 100, 0},  {4, 1, 1},   {5, 30, 1},
                           {7, 100, 1},  {8, 1, 2}, {10, 60, 2}, {11, 100, 2}, {13, 100, 2}};
    for (const TCase& c : cases)
    {
        // The start value -7 is no expected result, so an output the decoder left untouched would
        // show.
        int32_t level = -7, list = -7;
        TfigPainter::DecodeLayerCode(c.Code, level, list);
        EXPECT_EQ(level, c.Level) << c.Code;
        EXPECT_EQ(list, c.List) << c.Code;
    }
}

TEST_F(FigureObjectsTest, RecordsOfCirclesRectanglesAndPolygonsReadByHand)
{
    Bytes b;
    b.ClassBlock(10, 4, 1, 0, "FIG_CIRCLE");
    // The item with the depiction name and the layer code. The rectangle below has none, which is
    // how its default layer code comes to be tested.
    b.DataBlock(10, 0x10000000, 3, 1, 0, Bytes().Str("Rot").I32(8));
    b.DataBlock(10, 0x10000003, 4, 1, 0, Bytes().F64(1).F64(2).F64(0.5));
    b.ClassBlock(11, 4, 1, 0, "FIG_RECTANGLE");
    Bytes rect;
    // The box from (0, 0) to (2, 1), followed by a 3x3 matrix row by row whose third column moves
    // by (3, 4). Corner 2 is the box corner (2, 1), so it ends up at (5, 5).
    rect.F64(0).F64(0).F64(2).F64(1);
    for (double v : {1.0, 0.0, 3.0, 0.0, 1.0, 4.0, 0.0, 0.0, 1.0})
        rect.F64(v);
    b.DataBlock(11, 0x10000003, 4, 1, 0, rect);
    b.ClassBlock(12, 4, 1, 0, "FIG_POLYGON");
    b.DataBlock(12, 0x10000003, 4, 1, 0, Bytes().I32(0).I32(3).F64(0).F64(0).F64(1).F64(0).F64(1).F64(1));
    // The closed flag comes first and the arrow kind second. Kind 9 is out of range on purpose and
    // must be read as 0.
    b.DataBlock(12, 0x10000000, 4, 1, 0, Bytes().U8(0).I32(9).I32(0));
    b.DataBlock(12, 0x10000012, 4, 1, 0, Bytes().U8(0));
    b.DataBlock(12, 0x10000002, 4, 1, 0, Bytes().I32(7));
    b.RootList({10, 11, 12});
    TModelRead read = Read(b);
    auto* circle = read.First<TfigCircle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->DepictionName, "Rot");
    EXPECT_EQ(circle->LayerCode, 8);
    EXPECT_DOUBLE_EQ(circle->GetRadius(), 0.5);
    auto* rectangle = read.First<TfigRectangle>();
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->LayerCode, 5) << "no figure item: the default";
    EXPECT_DOUBLE_EQ(rectangle->GetCornerX(2), 5) << "placed by the transform";
    EXPECT_DOUBLE_EQ(rectangle->GetCornerY(2), 5);
    auto* polygon = read.First<TfigPolygon>();
    ASSERT_NE(polygon, nullptr);
    EXPECT_FALSE(polygon->Closed);
    EXPECT_EQ(polygon->ArrowKind, 0) << "kind 9 is none";
    EXPECT_FALSE(polygon->ArrowsFromDepiction);
    EXPECT_EQ(polygon->ConstructionSense, 0) << "any sense but 1 is 0";
    EXPECT_EQ(polygon->GetPointCount(), 3);
}

TEST_F(FigureObjectsTest, PolygonsWriteTheirItemsAndKeepTheSenseOfTheirOwnRecords)
{
    auto p = NewPolygon({{0, 0}, {2, 0}, {2, 2}}, true, 5);
    // Set to 0, which differs from the default 1, so the reading below can tell whether the sense
    // was taken from the stream.
    p->ConstructionSense = 0;
    const std::vector<uint8_t> stream = Written({p.get()});
    const uint32_t id = IdOf(p.get());
    Bytes expect;
    expect.DataBlock(id, 0x10000003, 4, 1, 0,
                     Bytes().I32(0).I32(3).F64(0).F64(0).F64(2).F64(0).F64(2).F64(2));
    expect.DataBlock(id, 0x10000000, 4, 1, 0, Bytes().U8(1).I32(5).I32(0));
    expect.DataBlock(id, 0x10000012, 4, 1, 0, Bytes().U8(0));
    // BlocksAt is asked for 4, the number the three expected blocks carry, so blocks written with
    // other numbers stay out of the comparison.
    EXPECT_EQ(BlocksAt(stream, id, {4}), expect.v);
    Bytes again;
    again.v = stream;
    // A root list naming the figure is appended before the stream is read back.
    again.RootList({id});
    TModelRead read = Read(again);
    auto* copy = read.First<TfigPolygon>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ArrowKind, 5);
    // the written sense is not read back: the default stays
    EXPECT_EQ(copy->ConstructionSense, 1);
}

TEST_F(FigureObjectsTest, ACircleShowsItsCentreAndGripsOnScreenOnly)
{
    auto circle = wCreate<TfigCircle>();
    circle->GetCircle().Set(1, 1, 2);
    // Code 8 decodes to level 1 in view list 2. The outline takes that level and the centre point
    // the next one.
    circle->LayerCode = 8;
    TfigCirclePainter painter;
    painter.PaintObject(circle.get(), *vm, circle.get(), list);
    auto circles = ShownOf<Tv2dCircle>(circle.get());
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_FALSE(circles[0]->Filled);
    EXPECT_EQ(circles[0]->Level, 1);
    auto points = ShownOf<Tv2DPoint>(circle.get());
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->Level, 2);
    auto grips = ShownOf<Tv2dGrip>(circle.get());
    ASSERT_EQ(grips.size(), 2u);
    // The second grip sits on the circle, at centre x 1 plus radius 2.
    EXPECT_DOUBLE_EQ(grips[1]->Point.X, 3);
    // Handles go to view list 3, one above the list of the figure itself.
    for (const TShown& s : Shown(circle.get()))
        EXPECT_EQ(s.ViewList, s.Handle ? 3 : 2);

    Tv2dRecordingCanvas paper{dkPrinter, 1000, 1000};
    Tv2dCanvas paperCanvas{paper, dkPrinter};
    paperCanvas.SetViewport({0, 0, 1000, 1000});
    // The same painter and figure now meet a view made for printing, where the centre point and
    // both grips must be missing.
    auto print = Tv2dViewManager::CreateForPrint(paperCanvas);
    painter.PaintObject(circle.get(), *print, circle.get(), list);
    Tv2dGroup* g = print->Groups.Find(circle.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Objects.size(), 1u) << "the outline only";
    EXPECT_TRUE(g->Handles.empty());

    // a variant with its fill draws a second, filled circle picked at its level
    AddVariant(TfigCircleDepictions::Instance(), "Voll", Fill());
    circle->DepictionName = "Voll";
    // Without clearing, objects of the first paint could be mixed into the two circles counted
    // below.
    vm->Clear();
    painter.PaintObject(circle.get(), *vm, circle.get(), list);
    circles = ShownOf<Tv2dCircle>(circle.get());
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_TRUE(circles[1]->Filled);
    EXPECT_EQ(circles[1]->PickPriority, 1);
}

TEST_F(FigureObjectsTest, ARotatedRectangleKeepsItsBoxAndPlacesItsGrips)
{
    auto r = wCreate<TfigRectangle>();
    TfigRectanglePainter painter;
    // A new rectangle has an empty box, and the painter does not even open a group for it.
    painter.PaintObject(r.get(), *vm, r.get(), list);
    EXPECT_EQ(vm->Groups.Find(r.get()), nullptr) << "an empty box draws nothing";

    r->GetBox().SetCoords(0, 0, 2, 1);
    // The quarter turn goes into the placement and leaves the box alone, so MaxX is still 2.
    // Corner 1 moves from (2, 0) to (0, 2).
    r->Rotate(nullptr, M_PI / 2);
    EXPECT_DOUBLE_EQ(r->GetBox().MaxX, 2);
    EXPECT_NEAR(r->GetCornerX(1), 0, 1e-12);
    EXPECT_NEAR(r->GetCornerY(1), 2, 1e-12);
    auto floor = wCreate<TFloor>();
    TwSpatialObjectList entries;
    r->AddSpatialEntries(entries, floor.get());
    ASSERT_EQ(entries.GetCount(), 1);
    auto bounds = entries.GetBounds();
    // The spatial bounds follow the turned corners: (2, 1) becomes (-1, 2), which gives the least
    // x and the greatest y.
    EXPECT_NEAR(bounds->MinX, -1, 1e-12);
    EXPECT_NEAR(bounds->MaxY, 2, 1e-12);

    for (int32_t kind : {dkScreen, dkPrinter})
    {
        Tv2dRecordingCanvas device{kind, 1000, 1000};
        Tv2dCanvas c{device, kind};
        c.SetViewport({0, 0, 1000, 1000});
        // The manager is made for the screen in both rounds, so the canvas kind is the one thing
        // that changes.
        auto m = Tv2dViewManager::CreateForScreen(c);
        painter.PaintObject(r.get(), *m, r.get(), list);
        Tv2dGroup* g = m->Groups.Find(r.get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Handles.size(), 3u) << "grips on every canvas";
    }
    // a copy takes box, placement and the figure fields
    r->LayerCode = 2;
    // The copied corner is compared as well as the layer code, because it is right only if both
    // box and placement came across.
    auto copy = wCreate<TfigRectangle>();
    copy->AssignFrom(r.get());
    EXPECT_EQ(copy->LayerCode, 2);
    EXPECT_NEAR(copy->GetCornerY(1), 2, 1e-12);
}

TEST_F(FigureObjectsTest, PolygonArrowsFollowKindViewAndSense)
{
    using E = std::vector<std::pair<int, int>>;
    auto floor = wCreate<TFloor>();
    auto wall = wCreate<TWall>();
    struct TCase
    {
        const char* Name;
        std::vector<TgeoPoint2D> Points;
        bool Closed;
        uint8_t Kind;
        bool Floor;
        E Expect;
    };
    // Open, the triangle has the edges 0-1 and 1-2; closed, 2-0 is added. A floor walks them
    // backwards, so kind 1, which marks the last edge of the walk, gives {1, 2} in a wall and {1,
    // 0} in a floor.
    const std::vector<TgeoPoint2D> tri = {{0, 0}, {1, 0}, {1, 1}};
    const TCase cases[] = {
        {"kind 1 open in a wall: the last edge", tri, false, 1, false, {{1, 2}}},
        {"kind 1 open in a floor: the first edge reversed", tri, false, 1, true, {{1, 0}}},
        {"kind 2 closed in a wall", tri, true, 2, false, {{1, 0}}},
        {"kind 3 closed in a wall", tri, true, 3, false, {{0, 1}, {1, 2}, {2, 0}}},
        {"kind 3 closed in a floor", tri, true, 3, true, {{0, 2}, {2, 1}, {1, 0}}},
        {"kind 0: none", tri, true, 0, false, {}},
        {"one vertex: no edge to show", {{0, 0}}, true, 3, false, {}},
        {"no vertex", {}, false, 1, false, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto p = NewPolygon(c.Points, c.Closed, c.Kind);
        // One side needs the cast because TFloor* and TWall* have no common type for the
        // conditional; the other side then converts by itself.
        p->SetOwner(c.Floor ? static_cast<TwObject*>(floor.get()) : wall.get());
        EXPECT_EQ(Edges(*p), c.Expect);
        // Detached while the owner and the polygon both still exist.
        p->SetOwner(nullptr);
    }
    // mirroring toggles the construction sense: kind 5 swaps lists A and B
    auto p = NewPolygon(tri, false, 5);
    EXPECT_EQ(Edges(*p), (E{{1, 0}}));
    // The y axis. Mirroring moves the points but not their indices, so a change in the edge pairs
    // can come only from the toggled sense. The second mirroring restores it.
    const TgeoLine2D axis(0, 0, 0, 0, 1);
    p->MirrorAtLine(axis);
    EXPECT_EQ(p->ConstructionSense, 0);
    EXPECT_EQ(Edges(*p), (E{{1, 2}}));
    p->MirrorAtLine(axis);
    EXPECT_EQ(Edges(*p), (E{{1, 0}}));
    // from the depiction, the figure's own kind is ignored
    std::vector<std::unique_ptr<ToptEntry>> entries;
    auto arrows = std::make_unique<TfigPolyArrowsOption>("PolyArrows");
    // Index 4 differs from the polygon's own kind 5, so the result shows which of the two was
    // asked.
    arrows->SetItemIndex(4);
    entries.push_back(std::move(arrows));
    AddVariant(TfigPolygonDepictions::Instance(), "Pfeile", std::move(entries));
    p->DepictionName = "Pfeile";
    p->ArrowsFromDepiction = true;
    EXPECT_EQ(p->GetArrowKind(), 4);
    p->DepictionName = "Standard";
    EXPECT_EQ(p->GetArrowKind(), 0);
}

TEST_F(FigureObjectsTest, PolygonPainterDrawsOutlineFillArrowsAndGrips)
{
    AddVariant(TfigPolygonDepictions::Instance(), "Voll", Fill());
    struct TCase
    {
        bool Closed;
        size_t Hatches;
    };
    // Arrow kind 3 marks each edge, so the closed triangle has three arrows and the open one two.
    // The fill is switched on in both cases, which leaves the missing closing edge as the reason
    // for no hatch.
    for (const TCase& c : {TCase{true, 1}, TCase{false, 0}})
    {
        auto p = NewPolygon({{0, 0}, {1, 0}, {1, 1}}, c.Closed, 3);
        p->DepictionName = "Voll";
        vm->Clear();
        TfigPolygonPainter painter;
        painter.PaintObject(p.get(), *vm, p.get(), list);
        auto lines = ShownOf<Tv2dPolyline>(p.get());
        ASSERT_EQ(lines.size(), 1u);
        // The outline lies one level below the arrows, which are expected at 32.
        EXPECT_EQ(lines[0]->Level, 31);
        EXPECT_EQ(ShownOf<Tv2dPolyHatch>(p.get()).size(), c.Hatches) << "an open figure has no fill";
        auto arrows = ShownOf<Tv2dArrow>(p.get());
        EXPECT_EQ(arrows.size(), c.Closed ? 3u : 2u);
        for (Tv2dArrow* a : arrows)
            EXPECT_EQ(a->Level, 32);
        // One grip for each vertex, whether the figure is closed or not.
        EXPECT_EQ(ShownOf<Tv2dGrip>(p.get()).size(), 3u);
    }
}

} // namespace
} // namespace sy::test
