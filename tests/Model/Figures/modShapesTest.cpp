/*
 * Checks polylines, points, circles and arcs by building their records by hand, reading them,
 * writing them back and comparing the written blocks as raw bytes. Other tests build shapes in
 * memory, then paint them, drag a vertex, copy them or collect their edges as spatial entries.
 * Painter tests share the fixture's vm and list: a painter draws for an object, and the helpers
 * then look up what was shown for that same object. Results of an earlier painting stay in vm
 * until it is cleared, so repeated painting needs a Clear first.
 */
#include "modDrawingFiguresTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Figures/modCircles2D.h"
#include "Model/Figures/modPoints2D.h"
#include "Model/Figures/modPolylines2D.h"
#include "Model/modFloor.h"
#include "Root/wSpatial.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"

#include <cmath>
#include <limits>

namespace sy::test
{
namespace
{

class ShapesTest : public DrawingFiguresTest
{
protected:
    // Encodes a leading 0, the vertex count and then X and Y of each vertex in order. {0, 0}, {2,
    // 0} gives 0, 2 and the doubles 0, 0, 2, 0. Both the reading and the writing test use it, so a
    // change here moves both.
    static Bytes PolygonRecord(const std::vector<TgeoPoint2D>& points)
    {
        Bytes p;
        p.I32(0).I32(static_cast<int32_t>(points.size()));
        for (const TgeoPoint2D& v : points)
            p.F64(v.X).F64(v.Y);
        return p;
    }
    // Vertices go into a level 4 block whose minor version stays 0; the closed flag and the arrow
    // data go into level 5 blocks that carry the given minor. Only the level 5 part therefore
    // differs between a 1.0 and a 1.1 record.
    static void EmitPolyline(Bytes& b, uint32_t id, int32_t minor, const std::vector<TgeoPoint2D>& points,
                             bool closed, const std::string& start, const std::string& end, int32_t mode)
    {
        b.ClassBlock(id, 5, 1, minor, "modPolyline2D");
        EmitFigureLevel(b, id, 1, "Polylinien", "Standard");
        b.DataBlock(id, 0x10000003, 4, 1, 0, PolygonRecord(points));
        b.DataBlock(id, 0x1000000A, 5, 1, minor, Bytes().U8(closed ? 1 : 0));
        b.DataBlock(id, 0x10000013, 5, 1, minor, Bytes().Str(start).Str(end).I32(mode));
    }
    // A closed polyline does not repeat its first vertex: three points with closed set make three
    // edges, the last one running back to the first point.
    static std::unique_ptr<TmodPolyline2D> NewPolyline(const std::vector<TgeoPoint2D>& points, bool closed)
    {
        auto p = wCreate<TmodPolyline2D>();
        for (const TgeoPoint2D& v : points)
            p->GetPolygon().AddPoint(v.X, v.Y, 0);
        p->Closed = closed;
        return p;
    }
    std::vector<Tv2dArrow*> PaintedArrows(TmodPolyline2D& p)
    {
        // Without this, arrows left from the previous case would still be in vm. The polyline's
        // drawing stays there after the return, so callers can still ask for its grips.
        vm->Clear();
        TmodPolyline2DPainter painter;
        painter.PaintObject(&p, *vm, &p, list);
        EXPECT_EQ(vm->DefaultViewList, 0);
        return ShownOf<Tv2dArrow>(&p);
    }
};

TEST_F(ShapesTest, APointIsReadBesideTheGeometryLevelAndDrawnWithoutGrips)
{
    Bytes b;
    b.ClassBlock(10, 4, 1, 0, "modPoint2D");
    EmitFigureLevel(b, 10, 1, "Punkte", "Standard");
    b.DataBlock(10, 0x10000003, 4, 1, 0, Bytes().F64(2.5).F64(-1));
    b.RootList({10});
    TModelRead read = Read(b);
    auto* point = read.First<TmodPoint2D>();
    ASSERT_NE(point, nullptr);
    EXPECT_DOUBLE_EQ(point->GetPoint().X, 2.5);
    EXPECT_DOUBLE_EQ(point->GetPoint().Y, -1);

    TmodPoint2DPainter painter;
    painter.PaintObject(point, *vm, point, list);
    // A single entry that is no handle shows both halves of the claim: the point itself is drawn,
    // and no grip comes with it.
    auto shown = Shown(point);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(&shown[0].Object->ClassType(), &Tv2DPoint::StaticClass());
    EXPECT_FALSE(shown[0].Handle);

    // written at the same level, read back
    const std::vector<uint8_t> stream = Written({point});
    Bytes expect;
    // The id is taken from IdOf instead of reusing the 10 of the record that was read, so the
    // comparison does not depend on how ids are given out on writing.
    expect.DataBlock(IdOf(point), 0x10000003, 4, 1, 0, Bytes().F64(2.5).F64(-1));
    EXPECT_EQ(BlocksAt(stream, IdOf(point), {4}), expect.v);
}

TEST_F(ShapesTest, PolylineRecordsOfBothVersionsChooseTheirArrowMode)
{
    struct TCase
    {
        const char* Name;
        int32_t Minor;
        const char* Start;
        const char* End;
        int32_t Stored;
        uint8_t Expect;
    };
    // Minor 1 trusts the stored mode if it is known; 9 is not and becomes 2, the mode without
    // arrows. In the minor 0 cases the names decide: an empty start with end "1" leaves the stored
    // 2 alone, while "A" with "1", or two empty names, turn the same 2 into 0.
    const TCase cases[] = {
        {"1.1 keeps its mode", 1, "A", "B", 1, 1},
        {"1.1 with an unknown mode draws none", 1, "A", "B", 9, 2},
        {"1.0 without names keeps its mode", 0, "", "1", 2, 2},
        {"1.0 with a start arrow", 0, "A", "1", 2, 0},
        {"1.0 with another end", 0, "", "", 2, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Bytes b;
        EmitPolyline(b, 10, c.Minor, {{0, 0}, {1, 0}, {1, 1}}, true, c.Start, c.End, c.Stored);
        b.RootList({10});
        TModelRead read = Read(b);
        auto* p = read.First<TmodPolyline2D>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->ArrowMode, c.Expect);
        EXPECT_TRUE(p->Closed);
        EXPECT_EQ(p->GetVertexCount(), 3);
        // The name survives even where the mode draws no arrows, as in the second case, where "A"
        // is kept beside mode 2.
        EXPECT_EQ(p->StartArrow, c.Start);
    }
}

TEST_F(ShapesTest, PolylineWritesItsLevelsByteForByte)
{
    auto p = NewPolyline({{0, 0}, {2, 0}}, true);
    p->StartArrow = "A";
    p->ArrowMode = 1;
    const std::vector<uint8_t> stream = Written({p.get()});
    const uint32_t id = IdOf(p.get());
    Bytes expect;
    expect.DataBlock(id, 0x10000003, 4, 1, 0, PolygonRecord({{0, 0}, {2, 0}}));
    // Level 5 is expected with minor 1, the version whose stored mode is read back unchanged. A
    // lower minor would let the reader derive the mode from the arrow names.
    expect.DataBlock(id, 0x1000000A, 5, 1, 1, Bytes().U8(1));
    expect.DataBlock(id, 0x10000013, 5, 1, 1, Bytes().Str("A").Str("").I32(1));
    EXPECT_EQ(BlocksAt(stream, id, {4, 5}), expect.v);
}

TEST_F(ShapesTest, PolylineArrowsSitWhereTheModeSays)
{
    struct TArrowAt
    {
        double X, Y, Angle;
    };
    struct TCase
    {
        const char* Name;
        std::vector<TgeoPoint2D> Points;
        bool Closed;
        uint8_t Mode;
        const char* Start;
        const char* End;
        std::vector<TArrowAt> Expect;
    };
    const double pi = M_PI;
    // In mode 0 the start arrow points out of the line, so a first edge running east gives pi, and
    // the end arrow follows the last edge. When closed, that last edge runs from (1, 1) to (0, 0),
    // hence -3 pi / 4 at the first vertex. In mode 1 the start name puts arrows at edge ends along
    // the edge, and the end name puts them at edge starts against it: the edge going up from (1,
    // 0) gives -pi / 2.
    const TCase cases[] = {
        {"one vertex: only the start arrow", {{1, 1}}, false, 0, "A", "A", {{1, 1, pi}}},
        {"no vertex: no arrow", {}, false, 0, "A", "A", {}},
        {"open ends", {{0, 0}, {1, 0}, {1, 1}}, false, 0, "A", "A", {{0, 0, pi}, {1, 1, pi / 2}}},
        {"closed end arrow at the first vertex",
         {{0, 0}, {1, 0}, {1, 1}},
         true,
         0,
         "",
         "A",
         {{0, 0, -3 * pi / 4}}},
        {"closed triangle, every edge end",
         {{0, 0}, {1, 0}, {1, 1}},
         true,
         1,
         "A",
         "",
         {{1, 0, 0}, {1, 1, pi / 2}, {0, 0, -3 * pi / 4}}},
        {"open chain, every edge start",
         {{0, 0}, {1, 0}, {1, 1}},
         false,
         1,
         "",
         "A",
         {{0, 0, pi}, {1, 0, -pi / 2}}},
        {"mode 2 draws none", {{0, 0}, {1, 0}}, false, 2, "A", "A", {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto p = NewPolyline(c.Points, c.Closed);
        p->ArrowMode = c.Mode;
        p->StartArrow = c.Start;
        p->EndArrow = c.End;
        auto arrows = PaintedArrows(*p);
        // The count has to stop the test on a mismatch, because the loop below indexes the
        // expected list by the arrows found.
        ASSERT_EQ(arrows.size(), c.Expect.size());
        for (size_t i = 0; i < arrows.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(arrows[i]->Tip.X, c.Expect[i].X) << i;
            EXPECT_DOUBLE_EQ(arrows[i]->Tip.Y, c.Expect[i].Y) << i;
            // Angles are compared modulo a full turn: pi and -pi describe the same direction, and
            // their difference of 2 pi has the remainder 0. A plain subtraction would report about
            // 6.28.
            EXPECT_NEAR(std::remainder(arrows[i]->Angle - c.Expect[i].Angle, 2 * pi), 0, 1e-12) << i;
            EXPECT_FALSE(std::isnan(arrows[i]->Angle));
            EXPECT_EQ(arrows[i]->Level, 50) << "the default level";
        }
        // Grips depend on the vertices and not on the arrows, so mode 2 still shows two of them.
        // The first vertex has its own crayon; the guard is for the case without vertices.
        auto grips = ShownOf<Tv2dGrip>(p.get());
        ASSERT_EQ(grips.size(), c.Points.size());
        if (!grips.empty())
        {
            EXPECT_TRUE(HasCrayon(grips[0], "BASEGRIP_CRAYON"));
        }
        for (size_t i = 1; i < grips.size(); ++i)
            EXPECT_TRUE(HasCrayon(grips[i], "GRIP_CRAYON"));
    }
}

TEST_F(ShapesTest, PolylineEdgesEnterTheIndexUnlessTooShort)
{
    auto floor = wCreate<TFloor>();
    struct TCase
    {
        bool Closed;
        std::vector<TgeoPoint2D> Points;
        int Entries;
    };
    // An open chain of three vertices has two edges, a closed one three. An edge of length 5e-7 is
    // already too short to be entered, so the last case yields nothing.
    const TCase cases[] = {
        {false, {{0, 0}, {1, 0}, {1, 1}}, 2},
        {true, {{0, 0}, {1, 0}, {1, 1}}, 3},
        {true, {{0, 0}, {1, 0}, {0, 0}}, 2}, // the closing edge has no length
        {false, {{0, 0}, {0, 5e-7}}, 0},
    };
    for (const TCase& c : cases)
    {
        auto p = NewPolyline(c.Points, c.Closed);
        TwSpatialObjectList entries;
        p->AddSpatialEntries(entries, floor.get());
        EXPECT_EQ(entries.GetCount(), c.Entries);
    }
    TgeoBoundingBox2D box;
    // The border belongs to the box: a vertex at (1, 1) is still inside, while X = 2 is not. A
    // polyline without vertices lies in no box, although no vertex of it is outside.
    box.SetCoords(0, 0, 1, 1);
    EXPECT_TRUE(NewPolyline({{0, 0}, {1, 1}}, false)->LiesInBox(box));
    EXPECT_FALSE(NewPolyline({{0, 0}, {2, 1}}, false)->LiesInBox(box));
    EXPECT_FALSE(NewPolyline({}, false)->LiesInBox(box));
}

TEST_F(ShapesTest, PolylineVerticesAreDraggedAndEditedAsAnOutline)
{
    auto p = NewPolyline({{0, 0}, {1, 0}, {1, 1}}, false);
    auto controller = TObjectController::Create<TmodPolylineGripController>(p.get(), nullptr);
    // The grip index is the vertex index. The order is start, move, apply, and the new position is
    // checked after ApplyDrag.
    controller->StartDrag(2, TgeoPoint2D(1, 1), nullptr);
    controller->SetGripPoint(TgeoPoint2D(4, 5));
    controller->ApplyDrag();
    EXPECT_DOUBLE_EQ(p->GetPolygon().Vertex(2).X, 4);
    EXPECT_DOUBLE_EQ(p->GetPolygon().Vertex(2).Y, 5);
    // an index without a vertex changes nothing
    auto other = TObjectController::Create<TmodPolylineGripController>(p.get(), nullptr);
    other->StartDrag(7, TgeoPoint2D(0, 0), nullptr);
    other->ApplyDrag();
    EXPECT_EQ(p->GetVertexCount(), 3);

    IPolygonShape& shape = *p;
    auto outline = shape.GetEditOutline();
    ASSERT_EQ(outline->GetCount(), 3);
    // Edits to the outline do not reach the polyline by themselves. The fourth vertex appears
    // there only after SetEditOutline.
    outline->AddPoint(9, 9, 0);
    EXPECT_EQ(p->GetVertexCount(), 3) << "a copy";
    shape.SetEditOutline(*outline);
    EXPECT_EQ(p->GetVertexCount(), 4);
}

// A copy of a polyline (the clipboard's, a block's) took its vertices and
// arrow names but not whether it is closed nor where its arrows sit: a
// closed outline came back open, its arrows gone.
TEST_F(ShapesTest, ACopiedPolylineStaysClosedWithItsArrowMode)
{
    auto p = NewPolyline({{0, 0}, {1, 0}, {1, 1}}, true);
    p->ArrowMode = 1;
    p->EndArrow = "E";
    auto copy = wCreate<TmodPolyline2D>();
    copy->AssignFrom(p.get());
    std::unique_ptr<TwObject> cloned = p->Clone(nullptr);
    // Both ways of copying must carry the same state. The cast gives null if Clone returned
    // another type, which the assertion in the loop catches before the pointer is used.
    for (auto* c : {copy.get(), dynamic_cast<TmodPolyline2D*>(cloned.get())})
    {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetVertexCount(), 3);
        EXPECT_EQ(c->EndArrow, "E");
        EXPECT_TRUE(c->Closed);
        EXPECT_EQ(c->ArrowMode, 1);
    }
}

TEST_F(ShapesTest, CirclesAndArcsShowGripsForPickingOnly)
{
    auto circle = wCreate<TmodCircle2D>();
    circle->GetCircle().Set(2, 3, 0);
    TmodCircle2DPainter circles;
    circles.PaintObject(circle.get(), *vm, circle.get(), list);
    auto grips = ShownOf<Tv2dGrip>(circle.get());
    ASSERT_EQ(grips.size(), 2u);
    for (Tv2dGrip* g : grips)
    {
        // Both circle grips carry id 0, unlike those of the arc below, whose ids count from 0 to
        // 2.
        EXPECT_EQ(g->GripId, 0);
        EXPECT_DOUBLE_EQ(g->Point.X, 2) << "radius 0: both on the centre";
        EXPECT_TRUE(HasCrayon(g, "GRIP_CRAYON"));
    }
    auto shownCircles = ShownOf<Tv2dCircle>(circle.get());
    ASSERT_EQ(shownCircles.size(), 1u);
    EXPECT_FALSE(shownCircles[0]->Filled);

    auto arc = wCreate<TmodArc2D>();
    arc->GetArc().Set(1, 1, 2, 0, M_PI / 2);
    TmodArc2DPainter arcs;
    arcs.PaintObject(arc.get(), *vm, arc.get(), list);
    auto arcGrips = ShownOf<Tv2dGrip>(arc.get());
    ASSERT_EQ(arcGrips.size(), 3u);
    // Centre, start and end of a quarter arc around (1, 1) with radius 2: angle 0 gives (1 + 2, 1)
    // and pi / 2 gives (1, 1 + 2). The tolerance is needed because the cosine of pi / 2 does not
    // come out as exactly 0.
    const double expect[3][2] = {{1, 1}, {3, 1}, {1, 3}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(arcGrips[static_cast<size_t>(i)]->GripId, i);
        EXPECT_NEAR(arcGrips[static_cast<size_t>(i)]->Point.X, expect[i][0], 1e-12);
        EXPECT_NEAR(arcGrips[static_cast<size_t>(i)]->Point.Y, expect[i][1], 1e-12);
    }
    EXPECT_EQ(vm->DefaultViewList, 0);
}

TEST_F(ShapesTest, CircleAndArcRecordsHaveNoDataOfTheirOwnLevel)
{
    Bytes b;
    b.ClassBlock(10, 5, 1, 0, "modCircle2D");
    EmitFigureLevel(b, 10, 1, "Kreise", "Standard");
    b.DataBlock(10, 0x10000003, 4, 1, 0, Bytes().F64(1).F64(2).F64(3));
    // This level 5 block must have no effect. Were its 9 taken for a radius, the check for 3 below
    // would fail, and the comparison of levels 4 and 5 at the end shows that no such block is
    // written either.
    b.DataBlock(10, 0x10000003, 5, 1, 0, Bytes().F64(9));
    b.ClassBlock(11, 5, 1, 0, "modArc2D");
    EmitFigureLevel(b, 11, 1, "Kreisbögen", "Standard");
    b.DataBlock(11, 0x10000003, 4, 1, 0, Bytes().F64(0).F64(0).F64(1).F64(0).F64(3 * M_PI));
    b.RootList({10, 11});
    TModelRead read = Read(b);
    auto* circle = read.First<TmodCircle2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->GetCircle().Radius, 3);
    auto* arc = read.First<TmodArc2D>();
    ASSERT_NE(arc, nullptr);
    // normalised: the end angle within one turn
    EXPECT_NEAR(arc->GetArc().GetEndAngle(), M_PI, 1e-12);

    const std::vector<uint8_t> stream = Written({circle, arc});
    Bytes expect;
    expect.DataBlock(IdOf(circle), 0x10000003, 4, 1, 0, Bytes().F64(1).F64(2).F64(3));
    EXPECT_EQ(BlocksAt(stream, IdOf(circle), {4, 5}), expect.v);
}

TEST_F(ShapesTest, ArcsEnterTheIndexAsChordsOfOneDegree)
{
    auto floor = wCreate<TFloor>();
    struct TCase
    {
        double Radius, Start, End;
        int MinEntries, MaxEntries;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A quarter turn needs at least 90 chords of one degree; the test leaves the exact number open
    // up to 182. A zero radius, an endless angle or an endless radius must give no entries, and
    // the call must still return.
    const TCase cases[] = {
        {1, 0, M_PI / 2, 90, 182}, {0, 0, M_PI / 2, 0, 0}, {1, 0, inf, 0, 0}, {inf, 0, 1, 0, 0}};
    for (const TCase& c : cases)
    {
        auto arc = wCreate<TmodArc2D>();
        arc->GetArc().Set(0, 0, c.Radius, c.Start, c.End);
        arc->SetOwner(floor.get());
        TwSpatialObjectList entries;
        arc->AddSpatialEntries(entries, floor.get());
        EXPECT_GE(entries.GetCount(), c.MinEntries) << c.Radius << " " << c.End;
        EXPECT_LE(entries.GetCount(), c.MaxEntries) << c.Radius << " " << c.End;
        // The arc still belongs to its unique_ptr, so the link to the floor is cut before the arc
        // is destroyed at the end of the pass.
        arc->SetOwner(nullptr);
    }
    auto circle = wCreate<TmodCircle2D>();
    circle->GetCircle().Set(0, 0, 1);
    TgeoBoundingBox2D box;
    // The circle of radius 1 touches all four sides and still counts as inside; at 1.1 it sticks
    // out by 0.1.
    box.SetCoords(-1, -1, 1, 1);
    EXPECT_TRUE(circle->LiesInBox(box));
    circle->GetCircle().Radius = 1.1;
    EXPECT_FALSE(circle->LiesInBox(box));
}

} // namespace
} // namespace sy::test
